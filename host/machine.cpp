#include "host/machine.hpp"

namespace host {

Machine& machine() {
    static Machine the_machine;
    return the_machine;
}

void reset_machine(Frontend* frontend) {
    Machine& m = machine();
    m = Machine{};
    m.frontend = frontend;
    m.present = frontend != nullptr;
}

std::uint16_t Machine::key_wait() {
    if (frontend) frontend->wait_for_key(*this);
    if (keys.empty()) throw Termination{2, false};
    const std::uint16_t word = keys.front();
    keys.pop_front();
    return word;
}

}  // namespace host
