// The menu box of the BIOS extension: its look on the text screen and its keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cp437.hpp"
#include "host/key_words.hpp"
#include "host/machine.hpp"
#include "host/platform.hpp"
#include "tests/support/queue_frontend.hpp"

namespace {

using test::FreshMachine;
using test::QueueFrontend;

constexpr char panel[] = "RLM Puzzle 1.0\0Picture  INTERNAL\0Tiles          12\0Blank        Auto\0"
                         "Move        Blank\0Load...\0Go\0";
constexpr char tiles[] = "Tiles\0 12\0 20\0 24\0 40\0";

std::uint16_t ch(char c) { return host::key_word_for_char(static_cast<std::uint8_t>(c)); }

// Row r of the text screen as it reads, in UTF-8.
std::string shown(int r) {
    std::string out;
    for (int c = 0; c < host::TextScreen::cols; ++c) host::append_utf8(out, host::cp437_to_unicode(host::machine().text.at(r, c).ch));
    return out;
}

// The columns of row r in inverse video, as "first-last" runs.
std::string inverse(int r) {
    std::string out;
    for (int c = 0; c < host::TextScreen::cols;) {
        if (!host::machine().text.at(r, c).inverse()) {
            ++c;
            continue;
        }
        const int start = c;
        while (c < host::TextScreen::cols && host::machine().text.at(r, c).inverse()) ++c;
        out += (out.empty() ? "" : " ") + std::to_string(start) + "-" + std::to_string(c - 1);
    }
    return out;
}

// The whole screen at each key wait.
class RecordingFrontend : public QueueFrontend {
public:
    using QueueFrontend::QueueFrontend;
    void key_wait_begins(const host::Machine& m) override {
        std::vector<std::string> rows;
        for (int r = 0; r < host::TextScreen::rows; ++r) rows.push_back(shown(r) + "|" + inverse(r));
        screens.push_back(rows);
        QueueFrontend::key_wait_begins(m);
    }
    std::vector<std::vector<std::string>> screens;
};

std::string items(int count) {
    std::string text = std::string("Picture") + '\0';
    for (int i = 0; i < count; ++i) text += "PICTUR" + std::to_string(100 + i).substr(1) + ".RLM" + '\0';  // 12 characters
    return text;
}

TEST(MenuBox, FramedWithTheTitleInItsTopEdgeAndTheFirstItemInverse) {
    QueueFrontend fe({host::key::enter});
    FreshMachine m(fe);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 40; ++c) m->text.at(r, c).ch = '.';
    EXPECT_EQ(host::ext_menu_select(1, 9, 0, panel), 0);
    const std::vector<std::string> expected = {
        ".........╔═ RLM Puzzle 1.0 ══╗..........",
        ".........║ Picture  INTERNAL ║..........",
        ".........║ Tiles          12 ║..........",
        ".........║ Blank        Auto ║..........",
        ".........║ Move        Blank ║..........",
        ".........║ Load...           ║..........",
        ".........║ Go                ║..........",
        ".........╚═══════════════════╝..........",
    };
    for (int r = 0; r < 8; ++r) EXPECT_EQ(shown(r), expected[r]) << "row " << r;
    EXPECT_EQ(inverse(1), "10-28") << "the whole width inside the frame";
    for (int r = 2; r < 8; ++r) EXPECT_EQ(inverse(r), "");
    EXPECT_EQ(fe.key_waits, 1);
}

TEST(MenuBox, AShortMenuTakesTheRowsItNeedsAtTheRowAsked) {
    QueueFrontend fe({host::key::down, host::key::escape});
    FreshMachine m(fe);
    EXPECT_EQ(host::ext_menu_select(1, 15, 1, tiles), -1);
    EXPECT_EQ(shown(0), std::string(40, ' '));
    EXPECT_EQ(shown(1), "               ╔ Tiles ╗                ");
    EXPECT_EQ(shown(2), "               ║  12   ║                ");
    EXPECT_EQ(shown(5), "               ║  40   ║                ");
    EXPECT_EQ(shown(6), "               ╚═══════╝                ");
    EXPECT_EQ(shown(7), std::string(40, ' '));
    EXPECT_EQ(inverse(3), "16-22") << "the box stays as it was when Escape left it";
}

