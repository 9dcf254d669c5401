// The four full-screen pictures, blank until their artwork is drawn.
#include "display/images.hpp"

const std::uint8_t splash_image[1920] = {};
const std::uint8_t title_image[1920] = {};
const std::uint8_t builtin_picture[1920] = {};
const std::uint8_t help_image[1920] = {};
