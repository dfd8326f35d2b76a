/*
 * Tests two rules for keeping a single instance of a component, with small probes that call the
 * helpers from OnCreate. Under TakeOverInstance the newcomer wins and the earlier object is
 * removed at once. Under KeepFirstInstance the first one stays, survives a scene reload, and the
 * newcomer's object goes. Each probe type holds its instance in a static Ref, which outlives a
 * single test.
 */
#include "platform/core/SingleInstance.h"

#include "support/EngineFixture.h"

namespace tk::test {

namespace {

class SceneManagerProbe : public Component {
public:
    static inline Ref<SceneManagerProbe> Instance;
    void OnCreate() override { TakeOverInstance(Instance, *this); }
    void OnDestroy() override { ReleaseInstance(Instance, *this); }
};

class PersistentProbe : public Component {
public:
    static inline Ref<PersistentProbe> Instance;
    int value = 0;
    void OnCreate() override { KeepFirstInstance(Instance, *this); }
};

} // namespace

class SingleInstance : public EngineFixture { };

TEST_F(SingleInstance, SceneLocalNewcomerTakesOverAndRemovesOldObjectAtOnce)
{
    auto& first = engine->CreateObject("first").AddComponent<SceneManagerProbe>();
    Ref<SceneObject> firstObject = &first.sceneObject();
    EXPECT_EQ(SceneManagerProbe::Instance.get(), &first);

    auto& second = engine->CreateObject("second").AddComponent<SceneManagerProbe>();
    EXPECT_FALSE(firstObject); // removed immediately, not at the end of the frame
    EXPECT_EQ(SceneManagerProbe::Instance.get(), &second);

    DestroyImmediate(second.sceneObject());
    EXPECT_FALSE(SceneManagerProbe::Instance);
}

TEST_F(SingleInstance, PersistentFirstStaysAndSurvivesReloadNewcomerRemovesItself)
{
    engine->SetSceneBuilder([](Engine& e, const std::string&) {
        e.CreateObject("manager").AddComponent<PersistentProbe>();
    });
    engine->LoadSceneNow("any");
    Ref<PersistentProbe> first = PersistentProbe::Instance;
    ASSERT_TRUE(first);
    // Marks this instance: a newly built manager would hold 0.
    first->value = 42;

    engine->RequestSceneLoad("any");
    Frames(1); // the reload builds a second manager, which removes its own object
    EXPECT_EQ(PersistentProbe::Instance.get(), first.get());
    EXPECT_EQ(first->value, 42);
    size_t managers = 0;
    for (auto& object : engine->objects())
        managers += object->GetComponent<PersistentProbe>() ? 1 : 0;
    EXPECT_EQ(managers, 1u);
    // PersistentProbe has no OnDestroy that releases the static, so it is cleared by hand here.
    PersistentProbe::Instance = nullptr;
}

} // namespace tk::test
