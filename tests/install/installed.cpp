#include "tests/install/installed.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace test {

namespace fs = std::filesystem;

const fs::path& installed_root() {
    static const std::unique_ptr<TempDir> root = [] {
        auto dir = std::make_unique<TempDir>();
        const Run run = run_tool(CMAKE_COMMAND_PATH, {"--install", SLIDEPIX_BUILD_DIR, "--prefix", dir->path().string()});
        if (run.status != 0) throw std::runtime_error("cmake --install failed:\n" + run.out + run.err);
        return dir;
    }();
    return root->path();
}

fs::path on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
        std::error_code error;
        if (candidate.is_absolute() && fs::is_regular_file(candidate, error)) return candidate;
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
    return {};
}

Run run_tool(const fs::path& tool, const std::vector<std::string>& arguments) {
    return run_program(tool.string(), "", {.arguments = arguments});
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

FolderContents folder_contents(const fs::path& folder) {
    FolderContents files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files.emplace_back(entry.path().filename().string(), file_bytes(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

std::string names(const FolderContents& contents) {
    std::string text;
    for (const auto& [name, bytes] : contents) text += (text.empty() ? "" : " ") + name;
    return text;
}

}  // namespace test
