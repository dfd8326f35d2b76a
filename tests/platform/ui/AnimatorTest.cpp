// Animator states, triggers and tweens over frames of game time.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Easing.h"
#include "platform/ui/Image.h"
#include "support/EngineFixture.h"

namespace tk::test {
namespace {

// Scales x and y alike and keeps z at 1, so a tween to 2 ends at (2, 2, 1).
Tween ScaleTween(float from, float to, float start, float end, Ease ease = Ease::Linear)
{
    Tween t;
    t.property = TweenProperty::Scale;
    t.hasFrom = true;
    t.from = Vec4(from, from, 1, 0);
    t.to = Vec4(to, to, 1, 0);
    t.start = start;
    t.end = end;
    t.ease = ease;
    return t;
}

// At 30 frames a second: "Idle" holds; "Pop" grows 1 -> 2 over 0.5 s, then
// goes back to Idle; "Pulse" loops 1 -> 1.5 over 1 s; triggers "pop" (any
// state) and "calm" (from Pulse only).
class Animating : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        SceneObject& object = engine->CreateObject("Animated");
        image = &object.AddComponent<Image>();
        AnimatorController c;
        // Idle has neither tweens nor a next state, so it leaves the scale as the state before it
        // set it. Pop gives -1 instead of a length and ends with its 0.5 s tween.
        c.states.push_back({ "Idle", -1, AnimatorWrap::Once, "", {} });
        c.states.push_back({ "Pop", -1, AnimatorWrap::Once, "Idle", { ScaleTween(1, 2, 0, 0.5f) } });
        c.states.push_back({ "Pulse", 1, AnimatorWrap::Loop, "", { ScaleTween(1, 1.5f, 0, 1) } });
        c.transitions.push_back({ "pop", "*", "Pop" });
        c.transitions.push_back({ "calm", "Pulse", "Idle" });
        c.defaultState = "Idle";
        // The controller is assigned inside the batch, so it is in place before the batch ends and
        // the first frame runs.
        engine->BeginBatch();
        animator = &object.AddComponent<Animator>();
        animator->controller = c;
        engine->EndBatch();
        Frames(1);
    }
    // Reading x is enough, as the tweens here change x and y together.
    float Scale() const { return animator->transform().localScale().x; }
    Animator* animator = nullptr;
    Image* image = nullptr;
};

// The steps share one animator and build on each other: state, scale and waiting triggers carry
// over from row to row, so rows cannot be moved or removed alone.
TEST_F(Animating, StatesAndTriggersOverFrames)
{
    struct Step {
        const char* what;
        std::function<void(Animator&)> act;
        int frames;
        const char* state;
        float scale; // below 0: not checked
    };
    // Pop has run 1 + 6 = 7 frames at the third row, so its scale is 1 + 0.233 / 0.5 = 1.47. Nine
    // more make 16 frames or 0.53 s, past its end at 0.5 s, so Idle follows with the scale left at
    // 2. The "calm" set in Idle waits there until Play enters Pulse, the one state it leads out
    // of.
    const Step steps[] = {
        { "starts in the default state", [](Animator&) { }, 3, "Idle", 1 },
        { "a trigger from any state", [](Animator& a) { a.SetTrigger("pop"); }, 1, "Pop", -1 },
        { "on its way", [](Animator&) { }, 6, "Pop", 1 + 7 / 30.0f / 0.5f }, // 7 frames of 1/30 s into it
        { "the pop ends and goes on to Idle, holding its end", [](Animator&) { }, 9, "Idle", 2 },
        { "a trigger with no transition from here stays set", [](Animator& a) { a.SetTrigger("calm"); }, 2, "Idle", 2 },
        { "Play jumps at once", [](Animator& a) { a.Play("Pulse"); }, 0, "Pulse", 1 },
        { "the waiting trigger fires from Pulse", [](Animator&) { }, 1, "Idle", -1 },
        { "a reset trigger is gone", [](Animator& a) { a.Play("Pulse"); a.SetTrigger("pop"); a.ResetTrigger("pop"); }, 3, "Pulse", -1 },
        { "an unknown state changes nothing", [](Animator& a) { a.Play("Nope"); }, 0, "Pulse", -1 },
    };
    for (const Step& step : steps) {
        step.act(*animator);
        // A step of 0 frames runs none, so the checks see what the action did by itself.
        Frames(step.frames);
        EXPECT_EQ(animator->currentState(), step.state) << step.what;
        if (step.scale >= 0) {
            EXPECT_NEAR(Scale(), step.scale, 0.01f) << step.what;
        }
    }
    // Taking its transition used "calm" up, while "pop" was reset before any frame could act on
    // it.
    EXPECT_FALSE(animator->IsTriggerSet("calm"));
    EXPECT_FALSE(animator->IsTriggerSet("pop"));
}

