#pragma once
// The palmtop's BIOS key words, named once for the programs and the virtual palmtop alike.
#include <cstdint>

// The key words the programs know by name: scan code x 256 + character. A printable
// character comes with its PC scan code.
namespace device::key {
constexpr std::uint16_t up = 0x4800;
constexpr std::uint16_t down = 0x5000;
constexpr std::uint16_t left = 0x4B00;
constexpr std::uint16_t right = 0x4D00;
constexpr std::uint16_t home = 0x4700;
constexpr std::uint16_t end = 0x4F00;
constexpr std::uint16_t page_up = 0x4900;
constexpr std::uint16_t page_down = 0x5100;
constexpr std::uint16_t f1 = 0x3B00;
constexpr std::uint16_t escape = 0x011B;
constexpr std::uint16_t enter = 0x1C0D;
constexpr std::uint16_t tab = 0x0F09;
constexpr std::uint16_t shift_tab = 0x0F00;
constexpr std::uint16_t backspace = 0x0E08;
constexpr std::uint16_t space = 0x3920;

// The two halves of a key word. DOS key input gives the character, and for a character of
// 0 (an extended key) the scan code on the next read.
constexpr std::uint8_t char_of(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
constexpr std::uint8_t scan_of(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }
}  // namespace device::key
