#pragma once
// The shortest run data for a short picture, found by trying byte strings in order of
// length: an oracle for the encoder that shares nothing with it.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace test {

namespace brute_force_detail {

enum class Prefix { spoilt, open, whole };

// What decoding `data` does: spoilt when it writes a byte that differs from the image
// or leaves bytes unread; open when it needs a byte past the end; whole when it makes the
// image using every byte.
inline Prefix judge(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& image) {
    std::size_t at = 0, count = 0;
    while (count < image.size()) {
        if (at == data.size()) return Prefix::open;
        const std::uint8_t c = data[at++];
        if (c < 0x80) {
            for (int i = 0; i < c && count < image.size(); ++i, ++count) {
                if (at == data.size()) return Prefix::open;
                if (data[at++] != image[count]) return Prefix::spoilt;
            }
        } else {
            if (at == data.size()) return Prefix::open;
            const std::uint8_t value = data[at++];
            for (int i = 0; i < c - 0x80 && count < image.size(); ++i, ++count) {
                if (value != image[count]) return Prefix::spoilt;
            }
        }
    }
    return at == data.size() ? Prefix::whole : Prefix::spoilt;
}

inline bool search(std::vector<std::uint8_t>& data, std::size_t length, const std::vector<std::uint8_t>& image,
                   const std::vector<std::uint8_t>& alphabet) {
    const Prefix p = judge(data, image);
    if (p != Prefix::open) return p == Prefix::whole && data.size() == length;
    if (data.size() == length) return false;
    for (const std::uint8_t b : alphabet) {
        data.push_back(b);
        if (search(data, length, image, alphabet)) return true;
        data.pop_back();
    }
    return false;
}

}  // namespace brute_force_detail

// The length of the shortest data that decodes to `image` (of n bytes) without reading
// past its end. Only these bytes are tried, which loses nothing: a control byte above n
// or above 80h + n acts as n or 80h + n does (the run is cut at the end of the picture),
// and a data byte can only be one of the image's values, or anything as the unused
// value of an empty repeat, for which one other value stands.
inline std::size_t shortest_runs(const std::vector<std::uint8_t>& image) {
    std::set<std::uint8_t> bytes(image.begin(), image.end());
    for (std::size_t c = 0; c <= image.size(); ++c) {
        bytes.insert(static_cast<std::uint8_t>(c));
        bytes.insert(static_cast<std::uint8_t>(0x80 + c));
    }
    bytes.insert(0xA5);
    const std::vector<std::uint8_t> alphabet(bytes.begin(), bytes.end());
    for (std::size_t length = 0;; ++length) {
        std::vector<std::uint8_t> data;
        if (brute_force_detail::search(data, length, image, alphabet)) return length;
    }
}

}  // namespace test
