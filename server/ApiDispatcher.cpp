/*
 * Takes one API request through its checks to a handler and turns the outcome into one reply. The
 * constructor fills routes_ with handlers keyed by API and call name; Handle then runs Dispatch,
 * which applies the limits and credentials in a fixed order, parses the body and calls the
 * handler. Refusals travel as CallFailure exceptions, which Handle converts into error envelopes.
 * Dispatch writes the player id, the retry time and the sign-in key into Handle's variables as it
 * learns them, so they survive a throw.
 */
#include "ApiDispatcher.h"

#include <cstdio>
#include <set>
#include <vector>

#include "wire/Calls.h"
#include "wire/Envelope.h"

namespace tk::server {

using wire::ErrorCode;
using wire::Json;
using wire::WireError;

namespace {

// Refusals that count as a failed sign-in.
bool IsFailedLogin(ErrorCode code)
{
    // FailedLoginAttemptRateLimitExceeded is left out, so retrying while locked out does not
    // lengthen the wait.
    return code == ErrorCode::AccountNotFound || code == ErrorCode::InvalidTitleId
        || code == ErrorCode::InvalidGoogleToken || code == ErrorCode::InvalidParams;
}

bool IsJsonContentType(const std::string& type)
{
    // Only ASCII letters are lowered, by hand, so the result does not depend on the locale.
    std::string lower;
    for (char c : type)
        lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    // "application/json" has 16 characters, so lower[16] is the first one after it.
    // "application/json; charset=utf-8" passes, while "application/jsonp" does not.
    return lower.rfind("application/json", 0) == 0
        && (lower.size() == 16 || lower[16] == ';' || lower[16] == ' ');
}

// Failed sign-ins count per sign-in id from one address: behind a proxy or
// a carrier's shared address many players share the address, and one of
// them mistyping must not lock the others out.
std::string LoginKey(const std::string& address, const Json& body)
{
    // The body has been parsed but not yet decoded, so it may be no object, or CustomId may be
    // missing or not a string. All such attempts from one address share the key with an empty id,
    // as do Google sign-ins that carry no CustomId.
    const Json* id = body.is_object() && body.contains("CustomId") ? &body["CustomId"] : nullptr;
    return address + '\n' + (id && id->is_string() ? id->get<std::string>() : std::string());
}

// These two types carry a refusal from the parser's callback to the catch clauses in ParseBody.
// They do not derive from std::exception and Handle has no clause for them, so they must not
// escape ParseBody.
struct TooDeep { };
struct Repeated {
    std::string key;
};

// The body as JSON, refusing nesting past MAX_JSON_DEPTH and an object that
// names a field twice: which of the two a parser keeps differs from parser
// to parser, so a body read one way here could be read another way by a
// proxy or a log in front of us.
Json ParseBody(const std::string& body)
{
    std::vector<std::set<std::string>> objects; // the keys of each open object
    auto check = [&objects](int depth, Json::parse_event_t event, Json& parsed) {
        // The depth test comes before the bookkeeping, and throwing ends the parse at once, so the
        // stack of key sets stays within MAX_JSON_DEPTH entries however long the body is.
        if (depth >= ApiDispatcher::MAX_JSON_DEPTH) // depth counts from 0
            throw TooDeep {};
        // Keys are compared only within their own object: {"a":{"x":1},"b":{"x":2}} passes, while
        // {"x":1,"x":2} is refused at the second x.
        if (event == Json::parse_event_t::object_start)
            objects.emplace_back();
        else if (event == Json::parse_event_t::object_end)
            objects.pop_back();
        else if (event == Json::parse_event_t::key && !objects.back().insert(parsed.get<std::string>()).second)
            throw Repeated { parsed.get<std::string>() };
        // Returning true keeps the value; false would make the parser silently drop it from the
        // result.
        return true;
    };
    try {
        return Json::parse(body, check);
    } catch (const TooDeep&) {
        throw CallFailure(ErrorCode::InvalidJSONContent,
            "The request nests deeper than " + std::to_string(ApiDispatcher::MAX_JSON_DEPTH) + " levels");
    } catch (const Repeated& repeated) {
        // Dumping the key as JSON puts it in quotes and escapes it, so line breaks or quotes
        // inside it cannot garble the message.
        throw CallFailure(ErrorCode::InvalidJSONContent,
            "The request names the field " + Json(repeated.key).dump(-1, ' ', false, Json::error_handler_t::replace)
                + " twice in one object");
    } catch (const Json::exception& e) {
        throw CallFailure(ErrorCode::InvalidJSONContent, std::string("The request body is not valid JSON: ") + e.what());
    }
}

} // namespace

// The two failure limiters take a refill rate and a burst. With 10 failures allowed per 300
// seconds, the rate is 10 / 300, one attempt regained every 30 seconds, and the burst is 10. The
// cast matters, since integer division would make that rate 0. operator_ is handed four of the
// other members, so it should stay declared after them.
ApiDispatcher::ApiDispatcher(DatabasePool& pool, const TitleConfig& title, Clock clock)
    : title_(title)
    , clock_(clock)
    , accounts_(pool, title, clock)
    , leaderboards_(pool, title, clock)
    , economy_(pool, title, clock)
    , writes_(pool, clock)
    , keys_(pool)
    , operator_(pool, title, clock, accounts_, economy_, leaderboards_, writes_)
    , perAddress_(title.limits.addressRequestsPerSecond, title.limits.addressRequestBurst)
    , perTicket_(title.limits.ticketRequestsPerSecond, title.limits.ticketRequestBurst)
    , failedLogins_(static_cast<double>(title.limits.failedLoginsPerAddress) / title.limits.failedLoginWindowSeconds,
          title.limits.failedLoginsPerAddress)
    , failedKeys_(static_cast<double>(title.limits.failedLoginsPerAddress) / title.limits.failedLoginWindowSeconds,
          title.limits.failedLoginsPerAddress)
{
    AddRoutes();
    AddOperatorRoutes();
}

// The entries have the form API, slash, call name, just as Dispatch looks them up.
std::vector<std::string> ApiDispatcher::Calls() const
{
    std::vector<std::string> calls;
    for (const auto& [path, handler] : routes_)
        calls.push_back(path);
    return calls;
}

// Wraps apply in a handler that decodes the body into Request first, so apply never sees a
// malformed request and the reply can list every field error Decode collected. The handler holds
// its own copy of apply because it outlives this call. Registering the same API and call name
// twice replaces the earlier handler without notice.
template <class Request, class Apply>
void ApiDispatcher::Route(Apply apply, const char* api)
{
    routes_[std::string(api) + "/" + Request::CALL] = [apply](Context& context) {
        wire::FieldErrors errors;
        std::optional<Request> request = wire::Decode<Request>(context.body, errors);
        if (!request)
            throw CallFailure(WireError::InvalidParams(errors));
        return apply(context, *request);
    };
}

// The sign-in handlers ignore the context because no caller is known yet. The others can rely on
// c.caller, which Dispatch fills from the ticket before it runs them.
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
        // The economy call works on the Database that writes_ passes in, not on one it opens
        // itself. The result of Run is returned as it is, without Encode, unlike the routes above.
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

// These handlers act for c.actor, the operator's name. c.caller is empty on these routes and must
// not be used, so the player concerned has to come from the request.
void ApiDispatcher::AddOperatorRoutes()
{
    using namespace wire;
    // Both calls are registered under each prefix and behave the same under either.
    for (const char* api : { "Server", "Admin" }) {
        Route<GetUserAccountInfoRequest>([this](Context&, auto& r) { return Encode(operator_.GetUserAccountInfo(r)); }, api);
        Route<BanUsersRequest>([this](Context& c, auto& r) { return Encode(operator_.BanUsers(c.actor, r)); }, api);
    }
    // Deletion exists under Admin only; the same call under Server gets the 404 for an unknown
    // route.
    Route<DeleteMasterPlayerAccountRequest>(
        [this](Context& c, auto& r) { return Encode(operator_.DeletePlayer(c.actor, r)); }, "Admin");

    const char* server = "Server";
    Route<ServerGetUserInventoryRequest>([this](Context&, auto& r) { return Encode(operator_.GetUserInventory(r)); }, server);
    // The currency calls also pass the request id and the raw body, as the client's coin calls do,
    // and their result is likewise returned without Encode.
    Route<ServerAddCurrencyRequest>([this](Context& c, auto& r) {
        return operator_.AddCurrency(c.actor, r, c.request.requestId, c.body);
    }, server);
    Route<ServerSubtractCurrencyRequest>([this](Context& c, auto& r) {
        return operator_.SubtractCurrency(c.actor, r, c.request.requestId, c.body);
    }, server);
    Route<GrantItemsToUserRequest>([this](Context& c, auto& r) { return Encode(operator_.GrantItems(c.actor, r)); }, server);
    Route<RevokeInventoryItemRequest>([this](Context& c, auto& r) { return Encode(operator_.RevokeItem(c.actor, r)); }, server);
    Route<GetPlayerStatisticsRequest>([this](Context&, auto& r) { return Encode(operator_.GetStatistics(r)); }, server);
    Route<ServerUpdatePlayerStatisticsRequest>(
        [this](Context& c, auto& r) { return Encode(operator_.UpdateStatistics(c.actor, r)); }, server);
    // This shares the client's leaderboard code. The prefix keeps the two routes apart, and the
    // title's list of calls open to clients does not apply to this one.
    Route<GetLeaderboardRequest>([this](Context&, auto& r) { return Encode(leaderboards_.GetLeaderboard(r)); }, server);
    Route<GetUserBansRequest>([this](Context&, auto& r) { return Encode(operator_.GetUserBans(r)); }, server);
    Route<RevokeBansRequest>([this](Context& c, auto& r) { return Encode(operator_.RevokeBans(c.actor, r)); }, server);
    Route<RevokeAllBansForUserRequest>(
        [this](Context& c, auto& r) { return Encode(operator_.RevokeAllBans(c.actor, r)); }, server);
}

// Returns the name that belongs to the key, which becomes the actor. retryAfterSeconds refers to
// the reply's own field and is set before the throw, so that Handle can still read it.
std::string ApiDispatcher::AuthenticateKey(const std::string& secretKey, const std::string& address, int64_t now,
    int& retryAfterSeconds)
{
    // Only failures are charged to failedKeys_, so calls with a valid key do not use up the
    // allowance. Once an address has used it up, though, even a valid key is refused there until
    // the wait is over.
    if (int wait = failedKeys_.WaitSeconds(address, now)) {
        retryAfterSeconds = wait;
        throw CallFailure(ErrorCode::APIClientRequestRateLimitExceeded,
            "Too many calls with a missing or wrong secret key from this address; wait before trying again");
    }
    if (secretKey.empty()) {
        // A missing key costs as much as a wrong one.
        failedKeys_.Spend(address, now);
        throw CallFailure(ErrorCode::NotAuthenticated, "This call needs the X-SecretKey header of a title secret key");
    }
    auto name = keys_.NameOf(secretKey);
    if (!name) {
        failedKeys_.Spend(address, now);
        throw CallFailure(ErrorCode::NotAuthorized, "The X-SecretKey header holds no valid title secret key");
    }
    return *name;
}

ApiReply ApiDispatcher::ErrorReply(const WireError& error, int retryAfterSeconds)
{
    ApiReply reply;
    reply.status = error.HttpStatus();
    // A message may quote the request's own bytes, valid UTF-8 or not.
    reply.body = wire::ErrorEnvelope(error).dump(-1, ' ', false, Json::error_handler_t::replace);
    reply.retryAfterSeconds = retryAfterSeconds;
    // The outcome is the error's name, in the place where a successful call has "OK".
    reply.outcome = std::string(wire::ErrorName(error.code));
    return reply;
}

// Answers every CallFailure, DatabaseError and other std::exception with a reply, so a failing
// call does not throw any of these at the code that calls Handle.
ApiReply ApiDispatcher::Handle(const ApiRequest& request)
{
    ApiReply reply;
    int retryAfter = 0;
    std::string loginKey;
    try {
        Json data = Dispatch(request, reply, loginKey);
        reply.status = 200;
        reply.body = wire::SuccessEnvelope(std::move(data)).dump();
        reply.outcome = "OK";
        return reply;
    } catch (const CallFailure& failure) {
        WireError error = failure.error;
        // loginKey is filled only once a sign-in's body has been parsed. An AccountNotFound from
        // an ordinary call or an operator's call therefore never counts as a failed sign-in.
        if (!loginKey.empty() && IsFailedLogin(error.code))
            failedLogins_.Spend(loginKey, clock_());
        if (HttpStatusOf(error.code) == 429)
            retryAfter = reply.retryAfterSeconds;
        ApiReply refused = ErrorReply(error, retryAfter);
        // ErrorReply builds a new reply, so the player id that Dispatch may have stored before the
        // throw has to be carried over.
        refused.playFabId = reply.playFabId;
        return refused;
    } catch (const DatabaseError& e) {
        // The database's own message goes to stderr only; the client gets a general sentence.
        std::fprintf(stderr, "tumblekin-server: %s: %s\n", request.call.c_str(), e.what());
        // A busy database is a passing state, so the reply suggests trying again after 1 second.
        // Other database errors give no retry time.
        if (e.busy)
            return ErrorReply({ ErrorCode::ServiceUnavailable, "The database is busy; try again", {}, 0 }, 1);
        return ErrorReply({ ErrorCode::InternalServerError, "The server could not complete the call", {}, 0 });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tumblekin-server: %s: %s\n", request.call.c_str(), e.what());
        return ErrorReply({ ErrorCode::InternalServerError, "The server could not complete the call", {}, 0 });
    }
}

// The order of the checks is deliberate in its effect: the address limit precedes all other work,
// and credentials are settled before a handler runs. Everything learned on the way goes into reply
// and loginKey, not the return value, because a throw loses the latter.
Json ApiDispatcher::Dispatch(const ApiRequest& request, ApiReply& reply, std::string& loginKey)
{
    const int64_t now = clock_();
    // Take returns 0 when the request may pass, otherwise the seconds to wait. Unknown calls and
    // malformed bodies count too, since nothing has been looked at yet.
    if (int wait = perAddress_.Take(request.address, now)) {
        reply.retryAfterSeconds = wait;
        throw CallFailure(ErrorCode::APIClientRequestRateLimitExceeded, "Too many requests from this address");
    }
    // The lookup is exact and comes before any credential check, so an unknown call gets 404 with
    // or without a valid key.
    auto route = routes_.find(request.api + "/" + request.call);
    if (route == routes_.end())
        throw CallFailure(WireError { ErrorCode::InvalidRequest,
            "There is no call \"" + request.api + "/" + request.call + "\"", {}, 404 });
    const bool client = request.api == "Client";
    std::string actor;
    // An actor already set on the request is used as it is and no secret key is checked, so
    // whoever fills that field answers for the name.
    if (!client)
        actor = request.actor ? *request.actor
                              : AuthenticateKey(request.secretKey, request.address, now, reply.retryAfterSeconds);
    // The title's list restricts client calls only; operator calls pass whatever it says.
    if (client && !title_.AllowsCall(request.call))
        throw CallFailure(ErrorCode::APINotEnabledForGameClientAccess,
            "The title does not let clients call " + request.call);
    if (!IsJsonContentType(request.contentType))
        throw CallFailure(ErrorCode::InvalidContentType, "The request's Content-Type must be application/json");
    const bool login = client && wire::IsLoginCall(request.call);
    Json body = ParseBody(request.body);
    if (login) {
        // The key is stored before the wait check and the handler, so that Handle can charge a
        // failure from either the decoding or the sign-in itself.
        loginKey = LoginKey(request.address, body);
        // An id that is locked out is refused before its handler runs, so it causes no account
        // lookup.
        if (int wait = failedLogins_.WaitSeconds(loginKey, now)) {
            reply.retryAfterSeconds = wait;
            throw CallFailure(ErrorCode::FailedLoginAttemptRateLimitExceeded,
                "Too many failed sign-ins for this id from this address; wait before trying again");
        }
    }
    // The Caller starts empty and stays so for sign-ins and operator calls; for client calls the
    // actor is an empty string.
    Context context { request, body, Caller {}, std::move(actor) };
    if (client && !login) {
        // The ticket is checked before it is counted, so perTicket_ is charged only for tickets
        // that Authenticate accepted.
        context.caller = accounts_.Authenticate(request.ticket);
        // Stored ahead of the session limit, so a reply refused by that limit still names the
        // player.
        reply.playFabId = context.caller.playFabId;
        if (int wait = perTicket_.Take(request.ticket, now)) {
            reply.retryAfterSeconds = wait;
            throw CallFailure(ErrorCode::APIClientRequestRateLimitExceeded, "Too many requests for this session");
        }
    }
    Json data = route->second(context);
    // A sign-in has no caller beforehand, so its player id is taken from the handler's own result.
    if (login && data.contains("PlayFabId"))
        reply.playFabId = data["PlayFabId"].get<std::string>();
    return data;
}

} // namespace tk::server
