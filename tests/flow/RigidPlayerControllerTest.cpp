#include <gmock/gmock.h>

#include <algorithm>

#include "flow/BottomTrigger.h"
#include "flow/CharacterManager.h"
#include "flow/GameManager.h"
#include "flow/PlayerController.h"
#include "flow/RigidPlayerController.h"
#include "platform/core/ProjectSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerRouter.h"
#include "scoring/ScoreManager.h"
#include "support/RunFixture.h"
#include "track/MovingPlane.h"

namespace tk::test {

using game::GameManager;
using game::GameState;
using game::RigidPlayerController;

class RunnerControl : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Frames(1);
    }
    float X(RigidPlayerController& r) const { return r.transform().position().x; }
    float Y(RigidPlayerController& r) const { return r.transform().position().y; }
};

TEST_F(RunnerControl, FirstHopGoesLeftCrossesInASecondLessAFrameAndLandsOnTheLane)
{
    Game().StartGame();
    // The runner starts on the right lane, so its first hop crosses over.
    Vec3 spawn = Runner()->transform().position();
    Runner()->transform().SetPosition({ Game().rCenter->position().x, spawn.y, spawn.z });
    float startY = 0;
    int frames = 0;
    float apex = -1e9f;
    float xAtApex = 0;
    RigidPlayerController* runner = nullptr;
    // The runner's first frame makes the take-off and two passes.
    for (; frames < 60; ++frames) {
        engine->RunFixedFrame();
        if (!runner) {
            runner = Runner();
            ASSERT_TRUE(runner);
            startY = 4;
        }
        if (Y(*runner) > apex) {
            apex = Y(*runner);
            xAtApex = X(*runner);
        }
        if (X(*runner) == Game().lCenter->position().x)
            break;
    }
    EXPECT_EQ(runner->lastDirection, -1);
    EXPECT_EQ(X(*runner), -12.0f);
    // 24 units at 0.8 per pass with two passes in the first frame: the last
    // pass comes in frame 28, a second less a frame; summing 0.8 in single
    // precision falls just short of 24 and may take one pass more.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 30);
    EXPECT_NEAR(apex, startY + Game().jumpHeight, 0.5f);
    EXPECT_NEAR(xAtApex, 0, 1.0f);
    EXPECT_EQ(game::ScoreManager::Instance->Score(), 1); // ByJumping, one point per hop
}

// A run started on either lane, at several frame rates: the start hop (a
// crossing from the right lane, none from the left) and the next hop each
// land on the plane, and the runner rides it on to the next hop.
TEST_F(RunnerControl, ARunStartedOnEitherLaneHopsAndLandsOnThePlane)
{
    struct Case {
        float startX;
        int frameRate;
    };
    for (Case c : { Case { -12, 30 }, Case { 12, 30 }, Case { 12, 60 }, Case { 12, 144 }, Case { -12, 144 }, Case { 12, 20 } }) {
        SCOPED_TRACE(::testing::Message() << "start x " << c.startX << " at " << c.frameRate << " fps");
        TearDown();
        SetUp();
        Time::SetTargetFrameRate(c.frameRate);
        Game().StartGame();
        RigidPlayerController* runner = Runner();
        ASSERT_TRUE(runner);
        Vec3 spawn = runner->transform().position();
        runner->transform().SetPosition({ c.startX, spawn.y, spawn.z });
        auto seconds = [&](float s) { Frames(static_cast<int>(s * static_cast<float>(c.frameRate))); };
        auto expectRiding = [&](float laneX) {
            seconds(1.5f); // the hop is over and the body has settled
            ASSERT_EQ(Game().GetGameState(), GameState::Playing) << "y " << Y(*runner);
            EXPECT_NEAR(X(*runner), laneX, 0.1f); // a landing contact may nudge it
            EXPECT_NEAR(Y(*runner), spawn.y, 0.5f);
            EXPECT_NEAR(runner->rb->Velocity().y, 0, 1.0f);
        };
        expectRiding(Game().lCenter->position().x);
        EXPECT_EQ(runner->lastDirection, -1);
        scripted->PressPointer({ 10, 10 });
        Frames(1);
        scripted->ReleasePointer();
        EXPECT_EQ(runner->lastDirection, 1);
        expectRiding(Game().rCenter->position().x);
        seconds(2); // and stays on
        EXPECT_EQ(Game().GetGameState(), GameState::Playing);
        EXPECT_NEAR(Y(*runner), spawn.y, 0.5f);
    }
}

