// The window front-end's memory, CPU and pace, measured under a private X server (Xvfb):
//
//   build/bench/window_bench
//
// 1. Peak resident memory (from /usr/bin/time -v) of slidepix through the title, a game
//    (moves, the cheat, the winning move with its tune) and exit, typed through XTest,
//    and in the same run of Debian's sgt-fifteen (package sgt-puzzles) through a few
//    moves and exit. Goal: slidepix at most a third of sgt-fifteen.
// 2. CPU time of slidepix over 10 s at the title's key wait. Goal: 0.
// 3. The title's dissolve on the window (SDL's offscreen driver, in this process): how
//    long it takes and how many frames it presents, beside a paced front-end that draws
//    nothing (what the terminal front-end takes, the core pacing both). Goal: at most 60
//    frames a second, the same time.
//
// Needs Xvfb (make deps installs it), and /usr/bin/time and sgt-fifteen: as root it
// installs the packages time and sgt-puzzles when they are missing, otherwise it says how.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/machine.hpp"
#include "host/window/lcd_image.hpp"
#include "host/window/window_frontend.hpp"
#include "shell/startup.hpp"
#include "tests/support/x_session.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* fifteen = "/usr/games/sgt-fifteen";
constexpr const char* gnu_time = "/usr/bin/time";

bool have(const char* path) { return access(path, X_OK) == 0; }

