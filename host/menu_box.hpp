#pragma once
// The BIOS extension's menu box (60h, AH=0Fh): a framed list on the text screen with a
// title in its top edge and one item in inverse video, scrolling when the list is
// longer than the screen holds.
#include <string>
#include <vector>

namespace host {

struct MenuBox {
    std::string title;
    std::vector<std::string> items;
    int left = 0, top = 0;  // the frame's top-left cell
    int inner = 0;          // cells between the left and the right edge
    int rows = 0;           // item rows inside the frame
    int chosen = 0;         // the item in inverse video
    int first = 0;          // the item on the first item row
};

// The box of a menu text block (title, items, each NUL-terminated, then an empty text)
// placed at the column and row asked for, moved up or left only as far as it must to
// stay on the screen; the first item chosen.
MenuBox lay_out_menu(int column, int row, const char* text);
// Keeps the chosen item in view.
void scroll_to_chosen(MenuBox& box);
// Draws the box on the machine's text screen.
void draw_menu(const MenuBox& box);

}  // namespace host