TEST_F(RunnerControl, RequestsMidAirOrTowardsTheLastDirectionAreIgnored)
{
    auto& runner = StartRun(); // on the left lane already: the first hop lands at once
    ASSERT_EQ(runner.lastDirection, -1);
    scripted->PressPointer({ 10, 10 });
    Frames(1);
    scripted->ReleasePointer();
    float hop = runner.startJumpTime;
    ASSERT_EQ(runner.lastDirection, 1);
    Frames(10); // high in the air
    scripted->PressPointer({ 10, 10 });
    Frames(3);
    scripted->ReleasePointer();
    EXPECT_EQ(runner.startJumpTime, hop);
    Frames(40);
    ASSERT_EQ(X(runner), 12.0f);
    runner.Jump(1);
    EXPECT_EQ(runner.startJumpTime, hop);
    EXPECT_EQ(runner.lastDirection, 1);
}

TEST_F(RunnerControl, ARunnerCarriedToTheOtherLaneHopsBackAndNotFurther)
{
    auto& runner = StartRun(); // lands on the left lane at once: the last hop went left
    Frames(5);
    ASSERT_EQ(runner.lastDirection, -1);
    float z = runner.transform().position().z;
    // A sliding plate just above the track under the runner, moved by the
    // game's own sliding-plane component from the left lane to the right.
    SceneObject& left = engine->CreateObject("left pivot");
    left.transform().SetPosition({ -12, -4.5f, z + 300 });
    SceneObject& right = engine->CreateObject("right pivot");
    right.transform().SetPosition({ 12, -4.5f, z + 300 });
    SceneObject& plate = engine->CreateObject("plate");
    plate.SetLayer(ProjectSettings::Get().LayerFromName("Ground"));
    SceneObject& slider = engine->CreateObject("slider");
    auto& sliding = InBatch(*engine, [&]() -> game::MovingPlane& {
        plate.AddComponent<BoxCollider>().size = { 16, 10, 800 };
        plate.AddComponent<Rigidbody>().isKinematic = true;
        auto& m = slider.AddComponent<game::MovingPlane>();
        m.lPivot = &left.transform();
        m.rPivot = &right.transform();
        m.movingPlane = &plate.transform();
        m.movingSpeed = 16;
        return m;
    });
    Frames(2);
    sliding.OnTriggerEnter(*runner.GetComponent<BoxCollider>());
    ASSERT_GT(FramesUntil([&] { return X(runner) > 11; }, 90), 0) << "not carried: x = " << X(runner);
    Frames(2);
    EXPECT_EQ(runner.lastDirection, 1);

    float hop = runner.startJumpTime;
    runner.Jump(1); // towards the lane it stands on
    EXPECT_EQ(runner.startJumpTime, hop);
    scripted->PressPointer({ 10, 10 });
    Frames(1);
    EXPECT_NE(runner.startJumpTime, hop);
    EXPECT_EQ(runner.lastDirection, -1);
    // Still held while the hop takes off, still nearer the right lane: the
    // hop under way is not started over.
    hop = runner.startJumpTime;
    Frames(3);
    scripted->ReleasePointer();
    EXPECT_EQ(runner.startJumpTime, hop);
    FramesUntil([&] { return X(runner) == Game().lCenter->position().x; }, 60);
    EXPECT_EQ(X(runner), Game().lCenter->position().x);
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);
}

