#include "shell/control_panel.hpp"

#include "display/services.hpp"

// Until the panel is built, any key at its place leaves the program.
std::int16_t run_control_panel() {
    set_text_mode();
    wait_key();
    return 0;
}
