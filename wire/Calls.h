#pragma once
// Every call the protocol subset has, by name, and what both sides must
// agree on about them: which sign in, which carry an idempotency key, and
// the key's form.

#include <array>
#include <cstddef>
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

// The calls that sign in: their body carries the title id instead of a
// session ticket, and their reply a new session ticket.
inline constexpr std::array<std::string_view, 2> LOGIN_CALLS = {
    LoginWithCustomIdRequest::CALL,
    LoginWithGoogleAccountRequest::CALL,
};

// The calls that move coins or items. Each carries an idempotency key in
// the REQUEST_ID_HEADER; the server answers a repeat of the same request
// under the same key with its first reply and changes nothing.
inline constexpr std::array<std::string_view, 3> REQUEST_ID_CALLS = {
    PurchaseItemRequest::CALL,
    AddUserVirtualCurrencyRequest::CALL,
    SubtractUserVirtualCurrencyRequest::CALL,
};

inline constexpr const char* REQUEST_ID_HEADER = "X-Request-Id";
// The longest idempotency key the server keeps.
inline constexpr size_t MAX_REQUEST_ID_LENGTH = 128;

// The cap on the reply of `call` (its request's MAX_REPLY_BYTES); 0 for a
// call the protocol does not have.
template <class... Requests>
constexpr size_t ReplyCapAmong(std::string_view call)
{
    size_t cap = 0;
    ((call == Requests::CALL ? (cap = Requests::MAX_REPLY_BYTES, true) : false) || ...);
    return cap;
}
constexpr size_t MaxReplyBytes(std::string_view call)
{
    return ReplyCapAmong<LoginWithCustomIdRequest, LoginWithGoogleAccountRequest, GetPlayerProfileRequest,
        GetAccountInfoRequest, UpdateUserTitleDisplayNameRequest, GetLeaderboardRequest,
        GetLeaderboardAroundPlayerRequest, UpdatePlayerStatisticsRequest, GetUserInventoryRequest,
        GetStoreItemsRequest, PurchaseItemRequest, AddUserVirtualCurrencyRequest,
        SubtractUserVirtualCurrencyRequest>(call);
}

template <size_t N>
constexpr bool IsOneOf(const std::array<std::string_view, N>& calls, std::string_view call)
{
    for (auto known : calls)
        if (known == call)
            return true;
    return false;
}

constexpr bool IsKnownCall(std::string_view call) { return IsOneOf(ALL_CALLS, call); }
constexpr bool IsLoginCall(std::string_view call) { return IsOneOf(LOGIN_CALLS, call); }
constexpr bool CarriesRequestId(std::string_view call) { return IsOneOf(REQUEST_ID_CALLS, call); }

// A key travels as a header value: 1 to MAX_REQUEST_ID_LENGTH printable
// ASCII characters without blanks (a line break would start another header).
constexpr bool IsValidRequestId(std::string_view key)
{
    if (key.empty() || key.size() > MAX_REQUEST_ID_LENGTH)
        return false;
    for (char c : key)
        if (!(c > ' ' && c < 127))
            return false;
    return true;
}

} // namespace tk::wire
