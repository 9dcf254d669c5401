// The panel's Picture item: the list of picture files of the current directory, as a
// player sees it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using test::parse_trace;
using test::run_game;
using test::Screen;
using test::TempDir;

std::vector<Screen> screens_of(const std::string& keys, const TempDir& dir) {
    const auto run = run_game("x" + keys, {.directory = dir.path()});
    EXPECT_EQ(run.status, 2) << run.err;
    auto screens = parse_trace(run.out).screens();
    screens.erase(screens.begin());  // the title
    return screens;
}

std::string picture_line(const std::string& item) { return "         ║ " + item + " ║          "; }

// The name a list screen highlights: the inverse run that starts at column 6, inside the
// frame of a list at column 5; empty when there is none.
std::string highlighted_name(const Screen& s) {
    std::istringstream runs(s.inverse);
    for (std::string run; runs >> run;) {
        const auto colon = run.find(':');
        if (run.substr(colon + 1, 2) != "6-") continue;
        const std::string& line = s.lines[std::stoi(run.substr(0, colon))];
        const auto start = line.find("║ ") + std::string("║ ").size();
        return line.substr(start, line.find(' ', start) - start);
    }
    return "";
}

std::string list_name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.RLM", i);
    return name;
}

TEST(ChoosePicture, NoMatchingFileShowsNoListAndChangesNothing) {
    const TempDir dir;
    dir.write("notes.txt", "x");
    dir.write("cat.sgm", "x");
    dir.write("rlm", "x");
    const auto screens = screens_of("p", dir);
    ASSERT_EQ(screens.size(), 2u) << "no key was waited for in between";
    EXPECT_EQ(screens[1].lines, screens[0].lines);
    EXPECT_EQ(screens[1].inverse, " 1:10-28");
}

TEST(ChoosePicture, TheChosenNameShowsInThePictureField) {
    struct Case {
        std::vector<std::string> files;
        std::string keys;
        std::string item;
    };
    const Case cases[] = {
        {{"cat.rlm"}, "p<enter>", "Picture       CAT"},
        {{"cat.rlm", "dog.rlm"}, "pd", "Picture       DOG"},
        {{"abcdefgh.rlm"}, "p<enter>", "Picture  ABCDEFGH"},
        {{"a.rlm", "Mixed.Rlm"}, "p<down><enter>", "Picture     MIXED"},
        {{"n.rlm", "x.rlm"}, "px", "Picture         X"},
    };
    for (const Case& c : cases) {
        const TempDir dir;
        for (const auto& name : c.files) dir.write(name, "not even a picture: the list does not look");
        const auto screens = screens_of(c.keys + "g", dir);
        ASSERT_GE(screens.size(), 2u);
        EXPECT_EQ(screens[screens.size() - 2].lines[1], picture_line(c.item)) << c.keys;
        EXPECT_EQ(screens.back().lines[1], picture_line(c.item)) << c.keys << ": still after Go";
    }
}

TEST(ChoosePicture, TheListStandsAtColumn5UnderItsTitle) {
    const TempDir dir;
    dir.write("cat.rlm", "x");
    dir.write("abcdefgh.rlm", "x");
    const auto screens = screens_of("p", dir);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1].lines[0], "     ╔══ Picture ═══╗e 1.0 ══╗          ");
    EXPECT_EQ(screens[1].lines[1], "     ║ ABCDEFGH.RLM ║NTERNAL ║          ");
    EXPECT_EQ(screens[1].lines[2], "     ║ CAT.RLM      ║     12 ║          ");
    EXPECT_EQ(screens[1].lines[3], "     ╚══════════════╝   Auto ║          ");
    EXPECT_EQ(screens[1].inverse, " 1:6-19 1:21-28");
}

TEST(ChoosePicture, EscapeInTheListChangesNothing) {
    const TempDir dir;
    dir.write("cat.rlm", "x");
    const auto screens = screens_of("p<down><esc>g<esc>", dir);
    ASSERT_EQ(screens.size(), 6u);
    EXPECT_EQ(screens[3].lines, screens[0].lines) << "the panel under the list is back";
    EXPECT_EQ(screens[4].mode, "graphics") << "Go plays the built-in picture";
    EXPECT_EQ(screens[5].lines, screens[0].lines);
}

TEST(ChoosePicture, ManyFilesListTheFirst99OnEveryVisit) {
    const TempDir dir;
    for (int i = 149; i >= 0; --i) dir.write("p" + std::to_string(1000 + i).substr(1) + ".rlm", "x");
    std::string keys;
    for (int visit = 0; visit < 2; ++visit) {
        keys += "p";
        for (int i = 0; i < 99; ++i) keys += "<down>";
        keys += "<esc>";
    }
    const auto screens = screens_of(keys, dir);
    ASSERT_EQ(screens.size(), 1u + 2 * 101);
    for (int visit = 0; visit < 2; ++visit) {
        for (int i = 0; i <= 99; ++i) {
            const Screen& s = screens[1 + visit * 101 + i];
            EXPECT_EQ(highlighted_name(s), list_name(i % 99)) << "visit " << visit << ", down " << i;
            for (const auto& line : s.lines) EXPECT_EQ(line.find("P099"), std::string::npos);
        }
    }
    EXPECT_EQ(screens.back().lines, screens[0].lines);
}

TEST(ChoosePicture, DirectoriesDotfilesAndFifosAreNeverListed) {
    for (const bool with_picture : {true, false}) {
        const TempDir dir;
        std::filesystem::create_directory(dir.path() / "folder.rlm");
        dir.write(".rlm", "x");
        dir.write(".hidden.rlm", "x");
        ASSERT_EQ(mkfifo((dir.path() / "pipe.rlm").c_str(), 0600), 0);
        if (with_picture) dir.write("real.rlm", "x");
        const auto screens = screens_of("p", dir);
        if (!with_picture) {
            ASSERT_EQ(screens.size(), 2u) << "nothing to list: no list";
            EXPECT_EQ(screens[1].lines, screens[0].lines);
            continue;
        }
        ASSERT_EQ(screens.size(), 2u);
        EXPECT_EQ(screens[1].lines[1], "     ║ REAL.RLM ║e  INTERNAL ║          ");
        EXPECT_EQ(screens[1].lines[2], "     ╚══════════╝         12 ║          ") << "one name only";
    }
}

}  // namespace

namespace {

TEST(ChoosePicture, AFileNamedInternalIsReadFromDisk) {
    const TempDir dir;
    dir.write("internal.rlm", std::string("KV\x01", 3));  // no runs: an all-dark picture
    const auto screens = screens_of("p<enter>g<esc>", dir);
    ASSERT_GE(screens.size(), 4u);
    const Screen& board = screens[3];
    ASSERT_EQ(board.mode, "graphics");
    // Every tile is dark all over; only the blank, white for a dark picture, shows light
    // pixels: the inside of its one-pixel frame under the dark first row.
    int light = 0;
    for (const auto& row : board.lines) light += static_cast<int>(std::count(row.begin(), row.end(), '.'));
    EXPECT_EQ(light, 38 * 30);
}

}  // namespace
