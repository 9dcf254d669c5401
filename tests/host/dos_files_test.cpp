// The current directory as a DOS disk: names, opening, the directory search, and files
// replaced whole.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/dos_files.hpp"
#include "host/dos_names.hpp"
#include "host/platform.hpp"
#include "tests/support/in_directory.hpp"
#include "tests/support/queue_frontend.hpp"

namespace {

namespace fs = std::filesystem;

std::string read_through_dos(const char* name) {
    std::FILE* f = host::dos_fopen(name, "rb");
    if (!f) return "<none>";
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
}

std::vector<std::string> search(const char* pattern) {
    std::uint8_t dta[43] = {};
    host::dos_set_dta(dta);
    std::vector<std::string> names;
    for (bool more = host::dos_find_first(pattern, 0); more; more = host::dos_find_next())
        names.emplace_back(reinterpret_cast<char*>(dta + 0x1E));
    return names;
}

TEST(DosNames, PlainEightThreeNames) {
    const struct {
        const char* name;
        bool plain;
    } cases[] = {
        {"CAT.RLM", true},     {"cat.rlm", true},      {"INTERNAL.SGM", true}, {"A", true},
        {"A.B", true},         {"MY-PIC_1.RLM", true}, {"NINECHARS.RLM", false}, {"CAT.RLMX", false},
        {"", false},           {".RLM", false},        {".hidden", false},     {"..", false},
        {"../CAT.RLM", false}, {"DIR/CAT.RLM", false}, {"C:CAT.RLM", false},   {"CAT\\X.RLM", false},
        {"CA T.RLM", false},   {"CAT.", false},        {"A.B.C", false},       {"CAT\x01.RLM", false},
        {"*.RLM", false},      {"CAT?.RLM", false},    {"CAT\xE9.RLM", false},
    };
    for (const auto& c : cases) EXPECT_EQ(host::is_plain_dos_name(c.name), c.plain) << c.name;
}

TEST(DosNames, WildcardsMatchFieldByFieldIgnoringCase) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.RLM", "CAT.RLM", true},   {"*.RLM", "cat.rlm", true},   {"*.RLM", "CAT.SGM", false},
        {"*.RLM", "CAT", false},      {"C?T.*", "CAT.SGM", true},   {"C?T.*", "COAT.SGM", false},
        {"CAT?.RLM", "CAT.RLM", true}, {"*", "README", true},       {"*", "README.TXT", false},
        {"*.*", "README.TXT", true},  {"A*B.RLM", "AXYZ.RLM", true},
    };
    for (const auto& c : cases) EXPECT_EQ(host::dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DosNames, LongNamesGetAliasesAsOnDos) {
    const struct {
        std::vector<std::string> host_names;
        std::vector<std::string> dos_names;
    } cases[] = {
        {{"cat.rlm", "Dog.Rlm", "README"}, {"CAT.RLM", "DOG.RLM", "README"}},
        {{"my holiday.rlm"}, {"MYHOLI~1.RLM"}},
        {{"longfilename"}, {"LONGFI~1"}},
        {{"photo.jpeg"}, {"PHOTO~1.JPE"}},
        {{"ab cd.rlm"}, {"ABCD~1.RLM"}},
        {{"a.b.c"}, {"AB~1.C"}},                // the extension is what follows the last dot
        {{"cat."}, {"CAT~1"}},
        {{"cat.rlmx"}, {"CAT~1.RLM"}},          // so *.RLM finds it, as on DOS
        {{"a+b=c[1].rlm"}, {"A_B_C_~1.RLM"}},   // + , ; = [ ] become _
        {{"caf\xC3\xA9 au lait.rlm"}, {"CAFAUL~1.RLM"}},  // bytes beyond ASCII are left out
        {{"x~y z.rlm"}, {"X~YZ~1.RLM"}},
        {{"pic.r l\x01m"}, {"PIC~1.RLM"}},
        // No usable character before the last dot, or hidden: no name at all.
        {{"\xE6\x97\xA5\xE6\x9C\xAC.rlm", "   .rlm", "+.rlm", ".hidden", ".", ".."},
         {"", "", "_~1.RLM", "", "", ""}},
        // Numbered in the order of the host names, whatever the order given.
        {{"my holiday b.rlm", "my holiday a.rlm", "my holiday.sgm"}, {"MYHOLI~2.RLM", "MYHOLI~1.RLM", "MYHOLI~1.SGM"}},
        // A plain name keeps its own name, in any case, and no alias takes it.
        {{"my holiday.rlm", "myholi~1.rlm", "MYHOLI~2.RLM"}, {"MYHOLI~3.RLM", "MYHOLI~1.RLM", "MYHOLI~2.RLM"}},
        {{"cat.rlm", "CAT.RLM"}, {"CAT.RLM", "CAT.RLM"}},
    };
    for (const auto& c : cases) EXPECT_EQ(host::dos_names_of(c.host_names), c.dos_names) << c.host_names[0];
}

