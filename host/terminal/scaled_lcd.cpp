#include "host/terminal/scaled_lcd.hpp"

#include <algorithm>

namespace host::terminal {
namespace {

bool pixel(const std::array<std::uint8_t, 1920>& memory, int x, int y) {
    return (memory[static_cast<std::size_t>(y * 30 + x / 8)] >> (x % 8)) & 1;
}

// A dark pixel of a one-pixel line: light on both sides across the line (the LCD's edge
// counts as light), dark on both sides along it.
bool on_thin_line(const std::array<std::uint8_t, 1920>& memory, int x, int y) {
    if (!pixel(memory, x, y)) return false;
    const auto dark = [&](int px, int py) { return px >= 0 && px < 240 && py >= 0 && py < 64 && pixel(memory, px, py); };
    const bool across_light_v = !dark(x, y - 1) && !dark(x, y + 1);
    const bool along_dark_h = (x == 0 || dark(x - 1, y)) && (x == 239 || dark(x + 1, y));
    if (across_light_v && along_dark_h) return true;
    const bool across_light_h = !dark(x - 1, y) && !dark(x + 1, y);
    const bool along_dark_v = (y == 0 || dark(x, y - 1)) && (y == 63 || dark(x, y + 1));
    return across_light_h && along_dark_v;
}

}  // namespace

ScaledLcd::ScaledLcd(const BlockSet& set, int width, int height) : set_(&set), width_(width), height_(height) {
    for (int d = 0; d <= width; ++d) x_from_.push_back(d * 240 / width);
    for (int d = 0; d <= height; ++d) y_from_.push_back(d * 64 / height);
    first_dot_row_.fill(-1);
    for (int d = 0; d < height; ++d) {
        // Every LCD row a dot row stands for, and the row it falls in when it stands for none.
        const int from = y_from_[static_cast<std::size_t>(d)];
        const int to = std::max(from + 1, y_from_[static_cast<std::size_t>(d) + 1]);
        for (int y = from; y < to && y < 64; ++y) {
            if (first_dot_row_[static_cast<std::size_t>(y)] < 0) first_dot_row_[static_cast<std::size_t>(y)] = d;
            last_dot_row_[static_cast<std::size_t>(y)] = d;
        }
    }
    for (int y = 0; y < 64; ++y) {  // rows that no dot row stands for change nothing; keep them harmless
        if (first_dot_row_[static_cast<std::size_t>(y)] < 0) first_dot_row_[static_cast<std::size_t>(y)] = last_dot_row_[static_cast<std::size_t>(y)] = 0;
    }
}

bool ScaledLcd::dot(const std::array<std::uint8_t, 1920>& memory, int dx, int dy) const {
    if (dx >= width_ || dy >= height_) return false;
    const int x0 = x_from_[static_cast<std::size_t>(dx)], y0 = y_from_[static_cast<std::size_t>(dy)];
    const int x1 = std::max(x0 + 1, x_from_[static_cast<std::size_t>(dx) + 1]);
    const int y1 = std::max(y0 + 1, y_from_[static_cast<std::size_t>(dy) + 1]);
    int dark = 0;
    bool line = false;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!pixel(memory, x, y)) continue;
            ++dark;
            line = line || on_thin_line(memory, x, y);
        }
    }
    return line || 2 * dark >= (x1 - x0) * (y1 - y0);
}

void ScaledLcd::row_patterns(const std::array<std::uint8_t, 1920>& memory, int row, std::uint8_t* out) const {
    const int w = set_->cell_width, h = set_->cell_height;
    for (int col = 0; col < cell_columns(); ++col) {
        unsigned pattern = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (dot(memory, col * w + x, row * h + y)) pattern |= 1u << (y * w + x);
            }
        }
        out[col] = static_cast<std::uint8_t>(pattern);
    }
}

}  // namespace host::terminal
