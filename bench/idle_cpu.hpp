#pragma once
// The CPU a program spends at rest: at the title's key wait, over idle_time, read from
// the child's own CPU clock. The limit is none at all: a key wait sleeps until a key.
#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <string>

#include "bench_row.hpp"

namespace bench {

constexpr std::chrono::seconds idle_time{10};

// The CPU time a child has used so far, in seconds (all its threads, to the nanosecond);
// -1 when it cannot be read.
inline double cpu_seconds(pid_t pid) {
    clockid_t clock{};
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// What the table calls the idle row of the front-end `where` ("terminal half").
inline std::string idle_what(const std::string& where) {
    return format("CPU time over %lld s at the title's key wait, ", static_cast<long long>(idle_time.count())) + where;
}

// The table's row for `seconds` of CPU at rest in `where`.
inline void idle_row(const std::string& where, double seconds) {
    row(idle_what(where), format("%.6f s", seconds), "limit 0", "-", verdict(seconds == 0));
}

}  // namespace bench
