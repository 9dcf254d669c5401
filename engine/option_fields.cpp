#include "engine/option_fields.hpp"

#include <cstring>

#include "engine/game_state.hpp"

// Items 0-3 are 17 characters each: a label, blanks, and the value field at the end.
char panel_text[99] =
    "RLM Puzzle 1.0\0"
    "Picture  INTERNAL\0"
    "Tiles          12\0"
    "Blank        Auto\0"
    "Move        Blank\0"
    "Load...\0"
    "Go\0";

const char tiles_values[4][3] = {"12", "20", "24", "40"};
const char blank_values[4][6] = {" Auto", "Black", "White", " Grey"};
const char move_values[2][6] = {"Blank", "Tiles"};

std::uint8_t saved_area[834];

namespace {

// Where the fields start: the title takes 15 bytes with its NUL, each item 18.
constexpr int item_width = 17;
constexpr int picture_field_width = 8;
constexpr int picture_field = 15 + item_width - picture_field_width;
constexpr int tiles_field = 15 + 18 + item_width - 2;
constexpr int blank_field = 15 + 2 * 18 + item_width - 5;
constexpr int move_field = 15 + 3 * 18 + item_width - 5;

}  // namespace

void set_picture_field() {
    // The base name ends at the first "." or NUL, and within the 14 bytes of the name
    // whatever they hold; a base name longer than the field keeps its first 8 characters.
    int length = 0;
    while (length < static_cast<int>(sizeof game.picture_name) && game.picture_name[length] != '\0' &&
           game.picture_name[length] != '.')
        ++length;
    if (length > picture_field_width) length = picture_field_width;
    char* field = panel_text + picture_field;
    std::memset(field, ' ', picture_field_width);
    std::memcpy(field + picture_field_width - length, game.picture_name, length);
}

void write_tiles_field() { std::memcpy(panel_text + tiles_field, tiles_values[game.tiles_option], 2); }

void write_blank_field() { std::memcpy(panel_text + blank_field, blank_values[game.blank_style], 5); }

void write_move_field() { std::memcpy(panel_text + move_field, move_values[game.move_mode], 5); }
