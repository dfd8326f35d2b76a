#pragma once
// Character: the root of a character template. Whether the player owns it
// follows from its catalogue position and the backend inventory.

#include <string>

#include "platform/core/Component.h"

namespace tk::game {

class Character : public Component {
public:
    int characterSequenceNumber = 0;
    std::string characterName;
    int price = 0;
    bool isFree = false;

    // Position 0 is always owned; others once the inventory lists the name.
    bool IsUnlocked() const;
};

} // namespace tk::game
