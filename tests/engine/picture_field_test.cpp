// The panel's picture field: the base name of picture_name, right-aligned, and nothing
// outside the field ever written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/game_state.hpp"
#include "engine/option_fields.hpp"
#include "tests/support/saved_globals.hpp"

namespace {

using PictureField = test::SavedGlobals;

constexpr int field = 24;  // behind "RLM Puzzle 1.0", its NUL and "Picture  "

TEST_F(PictureField, HoldsTheBaseNameRightAlignedWhateverThePictureNameHolds) {
    struct Case {
        std::string name;  // up to 14 bytes, a NUL among them or not
        std::string shown;
    };
    const Case cases[] = {
        {"CAT.RLM", "     CAT"},
        {"ABCDEFGH.RLM", "ABCDEFGH"},
        {"NODOT", "   NODOT"},
        {"A.B.C", "       A"},           // up to the first dot
        {".RLM", "        "},
        {"", "        "},
        {"LONGERNAME.X", "LONGERNA"},     // longer than the field: its first 8 characters
        {"ABCDEFGHIJKLMN", "ABCDEFGH"},   // 14 bytes and no NUL at all
        {std::string("AB\0CD.RLM", 9), "      AB"},
    };
    const std::string before(panel_text, sizeof panel_text);
    for (const Case& c : cases) {
        std::memset(game.picture_name, 0, sizeof game.picture_name);
        std::memcpy(game.picture_name, c.name.data(), c.name.size());
        const std::string name_before(game.picture_name, sizeof game.picture_name);
        set_picture_field();
        const std::string after(panel_text, sizeof panel_text);
        EXPECT_EQ(after.substr(field, 8), c.shown) << c.name;
        EXPECT_EQ(after.substr(0, field), before.substr(0, field)) << c.name;
        EXPECT_EQ(after.substr(field + 8), before.substr(field + 8)) << c.name;
        EXPECT_EQ(std::string(game.picture_name, sizeof game.picture_name), name_before) << "picture_name is kept";
    }
}

}  // namespace
