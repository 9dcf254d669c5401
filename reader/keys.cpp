// Start-up and the key loop: each key is tested against the table in its order, and the
// first test that holds decides.
#include "host/platform.hpp"
#include "reader/document.hpp"
#include "reader/movements.hpp"
#include "reader/pager.hpp"
#include "reader/reader.hpp"

namespace {

void key_help() {
    show_key_help();
    // On a page of seven full lines this draws the same page again.
    const LinePlace page = back_lines(view_stop, view_stop_line, page_lines + 1);
    show_page(page.position, page.line);
}

void find() {
    read_search_text();
    search_forward();
    show_status();  // over the prompt and the typed text
}

void find_next() {
    search_forward();
    show_status();
}

void leave() { host::dos_terminate(0); }

// A character test looks at the character byte alone, a code test at the whole word.
constexpr std::uint16_t character = 0x00FF;
constexpr std::uint16_t code = 0xFFFF;

struct KeyTest {
    std::uint16_t mask;
    std::uint16_t value;
    void (*action)();
};

const KeyTest key_table[] = {
    {character, 0x6E, find_next},  // n
    {character, 0x4E, find_next},  // N
    {character, 0x3F, key_help},   // ?
    {code, 0x5000, next_page},     // Down
    {code, 0x4800, previous_page}, // Up
    {code, 0x4B00, first_page},    // Left
    {code, 0x4D00, last_page},     // Right
    {code, 0x011B, leave},         // Escape
    {code, 0x0F00, previous_marker},  // Shift-Tab
    {character, 0x09, next_marker},   // Tab
    {character, 0x66, find},       // f
    {character, 0x46, find},       // F
};

[[noreturn]] void run_key_loop() {
    for (;;) {
        const std::uint16_t key = host::bios_wait_key();
        for (const KeyTest& test : key_table) {
            if ((key & test.mask) == test.value) {
                test.action();
                break;
            }
        }
    }
}

}  // namespace

int slidehlp_main() {
    display_page = host::bios_active_page();
    doc_end = doc_end_unknown;
    view_top = doc_start;
    view_top_line = 0;
    show_page(doc_start, 0);
    run_key_loop();
}
