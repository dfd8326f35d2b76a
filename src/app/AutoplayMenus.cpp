#include "app/AutoplayMenus.h"

#include <climits>
#include <optional>
#include <string_view>

#include "flow/Character.h"
#include "flow/GameManager.h"
#include "menus/InterstitialPanel.h"
#include "online/MobileAdManager.h"
#include "online/PlayfabManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerRouter.h"
#include "economy/CoinManager.h"

#include "menus/CharacterScroller.h"
#include "menus/ConfirmWindow.h"
#include "menus/DailyRewardController.h"
#include "menus/RewardUIController.h"
#include "menus/UIManager.h"

namespace tk::app {

using game::GameState;

namespace {

// The first active button in `root`'s tree (the whole scene when null) whose
// click calls `operation`.
Button* FindButton(std::string_view operation, SceneObject* root = nullptr)
{
    auto calls = [&](const Button& b) {
        for (const UiCall& call : b.onClick.calls)
            if (call.operation && call.operation->name == operation && call.target)
                return true;
        return false;
    };
    auto search = [&](auto& self, SceneObject& object) -> Button* {
        if (!object.activeInHierarchy())
            return nullptr;
        if (auto* b = object.GetComponent<Button>(); b && b->isActiveAndEnabled() && calls(*b))
            return b;
        for (Transform* child : object.transform().children())
            if (Button* found = self(self, child->sceneObject()))
                return found;
        return nullptr;
    };
    if (root)
        return search(search, *root);
    for (auto& object : Engine::Current().objects())
        if (object && !object->transform().parent() && !object->isDestroyPending())
            if (Button* found = search(search, *object))
                return found;
    return nullptr;
}

template<typename T>
T* Find()
{
    return Engine::Current().FindFirstObjectOfType<T>();
}

bool Signed() { return game::PlayfabManager::Instance && game::PlayfabManager::Instance->IsLogin(); }

const CanvasLayout* Layout()
{
    PointerRouter* router = PointerRouter::Current();
    return router && !router->layout().elements().empty() ? &router->layout() : nullptr;
}

} // namespace

AutoplayMenus::AutoplayMenus(ScriptedInput& input) : input_(input)
{
    shownToken_ = game::MobileAdManager::InterstitialShown.Subscribe([this] { ++figures_.interstitialsShown; });
    purchasedToken_ = game::ConfirmWindow::Purchased.Subscribe([this] {
        if (asked_ == Asked::Buy && !buying_.empty())
            figures_.purchases.push_back(buying_);
        buying_.clear();
    });
}

AutoplayMenus::~AutoplayMenus()
{
    game::MobileAdManager::InterstitialShown.Unsubscribe(shownToken_);
    game::ConfirmWindow::Purchased.Unsubscribe(purchasedToken_);
}

void AutoplayMenus::LetGo()
{
    if (gesture_ != Gesture::None)
        input_.ReleasePointer();
    gesture_ = Gesture::None;
}

void AutoplayMenus::StateChanged(GameState state)
{
    LetGo();
    if (state == GameState::Playing && asked_ == Asked::Play)
        ++figures_.plays;
    asked_ = Asked::Nothing;
    nextActionAt_ = Time::time() + (state == GameState::GameOver ? RESULT_WAIT : ACTION_WAIT);
}

void AutoplayMenus::Step(GameState state)
{
    if (gesture_ != Gesture::None) {
        ContinueGesture();
        return;
    }
    if (Time::time() < nextActionAt_)
        return;
    nextActionAt_ = Time::time() + ACTION_WAIT;
    if (asked_ == Asked::Play && state == GameState::Prepare && !buying_.empty() && !BuyQuestionOpen()) {
        // Play on a locked character asked nothing (no way to buy it here):
        // leave shopping for a while.
        buying_.clear();
        shopAgainAt_ = Time::time() + SHOP_RETRY_WAIT;
        asked_ = Asked::Nothing;
    }
    if (asked_ == Asked::Reward) {
        // The tap on a ready reward opens the panel at once.
        if (Find<game::RewardUIController>())
            ++figures_.rewards;
        asked_ = Asked::Nothing;
    }
    if (state == GameState::Prepare)
        Menu();
    else if (state == GameState::GameOver)
        Result();
}

void AutoplayMenus::Menu()
{
    // What covers the menu comes first: the advertisement, the reward, the
    // purchase question.
    if (auto* ad = Engine::Current().FindFirstObjectOfType<game::InterstitialPanel>(true); ad && ad->isOpen()) {
        if (ad->closeShown())
            Tap(ad->closeButton->GetComponent<Button>());
        return;
    }
    if (auto* reward = Find<game::RewardUIController>()) {
        if (!reward->isRewarding)
            Tap(FindButton("Close", &reward->sceneObject()));
        return;
    }
    if (auto* confirm = Find<game::ConfirmWindow>()) {
        // Buy once; a window still open after that was refused (its toast
        // says why): cancel, and leave shopping for a while.
        bool buy = asked_ != Asked::Buy && !buying_.empty() && game::PlayfabManager::Instance
            && !game::PlayfabManager::Instance->IsLoading() && Affordable(buying_);
        if (buy && Tap(FindButton("BuyItem", &confirm->sceneObject()))) {
            asked_ = Asked::Buy;
            return;
        }
        if (asked_ == Asked::Buy && game::PlayfabManager::Instance && game::PlayfabManager::Instance->IsLoading())
            return; // the purchase is under way
        if (Tap(FindButton("Hide", &confirm->sceneObject()))) {
            asked_ = Asked::Nothing;
            buying_.clear();
            shopAgainAt_ = Time::time() + SHOP_RETRY_WAIT;
        }
        return;
    }
    if (!Signed())
        return; // the sign-in windows are answered by the online part of the bot
    if (game::DailyRewardController::Instance && game::DailyRewardController::Instance->CanRewardNow()) {
        if (Tap(FindButton("GrabDailyReward")))
            asked_ = Asked::Reward;
        return;
    }
    if (ShopForCharacter())
        return;
    // The menu's own play button (the carousel's select button makes the same
    // request).
    game::UIManager* screens = Find<game::UIManager>();
    SceneObject* play = screens && screens->playBtn ? screens->playBtn.get() : nullptr;
    if (play && Tap(FindButton("OnPlayClicked", play)))
        asked_ = Asked::Play;
    else
        Tap(FindButton("Hide")); // a panel (the store, say) covers the menu: close it
}

void AutoplayMenus::Result()
{
    // Play again and back to the menu, turn about.
    bool again = results_ % 2 == 0;
    if (Tap(FindButton(again ? "RestartGame" : "PrepareGame"))) {
        ++results_;
        asked_ = again ? Asked::Play : Asked::Nothing;
    }
}

// Which character to play: the cheapest one not owned yet that the balance
// pays for (playing it asks to buy it), else the one shown if owned, else
// the first owned one. Drags the carousel there; true while it does.
bool AutoplayMenus::ShopForCharacter()
{
    auto* carousel = game::CharacterScroller::Instance.get();
    if (!carousel || !game::CoinManager::Instance || !game::PlayfabManager::Instance
        || !game::PlayfabManager::Instance->UserInventory())
        return false;
    bool shopping = Time::time() >= shopAgainAt_;
    int coins = game::CoinManager::Instance->Coins();
    int toBuy = -1, current = -1, owned = -1, cheapest = INT_MAX;
    for (size_t i = 0; i < carousel->characterList.size(); ++i) {
        const Ref<SceneObject>& clone = carousel->characterList[i];
        auto* character = clone ? clone->GetComponent<game::Character>() : nullptr;
        if (!character)
            continue;
        int at = static_cast<int>(i);
        if (clone.get() == carousel->currentCharacter.get())
            current = at;
        if (character->IsUnlocked()) {
            if (owned < 0 || at == current)
                owned = at;
        } else if (shopping && character->price <= coins && character->price < cheapest) {
            cheapest = character->price;
            toBuy = at;
        }
    }
    int target = toBuy >= 0 ? toBuy : owned;
    if (target < 0 || current < 0)
        return false;
    const Vec3 at = carousel->currentCharacter->transform().position();
    const bool still = current == lastCurrent_ && at == lastAt_ && carousel->currentAngle == lastAngle_;
    lastCurrent_ = current;
    lastAt_ = at;
    lastAngle_ = carousel->currentAngle;
    if (!still)
        return true; // look again once the glide is over
    if (dragFrom_ >= 0 && leftGoesForward_ == 0 && current != dragFrom_)
        leftGoesForward_ = (current > dragFrom_) == (dragDirection_ < 0) ? 1 : -1;
    dragFrom_ = -1;
    if (current == target) {
        buying_ = target == toBuy ? carousel->CurrentCharacterName() : std::string();
        return false;
    }
    // Learnt or guessed: which way moves towards the target.
    float towardsLater = leftGoesForward_ >= 0 ? -1.0f : 1.0f;
    dragFrom_ = current;
    StartDrag(target > current ? towardsLater : -towardsLater);
    return true;
}

std::optional<Vec2> AutoplayMenus::TapPoint(const Button& button)
{
    const CanvasLayout* layout = Layout();
    if (!layout || !button.targetGraphic)
        return std::nullopt;
    for (const CanvasLayout::Element& element : layout->elements()) {
        if (element.graphic != button.targetGraphic.get())
            continue;
        Vec2 point = element.turn.Apply(element.at.rect.center());
        // Only where a person's tap would reach this very button.
        const CanvasLayout::Element* hit = layout->HitTest(point);
        if (!hit || hit->graphic->sceneObject().GetComponentInParent<Button>() != &button)
            return std::nullopt;
        return point;
    }
    return std::nullopt;
}

// Whether the character the carousel shows is `name` and the balance pays
// for it (the question asks about the character in the centre).
bool AutoplayMenus::Affordable(const std::string& name)
{
    auto* carousel = game::CharacterScroller::Instance.get();
    auto* shown = carousel && carousel->currentCharacter ? carousel->currentCharacter->GetComponent<game::Character>() : nullptr;
    return shown && shown->characterName == name && game::CoinManager::Instance
        && shown->price <= game::CoinManager::Instance->Coins();
}

bool AutoplayMenus::BuyQuestionOpen()
{
    return Find<game::ConfirmWindow>() != nullptr;
}

bool AutoplayMenus::Tap(Button* button)
{
    std::optional<Vec2> point = button ? TapPoint(*button) : std::nullopt;
    if (!point)
        return false;
    at_ = *point;
    input_.PressPointer(at_);
    gesture_ = Gesture::Tap;
    return true;
}

void AutoplayMenus::StartDrag(float direction)
{
    const CanvasLayout* layout = Layout();
    if (!layout)
        return;
    Rect screen = layout->elements().front().at.screen;
    // Across the middle of the carousel, clear of the buttons below it.
    at_ = { screen.x + screen.width * (direction < 0 ? 0.85f : 0.15f), screen.y + screen.height * 0.55f };
    float scale = screen.width / 1080;
    step_ = { direction * DRAG_DISTANCE * scale / DRAG_FRAMES, 0 };
    dragDirection_ = direction;
    input_.PressPointer(at_);
    gesture_ = Gesture::Drag;
    gestureFrames_ = 0;
}

void AutoplayMenus::ContinueGesture()
{
    if (gesture_ == Gesture::Drag && gestureFrames_ < DRAG_FRAMES) {
        ++gestureFrames_;
        at_ += step_;
        input_.MovePointer(at_);
        return;
    }
    input_.ReleasePointer();
    gesture_ = Gesture::None;
}

} // namespace tk::app
