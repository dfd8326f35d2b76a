// The carousel's set-up, its reading of the drag and the layout of both
// styles.

#include <gtest/gtest.h>

#include <cmath>

#include "flow/RigidPlayerController.h"
#include "platform/core/Camera.h"
#include "platform/core/ProjectSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/CarouselFixture.h"

namespace tk::test {

// Adds nothing to the fixture and exists to give these tests their own suite name. Tests that loop
// over cases call TearDown and SetUp by hand, so anything taken from the engine before that pair
// must not be used after it.
class CarouselLayout : public CarouselFixture { };

// A stored position outside the catalogue is pulled to the nearest end: with five characters, 7
// starts on 4 and -1 on 0. The angle follows the clamped index, so 7 gives 4 * 2 pi / 5 and not 7
// * 2 pi / 5.
TEST_F(CarouselLayout, StartsOnTheStoredPositionClampedIntoTheCatalogue)
{
    struct Case {
        int count, stored, expected;
    };
    for (Case c : { Case { 5, 7, 4 }, Case { 5, -1, 0 }, Case { 5, 2, 2 }, Case { 1, 0, 0 }, Case { 1, 3, 0 } }) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", stored " + std::to_string(c.stored));
        // The framework has already run SetUp before the body, so TearDown comes first here. The
        // last SetUp of the loop is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        auto& carousel = Build(ScrollerStyle::Line, c.count, c.stored);
        EXPECT_EQ(CurrentIndex(), c.expected);
        EXPECT_FLOAT_EQ(carousel.characterAngleSpace, TWO_PI / static_cast<float>(c.count));
        EXPECT_FLOAT_EQ(carousel.currentAngle, carousel.characterAngleSpace * static_cast<float>(c.expected));
        for (int i = 0; i < c.count; ++i) {
            Vec3 p = Clone(i).localPosition();
            // Neighbours stand 3 units apart with the start character in the centre. For count 5
            // and stored 7, clone 0 is at CENTER.x - 12 and clone 4 at CENTER.x, two units forward
            // in z.
            EXPECT_FLOAT_EQ(p.x, CENTER.x + 3.0f * static_cast<float>(i - c.expected)) << i;
            EXPECT_FLOAT_EQ(p.z, i == c.expected ? CENTER.z + 2 : CENTER.z) << i;
            EXPECT_EQ(CharacterAt(i).characterSequenceNumber, i);
        }
        // The stored value itself is left as it was.
        EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), c.stored);
    }
}

TEST_F(CarouselLayout, TheCircleStandsTheStartCharacterAtTheFrontAndLeavesTheScale)
{
    auto& carousel = Build(ScrollerStyle::Circle, 5, 2, [](CharacterScroller& c) { c.characterScrollerRadius = 10; });
    float space = TWO_PI / 5;
    for (int i = 0; i < 5; ++i) {
        // The angle is measured from the start character, here 2. Its theta is 0, so the sine puts
        // it on CENTER.x and the cosine at CENTER.z - 10, the front of the ring; character 3
        // follows 72 degrees on.
        float theta = space * static_cast<float>(i - 2);
        Vec3 p = Clone(i).localPosition();
        EXPECT_NEAR(p.x, CENTER.x + 10 * std::sin(theta), 1e-4) << i;
        EXPECT_NEAR(p.z, CENTER.z - 10 * std::cos(theta), 1e-4) << i;
        EXPECT_FLOAT_EQ(Clone(i).localScale().x, 1) << "scaled only by a drag or a snap";
    }
    EXPECT_EQ(CurrentIndex(), 2);
    EXPECT_FLOAT_EQ(carousel.currentAngle, 2 * space);
}

TEST_F(CarouselLayout, EachStyleSetsItsCameraProjection)
{
    for (ScrollerStyle style : { ScrollerStyle::Line, ScrollerStyle::Circle }) {
        TearDown();
        SetUp();
        SceneObject& cameraObject = engine->CreateObject("carousel camera");
        Camera& camera = cameraObject.AddComponent<Camera>();
        // The camera begins with the opposite projection, so the check can pass only if the
        // carousel sets the flag itself.
        camera.orthographic = style == ScrollerStyle::Circle;
        Build(style, 3, 0, [&](CharacterScroller& c) { c.characterScrollerCamera = &cameraObject; });
        EXPECT_EQ(camera.orthographic, style == ScrollerStyle::Line);
    }
}

