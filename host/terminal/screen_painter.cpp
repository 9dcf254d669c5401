/*
 * Paints a layout into the curses standard screen and sends the difference to the terminal. A new
 * layout, a new terminal size or a call to forget first erases the screen and marks the cells as
 * unknown; after that, a cell is written only when its remembered value differs. The define must
 * precede curses.h to keep curses functions from being macros.
 */
#define NCURSES_NOMACROS
#include "host/terminal/screen_painter.hpp"

#include <curses.h>

#include <algorithm>
#include <string>

#include "host/cp437.hpp"
#include "host/machine.hpp"

namespace host::terminal {
namespace {

// Marks a cell not drawn since the last erase; text keys reach no higher than 0x1FF, so it equals
// none of them.
constexpr std::uint32_t unknown = 0xFFFFFFFF;

// setcchar takes a zero-terminated wide string, hence the second element.
void put(int y, int x, char32_t glyph, attr_t attributes = A_NORMAL) {
    const wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
    cchar_t cell;
    setcchar(&cell, text, attributes, 0, nullptr);
    mvwadd_wch(stdscr, y, x, &cell);
}

void frame(const Layout& l) {
    // The frame lies one cell outside the content, so the layout's top and left must be at least
    // 1.
    const int top = l.top - 1, bottom = l.top + l.content.rows;
    const int left = l.left - 1, right = l.left + l.content.cols;
    for (int x = l.left; x < right; ++x) {
        put(top, x, U'─');
        put(bottom, x, U'─');
    }
    for (int y = l.top; y < bottom; ++y) {
        put(y, left, U'│');
        put(y, right, U'│');
    }
    put(top, left, U'┌');
    put(top, right, U'┐');
    put(bottom, left, U'└');
    put(bottom, right, U'┘');
}

// Counts one column a character. A line wider than the terminal starts at column 0 and is cut at
// the right; a row off the screen is skipped.
void centred(int y, const std::wstring& line, Size terminal) {
    if (y < 0 || y >= terminal.rows) return;
    const int width = static_cast<int>(line.size());
    mvwaddnwstr(stdscr, y, std::max(0, (terminal.cols - width) / 2), line.c_str(), std::min(width, terminal.cols));
}

void too_small_message(const Layout& l, Size terminal) {
    const std::wstring need =
        L"Make the terminal at least " + std::to_wstring(l.needed.cols) + L" × " + std::to_wstring(l.needed.rows);
    const std::wstring now =
        L"(it is " + std::to_wstring(terminal.cols) + L" × " + std::to_wstring(terminal.rows) + L")";
    // Centres the two lines as a pair: 24 rows give rows 11 and 12.
    const int y = (terminal.rows - 2) / 2;
    centred(y, need, terminal);
    centred(y + 1, now, terminal);
}

}  // namespace

void ScreenPainter::start(const Layout& layout, Size terminal) {
    werase(stdscr);
    if (layout.view == View::too_small) {
        too_small_message(layout, terminal);
    } else {
        frame(layout);
    }
    // Erasing made the remembered cells stale, so each is marked for drawing.
    shown_.assign(static_cast<std::size_t>(layout.content.cols * layout.content.rows), unknown);
    layout_ = layout;
    terminal_ = terminal;
    valid_ = true;
}

void ScreenPainter::paint(const Machine& m, const Layout& layout, Size terminal) {
    if (!valid_ || layout != layout_ || terminal != terminal_) start(layout, terminal);
    // A too-small view draws nothing here: its message from start stays until the layout or size
    // changes.
    if (layout.view == View::graphics) paint_graphics(m, layout);
    if (layout.view == View::text) paint_text(m, layout);
    place_cursor(m, layout);
    // Comes after place_cursor, because this call also hands the window's cursor position to
    // curses.
    wnoutrefresh(stdscr);
    doupdate();
}

void ScreenPainter::paint_graphics(const Machine& m, const Layout& l) {
    const auto& memory = m.lcd.memory();
    // Start marks all cells unknown and a pass draws them all, so the first cell tells whether the
    // screen was erased since; equal memory alone would leave it blank.
    if (memory == shown_memory_ && shown_[0] != unknown) return;
    const BlockSet& set = *l.pixels;
    for (int row = 0; row < l.content.rows; ++row) {
        for (int col = 0; col < l.content.cols; ++col) {
            const unsigned pattern = cell_pattern(m.lcd, set, col, row);
            std::uint32_t& shown = shown_[static_cast<std::size_t>(row * l.content.cols + col)];
            if (shown == pattern) continue;
            shown = pattern;
            put(l.top + row, l.left + col, set.glyphs[pattern]);
        }
    }
    shown_memory_ = memory;
}

void ScreenPainter::paint_text(const Machine& m, const Layout& l) {
    for (int row = 0; row < TextScreen::rows; ++row) {
        for (int col = 0; col < TextScreen::cols; ++col) {
            const Cell& cell = m.text.at(row, col);
            // Bit 8 holds inverse video: an inverse 'A' is 0x141. Other attribute changes cause no
            // redraw.
            const std::uint32_t key = cell.ch | (cell.inverse() ? 0x100u : 0u);
            std::uint32_t& shown = shown_[static_cast<std::size_t>(row * TextScreen::cols + col)];
            if (shown == key) continue;
            shown = key;
            put(l.top + row, l.left + col, cp437_to_unicode(cell.ch), cell.inverse() ? A_REVERSE : A_NORMAL);
        }
    }
}

void ScreenPainter::place_cursor(const Machine& m, const Layout& l) {
    const bool show = l.view == View::text && m.line_input;
    if (show) wmove(stdscr, l.top + m.text.cursor_row(), l.left + m.text.cursor_col());
    // With leaveok on, curses may leave the hidden cursor wherever its output ends, sparing a
    // move.
    leaveok(stdscr, show ? FALSE : TRUE);
    const int visibility = show ? 1 : 0;
    // The remembered value starts at -1, so the first paint sets the visibility.
    if (visibility != cursor_) {
        curs_set(visibility);
        cursor_ = visibility;
    }
}

}  // namespace host::terminal
