#pragma once
// Runs a test with a fresh temporary directory as the current directory.
#include <unistd.h>

#include <filesystem>

#include "tests/support/run_program.hpp"

namespace test {

class InDirectory {
public:
    InDirectory() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
    ~InDirectory() { std::filesystem::current_path(previous_); }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::filesystem::path previous_;
};

}  // namespace test