TEST_F(Animating, ALoopStartsOverAndTweensFollowTheirEase)
{
    animator->Play("Pulse");
    float lastScale = Scale();
    int wraps = 0;
    for (int frame = 0; frame < 75; ++frame) { // 2.5 s
        Frames(1);
        // Within one loop the scale only grows, so a drop means the loop started over. In 2.5 s
        // that happens after 1 s and after 2 s.
        if (Scale() < lastScale)
            ++wraps;
        lastScale = Scale();
    }
    EXPECT_EQ(wraps, 2);
    // Halfway from 1 to 1.5 is 1.25. One frame moves the scale by 0.5 / 30 = 0.017, so the
    // tolerance allows for about one frame.
    EXPECT_NEAR(Scale(), 1.25f, 0.02f); // 0.5 s into the third loop, linear

    // The quadratic values follow from the formulas: 0.5 squared is 0.25, 1 - 0.5 squared is 0.75,
    // and 2 x 0.25 squared is 0.125. The other curves are checked only at an end, where they must
    // meet 0 or 1 exactly.
    struct Case {
        Ease ease;
        float at, expected;
    } cases[] = {
        { Ease::Linear, 0.25f, 0.25f }, { Ease::InQuad, 0.5f, 0.25f }, { Ease::OutQuad, 0.5f, 0.75f },
        { Ease::InOutQuad, 0.25f, 0.125f }, { Ease::OutBack, 1, 1 }, { Ease::OutBounce, 1, 1 }, { Ease::OutElastic, 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Eased(c.ease, c.at), c.expected, 1e-5) << static_cast<int>(c.ease);
    EXPECT_GT(Eased(Ease::OutBack, 0.7f), 1.0f) << "overshoots";
}

// One state drives three properties on two objects. The alpha tween names no target and so acts on
// the animator's own object, while the other two name the child.
TEST_F(Animating, TweensColourAlphaAndActiveOfTheirTargets)
{
    SceneObject& child = engine->CreateObject("Child", &animator->transform());
    auto& childImage = child.AddComponent<Image>();
    AnimatorState fade { "Fade", 1, AnimatorWrap::Once, "", {} };
    Tween alpha;
    alpha.property = TweenProperty::Alpha;
    alpha.to = Vec4(0);
    alpha.end = 1;
    alpha.ease = Ease::Linear;
    fade.tweens.push_back(alpha); // from where it is
    Tween color;
    color.property = TweenProperty::Color;
    color.target = &child;
    color.targetIndex = 0;
    color.hasFrom = true;
    color.from = Vec4(1, 0, 0, 1);
    color.to = Vec4(0, 0, 1, 1);
    color.end = 1;
    color.ease = Ease::Linear;
    fade.tweens.push_back(color);
    Tween off;
    off.property = TweenProperty::Active;
    off.target = &child;
    off.targetIndex = 0;
    off.hasFrom = true;
    off.from = Vec4(1);
    off.to = Vec4(0);
    // Start and end are the same, so this tween is a switch at 0.8 s: the child is still active at
    // the 0.5 s check and inactive at the 1 s check.
    off.start = off.end = 0.8f;
    fade.tweens.push_back(off);
    animator->controller.states.push_back(fade);
    // Must come before Play, because the alpha tween has no start value of its own and begins at
    // the current one. From 0.8 to 0 it is at 0.4 after half a second.
    image->color.a = 0.8f;
    animator->Play("Fade");
    Frames(15); // 0.5 s
    EXPECT_NEAR(image->color.a, 0.4f, 0.02f);
    EXPECT_NEAR(childImage.color.r, 0.5f, 0.02f);
    EXPECT_NEAR(childImage.color.b, 0.5f, 0.02f);
    EXPECT_TRUE(child.activeSelf());
    Frames(15);
    EXPECT_NEAR(image->color.a, 0, 1e-5);
    EXPECT_FALSE(child.activeSelf());
}

} // namespace
} // namespace tk::test
