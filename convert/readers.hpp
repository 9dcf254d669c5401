#pragma once
// Readers of the picture formats the converter takes. Each hands the picture to `out`
// (the resampler) row by row in linear light, over its background, and refuses a
// picture it cannot take whole: a truncated or corrupt file gives no picture at all.
#include "convert/input.hpp"
#include "convert/refusal.hpp"
#include "convert/row_sink.hpp"

namespace slidepic {

// Pictures larger than this are refused before their pixels are read.
constexpr long long most_pixels = 100'000'000;

// Refuses a size without pixels or with more than most_pixels of them.
Refusal check_picture_size(long long width, long long height);

// Tells the format from the first bytes and reads the picture with its reader.
Refusal read_picture(Input& in, RowSink& out);

Refusal read_png(Input& in, RowSink& out);
Refusal read_jpeg(Input& in, RowSink& out);
Refusal read_pnm(Input& in, RowSink& out);  // PBM, PGM, PPM and PAM, plain and raw
Refusal read_rlm(Input& in, RowSink& out);  // as the game reads picture files

}  // namespace slidepic
