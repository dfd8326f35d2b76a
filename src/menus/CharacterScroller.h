#pragma once
// CharacterScroller: the character carousel of the main menu. It clones
// every catalogue character as a still display model, lays them out as a
// row (Line, orthographic camera, the middle one pulled forward) or as a
// ring (Circle, perspective camera, the front one scaled up), moves them
// with horizontal drags of the primary pointer, and on release glides to
// the character nearest the centre, which then spins on the spot. Around
// it, it keeps the balance, the price, the hints and the select, unlock and
// lock buttons in step with the current character.
//
// The code is split by concern: CharacterScroller.cpp (set-up, drag and
// layout), CharacterScrollerSnap.cpp (release, snapping and the spin) and
// CharacterScrollerShop.cpp (tinting, hints, buttons, unlock, selection).
// Scene-local: a newcomer takes over and the older carousel's object goes.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"
#include "platform/math/MathTypes.h"

namespace tk {
class Button;
class Image;
class Text;
} // namespace tk

namespace tk::game {

class Character;
class SoundManager;
struct Sound;

enum class ScrollerStyle {
    Line = 0,
    Circle = 1,
};

class CharacterScroller : public Component {
public:
    static inline Ref<CharacterScroller> Instance;
    // A full turn in radians, as single precision rounds it.
    static constexpr float TWO_PI = 6.2831855f;
    static constexpr const char* CAROUSEL_LAYER = "CharacterSelectionUI";

    // ---- Layout and dragging (scene data) ----
    ScrollerStyle scrollerStyle = ScrollerStyle::Line;
    Ref<SceneObject> characterScrollerCamera;
    bool usingDefaultPosition = true;
    // Local to the carousel in the scene file; a world position once set up.
    Vec3 centerPoint { 0, 0, 0 };
    Vec3 originalRotation { 0, 0, 0 };
    Vec3 originalScale { 1, 1, 1 };
    float characterSpace = 3;
    float moveForwardAmount = 2;
    float characterScrollerRadius = 100;
    float minScale = 1;
    float maxScale = 1.5f;
    float swipeThresholdX = 5;
    float scrollSpeedFactor = 0.25f;
    Color lockColor { 0, 0, 0, 1 };

    // ---- Snapping, spin and the shop widgets (scene data) ----
    float rotateSpeed = 30;
    float snapTime = 0.3f;
    float resetRotateSpeed = 180;
    Ref<Text> totalCoins;
    Ref<Text> priceText;
    Ref<Image> priceImg;
    Ref<SceneObject> price;
    Ref<Button> selectButon;
    Ref<Button> unlockButton;
    Ref<Button> lockButton;
    Ref<SceneObject> tapToPlayText;
    Ref<SceneObject> tapToUnlockText;
    Ref<SceneObject> notEnoughCoins;
    Ref<SceneObject> lockCharacterImage;
    // Shows the current character's name in the player's language (its
    // characterName is the phrase); optional.
    Ref<Text> characterNameText;

    // ---- Run-time state ----
    std::vector<Ref<SceneObject>> characterList;
    Ref<SceneObject> currentCharacter;
    Ref<SceneObject> lastCurrentCharacter;
    Vec3 startPos { 0, 0, 0 };
    Vec3 endPos { 0, 0, 0 };
    float startTime = 0;
    float endTime = 0;
    // The press under way has become a drag; the play request waits.
    bool hasMoved = false;
    float characterAngleSpace = 1;
    // Ring angle in radians, kept in [0, 2 pi]; kept in both styles.
    float currentAngle = 0;
    bool isCurrentCharacterRotating = false;
    RoutineHandle rotateRoutine;
    // The clone SelectCharacter makes; removed when the game dismisses the
    // preview (the run starts, or the scene is wiped).
    Ref<SceneObject> playerTemp;

    // Whether the player owns the current character.
    bool IsUnlocked() const;
    // The item id of the current character (empty without one).
    std::string CurrentCharacterName() const;

    void SelectCharacter();
    void UnlockCharacter();
    void UpdatePlayBtnState();
    void UpdateCharacterView();
    void OnInventoryUpdated();
    void StartRotateCurrentCharacter();
    void StopRotateCurrentCharacter(bool resetRotation);
    SceneObject* FindCharacterNearestToCenter() const;
    SceneObject* FindCharacterNearestToCenterCircleVer() const;

    // Line style: moves one clone and pulls it forward near the centre.
    void Move(Transform& tf, Vec3 moveVector);
    // Circle style: places and scales the clone at catalogue position `index`.
    void MoveAndScaleCircleVer(Transform& tf, int index);
    // Strips a clone of its springs, bodies and sphere colliders.
    void DisablePhysics(SceneObject& character);

    Routine SnapAndRotate(float snapDistance);
    Routine SnapAndRotateCircleVer();
    Routine CRRotateCharacter(Ref<Transform> charTf);
    Routine CRResetCharacterRotation(Ref<Transform> charTf);

    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void GameManager_PreviewDismissed();
    void SetUpCharacters();
    void ReadDrag();
    void OnRelease();
    void FinishSnap();
    void RefreshShop();
    // The Character on a clone's root, or none.
    static Character* CharacterOf(const Ref<SceneObject>& clone);
    Character* CurrentCharacter() const { return CharacterOf(currentCharacter); }
    // Whether the balance covers `character`'s price.
    static bool CanAfford(const Character& character);
    void Tint(SceneObject& clone, bool owned) const;
    // The centre in the carousel's local coordinates.
    Vec3 LocalCenter() const;
    // Adds 2 pi once below 0, subtracts it once above 2 pi.
    static float WrapAngle(float angle);
    // Plays one of the sound manager's effects, as every effect is played.
    static void PlayEffect(Sound SoundManager::*sound);

    // The glide last started on a release.
    RoutineHandle snapRoutine_;
    Subscription inventoryUpdated_;
    Subscription previewDismissed_;
};

} // namespace tk::game

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<game::ScrollerStyle> {
    static constexpr std::pair<const char*, game::ScrollerStyle> values[] = {
        { "Line", game::ScrollerStyle::Line },
        { "Circle", game::ScrollerStyle::Circle },
    };
};
} // namespace tk::scene
