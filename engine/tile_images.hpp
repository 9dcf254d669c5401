#pragma once
// The puzzle's picture cut into tile images, and the blank's image.
#include <cstdint>

extern std::uint8_t picture[1920];          // the puzzle's picture as loaded
extern std::uint8_t screen_copy[1920];      // the video buffer as read back
extern std::uint8_t tile_images[40][200];   // slot k: tile k; slot 0: the blank
extern std::int16_t tile_origin[41];        // by square: offset of its top-left byte

void prepare_tiles();
void cut_tiles();
void find_solid_tiles();
void draw_grid_lines();
void draw_blank_image(std::int16_t style);  // 1 Black, 2 White, 3 Grey
std::int16_t auto_blank_style();
