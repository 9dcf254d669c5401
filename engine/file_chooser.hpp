#pragma once
// A list of the current directory's files that match a pattern, to pick one from.
#include <cstdint>

// The list as a menu text block: a 7-character title, then the names found.
extern char list_buffer[1320];

// Lists the plain files matching `pattern` under `title` (exactly 7 characters) and
// copies the name picked, with its NUL, into the 14-byte `name`.
// 0: a name was picked; 1: no file matches, nothing was shown; 2: left with Escape.
std::int16_t choose_file(const char* pattern, const char* title, char* name);
