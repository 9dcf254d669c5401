// What a key costs the terminal front-end in a real game: slidepix runs on a
// pseudo-terminal of each view's exact size, plays a long game of move keys, and reports
// per move key the instructions spent in the front-end (curses included, counted by
// valgrind's callgrind, which makes them repeatable) and the bytes sent, each beside its
// limit; then the start-up: the instructions of its presents (the dissolve is most of
// them), its CPU time, the wall time to the title, and the peak memory, without valgrind.
// The last row leaves the choice to the front-end in an 80 x 24 terminal: the scaled view.
//
//   build/bench/terminal_game_bench [moves [directory]]   (valgrind must be installed)
//
// A directory given keeps callgrind's files there, for callgrind_annotate.
//
// Two games that differ only in their number of moves give the cost of a move: what
// start-up, the board and the exit cost cancels out.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct View {
    const char* pixels;  // SLIDEPIX_PIXELS
    int cols, rows;      // the terminal: exact pixels for the symbol sets
};

// The block sets forced at their exact size, then the choice made by asking the terminal
// (this one answers like a terminal without images) in the commonest size, 80 x 24.
constexpr View views[] = {
    {"half", 242, 34}, {"braille", 122, 18}, {"quadrant", 122, 34}, {"sextant", 122, 24}, {"", 80, 24},
};

constexpr double instruction_limit = 100'000;

std::string name(const View& view) { return *view.pixels ? view.pixels : "auto"; }

struct Outcome {
    std::size_t bytes = 0;           // sent to the terminal
    double seconds_to_title = 0;     // from the start until the panel answers the first key
    double cpu_seconds = 0;          // the child's user and system time
    long peak_kib = 0;               // the child's peak resident memory
    std::string callgrind_file;      // when run under callgrind
    int status = -1;
};

// Runs slidepix on a pseudo-terminal of `view`'s size with these keys: the title's key,
// Go, the moves, Q; then Escape each time the screen has been quiet for a while, until it
// ends. Under callgrind only the front-end's present and wait count.
Outcome play(const View& view, const std::string& keys, bool callgrind, const std::filesystem::path& dir) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(view.cols);
    ws.ws_row = static_cast<unsigned short>(view.rows);
    Outcome out;
    if (callgrind) out.callgrind_file = (dir / ("callgrind." + name(view) + "." + std::to_string(keys.size()))).string();
    int master = -1;
    const auto started = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) throw std::runtime_error("forkpty");
    if (pid == 0) {
        setenv("SLIDEPIX_DISPLAY", "terminal", 1);
        if (*view.pixels) setenv("SLIDEPIX_PIXELS", view.pixels, 1);
        setenv("SLIDEPIX_TIME", "1000000", 1);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        if (chdir(dir.c_str()) != 0) _exit(127);
        if (callgrind) {
            const std::string file = "--callgrind-out-file=" + out.callgrind_file;
            execlp("valgrind", "valgrind", "--tool=callgrind", "-q", file.c_str(),
                   "--toggle-collect=host::terminal::TerminalFrontend::present*",
                   "--toggle-collect=host::terminal::TerminalFrontend::wait*", SLIDEPIX_BINARY, nullptr);
        } else {
            execl(SLIDEPIX_BINARY, SLIDEPIX_BINARY, nullptr);
        }
        _exit(127);
    }
    if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) throw std::runtime_error("write");
    const auto quiet = callgrind ? std::chrono::milliseconds(3000) : std::chrono::milliseconds(500);
    auto last_output = Clock::now();
    std::string seen;
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        const int n = poll(&fd, 1, 100);
        if (n > 0) {
            char buffer[65536];
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) break;  // the child is gone
            out.bytes += static_cast<std::size_t>(got);
            last_output = Clock::now();
            // Asked what it is, the terminal answers like one that shows no images.
            if (std::string_view(buffer, static_cast<std::size_t>(got)).find("\x1b[c") != std::string_view::npos &&
                write(master, "\x1b[?62;22c", 10) != 10)
                break;
            if (out.seconds_to_title == 0) {
                seen.append(buffer, static_cast<std::size_t>(got));
                if (seen.find("RLM Puzzle") != std::string::npos)
                    out.seconds_to_title = std::chrono::duration<double>(Clock::now() - started).count();
                if (seen.size() > 4096) seen.erase(0, seen.size() - 64);
            }
        } else if (Clock::now() - last_output > quiet) {
            if (write(master, "\x1b", 1) != 1) break;
            last_output = Clock::now();
        }
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    close(master);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    out.peak_kib = usage.ru_maxrss;
    return out;
}

// The instructions that callgrind counted, from its output's summary line.
double instructions(const std::string& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) return std::stod(line.substr(line.find(':') + 1));
    }
    throw std::runtime_error("no summary in " + file);
}

std::string game(int moves) {
    std::string keys = "xg";
    for (int i = 0; i < moves; ++i) keys += i % 2 ? "\x1b[C" : "\x1b[D";
    return keys + "q";
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = argc > 1 ? std::atoi(argv[1]) : 200;
    if (moves < 2) {
        std::fprintf(stderr, "usage: %s [moves, at least 2]\n", argv[0]);
        return 2;
    }
    char pattern[] = "/tmp/slidepix-bench-XXXXXX";
    const bool keep = argc > 2;
    if (!keep && !mkdtemp(pattern)) return 1;
    const std::filesystem::path dir = keep ? std::filesystem::absolute(argv[2]) : std::filesystem::path(pattern);
    if (keep) std::filesystem::create_directories(dir);

    std::printf("%-9s %14s %10s %12s %12s %10s %10s %9s\n", "pixels", "instr/move", "limit", "bytes/move",
                "start instr", "start cpu", "to title", "peak");
    int failures = 0;
    for (const View& view : views) {
        const Outcome a = play(view, game(moves), true, dir);
        const Outcome b = play(view, game(2 * moves), true, dir);
        const Outcome start = play(view, "x", true, dir);
        const Outcome plain = play(view, "x", false, dir);
        if (a.status != 0 || b.status != 0 || start.status != 0 || plain.status != 0) {
            std::fprintf(stderr, "%s: a game did not end normally\n", name(view).c_str());
            ++failures;
            continue;
        }
        const double per_move = (instructions(b.callgrind_file) - instructions(a.callgrind_file)) / moves;
        const double bytes = (static_cast<double>(b.bytes) - static_cast<double>(a.bytes)) / moves;
        // The limit holds for the block sets' exact pixels; the scaled view is shown beside them.
        const bool limited = *view.pixels != '\0';
        if (limited && per_move > instruction_limit) ++failures;
        std::printf("%-9s %14.0f %10s %12.1f %12.0f %9.3fs %9.3fs %6ld KiB\n", name(view).c_str(), per_move,
                    limited ? std::to_string(static_cast<long>(instruction_limit)).c_str() : "-", bytes, instructions(start.callgrind_file), plain.cpu_seconds,
                    plain.seconds_to_title, plain.peak_kib);
    }
    if (!keep) std::filesystem::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
