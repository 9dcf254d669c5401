#pragma once
// Draws the machine's screen into curses. It remembers what each cell shows and touches
// only the cells whose content changed, so that curses has only those to send.
#include <array>
#include <cstdint>
#include <vector>

#include "host/terminal/layout.hpp"

namespace host {

struct Machine;

namespace terminal {

class ScreenPainter {
public:
    // Brings the curses screen up to date with `machine` in `layout`, placing or hiding
    // the cursor, and sends the changes to the terminal.
    void paint(const Machine& machine, const Layout& layout, Size terminal);
    // Makes the next paint draw every cell again.
    void forget() { valid_ = false; }

private:
    void start(const Layout& layout, Size terminal);
    void paint_graphics(const Machine& machine, const Layout& layout);
    void paint_text(const Machine& machine, const Layout& layout);
    void place_cursor(const Machine& machine, const Layout& layout);

    bool valid_ = false;
    Layout layout_;
    Size terminal_;
    std::vector<std::uint32_t> shown_;  // per content cell: its pattern or character and attribute
    std::array<std::uint8_t, 1920> shown_memory_{};
    int cursor_ = -1;  // the curses cursor visibility set last
};

}  // namespace terminal
}  // namespace host
