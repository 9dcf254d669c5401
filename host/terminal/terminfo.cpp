/*
 * Looks up the terminal named by TERM and returns why it cannot be used, or an empty string when
 * it can.
 */
#include "host/terminal/terminfo.hpp"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace host::terminal {

std::string terminal_unusable(int fd) {
    const char* name = std::getenv("TERM");
    const std::string quoted = std::string("\"") + (name ? name : "") + "\"";
    int error = 0;
    // With an error pointer given, setupterm returns on failure; with null it would print a
    // message and exit.
    if (setupterm(nullptr, fd, &error) != OK) return "terminfo has no entry for the terminal " + quoted;
    const char* address = tigetstr("cup");
    const bool addressable = address != nullptr && address != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!addressable) return "the terminal " + quoted + " cannot place the cursor";
    return "";
}

}  // namespace host::terminal
