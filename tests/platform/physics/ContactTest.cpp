// Trigger and collision notifications: which pairs report, how often, in
// what order, and what handlers may do while they run.

#include <gmock/gmock.h>

#include <set>

#include "platform/physics/Physics.h"
#include "support/PhysicsFixture.h"

namespace tk::test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ContactTest : public PhysicsFixture {
protected:
    // A gravity-free dynamic box that slides along z at `speed`.
    BoxCollider& Slider(const std::string& name, Vec3 position, float speed)
    {
        auto& box = Box(name, position, { 1, 1, 1 });
        Body(box, false, false).SetVelocity({ 0, 0, speed });
        return box;
    }
};

TEST_F(ContactTest, Trigger_EntersOnceAndStaysOncePerStepWhileInside)
{
    auto& gate = Box("gate", { 0, 0, 5 }, { 4, 4, 2 }, true);
    Log(gate, "gate");
    auto& mover = Slider("mover", { 0, 0, 0 }, 10);
    Log(mover, "mover");
    Seconds(1.5f); // passes right through

    int enters = 0;
    std::vector<float> stays;
    for (auto& e : ContactLog::Entries()) {
        if (e.text == "gate.Enter(mover)")
            ++enters;
        if (e.text == "gate.Stay(mover)")
            stays.push_back(e.time);
    }
    EXPECT_EQ(enters, 1);
    // Overlap lasts while the box's 1-unit depth crosses the 2-unit gate:
    // 3 units at 10 per second, 0.3 s or about 15 steps.
    ASSERT_GE(stays.size(), 14u);
    EXPECT_LE(stays.size(), 17u);
    for (size_t i = 1; i < stays.size(); ++i)
        EXPECT_NEAR(stays[i] - stays[i - 1], Time::fixedDeltaTime(), 1e-4f) << "one stay per step, no gaps";
    std::multiset<std::string> texts;
    for (auto& e : ContactLog::Entries())
        texts.insert(e.text);
    EXPECT_EQ(texts.count("mover.Enter(gate)"), 1u) << "both sides hear it";
    EXPECT_EQ(texts.count("mover.Stay(gate)"), stays.size());
    EXPECT_EQ(texts.count("gate.Begin(mover)"), 0u) << "a trigger never collides";
}

TEST_F(ContactTest, Collision_BeginsOncePerContactWithDetails)
{
    auto& floor = Box("floor", { 0, -0.5f, 0 }, { 20, 1, 20 });
    auto& floorLog = Log(floor, "floor");
    auto& box = Box("box", { 0, 2, 0 }, { 1, 1, 1 });
    auto& boxLog = Log(box, "box");
    auto& body = Body(box);
    Seconds(3); // lands, maybe bounces a little, and rests
    EXPECT_THAT(TakeContacts(), ElementsAre("floor.Begin(box)", "box.Begin(floor)"));

    const Collision& hit = boxLog.lastCollision;
    EXPECT_EQ(hit.collider, &floor);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "from the floor towards the box";
    EXPECT_NEAR(hit.point.y, 0.0f, 0.1f);
    // Falling 1.5 units: about sqrt(2 g h) = 5.4 per second at impact.
    EXPECT_NEAR(hit.relativeSpeed, 5.4f, 0.5f);
    EXPECT_EQ(floorLog.lastCollision.rigidbody, &body);
    EXPECT_NEAR(floorLog.lastCollision.normal.y, -1.0f, 1e-3f);

    // Lifted clear and dropped again: a new contact.
    box.transform().SetPosition({ 0, 1.5f, 0 });
    Seconds(1);
    EXPECT_THAT(TakeContacts(), ElementsAre("floor.Begin(box)", "box.Begin(floor)"));
}

// Which kinds of overlapping pairs report anything, and what.
struct PairCase {
    const char* name;
    int first;  // 0 static, 1 kinematic, 2 dynamic
    int second;
    bool secondIsTrigger;
    const char* expected; // the first log entry of `a`, or "" for none
};

class PairKinds : public ContactTest, public ::testing::WithParamInterface<PairCase> { };

