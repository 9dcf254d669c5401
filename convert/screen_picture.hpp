#pragma once
// The converter's two pictures of the palmtop's screen: grey levels in linear light
// while a picture is scaled and toned, and the one-bit picture the game shows.
#include <array>
#include <cstdint>

namespace slidepic {

constexpr int screen_width = 240;
constexpr int screen_height = 64;

// Linear light, 0 black to 1 white, row after row from the top.
using GreyScreen = std::array<float, screen_width * screen_height>;
// 64 rows of 30 bytes, leftmost pixel in the top bit, a set bit dark: as picture files hold it.
using BitScreen = std::array<std::uint8_t, screen_width * screen_height / 8>;

inline bool is_dark(const BitScreen& bits, int x, int y) {
    return (bits[static_cast<std::size_t>(y * 30 + x / 8)] >> (7 - x % 8)) & 1;
}

}  // namespace slidepic
