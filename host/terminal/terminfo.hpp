#pragma once
#include <string>

namespace host::terminal {

// Why the terminal that $TERM names cannot show the palmtop, or "" when it can: terminfo
// must know it, and it must be able to place the cursor. Looks the entry up only; writes
// nothing to the terminal.
std::string terminal_unusable(int fd);

}  // namespace host::terminal
