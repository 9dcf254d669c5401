#include "engine/play_screens.hpp"

#include <cstdio>

#include "display/images.hpp"
#include "display/lcd.hpp"
#include "display/services.hpp"
#include "engine/game_state.hpp"
#include "engine/tile_images.hpp"

void put_square(std::int16_t row, std::int16_t col) {
    lcd_put_block(tile_images[game.board[row][col]], col, row, game.tile_height, game.tile_width);
}

void draw_board() {
    for (std::int16_t c = 0; c < game.cols; ++c) {
        for (std::int16_t r = 0; r < game.rows; ++r) put_square(r, c);
    }
}

void show_help() {
    rise_in(help_image);
    wait_key();
    draw_board();
}

void show_move_count() {
    lcd_put_block(moves_box, 0, 0, 21, 6);
    char text[6];
    // The count never goes below 0 nor past 32767, so it takes at most 5 characters.
    std::snprintf(text, sizeof text, "%4d", static_cast<std::uint16_t>(game.move_count));
    for (int i = 0; i < 4; ++i) {
        if (text[i] >= '0') lcd_put_block(digit_glyphs + (text[i] - '0') * 8, static_cast<std::int16_t>(i + 1), 1, 8, 1);
    }
    wait_key();
    draw_board();
}
