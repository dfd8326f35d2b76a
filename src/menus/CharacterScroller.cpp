// CharacterScroller: registration, set-up of the clones, reading the drag
// and laying the clones out in either style.

#include "menus/CharacterScroller.h"

#include <algorithm>
#include <cmath>

#include "flow/Character.h"
#include "flow/CharacterManager.h"
#include "flow/GameManager.h"
#include "flow/RigidPlayerController.h"
#include "online/PlayfabManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Conventions.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tk::game {

TK_COMPONENT(CharacterScroller)
{
    type.Field("scrollerStyle", &CharacterScroller::scrollerStyle);
    type.Field("characterScrollerCamera", &CharacterScroller::characterScrollerCamera);
    type.Field("usingDefaultPosition", &CharacterScroller::usingDefaultPosition);
    type.Field("centerPoint", &CharacterScroller::centerPoint).Range(-1e6, 1e6);
    type.Field("originalRotation", &CharacterScroller::originalRotation).Range(-3600, 3600);
    type.Field("originalScale", &CharacterScroller::originalScale).Range(-1000, 1000);
    // The pull-forward falls off over half the spacing, and the ring's scale
    // over half the angle between neighbours: neither may be zero.
    type.Field("characterSpace", &CharacterScroller::characterSpace).Range(0.001, 1e5);
    type.Field("moveForwardAmount", &CharacterScroller::moveForwardAmount).Range(-1e5, 1e5);
    type.Field("characterScrollerRadius", &CharacterScroller::characterScrollerRadius).Range(0, 1e5);
    type.Field("minScale", &CharacterScroller::minScale).Range(0, 1000);
    type.Field("maxScale", &CharacterScroller::maxScale).Range(0, 1000);
    type.Field("swipeThresholdX", &CharacterScroller::swipeThresholdX).Range(0, 1e5);
    type.Field("scrollSpeedFactor", &CharacterScroller::scrollSpeedFactor).Range(-1000, 1000);
    type.Field("lockColor", &CharacterScroller::lockColor);
    type.Field("rotateSpeed", &CharacterScroller::rotateSpeed).Range(-1e5, 1e5);
    type.Field("snapTime", &CharacterScroller::snapTime).Range(0.001, 100);
    type.Field("resetRotateSpeed", &CharacterScroller::resetRotateSpeed).Range(0.001, 1e5);
    type.Field("totalCoins", &CharacterScroller::totalCoins);
    type.Field("priceText", &CharacterScroller::priceText);
    type.Field("priceImg", &CharacterScroller::priceImg);
    type.Field("price", &CharacterScroller::price);
    type.Field("selectButon", &CharacterScroller::selectButon);
    type.Field("unlockButton", &CharacterScroller::unlockButton);
    type.Field("lockButton", &CharacterScroller::lockButton);
    type.Field("tapToPlayText", &CharacterScroller::tapToPlayText);
    type.Field("tapToUnlockText", &CharacterScroller::tapToUnlockText);
    type.Field("notEnoughCoins", &CharacterScroller::notEnoughCoins);
    type.Field("lockCharacterImage", &CharacterScroller::lockCharacterImage);
    type.Field("characterNameText", &CharacterScroller::characterNameText);
    type.Operation("UpdatePlayBtnState", &CharacterScroller::UpdatePlayBtnState);
    type.Needs<CharacterManager>();
}

void CharacterScroller::OnCreate()
{
    TakeOverInstance(Instance, *this, DuplicateRemoval::AtEndOfFrame);
    // Held from creation to destruction, not just while enabled, so a preview can still be
    // dismissed while the menu is inactive.
    previewDismissed_ = Subscription(GameManager::PreviewDismissed, *this, &CharacterScroller::GameManager_PreviewDismissed);
}

void CharacterScroller::OnDestroy() { previewDismissed_.Reset(); }

// Acts only for the carousel in service; another one that is still subscribed leaves the preview
// alone.
void CharacterScroller::GameManager_PreviewDismissed()
{
    // The runner is a clone of its own.
    if (Instance == this && playerTemp)
        Destroy(*playerTemp);
}

// On the first enable currentCharacter is still empty, because OnStart fills it later;
// SetUpCharacters starts that first spin itself.
void CharacterScroller::OnEnable()
{
    inventoryUpdated_ = Subscription(PlayfabManager::InventoryUpdated, *this, &CharacterScroller::OnInventoryUpdated);
    // Enabling ends no routine but deactivation did: the spin starts again
    // when the menu comes back.
    if (currentCharacter)
        StartRotateCurrentCharacter();
}

void CharacterScroller::OnDisable() { inventoryUpdated_.Reset(); }

void CharacterScroller::OnStart() { SetUpCharacters(); }

