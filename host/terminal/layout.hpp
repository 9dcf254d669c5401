#pragma once
// Where the palmtop's screen goes in a terminal of a given size: centred in a frame one
// cell wide, or, when it does not fit, a message that names the size it needs.
#include <optional>

#include "host/terminal/pixel_glyphs.hpp"

namespace host::terminal {

struct Size {
    int cols = 0;
    int rows = 0;
    bool operator==(const Size&) const = default;
};

enum class View { text, graphics, too_small };

struct Layout {
    View view = View::too_small;
    const BlockSet* pixels = nullptr;  // graphics: the block set the LCD is drawn with
    Size content;                      // the cells inside the frame
    Size needed;                       // the smallest terminal this screen fits, frame included
    int top = 0, left = 0;             // the content's first cell in the terminal
    bool operator==(const Layout&) const = default;
};

// The layout of the text screen or of the LCD in a terminal of `terminal` cells. The LCD
// takes half blocks when they fit and braille otherwise, unless `forced` names the set.
Layout choose_layout(Size terminal, bool graphics, std::optional<PixelMode> forced);

}  // namespace host::terminal
