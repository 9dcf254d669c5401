// The picture codec called directly: the encoder against a brute-force search, round
// trips, and the decoder's count of the bytes it used.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "display/picture_codec.hpp"
#include "tests/support/brute_force_runs.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes encoded(const Bytes& image) {
    Bytes out(image.size() + (image.size() + 126) / 127);
    out.resize(encode_runs(image.data(), image.size(), out.data()));
    return out;
}

// Decodes `data` into an image of `length` bytes; `used` receives the bytes it read.
Bytes decoded(const Bytes& data, std::size_t length, std::size_t& used) {
    Bytes image(length);
    used = decode_runs(data.data(), data.size(), image.data(), length);
    return image;
}

// Checks that `image` comes back whole from its encoding, which is used up exactly.
void expect_round_trip(const Bytes& image) {
    const Bytes data = encoded(image);
    std::size_t used = 0;
    EXPECT_EQ(decoded(data, image.size(), used), image);
    EXPECT_EQ(used, data.size()) << "no byte read past the end, none left over";
}

TEST(PictureCodec, TheEncoderIsAsShortAsABruteForceSearch) {
    std::vector<Bytes> images;
    // Every image of up to five bytes over two values, so every mix of runs and literals.
    for (std::size_t n = 1; n <= 5; ++n) {
        for (unsigned bits = 0; bits < (1u << n); ++bits) {
            Bytes image(n);
            for (std::size_t i = 0; i < n; ++i) image[i] = (bits >> i) & 1 ? 0xFF : 0x00;
            images.push_back(image);
        }
    }
    // And some longer ones over three values.
    std::mt19937 random(7);
    for (int k = 0; k < 30; ++k) {
        Bytes image(6 + k % 2);
        for (auto& b : image) b = static_cast<std::uint8_t>(random() % 3);
        images.push_back(image);
    }
    for (const Bytes& image : images) {
        SCOPED_TRACE(::testing::PrintToString(image));
        EXPECT_EQ(encoded(image).size(), test::shortest_runs(image));
        expect_round_trip(image);
    }
}

TEST(PictureCodec, RandomPicturesRoundTrip) {
    std::mt19937 random(1920);
    for (int k = 0; k < 200; ++k) {
        // From noise to long runs: each byte repeats the one before with a chance that
        // grows with k, and takes one of few or many values.
        Bytes image(picture_bytes);
        const unsigned values = k % 2 ? 2 : 256;
        for (std::size_t i = 0; i < image.size(); ++i) {
            image[i] = i > 0 && random() % 200 < static_cast<unsigned>(k) ? image[i - 1]
                                                                         : static_cast<std::uint8_t>(random() % values * (255 / (values - 1)));
        }
        SCOPED_TRACE(k);
        expect_round_trip(image);
        Bytes file(picture_file_max);
        file.resize(encode_picture(image.data(), file.data()));
        Bytes picture(picture_bytes, 0x5A);
        ASSERT_EQ(decode_picture(file.data(), file.size(), picture.data()), 0);
        EXPECT_EQ(picture, image);
    }
}

TEST(PictureCodec, KnownShortestFiles) {
    struct Case {
        const char* what;
        Bytes image;
        std::size_t size;
    };
    Bytes distinct(picture_bytes);
    for (std::size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<std::uint8_t>(i % 2 ? 0xAA : 0x55);
    Bytes two_runs(picture_bytes, 0x00);
    std::fill(two_runs.begin() + 1000, two_runs.end(), 0xFF);
    const Case cases[] = {
        {"all light: 15 repeats of 127 and one of 15", Bytes(picture_bytes, 0x00), 3 + 16 * 2},
        {"all dark, written out although a bare header decodes the same", Bytes(picture_bytes, 0xFF), 3 + 16 * 2},
        {"no byte repeats: literals of 127", distinct, picture_file_max},
        {"two runs, split at 1000", two_runs, 3 + (8 + 8) * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file(picture_file_max);
        file.resize(encode_picture(c.image.data(), file.data()));
        EXPECT_EQ(file.size(), c.size);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 3), (Bytes{'K', 'V', 0x00}));
    }
}

TEST(PictureCodec, TheDecoderCountsTheBytesItUses) {
    struct Case {
        const char* what;
        Bytes data;
        std::size_t length;
        Bytes image;
        std::size_t used;
    };
    const Case cases[] = {
        {"a literal and a repeat", {0x02, 0x11, 0x22, 0x83, 0x33}, 5, {0x11, 0x22, 0x33, 0x33, 0x33}, 5},
        {"empty runs use their bytes", {0x00, 0x80, 0x44, 0x81, 0x55}, 1, {0x55}, 5},
        {"a cut literal leaves the rest unread", {0x7F, 0x01, 0x02, 0x03}, 2, {0x01, 0x02}, 3},
        {"a cut repeat uses both bytes", {0xFF, 0x09, 0x01}, 2, {0x09, 0x09}, 2},
        {"past the end every byte is FFh", {0x01}, 3, {0xFF, 0xFF, 0xFF}, 4},
        {"nothing to decode reads nothing", {0x05}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t used = 0;
        EXPECT_EQ(decoded(c.data, c.length, used), c.image);
        EXPECT_EQ(used, c.used);
    }
}

TEST(PictureCodec, WrongSignatureOrTooLongRefused) {
    Bytes picture(picture_bytes, 0x5A);
    const Bytes bad = {'K', 'W', 0, 0x81, 0};
    EXPECT_EQ(decode_picture(bad.data(), bad.size(), picture.data()), 2);
    EXPECT_EQ(decode_picture(bad.data(), 1, picture.data()), 2) << "one byte is no signature";
    EXPECT_EQ(picture, Bytes(picture_bytes, 0x5A));
    Bytes too_long(picture_bytes + 1), out(2 * picture_bytes);
    EXPECT_EQ(encode_runs(too_long.data(), too_long.size(), out.data()), 0u);
}

}  // namespace
