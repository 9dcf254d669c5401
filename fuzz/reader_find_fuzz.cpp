// The help reader's Find on any search text, from any page: the page it shows must be the
// one an independent search of the document's lines finds (bytes compared with bit 5
// cleared, within one line, below the page on screen), and a search that finds nothing
// leaves the page and its place as they were.
//
// Input: byte 0 the pages to go down first, byte 1 bit 0 a Tab first, the rest the text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/key_words.hpp"
#include "host/machine.hpp"
#include "reader/document.hpp"
#include "reader/pager.hpp"
#include "reader/startup.hpp"
#include "tests/reader/document_lines.hpp"

namespace {

std::vector<std::string> screen_rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < 7; ++r) {
        std::string row;
        for (int c = 0; c < 40; ++c) row += static_cast<char>(host::machine().text.at(r, c).ch);
        rows.push_back(row);
    }
    return rows;
}

// The first line, from `first` on, that holds `text`; -1 when none does.
int line_with(const std::string& text, int first) {
    static const auto lines = test::document_lines();
    for (int k = first; k < static_cast<int>(lines.size()); ++k) {
        const std::string line = lines[k].substr(0, lines[k].find(static_cast<char>(end_byte)));
        for (std::size_t at = 0; at + text.size() <= line.size(); ++at) {
            bool all = true;
            for (std::size_t i = 0; i < text.size() && all; ++i)
                all = (static_cast<std::uint8_t>(line[at + i]) & 0xDF) == (static_cast<std::uint8_t>(text[i]) & 0xDF);
            if (all) return k;
        }
    }
    return -1;
}

class FindFrontend : public host::Frontend {
public:
    FindFrontend(std::vector<std::uint16_t> keys, std::size_t find_at, std::string text)
        : keys_(std::move(keys)), find_at_(find_at), text_(std::move(text)) {}
    bool paced() const override { return false; }
    bool present(const host::Machine&) override { return true; }
    void key_wait_begins(const host::Machine&) override {
        if (next_ == find_at_) {
            stop_before_ = view_stop;
            stop_line_before_ = view_stop_line;
            rows_before_ = screen_rows();
        }
        if (next_ == keys_.size()) {
            check();
            throw host::Termination{0, false};
        }
    }
    void wait(host::Input& input, std::optional<host::Clock::time_point>) override { input.key(keys_[next_++]); }

private:
    void check() const {
        const int expected = stop_before_ >= doc_end ? -1 : line_with(text_, stop_line_before_);
        if (expected < 0) {
            if (view_stop != stop_before_ || view_stop_line != stop_line_before_ || screen_rows() != rows_before_)
                std::abort();
            return;
        }
        if (view_top_line != expected) std::abort();
        std::string top = test::document_lines()[expected];
        top.resize(40, ' ');
        if (screen_rows()[0] != top) std::abort();
    }

    std::vector<std::uint16_t> keys_;
    std::size_t next_ = 0, find_at_;
    std::string text_;
    std::uint16_t stop_before_ = 0, stop_line_before_ = 0;
    std::vector<std::string> rows_before_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::vector<std::uint16_t> keys(data[0] % 30, host::key::down);
    if (data[1] & 1) keys.push_back(host::key::tab);
    const std::size_t find_at = keys.size();
    keys.push_back(host::key_word_for_char('f'));
    std::string text;
    for (std::size_t i = 2; i < size && text.size() < 10; ++i) {
        if (data[i] < 0x20 || data[i] == 0x7F) continue;  // the line input takes no control character
        text += static_cast<char>(data[i]);
        keys.push_back(host::key_word_for_char(data[i]));
    }
    if (text.empty()) return 0;
    keys.push_back(host::key::enter);
    FindFrontend frontend(keys, find_at, text);
    host::reset_machine(&frontend);
    try {
        slidehlp_main();
    } catch (const host::Termination&) {
    }
    host::reset_machine(nullptr);
    return 0;
}