TEST(DosNames, NumbersPastNineShortenTheStem) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("my holiday " + std::to_string(1000 + i) + ".rlm");
    // A second stem that shortens to the same five characters comes after the first.
    for (int i = 0; i < 10; ++i) names.push_back("myholx " + std::to_string(i) + ".rlm");
    const auto dos = host::dos_names_of(names);
    EXPECT_EQ(dos[0], "MYHOLI~1.RLM");
    EXPECT_EQ(dos[8], "MYHOLI~9.RLM");
    EXPECT_EQ(dos[9], "MYHOL~10.RLM");
    EXPECT_EQ(dos[98], "MYHOL~99.RLM");
    EXPECT_EQ(dos[99], "MYHO~100.RLM");
    EXPECT_EQ(dos[100], "MYHOLX~1.RLM");
    EXPECT_EQ(dos[108], "MYHOLX~9.RLM");
    EXPECT_EQ(dos[109], "MYHO~101.RLM") << "MYHOL~10 to ~99 and MYHO~100 are taken";
}

TEST(DosNames, TheNameANewFileWouldGet) {
    const std::vector<std::string> dir = {"my holiday.rlm", "CAT.RLM", "sub"};
    EXPECT_EQ(host::alias_for_new_file(dir, "my holidays.rlm"), "MYHOLI~2.RLM");
    EXPECT_EQ(host::alias_for_new_file(dir, "my holiday 2.rlm"), "MYHOLI~1.RLM") << "it sorts first";
    EXPECT_EQ(host::alias_for_new_file(dir, "my holiday.rlm"), "MYHOLI~1.RLM") << "already there";
    EXPECT_EQ(host::alias_for_new_file(dir, "dog.rlm"), "DOG.RLM");
    EXPECT_EQ(host::alias_for_new_file(dir, "\xE6\x97\xA5.rlm"), "");
    EXPECT_EQ(host::alias_for_new_file({}, "a long name.rlm"), "ALONGN~1.RLM");
}

TEST(DosFiles, NamesResolveIgnoringCaseAndNothingOutsideTheDirectory) {
    test::InDirectory here;
    here.dir().write("cat.rlm", "meow");
    here.dir().write("Dog.Rlm", "woof");
    fs::create_directory("sub");
    here.dir().write("sub/x.rlm", "inside");
    here.dir().write(".hidden", "secret");
    EXPECT_EQ(read_through_dos("CAT.RLM"), "meow");
    EXPECT_EQ(read_through_dos("dog.RLM"), "woof");
    EXPECT_EQ(read_through_dos("sub/x.rlm"), "<none>");
    EXPECT_EQ(read_through_dos("../cat.rlm"), "<none>");
    EXPECT_EQ(read_through_dos(".hidden"), "<none>");
    EXPECT_EQ(read_through_dos("SUB"), "<none>") << "a directory is no file";
    EXPECT_EQ(read_through_dos("MISSING.RLM"), "<none>");
    EXPECT_EQ(host::dos_fopen("CAT.RLM", "r+b"), nullptr);
}

