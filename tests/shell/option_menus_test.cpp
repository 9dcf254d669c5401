// The option menus called in-process: each changes its own option and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "host/platform.hpp"
#include "shell/option_menus.hpp"
#include "tests/support/saved_globals.hpp"
#include "tests/support/queue_frontend.hpp"

namespace {

using test::FreshMachine;
using test::QueueFrontend;
using namespace host::key;

using OptionMenus = test::SavedGlobals;

TEST_F(OptionMenus, TheItemChosenIsTheOptionsNewValue) {
    struct Case {
        void (*menu)();
        std::vector<std::uint16_t> keys;
        std::int16_t GameState::*option;
        std::int16_t value;  // -1: as it was
    };
    const Case cases[] = {
        {choose_tiles, {down, down, enter}, &GameState::tiles_option, 2},
        {choose_tiles, {end, enter}, &GameState::tiles_option, 3},
        {choose_tiles, {down, escape}, &GameState::tiles_option, -1},
        {choose_blank, {end, enter}, &GameState::blank_style, 3},
        {choose_blank, {down, enter}, &GameState::blank_style, 1},
        {choose_blank, {escape}, &GameState::blank_style, -1},
        {choose_move, {down, enter}, &GameState::move_mode, 1},
        {choose_move, {enter}, &GameState::move_mode, 0},
        {choose_move, {down, escape}, &GameState::move_mode, -1},
    };
    for (const Case& c : cases) {
        // Options away from the menus' first items, and flags and a board that must stay.
        game.tiles_option = 1;
        game.blank_style = 2;
        game.move_mode = 1;
        game.resume_game = 1;
        game.custom_picture = 1;
        game.move_count = 77;
        game.board[1][2] = 5;
        write_tiles_field();
        write_blank_field();
        write_move_field();
        GameState expected = game;
        if (c.value >= 0) expected.*c.option = c.value;
        QueueFrontend fe(c.keys);
        FreshMachine m(fe);
        c.menu();
        EXPECT_EQ(std::memcmp(&game, &expected, sizeof game), 0) << "case " << (&c - cases);
        EXPECT_EQ(std::string(panel_text + 48, 2), tiles_values[game.tiles_option]);
        EXPECT_EQ(std::string(panel_text + 63, 5), blank_values[game.blank_style]);
        EXPECT_EQ(std::string(panel_text + 81, 5), move_values[game.move_mode]);
    }
}

}  // namespace
