#pragma once
// Runs the built slidepic as a user would: arguments, bytes on standard input, a
// directory to work in; the results as bytes and the screen as rows of '#' and '.'.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace test {

Run run_slidepic(const std::vector<std::string>& arguments, const std::string& input = "",
                 const std::filesystem::path& directory = {});

// Converts `picture` (given on standard input) with `options` and returns the screen,
// 64 rows of 240 '#' (dark) and '.' (light); fails the test when slidepic does.
std::vector<std::string> converted(const std::string& picture, std::vector<std::string> options = {});

// The same rows joined, each ended by a line feed.
std::string joined(const std::vector<std::string>& rows);

}  // namespace test
