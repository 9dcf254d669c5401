#include "engine/file_chooser.hpp"

#include <cstring>

#include "display/services.hpp"
#include "engine/option_fields.hpp"

char list_buffer[1320];

namespace {

constexpr int names_start = 8;       // behind the title and its NUL
constexpr int most_names = 99;
constexpr int name_offset = 0x1E;    // of the found name in the disk transfer area
constexpr int longest_name = 12;     // 8 + "." + 3

std::uint8_t find_buffer[43];

// The length of the found name, cut to a DOS name's 12 characters.
int found_name_length() {
    const char* found = reinterpret_cast<const char*>(find_buffer + name_offset);
    int length = 0;
    while (length < longest_name && found[length] != '\0') ++length;
    return length;
}

// Fills list_buffer behind its title; gives the number of names listed.
int list_names(const char* pattern) {
    set_disk_transfer_area(find_buffer);
    if (!find_first(pattern, 0)) return 0;
    int count = 0;
    char* end = list_buffer + names_start;
    do {
        if (++count == most_names + 1) return most_names;
        const int length = found_name_length();
        std::memcpy(end, find_buffer + name_offset, length);
        end[length] = '\0';
        end += length + 1;
    } while (find_next());
    return count;
}

}  // namespace

std::int16_t choose_file(const char* pattern, const char* title, char* name) {
    std::memset(list_buffer, 0, sizeof list_buffer);
    for (int i = 0; i < names_start - 1 && title[i] != '\0'; ++i) list_buffer[i] = title[i];
    screen_area_save(0, 0, 29, 7, saved_area);
    std::int16_t status = 1;
    const int count = list_names(pattern);
    if (count > 0) {
        const std::int16_t r = menu_select(1, 5, 0, list_buffer);
        if (r < 0 || r >= count) {
            status = 2;
        } else {
            const char* chosen = list_buffer + names_start;
            for (int i = 0; i < r; ++i) chosen += std::strlen(chosen) + 1;
            std::memcpy(name, chosen, std::strlen(chosen) + 1);
            status = 0;
        }
    }
    screen_area_restore(0, 0, 29, 7, saved_area);
    return status;
}
