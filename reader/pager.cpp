// The page on screen, the status line under it, and the backward line scan.
#include "reader/pager.hpp"

#include "host/platform.hpp"
#include "reader/document.hpp"

std::uint16_t view_top;
std::uint16_t view_top_line;
std::uint16_t view_stop;
std::uint16_t view_stop_line;
std::uint16_t doc_end = doc_end_unknown;
std::uint8_t display_page;

namespace {

// The line count follows in columns 34-38; column 39 stays unwritten so that the cursor
// never wraps and scrolls the screen.
const char status_text[] = "TXV Reader 1.1              Line: $";
static_assert(sizeof status_text - 2 == 34);

constexpr std::uint8_t normal_attribute = 0x07;

}  // namespace

void clear_text_area() {
    host::bios_scroll_up(0, normal_attribute, 0, 0, page_lines - 1, 39);
    host::bios_set_cursor(0, 0, 0);
}

void print_line_number(std::uint16_t count) {
    static constexpr std::uint16_t units[] = {10000, 1000, 100, 10, 1};
    for (const std::uint16_t unit : units)
        host::dos_output_char(static_cast<std::uint8_t>('0' + count / unit % 10));
}

void show_status() {
    host::bios_set_cursor(0, page_lines, 0);
    host::dos_print_string(status_text);
    print_line_number(view_stop_line);
}

void show_page(std::uint16_t p, std::uint16_t n) {
    // At the end there is nothing to draw: the screen keeps what it shows.
    if (p != doc_end && doc_byte(p) != end_byte) {
        clear_text_area();
        std::uint16_t lines = 0;
        while (p != doc_end) {
            const std::uint8_t byte = doc_byte(p++);
            host::bios_teletype(display_page, byte);
            if (byte == end_byte) {
                doc_end = p;
                break;
            }
            if (byte == line_feed) {
                ++n;
                if (++lines == page_lines) break;
            }
        }
    }
    view_stop = p;
    view_stop_line = n;
    show_status();
}

LinePlace back_lines(std::uint16_t p, std::uint16_t n, std::uint16_t k) {
    // n stays the line count of p; the byte at doc_start is never examined.
    for (; p > doc_start + 1; --p) {
        if (doc_byte(static_cast<std::uint16_t>(p - 1)) != line_feed) continue;
        if (--k == 0) return {p, n};
        --n;
    }
    return {doc_start, 0};
}
