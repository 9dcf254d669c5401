// The help document as the reader carries it: its byte layout, read from the embedded
// image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/document.hpp"
#include "tests/reader/document_lines.hpp"

namespace {

using test::document_lines;

const std::string marker = "\xFE";

TEST(HelpDocument, SitsBehindOneFFhByteAndEndsWithItsClosingLine) {
    ASSERT_GT(help_document_size, 2u);
    EXPECT_EQ(help_document[0], 0xFF);
    EXPECT_NE(help_document[1], 0xFF);
    EXPECT_LT(help_document_size - 1, 5000u) << "under 5 KB";
    const auto lines = document_lines();
    ASSERT_EQ(lines.size(), 181u);
    EXPECT_EQ(lines.back(), "\xFF\x1A") << "nothing after the end byte";
    const std::string doc(reinterpret_cast<const char*>(help_document) + 1, help_document_size - 1);
    EXPECT_EQ(doc.find('\x1A'), doc.size() - 1) << "the end byte only at the end";
}

TEST(HelpDocument, LinesArePrintableAndFitTheScreen) {
    const auto lines = document_lines();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LE(line.size(), 39u) << "line " << i + 1;
        for (std::size_t c = 0; c < line.size(); ++c) {
            const auto byte = static_cast<unsigned char>(line[c]);
            const bool title_marker = c == 0 && byte == 0xFE;
            EXPECT_TRUE(title_marker || (byte >= 0x20 && byte <= 0x7E))
                << "line " << i + 1 << " column " << c << " holds " << int{byte};
        }
    }
}

TEST(HelpDocument, SevenTitlesEachBetweenEmptyLines) {
    const auto lines = document_lines();
    const std::vector<std::pair<int, std::string>> titles = {
        {6, "What is slidepix?"},  {19, "How to run slidepix"},        {29, "The Control Panel"},
        {81, "Solving the Puzzle"}, {112, "Saving and Reloading Games"}, {142, "Limited Intelligence"},
        {165, "In closing"}};
    std::vector<int> marked;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(marker) != std::string::npos) marked.push_back(static_cast<int>(i) + 1);
    }
    std::vector<int> expected;
    for (const auto& [line, title] : titles) {
        expected.push_back(line);
        EXPECT_EQ(lines[line - 1], marker + title);
        EXPECT_EQ(lines[line - 2], "") << "before line " << line;
        EXPECT_EQ(lines[line], "") << "after line " << line;
    }
    EXPECT_EQ(marked, expected);
}

// Every line from 1 to 180 is text or empty exactly as the layout lays it out.
TEST(HelpDocument, ParagraphsListsAndEmptyLinesWhereTheLayoutPutsThem) {
    const std::vector<std::pair<int, int>> text_blocks = {
        {1, 4},     {6, 6},     {8, 13},    {15, 17},   {19, 19},   {21, 27},   {29, 29},
        {31, 37},   {39, 42},   {44, 47},   {49, 58},   {60, 70},   {72, 76},   {78, 79},
        {81, 81},   {83, 87},   {89, 90},   {92, 103},  {105, 107}, {109, 110}, {112, 112},
        {114, 122}, {124, 126}, {128, 140}, {142, 142}, {144, 163}, {165, 165}, {167, 171}};
    std::vector<bool> text(181, false);
    for (const auto& [first, last] : text_blocks) {
        for (int n = first; n <= last; ++n) text[n] = true;
    }
    const auto lines = document_lines();
    for (int n = 1; n <= 180; ++n) {
        if (text[n]) {
            EXPECT_NE(lines[n - 1].find_first_not_of(' '), std::string::npos) << "line " << n << " is empty";
        } else {
            EXPECT_EQ(lines[n - 1], "") << "line " << n;
        }
    }
    EXPECT_EQ(lines[0], "RLM Puzzle 1.0");
}

TEST(HelpDocument, EachPanelItemHasItsParagraph) {
    const auto lines = document_lines();
    const std::vector<std::pair<int, std::string>> items = {
        {39, "Picture - "}, {44, "Tiles - "}, {49, "Blank - "}, {60, "Move - "}, {72, "Load - "}, {78, "Go - "}};
    for (const auto& [line, start] : items) EXPECT_TRUE(lines[line - 1].starts_with(start)) << lines[line - 1];
    std::string blank;
    for (int n = 49; n <= 58; ++n) blank += lines[n - 1] + " ";
    EXPECT_NE(blank.find("\"Limited Intelligence\""), std::string::npos) << "the Blank paragraph points there";
}

TEST(HelpDocument, KeyListLaidOutAsATable) {
    const auto lines = document_lines();
    const std::vector<std::pair<int, std::string>> keys = {
        {92, "F1   - help"},
        {93, "?    - help"},
        {94, "Q    - return to control panel*"},
        {95, "ESC  - return to control panel*"},
        {96, "#    - show number of moves so far"},
        {97, "M    - mix the tiles up again"},
        {98, "R    - redraw the puzzle"},
        {99, "V    - view the unscrambled picture"},
        {100, "C    - cheat"},
        {101, "K    - toggle arrow key mode"},
        {102, "     (move tiles or move blank)"},
        {103, "S    - save the current game"},
        {104, ""},
        {105, "B    - change blank to BLACK"},
        {106, "W    - change blank to WHITE"},
        {107, "G    - change blank to GREY"},
    };
    for (const auto& [line, text] : keys) EXPECT_EQ(lines[line - 1], text) << "line " << line;
    EXPECT_TRUE(lines[108].starts_with("*")) << "the footnote of the asterisk";
}

}  // namespace
