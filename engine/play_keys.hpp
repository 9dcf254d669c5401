#pragma once
// The keys of the play loop.
#include <cstdint>

// The play loop's flag: the key loop goes on while it is 1. Escape and Q set it to 0
// here, the win in the play loop.
extern std::int16_t playing;

// Reads one key, with the scan code of an extended key, and does what the key table
// says; a key not in it does nothing.
void act_on_key();
