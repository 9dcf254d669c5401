#pragma once
// Operations on the board of the one game state.
#include <cstdint>

// Puts the layout of tiles_option in force: the tile count, sizes and grid of the board.
void apply_layout();
// Each slides the tile next to the blank into it, counting the move; gives the tile
// moved, or 0 at the edge, where nothing changes.
std::int16_t move_blank_up();
std::int16_t move_blank_down();
std::int16_t move_blank_left();
std::int16_t move_blank_right();
// Puts the board one move from solved: every tile home but the last, the blank beside it.
void arrange_cheat();
// Deals the tiles anew from a seed of the clock's seconds, so that sliding can solve
// them, and sets the move count to 0.
void shuffle_board();
// 1 when the blank is home and every other square holds its tile, or a solid tile of the
// same colour as its own.
std::int16_t is_solved();
// 1 when sliding can bring the board home: the inversions of its tiles in reading order
// plus the blank's rows above the bottom row come out even.
std::int16_t is_solvable();
// 1 when the n entries hold each of 0 ... n - 1 exactly once.
std::int16_t holds_each_tile_once(const std::int16_t* entries, std::int16_t n);
