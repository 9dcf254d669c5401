// slidepic's PNG reader on any bytes that begin as a PNG does: a picture within the
// limits, handed on whole, or a refusal that says why; never a crash, a leak or more
// memory than the fuzzer's bound. Every chunk's CRC is made right first, so that what
// the fuzzer changes inside a chunk reaches libpng's reading of it, not only its CRC check.
#include <cstring>
#include <vector>

#include "fuzz/checked_reading.hpp"

namespace {

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// The chunks behind the signature, each its length, type, data and CRC, up to the first
// that does not fit in the file.
std::vector<std::uint8_t> with_right_crcs(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> png(data, data + size);
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = static_cast<std::uint32_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
        if (length > png.size() - at - 12) break;
        const std::uint32_t crc = crc32(&png[at + 4], length + 4);
        for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
    return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8 || std::memcmp(data, "\x89PNG\r\n\x1A\n", 8) != 0) return -1;  // another format's
    const std::vector<std::uint8_t> png = with_right_crcs(data, size);
    fuzz::read_checked(png.data(), png.size());
    return 0;
}
