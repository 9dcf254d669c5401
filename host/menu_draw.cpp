// Laying out and drawing the menu box on the text screen.
#include <algorithm>

#include "host/machine.hpp"
#include "host/menu_box.hpp"

namespace host {
namespace {

// Code page 437: a double-line frame, and the triangles that say more lies beyond.
constexpr std::uint8_t corner_top_left = 0xC9;
constexpr std::uint8_t corner_top_right = 0xBB;
constexpr std::uint8_t corner_bottom_left = 0xC8;
constexpr std::uint8_t corner_bottom_right = 0xBC;
constexpr std::uint8_t edge_across = 0xCD;
constexpr std::uint8_t edge_down = 0xBA;
constexpr std::uint8_t more_above = 0x1E;
constexpr std::uint8_t more_below = 0x1F;

void put(int row, int col, std::uint8_t ch, std::uint8_t attr = attr_normal) {
    machine().text.at(row, col) = Cell{ch, attr};
}

// One edge across, the label centred in it.
void draw_edge(const MenuBox& box, int row, std::uint8_t left, std::uint8_t right, const std::string& label) {
    put(row, box.left, left);
    for (int c = 1; c <= box.inner; ++c) put(row, box.left + c, edge_across);
    const int start = box.left + 1 + (box.inner - static_cast<int>(label.size())) / 2;
    for (std::size_t i = 0; i < label.size(); ++i) put(row, start + static_cast<int>(i), static_cast<std::uint8_t>(label[i]));
    put(row, box.left + box.inner + 1, right);
}

}  // namespace

MenuBox lay_out_menu(int column, int row, const char* text) {
    MenuBox box;
    box.title = text;
    text += box.title.size() + 1;
    while (*text) {
        box.items.emplace_back(text);
        text += box.items.back().size() + 1;
    }
    std::size_t widest = box.title.size();
    for (const std::string& item : box.items) widest = std::max(widest, item.size());
    // One blank either side of the widest text, as far as the screen allows.
    box.inner = static_cast<int>(std::min<std::size_t>(widest + 2, TextScreen::cols - 2));
    box.rows = std::clamp(static_cast<int>(box.items.size()), 1, TextScreen::rows - 2);
    box.left = std::clamp(column, 0, TextScreen::cols - (box.inner + 2));
    box.top = std::clamp(row, 0, TextScreen::rows - (box.rows + 2));
    return box;
}

void scroll_to_chosen(MenuBox& box) {
    const int count = static_cast<int>(box.items.size());
    box.first = std::clamp(box.first, 0, std::max(0, count - box.rows));
    if (box.chosen < box.first) box.first = box.chosen;
    if (box.chosen >= box.first + box.rows) box.first = box.chosen - box.rows + 1;
}

void draw_menu(const MenuBox& box) {
    const int count = static_cast<int>(box.items.size());
    const int right = box.left + box.inner + 1;
    std::string label;
    if (!box.title.empty()) label = " " + box.title.substr(0, box.inner - 2) + " ";
    draw_edge(box, box.top, corner_top_left, corner_top_right, label);
    for (int i = 0; i < box.rows; ++i) {
        const int row = box.top + 1 + i;
        const int item = box.first + i;
        std::string text = item < count ? " " + box.items[item] : "";
        text.resize(box.inner, ' ');
        const std::uint8_t attr = item < count && item == box.chosen ? attr_inverse : attr_normal;
        put(row, box.left, edge_down);
        for (int c = 0; c < box.inner; ++c) put(row, box.left + 1 + c, static_cast<std::uint8_t>(text[c]), attr);
        std::uint8_t edge = edge_down;
        if (i == 0 && box.first > 0) edge = more_above;
        if (i == box.rows - 1 && box.first + box.rows < count) edge = more_below;
        put(row, right, edge);
    }
    draw_edge(box, box.top + box.rows + 1, corner_bottom_left, corner_bottom_right, "");
}

}  // namespace host
