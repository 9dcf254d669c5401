#include "host/text_screen.hpp"

#include <algorithm>

#include "host/cp437.hpp"

namespace host {

void TextScreen::clear() {
    for (auto& row : cells_) row.fill(Cell{});
    row_ = col_ = 0;
}

void TextScreen::set_cursor(int row, int col) {
    row_ = std::clamp(row, 0, rows - 1);
    col_ = std::clamp(col, 0, cols - 1);
}

void TextScreen::line_feed() {
    if (row_ < rows - 1) {
        ++row_;
    } else {
        scroll_up(1, attr_normal, 0, 0, rows - 1, cols - 1);
    }
}

bool TextScreen::teletype(std::uint8_t byte) {
    switch (byte) {
    case '\r':
        col_ = 0;
        return false;
    case '\n':
        line_feed();
        return false;
    case '\b':
        if (col_ > 0) --col_;
        return false;
    case 0x07:
        return true;
    default:
        cells_[row_][col_] = Cell{byte, attr_normal};
        if (++col_ == cols) {
            col_ = 0;
            line_feed();
        }
        return false;
    }
}

void TextScreen::scroll_up(int lines, std::uint8_t attribute, int top, int left, int bottom, int right) {
    top = std::clamp(top, 0, rows - 1);
    bottom = std::clamp(bottom, 0, rows - 1);
    left = std::clamp(left, 0, cols - 1);
    right = std::clamp(right, 0, cols - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    if (lines <= 0 || lines > height) lines = height;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            cells_[r][c] = r + lines <= bottom ? cells_[r + lines][c] : Cell{' ', attribute};
        }
    }
}

std::string text_screen_lines(const TextScreen& screen) {
    const auto blank = [](std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; };
    std::string out;
    for (int r = 0; r < TextScreen::rows; ++r) {
        int end = TextScreen::cols;
        while (end > 0 && blank(screen.at(r, end - 1).ch)) --end;
        if (end == 0) continue;
        for (int c = 0; c < end; ++c) append_utf8(out, cp437_to_unicode(screen.at(r, c).ch));
        out += '\n';
    }
    return out;
}

}  // namespace host
