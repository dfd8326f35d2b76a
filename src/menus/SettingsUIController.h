#pragma once
// SettingsUIController: the settings panel, with a switch for the sound
// effects and one for the music (each a pair of buttons of which the one
// showing the current state is visible), a rate button and the links. The switches'
// state lives in the sound manager; the panel reads it again on every
// Show and after every toggle.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {
class Button;
}

namespace tk::game {

class SettingsUIController : public Component {
public:
    Ref<Button> soundOnBtn;
    Ref<Button> soundOffBtn;
    Ref<Button> musicOnBtn;
    Ref<Button> musicOffBtn;

    void Show();
    void Hide();
    void ToggleSound();
    void ToggleMusic();
    void RateApp();
    // The links row: the support mail and the social pages (Utilities).
    void ContactUs();
    void OpenFacebookPage();
    void OpenTwitterPage();
    void UpdateSoundButtons();
    void UpdateMusicButtons();
};

} // namespace tk::game
