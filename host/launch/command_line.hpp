#pragma once
// The command line of a program on the virtual palmtop. The programs themselves take no
// argument: the host answers --help and --version, and --home for a program that offers
// it, before the palmtop starts.
#include <string>

namespace host {

// What a program tells about itself for its --help.
struct ProgramInfo {
    const char* name;     // "slidepix"
    const char* summary;  // what it is, in a sentence or two
    const char* keys;     // its keys in brief, one a line
    const char* files;    // what it reads and writes, and where
    bool offers_home;     // it takes --home: play in the player's own folder
};

struct CommandLine {
    enum class Asks { run, help, version, usage_error };
    Asks asks = Asks::run;
    bool home = false;  // --home was given
    std::string error;  // for usage_error: what was wrong, as one line
};

// What argv (after the program's name) asks for: a program run, with --home where it is
// offered; --help or --version alone; anything else is a usage error.
CommandLine parse_command_line(const ProgramInfo& program, int argc, char** argv);

// The --help text: usage, what the program is, its options and keys in brief, the
// environment variables the host reads, and where files go.
std::string help_text(const ProgramInfo& program);

// "slidepix 1.0".
std::string version_text(const ProgramInfo& program);

}  // namespace host
