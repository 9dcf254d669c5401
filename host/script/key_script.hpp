#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A key script: UTF-8 text, each character one key (a blank included), line ends
// ignored, <name> a named key and <word:HHHH> any key word.
struct KeyScript {
    std::vector<std::uint16_t> keys;
    std::string error;  // empty when the script is good
};

KeyScript parse_key_script(const std::string& text);

}  // namespace host
