#pragma once
#include <cstdint>
#include <optional>

namespace host {

// BIOS key words: scan code x 256 + character.
namespace key {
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
}  // namespace key

// The key word of a character typed on the PC keyboard: printable ASCII with its scan
// code; any other code page 437 character with scan code 0.
std::uint16_t key_word_for_char(std::uint8_t ch);

}  // namespace host
