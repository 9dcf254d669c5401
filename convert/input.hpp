#pragma once
// The bytes of the picture being converted, from a file or standard input, read once
// from the front; the first few can be looked at before a reader takes them.
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace slidepic {

class Input {
public:
    // Reads `file`, which the caller keeps open for as long as this lives.
    explicit Input(std::FILE* file);

    // Up to `count` bytes from the front, without taking them; only before any read.
    std::span<const std::uint8_t> peek(std::size_t count);
    // The next byte, or -1 at the end of the data.
    int get() {
        if (at_ == end_ && !refill()) return -1;
        return buffer_[at_++];
    }
    // Copies up to `count` bytes; fewer only at the end of the data.
    std::size_t read(std::uint8_t* out, std::size_t count);
    // The end was reached through a read error, not the end of the file.
    bool failed() const;

private:
    bool refill();

    std::FILE* file_;
    std::vector<std::uint8_t> buffer_;
    std::size_t at_ = 0, end_ = 0;
};

}  // namespace slidepic
