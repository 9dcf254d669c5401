#pragma once
// The move-count box as the screen shows it: a one-pixel outline 48 pixels wide and 21
// rows high at the top-left corner, and the count's figures inside it.
#include <string>
#include <vector>

namespace test {

// The figures '0' to '9' side by side, the digits of the PC's 8 x 8 character set: each
// 8 pixels wide with a light column at its right and a light last row, '#' dark.
inline const char* const figure_sheet[8] = {
    ".#####.. ..##.... .####... .####... ...###.. ######.. ..###... ######.. .####... .####...",
    "##...##. .###.... ##..##.. ##..##.. ..####.. ##...... .##..... ##..##.. ##..##.. ##..##..",
    "##..###. ..##.... ....##.. ....##.. .##.##.. #####... ##...... ....##.. ##..##.. ##..##..",
    "##.####. ..##.... ..###... ..###... ##..##.. ....##.. #####... ...##... .####... .#####..",
    "####.##. ..##.... .##..... ....##.. #######. ....##.. ##..##.. ..##.... ##..##.. ....##..",
    "###..##. ..##.... ##..##.. ##..##.. ....##.. ##..##.. ##..##.. ..##.... ##..##.. ...##...",
    ".#####.. ######.. ######.. .####... ...####. .####... .####... ..##.... .####... .###....",
    "........ ........ ........ ........ ........ ........ ........ ........ ........ ........",
};

// The box's 21 rows of 48 pixels showing `figures`, four characters as "%4d" writes
// them: a digit at byte column 1 + its place, pixel rows 8-15; a blank leaves it light.
inline std::vector<std::string> move_count_box(const std::string& figures) {
    std::vector<std::string> rows(21, "#" + std::string(46, '.') + "#");
    rows.front() = rows.back() = std::string(48, '#');
    for (int i = 0; i < 4; ++i) {
        if (figures[i] == ' ') continue;
        for (int y = 0; y < 8; ++y) rows[8 + y].replace(8 * (i + 1), 8, figure_sheet[y] + 9 * (figures[i] - '0'), 8);
    }
    return rows;
}

// The top-left 48 x 21 pixels of a graphics screen's lines, where the box stands.
inline std::vector<std::string> box_corner(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (int y = 0; y < 21; ++y) rows.push_back(lines[y].substr(0, 48));
    return rows;
}

}  // namespace test
