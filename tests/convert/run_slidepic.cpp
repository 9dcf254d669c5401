#include "tests/convert/run_slidepic.hpp"

#include <gtest/gtest.h>

#include "tests/convert/picture_fixtures.hpp"

namespace test {

Run run_slidepic(const std::vector<std::string>& arguments, const std::string& input,
                 const std::filesystem::path& directory) {
    RunOptions options{.display = "", .time = "", .directory = directory, .arguments = arguments};
    return run_program(SLIDEPIC_BINARY, input, options);
}

std::vector<std::string> converted(const std::string& picture, std::vector<std::string> options) {
    options.push_back("--to=pbm");
    const Run run = run_slidepic(options, picture);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    if (run.status != 0) return {};
    return pbm_rows(run.out);
}

std::string joined(const std::vector<std::string>& rows) {
    std::string out;
    for (const auto& row : rows) out += row + "\n";
    return out;
}

}  // namespace test
