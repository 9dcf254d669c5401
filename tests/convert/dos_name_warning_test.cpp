// slidepic's warning when OUT is no DOS 8.3 name: the alias the game lists the picture
// under beside the other files of OUT's directory, or that it will not list it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/convert/picture_fixtures.hpp"
#include "tests/convert/run_slidepic.hpp"

namespace {

std::string warning(const std::string& name, const std::string& outcome) {
    return "slidepic: warning: \"" + name + "\" is not a DOS 8.3 name; " + outcome + "\n";
}

TEST(DosNameWarning, NamesTheAliasTheGameListsOrSaysItWillNotListIt) {
    const struct {
        std::string out;
        std::vector<std::string> already;  // files in the directory before
        std::string err;
    } cases[] = {
        {"CAT.RLM", {}, ""},
        {"cat.rlm", {}, ""},
        {"my holiday.rlm", {}, warning("my holiday.rlm", "the game lists it as MYHOLI~1.RLM")},
        {"my holiday.rlm", {"my holiday 2.rlm"}, warning("my holiday.rlm", "the game lists it as MYHOLI~2.RLM")},
        {"my holiday.rlm", {"MYHOLI~1.RLM"}, warning("my holiday.rlm", "the game lists it as MYHOLI~2.RLM")},
        {"my holiday.rlm", {"my holiday.rlm"}, warning("my holiday.rlm", "the game lists it as MYHOLI~1.RLM")},
        {"verylongname.rlm", {}, warning("verylongname.rlm", "the game lists it as VERYLO~1.RLM")},
        {"photo.jpeg.rlm", {}, warning("photo.jpeg.rlm", "the game lists it as PHOTOJ~1.RLM")},
        {"a+b.rlm", {}, warning("a+b.rlm", "the game lists it as A_B~1.RLM")},
        {"sub/my holiday.rlm", {"sub/my holiday 2.rlm"}, warning("my holiday.rlm", "the game lists it as MYHOLI~2.RLM")},
        {"\xE6\x97\xA5.rlm", {}, warning("\xE6\x97\xA5.rlm", "the game will not list it")},
        {".hidden.rlm", {}, warning(".hidden.rlm", "the game will not list it")},
        {"my holiday.pbm", {}, ""},  // no picture file of the game
    };
    const std::string picture = test::pbm_file(std::vector<std::string>(64, std::string(240, '#')), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        test::TempDir dir;
        std::filesystem::create_directory(dir.path() / "sub");
        for (const auto& name : c.already) dir.write(name, "KV");
        const auto run = test::run_slidepic({"-", c.out}, picture, dir.path());
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, c.err);
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / c.out));
    }
}

}  // namespace
