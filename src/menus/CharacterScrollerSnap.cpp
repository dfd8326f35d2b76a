// CharacterScroller: the release of a drag, the glide to the character
// nearest the centre, and the spin of the current character.

#include <cmath>

#include "audio/SoundManager.h"
#include "menus/CharacterScroller.h"
#include "platform/core/Time.h"
#include "platform/math/Conventions.h"

namespace tk::game {

void CharacterScroller::PlayEffect(Sound SoundManager::*sound)
{
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound((*SoundManager::Instance).*sound, false, true, 1);
}

void CharacterScroller::OnRelease()
{
    lastCurrentCharacter = currentCharacter;
    if (scrollerStyle == ScrollerStyle::Circle) {
        currentCharacter = FindCharacterNearestToCenterCircleVer();
        snapRoutine_ = StartRoutine(SnapAndRotateCircleVer());
    } else {
        currentCharacter = FindCharacterNearestToCenter();
        float snapDistance = currentCharacter ? LocalCenter().x - currentCharacter->transform().localPosition().x : 0;
        snapRoutine_ = StartRoutine(SnapAndRotate(snapDistance));
    }
    UpdatePlayBtnState();
}

SceneObject* CharacterScroller::FindCharacterNearestToCenter() const
{
    SceneObject* nearest = nullptr;
    float best = 0;
    for (const auto& clone : characterList) {
        if (!clone)
            continue;
        float distance = glm::length(clone->transform().position() - centerPoint);
        // Strictly nearer: on a tie the earlier clone stays.
        if (!nearest || distance < best) {
            nearest = clone.get();
            best = distance;
        }
    }
    return nearest;
}

SceneObject* CharacterScroller::FindCharacterNearestToCenterCircleVer() const
{
    const int count = static_cast<int>(characterList.size());
    if (count == 0)
        return nullptr;
    int k = math::RoundToInt(currentAngle / characterAngleSpace);
    if (k < 0)
        return characterList[count - 1].get();
    // Past the last position the ring has come full circle.
    if (k > count - 1)
        return characterList[0].get();
    return characterList[k].get();
}

Routine CharacterScroller::SnapAndRotate(float snapDistance)
{
    const float snapDistanceAbs = std::abs(snapDistance);
    const float snapSpeed = snapDistanceAbs / snapTime;
    const float sign = snapDistance < 0 ? -1.0f : 1.0f;
    float movedDistance = 0;
    PlayEffect(&SoundManager::tick);
    while (std::abs(movedDistance) < snapDistanceAbs) {
        // The last step is cut to what remains, so the row stops exactly.
        float r = std::abs(snapDistanceAbs - std::abs(movedDistance));
        float step = math::Clamp(sign * snapSpeed * Time::deltaTime(), -r, r);
        for (auto& clone : characterList)
            if (clone)
                Move(clone->transform(), Vec3(step, 0, 0));
        movedDistance += step;
        co_await NextFrame {};
    }
    FinishSnap();
}

Routine CharacterScroller::SnapAndRotateCircleVer()
{
    const float nextAngle = characterAngleSpace * math::RoundHalfEven(currentAngle / characterAngleSpace);
    PlayEffect(&SoundManager::tick);
    while (std::abs(currentAngle - nextAngle) > 0.01f) {
        // Each frame closes this fraction of the remaining angle. A long
        // frame (below about 42 per second with five characters) would make
        // it more than the whole and overshoot, and an overshoot across 0 or
        // 2 pi wraps the angle and never settles: it stops at the whole.
        float fraction = std::min(1.0f, Time::deltaTime() * 10 / snapTime * characterAngleSpace);
        currentAngle = WrapAngle(currentAngle + fraction * (nextAngle - currentAngle));
        for (size_t i = 0; i < characterList.size(); ++i)
            if (characterList[i])
                MoveAndScaleCircleVer(characterList[i]->transform(), static_cast<int>(i));
        co_await NextFrame {};
    }
    FinishSnap();
}

void CharacterScroller::FinishSnap()
{
    if (currentCharacter != lastCurrentCharacter || !isCurrentCharacterRotating) {
        StopRoutine(rotateRoutine);
        isCurrentCharacterRotating = false;
        StartRotateCurrentCharacter();
    }
}

void CharacterScroller::StartRotateCurrentCharacter()
{
    StopRoutine(rotateRoutine);
    isCurrentCharacterRotating = false;
    if (!currentCharacter)
        return;
    rotateRoutine = StartRoutine(CRRotateCharacter(&currentCharacter->transform()));
    isCurrentCharacterRotating = true;
}

void CharacterScroller::StopRotateCurrentCharacter(bool resetRotation)
{
    StopRoutine(rotateRoutine);
    isCurrentCharacterRotating = false;
    if (resetRotation && currentCharacter)
        StartRoutine(CRResetCharacterRotation(&currentCharacter->transform()));
}

Routine CharacterScroller::CRRotateCharacter(Ref<Transform> charTf)
{
    while (charTf) {
        charTf->Rotate(Vec3(0, rotateSpeed * Time::deltaTime(), 0));
        co_await NextFrame {};
    }
}

Routine CharacterScroller::CRResetCharacterRotation(Ref<Transform> charTf)
{
    if (!charTf)
        co_return;
    const Vec3 startRotation = charTf->eulerAngles();
    const Vec3 endRotation = originalRotation;
    float timePast = 0;
    const float rotateTime = std::abs(endRotation.y - startRotation.y) / resetRotateSpeed;
    // Through the Euler values, not the shortest turn: 350 degrees goes
    // back through 180.
    while (rotateTime > timePast && charTf) {
        timePast += Time::deltaTime();
        charTf->SetEulerAngles(math::Lerp(startRotation, endRotation, timePast / rotateTime));
        co_await NextFrame {};
    }
}

} // namespace tk::game
