#pragma once
// The help document the reader carries: one FFh byte, then the document from `doc_start`
// on, ended by the end byte. Positions are 16-bit indexes into this image.
#include <cstddef>
#include <cstdint>

extern const std::uint8_t help_document[];
extern const std::size_t help_document_size;

constexpr std::uint16_t doc_start = 1;
constexpr std::uint16_t doc_end_unknown = 0xFFFF;  // above every position

constexpr std::uint8_t line_feed = 0x0A;
constexpr std::uint8_t end_byte = 0x1A;
constexpr std::uint8_t marker_byte = 0xFE;  // begins a section title line

// The byte at p. Past the image there is nothing to read: every scan stops there as if
// at the end byte.
inline std::uint8_t doc_byte(std::uint16_t p) {
    return p < help_document_size ? help_document[p] : end_byte;
}
