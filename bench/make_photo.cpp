// Writes a photograph-like JPEG for the converter's benchmark: smooth gradients, edges
// and fine noise, so that no part of the decoder has it easy.
//
//   build/bench/make_photo WIDTH HEIGHT OUT.jpg
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <random>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_photo WIDTH HEIGHT OUT.jpg\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (width <= 0 || height <= 0 || !out) {
        std::fprintf(stderr, "make_photo: bad size or cannot write %s\n", argv[3]);
        return 1;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::mt19937 random(1);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
            const double hill = v > 0.55 + 0.1 * std::sin(u * 17) ? 0.35 : 0.8 - 0.3 * v;
            const double disc = std::hypot(u - 0.7, v - 0.3) < 0.08 ? 0.25 : 0;
            const double noise = static_cast<double>(random() % 32) / 255;
            for (int c = 0; c < 3; ++c) {
                const double level = std::min(1.0, hill + disc + noise + 0.05 * c * std::sin(x * 0.01));
                row[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] = static_cast<JSAMPLE>(level * 255);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(out) == 0 ? 0 : 1;
}
