#include "engine/board.hpp"

#include "display/services.hpp"
#include "engine/game_state.hpp"
#include "engine/random.hpp"

namespace {

std::int16_t& square(int k) { return game.board[(k - 1) / game.cols][(k - 1) % game.cols]; }

// Slides the tile at (row, col), next to the blank, into the blank's square.
std::int16_t slide_from(int row, int col) {
    const std::int16_t tile = game.board[row][col];
    game.board[game.blank_row][game.blank_col] = tile;
    game.board[row][col] = 0;
    game.blank_row = static_cast<std::int16_t>(row);
    game.blank_col = static_cast<std::int16_t>(col);
    if (game.move_count < 32767) ++game.move_count;  // stops at the top instead of turning negative
    return tile;
}

// Swapping two tiles turns an arrangement that sliding cannot solve into one it can.
void swap_first_two_tiles() {
    std::int16_t* first = nullptr;
    for (int k = 1; k <= game.tile_count; ++k) {
        std::int16_t& s = square(k);
        if (s == 0) continue;
        if (!first) {
            first = &s;
        } else {
            const std::int16_t t = *first;
            *first = s;
            s = t;
            return;
        }
    }
}

}  // namespace

void apply_layout() {
    const TileLayout& layout = tile_layouts[game.tiles_option];
    game.tile_count = layout.tile_count;
    game.tile_height = layout.tile_height;
    game.tile_width = layout.tile_width;
    game.cols = layout.cols;
    game.rows = layout.rows;
    game.tile_bytes = static_cast<std::int16_t>(layout.tile_height * layout.tile_width);
}

std::int16_t move_blank_up() { return game.blank_row == 0 ? 0 : slide_from(game.blank_row - 1, game.blank_col); }

std::int16_t move_blank_down() {
    return game.blank_row == game.rows - 1 ? 0 : slide_from(game.blank_row + 1, game.blank_col);
}

std::int16_t move_blank_left() { return game.blank_col == 0 ? 0 : slide_from(game.blank_row, game.blank_col - 1); }

std::int16_t move_blank_right() {
    return game.blank_col == game.cols - 1 ? 0 : slide_from(game.blank_row, game.blank_col + 1);
}

void arrange_cheat() {
    for (int k = 1; k <= game.tile_count; ++k) square(k) = static_cast<std::int16_t>(k);
    game.board[game.rows - 1][game.cols - 2] = 0;
    game.board[game.rows - 1][game.cols - 1] = static_cast<std::int16_t>(game.tile_count - 1);
    game.blank_row = static_cast<std::int16_t>(game.rows - 1);
    game.blank_col = static_cast<std::int16_t>(game.cols - 2);
}

void shuffle_board() {
    const int n = game.tile_count;
    random_seed(static_cast<std::uint16_t>(time_of_day_seconds() & 0xFFFF));
    bool taken[40] = {};
    for (int k = 1; k <= n; ++k) {
        int r;
        do {
            r = random_next() % n;
        } while (taken[r]);
        taken[r] = true;
        square(k) = static_cast<std::int16_t>(r);
        if (r == 0) {
            game.blank_row = static_cast<std::int16_t>((k - 1) / game.cols);
            game.blank_col = static_cast<std::int16_t>((k - 1) % game.cols);
        }
    }
    // Two interchangeable solid tiles make every arrangement winnable; otherwise half of
    // all draws could never be solved.
    if (game.solid_black_count < 2 && game.solid_white_count < 2 && !is_solvable()) swap_first_two_tiles();
    game.move_count = 0;
}

std::int16_t is_solvable() {
    int inversions = 0;
    for (int a = 1; a <= game.tile_count; ++a) {
        for (int b = a + 1; b <= game.tile_count; ++b) {
            if (square(a) != 0 && square(b) != 0 && square(a) > square(b)) ++inversions;
        }
    }
    return (inversions + game.rows - 1 - game.blank_row) % 2 == 0 ? 1 : 0;
}

std::int16_t is_solved() {
    if (game.board[game.rows - 1][game.cols - 1] != 0) return 0;
    for (int k = 1; k < game.tile_count; ++k) {
        const std::int16_t t = square(k);
        bool passes;
        if (game.solid_white[k] == 1) {
            passes = game.solid_white[t] == 1;
        } else if (game.solid_black[k] == 1) {
            passes = game.solid_black[t] == 1;
        } else {
            passes = t == k;
        }
        if (!passes) return 0;
    }
    return 1;
}

std::int16_t holds_each_tile_once(const std::int16_t* entries, std::int16_t n) {
    bool seen[40] = {};
    if (n < 0 || n > 40) return 0;
    for (int i = 0; i < n; ++i) {
        if (entries[i] < 0 || entries[i] >= n || seen[entries[i]]) return 0;
        seen[entries[i]] = true;
    }
    return 1;
}
