#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A plain DOS 8.3 file name: 1-8 name characters, then optionally "." and 1-3 more; no
// path, drive, wildcard, control character, blank or second dot.
bool is_plain_dos_name(std::string_view name);
std::string dos_upper(std::string_view name);
// DOS wildcard matching, field by field as DOS does it: "*" fills the rest of the name
// or extension with "?", and "?" matches any character or none.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// The names DOS shows for the entries of one directory, given all their host names; the
// result holds one name for each host name, in the same order.
// - A plain 8.3 name keeps its own name, in upper case (two host names that differ only
//   in case both show it).
// - Any other name gets an alias, as DOS gives long names: up to six usable characters
//   of the name before its last dot, "~" and a number, then "." and the first three
//   usable characters after the last dot, if any ("my holiday.rlm" -> MYHOLI~1.RLM).
//   Usable are the characters of 8.3 names, in upper case; "+ , ; = [ ]" become "_";
//   blanks, other dots, control characters and bytes beyond ASCII are left out. The
//   long names are numbered in the byte order of their host names, each taking the
//   lowest number whose alias no entry has yet, so an alias never equals a plain name;
//   numbers past 9 shorten the stem (MYHOL~10).
// - A dotfile, and a name with no usable character before its last dot, get no name
//   (an empty one).
std::vector<std::string> dos_names_of(const std::vector<std::string>& host_names);
// The name DOS would show for a file named `name` made beside the entries `dir_names`:
// its alias, or its own name when it is a plain 8.3 name; empty when it would get none.
// Since aliases are numbered in host-name order, the new file may take a number that
// another long name of the same stem had before.
std::string alias_for_new_file(std::vector<std::string> dir_names, std::string_view name);

}  // namespace host
