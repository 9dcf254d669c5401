#pragma once
#include <cstdint>

namespace host {

struct Machine;

// What presents the machine to a person or a test and feeds it keys. The machine calls
// it; it never reaches into the programs.
class Frontend {
public:
    virtual ~Frontend() = default;
    // A key wait: present the screen, then return once machine.keys holds a key. May end
    // the program by throwing Termination.
    virtual void wait_for_key(Machine& machine) = 0;
    // One LCD data-register write, so that long runs of writes can be paced.
    virtual void lcd_written(Machine&) {}
    virtual void tone(Machine&, int /*note*/, int /*length*/) {}
    virtual void bell(Machine&) {}
    virtual void setting_changed(Machine&, std::uint16_t /*value*/) {}
    virtual void pause(Machine&, int /*milliseconds*/) {}
    // The program ended by itself with this status.
    virtual void program_ended(Machine&, int /*status*/) {}
};

// Thrown to end the running program: by DOS terminate, or by a front-end that has no
// more keys to give (by_itself false).
struct Termination {
    int status;
    bool by_itself;
};

}  // namespace host
