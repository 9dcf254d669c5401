#pragma once
// The programs as a user meets them once installed: this build laid down by
// `cmake --install` in a scratch root, and the tools that look at what was laid down.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace test {

// A scratch root holding this build as `cmake --install --prefix` lays it down; made on
// first use, once for this test program, and removed when it ends. Throws, with what
// cmake said, when the install fails.
const std::filesystem::path& installed_root();

// The program `name` as PATH finds it; empty when it is not installed here.
std::filesystem::path on_path(const std::string& name);

// Runs `tool` with `arguments` and nothing on standard input.
Run run_tool(const std::filesystem::path& tool, const std::vector<std::string>& arguments);

// The first line of `text`, without its line feed.
std::string first_line(const std::string& text);

// The bytes of a file; empty when it cannot be read.
std::string file_bytes(const std::filesystem::path& file);

// The regular files of a folder, each name with its bytes, in the order of the names.
using FolderContents = std::vector<std::pair<std::string, std::string>>;
FolderContents folder_contents(const std::filesystem::path& folder);
// Their names, for a message: "CITY.RLM FERN.RLM".
std::string names(const FolderContents& contents);

// A short game: the title, Go, one move that changes the board, back to the control
// panel, and the end.
inline const std::string short_game = "xg<right><esc><esc>";

}  // namespace test
