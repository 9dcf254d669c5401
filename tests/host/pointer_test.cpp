// The pointer for a program that registers no answer to clicks (the reader), and the
// pointer turned off.
#include <gtest/gtest.h>

#include "tests/support/run_program.hpp"

namespace {

TEST(Pointer, TheReadersWheelPagesAndAClickDoesNothing) {
    const struct {
        const char* pointer;
        const char* keys;
    } cases[] = {
        {"<wheel:down><wheel:down><wheel:up><esc>", "<down><down><up><esc>"},
        {"<click:100,30><rclick:0,0><down><click:5,60><esc>", "<down><esc>"},
        {"?<wheel:down><esc>", "?<down><esc>"},          // the key help, closed by any key
        {"f<wheel:down>ab<enter><esc>", "f<down>ab<enter><esc>"},  // the Find prompt, which ignores it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        const auto by_pointer = test::run_reader(c.pointer);
        const auto by_keys = test::run_reader(c.keys);
        EXPECT_EQ(by_pointer.status, 0);
        EXPECT_EQ(by_pointer.out, by_keys.out);
    }
}

TEST(Pointer, OffItCountsForNothing) {
    const test::RunOptions off{.env = {{"SLIDEPIX_POINTER", "off"}}};
    // The title, a click on the panel's Go, the cheat and the winning click: none counts.
    const auto game = test::run_game("x<click:70,52>gc<click:220,48><esc><esc>", off);
    EXPECT_EQ(game.out, test::run_game("xgc<esc><esc>").out);
    EXPECT_EQ(test::run_reader("<wheel:down><esc>", off).out, test::run_reader("<esc>").out);
    EXPECT_EQ(test::run_game("xgc<click:220,48><esc><esc>", {.env = {{"SLIDEPIX_POINTER", "on"}}}).out,
              test::run_game("xgc<right><esc><esc>").out);

    const auto bad = test::run_game("<esc>", {.env = {{"SLIDEPIX_POINTER", "yes"}}});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("SLIDEPIX_POINTER must be on or off"), std::string::npos) << bad.err;
}

}  // namespace