TEST_F(RunnerControl, HoldingZigZagsFromLaneToLane)
{
    auto& runner = StartRun();
    scripted->PressPointer({ 10, 10 });
    std::vector<int> directions;
    for (int i = 0; i < 200; ++i) {
        engine->RunFixedFrame();
        if (directions.empty() || directions.back() != runner.lastDirection)
            directions.push_back(runner.lastDirection);
    }
    EXPECT_GE(directions.size(), 4u);
    for (size_t i = 1; i < directions.size(); ++i)
        EXPECT_EQ(directions[i], -directions[i - 1]);
}

TEST_F(RunnerControl, HoldingOnAButtonIsNoHop)
{
    // A button over the bottom left corner of a 1080 x 1920 screen.
    PointerRouter router;
    router.SetScreenSize(1080, 1920);
    engine->AddSystem(router);
    SceneObject& canvas = engine->CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& button = engine->CreateObject("Button", &canvas.transform());
    auto& placement = button.AddComponent<RectTransform>();
    placement.anchorMin = placement.anchorMax = placement.pivot = { 0, 0 };
    placement.sizeDelta = { 200, 200 };
    button.AddComponent<Image>();
    button.AddComponent<Button>();

    auto& runner = StartRun();
    Frames(40); // the first hop is over
    int direction = runner.lastDirection;
    scripted->PressPointer({ 10, 10 });
    for (int i = 0; i < 100; ++i) {
        engine->RunFixedFrame();
        EXPECT_EQ(runner.lastDirection, direction) << "frame " << i;
    }
    scripted->MovePointer({ 500, 500 }); // held on, off the button: still the button's press
    Frames(30);
    EXPECT_EQ(runner.lastDirection, direction);
    scripted->ReleasePointer();
    Frames(1);
    scripted->PressPointer({ 500, 500 }); // a press beside it hops
    Frames(3);
    EXPECT_EQ(runner.lastDirection, -direction);
    engine->RemoveSystem(router);
}

TEST_F(RunnerControl, DyingFiresDieOnTheRunnersAnimator)
{
    auto& runner = StartRun();
    SceneObject& body = engine->CreateObject("Body", &runner.transform());
    engine->BeginBatch();
    auto& animator = body.AddComponent<Animator>();
    animator.controller.states = { { "Run", -1, AnimatorWrap::Once, "", {} }, { "Dead", -1, AnimatorWrap::Once, "", {} } };
    animator.controller.transitions = { { "Die", "*", "Dead" } };
    engine->EndBatch();
    Frames(2);
    EXPECT_EQ(animator.currentState(), "Run");
    Vec3 p = runner.transform().position();
    runner.transform().SetPosition({ 200, p.y, p.z }); // off the track
    EXPECT_GT(FramesUntil([&] { return animator.currentState() == "Dead"; }, 150), 0);
}

TEST_F(RunnerControl, EachShippedCharacterSquashesWhenItDies)
{
    // The game's own character templates, each run and dropped off the track:
    // their animator enters "Die", flattens the body within 0.1 s and
    // wobbles it back to its rest shape by 0.7 s.
    scene::TemplateLibrary shipped(TK_SOURCE_ASSETS_DIR);
    for (const char* name : { "chicken", "cat", "dog", "lion", "penguin" }) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        std::vector<std::string> errors;
        const Template* character = shipped.LoadTemplate(name, errors);
        ASSERT_TRUE(character) << (errors.empty() ? "" : errors[0]);
        game::CharacterManager::Instance->characters = { character };
        auto& runner = StartRun();
        auto* animator = runner.sceneObject().GetComponentInChildren<Animator>();
        ASSERT_TRUE(animator);
        EXPECT_EQ(animator->currentState(), "Run");
        Transform& body = runner.transform().GetChild(0);
        Vec3 rest = body.localScale();
        Vec3 p = runner.transform().position();
        runner.transform().SetPosition({ 200, p.y, p.z }); // off the track
        ASSERT_GT(FramesUntil([&] { return animator->currentState() == "Die"; }, 150), 0);
        EXPECT_EQ(Game().GetGameState(), GameState::GameOver);
        Frames(2); // the state's first frame has played: 0.1 s into it
        EXPECT_NEAR(animator->stateTime(), 0.1f, 1e-4);
        EXPECT_NEAR(body.localScale().y, rest.y * 0.5f, rest.y * 0.01f);
        EXPECT_NEAR(body.localScale().x, rest.x * 1.3f, rest.x * 0.01f);
        Frames(18);
        EXPECT_NEAR(body.localScale().y, rest.y, rest.y * 0.01f);
    }
}

