/*
 * Registers the rating-prompt settings under their field names, so that a scene description can
 * set them; the game and day counts are given ranges that start at zero.
 */
#include "menus/RatingRequester.h"

#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(RatingRequester)
{
    type.Field("requestMode", &RatingRequester::requestMode);
    type.Field("gamesPlayedAfterInstall", &RatingRequester::gamesPlayedAfterInstall).Range(0, 1'000'000);
    type.Field("gamesPlayedBetweenRequests", &RatingRequester::gamesPlayedBetweenRequests).Range(0, 1'000'000);
    type.Field("daysAfterInstall", &RatingRequester::daysAfterInstall).Range(0, 100'000);
    type.Field("daysBetweenRequests", &RatingRequester::daysBetweenRequests).Range(0, 100'000);
}

} // namespace tk::game
