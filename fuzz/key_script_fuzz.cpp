// The key-script parser on any text. A script that parses gives one key word a character
// or name at most, and writing its keys back as <word:HHHH> names gives the same keys; one
// that does not gives no keys and an error that names a place within the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/script/key_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const host::KeyScript script = host::parse_key_script(text);
    if (!script.error.empty()) {
        if (!script.keys.empty()) std::abort();
        int line = 0, column = 0;
        const auto at = script.error.rfind(" at line ");
        if (at == std::string::npos || std::sscanf(script.error.c_str() + at, " at line %d, column %d", &line, &column) != 2)
            std::abort();
        int lines = 1;
        for (char c : text) lines += c == '\n';
        if (line < 1 || line > lines || column < 0 || static_cast<std::size_t>(column) > size) std::abort();
        return 0;
    }
    if (script.keys.size() > size) std::abort();
    std::string again;
    for (const std::uint16_t word : script.keys) {
        char name[16];
        std::snprintf(name, sizeof name, "<word:%04X>", word);
        again += name;
    }
    if (host::parse_key_script(again).keys != script.keys) std::abort();
    return 0;
}