TEST(DosFiles, WritingReplacesTheFileOfTheSameNameInAnyCase) {
    test::InDirectory here;
    here.dir().write("cat.sgm", "old contents");
    std::FILE* f = host::dos_fopen("CAT.SGM", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(here.dir().read("cat.sgm"), "new");
    EXPECT_FALSE(fs::exists("CAT.SGM"));
    ASSERT_NE(f = host::dos_fopen("NEW.SGM", "wb"), nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists("NEW.SGM"));
    EXPECT_EQ(host::dos_fopen("../ESCAPE.SGM", "wb"), nullptr);
    fs::create_directory("dir.sgm");
    EXPECT_EQ(host::dos_fopen("DIR.SGM", "wb"), nullptr);
}

TEST(DosFiles, AFifoIsNeitherOpenedNorListed) {
    test::InDirectory here;
    ASSERT_EQ(mkfifo("pipe.rlm", 0600), 0);
    EXPECT_EQ(read_through_dos("PIPE.RLM"), "<none>") << "must not block waiting for a writer";
    EXPECT_EQ(host::dos_fopen("PIPE.RLM", "wb"), nullptr);
    EXPECT_TRUE(search("*.RLM").empty());
}

TEST(DosFiles, SearchListsPlainVisibleRegularFilesInUpperCaseAndOrder) {
    test::InDirectory here;
    for (const char* name : {"zebra.rlm", "Apple.RLM", "MANGO.RLM", "readonly.rlm", "toolongname.rlm",
                             ".dotfile.rlm", "other.sgm", "two.dots.rlm"})
        here.dir().write(name, "x");
    chmod("readonly.rlm", 0444);
    fs::create_directory("folder.rlm");
    fs::create_directory("long folder.rlm");
    mkfifo("fifo.rlm", 0600);
    fs::create_symlink("zebra.rlm", "link.rlm");
    fs::create_symlink("nowhere.rlm", "dangling.rlm");
    EXPECT_EQ(search("*.RLM"), (std::vector<std::string>{"APPLE.RLM", "LINK.RLM", "MANGO.RLM", "READONLY.RLM",
                                                         "TOOLON~1.RLM", "TWODOT~1.RLM", "ZEBRA.RLM"}));
    EXPECT_EQ(search("*.SGM"), std::vector<std::string>{"OTHER.SGM"});
    EXPECT_TRUE(search("*.TXT").empty());
}

TEST(DosFiles, SearchFillsTheTransferAreaWithNameAndSize) {
    test::InDirectory here;
    here.dir().write("a.rlm", std::string(300, 'x'));
    std::uint8_t dta[43];
    std::fill(std::begin(dta), std::end(dta), 0xEE);
    host::dos_set_dta(dta);
    ASSERT_TRUE(host::dos_find_first("*.RLM", 0));
    EXPECT_STREQ(reinterpret_cast<char*>(dta + 0x1E), "A.RLM");
    EXPECT_EQ(dta[0x1A] | dta[0x1B] << 8, 300);
    EXPECT_FALSE(host::dos_find_next());
    EXPECT_FALSE(host::dos_find_next()) << "stays at the end";
}

TEST(DosFiles, ALongNameIsListedAndOpenedByItsAlias) {
    test::InDirectory here;
    here.dir().write("my holiday.rlm", "sunny");
    here.dir().write("My Holiday Two.rlm", std::string(70000, 'x'));
    here.dir().write("\xE6\x97\xA5\xE6\x9C\xAC.rlm", "nameless");
    here.dir().write("cat.rlm", "lower");
    here.dir().write("CAT.RLM", "upper case, longer");
    std::uint8_t dta[43] = {};
    host::dos_set_dta(dta);
    std::vector<std::pair<std::string, std::uint32_t>> listed;
    for (bool more = host::dos_find_first("*.RLM", 0); more; more = host::dos_find_next())
        listed.emplace_back(reinterpret_cast<char*>(dta + 0x1E), dta[0x1A] | dta[0x1B] << 8 | dta[0x1C] << 16 | dta[0x1D] << 24);
    // "My Holiday Two.rlm" sorts before "my holiday.rlm": it takes ~1.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::uint32_t>>{
                          {"CAT.RLM", 18}, {"MYHOLI~1.RLM", 70000}, {"MYHOLI~2.RLM", 5}}));
    EXPECT_EQ(read_through_dos("MYHOLI~2.RLM"), "sunny");
    EXPECT_EQ(read_through_dos("myholi~2.rlm"), "sunny");
    EXPECT_EQ(read_through_dos("CAT.RLM"), "upper case, longer") << "the size listed is the file opened";
    EXPECT_EQ(read_through_dos("cat.rlm"), "upper case, longer");
    EXPECT_EQ(read_through_dos("MYHOLI~3.RLM"), "<none>");

    // Writing through an alias replaces the long-named file.
    here.dir().write("my holiday.sgm", "old");
    std::FILE* f = host::dos_create_replacement("MYHOLI~1.SGM");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    ASSERT_TRUE(host::dos_commit_replacement(f));
    EXPECT_EQ(here.dir().read("my holiday.sgm"), "new");
    EXPECT_FALSE(fs::exists("MYHOLI~1.SGM"));
}

