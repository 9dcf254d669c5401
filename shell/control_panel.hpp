#pragma once
// The control panel, the game's settings screen, and the menus it opens.
#include <cstdint>

// The option menus: title, then the items in the order of the option's values.
extern const char tiles_menu[];
extern const char blank_menu[];
extern const char move_menu[];

// 1: start the play loop; 0: leave the program.
std::int16_t run_control_panel();
// Each lets the player choose one option in a menu over the panel.
void choose_tiles();
void choose_blank();
void choose_move();
// Lets the player choose a picture file of the current directory.
void choose_picture();
