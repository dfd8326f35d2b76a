/*
 * Connects the buttons of the settings panel to the sound manager and to Utilities. No on or off
 * state is kept here: Show and the toggles call the Update methods, which ask SoundManager for its
 * state and pass it to ShowPair. The rate, contact and social operations only forward, which gives
 * the scene's buttons a component method to call.
 */
#include "menus/SettingsUIController.h"

#include "audio/SoundManager.h"
#include "menus/Utilities.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace tk::game {

TK_COMPONENT(SettingsUIController)
{
    type.Field("soundOnBtn", &SettingsUIController::soundOnBtn);
    type.Field("soundOffBtn", &SettingsUIController::soundOffBtn);
    type.Field("musicOnBtn", &SettingsUIController::musicOnBtn);
    type.Field("musicOffBtn", &SettingsUIController::musicOffBtn);
    type.Operation("Show", &SettingsUIController::Show);
    type.Operation("Hide", &SettingsUIController::Hide);
    type.Operation("ToggleSound", &SettingsUIController::ToggleSound);
    type.Operation("ToggleMusic", &SettingsUIController::ToggleMusic);
    type.Operation("RateApp", &SettingsUIController::RateApp);
    type.Operation("ContactUs", &SettingsUIController::ContactUs);
    type.Operation("OpenFacebookPage", &SettingsUIController::OpenFacebookPage);
    type.Operation("OpenTwitterPage", &SettingsUIController::OpenTwitterPage);
    // Both switches depend on SoundManager. The methods still test Instance, and without one the
    // buttons stay as they were last set.
    type.Needs<SoundManager>();
}

namespace {
// Shows the button of the state that holds and hides the other.
void ShowPair(const Ref<Button>& whenOn, const Ref<Button>& whenOff, bool isOff)
{
    // With the sound off, isOff is true: soundOnBtn is hidden and soundOffBtn is shown. Both are
    // set on every call, so the pair cannot end up with two visible buttons.
    SetShown(whenOn, !isOff);
    SetShown(whenOff, isOff);
}
} // namespace

void SettingsUIController::Show()
{
    // The buttons are brought up to date before the panel appears, since the state may have
    // changed while it was closed.
    UpdateSoundButtons();
    UpdateMusicButtons();
    sceneObject().SetActive(true);
}

void SettingsUIController::Hide() { sceneObject().SetActive(false); }

void SettingsUIController::ToggleSound()
{
    if (SoundManager::Instance)
        SoundManager::Instance->ToggleSound();
    // The state is read back from the manager instead of flipping the buttons, so they follow what
    // the manager holds after the toggle.
    UpdateSoundButtons();
}

void SettingsUIController::ToggleMusic()
{
    if (SoundManager::Instance)
        SoundManager::Instance->ToggleMusic();
    UpdateMusicButtons();
}

void SettingsUIController::RateApp() { Utilities::RateApp(); }

void SettingsUIController::ContactUs() { Utilities::ContactUs(); }

void SettingsUIController::OpenFacebookPage() { Utilities::OpenFacebookPage(); }

void SettingsUIController::OpenTwitterPage() { Utilities::OpenTwitterPage(); }

void SettingsUIController::UpdateSoundButtons()
{
    if (SoundManager::Instance)
        ShowPair(soundOnBtn, soundOffBtn, SoundManager::Instance->IsSoundOff());
}

void SettingsUIController::UpdateMusicButtons()
{
    if (SoundManager::Instance)
        ShowPair(musicOnBtn, musicOffBtn, SoundManager::Instance->IsMusicOff());
}

} // namespace tk::game
