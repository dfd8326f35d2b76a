// Whole sequences of the frame model, recorded hook by hook.

#include <gmock/gmock.h>

#include "platform/scene/Template.h"
#include "support/EngineFixture.h"

namespace tk::test {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// TakeLog returns the hooks recorded so far and leaves the log empty, so each expectation covers
// only what ran since the previous call.
class Lifecycle : public EngineFixture { };

TEST_F(Lifecycle, SceneLoad_CreatesAndEnablesWholeSceneBeforeAnyStart)
{
    engine->LoadSceneNow("lifecycle");
    // D sits on an inactive object: nothing runs for it yet.
    EXPECT_THAT(TakeLog(), ElementsAre("A.OnCreate", "A.OnEnable", "B.OnCreate", "B.OnEnable", "C.OnCreate", "C.OnEnable"));

    auto* a = engine->Find("A")->GetComponent<LifecycleProbe>();
    // References between scene objects are already resolved when the load returns, before any
    // OnStart.
    ASSERT_TRUE(a->target);
    EXPECT_EQ(a->target->name(), "B");

    Frames(1);
    // All the starts come before the first OnFrame, not start and frame object by object.
    EXPECT_THAT(TakeLog(), ElementsAre("A.OnStart", "B.OnStart", "C.OnStart", "A.OnFrame", "B.OnFrame", "C.OnFrame"));
}

TEST_F(Lifecycle, Activation_RunsCreateOnceAndStartBeforeFirstFrame)
{
    engine->LoadSceneNow("lifecycle");
    Frames(1);
    TakeLog();
    SceneObject* d = nullptr;
    // The inactive D is still listed among B's children, so it can be reached there.
    for (Transform* child : engine->Find("B")->transform().children())
        if (child->sceneObject().name() == "D")
            d = &child->sceneObject();
    ASSERT_TRUE(d);
    d->SetActive(true);
    // SetActive runs create and enable before it returns. OnStart waits for the next frame, where
    // it comes ahead of every OnFrame, even those of objects that started earlier.
    EXPECT_THAT(TakeLog(), ElementsAre("D.OnCreate", "D.OnEnable"));
    Frames(1);
    EXPECT_THAT(TakeLog(), ElementsAre("D.OnStart", "A.OnFrame", "B.OnFrame", "C.OnFrame", "D.OnFrame"));
}

TEST_F(Lifecycle, CloneInFrameStep_HooksRunInsideCallStartNextFrame)
{
    const Template& pair = LoadTemplate("probe_pair");
    auto& spawner = Probe("spawner");
    Frames(1);
    TakeLog();

    // Doubles as the guard in the handler below: once it is set, later frames return early and no
    // second clone is made.
    Ref<SceneObject> made;
    spawner.onFrame = [&](LifecycleProbe& self) {
        if (made)
            return;
        self.Record("before");
        made = &Instantiate(pair);
        self.Record("after");
    };
    Frames(1);
    // The clone's reference to its own child resolves within the clone.
    auto* root = made->GetComponent<LifecycleProbe>();
    ASSERT_TRUE(root->target);
    EXPECT_EQ(root->target.get(), &made->transform().GetChild(0).sceneObject());
    EXPECT_EQ(made->transform().position(), Vec3(1, 2, 3));
    // The clone's hooks fall between "before" and "after", so Instantiate runs them before it
    // returns. The clone gets neither OnStart nor OnFrame in the frame that made it.
    EXPECT_THAT(TakeLog(),
        ElementsAre("spawner.OnFrame", "spawner.before", "clone.OnCreate", "clone.OnEnable", "cloneChild.OnCreate",
            "cloneChild.OnEnable", "spawner.after"));
    Frames(1);
    EXPECT_THAT(TakeLog(),
        ElementsAre("clone.OnStart", "cloneChild.OnStart", "spawner.OnFrame", "clone.OnFrame", "cloneChild.OnFrame"));
}

TEST_F(Lifecycle, CloneInRoutine_RunsInsideRoutineStep)
{
    const Template& pair = LoadTemplate("probe_pair");
    auto& spawner = Probe("spawner");
    TakeLog();
    // The spawner and the template are passed as parameters, not captured. The coroutine frame
    // keeps its parameters, while this temporary closure is gone once the statement ends, so
    // captures would dangle at the first resume.
    spawner.StartRoutine([](LifecycleProbe& self, const Template& t) -> Routine {
        co_await NextFrame {};
        self.Record("resumed");
        Instantiate(t, Vec3(5, 0, 0), Quat(1, 0, 0, 0));
        self.Record("cloned");
    }(spawner, pair));
    Frames(1);
    // The routine resumes after OnFrame, so the clone it makes has no OnStart within this frame.
    EXPECT_THAT(TakeLog(),
        ElementsAre("spawner.OnStart", "spawner.OnFrame", "spawner.resumed", "clone.OnCreate",
            "clone.OnEnable", "cloneChild.OnCreate", "cloneChild.OnEnable", "spawner.cloned"));
}

TEST_F(Lifecycle, Destroy_TakesEffectAtEndOfFrameStillCountedUntilThen)
{
    auto& parent = Probe("parent");
    auto& child = Probe("child", &parent.transform());
    Ref<SceneObject> childObject = &child.sceneObject();
    Frames(1);
    TakeLog();

    size_t countAfterDestroy = 0;
    parent.onFrame = [&](LifecycleProbe& self) {
        // Keeps Destroy to a single call: the Ref still holds while the object awaits removal, and
        // turns false once it is gone.
        if (!childObject || childObject->isDestroyPending())
            return;
        Destroy(*childObject);
        countAfterDestroy = self.transform().childCount();
    };
    Frames(1);
    EXPECT_EQ(countAfterDestroy, 1u);
    // The child still gets its OnFrame after the parent's handler called Destroy; its disable and
    // destroy hooks follow at the end of that frame.
    EXPECT_THAT(TakeLog(), ElementsAre("parent.OnFrame", "child.OnFrame", "child.OnDisable", "child.OnDestroy"));
    EXPECT_FALSE(childObject);
    EXPECT_EQ(parent.transform().childCount(), 0u);
}

TEST_F(Lifecycle, DestroyImmediate_RemovesAtOnceWithSubtree)
{
    auto& parent = Probe("parent");
    Probe("child", &parent.transform());
    Ref<LifecycleProbe> ref = &parent;
    size_t before = engine->liveObjectCount();
    TakeLog();
    DestroyImmediate(parent.sceneObject());
    EXPECT_FALSE(ref);
    // The parent and its child both go, hence two fewer.
    EXPECT_EQ(engine->liveObjectCount(), before - 2);
    // The whole subtree is disabled before anything in it is destroyed, and both passes go parent
    // first.
    EXPECT_THAT(TakeLog(), ElementsAre("parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"));
}

TEST_F(Lifecycle, Deactivation_EndsRoutinesAndReactivationDoesNotResumeThem)
{
    auto& probe = Probe("p");
    int ticks = 0;
    probe.StartRoutine([](int& counter) -> Routine {
        for (;;) {
            ++counter;
            co_await NextFrame {};
        }
    }(ticks));
    EXPECT_EQ(ticks, 1); // the first step runs inside StartRoutine
    Frames(2);
    // One step inside StartRoutine plus one for each of the two frames gives 3.
    EXPECT_EQ(ticks, 3);
    TakeLog();

    probe.sceneObject().SetActive(false);
    EXPECT_EQ(engine->liveRoutineCount(), 0u);
    Frames(2);
    probe.sceneObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(ticks, 3);
    // The two inactive frames log nothing, and reactivation repeats neither OnCreate nor OnStart.
    EXPECT_THAT(TakeLog(), ElementsAre("p.OnDisable", "p.OnEnable", "p.OnFrame", "p.OnFrame"));
}

TEST_F(Lifecycle, SceneReload_KeepsPersistentObjectsAndTheirState)
{
    engine->LoadSceneNow("lifecycle");
    auto& keeper = Probe("keeper");
    engine->MarkPersistent(keeper.sceneObject());
    // The reload makes a new object with the same name, so this Ref is what tells the old A from
    // the new one.
    Ref<SceneObject> oldA = engine->Find("A");
    Frames(1);
    TakeLog();

    engine->RequestSceneLoad("lifecycle");
    Frames(1);
    auto log = TakeLog();
    // The reload happens at the end of the frame: the old scene still ran its frame.
    EXPECT_THAT(std::vector<std::string>(log.begin(), log.begin() + 5),
        ElementsAre("A.OnFrame", "B.OnFrame", "C.OnFrame", "keeper.OnFrame", "A.OnDisable"));
    EXPECT_FALSE(oldA);
    EXPECT_TRUE(engine->Find("A"));
    EXPECT_TRUE(engine->Find("keeper"));
    // The keeper's OnFrame now comes first, ahead of the objects that the reload created after it.
    Frames(1);
    // Only the new scene's components start again; the keeper carries on.
    EXPECT_THAT(TakeLog(),
        ElementsAre("A.OnStart", "B.OnStart", "C.OnStart", "keeper.OnFrame", "A.OnFrame", "B.OnFrame", "C.OnFrame"));
}

TEST_F(Lifecycle, RoutineWaits_AtSteadyThirtyFramesPerSecond)
{
    auto& probe = Probe("p");
    std::vector<std::pair<std::string, int64_t>> seen;
    auto record = [&](const char* what) { seen.emplace_back(what, Time::frameCount()); };
    Frames(1); // frame 1
    // The callable is taken by value, so its copy lives in the coroutine frame for as long as the
    // routine does.
    probe.StartRoutine([](auto rec) -> Routine {
        rec("start");
        co_await Seconds { 1.0f };
        rec("one second");
        co_await NextFrame {};
        rec("next frame");
        co_await EndOfFrame {};
        rec("end of frame");
        co_await Seconds { 0.5f };
        rec("half second");
    }(record));
    Frames(60);
    // At 1/30 s a frame, one second is 30 frames (1 + 30 = 31) and half a second is 15 (32 + 15 =
    // 47). EndOfFrame resumes within the frame it was awaited in, so it stays at 32.
    EXPECT_THAT(seen,
        ElementsAreArray(std::vector<std::pair<std::string, int64_t>> {
            { "start", 1 }, { "one second", 31 }, { "next frame", 32 }, { "end of frame", 32 }, { "half second", 47 } }));
}

TEST_F(Lifecycle, StopRoutine_ByHandleAndStoppedHandleStaysHarmless)
{
    auto& probe = Probe("p");
    int ticks = 0;
    auto loop = [](int& counter) -> Routine {
        for (;;) {
            ++counter;
            co_await NextFrame {};
        }
    };
    RoutineHandle first = probe.StartRoutine(loop(ticks));
    Frames(1);
    probe.StopRoutine(first);
    RoutineHandle second = probe.StartRoutine(loop(ticks)); // may reuse the slot
    probe.StopRoutine(first);                               // must not stop the newer routine
    // Read after the second routine's first step, so three frames must add exactly 3. If the first
    // routine were still running they would add 6, and if the stale handle had stopped the second
    // they would add 0.
    int before = ticks;
    Frames(3);
    EXPECT_EQ(ticks, before + 3);
    probe.StopRoutine(second);
    Frames(2);
    EXPECT_EQ(ticks, before + 3);
}

TEST_F(Lifecycle, PhysicsSteps_ZeroOneOrSeveralPerFrame)
{
    auto& probe = Probe("p");
    int steps = 0;
    probe.onPhysicsStep = [&](LifecycleProbe&) { ++steps; };
    Frames(1); // starts the probe; frame 1 covers 1/30 s
    // Fixed step 0.02 s; the accumulated time decides.
    steps = 0;
    Time::SetTargetFrameRate(100); // 0.01 s frames: a step every other frame
    std::vector<int> perFrame;
    // Frame 1 ended at 0.0333 s, so these four end at 0.0433, 0.0533, 0.0633 and 0.0733 s. They
    // pass the step times 0.04 and 0.06, which makes two steps in all, with none in the other
    // frames.
    for (int i = 0; i < 4; ++i) {
        steps = 0;
        engine->RunFixedFrame();
        perFrame.push_back(steps);
    }
    int total = perFrame[0] + perFrame[1] + perFrame[2] + perFrame[3];
    EXPECT_EQ(total, 2);
    EXPECT_TRUE(std::find(perFrame.begin(), perFrame.end(), 0) != perFrame.end());
    steps = 0;
    // Time goes from 0.0733 to 0.1733 s and passes 0.08, 0.10, 0.12, 0.14 and 0.16, hence five
    // steps.
    engine->RunFrame(0.1f, 0.1); // a long frame runs several steps
    EXPECT_EQ(steps, 5);
}

} // namespace tk::test
