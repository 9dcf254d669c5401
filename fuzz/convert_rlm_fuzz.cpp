// slidepic's RLM reader on any bytes that begin with "KV": never refused, and the screen
// it gives is the game's picture of the file, dark pixels black and light ones white.
#include <algorithm>
#include <vector>

#include "display/picture_codec.hpp"
#include "fuzz/checked_reading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || data[0] != 'K' || data[1] != 'V') return -1;  // another format's
    const auto screen = fuzz::read_checked(data, size);
    fuzz::check(screen.has_value());
    std::vector<std::uint8_t> picture(picture_bytes);
    fuzz::check(decode_picture(data, std::min(size, picture_file_limit), picture.data()) == 0);
    for (std::size_t i = 0; i < screen->size(); ++i) {
        const bool dark = (picture[i / 8] >> (7 - i % 8)) & 1;
        fuzz::check((*screen)[i] == (dark ? 0.f : 1.f));
    }
    return 0;
}
