#pragma once
// The reader's state and its page operations. Positions are indexes into the document
// image (document.hpp); a line count is the number of LF bytes between `doc_start` and
// a position.
#include <cstdint>

struct LinePlace {
    std::uint16_t position;
    std::uint16_t line;  // its line count
};

constexpr std::uint16_t page_lines = 7;  // rows 0-6; row 7 is the status line

extern std::uint16_t view_top;        // where the page on screen was drawn from
extern std::uint16_t view_top_line;
extern std::uint16_t view_stop;       // where the last page display stopped
extern std::uint16_t view_stop_line;  // the number on the status line
extern std::uint16_t doc_end;         // just after the end byte, once it has been met
extern std::uint8_t display_page;

// Draws the page from p (line count n), sets `view_stop` and writes the status line.
void show_page(std::uint16_t p, std::uint16_t n);
// The position just after the k-th LF before p, with its line count; `doc_start` and 0
// when there are fewer.
LinePlace back_lines(std::uint16_t p, std::uint16_t n, std::uint16_t k);
// Clears rows 0-6 and puts the cursor at row 0, column 0.
void clear_text_area();
// Writes the status line: the reader's name and view_stop_line.
void show_status();
// Writes the count as five decimal digits.
void print_line_number(std::uint16_t count);
