#pragma once
// Constants shared across the game.

#include <array>
#include <string_view>

namespace tk::game {

struct Constants {
    // The store's item names, in catalogue order.
    static constexpr std::array<std::string_view, 5> ITEMS { "Chicken", "Cat", "Dog", "Lion", "Penguin" };
};

} // namespace tk::game
