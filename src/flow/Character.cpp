/*
 * Works out ownership afresh on each call, so a character counts as unlocked as soon as the
 * manager's inventory lists it; without a manager or a loaded inventory it counts as locked.
 */
#include "flow/Character.h"

#include <algorithm>

#include "online/PlayfabManager.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(Character)
{
    type.Field("characterSequenceNumber", &Character::characterSequenceNumber).Range(0, 1000);
    type.Field("characterName", &Character::characterName).Size(0, 100);
    type.Field("price", &Character::price).Range(0, 1e9);
    type.Field("isFree", &Character::isFree);
}

bool Character::IsUnlocked() const
{
    if (characterSequenceNumber == 0)
        return true;
    if (!PlayfabManager::Instance)
        return false;
    const auto& inventory = PlayfabManager::Instance->UserInventory();
    if (!inventory)
        return false;
    // The match is exact, including case, so characterName must be spelled as in the inventory.
    return std::find(inventory->begin(), inventory->end(), characterName) != inventory->end();
}

} // namespace tk::game
