#pragma once
// A row of the benchmark table (bench/run_all.sh gathers them from every benchmark): what
// was measured, the figure, what it is held against (a limit, a peer, or both), the
// figure over the first of those, and the result. A row is one line, "row" and the five
// fields after it separated by tabs, so that the driver finds it among a benchmark's
// own output and a person reading that output can still read it.
#include <cstdarg>
#include <cstdio>
#include <string>

namespace bench {

// printf into a string.
[[gnu::format(printf, 1, 2)]] inline std::string format(const char* pattern, ...) {
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// The figure over what it is held against, to two places (or `places`); "-" when that is 0.
inline std::string ratio(double measured, double against, int places = 2) {
    return against == 0 ? "-" : format("%.*f", places, measured / against);
}

// "PASS" when the figure meets its limit, else "FAIL".
inline const char* verdict(bool met) { return met ? "PASS" : "FAIL"; }

// "info": a figure shown beside a peer, with no limit of its own.
constexpr const char* info = "info";

inline void row(const std::string& what, const std::string& measured, const std::string& against,
                const std::string& ratio, const std::string& result) {
    std::printf("row\t%s\t%s\t%s\t%s\t%s\n", what.c_str(), measured.c_str(), against.c_str(), ratio.c_str(),
                result.c_str());
    std::fflush(stdout);
}

// A row that could not be measured here, and why ("sgt-fifteen missing: ...").
inline void missing(const std::string& what, const std::string& why) { row(what, "-", "-", "-", "n/a (" + why + ")"); }

}  // namespace bench
