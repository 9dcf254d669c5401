#pragma once
// The control panel: the game's settings screen.
#include <cstdint>

// 1: start the play loop; 0: leave the program.
std::int16_t run_control_panel();
