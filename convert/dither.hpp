#pragma once
// From grey to the one-bit screen. The screen's pixels are large enough to be seen one
// by one, so the dots are placed by perceived lightness (sRGB-coded levels), not by
// linear light: a mid grey becomes half light dots. Tone changes come first, then one of
// four ways to choose the dark pixels.
#include "convert/screen_picture.hpp"

namespace slidepic {

enum class Dither {
    floyd,      // Floyd-Steinberg error diffusion, serpentine
    atkinson,   // Atkinson's diffusion: three quarters of the error, cleaner light and dark areas
    bayer,      // an 8 x 8 ordered pattern
    threshold,  // dark below mid grey, nothing spread
};

struct Tone {
    float contrast = 1;    // slope around mid grey
    float brightness = 0;  // added to every level, -1 ... 1
    bool invert = false;   // light for dark
};

// Turns a screen of linear light into perceived levels (sRGB-coded, 0 black ... 1 white).
void to_perceived_levels(GreyScreen& screen);

// Applies the tone to every level, keeping each within 0 ... 1.
void apply_tone(GreyScreen& levels, const Tone& tone);

// The one-bit screen whose local share of light pixels follows the levels.
BitScreen dither(const GreyScreen& levels, Dither method);

}  // namespace slidepic
