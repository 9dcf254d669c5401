// The board: layouts, moves, the cheat, the shuffle and the solved test.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/board.hpp"
#include "engine/game_state.hpp"
#include "tests/support/queue_frontend.hpp"

namespace {

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override { game = GameState{}; }
    void layout(int option) {
        game.tiles_option = static_cast<std::int16_t>(option);
        apply_layout();
    }
    // The in-use squares in reading order.
    std::vector<int> squares() const {
        std::vector<int> out;
        for (int r = 0; r < game.rows; ++r)
            for (int c = 0; c < game.cols; ++c) out.push_back(game.board[r][c]);
        return out;
    }
    void shuffle_at(std::uint32_t seconds) {
        machine->fixed_time = seconds;
        shuffle_board();
    }
    test::QueueFrontend frontend;
    test::FreshMachine machine{frontend};
};

// The squares each layout draws are pinned by the play loop's grid test; here, that the
// layout in force always covers the screen exactly and fits the tile images.
TEST_F(BoardTest, EachLayoutCoversTheScreenExactly) {
    const int tiles[] = {12, 20, 24, 40};
    for (int option = 0; option < 4; ++option) {
        layout(option);
        EXPECT_EQ(game.tile_count, tiles[option]);
        EXPECT_EQ(game.cols * game.rows, game.tile_count);
        EXPECT_EQ(game.cols * game.tile_width, 30) << "bytes across the screen";
        EXPECT_EQ(game.rows * game.tile_height, 64) << "pixel rows down the screen";
        EXPECT_EQ(game.tile_bytes, game.tile_height * game.tile_width);
        EXPECT_LE(game.tile_bytes, 200) << "a tile image's slot";
    }
}

TEST_F(BoardTest, MovesAgainstAnEdgeChangeNothing) {
    layout(0);
    arrange_cheat();
    // Put the blank on square 1.
    game.board[game.blank_row][game.blank_col] = game.board[0][0];
    game.board[0][0] = 0;
    game.blank_row = game.blank_col = 0;
    game.move_count = 5;
    const auto before = squares();
    EXPECT_EQ(move_blank_up(), 0);
    EXPECT_EQ(move_blank_left(), 0);
    EXPECT_EQ(squares(), before);
    EXPECT_EQ(game.move_count, 5);
    const std::int16_t below = game.board[1][0];
    EXPECT_EQ(move_blank_down(), below);
    EXPECT_EQ(game.board[0][0], below);
    EXPECT_EQ(game.blank_row, 1);
    EXPECT_EQ(move_blank_right(), game.board[1][0]);
    EXPECT_EQ(game.blank_col, 1);
    EXPECT_EQ(game.move_count, 7);
    EXPECT_EQ(move_blank_down(), 0) << "bottom edge";
}

TEST_F(BoardTest, EachMoveSlidesItsNeighbour) {
    layout(3);
    arrange_cheat();  // blank at row 3, column 8
    const struct {
        std::int16_t (*move)();
        int row, col;
    } cases[] = {{move_blank_up, 2, 8}, {move_blank_left, 2, 7}, {move_blank_down, 3, 7}, {move_blank_right, 3, 8}};
    for (const auto& c : cases) {
        const std::int16_t expected = game.board[c.row][c.col];
        EXPECT_EQ(c.move(), expected);
        EXPECT_EQ(game.blank_row, c.row);
        EXPECT_EQ(game.blank_col, c.col);
        EXPECT_EQ(game.board[c.row][c.col], 0);
    }
}

TEST_F(BoardTest, MoveCountStopsAtItsTop) {
    layout(0);
    arrange_cheat();
    game.move_count = 32766;
    move_blank_left();
    move_blank_right();
    move_blank_left();
    EXPECT_EQ(game.move_count, 32767);
}

TEST_F(BoardTest, CheatPutsTheBoardOneMoveFromSolved) {
    layout(3);
    game.move_count = 17;
    arrange_cheat();
    const auto s = squares();
    for (int k = 1; k <= 38; ++k) EXPECT_EQ(s[k - 1], k);
    EXPECT_EQ(game.board[3][8], 0);
    EXPECT_EQ(game.board[3][9], 39);
    EXPECT_EQ(game.blank_row, 3);
    EXPECT_EQ(game.blank_col, 8);
    EXPECT_EQ(game.move_count, 17);
    EXPECT_EQ(is_solved(), 0);
    move_blank_right();
    EXPECT_EQ(is_solved(), 1);
}

