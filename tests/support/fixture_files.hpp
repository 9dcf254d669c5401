#pragma once
// Files for fixtures, made byte by byte.
#include <string>
#include <vector>

namespace test {

// A saved game: the 13-byte name field, a padding byte, four 16-bit fields and the board
// column by column, little-endian.
inline std::string saved_game_bytes(const std::string& name, int tiles, int blank, int mode, int count,
                                    const std::vector<int>& board) {
    std::string out(name);
    out.resize(13, '\0');
    out += '\0';
    for (int v : {tiles, blank, mode, count}) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    for (int v : board) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    }
    return out;
}

// The 12-tile board one move from solved, column by column as the file holds it: the
// blank on square 11, tile 11 on square 12.
inline const std::vector<int> cheat12 = {1, 7, 2, 8, 3, 9, 4, 10, 5, 0, 6, 11};

// A 35-byte picture file: the signature, then 1920 light bytes in runs of 127 and 15.
inline std::string light_picture() {
    std::string out = std::string("KV") + '\0';
    for (int i = 0; i < 15; ++i) out += std::string("\xFF") + '\0';
    out += std::string("\x8F") + '\0';
    return out;
}

}  // namespace test
