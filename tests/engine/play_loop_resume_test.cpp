// What the play loop does with a board it is told to resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/board.hpp"
#include "engine/game_state.hpp"
#include "engine/play_loop.hpp"
#include "host/platform.hpp"
#include "tests/support/queue_frontend.hpp"

namespace {

class ResumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = GameState{};
        machine->fixed_time = 4242;
        // A 12-tile game one move from solved, as a saved game leaves it.
        apply_layout();
        arrange_cheat();
        game.move_count = 8;
        game.resume_game = 1;
    }
    std::vector<int> squares() const {
        std::vector<int> out;
        for (int r = 0; r < game.rows; ++r)
            for (int c = 0; c < game.cols; ++c) out.push_back(game.board[r][c]);
        return out;
    }
    test::QueueFrontend frontend{{host::key::escape}};
    test::FreshMachine machine{frontend};
};

TEST_F(ResumeTest, ABoardThatFitsTheLayoutIsKept) {
    const auto before = squares();
    run_play_loop();
    EXPECT_EQ(squares(), before);
    EXPECT_EQ(game.move_count, 8);
    EXPECT_EQ(game.resume_game, 0);
}

TEST_F(ResumeTest, ABoardOfAnotherTileCountIsShuffledInstead) {
    game.tiles_option = 3;  // changed in the panel after the load
    run_play_loop();
    ASSERT_EQ(game.tile_count, 40);
    auto s = squares();
    EXPECT_EQ(game.board[game.blank_row][game.blank_col], 0);
    std::sort(s.begin(), s.end());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(s[i], i);
    EXPECT_EQ(game.move_count, 0);
}

}  // namespace
