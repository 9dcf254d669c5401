#pragma once
// The embedded help document split into lines, for the reader's tests.
#include <cstdint>
#include <string>
#include <vector>

#include "reader/document.hpp"

namespace test {

// The document's lines without their CR LF; the last one is the closing line.
inline std::vector<std::string> document_lines() {
    const std::string doc(reinterpret_cast<const char*>(help_document) + doc_start,
                          help_document_size - doc_start);
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = doc.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(doc.substr(at, end - at));
    lines.push_back(doc.substr(at));
    return lines;
}

// The position of the first byte of line `line` (from 1) in the document image.
inline std::uint16_t line_start(int line) {
    std::uint16_t p = doc_start;
    for (int n = 1; n < line; ++n) {
        while (help_document[p] != line_feed) ++p;
        ++p;
    }
    return p;
}

}  // namespace test
