// slidepic's netpbm reader (PBM, PGM, PPM, PAM) on any bytes that begin as one of them
// does: a picture within the limits, handed on whole, or a refusal that says why; never
// a crash, a leak or more memory than the fuzzer's bound.
#include "fuzz/checked_reading.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || data[0] != 'P' || data[1] < '1' || data[1] > '7') return -1;  // another format's
    fuzz::read_checked(data, size);
    return 0;
}
