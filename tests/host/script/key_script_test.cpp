// Key scripts of the script front-end.
#include <gtest/gtest.h>

#include "host/script/key_script.hpp"
#include "tests/support/run_program.hpp"

namespace {

TEST(KeyScript, CharactersAndNamedKeysBecomeKeyWords) {
    const struct {
        const char* script;
        std::vector<std::uint16_t> keys;
    } cases[] = {
        {"a", {0x1E61}},
        {"A", {0x1E41}},
        {" ", {0x3920}},
        {"g\nq\r\n", {0x2267, 0x1071}},
        {"#?", {0x0423, 0x353F}},
        {"<up><down><left><right>", {0x4800, 0x5000, 0x4B00, 0x4D00}},
        {"<f1><esc><enter><tab><s-tab><bs><lt>", {0x3B00, 0x011B, 0x1C0D, 0x0F09, 0x0F00, 0x0E08, 0x333C}},
        {"<home><end><pgup><pgdn>", {0x4700, 0x4F00, 0x4900, 0x5100}},
        {"<word:4700><word:2e03>", {0x4700, 0x2E03}},
        {">", {0x343E}},
        {"\xC3\xA9", {0x0082}},  // é is code page 437's 82h
    };
    for (const auto& c : cases) {
        const auto parsed = host::parse_key_script(c.script);
        EXPECT_EQ(parsed.error, "") << c.script;
        EXPECT_EQ(parsed.keys, c.keys) << c.script;
    }
}

TEST(KeyScript, BadNamesAreReportedWithTheirPosition) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"ab<foo>", "unknown key name <foo> at line 1, column 3"},
        {"a\n<up>x<Up>", "unknown key name <Up> at line 2, column 6"},
        {"<word:12>", "unknown key name <word:12> at line 1, column 1"},
        {"<esc", "unterminated key name <esc at line 1, column 1"},
        {"<es\nc>", "unterminated key name <es at line 1, column 1"},
        {"\x01", "no key types the character U+0001 at line 1, column 1"},
        // Not UTF-8: a line feed in two bytes, a surrogate, a code past Unicode, a cut sequence.
        {"ab\xC0\x8A", "no key types the character U+FFFD at line 1, column 3"},
        {"\xED\xA0\x80", "no key types the character U+FFFD at line 1, column 1"},
        {"\xF4\x90\x80\x80", "no key types the character U+FFFD at line 1, column 1"},
        {"\xC3", "no key types the character U+FFFD at line 1, column 1"},
    };
    for (const auto& c : cases) {
        const auto parsed = host::parse_key_script(c.script);
        EXPECT_EQ(parsed.error, c.error) << c.script;
        EXPECT_TRUE(parsed.keys.empty());
    }
}

TEST(ScriptFrontEnd, AnUnknownKeyNameIsRefusedBeforeTheProgramStarts) {
    const auto run = test::run_game("<up><nokey><esc>");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("<nokey>"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("column 5"), std::string::npos) << run.err;
}

TEST(ScriptFrontEnd, RunningOutOfKeysEndsWithStatusTwo) {
    const auto run = test::run_game("");
    EXPECT_EQ(run.status, 2);
    const auto trace = test::parse_trace(run.out);
    ASSERT_FALSE(trace.events().empty());
    EXPECT_EQ(trace.events().back(), "end-of-input");
    EXPECT_EQ(trace.screens().size(), 1u) << "the block of the key wait, no more";
}

TEST(ScriptFrontEnd, BadSettingsAreRefused) {
    EXPECT_EQ(test::run_game("<esc>", {.display = "bogus"}).status, 2);
    EXPECT_EQ(test::run_game("<esc>", {.time = "soon"}).status, 2);
}

}  // namespace
