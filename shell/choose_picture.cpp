// The control panel's Picture item.
#include <cstring>

#include "engine/file_chooser.hpp"
#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "shell/choose_picture.hpp"

void choose_picture() {
    char name[14] = {};
    if (choose_file("*.RLM", "Picture", name) != 0) return;
    std::memcpy(game.picture_name, name, sizeof name);
    set_picture_field();
    // Even a file named INTERNAL.RLM is read from disk; and a new picture is a new game.
    game.custom_picture = 1;
    game.resume_game = 0;
}
