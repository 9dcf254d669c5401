#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The current directory seen as a DOS disk. Every entry shows by its DOS name (its own
// 8.3 name or its alias, see dos_names_of), and the search and the opening read the
// directory the same way, so that a name listed is the file opened.

// A file the directory search found.
struct DosFile {
    std::string name;       // its DOS name, upper case
    std::string host_name;  // the entry it stands for
};

// The size of a file the search found, for the DTA: 4 GiB - 1 for anything larger, 0 for
// one that is gone. Asked only of the files the search hands out, so that a listing of a
// big directory reads each entry's name and type, nothing more.
std::uint32_t dos_file_size(const DosFile& file);

// The host name of the directory entry a DOS name stands for, any case, whatever kind of
// entry it is: of the entries showing that name, the one whose host name is the name
// itself in upper case, else the first host name in byte order. None for a name that is
// not plain 8.3 or that no entry shows.
std::optional<std::string> resolve_dos_name(std::string_view dos_name);
// The regular, visible files whose DOS names match the pattern, ascending by name
// without repeats (a repeat's size is that of the file its name opens). Reads the
// directory once.
std::vector<DosFile> list_dos_files(std::string_view pattern);

// Modes "rb" and "wb"; nullptr for any other mode, a name that no regular file answers
// to (for "wb": that something else has), or a file that cannot be opened.
std::FILE* open_dos_file(std::string_view dos_name, std::string_view mode);
// A file written whole under `dos_name`, see dos_create_replacement. Refused (nullptr)
// when the name is not plain 8.3, when something other than a regular file has it, or
// when the user may not write the file it names. A symbolic link is followed: the file
// it leads to is replaced, beside which the temporary file is made.
std::FILE* create_replacement(std::string_view dos_name);
// Flushes, syncs and closes the file, then renames it over its target and syncs the
// target's directory; false, with the temporary file removed and the target untouched,
// when any step up to the rename fails.
bool commit_replacement(std::FILE* file);
void discard_replacement(std::FILE* file);

}  // namespace host