TEST_F(BoardTest, SolvedTestTakesSolidTilesAsInterchangeable) {
    layout(0);
    arrange_cheat();
    move_blank_right();
    ASSERT_EQ(is_solved(), 1);
    std::swap(game.board[0][2], game.board[1][0]);  // tiles 3 and 7
    EXPECT_EQ(is_solved(), 0) << "tiles that are not solid must stand at home";
    game.solid_white[3] = game.solid_white[7] = 1;
    EXPECT_EQ(is_solved(), 1);
    game.solid_white[7] = 0;
    game.solid_black[7] = 1;
    EXPECT_EQ(is_solved(), 0) << "a solid black tile on a solid white tile's home";
    game.solid_white[7] = 1;
    game.board[1][5] = game.board[1][4];
    game.board[1][4] = 0;
    EXPECT_EQ(is_solved(), 0) << "the last square must hold the blank";
}

TEST_F(BoardTest, ShuffleGivesTheGeneratorsArrangementForAFixedSecond) {
    layout(0);
    // Seed 0 draws 2 3 10 1 11 5 / 0 9 8 4 7 6, which sliding can solve.
    shuffle_at(0x10000);  // only the low 16 bits seed
    EXPECT_EQ(squares(), (std::vector<int>{2, 3, 10, 1, 11, 5, 0, 9, 8, 4, 7, 6}));
    EXPECT_EQ(game.blank_row, 1);
    EXPECT_EQ(game.blank_col, 0);
    // Seed 1 draws 5 11 10 4 6 8 / 1 3 7 2 0 9, which it cannot: the first two tiles swap.
    shuffle_at(1);
    EXPECT_EQ(squares(), (std::vector<int>{11, 5, 10, 4, 6, 8, 1, 3, 7, 2, 0, 9}));
    EXPECT_EQ(game.blank_col, 4);
    // Seed 12345 draws the blank first: the swap skips it.
    shuffle_at(12345);
    EXPECT_EQ(squares(), (std::vector<int>{0, 9, 7, 8, 5, 1, 4, 6, 11, 2, 3, 10}));
}

TEST_F(BoardTest, WithTwoInterchangeableSolidTilesTheDrawStandsAsItCame) {
    layout(0);
    game.solid_white_count = 2;
    shuffle_at(1);
    EXPECT_EQ(squares(), (std::vector<int>{5, 11, 10, 4, 6, 8, 1, 3, 7, 2, 0, 9}));
}

TEST_F(BoardTest, EveryShuffleIsAPermutationSlidingCanSolve) {
    for (int option = 0; option < 4; ++option) {
        layout(option);
        for (std::uint32_t seed = 0; seed < 400; ++seed) {
            game.move_count = 9;
            shuffle_at(seed * 7919);
            auto s = squares();
            EXPECT_EQ(game.board[game.blank_row][game.blank_col], 0);
            EXPECT_EQ(game.move_count, 0);
            EXPECT_EQ(is_solvable(), 1) << "option " << option << " seed " << seed;
            std::sort(s.begin(), s.end());
            for (int i = 0; i < game.tile_count; ++i) ASSERT_EQ(s[i], i);
        }
    }
}

TEST_F(BoardTest, TheSameSecondGivesTheSameBoard) {
    layout(3);
    shuffle_at(777777);
    const auto first = squares();
    shuffle_at(777777);
    EXPECT_EQ(squares(), first);
    shuffle_at(777778);
    EXPECT_NE(squares(), first);
}

TEST_F(BoardTest, SolvabilityFollowsInversionsAndTheBlanksRow) {
    layout(0);
    arrange_cheat();
    move_blank_right();
    EXPECT_EQ(is_solvable(), 1);
    move_blank_up();
    EXPECT_EQ(is_solvable(), 1) << "moves keep a board solvable";
    std::swap(game.board[0][0], game.board[0][1]);
    EXPECT_EQ(is_solvable(), 0);
}

}  // namespace
