// The saved-game format on any bytes, and the game's loader on them as a file. A save
// the decoder refuses leaves its output as it was, and exactly the saves that break what
// the game needs are refused (a rule written here from the format: a NUL in the name
// field, a plain 8.3 name, options in range, no negative move count, each tile once); a
// save it takes gives the file's bytes back when encoded, the padding byte aside. The
// loader, choosing the file in a directory of its own, changes neither the game state nor
// the panel when it refuses, and takes over what the decoder read when it loads.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/board.hpp"
#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "engine/saved_game.hpp"
#include "engine/saved_game_file.hpp"
#include "host/key_words.hpp"
#include "tests/support/queue_frontend.hpp"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// The 16-bit little-endian integer at `at`.
std::int16_t word_at(const std::uint8_t* at) { return static_cast<std::int16_t>(at[0] | at[1] << 8); }

// A letter, a digit or one of the other characters of DOS names.
bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr);
}

// A plain 8.3 name: 1-8 name characters, then maybe "." and 1-3 more.
bool is_plain_name(const std::string& name) {
    const auto dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || (dot != std::string::npos && ext.empty())) return false;
    return std::all_of(base.begin(), base.end(), is_name_char) && std::all_of(ext.begin(), ext.end(), is_name_char);
}

constexpr int tile_counts[4] = {12, 20, 24, 40};

// What decode_saved_game must say of the bytes: 1 cut short, 2 what the game never
// writes, 0 taken. The header is judged before the board's length, which it gives.
int expected_status(const std::uint8_t* bytes, std::size_t size) {
    if (size < 22) return 1;
    if (std::memchr(bytes, '\0', 13) == nullptr || !is_plain_name(reinterpret_cast<const char*>(bytes))) return 2;
    const int tiles = word_at(bytes + 14), blank = word_at(bytes + 16), mode = word_at(bytes + 18);
    if (tiles < 0 || tiles > 3 || blank < 0 || blank > 3 || mode < 0 || mode > 1 || word_at(bytes + 20) < 0) return 2;
    const int n = tile_counts[tiles];
    if (size < 22 + 2 * static_cast<std::size_t>(n)) return 1;
    bool seen[40] = {};
    for (int i = 0; i < n; ++i) {
        const int tile = word_at(bytes + 22 + 2 * i);
        if (tile < 0 || tile >= n || seen[tile]) return 2;
        seen[tile] = true;
    }
    return 0;
}

// A save taken is one the game can play: every field in range, the blank on the one 0.
void check_playable(const SavedGame& saved) {
    const SaveHeader& h = saved.header;
    check(std::memchr(h.picture_name, '\0', sizeof h.picture_name) != nullptr && is_plain_name(h.picture_name));
    check(h.tiles_option >= 0 && h.tiles_option <= 3 && h.blank_style >= 0 && h.blank_style <= 3);
    check(h.move_mode >= 0 && h.move_mode <= 1 && h.move_count >= 0);
    const TileLayout& layout = tile_layouts[h.tiles_option];
    bool seen[40] = {};
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.cols; ++c) {
            const int tile = saved.board[r][c];
            check(tile >= 0 && tile < layout.tile_count && !seen[tile]);
            seen[tile] = true;
        }
    }
    check(saved.blank_row >= 0 && saved.blank_row < layout.rows && saved.blank_col >= 0 && saved.blank_col < layout.cols);
    check(saved.board[saved.blank_row][saved.blank_col] == 0);
}

void check_decoding(const std::uint8_t* data, std::size_t size) {
    SavedGame saved;
    std::memset(&saved, 0xA5, sizeof saved);
    SavedGame before;
    std::memcpy(&before, &saved, sizeof saved);
    const std::int16_t status = decode_saved_game(data, size, saved);
    check(status == expected_status(data, size));
    if (status != 0) {
        check(std::memcmp(&saved, &before, sizeof saved) == 0);
        return;
    }
    check_playable(saved);
    std::uint8_t encoded[most_save_bytes];
    const std::int16_t length = encode_saved_game(saved, encoded);
    check(length == 22 + 2 * tile_layouts[saved.header.tiles_option].tile_count);
    check(std::memcmp(encoded, data, 13) == 0 && std::memcmp(encoded + 14, data + 14, static_cast<std::size_t>(length) - 14) == 0);
}

// A directory of the loader's own, with the game state and the panel it starts from.
class LoadingPlace {
public:
    LoadingPlace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "slidepix-fuzz-XXXXXX").string();
        check(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
        game = GameState{};
        game.tiles_option = 2;
        game.blank_style = style_grey;
        game.move_mode = 1;
        game.move_count = 77;
        game.custom_picture = 1;
        std::strcpy(game.picture_name, "BEFORE.RLM");
        apply_layout();
        arrange_cheat();
        set_picture_field();
        write_tiles_field();
        write_blank_field();
        write_move_field();
        start_ = game;
        std::memcpy(start_panel_, panel_text, sizeof panel_text);
    }
    ~LoadingPlace() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }

    // Loads `size` bytes at `data` as the one saved game of the directory, choosing it
    // with Enter; gives load_saved_game's result.
    std::int16_t load(const std::uint8_t* data, std::size_t size) {
        game = start_;
        reset_panel();
        std::ofstream(path_ / "GAME.SGM", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(path_);
        test::QueueFrontend frontend({host::key::enter});
        host::reset_machine(&frontend);
        std::int16_t loaded = -1;
        try {
            loaded = load_saved_game();
        } catch (const host::Termination&) {
        }
        host::reset_machine(nullptr);
        std::filesystem::current_path(previous);
        check(frontend.key_waits == 1);
        return loaded;
    }

    void reset_panel() const { std::memcpy(panel_text, start_panel_, sizeof panel_text); }

    bool unchanged() const {
        return std::memcmp(&game, &start_, sizeof game) == 0 && std::memcmp(panel_text, start_panel_, sizeof panel_text) == 0;
    }

private:
    std::filesystem::path path_;
    GameState start_{};
    char start_panel_[sizeof panel_text]{};
};

void check_loading(const std::uint8_t* data, std::size_t size) {
    static LoadingPlace place;
    SavedGame saved;
    const bool taken = decode_saved_game(data, std::min<std::size_t>(size, most_save_bytes), saved) == 0;
    const std::int16_t loaded = place.load(data, size);
    if (!taken) {
        check(loaded == 0 && place.unchanged());
        return;
    }
    check(loaded == 1 && game.resume_game == 1 && game.custom_picture == 1);
    check(std::strcmp(game.picture_name, saved.header.picture_name) == 0);
    check(game.tiles_option == saved.header.tiles_option && game.blank_style == saved.header.blank_style);
    check(game.move_mode == saved.header.move_mode && game.move_count == saved.header.move_count);
    check(game.blank_row == saved.blank_row && game.blank_col == saved.blank_col);
    const TileLayout& layout = tile_layouts[game.tiles_option];
    for (int r = 0; r < layout.rows; ++r) {
        for (int c = 0; c < layout.cols; ++c) check(game.board[r][c] == saved.board[r][c]);
    }
    // The panel is the one before, with each of its fields written from what was loaded.
    char shown[sizeof panel_text];
    std::memcpy(shown, panel_text, sizeof panel_text);
    place.reset_panel();
    set_picture_field();
    write_tiles_field();
    write_blank_field();
    write_move_field();
    check(std::memcmp(shown, panel_text, sizeof panel_text) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_decoding(data, size);
    check_loading(data, size);
    return 0;
}
