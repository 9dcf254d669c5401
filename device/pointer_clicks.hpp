#pragma once
// Beyond the device: what a program is told of a click, when it registers an answer to
// clicks with the virtual palmtop (host/platform.hpp: set_click_keys). The palmtop had no
// pointer; a click reaches a program only as the key words its answer gives.
#include <cstdint>

namespace device::pointer {
constexpr std::int16_t left_button = 0;   // or a tap on a touch screen
constexpr std::int16_t right_button = 1;
constexpr int most_keys = 9;              // key words a click may stand for
// The key words a click of `button` at LCD pixel (x, y: 0-239, 0-63) stands for at the
// key wait under way, put in `keys` (room for most_keys); gives how many, 0 for none.
using ClickKeys = std::int16_t (*)(std::int16_t x, std::int16_t y, std::int16_t button, std::uint16_t* keys);
}  // namespace device::pointer
