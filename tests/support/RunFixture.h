#pragma once
// The run's managers, track and runner in a small fixture scene, on a
// headless engine with real physics, the null audio device, a scripted
// pointer and a scripted backend.

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "audio/SoundManager.h"
#include "economy/CoinManager.h"
#include "flow/GameManager.h"
#include "flow/RigidPlayerController.h"
#include "online/PlayfabManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFormat.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/BackendClient.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/ToastManager.h"
#include "support/GameFixture.h"
#include "support/ScriptedTransport.h"

namespace tk::test {

// Runs a piece of test code once, inside the next frame's frame step, where
// screen controls act.
class OnNextFrame : public Component {
public:
    std::function<void()> action;
    void OnFrame() override
    {
        if (auto run = std::exchange(action, nullptr))
            run();
    }
};

class RunFixture : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Each test starts on empty preferences of its own (the wallet keeps
        // unconfirmed coins there).
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::path(::testing::TempDir()) / "run-fixture" / test->test_suite_name() / test->name();
        std::filesystem::remove_all(dataDir);
        Preferences::Open(dataDir.string());
        physics = std::make_unique<PhysicsWorld>();
        input = std::make_unique<InputSystem>();
        scripted = std::make_unique<ScriptedInput>(*input);
        audio = std::make_unique<AudioSystem>(AudioSystem::Output::Null);
        auto owned = std::make_unique<ScriptedTransport>();
        transport = owned.get();
        backend = std::make_unique<BackendClient>(std::move(owned), BackendSettings { "http://backend.test", "T1" });
        engine->AddSystem(*input);
        engine->AddSystem(*backend);
        engine->AddSystem(*physics);
        engine->AddSystem(*audio);
    }
    void TearDown() override
    {
        GameFixture::TearDown();
        audio.reset();
        physics.reset();
        scripted.reset();
        input.reset();
        backend.reset();
        Preferences::Close();
    }

    void LoadRun() { engine->LoadSceneNow("run"); }
    // Only the managers that talk to the backend (the wallet, the backend's
    // manager and the toasts that report failures), as the run scene's
    // managers object carries them: for tests that need no run.
    SceneObject& BackendManagers()
    {
        SceneObject& managers = engine->CreateObject("managers");
        managers.AddComponent<game::CoinManager>();
        managers.AddComponent<game::PlayfabManager>();
        managers.AddComponent<ToastManager>();
        return managers;
    }
    // Steps one frame in which `action` runs as a frame step.
    void FrameWith(std::function<void()> action)
    {
        SceneObject& host = engine->CreateObject("frame step");
        AddInBatch<OnNextFrame>(host, [&](OnNextFrame& step) { step.action = std::move(action); });
        Frames(1); // its first frame step comes in the frame after it is made
        Frames(1);
        DestroyImmediate(host);
    }
    game::GameManager& Game() { return *game::GameManager::Instance; }
    game::RigidPlayerController* Runner()
    {
        return engine->FindFirstObjectOfType<game::RigidPlayerController>();
    }
    // Starts a run and steps until the runner has had its first frame.
    game::RigidPlayerController& StartRun()
    {
        Game().StartGame();
        Frames(2);
        auto* runner = Runner();
        EXPECT_TRUE(runner);
        return *runner;
    }
    // A collider on a new object with `tag`, to hand to contact handlers.
    Collider& Toucher(const char* tag)
    {
        SceneObject& other = engine->CreateObject(tag);
        other.SetTag(tag);
        return other.AddComponent<BoxCollider>();
    }
    // Frames until `done` holds, at most `limit`; returns the frames taken
    // or -1.
    template<typename Done>
    int FramesUntil(Done done, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            engine->RunFixedFrame();
            if (done())
                return i;
        }
        return -1;
    }

    // Gives the effects a run plays a second-long silent clip, so that each
    // copy played stays counted in its record for 0.7 s.
    void HearEffects()
    {
        auto& sound = *game::SoundManager::Instance;
        for (game::Sound* effect : { &sound.coin, &sound.gameOver, &sound.jump })
            effect->clip = &effectClip;
    }

    std::filesystem::path dataDir;
    AudioClip effectClip { "effect", std::vector<float>(AUDIO_SAMPLE_RATE, 0.0f), 1 };
    std::unique_ptr<InputSystem> input;
    std::unique_ptr<ScriptedInput> scripted;
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<AudioSystem> audio;
    ScriptedTransport* transport = nullptr;
    std::unique_ptr<BackendClient> backend;
};

} // namespace tk::test
