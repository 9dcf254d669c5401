// JPEG through libjpeg(-turbo), baseline and progressive, grey, colour and CMYK. When the
// screen needs far fewer pixels than the picture has, the library decodes straight to
// 1/2 ... 1/8 of the size, which costs a fraction of a full decode. Any warning about
// the data (a truncated or corrupt file) refuses the picture.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <optional>
#include <string>
#include <vector>

#include "convert/readers.hpp"
#include "convert/samples.hpp"

namespace slidepic {
namespace {

// Far more scans than any encoder writes; a file with more only costs time.
constexpr int most_scans = 1000;
// Enough for the coefficients of a progressive picture of 100 million pixels, 4:4:4.
constexpr long memory_limit = 768L << 20;

// Everything the reading needs across the library's calls, in the caller's frame, so
// that a jump back from the error handler skips no destructor.
struct JpegReading {
    jpeg_error_mgr errors;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    Input* in;
    RowSink* out;
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> row;
    std::vector<std::uint16_t> samples;
    std::vector<float> linear;
    std::optional<SampleDecoder> decoder;
    std::string refusal;
    std::jmp_buf jump;
};

JpegReading& reading_of(j_common_ptr cinfo) { return *static_cast<JpegReading*>(cinfo->client_data); }

[[noreturn]] void jpeg_failed(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    cinfo->err->format_message(cinfo, message);
    const int code = cinfo->err->msg_code;
    reading_of(cinfo).refusal =
        code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY ? "it needs more than 768 MiB to decode" : message;
    std::longjmp(reading_of(cinfo).jump, 1);
}

// Warnings (level -1) are about damaged data: refused. Trace messages are ignored.
void jpeg_message(j_common_ptr cinfo, int level) {
    if (level < 0) jpeg_failed(cinfo);
}

void source_start(j_decompress_ptr) {}

boolean source_fill(j_decompress_ptr cinfo) {
    JpegReading& r = reading_of(reinterpret_cast<j_common_ptr>(cinfo));
    const std::size_t n = r.in->read(r.buffer.data(), r.buffer.size());
    if (n == 0) {
        if (r.in->failed()) {
            r.refusal = "input error";
            std::longjmp(r.jump, 1);
        }
        // As libjpeg's own sources do: an end marker, and the warning that refuses it.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        static const JOCTET end_marker[2] = {0xFF, JPEG_EOI};
        r.source.next_input_byte = end_marker;
        r.source.bytes_in_buffer = 2;
        return TRUE;
    }
    r.source.next_input_byte = r.buffer.data();
    r.source.bytes_in_buffer = n;
    return TRUE;
}

void source_skip(j_decompress_ptr cinfo, long count) {
    JpegReading& r = reading_of(reinterpret_cast<j_common_ptr>(cinfo));
    while (count > 0) {
        if (r.source.bytes_in_buffer == 0) source_fill(cinfo);
        const long n = std::min<long>(count, static_cast<long>(r.source.bytes_in_buffer));
        r.source.next_input_byte += n;
        r.source.bytes_in_buffer -= static_cast<std::size_t>(n);
        count -= n;
    }
}

void source_end(j_decompress_ptr) {}

void count_scans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > most_scans) {
        reading_of(cinfo).refusal = "more than " + std::to_string(most_scans) + " scans";
        std::longjmp(reading_of(cinfo).jump, 1);
    }
}

// The eighths of the picture's size to decode at: the fewest that still leave a pixel
// for every screen pixel.
unsigned eighths_needed(double fraction) {
    for (unsigned m = 1; m < 8; ++m) {
        if (m / 8.0 >= fraction) return m;
    }
    return 8;
}

// Turns one decoded row into samples: grey or RGB as they come; CMYK, which Adobe's
// files store inverted, into RGB.
void to_samples(JpegReading& r, const jpeg_decompress_struct& cinfo, bool inverted_cmyk) {
    const std::size_t width = cinfo.output_width;
    if (cinfo.out_color_space != JCS_CMYK) {
        const std::size_t n = width * static_cast<std::size_t>(cinfo.output_components);
        for (std::size_t i = 0; i < n; ++i) r.samples[i] = r.row[i];
        return;
    }
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* ink = &r.row[4 * x];
        const auto part = [&](int i) {
            const int c = inverted_cmyk ? ink[i] : 255 - ink[i];
            const int k = inverted_cmyk ? ink[3] : 255 - ink[3];
            return static_cast<std::uint16_t>(c * k / 255);
        };
        r.samples[3 * x] = part(0);
        r.samples[3 * x + 1] = part(1);
        r.samples[3 * x + 2] = part(2);
    }
}

bool decode(JpegReading& r, jpeg_decompress_struct& cinfo) {
    cinfo.err = jpeg_std_error(&r.errors);
    r.errors.error_exit = jpeg_failed;
    r.errors.emit_message = jpeg_message;
    cinfo.client_data = &r;
    if (setjmp(r.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = memory_limit;
    r.source.init_source = source_start;
    r.source.fill_input_buffer = source_fill;
    r.source.skip_input_data = source_skip;
    r.source.resync_to_restart = jpeg_resync_to_restart;
    r.source.term_source = source_end;
    r.source.bytes_in_buffer = 0;
    r.source.next_input_byte = nullptr;
    cinfo.src = &r.source;
    r.progress.progress_monitor = count_scans;
    cinfo.progress = &r.progress;
    jpeg_read_header(&cinfo, TRUE);
    if (auto refused = check_picture_size(cinfo.image_width, cinfo.image_height)) {
        r.refusal = *refused;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    cinfo.scale_num = eighths_needed(r.out->detail_needed(cinfo.image_width, cinfo.image_height));
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    const int channels = cmyk ? 3 : cinfo.output_components;
    r.row.resize(static_cast<std::size_t>(cinfo.output_width) * static_cast<std::size_t>(cinfo.output_components));
    r.samples.resize(static_cast<std::size_t>(cinfo.output_width) * static_cast<std::size_t>(channels));
    r.linear.resize(cinfo.output_width);
    r.decoder.emplace(channels, 255, r.out->background());
    r.out->begin(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        JSAMPROW rows[1] = {r.row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        to_samples(r, cinfo, cinfo.saw_Adobe_marker);
        r.decoder->to_linear(r.samples.data(), static_cast<int>(cinfo.output_width), r.linear.data());
        r.out->add_row(y, 0, 1, r.linear.data(), static_cast<int>(cinfo.output_width));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

Refusal read_jpeg(Input& in, RowSink& out) {
    JpegReading reading{};
    reading.in = &in;
    reading.out = &out;
    reading.buffer.resize(1 << 16);
    jpeg_decompress_struct cinfo{};
    if (!decode(reading, cinfo)) return "bad JPEG: " + reading.refusal;
    return std::nullopt;
}

}  // namespace slidepic
