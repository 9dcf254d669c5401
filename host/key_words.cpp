#include "host/key_words.hpp"

#include <string_view>

using namespace std::literals;

namespace host {

std::uint16_t key_word_for_char(std::uint8_t ch) {
    // The keys of the US layout by scan code from 02h, unshifted and shifted.
    static constexpr std::string_view plain = "1234567890-=\0\0qwertyuiop[]\0\0asdfghjkl;'`\0\\zxcvbnm,./"sv;
    static constexpr std::string_view shifted = "!@#$%^&*()_+\0\0QWERTYUIOP{}\0\0ASDFGHJKL:\"~\0|ZXCVBNM<>?"sv;
    for (const std::uint16_t word : {key::space, key::tab, key::enter, key::escape, key::backspace}) {
        if (ch == key::char_of(word)) return word;
    }
    for (std::string_view row : {plain, shifted}) {
        const auto at = row.find(static_cast<char>(ch));
        if (ch != 0 && at != std::string_view::npos) return static_cast<std::uint16_t>(((at + 2) << 8) | ch);
    }
    return ch;
}

}  // namespace host