TEST_F(RunnerControl, DistanceModeScoresAPointPerStretch)
{
    Game().pointCountingMode = GameManager::PointCountingMode::ByDistance;
    Game().distancePerPoint = 500;
    StartRun();
    int frames = FramesUntil([&] { return game::ScoreManager::Instance->Score() == 1; }, 30 * 20);
    ASSERT_GT(frames, 0);
    // 500 units at 33 per second.
    EXPECT_NEAR(static_cast<float>(frames) / 30.0f, 500.0f / 33.0f, 0.2f);
}

TEST_F(RunnerControl, ABlockedRunnerDiesAfterTheStuckCountdown)
{
    auto& runner = StartRun();
    Frames(40);
    ASSERT_EQ(Game().GetGameState(), GameState::Playing);
    // A wall across both lanes just ahead.
    SceneObject& wall = engine->CreateObject("wall");
    wall.transform().SetPosition({ 0, 10, runner.transform().position().z + 40 });
    AddInBatch<BoxCollider>(wall, [](BoxCollider& c) { c.size = { 80, 40, 4 }; });
    int slowFrame = -1;
    for (int i = 1; i <= 120 && Game().GetGameState() == GameState::Playing; ++i) {
        engine->RunFixedFrame();
        if (slowFrame < 0 && runner.playerSpeed.z < Game().playerSpeed / 3)
            slowFrame = i;
        if (Game().GetGameState() == GameState::GameOver) {
            ASSERT_GT(slowFrame, 0);
            // About 0.3 s: nine frame times, of which the first frame spends
            // three; the pushed-back runner's jitter may restart it once.
            EXPECT_GE(i - slowFrame, 6);
            EXPECT_LE(i - slowFrame, 9);
        }
    }
    EXPECT_EQ(Game().GetGameState(), GameState::GameOver);
    EXPECT_LT(runner.transform().position().z, wall.transform().position().z);
}

// A window drag or a disk stall: one long frame amid steady ones, up to the
// longest frame the clock lets through.
class RunnerSlowFrame : public RunnerControl, public ::testing::WithParamInterface<float> { };

TEST_P(RunnerSlowFrame, AtFullSpeedIsNoStop)
{
    auto& runner = StartRun();
    Frames(40);
    ASSERT_EQ(Game().GetGameState(), GameState::Playing);
    engine->RunFrame(GetParam(), GetParam());
    Frames(20);
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);
    EXPECT_EQ(runner.playerStuckCountingDownTime, RigidPlayerController::STUCK_DIE_TIME);
    EXPECT_NEAR(runner.playerSpeed.z, Game().playerSpeed * 1.1f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Seconds, RunnerSlowFrame, ::testing::Values(0.15f, 0.25f, 1.0f / 3.0f));

TEST_F(RunnerControl, FallingIntoTheKillZoneEndsTheRunOnce)
{
    auto& runner = StartRun();
    Frames(40);
    ASSERT_EQ(Game().GetGameState(), GameState::Playing);
    int gameOvers = 0;
    auto token = GameManager::GameStateChanged.Subscribe([&](GameState s, GameState) { gameOvers += s == GameState::GameOver; });
    Vec3 p = runner.transform().position();
    runner.transform().SetPosition({ 200, p.y, p.z }); // off the track
    int frames = FramesUntil([&] { return Game().GetGameState() == GameState::GameOver; }, 120);
    EXPECT_GT(frames, 0);
    Frames(30);
    EXPECT_EQ(gameOvers, 1);
    EXPECT_EQ(GameManager::GameCount, 1);
    GameManager::GameStateChanged.Unsubscribe(token);
}

