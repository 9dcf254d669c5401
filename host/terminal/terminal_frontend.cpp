/*
 * Runs the machine's display and keyboard on a curses terminal. The waits for keys, tones, pauses
 * and frames all draw through present and sleep in wait_events, which also wakes for signals, so a
 * resize or stop is answered during any of them. Signals are handled there and in present as
 * ordinary code, and those that end the program become a Termination exception. Closing restores
 * the terminal before it prints text. As elsewhere, the define must come before curses.h.
 */
#define NCURSES_NOMACROS
#include "host/terminal/terminal_frontend.hpp"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/cp437.hpp"
#include "host/machine.hpp"
#include "host/terminal/key_input.hpp"
#include "host/terminal/signal_pipe.hpp"
#include "host/terminal/terminfo.hpp"

namespace host::terminal {
namespace {

// How long curses waits after an ESC byte for the rest of a key sequence before it reports the
// Escape key.
constexpr int escape_delay_ms = 25;

// Codes 0x00 and 0xFF look like a space in code page 437.
bool blank(std::uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

// The text screen's rows that hold something, each without its trailing blanks.
std::string text_screen_lines(const Machine& m) {
    std::string out;
    for (int r = 0; r < TextScreen::rows; ++r) {
        int end = TextScreen::cols;
        while (end > 0 && blank(m.text.at(r, end - 1).ch)) --end;
        // A blank row is left out altogether, so the rows around it close up.
        if (end == 0) continue;
        for (int c = 0; c < end; ++c) append_utf8(out, cp437_to_unicode(m.text.at(r, c).ch));
        out += '\n';
    }
    return out;
}

}  // namespace

TerminalFrontend::TerminalFrontend(const TerminalOptions& options)
    : out_(options.out),
      in_fd_(fileno(options.in)),
      out_fd_(fileno(options.out)),
      forced_(options.pixels),
      signals_(options.catch_signals) {
    // Caught before curses starts, so that curses installs none of its own handlers.
    if (signals_) catch_signals();
    screen_ = newterm(options.term, options.out, options.in);
    // Marking a failed start as closed keeps the destructor from ending a curses screen that never
    // existed.
    if (!screen_) {
        if (signals_) release_signals();
        closed_ = true;
        return;
    }
    set_term(screen_);
    cbreak();  // Ctrl-C and Ctrl-Z stay signals
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    // Lets read_waiting_keys stop when no key is left; the real waiting is done in wait_events.
    nodelay(stdscr, TRUE);
    set_escdelay(escape_delay_ms);
    add_common_key_sequences();
    update_size();
    resume_program();
}

TerminalFrontend::~TerminalFrontend() {
    if (!closed_) {
        // Reached when nobody called close; the text screen is then not printed, even if the
        // program had ended.
        ended_by_itself_ = false;
        close(machine());
    }
}

void TerminalFrontend::close(const Machine& m) {
    if (closed_) return;
    // Set first, so that a second close, or the destructor after it, does nothing.
    closed_ = true;
    // Curses must end before its screen is deleted and before the text is written, so that the
    // lines land on the shell's screen.
    leave_curses();
    delscreen(screen_);
    screen_ = nullptr;
    if (signals_) release_signals();
    if (ended_by_itself_) {
        const std::string lines = text_screen_lines(m);
        std::fwrite(lines.data(), 1, lines.size(), out_);
    }
    std::fflush(out_);
}

void TerminalFrontend::wait_for_key(Machine& m) {
    for (;;) {
        present(m);
        // Reads before sleeping: curses may already hold bytes it took from the terminal, which
        // ppoll cannot see.
        read_waiting_keys(m.keys);
        if (!m.keys.empty()) break;
        wait_events(std::nullopt, true);
    }
    resume_program();
}

void TerminalFrontend::tone(Machine& m, int /*note*/, int length) {
    present(m);
    beep();
    // Length counts hundredths of a second: 50 lasts 500 ms.
    wait_until(m, Clock::now() + std::chrono::milliseconds(10) * length);
    resume_program();
}

void TerminalFrontend::bell(Machine&) { beep(); }

void TerminalFrontend::pause(Machine& m, int milliseconds) {
    present(m);
    wait_until(m, Clock::now() + std::chrono::milliseconds(milliseconds));
    resume_program();
}

void TerminalFrontend::program_ended(Machine&, int) { ended_by_itself_ = true; }

// Pending signals come first, so the layout is chosen with the current size.
void TerminalFrontend::present(Machine& m) {
    for (;;) {
        answer_signals();
        if (redraw_all_) {
            // Makes curses clear and resend the whole terminal, while forget makes the painter
            // refill its cells; each keeps its own record of what is shown.
            clearok(curscr, TRUE);
            painter_.forget();
            redraw_all_ = false;
        }
        const Layout layout = choose_layout(size_, m.mode == mode_graphics, forced_);
        painter_.paint(m, layout, size_);
        if (layout.view != View::too_small || !signals_) return;  // without signals no resize is heard
        wait_events(std::nullopt, false);                          // the keys wait in the terminal meanwhile
    }
}

// A frame's worth of writes has gone to the LCD: wait until the device would have made
// them, then show the result.
void TerminalFrontend::paced_frame(Machine& m) {
    // One frame is 16,666 µs / 20 µs = 833 writes.
    writes_ = 0;
    const auto now = Clock::now();
    // More than six frames late, about 100 ms, the schedule restarts from now.
    if (next_frame_ + 6 * frame_time < now) next_frame_ = now;  // far behind: no rush to catch up
    wait_until(m, next_frame_);
    present(m);
    // Steps from the planned time, not from now, so a frame shown 3 ms late does not push back the
    // next.
    next_frame_ += frame_time;
}

// The deadline is absolute, so redraws on the way do not lengthen the wait. Keys typed meanwhile
// stay unread.
void TerminalFrontend::wait_until(Machine& m, Clock::time_point deadline) {
    while (wait_events(deadline, false) != Wake::deadline) present(m);
}

// Restarts the pacing after a wait, so that time spent idle does not count as the LCD running
// late.
void TerminalFrontend::resume_program() {
    writes_ = 0;
    next_frame_ = Clock::now() + frame_time;
}

TerminalFrontend::Wake TerminalFrontend::wait_events(std::optional<Clock::time_point> deadline, bool want_input) {
    for (;;) {
        // poll skips a negative descriptor, so without want_input the keyboard cannot end the
        // wait.
        pollfd fds[2] = {{signal_fd(), POLLIN, 0}, {want_input ? in_fd_ : -1, POLLIN, 0}};
        timespec timeout{};
        if (deadline) {
            const auto left = *deadline - Clock::now();
            // Keeps the timeout below from being negative.
            if (left <= Clock::duration::zero()) return Wake::deadline;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            // Splits into seconds and the rest: 1.5 s becomes {1, 500000000}.
            timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        }
        const int n = ppoll(fds, 2, deadline ? &timeout : nullptr, nullptr);
        if (n < 0) {
            // An interrupted wait goes round again, with the time left worked out anew from the
            // deadline.
            if (errno == EINTR) continue;
            return Wake::deadline;
        }
        // Signals go before keys, so a caller redraws for the new size first.
        if (fds[0].revents & POLLIN) {
            answer_signals();
            return Wake::screen;
        }
        // Input still waiting is reported before a hang-up is acted on.
        if (fds[1].revents & POLLIN) return Wake::input;
        if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))
            throw Termination{128 + SIGHUP, false};  // the terminal is gone
        if (n == 0) return Wake::deadline;
    }
}

