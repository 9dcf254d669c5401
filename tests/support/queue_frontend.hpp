#pragma once
// A front-end for tests that call the host in-process: keys from a list, one a key wait,
// and a record of what the machine reported. It never waits; with its keys used up, the
// next key wait ends the program as the script front-end does.
#include <cstdint>
#include <string>
#include <vector>

#include "host/frontend.hpp"
#include "host/machine.hpp"

namespace test {

class QueueFrontend : public host::Frontend {
public:
    explicit QueueFrontend(std::vector<std::uint16_t> keys = {}) : keys_(std::move(keys)) {}
    bool paced() const override { return false; }
    void key_wait_begins(const host::Machine&) override { ++key_waits; }
    bool present(const host::Machine&) override { return true; }
    void wait(host::Input& input, std::optional<host::Clock::time_point>) override {
        if (next_ == keys_.size()) throw host::Termination{.status = 2, .by_itself = false};
        input.key(keys_[next_++]);
    }
    void tone(const host::Tone& tone) override { tones.push_back({tone.note, tone.length}); }
    void bell() override { ++bells; }
    void setting_changed(std::uint16_t value) override { settings.push_back(value); }

    int key_waits = 0;
    int bells = 0;
    std::vector<std::pair<int, int>> tones;
    std::vector<std::uint16_t> settings;

private:
    std::vector<std::uint16_t> keys_;
    std::size_t next_ = 0;
};

// A fresh machine attached to `frontend` for the length of a test.
struct FreshMachine {
    explicit FreshMachine(QueueFrontend& frontend) { host::reset_machine(&frontend); }
    ~FreshMachine() { host::reset_machine(nullptr); }
    host::Machine& operator*() const { return host::machine(); }
    host::Machine* operator->() const { return &host::machine(); }
};

// The text row r of the machine's text screen, as code page 437 bytes.
inline std::string text_row(int r) {
    std::string out;
    for (int c = 0; c < host::TextScreen::cols; ++c) out += static_cast<char>(host::machine().text.at(r, c).ch);
    return out;
}

}  // namespace test
