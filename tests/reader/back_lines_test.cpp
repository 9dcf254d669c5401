// The backward line scan over the embedded document.
#include <gtest/gtest.h>

#include "reader/document.hpp"
#include "reader/pager.hpp"
#include "tests/reader/document_lines.hpp"

namespace {

using test::line_start;

TEST(BackLines, FindsTheLineStartKLineEndsBackOrTheDocumentStart) {
    const std::uint16_t end = static_cast<std::uint16_t>(help_document_size);  // just after the end byte
    struct Case {
        std::uint16_t p, n, k;
        std::uint16_t position, line;
    } cases[] = {
        {line_start(8), 7, 1, line_start(8), 7},    // p at a line start: its own line
        {line_start(8), 7, 2, line_start(7), 6},
        {line_start(8), 7, 7, line_start(2), 1},
        {line_start(8), 7, 8, doc_start, 0},        // only seven line ends before it
        {line_start(8), 7, 15, doc_start, 0},
        {static_cast<std::uint16_t>(line_start(10) + 5), 9, 1, line_start(10), 9},  // inside a line
        {line_start(29), 28, 15, line_start(15), 14},
        {end, 180, 8, line_start(174), 173},        // the last page of seven CR LF lines
        {end, 180, 1, line_start(181), 180},        // the closing line
        {doc_start, 0, 1, doc_start, 0},
    };
    for (const Case& c : cases) {
        const LinePlace place = back_lines(c.p, c.n, c.k);
        EXPECT_EQ(place.position, c.position) << "p " << c.p << " k " << c.k;
        EXPECT_EQ(place.line, c.line) << "p " << c.p << " k " << c.k;
    }
}

}  // namespace
