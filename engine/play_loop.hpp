#pragma once
// The phase of the game in which the player slides tiles.

void run_play_loop();
void draw_board();
void show_help();
void show_move_count();
void play_win_sequence();
