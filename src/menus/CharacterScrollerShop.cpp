// CharacterScroller: tinting by ownership, the hints and buttons by
// ownership and balance, unlocking after a purchase and choosing the
// character a run starts with.

#include <string>

#include "audio/SoundManager.h"
#include "flow/Character.h"
#include "flow/CharacterManager.h"
#include "menus/CharacterScroller.h"
#include "platform/core/Engine.h"
#include "platform/l10n/Localization.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "economy/CoinManager.h"

namespace tk::game {

namespace {

int Balance() { return CoinManager::Instance ? CoinManager::Instance->Coins() : 0; }

} // namespace

Character* CharacterScroller::CharacterOf(const Ref<SceneObject>& clone)
{
    return clone ? clone->GetComponentInChildren<Character>(true) : nullptr;
}

bool CharacterScroller::CanAfford(const Character& character) { return Balance() >= character.price; }

bool CharacterScroller::IsUnlocked() const
{
    Character* c = CurrentCharacter();
    return c && c->IsUnlocked();
}

std::string CharacterScroller::CurrentCharacterName() const
{
    Character* c = CurrentCharacter();
    return c ? c->characterName : std::string();
}

void CharacterScroller::Tint(SceneObject& clone, bool owned) const
{
    // A part's material colour is the part's own paint (the templates colour
    // their parts with it, there is no texture beneath), so "white" means the
    // paint as it is, and a locked character becomes a silhouette in the lock
    // colour. Alpha stays the part's own: here it makes a part see-through,
    // and the lock colour's is 0.
    std::vector<MeshRenderer*> renderers;
    clone.GetComponentsInChildren(renderers, true);
    for (auto* renderer : renderers) {
        Color paint = renderer->color;
        Color shown = owned ? paint : Color { lockColor.r, lockColor.g, lockColor.b, paint.a };
        renderer->material().SetColor(Material::COLOR, shown);
    }
}

void CharacterScroller::UpdateCharacterView()
{
    for (auto& clone : characterList) {
        if (!clone)
            continue;
        Character* c = CharacterOf(clone);
        Tint(*clone, c && c->IsUnlocked());
    }
}

void CharacterScroller::OnInventoryUpdated()
{
    UpdateCharacterView();
    UpdatePlayBtnState();
}

void CharacterScroller::UpdatePlayBtnState()
{
    // Before set-up has chosen a current character there is nothing to hint.
    Character* c = CurrentCharacter();
    if (!c)
        return;
    bool owned = c->IsUnlocked();
    bool affordable = !owned && CanAfford(*c);
    SetShown(tapToPlayText, owned);
    SetShown(price, !owned);
    SetShown(tapToUnlockText, affordable);
    SetShown(notEnoughCoins, !owned && !affordable);
    SetShown(lockCharacterImage, !owned && !affordable);
}

void CharacterScroller::RefreshShop()
{
    if (totalCoins)
        totalCoins->text = std::to_string(Balance());
    Character* c = CurrentCharacter();
    if (!c)
        return;
    SetShown(priceText, !c->isFree);
    SetShown(priceImg, !c->isFree);
    if (priceText && !c->isFree)
        priceText->text = std::to_string(c->price);
    if (characterNameText) {
        const std::string& name = Localization::Get(c->characterName);
        characterNameText->text = name.empty() ? c->characterName : name;
    }
    // The buttons follow only a change of character; after a release on
    // the same one they stay as they were.
    if (currentCharacter == lastCurrentCharacter)
        return;
    bool owned = c->IsUnlocked();
    bool affordable = !owned && CanAfford(*c);
    SetShown(selectButon, owned);
    SetShown(unlockButton, affordable);
    SetShown(lockButton, !owned && !affordable);
}

void CharacterScroller::UnlockCharacter()
{
    if (currentCharacter)
        Tint(*currentCharacter, true);
    SetShown(unlockButton, false);
    SetShown(selectButon, true);
    PlayEffect(&SoundManager::unlock);
    UpdatePlayBtnState();
}

void CharacterScroller::SelectCharacter()
{
    Character* c = CurrentCharacter();
    if (!c || !CharacterManager::Instance)
        return;
    int index = c->characterSequenceNumber;
    CharacterManager::SetCurrentCharacterIndex(index);
    const auto& characters = CharacterManager::Instance->characters;
    if (index >= 0 && static_cast<size_t>(index) < characters.size() && characters[index])
        playerTemp = &Instantiate(*characters[index]);
}

} // namespace tk::game
