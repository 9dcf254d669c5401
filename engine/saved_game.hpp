#pragma once
// The save and load dialogs: saving the game in progress and resuming a saved one. The
// file format itself is engine/saved_game_file.hpp.
#include <cstdint>

// Saves the game in progress as the picture's base name with ".SGM", replacing an older
// save only once the new one is whole; shows the outcome on the text screen until a key,
// then draws the board again.
void save_game();
// Lets the player choose a saved game and takes it over for the next play loop. 1: loaded;
// 0: none was chosen, or the file cannot be read or holds what the game never writes,
// and then nothing of the game changes.
std::int16_t load_saved_game();
