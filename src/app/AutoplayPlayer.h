#pragma once
// AutoplayPlayer: the built-in player. It plays only through the input layer
// (a scripted pointer), looking ahead with physics casts: it holds to change
// lanes when its lane ends or is blocked ahead (or a coin waits on the other
// lane) and the other lane is clear, and releases as soon as the hop is
// accepted. Outside a run its hands are AutoplayMenus, which work the screens.
//
// Like a person it lapses now and then: when the lane ahead asks for a hop,
// it may miss the moment and freeze for a short while, which sometimes ends
// the run. The lapses come from its own generator seeded from the run's
// seed, so a seed replays the same runs and the game's own random numbers
// (the track) are never drawn from.

#include <cstdint>
#include <random>

#include "app/AutoplayMenus.h"
#include "flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

namespace tk {
class ScriptedInput;
}

namespace tk::app {

class AutoplayPlayer : public Component {
public:
    // How far ahead the lanes are read, in world units.
    static constexpr float LOOK_AHEAD = 45;
    static constexpr float LANDING_FROM = 20;
    static constexpr float LANDING_TO = 70;
    static constexpr float SAMPLE_STEP = 5;
    // Ground probes run down from this height, whatever the runner's height.
    static constexpr float GROUND_PROBE_TOP = 30;
    static constexpr float GROUND_PROBE_LENGTH = 60;
    // A hop is over this long after the jump time has passed.
    static constexpr float HOP_MARGIN = 0.1f;
    static constexpr float COIN_HEIGHT = 10;
    static constexpr float COIN_FROM = 32;

    // The chance of missing a hop the lane asks for, and how long the
    // player then does nothing (drawn between the two): a short lapse still
    // hops in time, a long one does not.
    static constexpr double LAPSE_CHANCE = 0.35;
    static constexpr float LAPSE_MIN_SECONDS = 0.6f;
    static constexpr float LAPSE_MAX_SECONDS = 3.0f;

    explicit AutoplayPlayer(ScriptedInput& input, uint64_t seed = 0)
        : input_(input)
        , menus_(input)
        , lapses_(seed ^ LAPSE_STREAM)
    {
    }

    void OnFrame() override;
    const MenuFigures& menuFigures() const { return menus_.figures(); }

private:
    void PlayRun();
    void Hold(bool hold);
    // Whether the lane at `x` has ground all along [fromZ, toZ] and nothing
    // blocking it at the runner's height.
    bool LaneClear(float x, float y, float fromZ, float toZ) const;
    // Whether a coin waits on the lane at `x` where a hop from `z` lands.
    bool CoinAhead(float x, float z) const;

    ScriptedInput& input_;
    game::GameState lastState_ = game::GameState::Prepare;
    AutoplayMenus menus_;
    bool holding_ = false;
    // The runner's newest hop when the hold began: a newer one was accepted.
    float hopAtPress_ = 0;
    // Keeps the lapses apart from any other use of the same seed.
    static constexpr uint64_t LAPSE_STREAM = 0x6c617073652d3031;
    std::mt19937_64 lapses_;
    // Whether the hop the lane asks for now has had its draw, and until
    // when the player is lost in thought.
    bool needDrawn_ = false;
    float lapseUntil_ = -1;
};

} // namespace tk::app
