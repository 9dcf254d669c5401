#pragma once

namespace host {

// Starts the palmtop with the front-end that SLIDEPIX_DISPLAY names and runs a program
// on it; gives the program's exit status. A program that needs a display is refused
// when there is none.
int run(const char* program_name, int (*entry)(), bool needs_display);

}  // namespace host
