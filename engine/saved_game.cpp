#include "engine/saved_game.hpp"

// Saved games are not built yet: nothing is saved and nothing loads.
void save_game() {}

std::int16_t load_saved_game() { return 0; }
