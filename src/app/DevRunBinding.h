#pragma once
// DevRunBinding: a stand-in for the game screens until they exist. A click or
// Space in the menu state starts a run; after a game over, another one (once
// the result has been on screen for a moment) wipes the scene for the next.
// It also keeps a prompt, the score and the coins on screen.
// FIXME: remove once the main menu and the result screen drive the game.

#include "flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {
class Text;
}

namespace tk::app {

class DevRunBinding : public Component {
public:
    // Time the result stays up before a click replays, so the click that
    // killed the runner does not also restart.
    float replayDelay = 0.8f;
    // Labels this stand-in keeps up to date (each optional): what to press,
    // the run's score, the coins to show.
    Ref<Text> prompt;
    Ref<Text> scoreLabel;
    Ref<Text> coinLabel;

    void OnFrame() override;

private:
    void ShowLabels(game::GameState state, bool canReplay);

    game::GameState lastState_ = game::GameState::Prepare;
    float stateSince_ = 0;
};

} // namespace tk::app
