// Where the screen goes in terminals of each size, and when it does not fit.
#include "host/terminal/layout.hpp"

#include <gtest/gtest.h>

namespace {

using host::terminal::choose_layout;
using host::terminal::PixelMode;
using host::terminal::Size;
using host::terminal::View;

TEST(TerminalLayout, SizesAndPlaces) {
    const struct {
        Size terminal;
        bool graphics;
        std::optional<PixelMode> forced;
        View view;
        const char* pixels;  // "" for text or a message
        Size needed;
        int top, left;
    } cases[] = {
        {{242, 34}, true, {}, View::graphics, "half", {242, 34}, 1, 1},
        {{300, 60}, true, {}, View::graphics, "half", {242, 34}, 14, 30},
        {{241, 34}, true, {}, View::graphics, "braille", {122, 18}, 9, 60},
        {{242, 33}, true, {}, View::graphics, "braille", {122, 18}, 8, 61},
        {{122, 18}, true, {}, View::graphics, "braille", {122, 18}, 1, 1},
        {{121, 18}, true, {}, View::too_small, "braille", {122, 18}, 0, 0},
        {{122, 17}, true, {}, View::too_small, "braille", {122, 18}, 0, 0},
        {{122, 34}, true, PixelMode::quadrant, View::graphics, "quadrant", {122, 34}, 1, 1},
        {{242, 33}, true, PixelMode::quadrant, View::too_small, "quadrant", {122, 34}, 0, 0},
        {{122, 24}, true, PixelMode::sextant, View::graphics, "sextant", {122, 24}, 1, 1},
        {{241, 40}, true, PixelMode::half, View::too_small, "half", {242, 34}, 0, 0},
        {{300, 60}, true, PixelMode::braille, View::graphics, "braille", {122, 18}, 22, 90},
        {{42, 10}, false, {}, View::text, "", {42, 10}, 1, 1},
        {{242, 34}, false, PixelMode::half, View::text, "", {42, 10}, 13, 101},
        {{41, 10}, false, {}, View::too_small, "", {42, 10}, 0, 0},
        {{80, 9}, false, {}, View::too_small, "", {42, 10}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.terminal.cols) + " x " + std::to_string(c.terminal.rows) +
                     (c.graphics ? " graphics" : " text"));
        const auto layout = choose_layout(c.terminal, c.graphics, c.forced);
        EXPECT_EQ(layout.view, c.view);
        EXPECT_EQ(layout.pixels ? std::string(layout.pixels->name) : "", c.pixels);
        EXPECT_EQ(layout.needed, c.needed);
        if (c.view == View::too_small) continue;
        EXPECT_EQ(layout.top, c.top);
        EXPECT_EQ(layout.left, c.left);
        EXPECT_EQ(layout.content.cols + 2, c.needed.cols);
        EXPECT_EQ(layout.content.rows + 2, c.needed.rows);
    }
}

}  // namespace
