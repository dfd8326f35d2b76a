#pragma once
// AutoplayMenus: the built-in player's hands on the screens. Outside a run it
// works the menus as a person would, through the input layer only: it taps
// real buttons at the middle of their faces on the screen (and only when the
// button is what a tap there would reach), drags the carousel with the
// pointer, and waits for what it taps to happen. In the menu it closes the
// advertisement once its close button shows, collects the daily reward when
// it is ready, drags the carousel to the cheapest character it can afford
// and buys it through the confirmation window, then plays (with the new
// character once bought). On the game-over screen it plays again or goes to
// the menu, turn about.

#include <optional>
#include <string>
#include <vector>

#include "flow/GameState.h"
#include "platform/core/Event.h"
#include "platform/math/MathTypes.h"

namespace tk {
class Button;
class ScriptedInput;
}

namespace tk::app {

// What the screens did for the bot, for the run report.
struct MenuFigures {
    int plays = 0;                      // runs started by its taps on play or play again
    std::vector<std::string> purchases; // characters bought, in order
    int rewards = 0;                    // daily rewards collected
    int interstitialsShown = 0;         // advertisements shown (whoever asked)
};

class AutoplayMenus {
public:
    // Seconds between the bot's actions, and before it answers the result.
    static constexpr float ACTION_WAIT = 0.5f;
    static constexpr float RESULT_WAIT = 1.5f;
    // A drag: this many frames, this far in reference pixels in all.
    static constexpr int DRAG_FRAMES = 20;
    static constexpr float DRAG_DISTANCE = 300;
    // After a refused purchase, this long before the next try.
    static constexpr float SHOP_RETRY_WAIT = 60;

    explicit AutoplayMenus(ScriptedInput& input);
    ~AutoplayMenus();
    AutoplayMenus(const AutoplayMenus&) = delete;
    AutoplayMenus& operator=(const AutoplayMenus&) = delete;

    // Once per frame outside a run.
    void Step(game::GameState state);
    // The game state changed: lets go of anything still pressed, and counts
    // the run that a tap on play started.
    void StateChanged(game::GameState state);

    const MenuFigures& figures() const { return figures_; }

    // Where on the screen a tap reaches `button`: the middle of its face,
    // if the button is what catches the pointer there (nothing covers it).
    static std::optional<Vec2> TapPoint(const Button& button);

private:
    enum class Gesture { None, Tap, Drag };

    void Menu();
    void Result();
    // Presses the button; false when it is not on the screen or something
    // else would take the tap.
    bool Tap(Button* button);
    void StartDrag(float direction);
    void ContinueGesture();
    bool ShopForCharacter();
    static bool BuyQuestionOpen();
    static bool Affordable(const std::string& name);
    void LetGo();

    ScriptedInput& input_;
    MenuFigures figures_;
    Gesture gesture_ = Gesture::None;
    Vec2 at_ { 0, 0 };
    Vec2 step_ { 0, 0 };
    int gestureFrames_ = 0;
    float nextActionAt_ = ACTION_WAIT;
    // What the last tap asked for, checked when the next action comes.
    enum class Asked { Nothing, Play, Reward, Buy } asked_ = Asked::Nothing;
    std::string buying_;
    float shopAgainAt_ = 0;
    int results_ = 0;
    // Whether dragging the finger left moves the carousel to later
    // characters; learnt from the first drag that moved it.
    int leftGoesForward_ = 0;
    int dragFrom_ = -1;
    // Where the carousel stood at the last look: it glides on after a drag,
    // and the character in its centre counts only once it stands still.
    int lastCurrent_ = -1;
    Vec3 lastAt_ { 0, 0, 0 };
    float lastAngle_ = 0;
    float dragDirection_ = 0;
    EventToken purchasedToken_;
    EventToken shownToken_;
};

} // namespace tk::app
