// The key loop: each key is tested against the table in its order, and the first test
// that holds decides.
#include "reader/keys.hpp"

#include "host/platform.hpp"
#include "reader/key_help.hpp"
#include "reader/movements.hpp"
#include "reader/pager.hpp"
#include "reader/search.hpp"

namespace {

namespace key = host::key;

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
    {character, 'n', find_next},
    {character, 'N', find_next},
    {character, '?', key_help},
    {code, key::down, next_page},
    {code, key::up, previous_page},
    {code, key::left, first_page},
    {code, key::right, last_page},
    {code, key::escape, leave},
    {code, key::shift_tab, previous_marker},
    {character, key::char_of(key::tab), next_marker},
    {character, 'f', find},
    {character, 'F', find},
};

}  // namespace

void run_key_loop() {
    for (;;) {
        const std::uint16_t word = host::bios_wait_key();
        for (const KeyTest& test : key_table) {
            if ((word & test.mask) == test.value) {
                test.action();
                break;
            }
        }
    }
}
