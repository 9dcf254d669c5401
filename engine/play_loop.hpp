#pragma once
// The phase of the game in which the player slides tiles.

// Shows the picture, has the tiles prepared, shuffles the board (or keeps the one a saved
// game left, when it fits the layout) and draws it; then acts on one key after another
// until Escape, Q or the win. A picture file that cannot be loaded ends it at once,
// silently. Every way out leaves resume_game at 0.
void run_play_loop();
// The win: the tune, the whole picture, then the move count until a key.
void play_win_sequence();
