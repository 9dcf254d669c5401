#pragma once
// The game's answer to a pointer click: the keys it stands for at the wait under way.
#include <cstdint>

// 1 while the key loop waits for its key: the one wait where a click moves tiles.
extern std::int16_t board_wait;

// The key words a click of `button` at LCD pixel (x, y) stands for, put in `keys` (room
// for pointer::most_keys); gives how many. At the key loop's wait, a left click on a tile
// in the blank's row or column gives the arrows that slide it and the tiles between into
// the blank, one a tile, in the key mode in force; any other click there gives none. At
// every other wait (the title, help, view, the move count, the save dialog, all of them
// waits for any key) a click is a Space.
std::int16_t click_keys(std::int16_t x, std::int16_t y, std::int16_t button, std::uint16_t* keys);
