// Prints the encoded size of each picture file given: as stored, as our encoder writes
// it, as a greedy run-length encoder would, all literals, and the brute-force shortest
// size of short pieces where a search is feasible; then the benchmark table's rows
// (bench/bench_row.hpp): each picture as our encoder writes it beside the greedy size
// (no larger), and the pieces beside brute force (the same).
//
//   build/bench/picture_sizes pictures/*.RLM
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_row.hpp"
#include "display/picture_codec.hpp"
#include "tests/support/brute_force_runs.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A classic greedy encoder: a repeat for every run of three or more equal bytes,
// literals of up to 127 bytes in between.
std::size_t greedy_size(const Bytes& image) {
    std::size_t size = 0, literal = 0;
    const auto flush = [&] {
        if (literal) size += 1 + literal;
        literal = 0;
    };
    for (std::size_t i = 0; i < image.size();) {
        std::size_t run = 1;
        while (i + run < image.size() && run < 127 && image[i + run] == image[i]) ++run;
        if (run >= 3) {
            flush();
            size += 2;
            i += run;
        } else {
            if (++literal == 127) flush();
            ++i;
        }
    }
    flush();
    return size;
}

std::size_t optimal_size(const Bytes& image) {
    Bytes out(image.size() + (image.size() + 126) / 127);
    return encode_runs(image.data(), image.size(), out.data());
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::size_t piece = 6, pieces = 40;
    struct Sizes {
        std::string name;
        std::size_t ours, greedy;
    };
    std::vector<Sizes> rows;
    std::size_t all_ours = 0, all_brute = 0;
    std::printf("%-14s %7s %7s %7s %9s   %s\n", "picture", "stored", "ours", "greedy", "literals",
                "first 40 pieces of 6 bytes: ours / brute force");
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Bytes picture(picture_bytes);
        if (decode_picture(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), picture.data()) != 0) {
            std::fprintf(stderr, "picture_sizes: %s: not a picture file\n", argv[i]);
            return 1;
        }
        std::size_t ours = 0, brute = 0;
        for (std::size_t k = 0; k < pieces; ++k) {
            const Bytes part(picture.begin() + static_cast<long>(k * piece), picture.begin() + static_cast<long>((k + 1) * piece));
            ours += optimal_size(part);
            brute += test::shortest_runs(part);
        }
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        const Sizes sizes{name, picture_header_bytes + optimal_size(picture), picture_header_bytes + greedy_size(picture)};
        std::printf("%-14s %7zu %7zu %7zu %9zu   %zu / %zu\n", name.c_str(), file.size(), sizes.ours, sizes.greedy,
                    picture_file_max, ours, brute);
        rows.push_back(sizes);
        all_ours += ours;
        all_brute += brute;
    }
    for (const Sizes& s : rows) {
        bench::row("encoded size, " + s.name, bench::format("%zu B", s.ours), bench::format("greedy %zu B", s.greedy),
                   bench::ratio(static_cast<double>(s.ours), static_cast<double>(s.greedy), 3), bench::verdict(s.ours <= s.greedy));
    }
    if (!rows.empty()) {
        bench::row(bench::format("encoded size, the first %zu pieces of %zu bytes of each picture", pieces, piece),
                   bench::format("%zu B", all_ours), bench::format("brute force %zu B", all_brute),
                   bench::ratio(static_cast<double>(all_ours), static_cast<double>(all_brute)),
                   bench::verdict(all_ours == all_brute));
    }
    return 0;
}
