#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/frontend.hpp"

namespace host {

// Keys from a key script, and a trace of the machine: a screen block at every key wait
// and at the end, and a line for every tone and every setting.
class ScriptFrontend : public Frontend {
public:
    ScriptFrontend(std::vector<std::uint16_t> keys, std::FILE* trace);

    void wait_for_key(Machine& machine) override;
    void tone(Machine& machine, int note, int length) override;
    void setting_changed(Machine& machine, std::uint16_t value) override;
    void program_ended(Machine& machine, int status) override;

private:
    void screen_block(const Machine& machine);

    std::vector<std::uint16_t> keys_;
    std::size_t next_key_ = 0;
    std::FILE* trace_;
    int blocks_ = 0;
    std::uint64_t writes_at_last_block_ = 0;
};

// The screen block of the machine as it stands (without its first "= N" header field).
std::string screen_text(const Machine& machine);

}  // namespace host
