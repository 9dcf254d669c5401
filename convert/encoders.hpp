#pragma once
// The one-bit screen as the bytes of each output format.
#include <cstdint>
#include <vector>

#include "convert/refusal.hpp"
#include "convert/screen_picture.hpp"

namespace slidepic {

enum class Format { rlm, pbm, png };

// The game's picture file: the shortest one that decodes to the screen.
std::vector<std::uint8_t> rlm_bytes(const BitScreen& bits);
// A raw PBM, each pixel drawn as scale x scale pixels (scale 1 ... 64).
std::vector<std::uint8_t> pbm_bytes(const BitScreen& bits, int scale);
// A one-bit greyscale PNG, each pixel drawn as scale x scale pixels (scale 1 ... 64).
// Refuses only when libpng does.
Refusal png_bytes(const BitScreen& bits, int scale, std::vector<std::uint8_t>& out);

// The bytes of `format`.
Refusal encode(Format format, const BitScreen& bits, int scale, std::vector<std::uint8_t>& out);

}  // namespace slidepic
