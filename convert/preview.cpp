#include "convert/preview.hpp"

#include "host/cp437.hpp"

namespace slidepic {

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
            host::append_utf8(out, set.glyphs[pattern]);
        }
        out += '\n';
    }
    return out;
}

}  // namespace slidepic
