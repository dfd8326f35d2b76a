/*
 * Registers a character's catalogue data and decides whether the player may use it, from its
 * position or the online inventory.
 */
#include "menus/Character.h"

#include <algorithm>

#include "online/PlayfabManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(Character)
{
    type.Field("characterSequenceNumber", &Character::characterSequenceNumber);
    type.Field("characterName", &Character::characterName);
    type.Field("price", &Character::price);
    type.Field("isFree", &Character::isFree);
}

bool Character::IsUnlocked() const
{
    if (characterSequenceNumber == 0)
        return true;
    // An inventory that cannot be read counts as locked.
    if (!PlayfabManager::Instance)
        return false;
    const auto& inventory = PlayfabManager::Instance->UserInventory();
    if (!inventory)
        return false;
    // The match is exact, so characterName must be spelled as in the inventory.
    return std::find(inventory->begin(), inventory->end(), characterName) != inventory->end();
}

} // namespace tk::game
