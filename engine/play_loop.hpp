#pragma once
// The phase of the game in which the player slides tiles.

void run_play_loop();
