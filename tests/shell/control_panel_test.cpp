// The control panel and its option menus, as a player sees them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using test::find_screen;
using test::parse_trace;
using test::run_game;
using test::Screen;

// The panel right after start-up, with its first item highlighted.
const std::vector<std::string> start_panel = {
    "         ╔═ RLM Puzzle 1.0 ══╗          ",
    "         ║ Picture  INTERNAL ║          ",
    "         ║ Tiles          12 ║          ",
    "         ║ Blank        Auto ║          ",
    "         ║ Move        Blank ║          ",
    "         ║ Load...           ║          ",
    "         ║ Go                ║          ",
    "         ╚═══════════════════╝          ",
};

std::vector<std::string> panel_with(int row, const std::string& item) {
    std::vector<std::string> lines = start_panel;
    lines[row] = "         ║ " + item + " ║          ";
    return lines;
}

// The screens of a game run on `keys` after the title's key, in an empty directory, from
// the first panel on; the run must end at the last key.
std::vector<Screen> panel_screens(const std::string& keys) {
    const test::TempDir dir;
    const auto run = run_game("x" + keys, {.directory = dir.path()});
    EXPECT_EQ(run.status, 2) << run.err;
    const auto screens = parse_trace(run.out).screens();
    return test::screens_from(screens, find_screen(screens, {.text = "RLM Puzzle 1.0"}));
}

// An option menu opens over the panel's title: the panel shows whole again once it closed.
const Screen* panel_after_menu(const std::vector<Screen>& screens) {
    return find_screen(screens, {.text = "RLM Puzzle 1.0"}, find_screen(screens, {}, &screens.front()));
}

TEST(ControlPanel, RightAfterStartUpShowsTheDefaultsWithTheFirstItemChosen) {
    const auto screens = panel_screens("");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].mode, "text");
    EXPECT_EQ(screens[0].lines, start_panel);
    EXPECT_EQ(screens[0].inverse, " 1:10-28");
}

TEST(ControlPanel, AnOptionMenuOpensOverThePanelAndLeavesItAsItWas) {
    const auto screens = panel_screens("t<down>");
    ASSERT_EQ(screens.size(), 3u);
    const std::vector<std::string> over = {
        "         ╔═ RLM╔ Tiles ╗.0 ══╗          ",
        "         ║ Pict║  12   ║RNAL ║          ",
        "         ║ Tile║  20   ║  12 ║          ",
        "         ║ Blan║  24   ║Auto ║          ",
        "         ║ Move║  40   ║lank ║          ",
        "         ║ Load╚═══════╝     ║          ",
        "         ║ Go                ║          ",
        "         ╚═══════════════════╝          ",
    };
    EXPECT_EQ(screens[1].lines, over);
    EXPECT_EQ(screens[1].inverse, " 1:16-22 2:10-14 2:24-28") << "its first item, and the panel's Tiles around it";
    EXPECT_EQ(screens[2].inverse, " 2:10-14 2:16-22 2:24-28");
}

TEST(ControlPanel, ChoosingAValueRewritesExactlyItsField) {
    struct Case {
        std::string keys;
        int row;
        std::string item;
    };
    const Case cases[] = {
        {"t<down><down><enter>", 2, "Tiles          24"},
        {"t22<enter>", 2, "Tiles          24"},
        {"t4", 2, "Tiles          40"},
        {"t<down><enter>", 2, "Tiles          20"},
        {"bg", 3, "Blank        Grey"},
        {"bb", 3, "Blank       Black"},
        {"b<up><up><enter>", 3, "Blank       White"},
        {"mt", 4, "Move        Tiles"},
        {"t1", 2, "Tiles          12"},  // the value in force, written again
    };
    for (const Case& c : cases) {
        // Go, Escape from the play loop: the panel shows afresh, the field as chosen.
        const auto screens = panel_screens(c.keys + "g<esc>");
        ASSERT_GE(screens.size(), 3u) << c.keys;
        const auto expected = panel_with(c.row, c.item);
        const Screen* closed = panel_after_menu(screens);
        ASSERT_NE(closed, nullptr) << c.keys;
        EXPECT_EQ(closed->lines, expected) << c.keys << ": the menu closed";
        EXPECT_EQ(closed->inverse, " 1:10-28") << c.keys << ": the panel starts on its first item";
        EXPECT_NE(find_screen(screens, {.mode = "graphics"}, closed), nullptr) << c.keys << ": Go";
        EXPECT_EQ(screens.back().lines, expected) << c.keys << ": after Go";
    }
}

TEST(ControlPanel, ChoicesAddUpAcrossMenusAndVisits) {
    const auto screens = panel_screens("t<down><down><enter>bgmtg<esc>");
    std::vector<std::string> expected = start_panel;
    expected[2] = "         ║ Tiles          24 ║          ";
    expected[3] = "         ║ Blank        Grey ║          ";
    expected[4] = "         ║ Move        Tiles ║          ";
    EXPECT_EQ(screens.back().lines, expected);
}

TEST(ControlPanel, EscapeInAnOptionMenuChangesNothing) {
    const auto screens = panel_screens("t<down><esc>b<down><down><esc>m<down><esc>g<esc>");
    ASSERT_EQ(screens.size(), 13u);
    // The panel at the start, then after Escape in each menu and after the play loop.
    const test::Looks left[] = {{.text = "╔ Tiles"}, {.text = "╔ Blank"}, {.text = "╔ Move"}, {.mode = "graphics"}};
    const Screen* panel = &screens.front();
    for (std::size_t i = 0; i <= std::size(left); ++i) {
        if (i > 0) panel = find_screen(screens, {.text = "RLM Puzzle 1.0"}, find_screen(screens, left[i - 1], panel));
        ASSERT_NE(panel, nullptr) << "panel " << i;
        EXPECT_EQ(panel->lines, start_panel) << "panel " << i;
        EXPECT_EQ(panel->inverse, " 1:10-28") << "panel " << i;
    }
    EXPECT_EQ(panel, &screens.back());
}

TEST(ControlPanel, EscapeInThePanelEndsTheProgramWhateverWasChanged) {
    for (const std::string keys : {"<esc>", "t4bgmt<esc>", "g<esc><esc>"}) {
        const test::TempDir dir;
        const auto run = run_game("x" + keys, {.directory = dir.path()});
        EXPECT_EQ(run.status, 0) << keys << run.err;
        const auto trace = parse_trace(run.out);
        const auto events = trace.events();
        ASSERT_EQ(events.size(), 3u) << keys;
        EXPECT_EQ(events[1], "setting 1");
        EXPECT_EQ(events[2], "exit 0");
        EXPECT_EQ(trace.last().lines[0].substr(0, 12), "slidepix 1.0");
    }
}

TEST(ControlPanel, GoAndAnUnsuccessfulLoadComeBackToThePanel) {
    // Escape leaves the play loop; no saved game loads: the panel shows again, unchanged.
    for (const std::string keys : {"g<esc>", "<up><enter><esc>", "l", "<down><down><down><down><enter>"}) {
        const auto screens = panel_screens(keys);
        ASSERT_GE(screens.size(), 2u) << keys;
        EXPECT_EQ(screens.back().lines, start_panel) << keys;
        EXPECT_EQ(screens.back().inverse, " 1:10-28") << keys;
    }
}

}  // namespace
