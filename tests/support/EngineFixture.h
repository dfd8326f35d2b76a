/*
 * Gives each test its own engine and template library, and resets the shared time and random state
 * so that runs repeat exactly. Derived fixtures call this SetUp first, then load scenes or
 * templates by name and advance the engine with Frames.
 */
#pragma once
// A headless engine at a steady frame rate, with the project settings and a
// template library over the test fixtures.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/TemplateLibrary.h"
#include "support/Batch.h"
#include "support/LifecycleProbe.h"

namespace tk::test {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProjectSettings::Get().Load(std::string(TK_SOURCE_ASSETS_DIR) + "/project.json");
        engine = std::make_unique<Engine>();
        Time::SetTargetFrameRate(30);
        Time::SetFixedDeltaTime(Time::DEFAULT_FIXED_DELTA_TIME);
        // A fixed seed, so random choices are the same on each run.
        Random::InitState(1);
        library = std::make_unique<scene::TemplateLibrary>(TK_TEST_FIXTURES_DIR);
        // Loading a scene by name ends up here; a scene with faults fails the test with its first
        // error.
        engine->SetSceneBuilder([this](Engine&, const std::string& name) {
            std::vector<std::string> errors;
            auto* desc = library->LoadScene(name, errors);
            ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
            scene::TemplateLibrary::BuildScene(*desc);
        });
        TakeLog();
    }
    void TearDown() override
    {
        // Destroyed before the log is taken, so entries written during destruction do not reach
        // the next test, and while the library used by the scene builder still exists.
        engine.reset();
        TakeLog();
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            engine->RunFixedFrame();
    }

    // A probe on a new object, labelled.
    LifecycleProbe& Probe(const std::string& label, Transform* parent = nullptr)
    {
        SceneObject& object = engine->CreateObject(label, parent);
        // Batched so that the label is set before the probe's first hooks run.
        return AddInBatch<LifecycleProbe>(object, [&](LifecycleProbe& probe) { probe.label = label; });
    }

    const Template& LoadTemplate(const std::string& name)
    {
        std::vector<std::string> errors;
        const Template* t = library->LoadTemplate(name, errors);
        EXPECT_TRUE(t) << (errors.empty() ? "" : errors[0]);
        return *t;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<scene::TemplateLibrary> library;
};

} // namespace tk::test
