/*
 * Registers the first instance as the shared one and keeps the chosen index in the preferences.
 * The index is neither checked when stored nor when read, so a caller must test it against
 * characters before using it.
 */
#include "flow/CharacterManager.h"

#include "platform/core/SingleInstance.h"
#include "platform/prefs/Preferences.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"

namespace tk::game {

TK_COMPONENT(CharacterManager) { type.Field("characters", &CharacterManager::characters).Size(0, 100); }

void CharacterManager::OnCreate() { KeepFirstInstance(Instance, *this, DuplicateRemoval::AtOnce); }

int CharacterManager::CurrentCharacterIndex() { return Preferences::GetInt(CURRENT_CHARACTER_KEY, 0); }

void CharacterManager::SetCurrentCharacterIndex(int index)
{
    Preferences::SetInt(CURRENT_CHARACTER_KEY, index);
    Preferences::Flush();
}

} // namespace tk::game