void TerminalFrontend::answer_signals() {
    if (!signals_) return;
    for (const int number : take_signals()) {
        switch (number) {
        case SIGINT:
        case SIGTERM:
        // The status follows the shell's convention: SIGINT, number 2, gives 130.
        case SIGHUP: throw Termination{128 + number, false};
        case SIGTSTP:
            // The terminal goes back before the process stops, so the shell gets it in working
            // order.
            leave_curses();  // the next update takes the terminal back
            stop_process();
            [[fallthrough]];
        default:  // SIGCONT, SIGWINCH
            // The size may have changed while stopped, and the shell may have written over the
            // screen.
            update_size();
            redraw_all_ = true;
            break;
        }
    }
}

// Ends curses mode, leaving the terminal as the program found it. When a wrapper of the
// program (make, a subshell) stopped or ended first, the shell has the terminal already:
// the restore still goes through, from the background, and the shell keeps the modes it set.
void TerminalFrontend::leave_curses() {
    const bool foreground = tcgetpgrp(out_fd_) == getpgrp();
    // Read before endwin, which overwrites the modes with those curses saved.
    termios shell_modes{};
    const bool have_modes = tcgetattr(out_fd_, &shell_modes) == 0;
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    // A background process that sets terminal modes is stopped by SIGTTOU unless it ignores the
    // signal.
    sigaction(SIGTTOU, &ignore, &previous);
    endwin();
    if (!foreground && have_modes) tcsetattr(out_fd_, TCSANOW, &shell_modes);
    sigaction(SIGTTOU, &previous, nullptr);
}

void TerminalFrontend::update_size() {
    winsize ws{};
    // A failed call or a size of zero leaves curses' own idea of the size in force.
    if (ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        if (is_term_resized(ws.ws_row, ws.ws_col)) resize_term(ws.ws_row, ws.ws_col);
    }
    size_ = {COLS, LINES};
}

TerminalStart open_terminal(const char* program_name) {
    // Must run before the charset query and before curses starts, since both go by the current
    // locale.
    std::setlocale(LC_CTYPE, "");
    const char* charset = nl_langinfo(CODESET);
    if (std::strcmp(charset, "UTF-8") != 0) {
        std::fprintf(stderr,
                     "%s: the terminal display needs a UTF-8 locale, and this one's character set is %s;"
                     " set LANG or LC_ALL to a UTF-8 locale such as C.UTF-8\n",
                     program_name, charset);
        return {nullptr, 1};
    }
    TerminalOptions options;
    // An empty value counts as unset, leaving the choice to choose_layout.
    if (const char* pixels = std::getenv("SLIDEPIX_PIXELS"); pixels && *pixels) {
        options.pixels = pixel_mode_named(pixels);
        if (!options.pixels) {
            std::fprintf(stderr, "%s: SLIDEPIX_PIXELS must be half, braille, quadrant or sextant, not \"%s\"\n",
                         program_name, pixels);
            return {nullptr, 2};
        }
    }
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "%s: the terminal display needs standard input and output to be a terminal\n",
                     program_name);
        return {nullptr, 1};
    }
    const std::string unusable = terminal_unusable(STDOUT_FILENO);
    // The front-end is built only after the checks pass, because its constructor takes over the
    // terminal.
    auto frontend = unusable.empty() ? std::make_unique<TerminalFrontend>(options) : nullptr;
    if (!frontend || !frontend->ok()) {
        std::fprintf(stderr, "%s: %s\n", program_name,
                     unusable.empty() ? "curses cannot start on this terminal" : unusable.c_str());
        return {nullptr, 1};
    }
    return {std::move(frontend), 0};
}

}  // namespace host::terminal
