#pragma once
// The player's own folder, for --home.
#include <string>

namespace host {

// Makes the player's folder for `program_name` the current directory:
// $XDG_DATA_HOME/<program_name>, or ~/.local/share/<program_name> when XDG_DATA_HOME is
// unset or not an absolute path. On first use the folder is made, with its parents, and
// the sample pictures are copied into it; afterwards it is only entered. Gives "" once
// it is the current directory, else what went wrong, as a message for the player.
std::string enter_home_folder(const std::string& program_name);

}  // namespace host
