#include "host/run.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include "host/key_script.hpp"
#include "host/machine.hpp"
#include "host/script_frontend.hpp"
#include "host/terminal/terminal_frontend.hpp"

namespace host {
namespace {

std::string read_stdin() {
    std::string text;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
    return text;
}

bool read_fixed_time(const char* program_name, std::optional<std::uint32_t>& out) {
    const char* value = std::getenv("SLIDEPIX_TIME");
    if (!value || !*value) return true;
    char* end = nullptr;
    const unsigned long long seconds = std::strtoull(value, &end, 10);
    if (*end != '\0' || *value == '-') {
        std::fprintf(stderr, "%s: SLIDEPIX_TIME must be a number of seconds, not \"%s\"\n", program_name, value);
        return false;
    }
    out = static_cast<std::uint32_t>(seconds);
    return true;
}

int run_on(Frontend* frontend, int (*entry)(), std::optional<std::uint32_t> fixed_time) {
    reset_machine(frontend);
    machine().fixed_time = fixed_time;
    int status = 0;
    bool by_itself = true;
    try {
        status = entry();
    } catch (const Termination& t) {
        status = t.status;
        by_itself = t.by_itself;
    }
    std::fflush(stdout);
    if (frontend && by_itself) frontend->program_ended(machine(), status);
    return status;
}

}  // namespace

int run(const char* program_name, int (*entry)(), bool needs_display) {
    // A file that may grow no further (`ulimit -f`) fails the write that would grow it, so
    // that the program reports the failure and goes on, instead of ending by a signal.
    std::signal(SIGXFSZ, SIG_IGN);

    std::optional<std::uint32_t> fixed_time;
    if (!read_fixed_time(program_name, fixed_time)) return 2;

    const char* display = std::getenv("SLIDEPIX_DISPLAY");
    std::string kind = display ? display : "";
    if (kind.empty()) kind = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) ? "terminal" : "none";

    if (kind == "none") {
        if (needs_display) {
            // Say why there is no display: the setting, or input or output that is not a terminal.
            std::fprintf(stderr, "%s: needs a terminal to show its pages (%s)\n", program_name,
                         display && *display ? "SLIDEPIX_DISPLAY=none" : "standard input or output is not a terminal");
            return 1;
        }
        return run_on(nullptr, entry, fixed_time);
    }
    if (kind == "script") {
        const KeyScript script = parse_key_script(read_stdin());
        if (!script.error.empty()) {
            std::fprintf(stderr, "%s: key script: %s\n", program_name, script.error.c_str());
            return 2;
        }
        ScriptFrontend frontend(script.keys, stdout);
        return run_on(&frontend, entry, fixed_time);
    }
    if (kind == "terminal") {
        auto start = terminal::open_terminal(program_name);
        if (!start.frontend) return start.status;
        const int status = run_on(start.frontend.get(), entry, fixed_time);
        start.frontend->close(machine());
        return status;
    }
    std::fprintf(stderr, "%s: SLIDEPIX_DISPLAY must be terminal, script or none, not \"%s\"\n", program_name,
                 kind.c_str());
    return 2;
}

}  // namespace host
