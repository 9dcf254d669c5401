#pragma once
// The game lists files by DOS 8.3 names; a picture written under any other name shows
// there under an alias, or not at all.
#include <optional>
#include <string>

namespace slidepic {

// What to tell the user about the name of the picture file just written at `path`:
// nothing for a plain 8.3 name; else that it is none, and the alias the game lists it
// as beside the other files of its directory, or that the game will not list it.
std::optional<std::string> dos_name_warning(const std::string& path);

}  // namespace slidepic