TEST(DosFiles, AReplacementGoesThroughASymbolicLinkToItsFile) {
    test::InDirectory here;
    fs::create_directory("saves");
    here.dir().write("saves/real.sgm", "old");
    fs::create_symlink("saves/real.sgm", "cat.sgm");
    std::FILE* f = host::dos_create_replacement("CAT.SGM");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    ASSERT_TRUE(host::dos_commit_replacement(f));
    EXPECT_TRUE(fs::is_symlink("cat.sgm")) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink("cat.sgm"), "saves/real.sgm");
    EXPECT_EQ(here.dir().read("saves/real.sgm"), "new");
    for (const char* dir : {".", "saves"}) {
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_FALSE(e.path().filename().string().starts_with(".slidepix-")) << dir;
    }
    // A link that leads nowhere, or to something that is no regular file, is no save.
    fs::create_symlink("missing.sgm", "gone.sgm");
    fs::create_symlink("saves", "folder.sgm");
    EXPECT_EQ(host::dos_create_replacement("GONE.SGM"), nullptr);
    EXPECT_EQ(host::dos_create_replacement("FOLDER.SGM"), nullptr);
    EXPECT_FALSE(fs::exists("missing.sgm"));
}

TEST(DosFiles, AReplacementTakesThePlaceOfTheOldFileOnlyOnCommit) {
    test::InDirectory here;
    here.dir().write("cat.sgm", "old");
    chmod("cat.sgm", 0640);
    std::FILE* f = host::dos_create_replacement("CAT.SGM");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    EXPECT_EQ(here.dir().read("cat.sgm"), "old");
    EXPECT_TRUE(host::dos_commit_replacement(f));
    EXPECT_EQ(here.dir().read("cat.sgm"), "new");
    struct stat st {};
    stat("cat.sgm", &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions stay";

    f = host::dos_create_replacement("CAT.SGM");
    ASSERT_NE(f, nullptr);
    std::fputs("abandoned", f);
    host::dos_discard_replacement(f);
    EXPECT_EQ(here.dir().read("cat.sgm"), "new");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(".")) entries += e.path().filename() != "" ? 1 : 0;
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
    EXPECT_EQ(host::dos_create_replacement("../CAT.SGM"), nullptr);
}

}  // namespace
