#include "convert/preview.hpp"

namespace slidepic {
namespace {

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string preview_text(const BitScreen& bits, const host::terminal::BlockSet& set) {
    std::string out;
    for (int row = 0; row < set.cells_down(); ++row) {
        for (int column = 0; column < set.cells_across(); ++column) {
            // As the front-end reads the LCD: bit dy * width + dx for the pixel at (dx, dy),
            // light below the screen's bottom edge.
            unsigned pattern = 0;
            for (int dy = 0; dy < set.cell_height; ++dy) {
                const int y = row * set.cell_height + dy;
                if (y >= screen_height) break;
                for (int dx = 0; dx < set.cell_width; ++dx) {
                    if (is_dark(bits, column * set.cell_width + dx, y)) pattern |= 1u << (dy * set.cell_width + dx);
                }
            }
            append_utf8(out, set.glyphs[pattern]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace slidepic
