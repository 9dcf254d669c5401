#pragma once
// The saved-game file over bytes in memory: a 22-byte header, then the board's squares
// column by column, every integer 16-bit little-endian. No file is touched here.
#include <cstddef>
#include <cstdint>

#include "engine/game_state.hpp"

constexpr std::int16_t save_header_bytes = 22;
constexpr std::int16_t save_name_bytes = 13;
constexpr std::int16_t most_save_bytes = save_header_bytes + 2 * 40;  // a 40-tile game

// The first 22 bytes of a saved game, fields in file order.
struct SaveHeader {
    char picture_name[save_name_bytes];  // NUL bytes after the name up to the field's end
    std::uint8_t padding;                // offset 13, never interpreted
    std::int16_t tiles_option;
    std::int16_t blank_style;
    std::int16_t move_mode;
    std::int16_t move_count;
};

// A saved game as fields: the header, and the board in the layout of its tiles option
// with the square of its blank.
struct SavedGame {
    SaveHeader header;
    Board board;  // [row][column]; only the layout's squares are written and read
    std::int16_t blank_row;
    std::int16_t blank_col;
};

// Writes `saved` as the file holds it into `bytes` (room for most_save_bytes); gives the
// number of bytes written, 22 + 2 x the tile count, or 0 when the tiles option has no
// layout. The blank's square is not written: it is the square that holds 0.
std::int16_t encode_saved_game(const SavedGame& saved, std::uint8_t* bytes);

// Reads the `size` bytes at `bytes` as a saved game into `saved`. 0: decoded; 1: the bytes
// end before the header or the board is complete; 2: they hold what the game never
// writes (a name with no NUL in its field or that is no plain 8.3 name, an option out of
// its range, a negative move count, a board that does not hold each tile once). Bytes
// after the board are not looked at. On 1 and 2 `saved` is left as it was.
std::int16_t decode_saved_game(const std::uint8_t* bytes, std::size_t size, SavedGame& saved);
