#pragma once
// Plays a program in the terminal in step with the script front-end: before each key the
// terminal must show what the script's trace shows at that key wait, for the same keys.
// The comparison takes whatever the program shows, so it holds as the game grows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/host/terminal/tmux_terminal.hpp"

namespace test {

// `keys` holds one key each, in the key-script notation. Gives the script's screens.
::testing::AssertionResult plays_like_script(const TmuxTerminal& terminal, const std::string& binary,
                                             const std::vector<std::string>& keys,
                                             std::vector<Screen>* script_screens = nullptr);

// Waits until the terminal shows `expected`.
::testing::AssertionResult shows(const TmuxTerminal& terminal, const Screen& expected);

}  // namespace test
