// The file chooser called in-process: the list it builds, its statuses and the screen it
// puts back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file_chooser.hpp"
#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "host/platform.hpp"
#include "tests/support/saved_globals.hpp"
#include "tests/support/in_directory.hpp"
#include "tests/support/queue_frontend.hpp"

namespace {

using test::FreshMachine;
using test::InDirectory;
using test::QueueFrontend;
using namespace host::key;

using FileChooser = test::SavedGlobals;

// The names in list_buffer behind its title, up to the empty text that ends it; fails
// the test when any byte after that is not zero.
std::vector<std::string> listed() {
    std::vector<std::string> names;
    const char* at = list_buffer + 8;
    for (; *at; at += std::strlen(at) + 1) names.emplace_back(at);
    for (; at < list_buffer + sizeof list_buffer; ++at) {
        if (*at != 0) {
            ADD_FAILURE() << "a stray byte at " << (at - list_buffer);
            break;
        }
    }
    return names;
}

TEST_F(FileChooser, ListsTheTitleThenTheMatchingNamesInTheSearchOrder) {
    InDirectory here;
    for (const char* name : {"b.rlm", "A.RLM", "c.sgm", "d.txt"}) here.dir().write(name, "x");
    QueueFrontend fe({escape});
    FreshMachine m(fe);
    char name[14] = "untouched";
    EXPECT_EQ(choose_file("*.RLM", "Picture", name), 2);
    EXPECT_EQ(std::string(list_buffer, 8), std::string("Picture") + '\0');
    EXPECT_EQ(listed(), (std::vector<std::string>{"A.RLM", "B.RLM"}));
    EXPECT_STREQ(name, "untouched") << "Escape picks nothing";
    EXPECT_EQ(fe.key_waits, 1);
}

TEST_F(FileChooser, PicksTheNameOfTheItemChosen) {
    InDirectory here;
    for (const char* name : {"one.rlm", "two.rlm", "three.rlm", "game.sgm"}) here.dir().write(name, "x");
    struct Case {
        const char* pattern;
        const char* title;
        std::vector<std::uint16_t> keys;
        const char* picked;
    };
    const Case cases[] = {
        {"*.RLM", "Picture", {enter}, "ONE.RLM"},  // name number 0, right behind the title
        {"*.RLM", "Picture", {down, enter}, "THREE.RLM"},
        {"*.RLM", "Picture", {end, enter}, "TWO.RLM"},
        {"*.SGM", "Puzzle ", {enter}, "GAME.SGM"},
    };
    for (const Case& c : cases) {
        QueueFrontend fe(c.keys);
        FreshMachine m(fe);
        char name[14];
        std::memset(name, 'z', sizeof name);
        EXPECT_EQ(choose_file(c.pattern, c.title, name), 0) << c.picked;
        EXPECT_STREQ(name, c.picked);
        EXPECT_EQ(std::string(list_buffer, 8), std::string(c.title) + '\0');
    }
}

TEST_F(FileChooser, NoMatchingFileShowsNothingAndWaitsForNoKey) {
    InDirectory here;
    here.dir().write("cat.sgm", "x");
    QueueFrontend fe;
    FreshMachine m(fe);
    char name[14] = "untouched";
    EXPECT_EQ(choose_file("*.RLM", "Picture", name), 1);
    EXPECT_EQ(fe.key_waits, 0);
    EXPECT_STREQ(name, "untouched");
    EXPECT_TRUE(listed().empty());
}

TEST_F(FileChooser, EveryListingHoldsAtMost99NamesAndNothingOfTheListBefore) {
    InDirectory here;
    for (int i = 0; i < 150; ++i) here.dir().write("f" + std::to_string(1000 + i).substr(1) + ".rlm", "x");
    here.dir().write("only.sgm", "x");
    std::vector<std::string> first99;
    for (int i = 0; i < 99; ++i) first99.push_back("F" + std::to_string(1000 + i).substr(1) + ".RLM");
    QueueFrontend fe({escape, end, enter, escape});
    FreshMachine m(fe);
    char name[14];
    for (int listing = 0; listing < 2; ++listing) {
        choose_file("*.RLM", "Picture", name);
        EXPECT_EQ(listed(), first99) << "listing " << listing;
    }
    EXPECT_STREQ(name, "F098.RLM") << "the last name listed";
    EXPECT_EQ(choose_file("*.SGM", "Puzzle ", name), 2);
    EXPECT_EQ(listed(), std::vector<std::string>{"ONLY.SGM"});
}

TEST_F(FileChooser, PutsTheScreenUnderTheListBack) {
    InDirectory here;
    here.dir().write("cat.rlm", "x");
    QueueFrontend fe({down, enter});
    FreshMachine m(fe);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 40; ++c) {
            m->text.at(r, c).ch = static_cast<std::uint8_t>('a' + (r * 40 + c) % 26);
            m->text.at(r, c).attr = (r + c) % 3 ? host::attr_normal : host::attr_inverse;
        }
    }
    const host::TextScreen before = m->text;
    char name[14];
    for (const char* pattern : {"*.RLM", "*.TXT"}) {
        choose_file(pattern, "Picture", name);
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 40; ++c) {
                EXPECT_EQ(m->text.at(r, c).ch, before.at(r, c).ch) << pattern << " " << r << ":" << c;
                EXPECT_EQ(m->text.at(r, c).attr, before.at(r, c).attr) << pattern << " " << r << ":" << c;
            }
        }
    }
}

}  // namespace
