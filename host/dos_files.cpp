#include "host/dos_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "host/dos_names.hpp"

namespace host {
namespace {

// One entry of the current directory with the name DOS shows for it.
struct Entry {
    std::string host_name;
    std::string dos_name;
    unsigned char type;  // as the directory tells it (DT_REG, DT_LNK, ... DT_UNKNOWN)
};

// The entries of the current directory that show a DOS name, read in one pass; none
// when the directory cannot be read, and those read so far when reading fails midway.
std::vector<Entry> read_directory() {
    std::vector<std::string> host_names;
    std::vector<unsigned char> types;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("."), ::closedir);
    if (!dir) return {};
    while (const dirent* e = ::readdir(dir.get())) {
        host_names.emplace_back(e->d_name);
        types.push_back(e->d_type);
    }
    std::vector<std::string> dos_names = dos_names_of(host_names);
    std::vector<Entry> entries;
    entries.reserve(host_names.size());
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        if (!dos_names[i].empty()) entries.push_back({std::move(host_names[i]), std::move(dos_names[i]), types[i]});
    }
    return entries;
}

// The order in which entries showing one name answer to it: the entry whose host name is
// that name first, then the host names in byte order.
bool answers_before(const Entry& a, const Entry& b) {
    if (a.dos_name != b.dos_name) return a.dos_name < b.dos_name;
    const bool a_exact = a.host_name == a.dos_name, b_exact = b.host_name == b.dos_name;
    if (a_exact != b_exact) return a_exact;
    return a.host_name < b.host_name;
}

struct Replacement {
    std::string temp_path;
    std::string target_path;
    std::string directory;  // where both stand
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

bool is_regular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where a file written under `dos_name` goes, and the permissions a replacement of it gets.
struct WritePlace {
    std::string target_path;
    std::string directory;
    mode_t mode = 0;
};

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new file of that name here, or the regular file the name answers to, followed
// through symbolic links; none when something else has the name, or when the file is not
// one the user may write, as opening it for writing (without emptying it) tells.
std::optional<WritePlace> write_place(std::string_view dos_name) {
    if (!is_plain_dos_name(dos_name)) return std::nullopt;
    const auto existing = resolve_dos_name(dos_name);
    if (!existing) return WritePlace{std::string(dos_name), ".", new_file_mode()};
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(existing->c_str(), nullptr), std::free);
    if (!real || !is_regular(real.get())) return std::nullopt;
    const int fd = ::open(real.get(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return std::nullopt;
    std::string path = real.get();
    std::string directory = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
    return WritePlace{std::move(path), std::move(directory), st.st_mode & 07777};
}

// Makes a completed rename last through a crash; a directory that cannot be synced
// changes nothing about the save, which stands whole either way.
void sync_directory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::optional<std::string> resolve_dos_name(std::string_view dos_name) {
    if (!is_plain_dos_name(dos_name)) return std::nullopt;
    const std::string wanted = dos_upper(dos_name);
    const std::vector<Entry> entries = read_directory();
    const Entry* found = nullptr;
    for (const Entry& e : entries) {
        if (e.dos_name == wanted && (!found || answers_before(e, *found))) found = &e;
    }
    return found ? std::optional<std::string>(found->host_name) : std::nullopt;
}

std::vector<DosFile> list_dos_files(std::string_view pattern) {
    std::vector<Entry> entries = read_directory();
    std::erase_if(entries, [pattern](const Entry& e) { return !dos_wildcard_match(pattern, e.dos_name); });
    std::sort(entries.begin(), entries.end(), answers_before);
    // Only the entry a name opens stands for it, whatever kind of entry it is.
    const auto repeats = std::unique(entries.begin(), entries.end(),
                                     [](const Entry& a, const Entry& b) { return a.dos_name == b.dos_name; });
    entries.erase(repeats, entries.end());
    std::vector<DosFile> files;
    for (Entry& e : entries) {
        // The directory tells a regular file from the rest; a link (followed, as opening
        // follows it) or a file system that does not say is asked.
        const bool regular = e.type == DT_REG || ((e.type == DT_LNK || e.type == DT_UNKNOWN) && is_regular(e.host_name));
        if (regular) files.push_back({std::move(e.dos_name), std::move(e.host_name)});
    }
    return files;
}

std::uint32_t dos_file_size(const DosFile& file) {
    struct stat st {};
    if (::stat(file.host_name.c_str(), &st) != 0) return 0;
    return static_cast<std::uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
}

std::FILE* open_dos_file(std::string_view dos_name, std::string_view mode) {
    if (mode == "rb") {
        const auto host_name = resolve_dos_name(dos_name);
        return host_name ? open_regular_for_reading(*host_name) : nullptr;
    }
    if (mode == "wb") {
        const auto place = write_place(dos_name);
        return place ? std::fopen(place->target_path.c_str(), "wb") : nullptr;
    }
    return nullptr;
}

std::FILE* create_replacement(std::string_view dos_name) {
    const auto place = write_place(dos_name);
    if (!place) return nullptr;
    std::string temp = place->directory + "/.slidepix-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return nullptr;
    ::fchmod(fd, place->mode);
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    replacements()[file] = Replacement{temp, place->target_path, place->directory};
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
    ok = ok && std::rename(r.temp_path.c_str(), r.target_path.c_str()) == 0;
    if (!ok) {
        ::unlink(r.temp_path.c_str());
        return false;
    }
    sync_directory(r.directory);
    return true;
}

void discard_replacement(std::FILE* file) {
    const auto it = replacements().find(file);
    if (it == replacements().end()) return;
    const std::string temp = it->second.temp_path;
    replacements().erase(it);
    std::fclose(file);
    ::unlink(temp.c_str());
}

}  // namespace host
