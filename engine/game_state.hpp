#pragma once
// The one state of the game: options, the layout in force, the board and the solid marks.
#include <cstdint>

struct TileLayout {
    std::int16_t tile_count;   // squares of the board, the blank's included
    std::int16_t tile_height;  // pixel rows
    std::int16_t tile_width;   // bytes of 8 pixels
    std::int16_t cols;
    std::int16_t rows;
};

extern const TileLayout tile_layouts[4];

// [row][column], row 0 at the top; only the top-left rows x cols squares are in use.
using Board = std::int16_t[4][10];

// The values of blank_style; draw_blank_image takes the last three.
constexpr std::int16_t style_auto = 0;
constexpr std::int16_t style_black = 1;
constexpr std::int16_t style_white = 2;
constexpr std::int16_t style_grey = 3;

struct GameState {
    std::int16_t tiles_option;    // 0-3: 12, 20, 24, 40 tiles
    std::int16_t blank_style;     // 0 Auto, 1 Black, 2 White, 3 Grey
    std::int16_t move_mode;       // 0: the arrows move the blank; 1: they move the tiles
    std::int16_t move_count;
    std::uint16_t custom_picture; // 0: the built-in picture; 1: the file picture_name
    std::uint16_t resume_game;    // 1: the next play loop keeps the board instead of shuffling
    char picture_name[14];
    std::int16_t tile_count;
    std::int16_t tile_height;
    std::int16_t tile_width;
    std::int16_t cols;
    std::int16_t rows;
    std::int16_t tile_bytes;
    Board board;
    std::int16_t blank_row;
    std::int16_t blank_col;
    std::int16_t solid_black[41];  // by tile number: 1 when the tile is dark all over
    std::int16_t solid_white[41];  // by tile number: 1 when the tile is light all over
    std::int16_t solid_black_count;
    std::int16_t solid_white_count;
};

extern GameState game;