// Installs the Debian packages for what is missing, as root; false when it cannot.
bool ensure_tools() {
    std::string missing;
    if (!have(gnu_time)) missing += " time";
    if (!have(fifteen)) missing += " sgt-puzzles";
    if (missing.empty()) return true;
    if (geteuid() != 0) {
        std::fprintf(stderr, "window_bench needs:%s. Install with: sudo apt-get install%s\n", missing.c_str(),
                     missing.c_str());
        return false;
    }
    const std::string command = "DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends" + missing;
    return std::system(command.c_str()) == 0 && have(gnu_time) && have(fifteen);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The figure /usr/bin/time -v wrote after `label`, or -1.
long time_figure(const std::string& report, const std::string& label) {
    const auto at = report.find(label);
    return at == std::string::npos ? -1 : std::atol(report.c_str() + at + label.size());
}

// User and system CPU time of a process so far, in clock ticks.
long cpu_ticks(pid_t pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

struct Measured {
    long peak_kb = -1;
    int status = -1;
};

Measured slidepix_game(const std::string& display, const std::filesystem::path& dir) {
    const std::string report = (dir / "slidepix.time").string();
    test::Process game({gnu_time, "-v", "-o", report, SLIDEPIX_BINARY},
                       {{"DISPLAY", display}, {"SLIDEPIX_DISPLAY", "window"}, {"SDL_VIDEODRIVER", ""}},
                       dir.string());
    test::XClient x(display);
    const unsigned long window = x.find_window("slidepix", 10s);
    if (!window) return {};
    std::this_thread::sleep_for(3s);  // the dissolve and the title
    x.type(window, "x");              // the control panel
    std::this_thread::sleep_for(300ms);
    x.type(window, "g");  // Go: the board
    std::this_thread::sleep_for(1s);
    for (const char* key : {"Left", "Up", "Right", "Down"}) {
        x.press(window, key);
        std::this_thread::sleep_for(100ms);
    }
    x.type(window, "c");  // the cheat, then the winning move and its tune
    std::this_thread::sleep_for(300ms);
    x.press(window, "Right");
    std::this_thread::sleep_for(2500ms);
    x.type(window, "x");  // after the win: the panel again
    std::this_thread::sleep_for(500ms);
    x.press(window, "Escape");  // ends the game
    Measured m;
    m.status = game.wait(10s);
    m.peak_kb = time_figure(read_file(report), "Maximum resident set size (kbytes): ");
    return m;
}

Measured fifteen_game(const std::string& display, const std::filesystem::path& dir) {
    const std::string report = (dir / "fifteen.time").string();
    test::Process game({gnu_time, "-v", "-o", report, fifteen}, {{"DISPLAY", display}}, dir.string());
    test::XClient x(display);
    const unsigned long window = x.find_window("Fifteen", 10s);
    if (!window) return {};
    std::this_thread::sleep_for(3s);
    for (const char* key : {"Left", "Up", "Right", "Down", "Left", "Up"}) {
        x.press(window, key);
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(2s);
    x.type(window, "q");  // the puzzles' key to quit
    Measured m;
    m.status = game.wait(10s);
    m.peak_kb = time_figure(read_file(report), "Maximum resident set size (kbytes): ");
    return m;
}

long idle_cpu_ticks(const std::string& display, const std::filesystem::path& dir) {
    test::Process game({SLIDEPIX_BINARY}, {{"DISPLAY", display}, {"SLIDEPIX_DISPLAY", "window"}, {"SDL_VIDEODRIVER", ""}},
                       dir.string());
    test::XClient x(display);
    if (!x.find_window("slidepix", 10s)) return -1;
    std::this_thread::sleep_for(3s);  // past the dissolve: at the title's key wait
    const long before = cpu_ticks(game.pid());
    std::this_thread::sleep_for(10s);
    return cpu_ticks(game.pid()) - before;
}

// Notes each present that shows a changed LCD on the way to the title's key wait, then
// ends the program.
class Counting : public host::Frontend {
public:
    explicit Counting(host::Frontend* inner) : inner_(inner) {}
    bool present(const host::Machine& m) override {
        const auto image = host::window::lcd_image(m);
        if (times.empty() || image != shown_) times.push_back(Clock::now());
        shown_ = image;
        return inner_ ? inner_->present(m) : true;
    }
    void wait(host::Input& input, std::optional<host::Clock::time_point> deadline) override {
        if (!deadline) throw host::Termination{0, false};  // the title's key wait
        if (inner_) {
            inner_->wait(input, deadline);
        } else {
            std::this_thread::sleep_until(*deadline);
        }
    }
    std::vector<Clock::time_point> times;  // of each present

private:
    host::Frontend* inner_;
    host::window::LcdImage shown_{};
};

struct Pace {
    double seconds;
    int presents;
    int busiest_second;  // the most presents in any one second
};

Pace title_pace(host::Frontend* inner) {
    Counting counting(inner);
    host::reset_machine(&counting);
    const auto start = Clock::now();
    try {
        slidepix_main();
    } catch (const host::Termination&) {
    }
    host::reset_machine(nullptr);
    int busiest = 0;
    for (std::size_t i = 0, j = 0; i < counting.times.size(); ++i) {
        while (counting.times[i] - counting.times[j] >= 1s) ++j;
        busiest = std::max(busiest, static_cast<int>(i - j + 1));
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(), static_cast<int>(counting.times.size()),
            busiest};
}

}  // namespace

int main() {
    if (!test::XServer::available()) {
        std::fprintf(stderr, "window_bench needs Xvfb: sudo apt-get install xvfb\n");
        return 1;
    }
    if (!ensure_tools()) return 1;
    const auto dir = std::filesystem::temp_directory_path() / ("slidepix-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int failures = 0;
    {
        test::XServer server;
        const Measured ours = slidepix_game(server.display(), dir);
        const Measured theirs = fifteen_game(server.display(), dir);
        std::printf("peak resident memory, title + a game + exit under Xvfb:\n");
        std::printf("  slidepix (window)  %6ld KiB  (exit %d)\n", ours.peak_kb, ours.status);
        std::printf("  sgt-fifteen        %6ld KiB  (exit %d)\n", theirs.peak_kb, theirs.status);
        if (ours.peak_kb > 0 && theirs.peak_kb > 0) {
            const bool met = ours.peak_kb * 3 <= theirs.peak_kb;
            std::printf("  ratio %.2f; goal at most 0.33: %s\n", double(ours.peak_kb) / theirs.peak_kb,
                        met ? "met" : "NOT MET");
            failures += !met;
        } else {
            ++failures;
        }
        const long ticks = idle_cpu_ticks(server.display(), dir);
        std::printf("CPU time over 10 s at the title's key wait: %ld ticks of %ld a second; goal 0: %s\n", ticks,
                    sysconf(_SC_CLK_TCK), ticks == 0 ? "met" : "NOT MET");
        failures += ticks != 0;
    }
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        std::string problem;
        auto window = host::window::WindowFrontend::open("slidepix", host::window::start_scale, problem);
        const Pace shown = title_pace(window.get());
        const Pace plain = title_pace(nullptr);
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        std::printf("start-up pause and dissolve to the title: window %.2f s, %d frames shown; a paced "
                    "front-end that draws nothing %.2f s, %d frames\n",
                    shown.seconds, shown.presents, plain.seconds, plain.presents);
        std::printf("  the most frames in any one second: window %d, nothing drawn %d; goal at most 60: %s\n",
                    shown.busiest_second, plain.busiest_second, shown.busiest_second <= 60 ? "met" : "NOT MET");
        failures += shown.busiest_second > 60;
    }
    std::filesystem::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
