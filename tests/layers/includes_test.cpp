// The layers as the build keeps them: the programs reach the virtual palmtop only at
// their boundary, and the palmtop never reaches up into a program. Each #include of the
// source tree is checked against who may include whom.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Include {
    std::string file;    // relative to the source tree
    std::string target;  // what it includes, as written
};

// Every #include "..." of the C++ files under the given top folders.
std::vector<Include> includes_under(const std::vector<std::string>& folders) {
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> found;
    const fs::path root = SLIDEPIX_SOURCE_DIR;
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
            std::ifstream in(entry.path());
            std::smatch match;
            for (std::string line; std::getline(in, line);) {
                if (std::regex_search(line, match, include_line))
                    found.push_back({fs::relative(entry.path(), root).string(), match[1]});
            }
        }
    }
    return found;
}

// The programs include host/ only at their boundary: the game's system services, the
// reader's platform calls, and the two programs' entry points.
bool program_may_include_host(const Include& i) {
    if (i.target == "host/platform.hpp") return i.file == "display/services.cpp" || i.file.starts_with("reader/");
    if (i.target == "host/launch/run.hpp") return i.file == "shell/main.cpp" || i.file == "reader/main.cpp";
    return false;
}

TEST(Layers, TheProgramsReachTheHostOnlyAtTheirBoundary) {
    int host_includes = 0;
    for (const Include& i : includes_under({"shell", "engine", "display", "reader"})) {
        if (!i.target.starts_with("host/")) continue;
        ++host_includes;
        EXPECT_TRUE(program_may_include_host(i)) << i.file << " includes " << i.target;
    }
    EXPECT_GT(host_includes, 0) << "the scan found the boundary itself";
}

TEST(Layers, TheGameAndTheReaderShareNothing) {
    for (const Include& i : includes_under({"reader"})) {
        for (const char* game : {"shell/", "engine/", "display/"})
            EXPECT_FALSE(i.target.starts_with(game)) << i.file << " includes " << i.target;
    }
    for (const Include& i : includes_under({"shell", "engine", "display"}))
        EXPECT_FALSE(i.target.starts_with("reader/")) << i.file << " includes " << i.target;
}

TEST(Layers, TheHostReachesIntoNoProgram) {
    for (const Include& i : includes_under({"host"})) {
        for (const char* above : {"shell/", "engine/", "display/", "reader/", "convert/"})
            EXPECT_FALSE(i.target.starts_with(above)) << i.file << " includes " << i.target;
    }
}

TEST(Layers, EachLayerCallsOnlyDownward) {
    // shell -> engine -> display; the display library knows no game above it.
    for (const Include& i : includes_under({"display"})) {
        for (const char* above : {"shell/", "engine/"})
            EXPECT_FALSE(i.target.starts_with(above)) << i.file << " includes " << i.target;
    }
    for (const Include& i : includes_under({"engine"}))
        EXPECT_FALSE(i.target.starts_with("shell/")) << i.file << " includes " << i.target;
}

}  // namespace
