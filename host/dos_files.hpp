#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The current directory seen as a DOS disk.

// The host name of the directory entry that a DOS name stands for (case-insensitive; an
// exact match first), whatever kind of entry it is; none for a name that is not plain 8.3.
std::optional<std::string> resolve_dos_name(std::string_view dos_name);
// The names of the regular, visible files whose names are plain 8.3 names matching the
// pattern, in upper case, ascending and without repeats.
std::vector<std::string> list_dos_files(std::string_view pattern);

std::FILE* open_dos_file(std::string_view dos_name, std::string_view mode);
std::FILE* create_replacement(std::string_view dos_name);
bool commit_replacement(std::FILE* file);
void discard_replacement(std::FILE* file);

}  // namespace host
