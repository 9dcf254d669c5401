#pragma once
// For tests that call the game's functions in-process: the game state and the panel
// text are put back as they were after each test.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"

namespace test {

class SavedGlobals : public ::testing::Test {
protected:
    void SetUp() override {
        saved_game_ = game;
        std::memcpy(saved_panel_, panel_text, sizeof panel_text);
    }
    void TearDown() override {
        game = saved_game_;
        std::memcpy(panel_text, saved_panel_, sizeof panel_text);
    }

private:
    GameState saved_game_{};
    char saved_panel_[sizeof panel_text]{};
};

}  // namespace test
