#include "engine/play_loop.hpp"

// The play loop is not built yet: Go comes straight back to the control panel.
void run_play_loop() {}
