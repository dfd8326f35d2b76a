/*
 * Checks the chain of plane holders that forms the track: how many coins a holder places and
 * where, when it lays its successor, and which trigger entries remove it. Most tests lay holders
 * by hand under the PlaneManager and let one frame pass, because coins are placed in a holder's
 * first frame. Coins are counted through the game's shared coinList, against the size it had at
 * the end of SetUp.
 */
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Template.h"
#include "support/RunFixture.h"
#include "track/PlaneManager.h"
#include "track/PlaneScript.h"

namespace tk::test {

using game::PlaneScript;

class PlaneChain : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Frames(2); // the first holder has placed its coins
        coinsBefore = Game().coinList.size();
    }
    // A holder laid by hand at `z`, before its first frame.
    PlaneScript& Holder(float z, float length)
    {
        SceneObject& h = Instantiate(LoadTemplate("run_holder"), { 0, 0, z }, Quat(1, 0, 0, 0),
            &game::PlaneManager::Instance->transform());
        auto* plane = h.GetComponent<PlaneScript>();
        plane->planeHolderSize = { 0, 0, length };
        return *plane;
    }
    // The subtraction is unsigned, so it is meaningful only while the list is at least as long as
    // it was at the end of SetUp.
    size_t NewCoins() { return Game().coinList.size() - coinsBefore; }

    size_t coinsBefore = 0;
};

TEST_F(PlaneChain, CoinAttemptsFollowTheHolderLength)
{
    struct Case {
        float length;
        size_t attempts;
    };
    // The table fits one attempt for every started 100 units: 250 gives 3, like 300, and a length
    // of 0 gives none.
    const Case cases[] = { { 300, 3 }, { 250, 3 }, { 100, 1 }, { 0, 0 } };
    Game().coinFrequency = 1; // every attempt that finds ground places a coin
    for (const Case& c : cases) {
        size_t before = Game().coinList.size();
        Holder(0, c.length); // over the first plane: ground everywhere
        Frames(1);
        EXPECT_EQ(Game().coinList.size() - before, c.attempts) << "length " << c.length;
    }
}

TEST_F(PlaneChain, CoinsFloatOverALaneWithinTheHolderAndOnlyOverGround)
{
    Game().coinFrequency = 1;
    for (int i = 0; i < 10; ++i)
        Holder(0, 300);
    Frames(1);
    // Ten holders with three coins each. The assertion also keeps the loop below from passing
    // merely because there was nothing to look at.
    ASSERT_EQ(NewCoins(), 30u);
    for (size_t i = coinsBefore; i < Game().coinList.size(); ++i) {
        Vec3 p = Game().coinList[i]->transform().position();
        // Coins belong to the two outer lanes only; x 0 would fail.
        EXPECT_TRUE(p.x == -12 || p.x == 12);
        EXPECT_EQ(p.y, 10);
        EXPECT_GE(p.z, 0);
        EXPECT_LE(p.z, 200);
    }
    PlaneScript& bare = Holder(5000, 300);
    // Without its planes nothing lies below its coins.
    Transform& planes = bare.transform();
    // The loop ends because DestroyImmediate takes the child out of the list at once, so index 0
    // is the next one each time. All this happens before the holder's first frame, when it would
    // look for ground.
    while (planes.childCount() > 0)
        DestroyImmediate(planes.GetChild(0).sceneObject());
    Frames(1);
    EXPECT_EQ(NewCoins(), 30u);
}

TEST_F(PlaneChain, AHolderLaysItsSuccessorOnceAtItsSize)
{
    PlaneScript& h = Holder(1000, 300);
    // The count already includes h, which was laid under the same parent, so exactly one more
    // child is expected after both calls.
    size_t before = game::PlaneManager::Instance->transform().childCount();
    h.SpawnNextPlane();
    h.SpawnNextPlane();
    Transform& planes = game::PlaneManager::Instance->transform();
    ASSERT_EQ(planes.childCount(), before + 1);
    // The successor is the newest child and starts where h ends: 1000 + 300 = 1300.
    EXPECT_EQ(planes.GetChild(planes.childCount() - 1).position(), Vec3(0, 0, 1300));
}

TEST_F(PlaneChain, TriggerEntriesByTagAndKind)
{
    struct Case {
        bool original;
        const char* tag;
        bool lays;
        bool removed;
    };
    const Case cases[] = {
        { false, "Player", true, false },
        { false, "CleanUp", false, true },
        { false, "Untagged", false, false },
        { true, "Player", false, false },
        { true, "CleanUp", false, false },
    };
    for (const Case& c : cases) {
        PlaneScript& h = Holder(3000, 300);
        h.originalPlane = c.original;
        Frames(1);
        // Cleared after the first frame, so that the flag checked below can only come from the
        // trigger entry that follows.
        h.spawned = false;
        Collider& collider = Toucher(c.tag);
        SceneObject& other = collider.sceneObject();
        // This reference tells whether the holder still exists; h itself must not be used once the
        // holder is gone. The frame after the trigger gives the removal time to happen.
        Ref<SceneObject> holder = &h.sceneObject();
        h.OnTriggerEnter(collider);
        EXPECT_EQ(h.spawned, c.lays) << c.tag;
        Frames(1);
        EXPECT_EQ(!holder, c.removed) << c.tag << (c.original ? " on the first plane" : "");
        if (holder)
            Destroy(*holder);
        // Holder and toucher are both cleared away, since the next case lays its holder at the
        // same z.
        Destroy(other);
        Frames(1);
    }
}

TEST_F(PlaneChain, RunnerEnteringAHolderLaysTheNextAhead)
{
    StartRun();
    Transform& planes = game::PlaneManager::Instance->transform();
    // The limit is 12 seconds of frames. At the start the manager has a single child, the holder
    // at 240, so a count of 2 means that its successor has been laid.
    int frames = FramesUntil([&] { return planes.childCount() == 2; }, 30 * 12);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(planes.GetChild(1).position(), Vec3(0, 0, 540));
    // The runner entered holder 1, which starts at 240; it started near z 0.
    EXPECT_NEAR(Runner()->transform().position().z, 240, 40);
}

TEST_F(PlaneChain, CoinsOutliveTheHolderThatPlacedThem)
{
    Game().coinFrequency = 1;
    PlaneScript& holder = Holder(0, 300);
    Frames(1);
    ASSERT_EQ(NewCoins(), 3u);
    Destroy(holder.sceneObject());
    // The holder has to be really gone before its coins are looked at, hence the frames after
    // Destroy.
    Frames(2);
    for (size_t i = coinsBefore; i < Game().coinList.size(); ++i)
        EXPECT_TRUE(Game().coinList[i]) << i;
}

} // namespace tk::test
