#include "convert/dos_name_warning.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "host/dos_names.hpp"

namespace slidepic {
namespace {

// The names of the entries of `directory`; those read so far when reading fails.
std::vector<std::string> entry_names(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator at(directory, error), end; !error && at != end; at.increment(error))
        names.push_back(at->path().filename().string());
    return names;
}

}  // namespace

std::optional<std::string> dos_name_warning(const std::string& path) {
    const std::filesystem::path file(path);
    const std::string name = file.filename().string();
    if (host::is_plain_dos_name(name)) return std::nullopt;
    const std::string alias =
        host::alias_for_new_file(entry_names(file.has_parent_path() ? file.parent_path() : "."), name);
    const std::string start = "\"" + name + "\" is not a DOS 8.3 name; ";
    return start + (alias.empty() ? "the game will not list it" : "the game lists it as " + alias);
}

}  // namespace slidepic
