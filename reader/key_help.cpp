// The box that sums up the keys.
#include "host/platform.hpp"
#include "reader/key_help.hpp"
#include "reader/pager.hpp"

namespace {

// Seven lines of 39 characters over rows 0-6; the last CR LF leaves the cursor on row
// 7, so the status line stays.
constexpr char key_help_text[] =
    "TXV Reader 1.1                         \r\n"
    "Copyright (c) the slidepix developers  \r\n"
    "<up>   Page Up  <down>  Page Down      \r\n"
    "<left> Home     <right> End    <F> Find\r\n"
    "<tab>  Next Marker             <N> Next\r\n"
    "<shift><tab> Previous Marker   <?> Help\r\n"
    "<esc>  Exit                            \r\n"
    "$";

constexpr bool lines_of_39(const char* text) {
    for (int line = 0; line < page_lines; ++line) {
        for (int col = 0; col < 39; ++col) {
            if (text[line * 41 + col] < ' ') return false;
        }
        if (text[line * 41 + 39] != '\r' || text[line * 41 + 40] != '\n') return false;
    }
    return text[page_lines * 41] == '$';
}
static_assert(sizeof key_help_text == page_lines * 41 + 2 && lines_of_39(key_help_text));

}  // namespace

void show_key_help() {
    host::bios_set_cursor(0, 0, 0);
    host::dos_print_string(key_help_text);
    host::bios_wait_key();
}
