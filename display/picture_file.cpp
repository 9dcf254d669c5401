#include "display/picture_file.hpp"

#include <cstdio>

#include "display/picture_codec.hpp"
#include "display/services.hpp"

namespace {

// The first part of the file being loaded; whatever lies beyond it is not read.
std::uint8_t file_bytes[picture_file_limit];

}  // namespace

std::int16_t load_picture(const char* name, std::uint8_t* destination) {
    std::FILE* file = open_file(name, "rb");
    if (!file) return 1;
    const std::size_t size = std::fread(file_bytes, 1, sizeof file_bytes, file);
    std::fclose(file);
    return decode_picture(file_bytes, size, destination);
}
