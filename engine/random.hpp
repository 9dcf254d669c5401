#pragma once
// The C library's linear congruential generator, as the palmtop's compiler had it.
#include <cstdint>

void random_seed(std::uint16_t seed);
std::int16_t random_next();  // 0 ... 32767
