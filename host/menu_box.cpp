// The BIOS extension's menu box (60h, AH=0Fh).
#include "host/machine.hpp"

namespace host {

std::int16_t ext_menu_select(std::uint8_t /*mode*/, std::uint8_t /*column*/, std::uint8_t /*row*/,
                             const char* /*text*/) {
    // Until the menu box is drawn, every menu is left as with Escape.
    machine().key_wait();
    return -1;
}

}  // namespace host
