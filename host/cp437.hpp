#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace host {

// The PC character set, code page 437, with the glyphs of its control codes.
char32_t cp437_to_unicode(std::uint8_t byte);
std::optional<std::uint8_t> unicode_to_cp437(char32_t code);
void append_utf8(std::string& out, char32_t code);
// Decodes one UTF-8 character at `at`, advancing it; U+FFFD for a bad sequence.
char32_t next_utf8(const std::string& text, std::size_t& at);

}  // namespace host
