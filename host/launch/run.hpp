#pragma once
// Starting a program on the virtual palmtop.

namespace host {

// What a program does when SLIDEPIX_DISPLAY=none (or nothing can show it): the game runs
// with no palmtop and says so; the reader, which only shows pages, refuses.
enum class WithoutDisplay { run, refuse };

// Starts the palmtop with the front-end that SLIDEPIX_DISPLAY names (unset: the first of
// the front-end table that runs here) and runs `entry` on it; gives the program's exit
// status, or the front-end's when it cannot start (2 for a setting it does not know).
int run(const char* program_name, int (*entry)(), WithoutDisplay without_display);

}  // namespace host
