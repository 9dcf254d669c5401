#pragma once
// The keys of the play loop.
#include <cstdint>

// 1 while the key loop goes on; Escape, Q and the win end it.
extern std::int16_t playing;

// Reads one key, with the scan code of an extended key, and does what it stands for.
void act_on_key();
