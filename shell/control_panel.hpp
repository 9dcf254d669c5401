#pragma once
// The control panel, the game's settings screen.
#include <cstdint>

// Shows the panel until the player starts a game or leaves. 1: start the play loop (Go,
// or a saved game loaded); 0: leave the program (Escape).
std::int16_t run_control_panel();
