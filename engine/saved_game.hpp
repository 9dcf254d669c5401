#pragma once
// Saving the game in progress and resuming a saved one.
#include <cstdint>

void save_game();
// 1 when a saved game was chosen and loaded, 0 when not.
std::int16_t load_saved_game();