TEST_F(CarouselLayout, ClonesAreStillDisplayModelsOnTheCarouselLayer)
{
    Build(ScrollerStyle::Line, 2);
    // Taken before the frames run, so that a fall or a hop during them shows up as a difference at
    // the end.
    Vec3 before = Clone(1).position();
    Frames(30);
    int carouselLayer = ProjectSettings::Get().LayerFromName("CharacterSelectionUI");
    for (int i = 0; i < 2; ++i) {
        SceneObject& clone = Clone(i).sceneObject();
        EXPECT_FALSE(clone.GetComponentInChildren<Rigidbody>());
        EXPECT_FALSE(clone.GetComponentInChildren<SphereCollider>());
        EXPECT_TRUE(clone.GetComponent<BoxCollider>()) << "only springs, bodies and spheres go";
        EXPECT_FALSE(clone.GetComponent<game::RigidPlayerController>()->enabled());
        EXPECT_EQ(clone.layer(), carouselLayer);
        EXPECT_EQ(Clone(i).GetChild(0).sceneObject().layer(), 0) << "the root only";
        EXPECT_EQ(&Clone(i).parent()->sceneObject(), &Carousel().sceneObject());
    }
    EXPECT_EQ(Clone(1).position(), before) << "neither falls nor hops";
    EXPECT_EQ(game::SoundManager::Instance->jump.simultaneousPlayCount, 0);
}

TEST_F(CarouselLayout, LockedClonesAreDarkenedWithoutTouchingOthersOrTheTemplate)
{
    // The lock colour comes in with alpha 1. Set-up clears the alpha in the field, yet the painted
    // clones keep alpha 1, so the field and the material colour must not be taken for the same
    // value.
    Build(ScrollerStyle::Line, 3, 0, [](CharacterScroller& c) { c.lockColor = { 0.5f, 0.25f, 1, 1 }; });
    EXPECT_FLOAT_EQ(Carousel().lockColor.a, 0) << "the lock colour loses its alpha at set-up";
    auto paint = [&](int i) { return Clone(i).GetChild(0).sceneObject().GetComponent<MeshRenderer>()->material().color(); };
    EXPECT_EQ(paint(0), Color(0.8f, 0.4f, 0.2f, 1)) << "the starter is owned";
    EXPECT_EQ(paint(1), Color(0.5f, 0.25f, 1, 1)) << "a silhouette in the lock colour, still opaque";
    EXPECT_EQ(paint(2), Color(0.5f, 0.25f, 1, 1));
    // A new instance of the same template still has the original paint, which shows that locking
    // coloured the clones' own materials and not one they share with the template.
    SceneObject& fresh = Instantiate(LoadTemplate("carousel_character"));
    EXPECT_EQ(fresh.transform().GetChild(0).sceneObject().GetComponent<MeshRenderer>()->material().color(),
        Color(0.8f, 0.4f, 0.2f, 1));

    // The inventory lists the second character: it alone turns to its paint.
    CharacterAt(1).characterName = "Cat";
    CharacterAt(2).characterName = "Dog";
    // The carousel is already standing when this inventory comes in, so the clones must be
    // repainted in place. Ownership goes by characterName, which is why the names are set first.
    Inventory({ "Cat" }, 0);
    EXPECT_EQ(paint(1), Color(0.8f, 0.4f, 0.2f, 1));
    EXPECT_EQ(paint(2), Color(0.5f, 0.25f, 1, 1));
}

