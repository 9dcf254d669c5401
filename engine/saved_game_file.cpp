#include "engine/saved_game_file.hpp"

#include <cstring>

#include "display/services.hpp"
#include "engine/board.hpp"

namespace {

void put16(std::uint8_t* at, std::int16_t value) {
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

std::int16_t get16(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | (at[1] << 8)); }

void encode_header(const SaveHeader& h, std::uint8_t* bytes) {
    std::memcpy(bytes, h.picture_name, save_name_bytes);
    bytes[13] = h.padding;
    put16(bytes + 14, h.tiles_option);
    put16(bytes + 16, h.blank_style);
    put16(bytes + 18, h.move_mode);
    put16(bytes + 20, h.move_count);
}

void decode_header(const std::uint8_t* bytes, SaveHeader& h) {
    std::memcpy(h.picture_name, bytes, save_name_bytes);
    h.padding = bytes[13];
    h.tiles_option = get16(bytes + 14);
    h.blank_style = get16(bytes + 16);
    h.move_mode = get16(bytes + 18);
    h.move_count = get16(bytes + 20);
}

// 1 when the header holds only what the game writes: a NUL-ended plain 8.3 name, each
// option in its range and a count of no fewer than 0 moves.
std::int16_t header_is_sound(const SaveHeader& h) {
    if (std::memchr(h.picture_name, '\0', save_name_bytes) == nullptr) return 0;
    if (is_plain_file_name(h.picture_name) == 0) return 0;
    const bool in_range = h.tiles_option >= 0 && h.tiles_option <= 3 && h.blank_style >= 0 && h.blank_style <= 3 &&
                          h.move_mode >= 0 && h.move_mode <= 1 && h.move_count >= 0;
    return in_range ? 1 : 0;
}

}  // namespace

std::int16_t encode_saved_game(const SavedGame& saved, std::uint8_t* bytes) {
    const std::int16_t option = saved.header.tiles_option;
    if (option < 0 || option > 3) return 0;
    const TileLayout& layout = tile_layouts[option];
    encode_header(saved.header, bytes);
    std::uint8_t* at = bytes + save_header_bytes;
    for (int c = 0; c < layout.cols; ++c) {
        for (int r = 0; r < layout.rows; ++r, at += 2) put16(at, saved.board[r][c]);
    }
    return static_cast<std::int16_t>(at - bytes);
}

std::int16_t decode_saved_game(const std::uint8_t* bytes, std::size_t size, SavedGame& saved) {
    SavedGame fields{};
    if (size < static_cast<std::size_t>(save_header_bytes)) return 1;
    decode_header(bytes, fields.header);
    if (header_is_sound(fields.header) == 0) return 2;
    const TileLayout& layout = tile_layouts[fields.header.tiles_option];
    if (size < static_cast<std::size_t>(save_header_bytes + 2 * layout.tile_count)) return 1;
    std::int16_t entries[40];
    for (int i = 0; i < layout.tile_count; ++i) entries[i] = get16(bytes + save_header_bytes + 2 * i);
    if (holds_each_tile_once(entries, layout.tile_count) == 0) return 2;
    int i = 0;
    for (std::int16_t c = 0; c < layout.cols; ++c) {
        for (std::int16_t r = 0; r < layout.rows; ++r) {
            fields.board[r][c] = entries[i++];
            if (fields.board[r][c] == 0) {
                fields.blank_row = r;
                fields.blank_col = c;
            }
        }
    }
    saved = fields;
    return 0;
}
