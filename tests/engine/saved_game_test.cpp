// Saving a game and resuming it, and what the loader refuses.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture_files.hpp"
#include "tests/support/lcd_writes.hpp"
#include "tests/support/run_program.hpp"

namespace {

using test::cheat12;
using test::find_screen;
using test::light_picture;
using test::saved_game_bytes;
using test::Screen;
using test::TempDir;

std::vector<int> cheat40_by_column() {
    std::vector<int> out;
    for (int c = 0; c < 10; ++c) {
        for (int r = 0; r < 4; ++r) {
            const int k = r * 10 + c + 1;
            out.push_back(r == 3 && c == 8 ? 0 : r == 3 && c == 9 ? 39 : k);
        }
    }
    return out;
}

std::vector<int> words(const std::string& bytes, std::size_t from) {
    std::vector<int> out;
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    return out;
}

test::Run game_in(const TempDir& dir, const std::string& keys, long size_limit = -1) {
    return test::run_game(keys, {.directory = dir.path(), .file_size_limit = size_limit});
}

TEST(SaveGame, TwelveTilesMakeFortySixBytesColumnByColumn) {
    TempDir dir;
    const auto run = game_in(dir, "xgcsx<esc><esc>");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string bytes = dir.read("INTERNAL.SGM");
    ASSERT_EQ(bytes.size(), 46u);
    EXPECT_EQ(bytes.substr(0, 13), std::string("INTERNAL.RLM\0", 13));
    EXPECT_EQ(words(bytes, 14), (std::vector<int>{0, 0, 0, 0, 1, 7, 2, 8, 3, 9, 4, 10, 5, 0, 6, 11}));

    const auto screens = test::parse_trace(run.out).screens();
    const Screen* dialog = find_screen(screens, {.mode = "text", .text = "Saving"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->lines[0], "Saving current puzzle as: INTERNAL.SGM  ");
    EXPECT_EQ(dialog->lines[1].substr(0, 8), "Saved OK");
    EXPECT_EQ(dialog->lines[7], "   Press any key to return to puzzle    ");
}

TEST(SaveGame, FortyTilesMakeOneHundredAndTwoBytes) {
    TempDir dir;
    ASSERT_EQ(game_in(dir, "xt4gcsx<esc><esc>").status, 0);
    const std::string bytes = dir.read("INTERNAL.SGM");
    ASSERT_EQ(bytes.size(), 102u);
    std::vector<int> expected = {3, 0, 0, 0};
    for (int v : cheat40_by_column()) expected.push_back(v);
    EXPECT_EQ(words(bytes, 14), expected);
}

TEST(SaveGame, SavesThePanelsBlankTheKeyModeInForceAndReplacesTheOldSave) {
    TempDir dir;
    // Blank set to White in the panel, Grey by key during play; K toggles; two saves.
    ASSERT_EQ(game_in(dir, "xbwgggkcsx<right>sx<esc><esc>").status, 0);
    const std::string bytes = dir.read("INTERNAL.SGM");
    ASSERT_EQ(bytes.size(), 46u);
    const auto w = words(bytes, 14);
    EXPECT_EQ(w[1], 2) << "White, as the panel shows it";
    EXPECT_EQ(w[2], 1) << "tiles mode after K";
    EXPECT_EQ(w[3], 1) << "the second save's count";
}

TEST(SaveGame, AFailedSaveKeepsTheOlderSave) {
    TempDir dir;
    const std::string old = saved_game_bytes("INTERNAL.RLM", 0, 0, 0, 9, cheat12);
    dir.write("INTERNAL.SGM", old);
    // Files may grow to 30 bytes only: the new save cannot be completed.
    const auto run = game_in(dir, "xgsx<esc><esc>", 30);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("INTERNAL.SGM"), old);
    const auto screens = test::parse_trace(run.out).screens();
    const Screen* dialog = find_screen(screens, {.text = "Write Error"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->lines[1].starts_with("Write Error"));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "INTERNAL.SGM") << "no temporary file is left";
}

TEST(SaveGame, ASaveThatCannotBeCreatedSaysSo) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "internal.sgm");
    const auto run = game_in(dir, "xgsx<esc><esc>");
    const auto screens = test::parse_trace(run.out).screens();
    const Screen* dialog = find_screen(screens, {.text = "Cannot open the file"});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->lines[1].starts_with("Cannot open the file"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "internal.sgm"));
}

TEST(LoadGame, InternalSaveResumesTheBuiltInPictureWhereItWasLeft) {
    TempDir dir;
    dir.write("internal.sgm", saved_game_bytes("INTERNAL.RLM", 0, 2, 1, 41, cheat12));
    // Load, Enter on the only name: the game resumes at once. # shows 41; in tiles mode
    // Left slides the last tile into the blank and wins with 42.
    const auto run = game_in(dir, "xl<enter>#x<left>x<esc>");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto trace = test::parse_trace(run.out);
    const auto screens = trace.screens();
    int tones = 0;
    for (const auto& e : trace.events()) tones += e.starts_with("tone") ? 1 : 0;
    EXPECT_EQ(tones, 6);
    // The panel that comes back after the win shows the options of the saved game.
    const Screen* board = find_screen(screens, {.mode = "graphics"}, find_screen(screens, {.text = "INTERNAL.SGM"}));
    const Screen* panel = find_screen(screens, {.text = "RLM Puzzle 1.0"}, board);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->shows("Blank       White"));
    EXPECT_TRUE(panel->shows("Move        Tiles"));
    EXPECT_TRUE(panel->shows("Picture  INTERNAL"));
}

