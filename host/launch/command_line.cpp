#include "host/launch/command_line.hpp"

#include <string_view>

namespace host {

CommandLine parse_command_line(const ProgramInfo& program, int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--help" || arg == "--version") && argc == 2) {
            line.asks = arg == "--help" ? CommandLine::Asks::help : CommandLine::Asks::version;
        } else if (arg == "--home" && program.offers_home && !line.home) {
            line.home = true;
        } else {
            line.asks = CommandLine::Asks::usage_error;
            line.error = arg.starts_with('-') ? "unknown option " + std::string(arg) : "unexpected argument " + std::string(arg);
            if (arg == "--help" || arg == "--version") line.error = std::string(arg) + " takes no other argument";
            if (arg == "--home" && program.offers_home) line.error = "--home given twice";
            return line;
        }
    }
    return line;
}

std::string help_text(const ProgramInfo& p) {
    const std::string name = p.name;
    std::string text = "Usage: " + name + (p.offers_home ? " [--home]\n" : "\n");
    text += "       " + name + " --help | --version\n\n";
    text += std::string(p.summary) + "\n\nOptions:\n";
    if (p.offers_home) {
        text +=
            "  --home       play in your own folder, $XDG_DATA_HOME/" + name + " (by default\n"
            "               ~/.local/share/" + name + "), made on first use with the sample pictures\n";
    }
    text += "  --help       show this help and exit\n";
    text += "  --version    show the version and exit\n\n";
    text += "Keys:\n" + std::string(p.keys) + "\n";
    text +=
        "Environment:\n"
        "  SLIDEPIX_DISPLAY  window, terminal, script or none; unset, the window when there\n"
        "                    is a graphical display, else the terminal when standard input\n"
        "                    and output are one, else none\n"
        "  SLIDEPIX_PIXELS   in the terminal, how the LCD's pixels show: kitty or sixel\n"
        "                    (images), half, braille, quadrant or sextant (characters)\n"
        "  SLIDEPIX_SOUND    off: no tones\n"
        "  SLIDEPIX_TIME     fixes the clock, in seconds (and with it the shuffle)\n\n";
    text += "Files:\n" + std::string(p.files);
    return text;
}

std::string version_text(const ProgramInfo& p) { return std::string(p.name) + " 1.0\n"; }

}  // namespace host
