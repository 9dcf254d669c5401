#pragma once
#include <string>
#include <string_view>

namespace host {

// A plain DOS 8.3 file name: 1-8 name characters, then optionally "." and 1-3 more; no
// path, drive, wildcard, control character, blank or second dot.
bool is_plain_dos_name(std::string_view name);
std::string dos_upper(std::string_view name);
bool dos_equal(std::string_view a, std::string_view b);  // ignoring case
// DOS wildcard matching, field by field as DOS does it: "*" fills the rest of the name
// or extension with "?", and "?" matches any character or none.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace host
