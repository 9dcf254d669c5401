#include "engine/random.hpp"

namespace {
std::uint32_t state = 1;
}

void random_seed(std::uint16_t seed) { state = seed; }

std::int16_t random_next() {
    state = state * 214013u + 2531011u;
    return static_cast<std::int16_t>((state >> 16) & 0x7FFF);
}