TEST_F(RunnerControl, TheNearerLaneWinsAndATieGoesRight)
{
    auto& runner = StartRun();
    const std::pair<float, int> rows[] = { { -12, -1 }, { -0.01f, -1 }, { 0, 1 }, { 0.01f, 1 }, { 12, 1 }, { 40, 1 } };
    for (auto [x, lane] : rows) {
        SCOPED_TRACE(x);
        Vec3 p = runner.transform().position();
        runner.transform().SetPosition({ x, p.y, p.z });
        EXPECT_EQ(runner.FindClosestLane(), lane);
    }
}

TEST_F(RunnerControl, TheRollTurnsOneWayForALeftHopAndTheOtherForARight)
{
    // A turn about the forward axis tips the runner's up towards +x early in
    // a hop to the right and towards -x early in a hop to the left.
    auto& runner = StartRun(); // on the left lane
    for (int direction : { 1, -1 }) {
        SCOPED_TRACE(direction);
        Transform& lane = direction > 0 ? *Game().rCenter : *Game().lCenter;
        scripted->PressPointer({ 10, 10 });
        Frames(1);
        scripted->ReleasePointer();
        Frames(3);
        ASSERT_EQ(runner.lastDirection, direction);
        EXPECT_GT(runner.transform().up().x * static_cast<float>(direction), 0.2f);
        ASSERT_GT(FramesUntil([&] { return X(runner) == lane.position().x; }, 60), 0);
        Frames(10);
    }
}

TEST_F(RunnerControl, AHopStopsWhereItIsWhenTheRunEnds)
{
    auto& runner = StartRun();
    scripted->PressPointer({ 10, 10 });
    Frames(1);
    scripted->ReleasePointer();
    Frames(5);
    Game().GameOver();
    float x = X(runner);
    Frames(40);
    EXPECT_EQ(X(runner), x); // neither carried on nor landed on the lane
    EXPECT_NE(x, Game().rCenter->position().x);
}

TEST_F(RunnerControl, AnAcceptedHopPlaysTheJumpSoundARefusedOneNothing)
{
    auto& runner = StartRun();
    HearEffects();
    game::Sound& jump = game::SoundManager::Instance->jump;
    Frames(30); // the first hop's copy is no longer counted
    ASSERT_EQ(jump.simultaneousPlayCount, 0);
    runner.Jump(-1); // towards the lane it stands on
    EXPECT_EQ(jump.simultaneousPlayCount, 0);
    runner.Jump(1);
    EXPECT_EQ(jump.simultaneousPlayCount, 1);
}

// At 33 units per second a runner covers 1.1 units a frame: a point comes at
// most once a frame, and what lies beyond the stretch is dropped.
class RunnerDistancePoints : public RunnerControl, public ::testing::WithParamInterface<std::pair<float, int>> { };

TEST_P(RunnerDistancePoints, ComeAtMostOncePerFrameAndTheRestIsDropped)
{
    auto [distancePerPoint, pointsIn60Frames] = GetParam();
    Game().pointCountingMode = GameManager::PointCountingMode::ByDistance;
    Game().distancePerPoint = distancePerPoint;
    StartRun();
    int before = game::ScoreManager::Instance->Score();
    Frames(60);
    EXPECT_EQ(game::ScoreManager::Instance->Score() - before, pointsIn60Frames);
}

INSTANTIATE_TEST_SUITE_P(Stretches, RunnerDistancePoints,
    ::testing::Values(std::pair { 2.0f, 30 }, std::pair { 1.0f, 60 }, std::pair { 0.5f, 60 }));

TEST_F(RunnerControl, TheBodyIsPressedDownAtFiveHundredUnitsPerSecondSquared)
{
    auto& runner = StartRun();
    // High in the air with the body's own gravity off: only the press acts.
    Vec3 p = runner.transform().position();
    runner.transform().SetPosition({ p.x, 300, p.z });
    runner.rb->SetUseGravity(false);
    runner.rb->SetVelocity({ 0, 0, 0 });
    Frames(6); // 0.2 s
    EXPECT_NEAR(runner.rb->Velocity().y, -500 * 0.2f, 5);
}

