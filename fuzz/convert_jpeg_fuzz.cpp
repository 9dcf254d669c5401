// slidepic's JPEG reader on any bytes that begin as a JPEG does: a picture within the
// limits, handed on whole, or a refusal that says why; never a crash, a leak or more
// memory than the fuzzer's bound.
#include <cstring>

#include "fuzz/checked_reading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || std::memcmp(data, "\xFF\xD8\xFF", 3) != 0) return -1;  // another format's
    fuzz::read_checked(data, size);
    return 0;
}
