#pragma once
// Runs slidepix or slidehlp as a player would, through the script front-end, and reads
// back its trace.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace test {

struct Run {
    int status = -1;
    std::string out;  // the trace
    std::string err;
};

struct RunOptions {
    std::string display = "script";              // SLIDEPIX_DISPLAY; empty: unset
    std::string time = "1000000";                // SLIDEPIX_TIME; empty: unset
    std::filesystem::path directory;             // the current directory; empty: this one
    std::map<std::string, std::string> env;      // more variables
    long file_size_limit = -1;                   // RLIMIT_FSIZE in bytes, -1 none
    std::string stdout_to;                       // a file for standard output, "-" closed; empty: read back
    bool ordinary_user = false;                  // when the tests run as root, run as uid and gid 65534
    std::vector<std::string> arguments;          // after the program's name
};

// The status of a run whose program could not be started, e.g. by an ordinary user who
// cannot reach it.
constexpr int not_started = 127;

Run run_program(const std::string& binary, const std::string& keys, const RunOptions& options = {});
Run run_game(const std::string& keys, const RunOptions& options = {});
Run run_reader(const std::string& keys, const RunOptions& options = {});

// One screen block of a trace.
struct Screen {
    int number = 0;
    std::string mode;  // "text" or "graphics"
    int row = 0, col = 0;
    long lcd = 0;
    std::vector<std::string> lines;  // 8 text rows without their bars, or 64 pixel rows
    std::string inverse;             // what follows "inverse:", e.g. " 0:9-25" or " none"
    bool dark(int x, int y) const { return lines[y][x] == '#'; }
    // Whether one of its lines holds `text`.
    bool shows(const std::string& text) const;
};

// What a screen is looked for by; an empty field matches every screen.
struct Looks {
    std::string mode;  // "text" or "graphics"
    std::string text;  // held by one of its lines
};

// The first of `screens` that looks as asked; nullptr when none does.
const Screen* find_screen(const std::vector<Screen>& screens, const Looks& looks);
// The first after the screen `after` that looks as asked; nullptr when none does, or when
// `after` is nullptr itself, so that a search from a screen not found finds nothing.
const Screen* find_screen(const std::vector<Screen>& screens, const Looks& looks, const Screen* after);
// The screens from `first` on: [0] is `first`, [k] the one at the k-th key wait after it;
// none when `first` is nullptr.
std::vector<Screen> screens_from(const std::vector<Screen>& screens, const Screen* first);

// A trace as screen blocks and event lines, in order.
struct Trace {
    struct Item {
        bool is_screen;
        Screen screen;
        std::string event;
    };
    std::vector<Item> items;

    std::vector<Screen> screens() const;
    std::vector<std::string> events() const;  // every line that is not part of a screen block
    const Screen& last() const;
};

Trace parse_trace(const std::string& out);

// A key script of `keys` typed `times` times over: repeated("<down>", 3) is
// "<down><down><down>"; empty for 0 times.
std::string repeated(const std::string& keys, int times);

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::filesystem::path path_;
};

}  // namespace test
