#pragma once
// Operations on the board of the one game state.
#include <cstdint>

void apply_layout();
// Each slides the tile next to the blank into it; gives the tile moved, 0 at the edge.
std::int16_t move_blank_up();
std::int16_t move_blank_down();
std::int16_t move_blank_left();
std::int16_t move_blank_right();
void arrange_cheat();
void shuffle_board();
std::int16_t is_solved();
// 1 when sliding can bring the board home: the inversions of its tiles in reading order
// plus the blank's rows above the bottom row come out even.
std::int16_t is_solvable();
// 1 when the n entries hold each of 0 ... n - 1 exactly once.
std::int16_t holds_each_tile_once(const std::int16_t* entries, std::int16_t n);