// One accepted sample of 30 pixels in a frame of 1/30 s is 900 pixels per
// second, which moves the row 900 / 10 * 0.25 / 30 = 0.75 units.
TEST_F(CarouselLayout, OnlyHorizontalTravelPastTheThresholdMovesTheCarousel)
{
    struct Case {
        const char* name;
        std::vector<Vec2> samples;
        bool dragged;
        float rowMoved; // x of the row
    };
    // The threshold is 5 pixels, counted from the last accepted position. In the small steps case
    // 2 and 4 pixels are held back and 6 is accepted after three frames: 6 / 0.1 s is 60 pixels
    // per second, which moves the row 0.05 units. The same 6 pixels in one frame would move it
    // 0.15. Going right and back left cancels out to 0 but still counts as a drag.
    const Case cases[] = {
        { "below the threshold", { { 504, 500 } }, false, 0 },
        { "exactly the threshold", { { 505, 500 } }, true, 5.0f / 10 * 0.25f },
        { "small steps add up until they pass it", { { 502, 500 }, { 504, 500 }, { 506, 500 } }, true,
            6.0f / 0.1f / 10 * 0.25f / 30 },
        { "purely vertical, however far", Steps(500, 0, 1, 900), false, 0 },
        { "to the right", Steps(500, 30, 4), true, 4 * 0.75f },
        { "to the left", Steps(500, -30, 4), true, -4 * 0.75f },
        { "right then back left", { { 530, 500 }, { 500, 500 } }, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ScrollerStyle style : { ScrollerStyle::Line, ScrollerStyle::Circle }) {
            TearDown();
            SetUp();
            auto& carousel = Build(style, 5, 2);
            float angle = carousel.currentAngle;
            float x4 = Clone(4).localPosition().x;
            // The last argument leaves the pointer down, so the movement is measured before a
            // release can start a snap.
            Drag(500, c.samples, false);
            EXPECT_EQ(carousel.hasMoved, c.dragged);
            // The row is measured by a clone's x, the ring by its angle. For five characters, 0.75
            // units to the right turn the ring by -0.75 / 5, which is -0.15 of a spacing.
            if (style == ScrollerStyle::Line) {
                EXPECT_NEAR(Clone(4).localPosition().x - x4, c.rowMoved, 1e-4);
            } else {
                // Right lowers the angle, left raises it.
                EXPECT_NEAR(carousel.currentAngle - angle, carousel.characterAngleSpace * c.rowMoved / -5, 1e-5);
            }
            // The release needs a frame to be read before hasMoved is checked again.
            scripted->ReleasePointer();
            Frames(1);
            EXPECT_EQ(carousel.hasMoved, c.dragged) << "stays set until the next press";
        }
    }
}

TEST_F(CarouselLayout, TheRowRunsPastItsEndsWithoutStopping)
{
    Build(ScrollerStyle::Line, 3, 2);
    // Starting on the last of three characters, clone 0 stands 6 units to the left. Twenty samples
    // of -0.75 carry it 15 further, to -21, although no character is left to bring to the centre.
    Drag(500, Steps(500, -30, 20), false);
    EXPECT_NEAR(Clone(0).localPosition().x, -6 - 20 * 0.75f, 1e-3);
}

TEST_F(CarouselLayout, TheRingAngleWrapsOnceAtEitherEnd)
{
    struct Case {
        float start, step, expected; // step: 30 pixels right (+1) or left (-1)
    };
    // With five characters a sample moves the angle by 0.75 / 5 of a spacing.
    const float space = TWO_PI / 5;
    // About 0.188 radians, more than the 0.1 that the first two cases leave before the edge. From
    // 2 pi - 0.1 a step left ends near 0.088, and from 0.1 a step right ends near 2 pi - 0.088.
    // The cases starting at 3 stay clear of both edges and must not wrap.
    const float delta = space * 0.75f / 5;
    for (Case c : { Case { TWO_PI - 0.1f, -1, TWO_PI - 0.1f + delta - TWO_PI }, Case { 0.1f, 1, 0.1f - delta + TWO_PI },
             Case { 3, 1, 3 - delta }, Case { 3, -1, 3 + delta } }) {
        SCOPED_TRACE(c.start);
        TearDown();
        SetUp();
        auto& carousel = Build(ScrollerStyle::Circle, 5, 0);
        // Set after Build, so the drag begins right beside the edge under test instead of at the
        // start character's angle.
        carousel.currentAngle = c.start;
        Drag(500, { { 500 + 30 * c.step, 500 } }, false);
        EXPECT_NEAR(carousel.currentAngle, c.expected, 1e-4);
    }

    // Many turns to the left: every sample stays within [0, 2 pi] and the
    // ring sits where the whole travel puts it.
    TearDown();
    SetUp();
    auto& carousel = Build(ScrollerStyle::Circle, 5, 0);
    // The pointer is driven by hand here because the angle is checked after every frame. The press
    // gets a frame of its own, so the first move is measured from x = 0.
    scripted->PressPointer({ 0, 500 });
    Frames(1);
    // The unwrapped sum of the travel. One spacing per sample makes 400 spacings, or about 80
    // turns of the five-character ring.
    double travelled = 0;
    for (int i = 1; i <= 400; ++i) {
        scripted->MovePointer({ -200.0f * static_cast<float>(i), 500 });
        Frames(1);
        travelled += space * 5.0 / 5; // 200 px a frame: 6000 px/s, 5 units a sample
        ASSERT_GE(carousel.currentAngle, 0);
        ASSERT_LE(carousel.currentAngle, TWO_PI);
    }
    EXPECT_GT(travelled, 3 * TWO_PI);
    // The tolerance is wider than for a single sample because the carousel's float angle gathers
    // rounding over 400 steps.
    EXPECT_NEAR(carousel.currentAngle, std::fmod(travelled, static_cast<double>(TWO_PI)), 2e-3);
    for (int i = 0; i < 5; ++i) {
        float theta = space * static_cast<float>(i) - carousel.currentAngle;
        EXPECT_NEAR(Clone(i).localPosition().x, CENTER.x + 100 * std::sin(theta), 1e-2);
    }
}

