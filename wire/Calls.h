#pragma once
// Every call the protocol subset has, by name.

#include <array>
#include <string_view>

#include "wire/AccountMessages.h"
#include "wire/EconomyMessages.h"
#include "wire/LeaderboardMessages.h"

namespace tk::wire {

inline constexpr std::array<std::string_view, 13> ALL_CALLS = {
    LoginWithCustomIdRequest::CALL,
    LoginWithGoogleAccountRequest::CALL,
    GetPlayerProfileRequest::CALL,
    GetAccountInfoRequest::CALL,
    UpdateUserTitleDisplayNameRequest::CALL,
    GetLeaderboardRequest::CALL,
    GetLeaderboardAroundPlayerRequest::CALL,
    UpdatePlayerStatisticsRequest::CALL,
    GetUserInventoryRequest::CALL,
    GetStoreItemsRequest::CALL,
    PurchaseItemRequest::CALL,
    AddUserVirtualCurrencyRequest::CALL,
    SubtractUserVirtualCurrencyRequest::CALL,
};

inline bool IsKnownCall(std::string_view call)
{
    for (auto known : ALL_CALLS)
        if (known == call)
            return true;
    return false;
}

} // namespace tk::wire
