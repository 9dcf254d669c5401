#pragma once
// The terminal front-end: the palmtop's screen drawn with ncursesw in any UTF-8 terminal,
// keys read through terminfo, runs of LCD writes paced as on the device.
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "host/frontend.hpp"
#include "host/terminal/layout.hpp"
#include "host/terminal/screen_painter.hpp"

struct screen;

namespace host::terminal {

struct TerminalOptions {
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    const char* term = nullptr;       // terminfo name; null: $TERM
    std::optional<PixelMode> pixels;  // the block set SLIDEPIX_PIXELS forces
    bool catch_signals = true;        // answer Ctrl-C, Ctrl-Z, SIGTERM, SIGHUP and resizes
};

class TerminalFrontend : public Frontend {
public:
    // The device's pace: a fixed cost a data-register write, shown at up to 60 frames a
    // second.
    static constexpr auto write_cost = std::chrono::microseconds(20);
    static constexpr auto frame_time = std::chrono::microseconds(1'000'000 / 60);
    static constexpr int writes_per_frame = static_cast<int>(frame_time / write_cost);

    // Takes over the terminal; `ok` tells whether curses could start on it.
    explicit TerminalFrontend(const TerminalOptions& options);
    ~TerminalFrontend() override;
    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;
    bool ok() const { return screen_ != nullptr; }

    void wait_for_key(Machine& machine) override;
    void lcd_written(Machine& machine) override {
        if (++writes_ >= writes_per_frame) paced_frame(machine);
    }
    void tone(Machine& machine, int note, int length) override;
    void bell(Machine& machine) override;
    void pause(Machine& machine, int milliseconds) override;
    void program_ended(Machine& machine, int status) override;

    // Shows the machine's screen now. While the terminal is too small for it, shows the
    // size needed instead and waits, taking no keys, until it is resized.
    void present(Machine& machine);
    // Gives the terminal back as it was; after a program that ended by itself, prints the
    // text screen's non-blank lines where the shell continues.
    void close(const Machine& machine);

private:
    using Clock = std::chrono::steady_clock;
    enum class Wake { deadline, input, screen };

    void paced_frame(Machine& machine);
    void wait_until(Machine& machine, Clock::time_point deadline);
    Wake wait_events(std::optional<Clock::time_point> deadline, bool want_input);
    void answer_signals();
    void leave_curses();
    void resume_program();
    void update_size();

    screen* screen_ = nullptr;
    std::FILE* out_;
    int in_fd_, out_fd_;
    std::optional<PixelMode> forced_;
    bool signals_;
    Size size_;
    ScreenPainter painter_;
    bool redraw_all_ = false;
    bool ended_by_itself_ = false;
    bool closed_ = false;
    int writes_ = 0;
    Clock::time_point next_frame_;
};

// The terminal front-end as SLIDEPIX_DISPLAY=terminal asks for it: refuses, with a message
// on standard error and the exit status to end with, a locale that is not UTF-8, a
// SLIDEPIX_PIXELS that names no block set, standard input or output that is not a
// terminal, or a terminal that terminfo does not know or that cannot place the cursor.
// Nothing reaches the screen first.
struct TerminalStart {
    std::unique_ptr<TerminalFrontend> frontend;
    int status = 0;
};
TerminalStart open_terminal(const char* program_name);

}  // namespace host::terminal