struct DeathCase {
    bool byTrigger;
    const char* tag;
    GameState state;
    bool dies;
};

void PrintTo(const DeathCase& c, std::ostream* os)
{
    *os << (c.byTrigger ? "trigger " : "collision ") << c.tag << " in state " << static_cast<int>(c.state);
}

class RunnerDeathPaths : public RunnerControl, public ::testing::WithParamInterface<DeathCase> { };

TEST_P(RunnerDeathPaths, DeathPlanesKillByTriggerOrCollisionOnlyWhilePlaying)
{
    const DeathCase& c = GetParam();
    auto& runner = StartRun();
    int deaths = 0;
    auto token = game::PlayerController::PlayerDied.Subscribe([&] { ++deaths; });
    Game().SetGameState(c.state);
    Collider& other = Toucher(c.tag);
    if (c.byTrigger) {
        runner.OnTriggerEnter(other);
    } else {
        Collision hit;
        hit.collider = &other;
        runner.OnCollisionBegin(hit);
    }
    game::PlayerController::PlayerDied.Unsubscribe(token);
    EXPECT_EQ(deaths, c.dies ? 1 : 0);
    if (c.dies) {
        // The body is let go: it tumbles freely under gravity.
        EXPECT_EQ(runner.rb->Constraints(), RigidbodyConstraints::None);
        EXPECT_FALSE(runner.rb->IsKinematic());
        EXPECT_TRUE(runner.rb->UseGravity());
        EXPECT_EQ(Game().GetGameState(), GameState::GameOver);
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, RunnerDeathPaths,
    ::testing::Values(DeathCase { true, "DeathPlane", GameState::Playing, true },
        DeathCase { false, "DeathPlane", GameState::Playing, true },
        DeathCase { true, "Untagged", GameState::Playing, false },
        DeathCase { false, "Untagged", GameState::Playing, false },
        DeathCase { true, "DeathPlane", GameState::GameOver, false },
        DeathCase { false, "DeathPlane", GameState::GameOver, false },
        DeathCase { false, "DeathPlane", GameState::Prepare, false }));

TEST_F(RunnerControl, TheBottomTriggerAnnouncesEveryPhysicsStepSomethingStaysInside)
{
    auto& runner = StartRun();
    SceneObject& bottom = engine->CreateObject("bottom");
    bottom.transform().SetParent(&runner.transform(), false);
    InBatch(*engine, [&] {
        bottom.AddComponent<game::BottomTrigger>();
        auto& box = bottom.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = { 20, 20, 20 };
    });
    Frames(2);
    int raised = 0;
    auto token = game::BottomTrigger::PlayerGotStuck.Subscribe([&] { ++raised; });
    Frames(30); // 1 s: 50 physics steps
    game::BottomTrigger::PlayerGotStuck.Unsubscribe(token);
    EXPECT_NEAR(raised, 50, 1);
}

// The ground test reaches 15 units below the runner's position: a hop is
// accepted up to that height above the ground, early and late in an arc.
class RunnerGroundLeeway : public RunnerControl, public ::testing::WithParamInterface<std::pair<float, bool>> { };

TEST_P(RunnerGroundLeeway, AHopIsAcceptedOnlyWithinFifteenUnitsAboveTheGround)
{
    auto& runner = StartRun(); // on the left lane, the ground's top at y = 0
    auto [height, accepted] = GetParam();
    Vec3 p = runner.transform().position();
    runner.transform().SetPosition({ p.x, height, p.z });
    float hop = runner.startJumpTime;
    Frames(1);
    runner.transform().SetPosition({ p.x, height, runner.transform().position().z });
    runner.Jump(1);
    EXPECT_EQ(runner.startJumpTime != hop, accepted);
    EXPECT_EQ(runner.lastDirection, accepted ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(Heights, RunnerGroundLeeway,
    ::testing::Values(std::pair { 4.0f, true }, std::pair { 14.5f, true }, std::pair { 15.5f, false }, std::pair { 30.0f, false }));

} // namespace tk::test
