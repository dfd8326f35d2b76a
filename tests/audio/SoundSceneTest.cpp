// The sound manager as the game's scenes describe it, with the clips the
// build synthesises.

#include "audio/SoundManager.h"
#include "support/GameStatics.h"

#include "support/AudioFixture.h"

namespace tk::test {

using game::SoundManager;

// Resets the game's statics after each test, because these scenes set the manager's static
// instance and the next test must start without one.
class SoundScene : public AudioFixture {
protected:
    void TearDown() override
    {
        AudioFixture::TearDown();
        game::GameStatics::Reset();
    }
};

// Checks that each record is bound to the clip of its own name, so two clips swapped in the scene
// description would fail here even though both load.
TEST_F(SoundScene, TheNineRecordsGetTheGeneratedClipsAndTheMusicStartsLooping)
{
    engine->LoadSceneNow("sound_manager");
    ASSERT_TRUE(SoundManager::Instance);
    SoundManager& manager = *SoundManager::Instance;

    struct Record {
        const char* name;
        // A reference to the manager's own record, so the loop reads the live clip and count and
        // not a copy.
        const game::Sound& sound;
    };
    const Record records[] = {
        { "background", manager.background }, { "button", manager.button }, { "coin", manager.coin },
        { "gameOver", manager.gameOver }, { "tick", manager.tick }, { "rewarded", manager.rewarded },
        { "unlock", manager.unlock }, { "jump", manager.jump }, { "score", manager.score },
    };
    for (const Record& r : records) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(r.sound.clip);
        EXPECT_EQ(r.sound.clip->name(), r.name);
        EXPECT_EQ(r.sound.simultaneousPlayCount, 0);
    }
    // This scene has no special source, so special effects fall back to the normal one.
    EXPECT_FALSE(manager.specialSfxSource);
    ASSERT_TRUE(manager.bgmSource);

    // One frame to start and 30 more of mixing, enough for the sampler to have read the music.
    Frames(31);
    EXPECT_TRUE(manager.bgmSource->IsPlaying());
    EXPECT_EQ(manager.bgmSource->clip, manager.background.clip);
    EXPECT_GT(manager.maxVol, 0.0f); // the walls have music to follow
    manager.PlaySound(manager.coin, false, true, 1);
    EXPECT_EQ(manager.sfxSource->oneShots().size(), 1u);
}

// The first manager outlives the reload, and the one the new scene brings removes itself. The Ref
// is checked after the reload because it would turn false if the first manager had been destroyed.
TEST_F(SoundScene, TheMusicPlaysOnThroughASceneReload)
{
    engine->LoadSceneNow("sound_manager");
    Ref<SoundManager> first = SoundManager::Instance;
    Frames(31);
    const float before = first->bgmSource->PlaybackTime();

    engine->RequestSceneLoad("sound_manager");
    // The single frame covers both the scene change and one step of mixing, so the position must
    // be one frame further on: a restart would put it near 0.
    Frames(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(SoundManager::Instance.get(), first.get());
    ASSERT_TRUE(first->bgmSource);
    EXPECT_TRUE(first->bgmSource->IsPlaying());
    EXPECT_NEAR(first->bgmSource->PlaybackTime(), before + 1.0f / 30, 1e-4f);
    // The copy in the new scene took its sources with it.
    EXPECT_EQ(AudioSource::Enabled().size(), 2u);
}

// Loads from the source assets and not through the fixture's library, then builds the scene
// directly. The scene reports each effect on standard output, which is why the output is captured
// before the first frame runs.
TEST_F(SoundScene, TheSoundCheckSceneLoadsAndPlaysItsEffects)
{
    scene::TemplateLibrary assets(TK_SOURCE_ASSETS_DIR);
    std::vector<std::string> errors;
    const scene::SceneDesc* desc = assets.LoadScene("sound_check", errors);
    ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
    scene::TemplateLibrary::BuildScene(*desc);
    ASSERT_TRUE(SoundManager::Instance);
    testing::internal::CaptureStdout();
    // 120 frames at 30 per second, which leaves ample time after the 1.5 s mark.
    Frames(30 * 4); // the coin comes second, 1.5 s after the first effect
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("sound check: coin"), std::string::npos) << printed;
}

// One load reports all three bad names, so loading does not stop at the first. They fail for
// different reasons: not a usable name, a file that cannot be opened, and a value that is no clip
// name.
TEST_F(SoundScene, ClipNamesThatDoNotDecodeAreSceneErrorsWithTheirPlace)
{
    std::vector<std::string> errors;
    EXPECT_FALSE(library->LoadScene("sound_manager_bad_clips", errors));
    // Place and reason must be found in the same message, otherwise a reason reported for the
    // wrong field would pass.
    auto reported = [&](const std::string& pointer, const std::string& what) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(pointer) != std::string::npos && e.find(what) != std::string::npos;
        });
    };
    EXPECT_TRUE(reported("/objects/0/components/0/clip", "not a clip name"));
    EXPECT_TRUE(reported("/objects/1/components/0/coin", "no_such_clip.wav: cannot open"));
    EXPECT_TRUE(reported("/objects/1/components/0/jump", "expected a clip name"));
}

} // namespace tk::test
