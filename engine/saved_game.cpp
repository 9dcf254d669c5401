#include "engine/saved_game.hpp"

#include <cstdio>
#include <cstring>

#include "display/services.hpp"
#include "engine/file_chooser.hpp"
#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "engine/play_screens.hpp"
#include "engine/saved_game_file.hpp"

namespace {

// The saved game's name: the picture's name up to its first ".", then ".SGM".
void make_save_name(char* name) {
    std::size_t base = 0;
    while (game.picture_name[base] != '\0' && game.picture_name[base] != '.') ++base;
    std::memcpy(name, game.picture_name, base);
    std::strcpy(name + base, ".SGM");
}

// Writes header and board; "Cannot open the file" or "Write Error" on failure, else
// "Saved OK". The old save is replaced only once the new one is complete on disk.
const char* write_save(const char* name) {
    std::FILE* file = create_replacement_file(name);
    if (!file) return "Cannot open the file";
    SavedGame saved{};
    // The name, then NUL bytes up to the field's end.
    std::memcpy(saved.header.picture_name, game.picture_name, strnlen(game.picture_name, save_name_bytes));
    saved.header.tiles_option = game.tiles_option;
    saved.header.blank_style = game.blank_style;
    saved.header.move_mode = game.move_mode;
    saved.header.move_count = game.move_count;
    std::memcpy(saved.board, game.board, sizeof saved.board);
    std::uint8_t bytes[most_save_bytes];
    const std::int16_t size = encode_saved_game(saved, bytes);
    if (size == 0 || std::fwrite(bytes, static_cast<std::size_t>(size), 1, file) != 1) {
        discard_replacement_file(file);
        return "Write Error";
    }
    return commit_replacement_file(file) ? "Saved OK" : "Write Error";
}

// Takes a decoded saved game over into the game state and the panel's fields; the name
// of the saved-game file chosen decides whether the built-in picture plays.
void take_over(const SavedGame& saved, const char* file_name) {
    const SaveHeader& header = saved.header;
    const TileLayout& layout = tile_layouts[header.tiles_option];
    game.tiles_option = header.tiles_option;
    for (int c = 0; c < layout.cols; ++c) {
        for (int r = 0; r < layout.rows; ++r) game.board[r][c] = saved.board[r][c];
    }
    game.blank_row = saved.blank_row;
    game.blank_col = saved.blank_col;
    std::strcpy(game.picture_name, header.picture_name);
    set_picture_field();
    game.custom_picture = std::strcmp(file_name, "INTERNAL.SGM") == 0 ? 0 : 1;
    game.blank_style = header.blank_style;
    game.move_mode = header.move_mode;
    write_tiles_field();
    write_blank_field();
    write_move_field();
    game.move_count = header.move_count;
    game.resume_game = 1;
}

}  // namespace

void save_game() {
    set_text_mode();
    char name[17];
    make_save_name(name);
    print_text("Saving current puzzle as: ");
    print_text(name);
    set_cursor(0, 1);
    print_text(write_save(name));
    set_cursor(3, 7);
    print_text("Press any key to return to puzzle");
    wait_key();
    set_graphics_mode();
    draw_board();
}

std::int16_t load_saved_game() {
    char name[14];
    if (choose_file("*.SGM", "Puzzle ", name) != 0) return 0;
    std::FILE* file = open_file(name, "rb");
    if (!file) return 0;
    // As much as the largest game takes; the decoder looks no further than its board.
    std::uint8_t bytes[most_save_bytes];
    const std::size_t size = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    SavedGame saved;
    if (decode_saved_game(bytes, size, saved) != 0) return 0;
    take_over(saved, name);
    return 1;
}
