#pragma once
// Small pictures in every format slidepic reads, made in memory with libpng and libjpeg
// themselves, and the screens they should give.
#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A picture as samples: width x height pixels of `channels` samples each (1 grey,
// 2 grey and alpha, 3 RGB, 4 RGB and alpha), 0 ... maxval.
struct Samples {
    int width = 0, height = 0, channels = 1, maxval = 255;
    std::vector<std::uint16_t> values;
    std::uint16_t& at(int x, int y, int c) {
        return values[(static_cast<std::size_t>(y) * width + x) * channels + c];
    }
};

// A 240 x 64 picture of four 60-pixel bands; each band's pixel is `band[i]`, given at
// the depth of `maxval`.
Samples bands(int channels, int maxval, const std::vector<std::vector<int>>& band);

// The screen as the dark pixels of a 240 x 64 picture: dark[x] for every row alike.
std::string screen_of_bands(const std::vector<bool>& band_dark);

struct PngOptions {
    int bit_depth = 8;  // 1, 2, 4, 8 or 16
    bool interlaced = false;
    bool palette = false;  // a palette of the distinct colours (channels 3 only)
    bool transparent_palette = false;  // a tRNS chunk giving the last colour alpha 0
};
std::string png_file(const Samples& s, const PngOptions& options = {});

struct JpegOptions {
    bool progressive = false;
    int quality = 95;
};
// Grey (1 channel), RGB (3) or CMYK (4). libjpeg marks CMYK as Adobe's and stores the
// samples as given, so they are to be given as Adobe's files hold them: inverted, 0 for
// full ink and 255 for none.
std::string jpeg_file(const Samples& s, const JpegOptions& options = {});

// Netpbm files: P2/P3 (plain) or P5/P6 (raw) for 1 or 3 channels; PAM (P7) for any.
std::string pnm_file(const Samples& s, bool plain, const std::string& comment = "");
std::string pam_file(const Samples& s, const std::string& tupltype);

// A raw PBM (P4) or a plain one (P1) of a 1-bit screen given as 64 lines of '#' and '.'.
std::string pbm_file(const std::vector<std::string>& rows, bool plain);

// The 64 lines of '#' and '.' of a raw PBM of any size.
std::vector<std::string> pbm_rows(const std::string& pbm);

}  // namespace test
