#pragma once
// BackendCall: the one way game code talks to the backend. A call is built
// from a typed request of the protocol (wire/), its reply's "data" is
// decoded into the typed result, and its callbacks are tied to an owner:
//
//     BackendCall(*this, wire::GetPlayerProfileRequest { .playFabId = id_ })
//         .OnSuccess([this](const wire::GetPlayerProfileResult& profile) { ... })
//         .OnError([](const BackendError& error) { ... })
//         .Finally([] { ... })
//         .Send();
//
// - OnSuccess and OnError run only while the owner is alive, so they may use
//   it (capture `this`); once it is gone neither runs.
// - A reply whose data do not decode into the result is an error reply
//   (code JSON_PARSE_ERROR, "InvalidReply"), never a half-read result.
// - Finally runs exactly once after the reply has been handled: on success,
//   on error, on a malformed reply and when the owner is gone. It must not
//   rely on the owner being alive; it is where a busy flag is cleared.
// - The calls that move coins or items (wire::REQUEST_ID_CALLS: PurchaseItem,
//   Add- and SubtractUserVirtualCurrency) always carry an idempotency key: a fresh one
//   unless WithRequestId gives the key of an earlier attempt, which a retry
//   must do so that the server never applies it twice.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/backend/BackendClient.h"
#include "platform/backend/RequestId.h"
#include "platform/core/Assert.h"
#include "platform/core/Ref.h"
#include "wire/AccountMessages.h"
#include "wire/Calls.h"
#include "wire/EconomyMessages.h"
#include "wire/JsonFields.h"
#include "wire/LeaderboardMessages.h"

namespace tk {

// The phrase of the message for a failed call whose cause is the connection (no reply, a
// reply that is not JSON, the service unavailable, HTTP 502 to 504).
inline constexpr const char* CONNECTION_BAD_MESSAGE = "msg_connection_bad";

// The phrase of the message for a call refused because the account is banned.
inline constexpr const char* ACCOUNT_BANNED_MESSAGE = "msg_account_banned";

// The toast for a failed call: ACCOUNT_BANNED_MESSAGE for a banned account,
// CONNECTION_BAD_MESSAGE when the connection is at fault, otherwise
// `otherwise`.
const char* FailureMessage(const BackendError& error, const char* otherwise);

// What each request's reply decodes into. Whether the call goes out with an
// idempotency key is the protocol's to say (wire::CarriesRequestId).
template <class Request>
struct CallTraits;

#define TK_BACKEND_CALL(RequestType, ResultType) \
    template <>                                  \
    struct CallTraits<wire::RequestType> {       \
        using Result = wire::ResultType;         \
    };
TK_BACKEND_CALL(LoginWithCustomIdRequest, LoginResult)
TK_BACKEND_CALL(LoginWithGoogleAccountRequest, LoginResult)
TK_BACKEND_CALL(GetPlayerProfileRequest, GetPlayerProfileResult)
TK_BACKEND_CALL(GetAccountInfoRequest, GetAccountInfoResult)
TK_BACKEND_CALL(UpdateUserTitleDisplayNameRequest, UpdateUserTitleDisplayNameResult)
TK_BACKEND_CALL(GetLeaderboardRequest, GetLeaderboardResult)
TK_BACKEND_CALL(GetLeaderboardAroundPlayerRequest, GetLeaderboardResult)
TK_BACKEND_CALL(UpdatePlayerStatisticsRequest, EmptyResult)
TK_BACKEND_CALL(GetUserInventoryRequest, GetUserInventoryResult)
TK_BACKEND_CALL(GetStoreItemsRequest, GetStoreItemsResult)
TK_BACKEND_CALL(PurchaseItemRequest, PurchaseItemResult)
TK_BACKEND_CALL(AddUserVirtualCurrencyRequest, ModifyUserVirtualCurrencyResult)
TK_BACKEND_CALL(SubtractUserVirtualCurrencyRequest, ModifyUserVirtualCurrencyResult)
#undef TK_BACKEND_CALL

// The error a reply gets whose data do not fit the call's result.
BackendError MalformedReply(const char* call, const wire::FieldErrors& errors);
// Replies turned into errors that way since the program started.
uint64_t MalformedRepliesSeen();

template <class Request>
class BackendCall {
public:
    using Result = typename CallTraits<Request>::Result;
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const BackendError&)>;

    BackendCall(Ref<Tracked> owner, Request request)
        : owner_(std::move(owner))
        , request_(std::move(request))
    {
    }

    BackendCall& OnSuccess(Success onSuccess) &
    {
        onSuccess_ = std::move(onSuccess);
        return *this;
    }
    BackendCall&& OnSuccess(Success onSuccess) && { return std::move(OnSuccess(std::move(onSuccess))); }
    BackendCall& OnError(Failure onError) &
    {
        onError_ = std::move(onError);
        return *this;
    }
    BackendCall&& OnError(Failure onError) && { return std::move(OnError(std::move(onError))); }
    BackendCall& Finally(std::function<void()> finally) &
    {
        finally_ = std::move(finally);
        return *this;
    }
    BackendCall&& Finally(std::function<void()> finally) && { return std::move(Finally(std::move(finally))); }
    // The idempotency key to send; reuse the key of the attempt being retried.
    BackendCall& WithRequestId(std::string requestId) &
    {
        requestId_ = std::move(requestId);
        return *this;
    }
    BackendCall&& WithRequestId(std::string requestId) &&
    {
        return std::move(WithRequestId(std::move(requestId)));
    }

    // Sends through the game's backend client.
    void Send() &&
    {
        BackendClient* client = BackendClient::Current();
        TK_ASSERT(client, "the application creates the backend client before any scene");
        std::move(*this).SendThrough(*client);
    }
    void SendThrough(BackendClient& client) &&
    {
        if (wire::CarriesRequestId(Request::CALL) && requestId_.empty())
            requestId_ = NewRequestId();
        // Both callbacks share one handler: exactly one of them runs.
        auto handler = std::make_shared<Handler>(
            Handler { std::move(owner_), std::move(onSuccess_), std::move(onError_), std::move(finally_) });
        client.Call(
            Request::CALL, wire::Encode(request_),
            [handler](const nlohmann::json& data) { handler->Succeeded(data); },
            [handler](const BackendError& error) { handler->Failed(error); }, requestId_);
    }

private:
    struct Handler {
        Ref<Tracked> owner;
        Success onSuccess;
        Failure onError;
        std::function<void()> finally;

        void Succeeded(const nlohmann::json& data)
        {
            FinalStep last { finally };
            wire::FieldErrors errors;
            std::optional<Result> result = wire::Decode<Result>(data, errors);
            if (!owner)
                return;
            if (!result) {
                if (onError)
                    onError(MalformedReply(Request::CALL, errors));
                return;
            }
            if (onSuccess)
                onSuccess(*result);
        }
        void Failed(const BackendError& error)
        {
            FinalStep last { finally };
            if (owner && onError)
                onError(error);
        }
    };
    // Runs the final step on the way out, whatever the callbacks did.
    struct FinalStep {
        std::function<void()>& step;
        ~FinalStep()
        {
            if (auto run = std::exchange(step, nullptr))
                run();
        }
    };

    Ref<Tracked> owner_;
    Request request_;
    Success onSuccess_;
    Failure onError_;
    std::function<void()> finally_;
    std::string requestId_;
};

} // namespace tk
