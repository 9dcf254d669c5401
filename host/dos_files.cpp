#include "host/dos_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "host/dos_names.hpp"

namespace host {
namespace {

namespace fs = std::filesystem;

bool is_regular(const std::string& host_name) {
    struct stat st {};
    return ::stat(host_name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

struct Replacement {
    std::string temp_name;
    std::string target_name;
};

std::map<std::FILE*, Replacement>& replacements() {
    static std::map<std::FILE*, Replacement> open;
    return open;
}

// Opens a regular file for reading without ever blocking on a device or FIFO.
std::FILE* open_regular_for_reading(const std::string& host_name) {
    const int fd = ::open(host_name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

// The host name a file written under `dos_name` goes to: the existing regular file of
// that name, or a new one; none when something that is not a regular file has the name.
std::optional<std::string> write_target(std::string_view dos_name) {
    if (!is_plain_dos_name(dos_name)) return std::nullopt;
    const auto existing = resolve_dos_name(dos_name);
    if (!existing) return std::string(dos_name);
    if (!is_regular(*existing)) return std::nullopt;
    return existing;
}

}  // namespace

std::optional<std::string> resolve_dos_name(std::string_view dos_name) {
    if (!is_plain_dos_name(dos_name)) return std::nullopt;
    std::optional<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(".", error)) {
        const std::string name = entry.path().filename().string();
        if (name == dos_name) return name;
        if (dos_equal(name, dos_name) && (!found || name < *found)) found = name;
    }
    return found;
}

std::vector<std::string> list_dos_files(std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(".", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.') || !is_plain_dos_name(name) || !dos_wildcard_match(pattern, name)) continue;
        if (!is_regular(name)) continue;
        names.push_back(dos_upper(name));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::FILE* open_dos_file(std::string_view dos_name, std::string_view mode) {
    if (mode == "rb") {
        const auto host_name = resolve_dos_name(dos_name);
        return host_name ? open_regular_for_reading(*host_name) : nullptr;
    }
    if (mode == "wb") {
        const auto target = write_target(dos_name);
        return target ? std::fopen(target->c_str(), "wb") : nullptr;
    }
    return nullptr;
}

std::FILE* create_replacement(std::string_view dos_name) {
    const auto target = write_target(dos_name);
    if (!target) return nullptr;
    std::string temp = ".slidepix-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return nullptr;
    // Keep the old file's permissions, or give a new file the usual ones.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(target->c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    replacements()[file] = Replacement{temp, *target};
    return file;
}

bool commit_replacement(std::FILE* file) {
    const auto it = replacements().find(file);
    if (it == replacements().end()) return false;
    const Replacement r = it->second;
    replacements().erase(it);
    bool ok = std::fflush(file) == 0 && !std::ferror(file);
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    ok = ok && std::rename(r.temp_name.c_str(), r.target_name.c_str()) == 0;
    if (!ok) ::unlink(r.temp_name.c_str());
    return ok;
}

void discard_replacement(std::FILE* file) {
    const auto it = replacements().find(file);
    if (it == replacements().end()) return;
    const std::string temp = it->second.temp_name;
    replacements().erase(it);
    std::fclose(file);
    ::unlink(temp.c_str());
}

}  // namespace host
