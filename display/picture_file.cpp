#include "display/picture_file.hpp"

#include <cstdio>

#include "display/services.hpp"

namespace {

constexpr std::int16_t picture_bytes = 1920;

// The next byte of the file; past its end every byte reads as FFh.
std::uint8_t next_byte(std::FILE* file) {
    const int c = std::fgetc(file);
    return c == EOF ? 0xFF : static_cast<std::uint8_t>(c);
}

}  // namespace

std::int16_t load_picture(const char* name, std::uint8_t* destination) {
    std::FILE* file = open_file(name, "rb");
    if (!file) return 1;
    const std::uint8_t first = next_byte(file);
    const std::uint8_t second = next_byte(file);
    next_byte(file);  // the third header byte is not examined
    if (first != 'K' || second != 'V') {
        std::fclose(file);
        return 2;
    }
    // 00h-7Fh: that many literal bytes follow; 80h-FFh: the next byte, c - 128 times.
    // A run that would pass the end of the picture is cut there.
    std::int16_t count = 0;
    while (count < picture_bytes) {
        const std::uint8_t c = next_byte(file);
        if (c < 0x80) {
            for (int i = 0; i < c && count < picture_bytes; ++i) destination[count++] = next_byte(file);
        } else {
            const std::uint8_t value = next_byte(file);
            for (int i = 0; i < c - 0x80 && count < picture_bytes; ++i) destination[count++] = value;
        }
    }
    std::fclose(file);
    return 0;
}
