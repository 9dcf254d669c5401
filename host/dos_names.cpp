#include "host/dos_names.hpp"

#include <array>
#include <cctype>

namespace host {
namespace {

bool is_name_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
    if (std::isalnum(u)) return true;
    static constexpr std::string_view allowed = "!#$%&'()-@^_`{}~";
    return allowed.find(c) != std::string_view::npos;
}

// The name in the 11-character form of a DOS directory entry, wildcards expanded.
std::array<char, 11> field_form(std::string_view name) {
    std::array<char, 11> out;
    out.fill(' ');
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    auto fill = [&out](std::string_view part, int start, int width) {
        for (int i = 0; i < width && i < static_cast<int>(part.size()); ++i) {
            const char c = part[i];
            if (c == '*') {
                for (int j = i; j < width; ++j) out[start + j] = '?';
                return;
            }
            out[start + i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    };
    fill(base, 0, 8);
    fill(ext, 8, 3);
    return out;
}

}  // namespace

bool is_plain_dos_name(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    if (base.empty() || base.size() > 8) return false;
    for (char c : base) {
        if (!is_name_char(c)) return false;
    }
    if (dot == std::string_view::npos) return true;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 3) return false;
    for (char c : ext) {
        if (!is_name_char(c)) return false;
    }
    return true;
}

std::string dos_upper(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool dos_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
    const auto p = field_form(pattern);
    const auto n = field_form(name);
    for (int i = 0; i < 11; ++i) {
        if (p[i] != '?' && p[i] != n[i]) return false;
    }
    return true;
}

}  // namespace host
