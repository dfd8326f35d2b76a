#include "ApiDispatcher.h"

#include <cstdio>

#include "wire/Calls.h"
#include "wire/Envelope.h"

namespace tk::server {

using wire::ErrorCode;
using wire::Json;
using wire::WireError;

namespace {

// Refusals that count against an address's failed sign-ins.
bool IsFailedLogin(ErrorCode code)
{
    return code == ErrorCode::AccountNotFound || code == ErrorCode::InvalidTitleId
        || code == ErrorCode::InvalidGoogleToken || code == ErrorCode::InvalidParams;
}

bool IsJsonContentType(const std::string& type)
{
    std::string lower;
    for (char c : type)
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    return lower.rfind("application/json", 0) == 0
        && (lower.size() == 16 || lower[16] == ';' || lower[16] == ' ');
}

struct TooDeep { };

Json ParseBody(const std::string& body)
{
    auto limitDepth = [](int depth, Json::parse_event_t, Json&) {
        if (depth >= ApiDispatcher::MAX_JSON_DEPTH) // depth counts from 0
            throw TooDeep {};
        return true;
    };
    try {
        return Json::parse(body, limitDepth);
    } catch (const TooDeep&) {
        throw CallFailure(ErrorCode::InvalidJSONContent,
            "The request nests deeper than " + std::to_string(ApiDispatcher::MAX_JSON_DEPTH) + " levels");
    } catch (const Json::exception& e) {
        throw CallFailure(ErrorCode::InvalidJSONContent, std::string("The request body is not valid JSON: ") + e.what());
    }
}

} // namespace

ApiDispatcher::ApiDispatcher(DatabasePool& pool, const TitleConfig& title, Clock clock)
    : title_(title)
    , clock_(clock)
    , accounts_(pool, title, clock)
    , leaderboards_(pool, title)
    , economy_(pool, title, clock)
    , writes_(pool, clock)
    , perAddress_(title.limits.addressRequestsPerSecond, title.limits.addressRequestBurst)
    , perTicket_(title.limits.ticketRequestsPerSecond, title.limits.ticketRequestBurst)
    , failedLogins_(static_cast<double>(title.limits.failedLoginsPerAddress) / title.limits.failedLoginWindowSeconds,
          title.limits.failedLoginsPerAddress)
{
    AddRoutes();
}

template <class Request, class Apply>
void ApiDispatcher::Route(Apply apply)
{
    routes_[Request::CALL] = [apply](Context& context) {
        wire::FieldErrors errors;
        std::optional<Request> request = wire::Decode<Request>(context.body, errors);
        if (!request)
            throw CallFailure(WireError::InvalidParams(errors));
        return apply(context, *request);
    };
}

void ApiDispatcher::AddRoutes()
{
    using namespace wire;
    Route<LoginWithCustomIdRequest>([this](Context&, auto& r) { return Encode(accounts_.LoginWithCustomId(r)); });
    Route<LoginWithGoogleAccountRequest>([this](Context&, auto& r) { return Encode(accounts_.LoginWithGoogleAccount(r)); });
    Route<GetPlayerProfileRequest>([this](Context& c, auto& r) { return Encode(accounts_.GetPlayerProfile(c.caller, r)); });
    Route<GetAccountInfoRequest>([this](Context& c, auto& r) { return Encode(accounts_.GetAccountInfo(c.caller, r)); });
    Route<UpdateUserTitleDisplayNameRequest>(
        [this](Context& c, auto& r) { return Encode(accounts_.UpdateDisplayName(c.caller, r)); });
    Route<GetLeaderboardRequest>([this](Context&, auto& r) { return Encode(leaderboards_.GetLeaderboard(r)); });
    Route<GetLeaderboardAroundPlayerRequest>(
        [this](Context& c, auto& r) { return Encode(leaderboards_.GetAroundPlayer(c.caller, r)); });
    Route<UpdatePlayerStatisticsRequest>(
        [this](Context& c, auto& r) { return Encode(leaderboards_.UpdateStatistics(c.caller, r)); });
    Route<GetUserInventoryRequest>([this](Context& c, auto&) { return Encode(economy_.GetInventory(c.caller)); });
    Route<GetStoreItemsRequest>([this](Context&, auto& r) { return Encode(economy_.GetStoreItems(r)); });
    // The three calls that move coins or items go through the idempotency key.
    Route<PurchaseItemRequest>([this](Context& c, auto& r) {
        return writes_.Run(c.caller, r.CALL, c.request.requestId, c.body,
            [&](Database& db) { return economy_.Purchase(db, c.caller, r); });
    });
    Route<AddUserVirtualCurrencyRequest>([this](Context& c, auto& r) {
        return writes_.Run(c.caller, r.CALL, c.request.requestId, c.body,
            [&](Database& db) { return economy_.Add(db, c.caller, r); });
    });
    Route<SubtractUserVirtualCurrencyRequest>([this](Context& c, auto& r) {
        return writes_.Run(c.caller, r.CALL, c.request.requestId, c.body,
            [&](Database& db) { return economy_.Subtract(db, c.caller, r); });
    });
}

ApiReply ApiDispatcher::ErrorReply(const WireError& error, int retryAfterSeconds)
{
    ApiReply reply;
    reply.status = error.HttpStatus();
    // A message may quote the request's own bytes, valid UTF-8 or not.
    reply.body = wire::ErrorEnvelope(error).dump(-1, ' ', false, Json::error_handler_t::replace);
    reply.retryAfterSeconds = retryAfterSeconds;
    reply.outcome = std::string(wire::ErrorName(error.code));
    return reply;
}

ApiReply ApiDispatcher::Handle(const ApiRequest& request)
{
    ApiReply reply;
    int retryAfter = 0;
    try {
        Json data = Dispatch(request, reply);
        reply.status = 200;
        reply.body = wire::SuccessEnvelope(std::move(data)).dump();
        reply.outcome = "OK";
        return reply;
    } catch (const CallFailure& failure) {
        WireError error = failure.error;
        if (wire::IsLoginCall(request.call) && IsFailedLogin(error.code))
            failedLogins_.Spend(request.address, clock_());
        if (HttpStatusOf(error.code) == 429)
            retryAfter = reply.retryAfterSeconds;
        ApiReply refused = ErrorReply(error, retryAfter);
        refused.playFabId = reply.playFabId;
        return refused;
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "tumblekin-server: %s: %s\n", request.call.c_str(), e.what());
        if (e.busy)
            return ErrorReply({ ErrorCode::ServiceUnavailable, "The database is busy; try again", {}, 0 }, 1);
        return ErrorReply({ ErrorCode::InternalServerError, "The server could not complete the call", {}, 0 });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblekin-server: %s: %s\n", request.call.c_str(), e.what());
        return ErrorReply({ ErrorCode::InternalServerError, "The server could not complete the call", {}, 0 });
    }
}

