// The saved-game format over bytes: what the encoder writes, and what the decoder takes
// and refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/saved_game_file.hpp"
#include "tests/support/fixture_files.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// A game of the layout `option` (cols x rows) whose square (r, c) holds a tile number
// that differs from square to square, the blank at (blank_row, blank_col).
SavedGame game_of(std::int16_t option, int cols, int rows, int blank_row, int blank_col) {
    SavedGame saved{};
    std::strcpy(saved.header.picture_name, "MY-PIC_1.RLM");
    saved.header.tiles_option = option;
    saved.header.blank_style = 3;
    saved.header.move_mode = 1;
    saved.header.move_count = 0x1234;
    int next = 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) saved.board[r][c] = (r == blank_row && c == blank_col) ? 0 : next++;
    saved.blank_row = static_cast<std::int16_t>(blank_row);
    saved.blank_col = static_cast<std::int16_t>(blank_col);
    return saved;
}

bool same_game(const SavedGame& a, const SavedGame& b, int cols, int rows) {
    if (std::memcmp(&a.header, &b.header, sizeof a.header) != 0) return false;
    if (a.blank_row != b.blank_row || a.blank_col != b.blank_col) return false;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (a.board[r][c] != b.board[r][c]) return false;
    return true;
}

TEST(SavedGameFile, EachLayoutEncodesColumnByColumnAndDecodesBack) {
    const struct {
        std::int16_t option;
        int cols, rows;
        std::size_t size;
    } layouts[] = {{0, 6, 2, 46}, {1, 10, 2, 62}, {2, 6, 4, 70}, {3, 10, 4, 102}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.option);
        const SavedGame saved = game_of(l.option, l.cols, l.rows, l.rows - 1, 2);
        Bytes bytes(most_save_bytes + 1, 0xEE);
        ASSERT_EQ(encode_saved_game(saved, bytes.data()), static_cast<std::int16_t>(l.size));
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 13), std::string("MY-PIC_1.RLM\0", 13));
        EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.begin() + 22),
                  (Bytes{static_cast<std::uint8_t>(l.option), 0, 3, 0, 1, 0, 0x34, 0x12}));
        for (int k = 0; k < l.cols * l.rows; ++k) {
            const int c = k / l.rows, r = k % l.rows;  // entry k: column k div rows, row k mod rows
            EXPECT_EQ(bytes[22 + 2 * k] | bytes[23 + 2 * k] << 8, saved.board[r][c]) << "entry " << k;
        }
        EXPECT_EQ(bytes[l.size], 0xEE) << "nothing written past the board";

        bytes.resize(l.size);  // exactly the file: a read past it would be caught
        SavedGame back{};
        EXPECT_EQ(decode_saved_game(bytes.data(), bytes.size(), back), 0);
        EXPECT_TRUE(same_game(back, saved, l.cols, l.rows));
    }
}

TEST(SavedGameFile, TheDecoderLooksAtNeitherThePaddingNorWhatFollowsTheBoard) {
    Bytes bytes = bytes_of(test::saved_game_bytes("CAT.RLM", 0, 1, 0, 7, test::cheat12));
    SavedGame first{};
    ASSERT_EQ(decode_saved_game(bytes.data(), bytes.size(), first), 0);
    EXPECT_STREQ(first.header.picture_name, "CAT.RLM");
    EXPECT_EQ(first.blank_row, 1);
    EXPECT_EQ(first.blank_col, 4);
    bytes[13] = 0xA5;
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0x00, 0x07});
    SavedGame second{};
    ASSERT_EQ(decode_saved_game(bytes.data(), bytes.size(), second), 0);
    EXPECT_EQ(second.header.padding, 0xA5);
    second.header.padding = first.header.padding;
    EXPECT_TRUE(same_game(second, first, 6, 2));
}

TEST(SavedGameFile, TheDecoderRefusesShortFilesAndWhatTheGameNeverWritesAndKeepsItsFields) {
    const std::string good = test::saved_game_bytes("CAT.RLM", 0, 0, 0, 3, test::cheat12);
    std::vector<int> duplicate = test::cheat12;
    duplicate[0] = 7;
    const struct {
        const char* what;
        std::string bytes;
        std::int16_t status;
    } cases[] = {
        {"empty", "", 1},
        {"header cut", good.substr(0, 21), 1},
        {"header only", good.substr(0, 22), 1},
        {"last entry cut", good.substr(0, 45), 1},
        {"tiles option 4", test::saved_game_bytes("CAT.RLM", 4, 0, 0, 3, test::cheat12), 2},
        {"tiles option -1, cut", test::saved_game_bytes("CAT.RLM", -1, 0, 0, 3, {}), 2},
        {"blank style 4", test::saved_game_bytes("CAT.RLM", 0, 4, 0, 3, test::cheat12), 2},
        {"move mode 2", test::saved_game_bytes("CAT.RLM", 0, 0, 2, 3, test::cheat12), 2},
        {"negative count", test::saved_game_bytes("CAT.RLM", 0, 0, 0, -1, test::cheat12), 2},
        {"duplicate tile", test::saved_game_bytes("CAT.RLM", 0, 0, 0, 3, duplicate), 2},
        {"tile 12 of 12", test::saved_game_bytes("CAT.RLM", 0, 0, 0, 3, {1, 7, 2, 8, 3, 9, 4, 10, 5, 0, 6, 12}), 2},
        {"no NUL in the name field", std::string(13, 'A') + good.substr(13), 2},
        {"a path", test::saved_game_bytes("../CAT.RLM", 0, 0, 0, 3, test::cheat12), 2},
        {"empty name", test::saved_game_bytes("", 0, 0, 0, 3, test::cheat12), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes bytes = bytes_of(c.bytes);
        SavedGame saved{};
        saved.header.move_count = 99;
        saved.board[0][0] = 5;
        const SavedGame before = saved;
        EXPECT_EQ(decode_saved_game(bytes.data(), bytes.size(), saved), c.status);
        EXPECT_EQ(std::memcmp(&saved, &before, sizeof saved), 0) << "a refused file changes nothing";
    }
}

TEST(SavedGameFile, EveryCutOfAFortyTileGameIsRefusedWithoutReadingPastIt) {
    const SavedGame saved = game_of(3, 10, 4, 0, 0);
    Bytes whole(most_save_bytes);
    ASSERT_EQ(encode_saved_game(saved, whole.data()), most_save_bytes);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        SavedGame back{};
        EXPECT_EQ(decode_saved_game(cut.data(), cut.size(), back), 1) << size << " bytes";
    }
}

TEST(SavedGameFile, TheEncoderWritesNothingForATilesOptionWithoutALayout) {
    for (const std::int16_t option : {-1, 4}) {
        SavedGame saved = game_of(0, 6, 2, 1, 5);
        saved.header.tiles_option = option;
        Bytes bytes(most_save_bytes, 0xEE);
        EXPECT_EQ(encode_saved_game(saved, bytes.data()), 0) << option;
        EXPECT_EQ(bytes, Bytes(most_save_bytes, 0xEE)) << option;
    }
}

}  // namespace
