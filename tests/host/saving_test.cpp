// What the disk does to a save, as a player meets it: a file-size limit.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

namespace fs = std::filesystem;

using test::Screen;
using test::TempDir;

// Title, Go, Save, a key back to the puzzle, then Escape to the panel and out.
const char* const save_keys = "xgsx<esc><esc>";

// Row 1 of the save dialog, up to its trailing blanks; empty when no dialog showed.
std::string save_outcome(const test::Run& run) {
    for (const Screen& s : test::parse_trace(run.out).screens()) {
        if (s.mode == "text" && s.lines[0].starts_with("Saving current puzzle as:"))
            return s.lines[1].substr(0, s.lines[1].find_last_not_of(' ') + 1);
    }
    return "";
}

// The screen right after the save dialog's key: the puzzle again, or not.
std::string mode_after_dialog(const test::Run& run) {
    const auto screens = test::parse_trace(run.out).screens();
    for (std::size_t i = 0; i + 1 < screens.size(); ++i) {
        if (screens[i].lines[0].starts_with("Saving current puzzle as:")) return screens[i + 1].mode;
    }
    return "";
}

std::vector<std::string> temporary_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with(".slidepix-")) names.push_back(name);
    }
    return names;
}

TEST(Saving, AFileSizeLimitFailsTheSaveAndPlayGoesOn) {
    const std::string old_save = std::string(46, '\x01');
    for (const long limit : {0L, 30L}) {
        for (const bool had_save : {true, false}) {
            const TempDir dir;
            if (had_save) dir.write("INTERNAL.SGM", old_save);
            const auto run = test::run_game(save_keys, {.directory = dir.path(), .file_size_limit = limit});
            const std::string what = "limit " + std::to_string(limit) + (had_save ? ", old save" : ", no save");
            EXPECT_EQ(run.status, 0) << what << ": the game ends by itself, not by a signal";
            EXPECT_EQ(save_outcome(run), "Write Error") << what;
            EXPECT_EQ(mode_after_dialog(run), "graphics") << what << ": back in the puzzle";
            if (had_save) {
                EXPECT_EQ(dir.read("INTERNAL.SGM"), old_save) << what;
            } else {
                EXPECT_FALSE(fs::exists(dir.path() / "INTERNAL.SGM")) << what;
            }
            EXPECT_TRUE(temporary_files(dir.path()).empty()) << what;
        }
    }
}

}  // namespace
