#include "tests/convert/picture_fixtures.hpp"

#include <png.h>

#include <cstdio>
#include <jpeglib.h>
#include <map>
#include <sstream>
#include <stdexcept>

namespace test {

Samples bands(int channels, int maxval, const std::vector<std::vector<int>>& band) {
    Samples s{240, 64, channels, maxval, std::vector<std::uint16_t>(240 * 64 * static_cast<std::size_t>(channels))};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 240; ++x) {
            for (int c = 0; c < channels; ++c) s.at(x, y, c) = static_cast<std::uint16_t>(band[static_cast<std::size_t>(x / 60)][static_cast<std::size_t>(c)]);
        }
    }
    return s;
}

std::string screen_of_bands(const std::vector<bool>& band_dark) {
    std::string row;
    for (int x = 0; x < 240; ++x) row += band_dark[static_cast<std::size_t>(x * band_dark.size() / 240)] ? '#' : '.';
    std::string screen;
    for (int y = 0; y < 64; ++y) screen += row + "\n";
    return screen;
}

namespace {

void png_append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void png_flush_nothing(png_structp) {}

}  // namespace

std::string png_file(const Samples& s, const PngOptions& options) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed writing a fixture");
    png_set_write_fn(png, &out, png_append, png_flush_nothing);
    const int types[] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    const int type = options.palette ? PNG_COLOR_TYPE_PALETTE : types[s.channels];
    png_set_IHDR(png, info, static_cast<png_uint_32>(s.width), static_cast<png_uint_32>(s.height), options.bit_depth, type,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::map<std::vector<std::uint16_t>, int> index;
    std::vector<png_color> palette;
    if (options.palette) {
        for (std::size_t i = 0; i < s.values.size(); i += 3) {
            std::vector<std::uint16_t> colour(s.values.begin() + static_cast<long>(i), s.values.begin() + static_cast<long>(i) + 3);
            if (index.emplace(colour, static_cast<int>(palette.size())).second)
                palette.push_back({static_cast<png_byte>(colour[0]), static_cast<png_byte>(colour[1]), static_cast<png_byte>(colour[2])});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (options.transparent_palette) {
            std::vector<png_byte> alpha(palette.size(), 255);
            alpha.back() = 0;
            png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
        }
    }
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    const int per_pixel = options.palette ? 1 : s.channels;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < s.height; ++y) {
            std::vector<png_byte> row;
            unsigned bits = 0, filled = 0;
            for (int x = 0; x < s.width; ++x) {
                for (int c = 0; c < per_pixel; ++c) {
                    std::size_t at = (static_cast<std::size_t>(y) * s.width + x) * s.channels;
                    const unsigned v = options.palette
                                           ? static_cast<unsigned>(index[{s.values[at], s.values[at + 1], s.values[at + 2]}])
                                           : s.values[at + c];
                    if (options.bit_depth == 16) {
                        row.push_back(static_cast<png_byte>(v >> 8));
                        row.push_back(static_cast<png_byte>(v));
                    } else if (options.bit_depth == 8) {
                        row.push_back(static_cast<png_byte>(v));
                    } else {
                        bits = bits << options.bit_depth | v;
                        filled += static_cast<unsigned>(options.bit_depth);
                        if (filled == 8) {
                            row.push_back(static_cast<png_byte>(bits));
                            bits = filled = 0;
                        }
                    }
                }
            }
            if (filled) row.push_back(static_cast<png_byte>(bits << (8 - filled)));
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string jpeg_file(const Samples& s, const JpegOptions& options) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(s.width);
    cinfo.image_height = static_cast<JDIMENSION>(s.height);
    cinfo.input_components = s.channels;
    cinfo.in_color_space = s.channels == 1 ? JCS_GRAYSCALE : s.channels == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(s.width) * s.channels);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>(s.values[cinfo.next_scanline * row.size() + i]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

std::string pnm_file(const Samples& s, bool plain, const std::string& comment) {
    std::ostringstream out;
    const char kind = s.channels == 1 ? (plain ? '2' : '5') : (plain ? '3' : '6');
    out << 'P' << kind << '\n';
    if (!comment.empty()) out << "# " << comment << '\n';
    out << s.width << ' ' << s.height << '\n' << s.maxval << '\n';
    for (std::size_t i = 0; i < s.values.size(); ++i) {
        const unsigned v = s.values[i];
        if (plain) {
            out << v << ((i + 1) % 16 == 0 ? '\n' : ' ');
        } else if (s.maxval > 255) {
            out << static_cast<char>(v >> 8) << static_cast<char>(v & 0xFF);
        } else {
            out << static_cast<char>(v);
        }
    }
    return out.str();
}

std::string pam_file(const Samples& s, const std::string& tupltype) {
    std::ostringstream out;
    out << "P7\nWIDTH " << s.width << "\nHEIGHT " << s.height << "\nDEPTH " << s.channels << "\nMAXVAL " << s.maxval
        << "\n# a comment\nTUPLTYPE " << tupltype << "\nENDHDR\n";
    for (const unsigned v : s.values) {
        if (s.maxval > 255) out << static_cast<char>(v >> 8);
        out << static_cast<char>(v & 0xFF);
    }
    return out.str();
}

std::string pbm_file(const std::vector<std::string>& rows, bool plain) {
    std::string out = plain ? "P1\n# plain\n240 64\n" : "P4\n240 64\n";
    for (const auto& row : rows) {
        for (int x = 0; x < 240; x += 8) {
            if (plain) {
                for (int b = 0; b < 8; ++b) out += row[static_cast<std::size_t>(x + b)] == '#' ? '1' : '0';
                if (x % 64 == 56) out += '\n';
                continue;
            }
            unsigned byte = 0;
            for (int b = 0; b < 8; ++b) byte = byte << 1 | (row[static_cast<std::size_t>(x + b)] == '#');
            out += static_cast<char>(byte);
        }
        if (plain) out += '\n';
    }
    return out;
}

std::vector<std::string> pbm_rows(const std::string& pbm) {
    std::istringstream in(pbm);
    std::string magic;
    int width = 0, height = 0;
    in >> magic >> width >> height;
    in.get();
    if (magic != "P4" || width <= 0 || height <= 0) throw std::runtime_error("not a raw PBM: " + pbm.substr(0, 20));
    std::vector<std::string> rows;
    const int bytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        std::string packed(static_cast<std::size_t>(bytes), '\0');
        in.read(packed.data(), bytes);
        std::string row;
        for (int x = 0; x < width; ++x) row += (static_cast<unsigned char>(packed[static_cast<std::size_t>(x / 8)]) >> (7 - x % 8)) & 1 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace test