TEST_F(CarouselLayout, TheLineStyleStandsTheMiddleCloneForward)
{
    auto& carousel = Build(ScrollerStyle::Line, 1);
    struct Case {
        float fromCenter, z;
    };
    // The forward step shrinks in a straight line from 2 at the centre to 0 at 1.5 units on either
    // side: 2 * (1 - 0.75 / 1.5) = 1 and 2 * (1 - 1.2 / 1.5) = 0.4. Beyond 1.5 it stays 0 and does
    // not turn negative.
    for (Case c : { Case { 0, 2 }, Case { 0.75f, 1 }, Case { -0.75f, 1 }, Case { 1.2f, 0.4f }, Case { 1.5f, 0 },
             Case { -1.5f, 0 }, Case { 4, 0 } }) {
        Transform& tf = Clone(0);
        // Placed 0.25 short, so that the step given to Move lands on the wanted distance. The z of
        // 30 is far from any expected value, which shows that Move works z out from the new x and
        // does not add to the old one.
        tf.SetLocalPosition({ CENTER.x + c.fromCenter - 0.25f, 7, 30 });
        carousel.Move(tf, { 0.25f, 0, 0 });
        EXPECT_NEAR(tf.localPosition().x, CENTER.x + c.fromCenter, 1e-5);
        EXPECT_FLOAT_EQ(tf.localPosition().y, 7) << "y is left alone";
        EXPECT_NEAR(tf.localPosition().z, CENTER.z + c.z, 1e-5) << c.fromCenter;
    }
}

TEST_F(CarouselLayout, TheRingScalesTheFrontCharacterUp)
{
    auto& carousel = Build(ScrollerStyle::Circle, 4, 0, [](CharacterScroller& c) {
        c.characterScrollerRadius = 10;
        c.originalScale = { 2, 2, 2 };
    });
    const float space = TWO_PI / 4; // 90 degrees
    struct Case {
        float angle; // currentAngle; character 0 stands at -angle
        float scale;
    };
    // The factor falls from 1.5 at the front to 1 at half a spacing, 45 degrees here; at 22.5
    // degrees it is 1.25. The third case puts the character at 22.5 degrees less a full turn, so
    // the distance from the front must be taken around the circle. Each factor multiplies
    // originalScale: 2 * 1.5 = 3.
    for (Case c : { Case { 0, 1.5f }, Case { space / 4, 1.25f }, Case { -space / 4 + TWO_PI, 1.25f }, Case { space / 2, 1 },
             Case { space, 1 }, Case { TWO_PI / 2, 1 } }) {
        carousel.currentAngle = c.angle;
        carousel.MoveAndScaleCircleVer(Clone(0), 0);
        EXPECT_NEAR(Clone(0).localScale().x, 2 * c.scale, 1e-4) << c.angle;
        EXPECT_NEAR(Clone(0).localPosition().x, CENTER.x + 10 * std::sin(-c.angle), 1e-4);
        EXPECT_NEAR(Clone(0).localPosition().z, CENTER.z - 10 * std::cos(-c.angle), 1e-4);
    }
}

