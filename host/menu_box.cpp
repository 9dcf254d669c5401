// The BIOS extension's menu service (60h, AH=0Fh): the keys of the menu box.
#include <algorithm>
#include <cctype>

#include "host/machine.hpp"
#include "host/menu_box.hpp"
#include "host/pacing.hpp"
#include "host/platform.hpp"

namespace host {
namespace {

// The first non-blank character of an item, in upper case; 0 for a blank item.
int first_letter(const std::string& item) {
    const auto at = item.find_first_not_of(' ');
    return at == std::string::npos ? 0 : std::toupper(static_cast<unsigned char>(item[at]));
}

void move(MenuBox& box, std::uint8_t scan) {
    const int last = static_cast<int>(box.items.size()) - 1;
    if (scan == key::scan_of(key::up)) {
        box.chosen = box.chosen == 0 ? last : box.chosen - 1;
    } else if (scan == key::scan_of(key::down)) {
        box.chosen = box.chosen == last ? 0 : box.chosen + 1;
    } else if (scan == key::scan_of(key::home)) {
        box.chosen = 0;
    } else if (scan == key::scan_of(key::end)) {
        box.chosen = last;
    } else if (scan == key::scan_of(key::page_up)) {
        // A page at a time, the highlight keeping its row while it can.
        box.chosen = std::max(0, box.chosen - box.rows);
        box.first -= box.rows;
    } else if (scan == key::scan_of(key::page_down)) {
        box.chosen = std::min(last, box.chosen + box.rows);
        box.first += box.rows;
    }
}

// Moves to the next item, after the chosen one and round, that begins with `letter`;
// true when no other item begins with it.
bool jump(MenuBox& box, int letter) {
    const int count = static_cast<int>(box.items.size());
    int found = -1, matches = 0;
    for (int step = 1; step <= count; ++step) {
        const int item = (box.chosen + step) % count;
        if (first_letter(box.items[item]) != letter) continue;
        if (found < 0) found = item;
        ++matches;
    }
    if (found >= 0) box.chosen = found;
    return matches == 1;
}

// The next key, the machine knowing the box meanwhile: a click on it means one of its
// keys. The program may end during the wait; the box is forgotten all the same.
std::uint16_t menu_key_wait(const MenuBox& box) {
    struct Shown {
        explicit Shown(const MenuBox& box) { machine().menu = &box; }
        ~Shown() { machine().menu = nullptr; }
    } shown(box);
    return key_wait(machine());
}

}  // namespace

// The mode byte selects nothing here: every menu is the same framed box.
std::int16_t ext_menu_select(std::uint8_t /*mode*/, std::uint8_t column, std::uint8_t row, const char* text) {
    MenuBox box = lay_out_menu(column, row, text);
    for (;;) {
        scroll_to_chosen(box);
        draw_menu(box);
        const std::uint16_t word = menu_key_wait(box);
        const std::uint8_t ch = key::char_of(word);
        if (ch == key::char_of(key::escape)) return -1;
        if (box.items.empty()) continue;
        if (ch == key::char_of(key::enter)) return static_cast<std::int16_t>(box.chosen);
        if (ch == 0 || ch == 0xE0) {
            move(box, key::scan_of(word));
        } else if (ch < 0x80 && std::isalnum(ch) && jump(box, std::toupper(ch))) {
            scroll_to_chosen(box);
            draw_menu(box);
            return static_cast<std::int16_t>(box.chosen);
        }
    }
}

}  // namespace host
