#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace test {

Run run_program(const std::string& binary, const std::string& keys, const RunOptions& options) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        if (options.ordinary_user && geteuid() == 0) {
            const uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(not_started);
        }
        if (options.stdout_to == "-") {
            close(1);
        } else if (!options.stdout_to.empty()) {
            const int fd = open(options.stdout_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) _exit(127);
            dup2(fd, 1);
            close(fd);
        }
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
        if (options.display.empty()) {
            // The automatic choice: no graphical display, unless a test gives one.
            unsetenv("SLIDEPIX_DISPLAY");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        } else {
            setenv("SLIDEPIX_DISPLAY", options.display.c_str(), 1);
        }
        if (options.time.empty()) unsetenv("SLIDEPIX_TIME");
        else setenv("SLIDEPIX_TIME", options.time.c_str(), 1);
        for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
        if (options.file_size_limit >= 0) {
            // The signal as a shell leaves it after `ulimit -f`: the program must cope
            // with it itself.
            signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(binary.c_str())};
        for (const auto& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Feed the keys and drain both outputs together, so that no pipe fills up.
    Run run;
    std::size_t written = 0;
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);
    bool out_open = true, err_open = true, in_open = true;
    if (keys.empty()) {
        close(in[1]);
        in_open = false;
    }
    while (out_open || err_open) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in_open ? in[1] : -1, POLLOUT, 0}};
        if (poll(fds, 3, -1) < 0) continue;
        char buffer[65536];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                (i == 0 ? out_open : err_open) = false;
            } else {
                (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
        if (in_open && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in[1], keys.data() + written, keys.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n < 0 || written == keys.size()) {
                close(in[1]);
                in_open = false;
            }
        }
    }
    if (in_open) close(in[1]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

Run run_game(const std::string& keys, const RunOptions& options) { return run_program(SLIDEPIX_BINARY, keys, options); }

Run run_reader(const std::string& keys, const RunOptions& options) { return run_program(SLIDEHLP_BINARY, keys, options); }

Trace parse_trace(const std::string& out) {
    Trace trace;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("= ")) {
            trace.items.push_back({false, {}, line});
            continue;
        }
        Screen s;
        char mode[16] = {};
        std::sscanf(line.c_str(), "= %d %15s %d,%d lcd=%ld", &s.number, mode, &s.row, &s.col, &s.lcd);
        s.mode = mode;
        const int rows = s.mode == "graphics" ? 64 : 8;
        for (int r = 0; r < rows && std::getline(in, line); ++r) {
            if (s.mode == "text") line = line.substr(1, line.size() - 2);
            s.lines.push_back(line);
        }
        if (s.mode == "text" && std::getline(in, line)) s.inverse = line.substr(std::string("inverse:").size());
        trace.items.push_back({true, std::move(s), {}});
    }
    return trace;
}

std::vector<Screen> Trace::screens() const {
    std::vector<Screen> out;
    for (const auto& item : items) {
        if (item.is_screen) out.push_back(item.screen);
    }
    return out;
}

std::vector<std::string> Trace::events() const {
    std::vector<std::string> out;
    for (const auto& item : items) {
        if (!item.is_screen) out.push_back(item.event);
    }
    return out;
}

const Screen& Trace::last() const {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->is_screen) return it->screen;
    }
    throw std::runtime_error("trace has no screen");
}

bool Screen::shows(const std::string& text) const {
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

namespace {

const Screen* find_from(const std::vector<Screen>& screens, const Looks& looks, int first_number) {
    for (const Screen& s : screens) {
        if (s.number < first_number) continue;
        if (!looks.mode.empty() && s.mode != looks.mode) continue;
        if (!looks.text.empty() && !s.shows(looks.text)) continue;
        return &s;
    }
    return nullptr;
}

}  // namespace

const Screen* find_screen(const std::vector<Screen>& screens, const Looks& looks) {
    return find_from(screens, looks, 0);
}

const Screen* find_screen(const std::vector<Screen>& screens, const Looks& looks, const Screen* after) {
    return after ? find_from(screens, looks, after->number + 1) : nullptr;
}

std::vector<Screen> screens_from(const std::vector<Screen>& screens, const Screen* first) {
    std::vector<Screen> out;
    for (const Screen& s : screens)
        if (first && s.number >= first->number) out.push_back(s);
    return out;
}

std::string repeated(const std::string& keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += keys;
    return out;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "slidepix-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream file(path_ / name, std::ios::binary);
    file << bytes;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream file(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace test