TEST_P(PairKinds, ReportsOnlyWithABodyOnOneSide)
{
    const PairCase& c = GetParam();
    auto make = [&](const std::string& name, int kind, Vec3 at, bool trigger) -> BoxCollider& {
        auto& box = Box(name, at, { 1, 1, 1 }, trigger);
        if (kind > 0)
            Body(box, kind == 1, false);
        Log(box, name);
        return box;
    };
    make("a", c.first, { 0, 0, 0 }, false);
    make("b", c.second, { 0, 0.5f, 0 }, c.secondIsTrigger);
    Frames(3);
    auto log = TakeContacts();
    if (std::string(c.expected).empty()) {
        EXPECT_THAT(log, IsEmpty());
    } else {
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, PairKinds,
    ::testing::Values(PairCase { "StaticSolidStaticSolid", 0, 0, false, "" },
        PairCase { "StaticSolidStaticTrigger", 0, 0, true, "" },
        PairCase { "KinematicStaticSolid", 1, 0, false, "" },
        PairCase { "KinematicKinematicSolid", 1, 1, false, "" },
        PairCase { "KinematicStaticTrigger", 1, 0, true, "a.Enter(b)" },
        PairCase { "StaticKinematicTrigger", 0, 1, true, "a.Enter(b)" },
        PairCase { "DynamicStaticSolid", 2, 0, false, "a.Begin(b)" },
        PairCase { "DynamicKinematicSolid", 2, 1, false, "a.Begin(b)" },
        PairCase { "DynamicStaticTrigger", 2, 0, true, "a.Enter(b)" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, OneStep_SendsEntersThenStaysThenBegins_ToBothSidesAndTheBody)
{
    // A body whose trigger sits on a child object: the child and the body's
    // object both hear about what enters it.
    auto& runner = Box("runner", { 0, 0, 0 }, { 1, 1, 1 });
    Body(runner, false, false);
    Log(runner, "runner");
    auto& sensor = Box("sensor", { 0, 0, 0 }, { 1.5f, 1.5f, 1.5f }, true, &runner.transform());
    Log(sensor, "sensor");
    // One static trigger and one static wall, both touching the runner.
    auto& coin = Box("coin", { 0, 0.9f, 0 }, { 1, 1, 1 }, true);
    Log(coin, "coin");
    auto& wall = Box("wall", { 0.95f, 0, 0 }, { 1, 1, 1 });
    Log(wall, "wall");
    Frames(1);
    // Serial order: runner, sensor, coin, wall. Pairs by serials: (runner,
    // coin) (runner, wall) (sensor, coin) (sensor, wall).
    EXPECT_THAT(TakeContacts(),
        ElementsAre("runner.Enter(coin)", "coin.Enter(runner)", //
            "sensor.Enter(coin)", "runner.Enter(coin)", "coin.Enter(sensor)", //
            "sensor.Enter(wall)", "runner.Enter(wall)", "wall.Enter(sensor)", //
            "runner.Stay(coin)", "coin.Stay(runner)", //
            "sensor.Stay(coin)", "runner.Stay(coin)", "coin.Stay(sensor)", //
            "sensor.Stay(wall)", "runner.Stay(wall)", "wall.Stay(sensor)", //
            "runner.Begin(wall)", "wall.Begin(runner)"));
}

// What a handler may do to its own object while notifications go out.
struct HandlerCase {
    const char* name;
    void (*act)(SceneObject&);
    bool gone;              // the object no longer exists after the frame
    bool hearsRestOfFrame; // still present, so still told, until the frame ends
};

class HandlerActions : public ContactTest, public ::testing::WithParamInterface<HandlerCase> { };

TEST_P(HandlerActions, TriggerThatRemovesItself_StopsCleanly)
{
    const HandlerCase& c = GetParam();
    auto& coin = Box("coin", { 0, 0, 2 }, { 1, 1, 1 }, true);
    Ref<SceneObject> coinObject = &coin.sceneObject();
    Log(coin, "coin").onEnter = [&](ContactLog& self, Collider&) { c.act(self.sceneObject()); };
    auto& mover = Slider("mover", { 0, 0, 0 }, 10);
    Log(mover, "mover");
    Seconds(1);
    const auto entries = ContactLog::Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().text, "coin.Enter(mover)");
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].text.rfind("coin.", 0) != 0)
            continue;
        EXPECT_TRUE(c.hearsRestOfFrame && entries[i].frame == entries.front().frame)
            << "the coin hears nothing more: " << entries[i].text;
    }
    EXPECT_EQ(static_cast<bool>(coinObject), !c.gone);
    // The world goes on without it: a ray through its place finds nothing.
    EXPECT_FALSE(Physics::Raycast({ 0, 5, 2 }, { 0, -1, 0 }, 10, nullptr, LayerMask::Everything()));
    EXPECT_NEAR(mover.transform().position().z, 10.0f, 0.2f) << "the mover was never blocked";
}

