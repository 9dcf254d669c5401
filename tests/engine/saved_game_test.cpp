// Saving a game and resuming it, and what the loader refuses.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using namespace std::literals;

using test::Screen;
using test::TempDir;

// A saved game's bytes: the name field, padding, four 16-bit fields and the board.
std::string save_file(const std::string& name, int tiles, int blank, int mode, int count,
                      const std::vector<int>& board) {
    std::string out(name);
    out.resize(13, '\0');
    out += '\0';
    for (int v : {tiles, blank, mode, count}) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    for (int v : board) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    return out;
}

// The 12-tile board one move from solved, column by column as the file holds it.
const std::vector<int> cheat12 = {1, 7, 2, 8, 3, 9, 4, 10, 5, 0, 6, 11};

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

bool shows(const Screen& s, const std::string& text) {
    for (const auto& line : s.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A 35-byte picture file: all light.
std::string light_picture() {
    std::string out = "KV";
    out += '\0';
    for (int i = 0; i < 15; ++i) out += "\xFF\x00"s;
    out += "\x8F\x00"s;
    return out;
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
    const Screen* dialog = nullptr;
    for (const auto& s : screens)
        if (s.mode == "text" && shows(s, "Saving")) dialog = &s;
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
    const std::string old = save_file("INTERNAL.RLM", 0, 0, 0, 9, cheat12);
    dir.write("INTERNAL.SGM", old);
    // Files may grow to 30 bytes only: the new save cannot be completed.
    const auto run = game_in(dir, "xgsx<esc><esc>", 30);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(dir.read("INTERNAL.SGM"), old);
    bool reported = false;
    for (const auto& s : test::parse_trace(run.out).screens()) reported = reported || s.lines[1].starts_with("Write Error");
    EXPECT_TRUE(reported);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "INTERNAL.SGM") << "no temporary file is left";
}

TEST(SaveGame, ASaveThatCannotBeCreatedSaysSo) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "internal.sgm");
    const auto run = game_in(dir, "xgsx<esc><esc>");
    bool reported = false;
    for (const auto& s : test::parse_trace(run.out).screens())
        reported = reported || s.lines[1].starts_with("Cannot open the file");
    EXPECT_TRUE(reported);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "internal.sgm"));
}

TEST(LoadGame, InternalSaveResumesTheBuiltInPictureWhereItWasLeft) {
    TempDir dir;
    dir.write("internal.sgm", save_file("INTERNAL.RLM", 0, 2, 1, 41, cheat12));
    // Load, Enter on the only name: the game resumes at once. # shows 41; in tiles mode
    // Left slides the last tile into the blank and wins with 42.
    const auto run = game_in(dir, "xl<enter>#x<left>x<esc>");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto trace = test::parse_trace(run.out);
    const auto screens = trace.screens();
    int tones = 0;
    for (const auto& e : trace.events()) tones += e.starts_with("tone") ? 1 : 0;
    EXPECT_EQ(tones, 6);
    ASSERT_GE(screens.size(), 2u);
    const Screen& panel = screens[screens.size() - 2];  // before the sign-off
    EXPECT_TRUE(shows(panel, "Blank       White"));
    EXPECT_TRUE(shows(panel, "Move        Tiles"));
    EXPECT_TRUE(shows(panel, "Picture  INTERNAL"));
}

TEST(LoadGame, TheSaveFilesOwnNameDecidesWhichPictureLoads) {
    TempDir dir;
    dir.write("cat.rlm", light_picture());
    dir.write("DOG.SGM", save_file("CAT.RLM", 0, 0, 0, 3, cheat12));
    auto run = game_in(dir, "xl<enter><esc><esc>");
    auto screens = test::parse_trace(run.out).screens();
    ASSERT_GE(screens.size(), 5u);
    EXPECT_EQ(screens[3].mode, "graphics") << "CAT.RLM plays";
    EXPECT_TRUE(shows(screens[4], "Picture       CAT"));

    // A copy of INTERNAL.SGM under another name looks for INTERNAL.RLM on disk.
    TempDir other;
    other.write("OTHER.SGM", save_file("INTERNAL.RLM", 0, 0, 0, 3, cheat12));
    run = game_in(other, "xl<enter><esc>");
    screens = test::parse_trace(run.out).screens();
    ASSERT_GE(screens.size(), 4u);
    EXPECT_EQ(screens[3].mode, "text") << "no INTERNAL.RLM: straight back to the panel";
    EXPECT_TRUE(shows(screens[3], "Picture  INTERNAL"));
}

TEST(LoadGame, BrokenFilesLoadNothing) {
    const std::string good = save_file("CAT.RLM", 0, 0, 0, 3, cheat12);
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
        {"tiles option 4", save_file("CAT.RLM", 4, 0, 0, 3, cheat12)},
        {"tiles option -1", save_file("CAT.RLM", -1, 0, 0, 3, cheat12)},
        {"blank style 4", save_file("CAT.RLM", 0, 4, 0, 3, cheat12)},
        {"move mode 2", save_file("CAT.RLM", 0, 0, 2, 3, cheat12)},
        {"negative count", save_file("CAT.RLM", 0, 0, 0, -1, cheat12)},
        {"duplicate tile", save_file("CAT.RLM", 0, 0, 0, 3, duplicate)},
        {"tile out of range", save_file("CAT.RLM", 0, 0, 0, 3, {1, 7, 2, 8, 3, 9, 4, 10, 5, 0, 6, 12})},
        {"slash", save_file("A/B.RLM", 0, 0, 0, 3, cheat12)},
        {"parent", save_file("..", 0, 0, 0, 3, cheat12)},
        {"parent path", save_file("../CAT.RLM", 0, 0, 0, 3, cheat12)},
        {"drive", save_file("C:CAT.RLM", 0, 0, 0, 3, cheat12)},
        {"control character", save_file("CA\x07.RLM", 0, 0, 0, 3, cheat12)},
        {"empty name", save_file("", 0, 0, 0, 3, cheat12)},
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
        ASSERT_GE(screens.size(), 8u) << c.what;
        const Screen& after = screens[6];
        EXPECT_EQ(after.mode, "text") << c.what;
        EXPECT_TRUE(shows(after, "Tiles          20")) << c.what;
        EXPECT_TRUE(shows(after, "Picture  INTERNAL")) << c.what;
        EXPECT_EQ(screens[7].mode, "graphics") << c.what;
        EXPECT_EQ(screens[7].lcd, 1922 + 20 * 32 * 5) << c.what << ": Go plays the built-in picture in 20 tiles";
        EXPECT_EQ(dir.read("BROKEN.SGM"), c.bytes) << "loading never changes the file";
    }
}

}  // namespace
