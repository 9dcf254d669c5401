// Listing a big directory through the DOS directory search (find first, then find next
// to the end, as the file chooser starts it), against `find . -maxdepth 1 -iname '*.RLM'`
// reading the same directory, in the same run. Arguments: the number of files, then
// their names: 0 for 8.3 names (P0000001.RLM ...), 1 for long names that all get aliases
// of one stem (holiday picture 00001.rlm ...).
//
//   build/bench/dos_listing_bench
//
// The last lines give the listing's time as a multiple of find's for each directory, as
// the benchmark table's rows (bench/bench_row.hpp).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_row.hpp"
#include "table_reporter.hpp"
#include "host/platform.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum NameStyle { short_names = 0, long_names = 1 };

// A directory of `count` empty picture files, made on first use and removed at exit.
class Directory {
public:
    Directory(int count, NameStyle style) {
        std::string pattern = (fs::temp_directory_path() / "slidepix-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
        for (int i = 1; i <= count; ++i) {
            char name[64];
            if (style == short_names) std::snprintf(name, sizeof name, "P%07d.RLM", i);
            else std::snprintf(name, sizeof name, "holiday picture %05d.rlm", i);
            const int fd = ::open((path_ / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) throw std::runtime_error("cannot create a file");
            ::close(fd);
        }
    }
    ~Directory() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& directory(int count, NameStyle style) {
    static std::map<std::pair<int, int>, std::unique_ptr<Directory>> made;
    auto& dir = made[{count, style}];
    if (!dir) dir = std::make_unique<Directory>(count, style);
    return dir->path();
}

// Runs the benchmark body with the directory as the current directory.
class InDirectory {
public:
    explicit InDirectory(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
    ~InDirectory() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

void BM_DosListing(benchmark::State& state) {
    const InDirectory here(directory(static_cast<int>(state.range(0)), static_cast<NameStyle>(state.range(1))));
    std::uint8_t dta[43] = {};
    long names = 0;
    for (auto _ : state) {
        host::dos_set_dta(dta);
        names = 0;
        for (bool more = host::dos_find_first("*.RLM", 0); more; more = host::dos_find_next()) ++names;
        benchmark::DoNotOptimize(dta);
    }
    state.counters["names"] = static_cast<double>(names);
}

bool find_failed = false;  // no ratio without find's own time

void BM_Find(benchmark::State& state) {
    const InDirectory here(directory(static_cast<int>(state.range(0)), static_cast<NameStyle>(state.range(1))));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    char find[] = "find", dot[] = ".", maxdepth[] = "-maxdepth", one[] = "1", iname[] = "-iname", glob[] = "*.RLM";
    char* argv[] = {find, dot, maxdepth, one, iname, glob, nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("find cannot be started");
            find_failed = true;
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("find failed");
            find_failed = true;
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void directories(benchmark::internal::Benchmark* b) {
    for (int style : {short_names, long_names}) {
        for (int count : {10000, 50000}) b->Args({count, style});
    }
}

// The listing may take this many times as long as find on the same directory.
constexpr double times_find = 3;

// "50000 8.3 names" for the arguments "50000/0".
std::string describe(const std::string& args) {
    const auto slash = args.find('/');
    return args.substr(0, slash) + (args.substr(slash + 1) == "0" ? " files, 8.3 names" : " files, long names");
}

// The console report, and at the end each listing's time over find's on the same directory.
class RatioReporter : public bench::TableReporter {
    void take(const Run& run) override {
        std::string name = run.benchmark_name();  // BM_Find/50000/0/real_time
        name = name.substr(0, name.rfind("/real_time"));
        const auto slash = name.find('/');
        seconds_[name.substr(slash + 1)][name.substr(0, slash)] = run.GetAdjustedRealTime();
    }
    void print_rows() override {
        for (const auto& [args, times] : seconds_) {
            const auto listing = times.find("BM_DosListing"), find = times.find("BM_Find");
            if (listing == times.end()) continue;
            const std::string what = "DOS listing of " + describe(args);
            if (find_failed || find == times.end()) {
                bench::missing(what, "find did not run");
                continue;
            }
            bench::row(what, bench::format("%.1f ms", listing->second),
                       bench::format("find %.1f ms, limit %.0f x", find->second, times_find),
                       bench::ratio(listing->second, find->second), bench::verdict(listing->second <= times_find * find->second));
        }
    }

    std::map<std::string, std::map<std::string, double>> seconds_;
};

}  // namespace

BENCHMARK(BM_DosListing)->Apply(directories)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Find)->Apply(directories)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
