// Find: the prompt on the status line and the forward search below the page on screen.
#include "host/platform.hpp"
#include "reader/document.hpp"
#include "reader/pager.hpp"
#include "reader/search.hpp"

namespace {

// A DOS line-input block: room for 10 characters and the closing CR, the count typed,
// then the characters. It keeps the last text typed for Find next.
std::uint8_t search_text[2 + 11] = {11};
std::uint16_t match_resume;  // just after the first byte of the candidate being tested

// "FIND:", then blanks over columns 5-19 and back to column 6, where the text echoes.
const char find_prompt[] = "FIND:               \b\b\b\b\b\b\b\b\b\b\b\b\b\b$";
static_assert(sizeof find_prompt == 5 + 15 + 14 + 2);

// Bit 5 cleared: letters match in either case.
constexpr std::uint8_t folded(std::uint8_t byte) { return byte & 0xDF; }

constexpr std::uint8_t carriage_return = 0x0D;

// A document byte against a character of the search text. The end byte matches nothing,
// and neither does a line end: with bit 5 cleared "-" would match CR and "*" LF. So a
// match stays within one line's text, its line count is the count at its first byte,
// and the position after it is never a line feed.
bool matches(std::uint8_t byte, std::uint8_t ch) {
    return byte != end_byte && byte != line_feed && byte != carriage_return && folded(byte) == folded(ch);
}

}  // namespace

void read_search_text() {
    host::bios_set_cursor(0, page_lines, 0);
    host::dos_print_string(find_prompt);
    host::dos_buffered_input(search_text);
}

void search_forward() {
    const std::uint8_t length = search_text[1];
    const std::uint8_t* text = search_text + 2;
    if (length == 0) return;  // nothing was typed: there is nothing to find
    view_top = view_stop;
    view_top_line = view_stop_line;
    std::uint16_t p = view_stop;
    std::uint16_t n = view_stop_line;
    while (p < doc_end) {
        const std::uint8_t byte = doc_byte(p++);
        if (byte == end_byte) {
            doc_end = p;
            return;
        }
        if (byte == line_feed) {
            ++n;
            continue;
        }
        if (!matches(byte, text[0])) continue;
        match_resume = p;
        std::uint8_t matched = 1;
        while (matched < length && matches(doc_byte(p), text[matched])) {
            ++p;
            ++matched;
        }
        if (matched == length) {
            view_top = p;
            view_top_line = n;
            const LinePlace line = back_lines(p, n, 1);
            show_page(line.position, line.line);
            return;
        }
        p = match_resume;
    }
}