TEST(MenuBox, KeysMoveChooseAndLeave) {
    using namespace host::key;
    struct Case {
        const char* menu;
        std::vector<std::uint16_t> keys;
        int result;
    };
    const Case cases[] = {
        {panel, {enter}, 0},
        {panel, {down, down, enter}, 2},
        {panel, {up, enter}, 5},                       // round from the first to the last
        {panel, {end, down, enter}, 0},                // and from the last to the first
        {panel, {end, up, enter}, 4},
        {panel, {down, down, home, enter}, 0},
        {panel, {page_down, enter}, 5},                // a page further, no further than the last
        {panel, {end, page_up, enter}, 0},
        {panel, {escape}, -1},
        {panel, {down, down, escape}, -1},
        {panel, {ch('g')}, 5},                         // the only item with G: chosen at once
        {panel, {ch('L')}, 4},                         // in either case
        {panel, {ch('x'), ch('-'), ch(' '), enter}, 0},  // no item begins with them
        {panel, {left, right, tab, f1, enter}, 0},       // keys the box has no use for
        {tiles, {ch('2'), enter}, 1},                  // " 20" and " 24" share the 2: it moves
        {tiles, {ch('2'), ch('2'), enter}, 2},
        {tiles, {ch('2'), ch('2'), ch('2'), enter}, 1},
        {tiles, {ch('4')}, 3},                         // the leading blank does not count
        {tiles, {ch('1')}, 0},
    };
    for (const Case& c : cases) {
        QueueFrontend fe(c.keys);
        FreshMachine m(fe);
        EXPECT_EQ(host::ext_menu_select(1, 9, 0, c.menu), c.result) << "case " << (&c - cases);
        EXPECT_EQ(fe.key_waits, static_cast<int>(c.keys.size())) << "case " << (&c - cases) << ": one wait a key";
    }
}

TEST(MenuBox, ALongListScrollsAndItsFrameShowsWhatLiesBeyond) {
    using namespace host::key;
    const std::string list = items(20);
    RecordingFrontend fe({down, down, down, down, down, down, end, page_up, home, page_down, enter});
    FreshMachine m(fe);
    EXPECT_EQ(host::ext_menu_select(1, 5, 0, list.c_str()), 6);
    const auto& s = fe.screens;
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s[0][0], "     ╔══ Picture ═══╗                   |");
    EXPECT_EQ(s[0][1], "     ║ PICTUR00.RLM ║                   |6-19");
    EXPECT_EQ(s[0][6], "     ║ PICTUR05.RLM ▼                   |") << "more below";
    EXPECT_EQ(s[0][7], "     ╚══════════════╝                   |");
    // The sixth Down takes the highlight past the last row: the list moves up by one.
    EXPECT_EQ(s[5][6], "     ║ PICTUR05.RLM ▼                   |6-19");
    EXPECT_EQ(s[6][1], "     ║ PICTUR01.RLM ▲                   |") << "more above";
    EXPECT_EQ(s[6][6], "     ║ PICTUR06.RLM ▼                   |6-19");
    // End: the last item on the last row, nothing below.
    EXPECT_EQ(s[7][1], "     ║ PICTUR14.RLM ▲                   |");
    EXPECT_EQ(s[7][6], "     ║ PICTUR19.RLM ║                   |6-19");
    // Page Up: six items back, the highlight keeping its row.
    EXPECT_EQ(s[8][1], "     ║ PICTUR08.RLM ▲                   |");
    EXPECT_EQ(s[8][6], "     ║ PICTUR13.RLM ▼                   |6-19");
    // Home, then Page Down: the next six, the highlight on the first row again.
    EXPECT_EQ(s[9][1], "     ║ PICTUR00.RLM ║                   |6-19");
    EXPECT_EQ(s[10][1], "     ║ PICTUR06.RLM ▲                   |6-19");
    EXPECT_EQ(s[10][6], "     ║ PICTUR11.RLM ▼                   |");
}

TEST(MenuBox, LettersFindItemsOutOfSight) {
    std::string list = items(12);
    list += std::string("ZEBRA.RLM") + '\0';
    QueueFrontend fe({ch('z')});
    FreshMachine m(fe);
    EXPECT_EQ(host::ext_menu_select(1, 5, 0, list.c_str()), 12);
    EXPECT_EQ(shown(6), "     ║ ZEBRA.RLM    ║                   ");
    EXPECT_EQ(inverse(6), "6-19") << "the box left on the screen shows the choice";
}

TEST(MenuBox, ABoxThatWouldLeaveTheScreenMovesBackOntoIt) {
    QueueFrontend fe({host::key::enter, host::key::enter});
    FreshMachine m(fe);
    EXPECT_EQ(host::ext_menu_select(1, 36, 5, tiles), 0);
    EXPECT_EQ(shown(2), "                               ╔ Tiles ╗");
    EXPECT_EQ(shown(7), "                               ╚═══════╝");

    const std::string wide = std::string("T") + '\0' + std::string(50, 'w') + '\0';
    EXPECT_EQ(host::ext_menu_select(1, 5, 0, wide.c_str()), 0);
    EXPECT_EQ(shown(0), "╔═════════════════ T ══════════════════╗");
    EXPECT_EQ(shown(1), "║ " + std::string(37, 'w') + "║") << "cut inside the frame";
    EXPECT_EQ(shown(2), "╚══════════════════════════════════════╝");
}

TEST(MenuBox, AMenuWithoutItemsWaitsForEscape) {
    QueueFrontend fe({host::key::enter, host::key::down, ch('a'), host::key::escape});
    FreshMachine m(fe);
    const char empty[] = "Puzzle \0";
    EXPECT_EQ(host::ext_menu_select(1, 5, 0, empty), -1);
    EXPECT_EQ(fe.key_waits, 4);
    EXPECT_EQ(shown(0), "     ╔ Puzzle  ╗                        ");
    EXPECT_EQ(shown(1), "     ║         ║                        ");
    EXPECT_EQ(inverse(1), "");
}

}  // namespace