Json ApiDispatcher::Dispatch(const ApiRequest& request, ApiReply& reply)
{
    const int64_t now = clock_();
    if (int wait = perAddress_.Take(request.address, now)) {
        reply.retryAfterSeconds = wait;
        throw CallFailure(ErrorCode::APIClientRequestRateLimitExceeded, "Too many requests from this address");
    }
    auto route = routes_.find(request.call);
    if (route == routes_.end())
        throw CallFailure(WireError { ErrorCode::InvalidRequest, "There is no call \"" + request.call + "\"", {}, 404 });
    if (!title_.AllowsCall(request.call))
        throw CallFailure(ErrorCode::APINotEnabledForGameClientAccess,
            "The title does not let clients call " + request.call);
    if (!IsJsonContentType(request.contentType))
        throw CallFailure(ErrorCode::InvalidContentType, "The request's Content-Type must be application/json");
    const bool login = wire::IsLoginCall(request.call);
    if (login) {
        if (int wait = failedLogins_.WaitSeconds(request.address, now)) {
            reply.retryAfterSeconds = wait;
            throw CallFailure(ErrorCode::FailedLoginAttemptRateLimitExceeded,
                "Too many failed sign-ins from this address; wait before trying again");
        }
    }
    Json body = ParseBody(request.body);
    Context context { request, body, {} };
    if (!login) {
        context.caller = accounts_.Authenticate(request.ticket);
        reply.playFabId = context.caller.playFabId;
        if (int wait = perTicket_.Take(request.ticket, now)) {
            reply.retryAfterSeconds = wait;
            throw CallFailure(ErrorCode::APIClientRequestRateLimitExceeded, "Too many requests for this session");
        }
    }
    Json data = route->second(context);
    if (login && data.contains("PlayFabId"))
        reply.playFabId = data["PlayFabId"].get<std::string>();
    return data;
}

} // namespace tk::server
