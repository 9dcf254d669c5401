#include "shell/control_panel.hpp"

#include "display/services.hpp"
#include "engine/option_fields.hpp"
#include "engine/saved_game.hpp"
#include "shell/choose_picture.hpp"
#include "shell/option_menus.hpp"

std::int16_t run_control_panel() {
    set_text_mode();
    for (;;) {
        switch (menu_select(1, 9, 0, panel_text)) {
        case -1:
            return 0;
        case 0:
            choose_picture();
            break;
        case 1:
            choose_tiles();
            break;
        case 2:
            choose_blank();
            break;
        case 3:
            choose_move();
            break;
        case 4:
            if (load_saved_game() == 1) return 1;
            break;
        case 5:
            return 1;
        default:
            break;
        }
    }
}
