#pragma once
// The images the game carries: four full screens and two small bitmaps, all with the
// leftmost pixel in the top bit of a byte and a set bit dark.
#include <cstdint>

extern const std::uint8_t splash_image[1920];
extern const std::uint8_t title_image[1920];
extern const std::uint8_t builtin_picture[1920];
extern const std::uint8_t help_image[1920];
extern const std::uint8_t moves_box[126];      // 21 rows of 6 bytes
extern const std::uint8_t digit_glyphs[80];    // '0' to '9', 8 rows of 1 byte each
