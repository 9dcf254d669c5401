/*
 * Turns what curses reads into key words and appends them to the caller's queue. Reading drains
 * curses until it has nothing more, passes each result through one mapping and drops those without
 * a key word. The define comes before curses.h so that curses functions are not also macros, whose
 * names could clash with other code.
 */
#define NCURSES_NOMACROS
#include "host/terminal/key_input.hpp"

#include <curses.h>

#include <string>

#include "host/cp437.hpp"
#include "host/key_words.hpp"

namespace host::terminal {

std::optional<std::uint16_t> key_word_for_input(bool is_key_code, std::uint32_t value) {
    // Key codes and characters overlap in number: KEY_UP is 259, which is also the character
    // U+0103, so only the flag tells them apart.
    if (is_key_code) {
        switch (value) {
        case KEY_UP: return key::up;
        case KEY_DOWN: return key::down;
        case KEY_LEFT: return key::left;
        case KEY_RIGHT: return key::right;
        case KEY_HOME: return key::home;
        case KEY_END: return key::end;
        case KEY_PPAGE: return key::page_up;
        case KEY_NPAGE: return key::page_down;
        case KEY_F(1): return key::f1;
        case KEY_BTAB: return key::shift_tab;
        case KEY_BACKSPACE: return key::backspace;
        case KEY_ENTER: return key::enter;
        default: return std::nullopt;
        }
    }
    switch (value) {
    case 0x1B: return key::escape;
    case '\r':
    case '\n': return key::enter;
    case '\t': return key::tab;
    case 0x08:
    case 0x7F: return key::backspace;
    default: break;
    }
    if (value < 0x20) return std::nullopt;  // other control characters have no key here
    const auto ch = unicode_to_cp437(static_cast<char32_t>(value));
    // A character that code page 437 lacks, or that maps to 0, gives no key.
    if (!ch || *ch == 0) return std::nullopt;
    return key_word_for_char(*ch);
}

void add_cursor_key_variants() {
    static const struct {
        const char* capability;
        int code;
    } keys[] = {{"kcuu1", KEY_UP},    {"kcud1", KEY_DOWN}, {"kcub1", KEY_LEFT},
                {"kcuf1", KEY_RIGHT}, {"khome", KEY_HOME}, {"kend", KEY_END}};
    for (const auto& k : keys) {
        const char* sequence = tigetstr(k.capability);
        // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no
        // string capability.
        if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
        std::string other = sequence;
        if (other.size() != 3 || other[0] != '\033') continue;
        // The two cursor-key modes differ in the middle byte: ESC O A gets the partner ESC [ A,
        // and the reverse.
        if (other[1] == 'O') {
            other[1] = '[';
        } else if (other[1] == '[') {
            other[1] = 'O';
        } else {
            continue;
        }
        // 0 means that the sequence is still unbound; an existing binding is kept.
        if (key_defined(other.c_str()) == 0) define_key(other.c_str(), k.code);
    }
}

void read_waiting_keys(std::deque<std::uint16_t>& keys) {
    wint_t value;
    // ERR ends the loop only because the window is in nodelay mode; otherwise this call would
    // block.
    for (int got; (got = wget_wch(stdscr, &value)) != ERR;) {
        if (const auto word = key_word_for_input(got == KEY_CODE_YES, static_cast<std::uint32_t>(value))) {
            keys.push_back(*word);
        }
    }
}

}  // namespace host::terminal