void CharacterScroller::SetUpCharacters()
{
    lockColor.a = 0;
    // Static, so templates can refer to it without a copy when there is no CharacterManager. The
    // count is then 0 and no clone is made.
    static const std::vector<const Template*> none;
    const auto& templates = CharacterManager::Instance ? CharacterManager::Instance->characters : none;
    // Signed, because i - index below goes negative for clones left of the chosen one. The test
    // for count > 0 also protects clamp, whose upper bound would otherwise be -1, below its lower
    // bound.
    const int count = static_cast<int>(templates.size());
    // A stored position past the end (a catalogue that shrank) or below 0
    // shows the nearest end.
    const int index = count > 0 ? std::clamp(CharacterManager::CurrentCharacterIndex(), 0, count - 1) : 0;
    // From here on centerPoint is in world space. The field is overwritten, so running the set-up
    // again would transform it a second time.
    centerPoint = transform().TransformPoint(centerPoint);
    // An orthographic view keeps the clones in a line the same size whatever their depth; the ring
    // is seen in perspective.
    if (Camera* camera = characterScrollerCamera ? characterScrollerCamera->GetComponent<Camera>() : nullptr)
        camera->orthographic = scrollerStyle == ScrollerStyle::Line;
    // Neighbours stand a full turn divided by count apart: 4 characters give 1.571 radians.
    // Without the test an empty catalogue would give an infinite spacing, and multiplying that by
    // index 0 would make currentAngle NaN.
    if (count > 0)
        characterAngleSpace = TWO_PI / static_cast<float>(count);
    // Makes theta 0 for the chosen character, which places it at the front of the ring.
    currentAngle = characterAngleSpace * static_cast<float>(index);

    const int carouselLayer = ProjectSettings::Get().LayerFromName(CAROUSEL_LAYER);
    characterList.clear();
    for (int i = 0; i < count; ++i) {
        const Template* original = templates[i];
        if (!original) {
            // Keeps list position = catalogue position.
            characterList.emplace_back();
            continue;
        }
        // centerPoint follows each template in turn and keeps the last one's position after the
        // loop; LocalCenter goes on using that.
        if (usingDefaultPosition)
            centerPoint = original->root().position;
        SceneObject& clone = Instantiate(*original, centerPoint, math::FromEuler(originalRotation));
        DisablePhysics(clone);
        // A display model: the runner's own controls would take off, play
        // the hop sound and react to the pointer.
        std::vector<RigidPlayerController*> controls;
        clone.GetComponentsInChildren(controls);
        for (auto* runner : controls)
            runner->SetEnabled(false);
        Character* character = clone.GetComponentInChildren<Character>();
        // Must come before IsUnlocked is asked below, since number 0 is unlocked without looking
        // at the inventory. The list position replaces whatever number the template carried.
        if (character)
            character->characterSequenceNumber = i;
        characterList.emplace_back(&clone);
        // A clone without a Character is tinted as locked.
        Tint(clone, character && character->IsUnlocked());
        Transform& tf = clone.transform();
        tf.SetParent(&transform(), true);
        if (scrollerStyle == ScrollerStyle::Circle) {
            // Theta is measured from the front, local -Z: 0 gives (0, 0, -radius) and a quarter
            // turn gives (radius, 0, 0).
            float theta = characterAngleSpace * static_cast<float>(i) - currentAngle;
            tf.SetLocalPosition(LocalCenter() + Vec3(std::sin(theta), 0, -std::cos(theta)) * characterScrollerRadius);
        } else {
            // The offset is relative to the chosen character: with a spacing of 10 and index 2,
            // clone 0 moves by -20, clone 2 stays and clone 3 moves by 10.
            tf.SetLocalPosition(tf.localPosition() + Vec3(characterSpace * static_cast<float>(i - index), 0, 0));
        }
        // A negative layer is not applied; the clones then keep the layer they have.
        if (carouselLayer >= 0)
            clone.SetLayer(carouselLayer);
    }
    // Can be empty even when count is above 0, because a null catalogue entry leaves an empty
    // place in the list.
    currentCharacter = count > 0 ? characterList[index] : Ref<SceneObject> {};
    if (scrollerStyle == ScrollerStyle::Line && currentCharacter) {
        Transform& tf = currentCharacter->transform();
        // The same pull-forward that Move gives a clone standing exactly at the centre.
        tf.SetLocalPosition(tf.localPosition() + moveForwardAmount * Vec3(0, 0, 1));
    }
    lastCurrentCharacter = nullptr;
    StartRotateCurrentCharacter();
    UpdatePlayBtnState();
}

void CharacterScroller::DisablePhysics(SceneObject& character)
{
    std::vector<Rigidbody*> bodies;
    std::vector<SphereCollider*> spheres;
    character.GetComponentsInChildren(bodies);
    character.GetComponentsInChildren(spheres);
    // The engine has no spring joints. The bodies go at the end of the
    // frame; until then they must not take part in this frame's physics
    // steps, or neighbours whose colliders overlap push each other away and
    // gravity pulls them down.
    for (auto* body : bodies) {
        body->SetKinematic(true);
        Destroy(*body);
    }
    for (auto* sphere : spheres)
        Destroy(*sphere);
}

