// Saving and restoring a rectangle of the text screen (BIOS extension 60h, AH=08h): each
// cell as its character and attribute, row by row.
#include <algorithm>

#include "host/machine.hpp"

namespace host {
namespace {

// All four edges are inclusive.
struct Area {
    int left, top, right, bottom;
};

// Only right and bottom are held to the screen. A left or top beyond it stays as given and makes
// an empty area.
Area clip(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
    return Area{left, top, std::min<int>(right, TextScreen::cols - 1), std::min<int>(bottom, TextScreen::rows - 1)};
}

}  // namespace

int screen_area_bytes(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
    const Area a = clip(left, top, right, bottom);
    if (a.left > a.right || a.top > a.bottom) return 0;
    // Two bytes a cell: columns 2 to 5 of rows 1 and 2 make 4 * 2 * 2 = 16.
    return (a.right - a.left + 1) * (a.bottom - a.top + 1) * 2;
}

void ext_screen_area_save(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                          std::uint8_t* buffer) {
    // The same clipping as in screen_area_bytes, so a buffer of that size is filled exactly; an
    // empty area leaves it untouched.
    const Area a = clip(left, top, right, bottom);
    const TextScreen& text = machine().text;
    for (int r = a.top; r <= a.bottom; ++r) {
        for (int c = a.left; c <= a.right; ++c) {
            *buffer++ = text.at(r, c).ch;
            *buffer++ = text.at(r, c).attr;
        }
    }
}

void ext_screen_area_restore(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                             const std::uint8_t* buffer) {
    Machine& m = machine();
    // The buffer carries no dimensions: the corners must be those of the save, or the cells land
    // elsewhere.
    const Area a = clip(left, top, right, bottom);
    for (int r = a.top; r <= a.bottom; ++r) {
        for (int c = a.left; c <= a.right; ++c) {
            m.text.at(r, c).ch = *buffer++;
            m.text.at(r, c).attr = *buffer++;
        }
    }
}

}  // namespace host
