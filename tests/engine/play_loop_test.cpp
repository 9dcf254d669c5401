// The play loop as a player sees it: keys in, screens out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/images.hpp"
#include "tests/support/run_program.hpp"

namespace {

using test::Screen;

// 12 tiles: 6 columns x 2 rows of 40 x 32 pixels. Title key, then Go.
constexpr const char* start = "xg";
constexpr long board_writes = 1922 + 12 * 32 * 7;  // the picture, then every square
constexpr long move_writes = 2 * 32 * 7;           // two squares: address and 5 bytes a row

std::vector<std::string> square(const Screen& s, int row, int col, int width = 40, int height = 32) {
    std::vector<std::string> out;
    for (int y = row * height; y < (row + 1) * height; ++y) out.push_back(s.lines[y].substr(col * width, width));
    return out;
}

// The screens of a game, from the first board on.
std::vector<Screen> play(const std::string& keys) {
    const auto run = test::run_game(std::string(start) + keys);
    auto screens = test::parse_trace(run.out).screens();
    screens.erase(screens.begin(), screens.begin() + 2);  // the title and the panel
    return screens;
}

TEST(PlayLoop, GoDrawsTheWholeBoardAndEachMoveTwoSquares) {
    const auto s = play("c<left><esc><esc>");
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s[0].mode, "graphics");
    EXPECT_EQ(s[0].lcd, board_writes);
    EXPECT_EQ(s[1].lcd, 12 * 32 * 7 + move_writes) << "C draws the board, then the two squares";
    EXPECT_EQ(s[2].lcd, move_writes) << "a move sends exactly two squares";
    EXPECT_EQ(s[3].mode, "text") << "Escape is back at the panel";
}

TEST(PlayLoop, ArrowsMoveTheBlankOrTheTilesAndStopAtTheEdge) {
    // After C the blank stands on square 11 (row 1, column 4), tile 11 on square 12.
    const auto s = play("c<left>k<left><up><esc><esc>");
    ASSERT_GE(s.size(), 6u);
    const Screen& cheat = s[1];
    const Screen& left = s[2];
    EXPECT_EQ(square(left, 1, 4), square(cheat, 1, 3)) << "blank mode: tile 10 slid right";
    EXPECT_EQ(square(left, 1, 3), square(cheat, 1, 4)) << "the blank moved left";
    EXPECT_EQ(s[3].lines, left.lines) << "K draws nothing";
    EXPECT_EQ(s[4].lines, cheat.lines) << "tiles mode: Left slid tile 10 back left";
    EXPECT_EQ(s[5].lines, cheat.lines) << "tiles mode: Up would pull from below the bottom row";
    EXPECT_EQ(s[5].lcd, move_writes) << "the blank is still drawn twice";
}

TEST(PlayLoop, LettersHAndPAreNoArrows) {
    const auto s = play("chp<esc><esc>");
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[2].lines, s[1].lines);
    EXPECT_EQ(s[3].lines, s[1].lines);
    EXPECT_EQ(s[3].lcd, move_writes);
}

TEST(PlayLoop, ViewCountAndHelpLeaveTheBoardAsItWas) {
    const auto s = play("cvx#x?x<esc><esc>");
    ASSERT_GE(s.size(), 8u);
    const Screen& board = s[1];
    EXPECT_NE(s[2].lines, board.lines) << "V shows the picture";
    EXPECT_EQ(s[3].lines, board.lines);
    EXPECT_NE(s[4].lines, board.lines) << "# shows the count";
    EXPECT_EQ(s[5].lines, board.lines);
    EXPECT_EQ(s[6].lcd, 64 * 2 + 1920 * 65 / 2) << "? raises the help picture in 64 writes";
    for (int i = 0; i < 64; ++i) EXPECT_EQ(s[6].lines[i].size(), 240u);
    EXPECT_EQ(s[7].lines, board.lines);
}

// The pixels of the move-count box's figure at byte column `col`.
std::vector<int> figure(const Screen& s, int col) {
    std::vector<int> rows;
    for (int y = 8; y < 16; ++y) {
        int bits = 0;
        for (int x = 0; x < 8; ++x) bits = bits << 1 | (s.dark(col * 8 + x, y) ? 1 : 0);
        rows.push_back(bits);
    }
    return rows;
}

std::vector<int> glyph(char digit) {
    return {digit_glyphs + (digit - '0') * 8, digit_glyphs + (digit - '0') * 8 + 8};
}

TEST(PlayLoop, CheatThenTheSolvingArrowWins) {
    // Four moves, the cheat, and the solving move: the count shown is 5.
    const auto run = test::run_game(std::string(start) + "c<left><right><left><right>c<right>x<esc>");
    const auto trace = test::parse_trace(run.out);
    const auto events = trace.events();
    const std::vector<std::string> tune = {"tone 54 15", "tone 56 15", "tone 58 15",
                                           "tone 60 35", "tone 58 17", "tone 60 35"};
    std::vector<std::string> tones;
    for (const auto& e : events)
        if (e.starts_with("tone")) tones.push_back(e);
    EXPECT_EQ(tones, tune);
    // The screen that waits after the tune: the whole picture, the box and the figure 5.
    const Screen* win = nullptr;
    bool after_tune = false;
    for (const auto& item : trace.items) {
        if (!item.is_screen && item.event == "tone 60 35") after_tune = true;
        if (item.is_screen && after_tune) {
            win = &item.screen;
            break;
        }
    }
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(figure(*win, 4), glyph('5'));
    for (int col = 1; col < 4; ++col) EXPECT_EQ(figure(*win, col), std::vector<int>(8, 0)) << col;
    for (int x = 0; x < 48; ++x) EXPECT_TRUE(win->dark(x, 0) && win->dark(x, 20)) << "box outline " << x;
    for (int y = 21; y < 64; ++y)
        for (int x = 0; x < 240; ++x)
            ASSERT_EQ(win->dark(x, y), ((builtin_picture[y * 30 + x / 8] >> (7 - x % 8)) & 1) == 1) << x << "," << y;
    // After the key the board is drawn once more and the panel comes back.
    EXPECT_EQ(trace.screens().back().mode, "text");
    EXPECT_EQ(run.status, 0);
}

TEST(PlayLoop, KeyModeToggleShowsInThePanel) {
    const auto run = test::run_game(std::string(start) + "k<esc><esc>");
    const auto screens = test::parse_trace(run.out).screens();
    bool found = false;
    for (const auto& s : screens)
        for (const auto& line : s.lines) found = found || line.find("Move        Tiles") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(PlayLoop, EscapeThenGoShufflesAnewWithTheCountAtZero) {
    const auto s = play("<left><up><right><down><esc>g#x<esc><esc>");
    // s[0] first board, four moves, s[5] the panel, s[6] the second board.
    ASSERT_GE(s.size(), 8u);
    EXPECT_EQ(s[5].mode, "text");
    EXPECT_EQ(s[6].lines, s[0].lines) << "the same second gives the same board";
    EXPECT_EQ(s[6].lcd, board_writes);
    EXPECT_EQ(figure(s[7], 4), glyph('0'));
    for (int col = 1; col < 4; ++col) EXPECT_EQ(figure(s[7], col), std::vector<int>(8, 0));
}

}  // namespace
