#include "convert/options.hpp"

#include <cctype>
#include <charconv>
#include <vector>

namespace slidepic {
namespace {

template <typename T>
struct Named {
    const char* name;
    T value;
};

constexpr Named<Dither> dithers[] = {
    {"floyd", Dither::floyd}, {"atkinson", Dither::atkinson}, {"bayer", Dither::bayer}, {"threshold", Dither::threshold}};
constexpr Named<Format> formats[] = {{"rlm", Format::rlm}, {"pbm", Format::pbm}, {"png", Format::png}};
constexpr Named<bool> backgrounds[] = {{"white", false}, {"black", true}};

template <typename T, std::size_t n>
std::optional<T> named(const Named<T> (&table)[n], const std::string& text) {
    for (const auto& entry : table) {
        if (text == entry.name) return entry.value;
    }
    return std::nullopt;
}

std::optional<float> number_in(const std::string& text, float low, float high) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || !(value >= low && value <= high)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Format> format_of_name(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return std::nullopt;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return named(formats, extension);
}

ParsedOptions parse_options(int argc, const char* const* argv) {
    ParsedOptions parsed;
    Options& o = parsed.options;
    std::vector<std::string> names;
    bool options_end = false;
    for (int i = 0; i < argc && parsed.usage_error.empty(); ++i) {
        const std::string arg = argv[i];
        if (options_end || arg == "-" || !arg.starts_with("--")) {
            if (!options_end && arg.size() > 1 && arg[0] == '-') {
                parsed.usage_error = "unknown option '" + arg + "'";
                break;
            }
            names.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        std::optional<std::string> value;
        if (equals != std::string::npos) value = arg.substr(equals + 1);
        const auto flag = [&](auto set) {
            if (value) {
                parsed.usage_error = "option '" + name + "' takes no value";
                return;
            }
            set();
        };
        // The value of an option that needs one: after "=", or the next argument.
        const auto needed = [&]() -> std::optional<std::string> {
            if (value) return value;
            if (i + 1 < argc) return std::string(argv[++i]);
            parsed.usage_error = "option '" + name + "' needs a value";
            return std::nullopt;
        };
        const auto bad = [&](const std::string& v, const char* expected) {
            parsed.usage_error = "option '" + name + "': '" + v + "' is not " + expected;
        };
        if (name == "--help") {
            flag([&] { o.help = true; });
        } else if (name == "--version") {
            flag([&] { o.version = true; });
        } else if (name == "--fit") {
            flag([&] { o.placement = Placement::fit; });
        } else if (name == "--fill") {
            flag([&] { o.placement = Placement::fill; });
        } else if (name == "--stretch") {
            flag([&] { o.placement = Placement::stretch; });
        } else if (name == "--invert") {
            flag([&] { o.tone.invert = true; });
        } else if (name == "--preview") {
            o.preview = true;
            if (value) {
                o.preview_set = host::terminal::pixel_mode_named(*value);
                if (!o.preview_set) bad(*value, "half, braille, quadrant or sextant");
            }
        } else if (name == "--background" || name == "--dither" || name == "--to" || name == "--contrast" ||
                   name == "--brightness" || name == "--scale") {
            const auto v = needed();
            if (!v) break;
            if (name == "--background") {
                if (auto b = named(backgrounds, *v)) o.black_background = *b;
                else bad(*v, "white or black");
            } else if (name == "--dither") {
                if (auto d = named(dithers, *v)) o.dither = *d;
                else bad(*v, "floyd, atkinson, bayer or threshold");
            } else if (name == "--to") {
                if (auto f = named(formats, *v)) o.to = *f;
                else bad(*v, "rlm, pbm or png");
            } else if (name == "--contrast") {
                if (auto c = number_in(*v, 0, 10)) o.tone.contrast = *c;
                else bad(*v, "a number from 0 to 10");
            } else if (name == "--brightness") {
                if (auto b = number_in(*v, -1, 1)) o.tone.brightness = *b;
                else bad(*v, "a number from -1 to 1");
            } else {
                const auto s = number_in(*v, 1, 64);
                if (s && *s == static_cast<int>(*s)) o.scale = static_cast<int>(*s);
                else bad(*v, "a whole number from 1 to 64");
            }
        } else {
            parsed.usage_error = "unknown option '" + name + "'";
        }
    }
    if (parsed.usage_error.empty() && names.size() > 2) parsed.usage_error = "too many names: '" + names[2] + "'";
    if (!names.empty()) o.in = names[0];
    if (names.size() > 1) o.out = names[1];
    return parsed;
}

const char* const help_text =
    "Usage: slidepic [OPTION]... [IN [OUT]]\n"
    "Converts a picture for slidepix: PNG, JPEG, PBM/PGM/PPM/PAM or RLM in (told by\n"
    "content), a 240 x 64 one-bit picture out as RLM, PBM or PNG (told by OUT's extension\n"
    "or --to). IN and OUT default to standard input and output; '-' names them too.\n"
    "\n"
    "Placing the picture on the screen:\n"
    "  --fit                all of it, its aspect kept (the default)\n"
    "  --fill               the whole screen, its aspect kept, the middle cut out\n"
    "  --stretch            all of it on the whole screen\n"
    "  --background=COLOUR  white (the default) or black: the margins of --fit and\n"
    "                       what transparent parts show\n"
    "\n"
    "Turning grey into black and white:\n"
    "  --dither=METHOD      atkinson (the default), floyd, bayer or threshold\n"
    "  --contrast=X         steeper (above 1) or flatter (below 1) tones, 0 ... 10\n"
    "  --brightness=X       lighter (above 0) or darker, -1 ... 1\n"
    "  --invert             light for dark\n"
    "\n"
    "Output:\n"
    "  --to=FORMAT          rlm, pbm or png, whatever OUT is called\n"
    "  --scale=N            draw each pixel N x N in a PNG or PBM, 1 ... 64\n"
    "  --preview[=SET]      show the result here in block characters (half, braille,\n"
    "                       quadrant or sextant); writes nothing unless OUT is given\n"
    "  --help               show this help\n"
    "  --version            show the version\n"
    "\n"
    "Exit status: 0 done, 1 the picture could not be read or written, 2 a usage error.\n";

}  // namespace slidepic
