#pragma once
// RatingRequester: the settings of a rating-prompt policy, by games played
// or by days since installation. Nothing reads them: the game asks for a
// rating only when the player taps the rate button of the settings panel.

#include <utility>

#include "platform/core/Component.h"

namespace tk::game {

class RatingRequester : public Component {
public:
    enum class RequestMode { GameBased = 0, TimeBased = 1 };

    RequestMode requestMode = RequestMode::GameBased;
    int gamesPlayedAfterInstall = 2;
    int gamesPlayedBetweenRequests = 10;
    int daysAfterInstall = 14;
    int daysBetweenRequests = 14;
};

} // namespace tk::game

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<game::RatingRequester::RequestMode> {
    static constexpr std::pair<const char*, game::RatingRequester::RequestMode> values[] = {
        { "GameBased", game::RatingRequester::RequestMode::GameBased },
        { "TimeBased", game::RatingRequester::RequestMode::TimeBased },
    };
};
} // namespace tk::scene
