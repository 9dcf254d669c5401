#include "host/launch/home_folder.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "host/dos_names.hpp"

namespace host {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> home_folder(const std::string& program_name) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && fs::path(data).is_absolute()) return fs::path(data) / program_name;
    const char* home = std::getenv("HOME");
    if (home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / program_name;
    return std::nullopt;
}

// Where the sample pictures are: installed beside the program (<prefix>/bin and
// <prefix>/share/slidepix/pictures, wherever the prefix was unpacked), or, for a
// program run from its build folder, in the source tree above it.
std::optional<fs::path> sample_pictures() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    for (const fs::path& candidate :
         {program.parent_path().parent_path() / "share" / "slidepix" / "pictures",
          program.parent_path().parent_path() / "pictures"}) {
        if (fs::is_directory(candidate, error)) return candidate;
    }
    return std::nullopt;
}

// Copies the sample pictures, the *.RLM files, into `folder`.
void seed(const fs::path& folder) {
    const auto samples = sample_pictures();
    if (!samples) return;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(*samples, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !dos_wildcard_match("*.RLM", name) || !is_plain_dos_name(name)) continue;
        fs::copy_file(entry.path(), folder / name, fs::copy_options::skip_existing, error);
    }
}

}  // namespace

std::string enter_home_folder(const std::string& program_name) {
    const auto folder = home_folder(program_name);
    if (!folder) return "--home needs HOME or XDG_DATA_HOME to name a folder";
    std::error_code error;
    if (!fs::is_directory(*folder, error)) {
        fs::create_directories(*folder, error);
        if (error) return "cannot make your folder " + folder->string() + ": " + error.message();
        seed(*folder);
    }
    if (::chdir(folder->c_str()) != 0) return "cannot enter your folder " + folder->string() + ": " + std::strerror(errno);
    return "";
}

}  // namespace host
