#pragma once
// From grey levels to the one-bit screen: tone changes, then one of four ways to choose
// the dark pixels.
#include "convert/screen_picture.hpp"

namespace slidepic {

enum class Dither {
    floyd,      // Floyd-Steinberg error diffusion, serpentine
    atkinson,   // Atkinson's diffusion: three quarters of the error, cleaner light and dark areas
    bayer,      // an 8 x 8 ordered pattern
    threshold,  // dark below mid grey, nothing spread
};

struct Tone {
    float contrast = 1;    // slope around mid grey, in sRGB-coded levels
    float brightness = 0;  // added to sRGB-coded levels, -1 ... 1
    bool invert = false;   // light for dark, in sRGB-coded levels
};

// Applies the tone to every pixel; the identity tone leaves the screen as it is.
void apply_tone(GreyScreen& screen, const Tone& tone);

// The one-bit screen whose local share of light pixels follows the linear grey levels.
BitScreen dither(const GreyScreen& screen, Dither method);

}  // namespace slidepic
