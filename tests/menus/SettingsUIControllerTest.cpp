/*
 * Opens the settings panel over stored sound and music preferences and checks which of its four
 * buttons show. Each test round writes the preferences, calls Show() to bring up the matching
 * buttons, then toggles both switches and expects the manager's state and the buttons to change
 * together. The panel is not handed a manager by the fixture; the tests reach it through
 * SoundManager::Instance, and the second test destroys it to see the panel cope alone.
 */
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "menus/SettingsUIController.h"
#include "platform/ui/Button.h"
#include "support/MenusFixture.h"

namespace tk::test {
namespace {

using game::SettingsUIController;
using game::SoundManager;

class SettingsPanel : public MenusFixture {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        engine->CreateObject("sound").AddComponent<SoundManager>();
        SceneObject& root = engine->CreateObject("settings");
        auto button = [&](const char* name) -> Button& {
            return engine->CreateObject(name, &root.transform()).AddComponent<Button>();
        };
        panel = &root.AddComponent<SettingsUIController>();
        panel->soundOnBtn = &button("sound on");
        panel->soundOffBtn = &button("sound off");
        panel->musicOnBtn = &button("music on");
        panel->musicOffBtn = &button("music off");
        // Starts hidden, so the first Show() has to activate the panel itself.
        root.SetActive(false);
    }
    // Which of the four is showing: sound on, sound off, music on, music off.
    std::array<bool, 4> Shown() const
    {
        // activeSelf reads each button's own flag, so the result does not depend on whether the
        // panel around it is active.
        return { panel->soundOnBtn->sceneObject().activeSelf(), panel->soundOffBtn->sceneObject().activeSelf(),
            panel->musicOnBtn->sceneObject().activeSelf(), panel->musicOffBtn->sceneObject().activeSelf() };
    }
    SettingsUIController* panel = nullptr;
};

TEST_F(SettingsPanel, ShowsTheButtonForEachSwitchStateAndSwapsThemOnATap)
{
    // Exactly one button of each pair shows, and it names the current state: sound off with music
    // on gives { false, true, true, false }.
    struct Case {
        int sound, music; // stored preferences
        std::array<bool, 4> shown;
    } cases[] = {
        { SoundManager::SOUND_ON, SoundManager::MUSIC_ON, { true, false, true, false } },
        { SoundManager::SOUND_OFF, SoundManager::MUSIC_ON, { false, true, true, false } },
        { SoundManager::SOUND_ON, SoundManager::MUSIC_OFF, { true, false, false, true } },
        { SoundManager::SOUND_OFF, SoundManager::MUSIC_OFF, { false, true, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sound) + " " + std::to_string(c.music));
        // The toggles of the round before have changed the state, so both preferences are written
        // afresh. The manager already exists by now, so Show() has to pick up values stored after
        // its creation.
        Preferences::SetInt(SoundManager::SOUND_PREF_KEY, c.sound);
        Preferences::SetInt(SoundManager::MUSIC_PREF_KEY, c.music);
        panel->Show();
        EXPECT_TRUE(panel->sceneObject().activeSelf());
        EXPECT_EQ(Shown(), c.shown);

        panel->ToggleSound();
        // The toggle inverts the state, so sound that was on in the stored preference must now be
        // off.
        EXPECT_EQ(SoundManager::Instance->IsSoundOff(), c.sound == SoundManager::SOUND_ON);
        panel->ToggleMusic();
        EXPECT_EQ(SoundManager::Instance->IsMusicOff(), c.music == SoundManager::MUSIC_ON);
        // Neighbours swap within their pair: { true, false, true, false } becomes { false, true,
        // false, true }.
        std::array<bool, 4> swapped = { c.shown[1], c.shown[0], c.shown[3], c.shown[2] };
        EXPECT_EQ(Shown(), swapped);

        panel->Hide();
        EXPECT_FALSE(panel->sceneObject().activeSelf());
    }
}

TEST_F(SettingsPanel, WithoutASoundManagerTheSwitchesStayAsTheyAre)
{
    // Takes effect at once, so the Show() that follows already runs without a manager.
    DestroyImmediate(SoundManager::Instance->sceneObject());
    panel->Show();
    // Recorded after Show(), so the comparison covers the toggles alone and does not settle which
    // buttons show without a manager.
    std::array<bool, 4> before = Shown();
    panel->ToggleSound();
    panel->ToggleMusic();
    EXPECT_EQ(Shown(), before);
}

} // namespace
} // namespace tk::test
