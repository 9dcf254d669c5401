#include "display/picture_codec.hpp"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t longest_run = 127;

// The data byte at `at`; past the end of the data every byte reads as FFh.
std::uint8_t byte_at(const std::uint8_t* data, std::size_t size, std::size_t at) {
    return at < size ? data[at] : 0xFF;
}

}  // namespace

std::size_t decode_runs(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t length) {
    std::size_t at = 0;
    std::size_t count = 0;
    while (count < length) {
        const std::uint8_t c = byte_at(data, size, at++);
        if (c < 0x80) {
            for (int i = 0; i < c && count < length; ++i) out[count++] = byte_at(data, size, at++);
        } else {
            const std::uint8_t value = byte_at(data, size, at++);
            for (int i = 0; i < c - 0x80 && count < length; ++i) out[count++] = value;
        }
    }
    return at;
}

std::int16_t decode_picture(const std::uint8_t* file, std::size_t size, std::uint8_t* destination) {
    if (size < 2 || file[0] != 'K' || file[1] != 'V') return 2;
    const bool has_data = size > picture_header_bytes;
    decode_runs(has_data ? file + picture_header_bytes : file, has_data ? size - picture_header_bytes : 0,
                destination, picture_bytes);
    return 0;
}

// Dynamic programming from the end: cost[i] is the fewest bytes that encode image[i..],
// and step[i] the run that starts such an encoding (positive: a literal of that many
// bytes; negative: a repeat). Runs never need to be empty or to overshoot, so every
// shortest file is a sequence of literals (1 + n bytes) and repeats (2 bytes) of 1-127.
std::size_t encode_runs(const std::uint8_t* image, std::size_t length, std::uint8_t* out) {
    if (length > picture_bytes) return 0;
    std::array<std::uint16_t, picture_bytes + 1> cost;
    std::array<std::int16_t, picture_bytes + 1> step;
    cost[length] = 0;
    for (std::size_t i = length; i-- > 0;) {
        const std::size_t most = std::min(longest_run, length - i);
        std::size_t same = 1;
        while (same < most && image[i + same] == image[i]) ++same;
        cost[i] = UINT16_MAX;
        for (std::size_t n = 1; n <= same; ++n) {
            if (2 + cost[i + n] < cost[i]) {
                cost[i] = static_cast<std::uint16_t>(2 + cost[i + n]);
                step[i] = static_cast<std::int16_t>(-static_cast<int>(n));
            }
        }
        for (std::size_t n = 1; n <= most; ++n) {
            if (1 + n + cost[i + n] < cost[i]) {
                cost[i] = static_cast<std::uint16_t>(1 + n + cost[i + n]);
                step[i] = static_cast<std::int16_t>(n);
            }
        }
    }
    std::size_t written = 0;
    for (std::size_t i = 0; i < length;) {
        if (step[i] < 0) {
            const std::size_t n = static_cast<std::size_t>(-step[i]);
            out[written++] = static_cast<std::uint8_t>(0x80 + n);
            out[written++] = image[i];
            i += n;
        } else {
            const std::size_t n = static_cast<std::size_t>(step[i]);
            out[written++] = static_cast<std::uint8_t>(n);
            for (std::size_t k = 0; k < n; ++k) out[written++] = image[i + k];
            i += n;
        }
    }
    return written;
}

std::size_t encode_picture(const std::uint8_t* image, std::uint8_t* file) {
    file[0] = 'K';
    file[1] = 'V';
    file[2] = 0x00;
    return picture_header_bytes + encode_runs(image, picture_bytes, file + picture_header_bytes);
}
