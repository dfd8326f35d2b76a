/*
 * Drives the moving obstacles through short scripted scenes and checks where their parts end up
 * after a counted number of rendered frames. Each test builds a host object with its end points
 * and moving part, attaches the component with its pointers filled in, runs one frame so the part
 * takes its starting place, and then compares positions. The sliding and falling planes move only
 * after their OnTriggerEnter is called by hand, while the patrolling enemy moves on its own.
 * Expected distances rest on 30 rendered frames per second, so 30 frames make one second.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/RunFixture.h"
#include "track/BrokenPlane.h"
#include "track/MovingEnemy.h"
#include "track/MovingPlane.h"

namespace tk::test {

using game::BrokenPlane;
using game::MovingEnemy;
using game::MovingPlane;

class MovingObstacles : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Frames(1);
    }
    Transform& Point(const char* name, Vec3 at, Transform* parent = nullptr)
    {
        SceneObject& o = engine->CreateObject(name, parent);
        o.transform().SetPosition(at);
        return o.transform();
    }
    template<typename T>
    T& Add(SceneObject& object, auto&& setUp)
    {
        return AddInBatch<T>(object, setUp);
    }
    // A patrol on its host object: the part shuttles between the two ends
    // along z, the ends `halfLength` either side of the host.
    struct Patrol {
        SceneObject& host;
        Transform& a;
        Transform& b;
        Transform& part;
    };
    // Only the z of hostAt reaches the two ends; their x and y stay 0. A host placed at x 100
    // therefore stands beside the line between them. The ends and the part have no parent, so they
    // don't hang on the host's transform.
    Patrol AddPatrol(Vec3 hostAt, float halfLength)
    {
        SceneObject& host = engine->CreateObject("patrol");
        host.transform().SetPosition(hostAt);
        Transform& a = Point("a", { 0, 0, hostAt.z - halfLength });
        Transform& b = Point("b", { 0, 0, hostAt.z + halfLength });
        Transform& part = Point("part", { 0, 0, 0 });
        Add<MovingEnemy>(host, [&](MovingEnemy& e) {
            e.pos1 = &a;
            e.pos2 = &b;
            e.movingEnemy = &part;
        });
        return { host, a, b, part };
    }
};

TEST_F(MovingObstacles, EnemyCrossesAtTheFixedStepPerFrameThenPauses)
{
    // 10 units at 0.2 per rendered frame: about 50 frames, then a 1 s pause.
    auto [host, a, b, part] = AddPatrol({ 0, 0, 1000 }, 5);
    Frames(1); // before the first frame: the part goes to pos1
    EXPECT_EQ(part.position(), a.position());
    // The small tolerance lets a sum of float steps that falls just short of 1005 count as
    // arrived. The bounds below leave room for one or two frames beyond the exact 50.
    int crossing = FramesUntil([&] { return part.position().z >= 1005 - 1e-3f; }, 100);
    EXPECT_GE(crossing, 50);
    EXPECT_LE(crossing, 52);
    Frames(1); // the last step may overshoot by less than a step
    float parked = part.position().z;
    EXPECT_NEAR(parked, 1005, 0.2f + 1e-3f);
    // With the frame above this makes 26 frames, about 0.87 s, still inside the pause, so the part
    // must not have moved at all. The next 10 frames carry the time past 1 s, and the way back has
    // to begin within them.
    Frames(25);
    EXPECT_EQ(part.position().z, parked);
    int back = FramesUntil([&] { return part.position().z < parked; }, 10);
    EXPECT_GT(back, 0);
}

TEST_F(MovingObstacles, EnemyAtExactlyHalfWayHeadsForTheFirstEnd)
{
    auto [host, a, b, part] = AddPatrol({ 0, 0, 2000 }, 10);
    Frames(1);
    // The ends lie at 1990 and 2010, so both are exactly 10 units away and the choice of target is
    // a tie. A z below 2000 afterwards shows that the tie goes to pos1.
    part.SetPosition({ 0, 0, 2000 }); // halfway, before the routine's first crossing
    Frames(3);
    EXPECT_LT(part.position().z, 2000);
}

TEST_F(MovingObstacles, SidewaysPlaneSlidesOnceByTheGapAndStopsWithoutARunner)
{
    SceneObject& host = engine->CreateObject("slider");
    host.transform().SetPosition({ 0, 0, 3000 });
    Transform& left = Point("l", { -12, 0, 3000 }, &host.transform());
    Transform& right = Point("r", { 12, 0, 3000 }, &host.transform());
    Transform& plane = Point("plane", { 0, 0, 3000 }, &host.transform());
    auto& slider = Add<MovingPlane>(host, [&](MovingPlane& m) {
        m.lPivot = &left;
        m.rPivot = &right;
        m.movingPlane = &plane;
    });
    Frames(1);
    EXPECT_EQ(plane.position().x, -12);
    // Any reaction would show: five frames at 40 per second are about 6.7 units, yet the plane
    // must still stand at exactly -12.
    slider.OnTriggerEnter(Toucher("Untagged"));
    Frames(5);
    EXPECT_EQ(plane.position().x, -12);

    Collider& runner = Toucher("Player");
    slider.OnTriggerEnter(runner);
    // The slide needs 0.6 s, or 18 frames; the remaining frames show that the plane stays put
    // after it arrives.
    Frames(60); // 24 units at 40 per second
    float step = 40.0f / 30;
    // The plane may pass the pivot by up to one frame's step, 40 / 30 = 1.33 units, so the
    // accepted range runs from 12 to about 13.33.
    EXPECT_GE(plane.position().x, 12 - 1e-3f);
    EXPECT_LE(plane.position().x, 12 + step + 1e-3f);
    float end = plane.position().x;
    slider.OnTriggerEnter(runner); // a second landing does nothing
    Frames(30);
    EXPECT_EQ(plane.position().x, end);

    // Another slider whose runner goes away mid-slide stops where it is.
    Transform& plane2 = Point("plane2", { 0, 0, 3100 }, &host.transform());
    SceneObject& host2 = engine->CreateObject("slider2");
    // Both sliders share the same two pivots. That is harmless here because the first one has
    // finished and the pivots are only end points.
    auto& slider2 = Add<MovingPlane>(host2, [&](MovingPlane& m) {
        m.lPivot = &left;
        m.rPivot = &right;
        m.movingPlane = &plane2;
    });
    Frames(1);
    Collider& leaving = Toucher("Player");
    slider2.OnTriggerEnter(leaving);
    // Six frames at 1.33 units bring the plane from -12 to about -4, well short of the right
    // pivot, so the runner disappears while the slide is still under way.
    Frames(6);
    DestroyImmediate(leaving.sceneObject());
    float stopped = plane2.position().x;
    EXPECT_GT(stopped, -12);
    // Long enough to finish the remaining 16 units or so, which would take 12 frames; an unchanged
    // x therefore means the slide has ended, not that it is slow.
    Frames(30);
    EXPECT_EQ(plane2.position().x, stopped);
}

TEST_F(MovingObstacles, ForwardPlaneMovesAtItsSpeedOrJustBehindTheRunner)
{
    struct Case {
        bool relate;
        float expectedSpeed;
    };
    auto& runner = StartRun();
    Frames(20);
    // The related speed is 0.95 x 33 = 31.35 units per second, far enough from 40 for the
    // tolerance of 1 to tell the two cases apart.
    const Case cases[] = { { false, 40 }, { true, 0.95f * 33 } };
    for (const Case& c : cases) {
        SceneObject& host = engine->CreateObject("forward");
        // The pivots lie 200 units apart along z. Even the faster case covers only about 43 units
        // in its 32 frames, so the plane can't reach its end during the measurement.
        Transform& a = Point("a", { 50, 0, 0 }, &host.transform());
        Transform& b = Point("b", { 50, 0, 200 }, &host.transform());
        Transform& plane = Point("plane", { 50, 0, 0 }, &host.transform());
        auto& slider = Add<MovingPlane>(host, [&](MovingPlane& m) {
            m.lPivot = &a;
            m.rPivot = &b;
            m.movingPlane = &plane;
            m.changePlayerLane = false;
            m.relateToPlayerSpeed = c.relate;
        });
        Frames(1);
        Collider* runnerCollider = runner.GetComponent<BoxCollider>();
        slider.OnTriggerEnter(*runnerCollider);
        // The measurement starts after two frames, so the frame in which the movement begins
        // doesn't count. The 30 frames that follow are one second, which makes the distance equal
        // to the speed.
        Frames(2);
        float z = plane.position().z;
        Frames(30);
        EXPECT_NEAR(plane.position().z - z, c.expectedSpeed, 1.0f) << (c.relate ? "with" : "without");
    }
}

TEST_F(MovingObstacles, BrokenPlaneFallsOnlyForTheRunner)
{
    SceneObject& piece = engine->CreateObject("piece");
    piece.transform().SetPosition({ 100, 0, 4000 });
    Rigidbody* bodyMade = nullptr;
    // The body has to exist before the plane's pointer can be set to it, so all three components
    // are added in one batch. The lambda can return only the plane; bodyMade carries the body out.
    auto& broken = InBatch(*engine, [&]() -> BrokenPlane& {
        bodyMade = &piece.AddComponent<Rigidbody>();
        // Kinematic and without gravity, the piece hangs still until it is triggered. Otherwise
        // the check that y is still 0 after 20 frames would fail for a reason unrelated to the
        // tag.
        bodyMade->SetKinematic(true);
        bodyMade->SetUseGravity(false);
        piece.AddComponent<BoxCollider>().size = { 16, 10, 40 };
        auto& plane = piece.AddComponent<BrokenPlane>();
        plane.brokenPlaneRigidbody = bodyMade;
        return plane;
    });
    Rigidbody& body = *bodyMade;
    Frames(1);
    broken.OnTriggerEnter(Toucher("Untagged"));
    Frames(20);
    EXPECT_EQ(piece.transform().position().y, 0);
    broken.OnTriggerEnter(Toucher("Player"));
    Frames(20);
    EXPECT_FALSE(body.IsKinematic());
    EXPECT_LT(piece.transform().position().y, -1);
}

TEST_F(MovingObstacles, EnemySteersFromItsOwnObjectNotFromThePart)
{
    // The host stands 100 units to the side of the line between the ends:
    // each step points from the host towards the target, so the part
    // drifts sideways instead of running along the line.
    auto [host, a, b, part] = AddPatrol({ 100, 0, 1000 }, 10);
    Frames(12); // steps of 20 / 1 s x 0.02 s, towards pos2 as seen from the host
    // From the host at (100, 0, 1000) to the end at (0, 0, 1010) the direction is about (-0.995,
    // 0, 0.0995): nearly all sideways. Steering from the part itself would give (0, 0, 1) instead.
    Vec3 towards = glm::normalize(b.position() - host.transform().position());
    Vec3 moved = part.position() - a.position();
    // Normalising a vector of almost no length would give a meaningless direction, so the test
    // stops here unless the part has really moved. Steps of 0.4 make roughly 4 units in the time
    // allowed.
    ASSERT_GT(glm::length(moved), 2);
    EXPECT_NEAR(glm::normalize(moved).x, towards.x, 1e-3f);
    EXPECT_NEAR(glm::normalize(moved).z, towards.z, 1e-3f);
}

TEST_F(MovingObstacles, ASidewaysPlaneStartingOnTheRightSlidesToTheLeft)
{
    SceneObject& host = engine->CreateObject("slider");
    host.transform().SetPosition({ 0, 0, 3000 });
    Transform& left = Point("l", { -12, 0, 3000 }, &host.transform());
    Transform& right = Point("r", { 12, 0, 3000 }, &host.transform());
    Transform& plane = Point("plane", { 0, 0, 3000 }, &host.transform());
    auto& slider = Add<MovingPlane>(host, [&](MovingPlane& m) {
        m.lPivot = &left;
        m.rPivot = &right;
        m.movingPlane = &plane;
        m.startAtLeftPos = false;
    });
    Frames(1);
    EXPECT_EQ(plane.position().x, 12);
    slider.OnTriggerEnter(Toucher("Player"));
    Frames(60); // 24 units at 40 per second
    // The mirror of the slide to the right: the plane starts at 12 and may overshoot -12 by one
    // step, to about -13.33.
    EXPECT_LE(plane.position().x, -12 + 1e-3f);
    EXPECT_GE(plane.position().x, -12 - 40.0f / 30 - 1e-3f);
}

} // namespace tk::test
