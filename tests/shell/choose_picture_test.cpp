// The panel's Picture item: the list of picture files of the current directory, as a
// player sees it, and the options a chosen picture sets.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "host/platform.hpp"
#include "shell/choose_picture.hpp"
#include "tests/support/in_directory.hpp"
#include "tests/support/queue_frontend.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/saved_globals.hpp"

namespace {

using test::find_screen;
using test::FreshMachine;
using test::InDirectory;
using test::parse_trace;
using test::QueueFrontend;
using test::run_game;
using test::Screen;
using test::TempDir;

// The screens of a game run on the title's key and `keys`, from the first panel on; the
// run must end at the last key.
std::vector<Screen> screens_of(const std::string& keys, const TempDir& dir) {
    const auto run = run_game("x" + keys, {.directory = dir.path()});
    EXPECT_EQ(run.status, 2) << run.err;
    const auto screens = parse_trace(run.out).screens();
    return test::screens_from(screens, test::find_screen(screens, {.text = "RLM Puzzle 1.0"}));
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
        // The panel the list (of names with .RLM) closed to, and the one that comes back
        // after Go: the file is no picture, so the play loop ends at once.
        const Screen* chosen = find_screen(screens, {.text = "RLM Puzzle 1.0"}, find_screen(screens, {.text = ".RLM"}));
        ASSERT_NE(chosen, nullptr) << c.keys;
        EXPECT_EQ(chosen->lines[1], picture_line(c.item)) << c.keys;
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
    const Screen* back = find_screen(screens, {.text = "RLM Puzzle 1.0"}, find_screen(screens, {.text = ".RLM"}));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->lines, screens.front().lines) << "the panel under the list is back";
    EXPECT_NE(find_screen(screens, {.mode = "graphics"}, back), nullptr) << "Go plays the built-in picture";
    EXPECT_EQ(screens.back().lines, screens.front().lines);
}

TEST(ChoosePicture, ManyFilesListTheFirst99OnEveryVisit) {
    const TempDir dir;
    for (int i = 149; i >= 0; --i) dir.write("p" + std::to_string(1000 + i).substr(1) + ".rlm", "x");
    // Two visits of the list, each 99 names down and out.
    const auto screens = screens_of(test::repeated("p" + test::repeated("<down>", 99) + "<esc>", 2), dir);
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

TEST(ChoosePicture, AFileNamedInternalIsReadFromDisk) {
    const TempDir dir;
    dir.write("internal.rlm", std::string("KV\x01", 3));  // no runs: an all-dark picture
    const auto screens = screens_of("p<enter>g<esc>", dir);
    const Screen* board = test::find_screen(screens, {.mode = "graphics"});
    ASSERT_NE(board, nullptr);
    // Every tile is dark all over; only the blank, white for a dark picture, shows light
    // pixels: the inside of its one-pixel frame under the dark first row.
    int light = 0;
    for (const auto& row : board->lines) light += static_cast<int>(std::count(row.begin(), row.end(), '.'));
    EXPECT_EQ(light, 38 * 30);
}

// --- Called in-process: the options a chosen picture sets -------------------------------

using PictureItem = test::SavedGlobals;

TEST_F(PictureItem, AChosenPictureIsAFileToLoadAndANewGameEvenWhenNamedInternal) {
    InDirectory here;
    here.dir().write("internal.rlm", "x");
    QueueFrontend fe({host::key::enter, host::key::enter});
    FreshMachine m(fe);
    for (int again = 0; again < 2; ++again) {
        std::strcpy(game.picture_name, "OTHER.RLM");
        game.custom_picture = 0;
        game.resume_game = 1;
        choose_picture();
        EXPECT_STREQ(game.picture_name, "INTERNAL.RLM");
        EXPECT_EQ(game.custom_picture, 1) << "read from disk, not taken for the built-in picture";
        EXPECT_EQ(game.resume_game, 0);
        EXPECT_EQ(std::string(panel_text + 15, 17), "Picture  INTERNAL");
    }
}

TEST_F(PictureItem, NoPictureChosenChangesNothing) {
    InDirectory here;
    std::strcpy(game.picture_name, "CAT.RLM");
    game.custom_picture = 1;
    game.resume_game = 1;
    set_picture_field();
    const GameState state = game;
    const std::string panel(panel_text, sizeof panel_text);
    QueueFrontend fe({host::key::escape});
    FreshMachine m(fe);
    choose_picture();  // no picture file at all
    here.dir().write("dog.rlm", "x");
    choose_picture();  // Escape in the list
    EXPECT_EQ(fe.key_waits, 1);
    EXPECT_EQ(std::memcmp(&game, &state, sizeof game), 0);
    EXPECT_EQ(std::string(panel_text, sizeof panel_text), panel);
}

}  // namespace
