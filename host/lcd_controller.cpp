#include "host/lcd_controller.hpp"

namespace host {

void LcdController::write_data_register(std::uint8_t data) {
    ++data_writes_;
    const bool on_screen = cursor_ < memory_bytes;
    switch (instruction_) {
    case cursor_low:
        cursor_ = static_cast<std::uint16_t>((cursor_ & 0xFF00) | data);
        break;
    case cursor_high:
        cursor_ = static_cast<std::uint16_t>((cursor_ & 0x00FF) | (data << 8));
        break;
    case write_data:
        if (on_screen) memory_[cursor_] = data;
        ++cursor_;
        break;
    case clear_bit:
        if (on_screen) memory_[cursor_] &= static_cast<std::uint8_t>(~(1u << (data & 7)));
        break;
    case set_bit:
        if (on_screen) memory_[cursor_] |= static_cast<std::uint8_t>(1u << (data & 7));
        break;
    default:
        break;  // instructions the palmtop never sends do nothing here
    }
}

}  // namespace host
