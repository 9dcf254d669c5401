#pragma once
// Start-up, main loop and exit of the game.

int slidepix_main();
void show_title();
