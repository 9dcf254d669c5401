#pragma once
// The control panel's Picture item.

// Lets the player choose a picture file of the current directory; a choice is a new game
// of that file. No file, or Escape: nothing changes.
void choose_picture();
