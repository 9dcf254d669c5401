#pragma once
// The Tiles, Blank and Move menus that open over the control panel.

// The option menus: the title, then the items in the order of the option's values.
extern const char tiles_menu[];
extern const char blank_menu[];
extern const char move_menu[];

// Each lets the player choose one option in its menu and writes the panel's field; Escape
// changes nothing.
void choose_tiles();
void choose_blank();
void choose_move();
