#include "convert/input.hpp"

#include <algorithm>
#include <cstring>

namespace slidepic {

Input::Input(std::FILE* file) : file_(file), buffer_(1 << 16) {}

bool Input::refill() {
    if (at_ < end_) return true;
    at_ = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    return end_ > 0;
}

std::span<const std::uint8_t> Input::peek(std::size_t count) {
    while (end_ - at_ < count) {
        const std::size_t n = std::fread(buffer_.data() + end_, 1, std::min(count, buffer_.size()) - end_, file_);
        if (n == 0) break;
        end_ += n;
    }
    return {buffer_.data() + at_, std::min(count, end_ - at_)};
}

std::size_t Input::read(std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    while (done < count && refill()) {
        const std::size_t n = std::min(count - done, end_ - at_);
        std::memcpy(out + done, buffer_.data() + at_, n);
        at_ += n;
        done += n;
    }
    return done;
}

bool Input::failed() const { return std::ferror(file_) != 0; }

}  // namespace slidepic
