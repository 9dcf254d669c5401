#pragma once
// The palmtop's LCD controller as a program drives it: its two ports and the instructions
// the programs send, named once for the drawing code and the controller model alike.
#include <cstdint>

namespace device::lcd {

// The controller (the HD61830 instruction set) listens on 8011h and 8010h: a command is
// its instruction code on the first, then its data byte on the second.
constexpr std::uint16_t instruction_port = 0x8011;
constexpr std::uint16_t data_port = 0x8010;

// The controller's instructions that the palmtop's programs send.
enum Instruction : std::uint8_t {
    cursor_low = 0x0A,   // data: the low byte of the cursor address
    cursor_high = 0x0B,  // data: its high byte
    write_data = 0x0C,   // data: a display byte, written at the cursor, which moves on
    clear_bit = 0x0E,    // data: a bit number 0-7, cleared in the byte at the cursor
    set_bit = 0x0F,      // data: a bit number 0-7, set in the byte at the cursor
};

}  // namespace device::lcd
