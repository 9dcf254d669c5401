#pragma once
// Samples as pictures store them (sRGB-coded grey or colour, maybe with alpha) turned
// into linear-light grey over a background.
#include <cstdint>
#include <vector>

namespace slidepic {

float srgb_to_linear(float coded);
float linear_to_srgb(float linear);

class SampleDecoder {
public:
    // channels: 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and alpha; samples run 0 ... maxval
    // (1 ... 65535); background: the linear grey that transparency shows.
    SampleDecoder(int channels, int maxval, float background);

    // Turns `pixels` pixels of interleaved samples into linear grey. A sample above
    // maxval counts as maxval.
    void to_linear(const std::uint16_t* samples, int pixels, float* out) const;
    int channels() const { return channels_; }

private:
    int channels_;
    int maxval_;
    float background_;
    std::vector<float> linear_;  // by sample value
};

}  // namespace slidepic
