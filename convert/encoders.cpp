#include "convert/encoders.hpp"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "display/picture_codec.hpp"

namespace slidepic {
namespace {

// One row of the screen, each pixel repeated `scale` times, packed as PBM packs it:
// leftmost pixel in the top bit, a set bit dark.
std::vector<std::uint8_t> scaled_row(const BitScreen& bits, int y, int scale) {
    const int width = screen_width * scale;
    std::vector<std::uint8_t> row(static_cast<std::size_t>((width + 7) / 8));
    for (int x = 0; x < width; ++x) {
        if (is_dark(bits, x / scale, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    return row;
}

struct PngWriting {
    std::vector<std::uint8_t>* out;
    char message[200];
    std::jmp_buf jump;
};

void png_append(png_structp png, png_bytep data, png_size_t length) {
    auto* writing = static_cast<PngWriting*>(png_get_io_ptr(png));
    writing->out->insert(writing->out->end(), data, data + length);
}

void png_flush_nothing(png_structp) {}

[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
    auto* writing = static_cast<PngWriting*>(png_get_error_ptr(png));
    std::snprintf(writing->message, sizeof writing->message, "%s", message);
    std::longjmp(writing->jump, 1);
}

void png_warned(png_structp, png_const_charp) {}

// Everything between setjmp and the libpng calls that may jump back lives in `writing`
// and `rows`, which the caller owns, so the jump skips no destructor.
bool write_png(PngWriting& writing, const std::vector<std::vector<std::uint8_t>>& rows, int width) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writing, png_failed, png_warned);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(writing.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &writing, png_append, png_flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(rows.size()), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    png_set_invert_mono(png);  // PNG greys count 1 as white
    for (const auto& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> rlm_bytes(const BitScreen& bits) {
    std::vector<std::uint8_t> file(picture_file_max);
    file.resize(encode_picture(bits.data(), file.data()));
    return file;
}

std::vector<std::uint8_t> pbm_bytes(const BitScreen& bits, int scale) {
    const std::string header = "P4\n" + std::to_string(screen_width * scale) + " " + std::to_string(screen_height * scale) + "\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    for (int y = 0; y < screen_height * scale; ++y) {
        const auto row = scaled_row(bits, y / scale, scale);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Refusal png_bytes(const BitScreen& bits, int scale, std::vector<std::uint8_t>& out) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < screen_height * scale; ++y) rows.push_back(scaled_row(bits, y / scale, scale));
    out.clear();
    PngWriting writing{&out, {}, {}};
    if (!write_png(writing, rows, screen_width * scale)) return std::string("cannot write PNG: ") + writing.message;
    return std::nullopt;
}

Refusal encode(Format format, const BitScreen& bits, int scale, std::vector<std::uint8_t>& out) {
    switch (format) {
    case Format::rlm:
        out = rlm_bytes(bits);
        return std::nullopt;
    case Format::pbm:
        out = pbm_bytes(bits, scale);
        return std::nullopt;
    case Format::png:
        return png_bytes(bits, scale, out);
    }
    return "unknown format";
}

}  // namespace slidepic