INSTANTIATE_TEST_SUITE_P(Contacts, HandlerActions,
    ::testing::Values(HandlerCase { "Destroy", [](SceneObject& o) { Destroy(o); }, true, true },
        HandlerCase { "DestroyImmediate", [](SceneObject& o) { DestroyImmediate(o); }, true, false },
        HandlerCase { "Deactivate", [](SceneObject& o) { o.SetActive(false); }, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactTest, DeferredDestroy_StillHearsTheRestOfTheFrame)
{
    // Destroy takes effect at the end of the frame: both sides of the pair
    // hear the enter, and the mover keeps hearing stays until then.
    auto& coin = Box("coin", { 0, 0, 0 }, { 1, 1, 1 }, true);
    Log(coin, "coin").onEnter = [](ContactLog& self, Collider&) { Destroy(self.sceneObject()); };
    auto& mover = Slider("mover", { 0, 0, 0 }, 0);
    Log(mover, "mover");
    Frames(1);
    auto first = TakeContacts();
    ASSERT_GE(first.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(first.begin(), first.begin() + 4),
        ElementsAre("coin.Enter(mover)", "mover.Enter(coin)", "coin.Stay(mover)", "mover.Stay(coin)"));
    Frames(2);
    EXPECT_THAT(TakeContacts(), IsEmpty());
}

TEST_F(ContactTest, ColliderCreatedByHandler_JoinsAtTheNextStep)
{
    auto& gate = Box("gate", { 0, 0, 0 }, { 1, 1, 1 }, true);
    BoxCollider* made = nullptr;
    Log(gate, "gate").onEnter = [&](ContactLog&, Collider&) {
        if (!made) {
            made = &Box("made", { 0, 0, 0 }, { 1, 1, 1 }, true);
            Log(*made, "made");
        }
    };
    auto& mover = Slider("mover", { 0, 0, 0 }, 0);
    Log(mover, "mover");
    world->Simulate(Time::fixedDeltaTime());
    for (auto& text : TakeContacts())
        EXPECT_EQ(text.find("made"), std::string::npos) << text;
    world->Simulate(Time::fixedDeltaTime());
    world->Simulate(Time::fixedDeltaTime());
    auto later = TakeContacts();
    EXPECT_NE(std::find(later.begin(), later.end(), "made.Enter(mover)"), later.end());
}

} // namespace tk::test

namespace tk::test {

TEST_F(ContactTest, HandlerRemovingTheOtherBodyAtOnce_LeavesTheWorldWorking)
{
    // Each gate removes whatever body enters it, body and colliders at once.
    auto& gate = Box("gate", { 0, 0, 2 }, { 1, 1, 1 }, true);
    Log(gate, "gate").onEnter = [](ContactLog&, Collider& other) { DestroyImmediate(other.sceneObject()); };
    auto& first = Slider("first", { 0, 0, 0 }, 10);
    Ref<SceneObject> firstObject = &first.sceneObject();
    Seconds(0.5f);
    EXPECT_FALSE(firstObject);
    auto& second = Slider("second", { 0, 0, 0 }, 10);
    Ref<SceneObject> secondObject = &second.sceneObject();
    Seconds(0.5f);
    EXPECT_FALSE(secondObject);
    EXPECT_THAT(TakeContacts(), ElementsAre("gate.Enter(first)", "gate.Enter(second)"));
}

} // namespace tk::test
