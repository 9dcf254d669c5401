#pragma once
// What the play loop draws: the board, square by square, and the two pictures it shows
// over the board until a key, the help and the move count.
#include <cstdint>

// Draws the square at (row, col) with the image of what stands on it: its tile, or the
// blank's image.
void put_square(std::int16_t row, std::int16_t col);
// Draws every in-use square, column by column, each column from the top.
void draw_board();
// Raises the help picture from the bottom edge, waits for a key, draws the board again.
void show_help();
// Shows the move count in its box at the top-left corner (the first four characters of
// "%4d", blanks not drawn), waits for a key, draws the board again.
void show_move_count();
