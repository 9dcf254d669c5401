// Pictures with long host names, as a player meets them: listed by their aliases, played,
// saved under the alias and loaded back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using test::Screen;
using test::TempDir;

// An all-dark picture: a header and no runs.
const std::string dark_picture("KV\x01", 3);

// On a board of 12 tiles of the dark picture only the white blank shows light pixels:
// the inside of its one-pixel frame. The built-in picture shows far more.
bool is_dark_picture_board(const Screen& s) {
    if (s.mode != "graphics") return false;
    long light = 0;
    for (const auto& row : s.lines) light += std::count(row.begin(), row.end(), '.');
    return light == 38 * 30;
}

TEST(LongNames, APictureIsListedPlayedSavedAndLoadedByItsAlias) {
    const TempDir dir;
    dir.write("my holiday.rlm", dark_picture);
    dir.write("cat.rlm", "x");
    // Title; Picture: the list; Enter on the second name; Go; cheat; save; back; Escape.
    auto run = test::run_game("xp<down><enter>gcsx<esc><esc>", {.directory = dir.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    auto screens = test::parse_trace(run.out).screens();
    ASSERT_GE(screens.size(), 8u);
    EXPECT_EQ(screens[2].lines[1], "     ║ CAT.RLM      ║NTERNAL ║          ");
    EXPECT_EQ(screens[2].lines[2], "     ║ MYHOLI~1.RLM ║     12 ║          ");
    EXPECT_TRUE(screens[4].shows("Picture  MYHOLI~1"));
    EXPECT_TRUE(is_dark_picture_board(screens[5])) << "the long-named file plays";
    EXPECT_EQ(screens[7].lines[0], "Saving current puzzle as: MYHOLI~1.SGM  ");
    EXPECT_TRUE(screens[7].lines[1].starts_with("Saved OK"));
    const std::string saved = dir.read("MYHOLI~1.SGM");
    ASSERT_EQ(saved.size(), 46u);
    EXPECT_EQ(saved.substr(0, 13), std::string("MYHOLI~1.RLM\0", 13));

    // A new run loads it: the list shows the save, and the game resumes on the picture.
    run = test::run_game("xl<enter><esc><esc>", {.directory = dir.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    screens = test::parse_trace(run.out).screens();
    ASSERT_GE(screens.size(), 5u);
    EXPECT_TRUE(screens[2].shows("MYHOLI~1.SGM"));
    EXPECT_TRUE(is_dark_picture_board(screens[3])) << "the saved game plays the long-named picture";
    EXPECT_TRUE(screens[4].shows("Picture  MYHOLI~1"));
}

TEST(LongNames, ANameWithoutUsableCharactersIsNotListed) {
    const TempDir dir;
    dir.write("\xE6\x97\xA5\xE6\x9C\xAC.rlm", dark_picture);  // two CJK characters
    dir.write("   .rlm", dark_picture);
    dir.write("...rlm", dark_picture);
    const auto run = test::run_game("xp", {.directory = dir.path()});
    const auto screens = test::parse_trace(run.out).screens();
    ASSERT_EQ(screens.size(), 3u) << "no list, so no key was waited for in it";
    EXPECT_EQ(screens[2].lines, screens[1].lines);
}

}  // namespace
