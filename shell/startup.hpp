#pragma once
// Start-up, main loop and exit of the game.

// The game: 1 off a Portfolio, after the platform message; else the title, the panel
// and the play loop in turn until Escape in the panel, the sign-off, and 0.
int slidepix_main();
// The splash, a pause, the title dissolving in over it, and a key.
void show_title();
