#include "engine/saved_game.hpp"

#include <cstdio>
#include <cstring>

#include "display/services.hpp"
#include "engine/board.hpp"
#include "engine/file_chooser.hpp"
#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "engine/play_screens.hpp"

namespace {

constexpr int header_bytes = 22;
constexpr int name_bytes = 13;

// The first 22 bytes of a saved game, fields in file order; the integers 16-bit
// little-endian in the file.
struct SaveHeader {
    char picture_name[name_bytes];
    std::uint8_t padding;
    std::int16_t tiles_option;
    std::int16_t blank_style;
    std::int16_t move_mode;
    std::int16_t move_count;
};

void put16(std::uint8_t* at, std::int16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::int16_t get16(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | (at[1] << 8)); }

void encode_header(const SaveHeader& h, std::uint8_t* bytes) {
    std::memcpy(bytes, h.picture_name, name_bytes);
    bytes[13] = h.padding;
    put16(bytes + 14, h.tiles_option);
    put16(bytes + 16, h.blank_style);
    put16(bytes + 18, h.move_mode);
    put16(bytes + 20, h.move_count);
}

void decode_header(const std::uint8_t* bytes, SaveHeader& h) {
    std::memcpy(h.picture_name, bytes, name_bytes);
    h.padding = bytes[13];
    h.tiles_option = get16(bytes + 14);
    h.blank_style = get16(bytes + 16);
    h.move_mode = get16(bytes + 18);
    h.move_count = get16(bytes + 20);
}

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
    SaveHeader header{};
    // The name, then NUL bytes up to the field's end.
    std::memcpy(header.picture_name, game.picture_name, strnlen(game.picture_name, name_bytes));
    header.tiles_option = game.tiles_option;
    header.blank_style = game.blank_style;
    header.move_mode = game.move_mode;
    header.move_count = game.move_count;
    std::uint8_t bytes[header_bytes];
    encode_header(header, bytes);
    bool ok = std::fwrite(bytes, header_bytes, 1, file) == 1;
    for (int c = 0; ok && c < game.cols; ++c) {
        for (int r = 0; ok && r < game.rows; ++r) {
            std::uint8_t entry[2];
            put16(entry, game.board[r][c]);
            ok = std::fwrite(entry, 2, 1, file) == 1;
        }
    }
    if (!ok) {
        discard_replacement_file(file);
        return "Write Error";
    }
    return commit_replacement_file(file) ? "Saved OK" : "Write Error";
}

// A plain DOS file name of the current directory: 1-8 characters, optionally "." and
// 1-3 more, none of them a path, drive, wildcard or control character.
bool is_plain_file_name(const char* name) {
    int base = 0, ext = -1;
    for (const char* p = name; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '.') {
            if (ext >= 0) return false;
            ext = 0;
            continue;
        }
        if (c <= ' ' || c >= 0x7F || std::strchr("\"*+,/:;<=>?[\\]|", c)) return false;
        if (ext >= 0) ++ext;
        else ++base;
    }
    return base >= 1 && base <= 8 && (ext == -1 || (ext >= 1 && ext <= 3));
}

bool header_is_sound(const SaveHeader& h) {
    if (std::memchr(h.picture_name, '\0', name_bytes) == nullptr) return false;
    return is_plain_file_name(h.picture_name) && h.tiles_option >= 0 && h.tiles_option <= 3 && h.blank_style >= 0 &&
           h.blank_style <= 3 && h.move_mode >= 0 && h.move_mode <= 1 && h.move_count >= 0;
}

// Reads a whole saved game; 0 when the file ends early or holds what the game never
// writes. Nothing of the game state changes here.
int read_save(std::FILE* file, SaveHeader& header, std::int16_t* entries) {
    std::uint8_t bytes[header_bytes];
    if (std::fread(bytes, header_bytes, 1, file) != 1) return 0;
    decode_header(bytes, header);
    if (!header_is_sound(header)) return 0;
    const int n = tile_layouts[header.tiles_option].tile_count;
    for (int i = 0; i < n; ++i) {
        std::uint8_t entry[2];
        if (std::fread(entry, 2, 1, file) != 1) return 0;
        entries[i] = get16(entry);
    }
    return holds_each_tile_once(entries, static_cast<std::int16_t>(n));
}

void take_over(const SaveHeader& header, const std::int16_t* entries, const char* file_name) {
    const TileLayout& layout = tile_layouts[header.tiles_option];
    game.tiles_option = header.tiles_option;
    int i = 0;
    for (int c = 0; c < layout.cols; ++c) {
        for (int r = 0; r < layout.rows; ++r) {
            game.board[r][c] = entries[i++];
            if (game.board[r][c] == 0) {
                game.blank_row = static_cast<std::int16_t>(r);
                game.blank_col = static_cast<std::int16_t>(c);
            }
        }
    }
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
    SaveHeader header;
    std::int16_t entries[40];
    const int ok = read_save(file, header, entries);
    std::fclose(file);
    if (!ok) return 0;
    take_over(header, entries, name);
    return 1;
}
