/*
 * Fits a content area and its frame into the terminal, centred, or marks it as too small. Text and
 * graphics share one placing step; graphics only chooses which block set to try.
 */
#include "host/terminal/layout.hpp"

namespace host::terminal {
namespace {

constexpr int frame = 2;  // one cell of frame on each side

Layout placed(View view, const BlockSet* pixels, Size content, Size terminal) {
    // `needed` is filled in before the test, so a too-small layout still carries the size to ask
    // for.
    Layout layout{view, pixels, content, {content.cols + frame, content.rows + frame}};
    if (terminal.cols < layout.needed.cols || terminal.rows < layout.needed.rows) {
        layout.view = View::too_small;
        return layout;
    }
    // The fit leaves room for the frame: 40 columns in 43 start at (43 - 40) / 2 = 1.
    layout.left = (terminal.cols - content.cols) / 2;
    layout.top = (terminal.rows - content.rows) / 2;
    return layout;
}

Layout graphics_in(const BlockSet& set, Size terminal) {
    return placed(View::graphics, &set, {set.cells_across(), set.cells_down()}, terminal);
}

}  // namespace

Layout choose_layout(Size terminal, bool graphics, std::optional<PixelMode> forced) {
    if (!graphics) return placed(View::text, nullptr, {40, 8}, terminal);
    // A forced set has no fallback, even where braille would fit.
    if (forced) return graphics_in(block_set(*forced), terminal);
    const Layout half = graphics_in(block_set(PixelMode::half), terminal);
    if (half.view != View::too_small) return half;
    return graphics_in(block_set(PixelMode::braille), terminal);
}

}  // namespace host::terminal
