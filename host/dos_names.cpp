#include "host/dos_names.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <unordered_map>
#include <unordered_set>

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

// The part of a long name an alias is made from: up to six usable characters before the
// last dot and up to three after it.
struct AliasStem {
    std::string base;
    std::string ext;
};

// The usable characters of `part` as an alias holds them.
std::string usable_characters(std::string_view part, std::size_t most) {
    std::string out;
    for (const char c : part) {
        if (out.size() == most) break;
        if (is_name_char(c)) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else if (std::string_view("+,;=[]").find(c) != std::string_view::npos) out += '_';
    }
    return out;
}

// None when the name has no usable character before its last dot.
std::optional<AliasStem> alias_stem(std::string_view name) {
    const auto dot = name.rfind('.');
    AliasStem stem{usable_characters(name.substr(0, dot), 6), ""};
    if (stem.base.empty()) return std::nullopt;
    if (dot != std::string_view::npos) stem.ext = usable_characters(name.substr(dot + 1), 3);
    return stem;
}

constexpr int most_alias_number = 999999;  // "~999999" leaves one character of the stem

// The alias of number n (1 to most_alias_number): the stem cut so that base, "~" and n
// fit in eight characters.
std::string numbered_alias(const AliasStem& stem, int n) {
    const std::string tail = "~" + std::to_string(n);
    std::string alias = stem.base.substr(0, 8 - tail.size()) + tail;
    if (!stem.ext.empty()) alias += "." + stem.ext;
    return alias;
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

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
    const auto p = field_form(pattern);
    const auto n = field_form(name);
    for (int i = 0; i < 11; ++i) {
        if (p[i] != '?' && p[i] != n[i]) return false;
    }
    return true;
}

std::vector<std::string> dos_names_of(const std::vector<std::string>& host_names) {
    std::vector<std::string> names(host_names.size());
    std::unordered_set<std::string> taken;
    std::vector<std::size_t> long_names;
    for (std::size_t i = 0; i < host_names.size(); ++i) {
        const std::string& name = host_names[i];
        if (name.starts_with('.')) continue;  // hidden, and "." and ".." too
        if (is_plain_dos_name(name)) {
            names[i] = dos_upper(name);
            taken.insert(names[i]);
        } else {
            long_names.push_back(i);
        }
    }
    std::sort(long_names.begin(), long_names.end(),
              [&](std::size_t a, std::size_t b) { return host_names[a] < host_names[b]; });
    // For each stem, the lowest number not known to be taken: every number below it is
    // taken already, and taken numbers stay taken, so the search goes on from there.
    std::unordered_map<std::string, int> next_number;
    for (const std::size_t i : long_names) {
        const auto stem = alias_stem(host_names[i]);
        if (!stem) continue;
        int& n = next_number.try_emplace(stem->base + "." + stem->ext, 1).first->second;
        for (; n <= most_alias_number; ++n) {
            std::string alias = numbered_alias(*stem, n);
            if (taken.insert(alias).second) {
                names[i] = std::move(alias);
                ++n;
                break;
            }
        }
    }
    return names;
}

std::string alias_for_new_file(std::vector<std::string> dir_names, std::string_view name) {
    auto at = std::find(dir_names.begin(), dir_names.end(), name);
    if (at == dir_names.end()) at = dir_names.insert(dir_names.end(), std::string(name));
    const auto index = static_cast<std::size_t>(at - dir_names.begin());
    return dos_names_of(dir_names)[index];
}

}  // namespace host
