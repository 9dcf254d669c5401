// The pointer on the menu box: which keys of the box a click or the wheel stands for.
#include <cstdlib>

#include "host/menu_box.hpp"
#include "host/platform.hpp"
#include "host/pointer.hpp"
#include "host/text_screen.hpp"

namespace host {

std::vector<std::uint16_t> menu_pointer_keys(const MenuBox& box, const PointerEvent& event) {
    const int count = static_cast<int>(box.items.size());
    if (event.kind == PointerEvent::Kind::wheel_up) {
        if (box.chosen > 0) return {key::up};
        return {};
    }
    if (event.kind == PointerEvent::Kind::wheel_down) {
        if (box.chosen < count - 1) return {key::down};
        return {};
    }
    if (event.button == PointerEvent::Button::right) return {key::escape};
    const int row = event.y / TextScreen::cell_height, col = event.x / TextScreen::cell_width;
    const int right = box.left + box.inner + 1, bottom = box.top + box.rows + 1;
    if (row < box.top || row > bottom || col < box.left || col > right) return {key::escape};
    const int item = box.first + row - (box.top + 1);
    if (row == box.top || row == bottom || col == box.left || col == right || item >= count) return {};
    std::vector<std::uint16_t> keys(static_cast<std::size_t>(std::abs(item - box.chosen)),
                                    item > box.chosen ? key::down : key::up);
    keys.push_back(key::enter);
    return keys;
}

}  // namespace host
