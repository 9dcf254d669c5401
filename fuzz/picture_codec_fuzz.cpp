// The picture codec on any file, as the game's loader uses it (only the first MiB). The
// picture must be the one a decoder written here from the file's rules gives, and a file
// it refuses must leave the destination as it was. Encoding the picture and decoding that
// gives the same picture, reads no byte past the encoding's end, and takes no more bytes
// than the runs of the file did.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/picture_codec.hpp"

namespace {

using Picture = std::array<std::uint8_t, picture_bytes>;

struct Reference {
    bool taken = false;  // the signature is "KV"
    Picture picture{};
    std::size_t used = 0;  // header and runs, the bytes read past the end as FFh included
};

// The file's rules: "KV", a third byte never looked at, then runs from offset 3: 00h-7Fh
// copies that many bytes, 80h-FFh writes the next byte (c - 80h) times; every byte past
// the end is FFh; the run that reaches 1920 bytes is cut there and nothing more is read.
Reference decode_by_the_rules(const std::uint8_t* file, std::size_t size) {
    Reference r;
    if (size < 2 || file[0] != 'K' || file[1] != 'V') return r;
    r.taken = true;
    std::size_t at = 3;
    const auto next = [&] {
        const std::uint8_t byte = at < size ? file[at] : 0xFF;
        ++at;
        return byte;
    };
    std::size_t count = 0;
    while (count < picture_bytes) {
        const std::uint8_t c = next();
        if (c < 0x80) {
            for (int i = 0; i < c && count < picture_bytes; ++i) r.picture[count++] = next();
        } else {
            const std::uint8_t value = next();
            for (int i = 0; i < c - 0x80 && count < picture_bytes; ++i) r.picture[count++] = value;
        }
    }
    r.used = at;
    return r;
}

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    size = std::min(size, picture_file_limit);
    const Reference expected = decode_by_the_rules(data, size);

    // A heap block of its exact size, so that a write beside it is caught.
    std::vector<std::uint8_t> destination(picture_bytes);
    for (std::size_t i = 0; i < picture_bytes; ++i) destination[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::vector<std::uint8_t> before = destination;
    const std::int16_t status = decode_picture(data, size, destination.data());
    if (!expected.taken) {
        check(status == 2 && destination == before);
        return 0;
    }
    check(status == 0 && std::equal(destination.begin(), destination.end(), expected.picture.begin()));
    const std::size_t header = std::min(size, picture_header_bytes);
    check(picture_header_bytes + decode_runs(data + header, size - header, destination.data(), picture_bytes) ==
          expected.used);

    std::vector<std::uint8_t> encoded(picture_file_max);
    const std::size_t length = encode_picture(expected.picture.data(), encoded.data());
    check(length > picture_header_bytes && length <= picture_file_max && length <= expected.used);
    std::vector<std::uint8_t> again(picture_bytes);
    check(decode_picture(encoded.data(), length, again.data()) == 0);
    check(std::equal(again.begin(), again.end(), expected.picture.begin()));
    const std::size_t runs = length - picture_header_bytes;
    check(decode_runs(encoded.data() + picture_header_bytes, runs, again.data(), picture_bytes) == runs);
    return 0;
}
