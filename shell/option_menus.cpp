// The Tiles, Blank and Move menus that open over the control panel.
#include "display/services.hpp"
#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "shell/option_menus.hpp"

const char tiles_menu[] = "Tiles\0" " 12\0" " 20\0" " 24\0" " 40\0";
const char blank_menu[] = "Blank\0" "Auto\0" "Black\0" "White\0" "Grey\0";
const char move_menu[] = "Move\0" "Blank\0" "Tiles\0";

namespace {

// The item chosen in `menu`, or -1 for Escape; the panel under it is put back.
std::int16_t option_menu(const char* menu) {
    screen_area_save(0, 0, 29, 7, saved_area);
    const std::int16_t r = menu_select(1, 15, 0, menu);
    screen_area_restore(0, 0, 29, 7, saved_area);
    return r;
}

}  // namespace

void choose_tiles() {
    const std::int16_t r = option_menu(tiles_menu);
    if (r < 0) return;
    game.tiles_option = r;
    write_tiles_field();
}

void choose_blank() {
    const std::int16_t r = option_menu(blank_menu);
    if (r < 0) return;
    game.blank_style = r;
    write_blank_field();
}

void choose_move() {
    const std::int16_t r = option_menu(move_menu);
    if (r < 0) return;
    game.move_mode = r;
    write_move_field();
}