void CharacterScroller::OnFrame()
{
    // The frame of the press only records the starting sample; later frames with the pointer held
    // read the drag. A release without a drag leaves the carousel where it is.
    if (Input::GetPointerDown()) {
        startPos = Vec3(Input::PointerPosition(), 0);
        startTime = Time::time();
        hasMoved = false;
    } else if (Input::GetPointer()) {
        ReadDrag();
    }
    if (Input::GetPointerUp() && hasMoved)
        OnRelease();
    RefreshShop();
}

void CharacterScroller::ReadDrag()
{
    endPos = Vec3(Input::PointerPosition(), 0);
    endTime = Time::time();
    // The start sample stays put until the threshold is reached, so slow travel adds up: with a
    // threshold of 5, steps of 2 per frame measure 2, 4 and then 6, and the third one counts.
    float d = std::abs(startPos.x - endPos.x);
    // No game time between the samples (the window lost the focus): there is
    // no speed to measure yet, and the travel waits for the next sample.
    if (d < swipeThresholdX || !(endTime > startTime))
        return;
    hasMoved = true;
    // The finger takes the carousel over from a glide still under way.
    StopRoutine(snapRoutine_);
    if (isCurrentCharacterRotating)
        StopRotateCurrentCharacter(true);
    Vec3 direction = endPos.x > startPos.x ? Vec3(1, 0, 0) : Vec3(-1, 0, 0);
    float speed = d / (endTime - startTime);
    // A drag of 30 in one frame of 0.02 s has speed 1500; with a factor of 1 that moves the clones
    // by 150 * 0.02 = 3 units.
    Vec3 moveVector = direction * (speed / 10) * scrollSpeedFactor * Time::deltaTime();
    // Five units of movement turn the ring by one spacing. The sign is negative because a smaller
    // currentAngle raises every theta, which carries the front clones towards +X, the same way
    // Move shifts the line.
    currentAngle = WrapAngle(currentAngle + characterAngleSpace * moveVector.x / -5.0f);
    for (size_t i = 0; i < characterList.size(); ++i) {
        if (!characterList[i])
            continue;
        if (scrollerStyle == ScrollerStyle::Circle)
            MoveAndScaleCircleVer(characterList[i]->transform(), static_cast<int>(i));
        else
            Move(characterList[i]->transform(), moveVector);
    }
    // The next reading measures from here, so travel already applied is not counted again.
    startPos = endPos;
    startTime = endTime;
}

// Corrects by one turn at most, so the angle may overshoot by no more than that: -0.5 becomes
// 5.783. Exactly TWO_PI is left as it is.
float CharacterScroller::WrapAngle(float angle)
{
    if (angle > TWO_PI)
        return angle - TWO_PI;
    if (angle < 0)
        return angle + TWO_PI;
    return angle;
}

// The clones are placed in local coordinates while centerPoint is in world space. Converting on
// each call takes account of any movement of the carousel itself.
Vec3 CharacterScroller::LocalCenter() const { return transform().InverseTransformPoint(centerPoint); }

void CharacterScroller::Move(Transform& tf, Vec3 moveVector)
{
    Vec3 p = tf.localPosition() + moveVector;
    Vec3 c = LocalCenter();
    float dx = std::abs(p.x - c.x);
    float half = characterSpace * 0.5f;
    // The pull fades linearly with sideways distance: with a spacing of 10, a clone at the centre
    // gets all of moveForwardAmount, one 2.5 away gets half, and from 5 on none. Depth is set from
    // the centre rather than added to, so it does not build up over frames.
    p.z = dx < half ? c.z + math::Lerp(0.0f, moveForwardAmount, 1 - dx / half) : c.z;
    tf.SetLocalPosition(p);
}

// Places the clone from currentAngle alone, not from its previous position, so repeated drags add
// no drift between clones. The index must be the catalogue position, empty places included.
void CharacterScroller::MoveAndScaleCircleVer(Transform& tf, int index)
{
    Vec3 c = LocalCenter();
    float theta = characterAngleSpace * static_cast<float>(index) - currentAngle;
    Vec3 p = c + Vec3(std::sin(theta), 0, -std::cos(theta)) * characterScrollerRadius;
    tf.SetLocalPosition(p);
    // Has to be in radians to be compared with characterAngleSpace.
    float a = std::abs(math::Angle(Vec3(0, 0, -1), p - c) * 0.017453292f);
    float half = characterAngleSpace * 0.5f;
    // With 4 characters half is 0.785: a clone at the front gets maxScale, one 0.393 away the
    // midpoint, and one at 0.785 or beyond minScale.
    float s = a < half ? math::Lerp(minScale, maxScale, 1 - a / half) : minScale;
    // Scaling starts from originalScale each time, so the factor does not compound.
    tf.SetLocalScale(originalScale * s);
}

} // namespace tk::game
