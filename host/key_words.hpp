#pragma once
// The key words as the host's front-ends make them; their names are the programs'
// (host/platform.hpp).
#include <cstdint>

#include "host/platform.hpp"

namespace host {

// The key word of a character typed on the PC keyboard: printable ASCII with its scan
// code; any other code page 437 character with scan code 0.
std::uint16_t key_word_for_char(std::uint8_t ch);

}  // namespace host
