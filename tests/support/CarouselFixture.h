#pragma once
// A character carousel over a catalogue of small fixture characters, with
// the backend managers, a sound manager whose effects are counted, the
// shop widgets it drives, preferences in a fresh directory and a scripted
// pointer.

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "audio/SoundManager.h"
#include "flow/Character.h"
#include "flow/CharacterManager.h"
#include "menus/CharacterScroller.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/EconomyReplies.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::Character;
using game::CharacterManager;
using game::CharacterScroller;
using game::ScrollerStyle;

class CarouselFixture : public RunFixture {
protected:
    static constexpr float TWO_PI = CharacterScroller::TWO_PI;

    void SetUp() override
    {
        RunFixture::SetUp();
        dataDir = std::filesystem::temp_directory_path() / ("tk-carousel-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        Preferences::Open(dataDir.string());
        managers = &BackendManagers();
        auto& sound = managers->AddComponent<game::SoundManager>();
        for (game::Sound* effect : { &sound.tick, &sound.unlock, &sound.jump })
            effect->clip = &effectClip;
    }
    void TearDown() override
    {
        RunFixture::TearDown();
        std::filesystem::remove_all(dataDir);
    }

    // A carousel over `count` fixture characters, started on the stored
    // position `stored`; `tune` sets its fields before its hooks run. The
    // set-up runs in the frame this steps.
    CharacterScroller& Build(ScrollerStyle style, int count = 5, int stored = 0,
        const std::function<void(CharacterScroller&)>& tune = {})
    {
        const Template& character = LoadTemplate("carousel_character");
        AddInBatch<CharacterManager>(*managers, [&](CharacterManager& m) { m.characters.assign(count, &character); });
        CharacterManager::SetCurrentCharacterIndex(stored);
        SceneObject& panel = engine->CreateObject("carousel panel");
        CharacterScroller& carousel = AddInBatch<CharacterScroller>(panel, [&](CharacterScroller& c) {
            c.scrollerStyle = style;
            c.usingDefaultPosition = false;
            c.centerPoint = CENTER;
            MakeWidgets(c);
            if (tune)
                tune(c);
        });
        Frames(1);
        return carousel;
    }

    // The shop widgets, each on its own object, as the panel carries them.
    void MakeWidgets(CharacterScroller& c)
    {
        auto widget = [&](const char* name) -> SceneObject& { return engine->CreateObject(name); };
        c.totalCoins = &widget("total coins").AddComponent<Text>();
        c.priceText = &widget("price text").AddComponent<Text>();
        c.priceImg = &widget("coin icon").AddComponent<Image>();
        c.price = &widget("price");
        c.selectButon = &widget("select").AddComponent<Button>();
        c.unlockButton = &widget("unlock").AddComponent<Button>();
        c.lockButton = &widget("lock").AddComponent<Button>();
        c.tapToPlayText = &widget("tap to play");
        c.tapToUnlockText = &widget("tap to unlock");
        c.notEnoughCoins = &widget("not enough coins");
        c.lockCharacterImage = &widget("lock image");
        c.characterNameText = &widget("name").AddComponent<Text>();
    }

    CharacterScroller& Carousel() { return *CharacterScroller::Instance; }
    Transform& Clone(int i) { return Carousel().characterList.at(i)->transform(); }
    Character& CharacterAt(int i) { return *Carousel().characterList.at(i)->GetComponent<Character>(); }
    int CurrentIndex()
    {
        auto& list = Carousel().characterList;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == Carousel().currentCharacter)
                return static_cast<int>(i);
        return -1;
    }

    // The backend's inventory arrives with these item ids and balance.
    void Inventory(const std::vector<std::string>& ids, int coins)
    {
        game::PlayfabManager::Instance->GetUserInventory();
        transport->ReplyData(transport->held.size() - 1, InventoryData(ids, coins));
        backend->DeliverReplies();
    }

    // A press at x, one frame per later sample, then the release.
    void Drag(float x, const std::vector<Vec2>& samples, bool release = true)
    {
        scripted->PressPointer({ x, 500 });
        Frames(1);
        for (Vec2 at : samples) {
            scripted->MovePointer(at);
            Frames(1);
        }
        if (release) {
            scripted->ReleasePointer();
            Frames(1);
        }
    }
    // Samples every `step` pixels to the right (negative: left) from x.
    static std::vector<Vec2> Steps(float x, float step, int count, float y = 500)
    {
        std::vector<Vec2> out;
        for (int i = 1; i <= count; ++i)
            out.push_back({ x + step * static_cast<float>(i), y });
        return out;
    }

    int Ticks() { return game::SoundManager::Instance->tick.simultaneousPlayCount; }
    bool Shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
    template<typename T>
    bool Shown(const Ref<T>& w)
    {
        return w && w->sceneObject().activeSelf();
    }

    static constexpr Vec3 CENTER { 0, -100, 0 };
    SceneObject* managers = nullptr;
    std::filesystem::path dataDir;
};

} // namespace tk::test
