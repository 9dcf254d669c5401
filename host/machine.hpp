#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/dos_files.hpp"
#include "host/frontend.hpp"
#include "host/lcd_controller.hpp"
#include "host/platform.hpp"
#include "host/text_screen.hpp"

namespace host {

// The whole state of the virtual palmtop.
struct Machine {
    LcdController lcd;
    std::array<std::uint8_t, 1920> video{};  // graphics video buffer, leftmost pixel in the top bit
    std::uint8_t mode = mode_text;
    TextScreen text;
    std::deque<std::uint16_t> keys;          // BIOS key words typed and not yet read
    std::optional<std::uint8_t> pending_scan;  // DOS key input: the scan code still to give
    bool line_input = false;                 // DOS is reading a line: the cursor shows
    std::uint16_t setting = 1;               // BIOS extension service 1Fh
    bool present = false;                    // vector 61h is set: a front-end runs
    std::optional<std::uint32_t> fixed_time; // the clock, when fixed
    std::uint8_t* dta = nullptr;             // DOS disk transfer area
    std::vector<DosFile> found;              // the directory search under way
    std::size_t found_next = 0;
    Frontend* frontend = nullptr;

    // The next key word from the keyboard; a key wait for the front-end.
    std::uint16_t key_wait();
};

Machine& machine();
// Puts the machine in its state at power-on, attached to `frontend` (none: no palmtop).
void reset_machine(Frontend* frontend);

}  // namespace host