TEST(LoadGame, TheSaveFilesOwnNameDecidesWhichPictureLoads) {
    TempDir dir;
    dir.write("cat.rlm", light_picture());
    dir.write("DOG.SGM", saved_game_bytes("CAT.RLM", 0, 0, 0, 3, cheat12));
    auto run = game_in(dir, "xl<enter><esc><esc>");
    auto screens = test::parse_trace(run.out).screens();
    const Screen* list = find_screen(screens, {.text = "DOG.SGM"});
    const Screen* board = find_screen(screens, {.mode = "graphics"}, list);
    ASSERT_NE(board, nullptr) << "CAT.RLM plays: a board waits for its key";
    const Screen* panel = find_screen(screens, {.text = "RLM Puzzle 1.0"}, board);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->shows("Picture       CAT"));

    // A copy of INTERNAL.SGM under another name looks for INTERNAL.RLM on disk.
    TempDir other;
    other.write("OTHER.SGM", saved_game_bytes("INTERNAL.RLM", 0, 0, 0, 3, cheat12));
    run = game_in(other, "xl<enter><esc>");
    screens = test::parse_trace(run.out).screens();
    list = find_screen(screens, {.text = "OTHER.SGM"});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(find_screen(screens, {.mode = "graphics"}, list), nullptr) << "no INTERNAL.RLM: no board";
    panel = find_screen(screens, {.text = "RLM Puzzle 1.0"}, list);
    ASSERT_NE(panel, nullptr) << "straight back to the panel";
    EXPECT_TRUE(panel->shows("Picture  INTERNAL"));
}

TEST(LoadGame, BrokenFilesLoadNothing) {
    const std::string good = saved_game_bytes("CAT.RLM", 0, 0, 0, 3, cheat12);
    std::vector<int> duplicate = cheat12;
    duplicate[0] = 7;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"name only", good.substr(0, 13)},
        {"header cut", good.substr(0, 21)},
        {"header only", good.substr(0, 22)},
        {"board cut", good.substr(0, 23)},
        {"last entry cut", good.substr(0, 45)},
        {"tiles option 4", saved_game_bytes("CAT.RLM", 4, 0, 0, 3, cheat12)},
        {"tiles option -1", saved_game_bytes("CAT.RLM", -1, 0, 0, 3, cheat12)},
        {"blank style 4", saved_game_bytes("CAT.RLM", 0, 4, 0, 3, cheat12)},
        {"move mode 2", saved_game_bytes("CAT.RLM", 0, 0, 2, 3, cheat12)},
        {"negative count", saved_game_bytes("CAT.RLM", 0, 0, 0, -1, cheat12)},
        {"duplicate tile", saved_game_bytes("CAT.RLM", 0, 0, 0, 3, duplicate)},
        {"tile out of range", saved_game_bytes("CAT.RLM", 0, 0, 0, 3, {1, 7, 2, 8, 3, 9, 4, 10, 5, 0, 6, 12})},
        {"slash", saved_game_bytes("A/B.RLM", 0, 0, 0, 3, cheat12)},
        {"parent", saved_game_bytes("..", 0, 0, 0, 3, cheat12)},
        {"parent path", saved_game_bytes("../CAT.RLM", 0, 0, 0, 3, cheat12)},
        {"drive", saved_game_bytes("C:CAT.RLM", 0, 0, 0, 3, cheat12)},
        {"control character", saved_game_bytes("CA\x07.RLM", 0, 0, 0, 3, cheat12)},
        {"empty name", saved_game_bytes("", 0, 0, 0, 3, cheat12)},
        {"no NUL in the name field", std::string(13, 'A') + good.substr(13)},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.write("cat.rlm", light_picture());
        dir.write("BROKEN.SGM", c.bytes);
        // Tiles set to 20 first; the failed load must leave them, and Go plays 20 tiles.
        // Keys: title, Tiles, "2" moves to " 20", Enter, Load..., Enter on the name, Go.
        const auto run = game_in(dir, "xt2<enter>l<enter>g<esc><esc>");
        const auto screens = test::parse_trace(run.out).screens();
        const Screen* list = find_screen(screens, {.text = "BROKEN.SGM"});
        const Screen* after = find_screen(screens, {.text = "RLM Puzzle 1.0"}, list);
        ASSERT_NE(after, nullptr) << c.what;
        EXPECT_TRUE(after->shows("Tiles          20")) << c.what;
        EXPECT_TRUE(after->shows("Picture  INTERNAL")) << c.what;
        const Screen* board = find_screen(screens, {.mode = "graphics"}, after);
        ASSERT_NE(board, nullptr) << c.what;
        EXPECT_EQ(board->lcd, test::first_board_writes(20)) << c.what << ": Go plays the built-in picture in 20 tiles";
        EXPECT_EQ(dir.read("BROKEN.SGM"), c.bytes) << "loading never changes the file";
    }
}

}  // namespace
