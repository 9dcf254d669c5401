// A real terminal that shows sixel images: xterm as a VT340 under a virtual X server. The
// probe's picture, found in a screenshot of the screen, is the script's LCD pixel for pixel.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.hpp"

namespace {

using Clock = std::chrono::steady_clock;

bool on_path(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Starts a program with these arguments; its standard output goes to `out_fd` when given.
pid_t start(const std::vector<std::string>& args, int out_fd = -1, const std::vector<std::string>& env = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (out_fd >= 0) dup2(out_fd, 1);
        for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A screenshot of the whole screen, as xwd writes it, read as 0xRRGGBB pixels.
struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::optional<Shot> screenshot(const std::string& display) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t pid = start({"xwd", "-root", "-silent", "-display", display}, fds[1]);
    close(fds[1]);
    std::string data;
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    // The XWD header: 25 big-endian 32-bit fields, the window name, the colour map, pixels.
    const auto field = [&](int i) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * i;
        return static_cast<std::uint32_t>(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    };
    if (data.size() < 100 || field(1) != 7 || field(2) != 2 || field(11) != 32) return std::nullopt;
    Shot shot;
    shot.width = static_cast<int>(field(4));
    shot.height = static_cast<int>(field(5));
    const std::size_t start_of_pixels = field(0) + 12 * field(19);
    const std::size_t line = field(12);
    const bool lsb = field(7) == 0;
    if (data.size() < start_of_pixels + line * static_cast<std::size_t>(shot.height)) return std::nullopt;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + start_of_pixels + y * line + 4 * x;
            const std::uint32_t v = lsb ? (p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24) : (p[3] | p[2] << 8 | p[1] << 16 | p[0] << 24);
            shot.pixels.push_back(v & 0xFFFFFF);
        }
    }
    return shot;
}

// Where the screen shows `lcd` at `scale`, dark pixels in one colour and light in another.
bool shows_lcd(const Shot& shot, const test::Screen& lcd, int scale) {
    const int w = 240 * scale, h = 64 * scale;
    for (int oy = 0; oy + h <= shot.height; ++oy) {
        for (int ox = 0; ox + w <= shot.width; ++ox) {
            const std::uint32_t dark = lcd.dark(0, 0) ? shot.at(ox, oy) : 0, light = lcd.dark(0, 0) ? 0 : shot.at(ox, oy);
            std::optional<std::uint32_t> colour[2] = {lcd.dark(0, 0) ? std::nullopt : std::optional(light),
                                                       lcd.dark(0, 0) ? std::optional(dark) : std::nullopt};
            bool all = true;
            for (int y = 0; y < h && all; ++y) {
                for (int x = 0; x < w && all; ++x) {
                    std::optional<std::uint32_t>& want = colour[lcd.dark(x / scale, y / scale) ? 1 : 0];
                    if (!want) want = shot.at(ox + x, oy + y);
                    all = shot.at(ox + x, oy + y) == *want && (!colour[0] || !colour[1] || *colour[0] != *colour[1]);
                }
            }
            if (all) return true;
        }
    }
    return false;
}

TEST(XtermSixel, TheProbesPictureShowsPixelForPixel) {
    if (!on_path("xterm") || !on_path("Xvfb") || !on_path("xwd"))
        GTEST_SKIP() << "needs xterm, Xvfb and xwd (Debian's xterm, xvfb and x11-apps; make deps installs them)";
    const auto run = test::run_program(TERMINAL_PROBE_BINARY, "x");
    const auto lcd = test::parse_trace(run.out).screens().at(0);

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t server = start({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1024x640x24",
                                "-nolisten", "tcp"});
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string display = ":" + number;
    // 130 x 40 cells of xterm's 6 x 13 font: room for the LCD at scale 3.
    const pid_t xterm = start({"xterm", "-display", display, "-ti", "vt340", "-geometry", "130x40", "-e", "env",
                               "SLIDEPIX_DISPLAY=terminal", "LC_ALL=C.UTF-8", "SLIDEPIX_TIME=1000000",
                               TERMINAL_PROBE_BINARY});
    bool found = false;
    int scale_found = 0;
    for (const auto until = Clock::now() + std::chrono::seconds(30); !found && Clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto shot = screenshot(display);
        if (!shot) continue;
        for (int scale = 4; scale >= 1 && !found; --scale) {
            found = shows_lcd(*shot, lcd, scale);
            if (found) scale_found = scale;
        }
    }
    stop(xterm);
    stop(server);
    EXPECT_TRUE(found) << "no screenshot shows the probe's LCD";
    EXPECT_GE(scale_found, 2) << "the largest whole scale that fits";
}

}  // namespace