TEST_F(CarouselLayout, ASingleCharacterOwnsTheWholeRing)
{
    // With one character the spacing is the full circle, so at angle 0 it stands at the front and
    // gets the full factor of 1.5.
    auto& carousel = Build(ScrollerStyle::Circle, 1, 0, [](CharacterScroller& c) { c.characterScrollerRadius = 10; });
    EXPECT_FLOAT_EQ(carousel.characterAngleSpace, TWO_PI);
    EXPECT_NEAR(Clone(0).localPosition().z, CENTER.z - 10, 1e-5);
    // Called by hand because the layout alone leaves the scale as it was.
    carousel.MoveAndScaleCircleVer(Clone(0), 0);
    EXPECT_NEAR(Clone(0).localScale().x, 1.5f, 1e-5);
}

TEST_F(CarouselLayout, AnEmptyCatalogueLaysOutNothingAndKeepsGoing)
{
    // The stored position 3 has no catalogue entry to be clamped to, so currentCharacter has to
    // stay empty through the drag and the frames that follow. The name and the unlock query must
    // cope with that.
    auto& carousel = Build(ScrollerStyle::Circle, 0, 3);
    EXPECT_TRUE(carousel.characterList.empty());
    EXPECT_FALSE(carousel.currentCharacter);
    Drag(500, Steps(500, 30, 5));
    Frames(30);
    EXPECT_FALSE(carousel.currentCharacter);
    EXPECT_FALSE(carousel.IsUnlocked());
    EXPECT_EQ(carousel.CurrentCharacterName(), "");
}

TEST_F(CarouselLayout, AMissingCatalogueEntryKeepsThePlacesOfTheOthers)
{
    const Template& character = LoadTemplate("carousel_character");
    // The catalogue goes in before the carousel is made, as the carousel builds its list from it.
    // The gap is in the middle, so closing it up would change the place and number of the third
    // character.
    AddInBatch<CharacterManager>(*managers, [&](CharacterManager& m) { m.characters = { &character, nullptr, &character }; });
    SceneObject& panel = engine->CreateObject("panel");
    auto& carousel = AddInBatch<CharacterScroller>(panel, [](CharacterScroller& c) {
        c.usingDefaultPosition = false;
        c.centerPoint = CENTER;
    });
    Frames(1);
    // The list keeps an empty slot for the missing entry, so an index into it remains the
    // character's sequence number. Code walking the list has to expect empty slots. The third
    // clone stands at 2 * 3 = 6 units.
    ASSERT_EQ(carousel.characterList.size(), 3u);
    EXPECT_FALSE(carousel.characterList[1]);
    EXPECT_EQ(CharacterAt(2).characterSequenceNumber, 2);
    EXPECT_FLOAT_EQ(Clone(2).localPosition().x, CENTER.x + 6);
    Drag(500, Steps(500, -30, 6)); // the row passes the gap and glides on
    Frames(12);
    EXPECT_TRUE(carousel.currentCharacter);
}

TEST_F(CarouselLayout, ANewCarouselTakesOverAndTheOlderGoesAtTheEndOfTheFrame)
{
    auto& first = Build(ScrollerStyle::Line, 2);
    // A Ref turns false once its object is destroyed, so it can still be asked after the frame,
    // when the plain reference to the first carousel no longer may be used.
    Ref<SceneObject> firstObject = &first.sceneObject();
    SceneObject& other = engine->CreateObject("second");
    auto& second = other.AddComponent<CharacterScroller>();
    // Instance changes hands at once, while the older object lives on until the frame ends. Within
    // that frame both carousels exist.
    EXPECT_EQ(CharacterScroller::Instance.get(), &second);
    EXPECT_TRUE(firstObject) << "until the end of the frame";
    Frames(1);
    EXPECT_FALSE(firstObject);
}

} // namespace tk::test
