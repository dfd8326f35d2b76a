/*
 * Routes console requests by the part of the path after PREFIX. Sign-in is answered before any
 * session exists; other requests must first pass the session lookup and, for a POST, the CSRF
 * comparison. The read endpoints then build their JSON from the database, the title configuration
 * or the leaderboards, while Server and Admin calls are repackaged as an ApiRequest for the
 * dispatcher.
 */
#include "ConsoleApi.h"

#include "AuditLog.h"
#include "PlayerDirectory.h"
#include "QueryString.h"
#include "WebReplies.h"
#include "wire/Calls.h"

namespace tk::server {

using wire::Json;

namespace {

constexpr size_t MAX_KEY_LENGTH = 256;
constexpr size_t MAX_SEARCH_LENGTH = 100;

// A prefix match, so "application/json; charset=utf-8" passes too.
bool IsJson(const std::string& contentType)
{
    return contentType.rfind("application/json", 0) == 0;
}

HttpResponse Refused(int status, const std::string& message, std::string& outcome, const char* why)
{
    outcome = why;
    return WebReplies::Error(status, message);
}

} // namespace

// The pool, dispatcher and title are held by reference and must outlive this object.
ConsoleApi::ConsoleApi(DatabasePool& pool, ApiDispatcher& api, const TitleConfig& title, Clock clock, bool https)
    : pool_(pool)
    , api_(api)
    , title_(title)
    , clock_(std::move(clock))
    , https_(https)
    , sessions_(pool)
{
}

// Walks the pairs of the Cookie header and returns the first match, or an empty string, which the
// session lookup rejects as malformed. In "a=1; tk_console=ab" the first pass stops at the
// semicolon; the second skips it and the space and returns "ab".
std::string ConsoleApi::TokenOf(const std::string& cookieHeader)
{
    const std::string name = std::string(COOKIE) + "=";
    size_t at = 0;
    while (at < cookieHeader.size()) {
        while (at < cookieHeader.size() && (cookieHeader[at] == ' ' || cookieHeader[at] == ';'))
            ++at;
        size_t end = cookieHeader.find(';', at);
        if (end == std::string::npos)
            end = cookieHeader.size();
        // The name compared includes the equals sign, so a cookie called tk_console2 does not
        // match. It holds no semicolon, so a match ends at or before `end` and the length below
        // cannot go negative.
        if (cookieHeader.compare(at, name.size(), name) == 0)
            return cookieHeader.substr(at + name.size(), end - at - name.size());
        at = end;
    }
    return {};
}

std::string ConsoleApi::Cookie(const std::string& token, int64_t maxAgeSeconds) const
{
    return std::string(COOKIE) + "=" + token + "; Path=/console; Max-Age=" + std::to_string(maxAgeSeconds)
        + "; HttpOnly; SameSite=Strict" + (https_ ? "; Secure" : "");
}

HttpResponse ConsoleApi::Serve(const WebRequest& request, std::string& outcome)
{
    outcome = "OK";
    // The path must already be known to start with PREFIX; substr throws std::out_of_range on a
    // shorter one.
    const std::string name = request.path.substr(std::string_view(PREFIX).size());
    const bool post = request.method == "POST";
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (name == "signin")
        return post ? SignIn(request, outcome) : Refused(405, "Sign in with POST", outcome, "MethodNotAllowed");

    const std::string token = TokenOf(request.cookie);
    // The lookup also restarts the session's idle time, whatever the route turns out to be.
    const auto session = sessions_.Use(token, clock_());
    if (!session)
        return Refused(401, "Sign in with a title secret key", outcome, "NotSignedIn");
    // Every change needs the session's token in a header, which another
    // site's page can neither read nor send.
    if (post && request.csrfToken != session->csrfToken)
        return Refused(403, "The request lacks this session's X-CSRF-Token", outcome, "CsrfRefused");

    if (name == "session" && get)
        return WebReplies::Json(200, SessionReply(session->keyName, session->csrfToken));
    if (name == "signout" && post)
        return SignOut(token);
    if (name == "players" && get)
        return Players(request);
    if (name == "audit" && get)
        return Audit(request);
    if (name == "position" && get)
        return Position(request);
    // Requiring a POST here means that no call reaches the dispatcher without the CSRF check
    // above; a GET of the same name ends in the 404.
    if (post && (name.rfind("Server/", 0) == 0 || name.rfind("Admin/", 0) == 0))
        return Call(request, name, *session, outcome);
    return Refused(404, "There is no console endpoint " + request.method + " " + request.path, outcome, "NotFound");
}

HttpResponse ConsoleApi::SignIn(const WebRequest& request, std::string& outcome)
{
    if (!IsJson(request.contentType))
        return Refused(415, "The sign-in's Content-Type must be application/json", outcome, "InvalidContentType");
    // With exceptions turned off, a body that does not parse becomes a discarded value, which
    // fails is_object and gets the 400.
    const Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("Key") || !body["Key"].is_string()
        || body["Key"].get_ref<const std::string&>().size() > MAX_KEY_LENGTH)
        return Refused(400, "The sign-in takes {\"Key\": \"title secret key\"}", outcome, "InvalidParams");
    const std::string& key = body["Key"].get_ref<const std::string&>();
    const int64_t now = clock_();
    int retryAfter = 0;
    std::string keyName;
    try {
        keyName = api_.AuthenticateKey(key, request.address, now, retryAfter);
    } catch (const CallFailure& failure) {
        outcome = std::string(wire::ErrorName(failure.error.code));
        // A wait above 0 set by AuthenticateKey turns the refusal into a 429 with the failure's
        // own message. Otherwise the client gets one fixed 401 text, and the specific error name
        // goes only to the outcome.
        HttpResponse refused = WebReplies::Error(retryAfter > 0 ? 429 : 401,
            retryAfter > 0 ? failure.error.message : "That is no valid title secret key");
        refused.retryAfterSeconds = retryAfter;
        return refused;
    }
    // Open does not check the key itself, so it must come after AuthenticateKey has accepted it.
    const std::string token = sessions_.Open(key, now);
    HttpResponse response = WebReplies::Json(200, SessionReply(keyName, ConsoleSessions::CsrfTokenOf(token)));
    // Max-Age counts seconds: 43,200,000 ms become 43200, so the cookie lasts as long as the
    // session can at most.
    response.headers.emplace_back("Set-Cookie", Cookie(token, ConsoleSessions::LIFETIME_MS / 1000));
    return response;
}

// Shared by the sign-in and GET session, so a reloaded page gets the same data as a fresh sign-in.
// The first configured currency and statistic are the ones reported, and null where the title has
// none.
Json ConsoleApi::SessionReply(const std::string& keyName, const std::string& csrfToken) const
{
    Json items = Json::array();
    for (const auto& item : title_.catalog)
        items.push_back({ { "ItemId", item.itemId }, { "ItemClass", item.itemClass ? Json(*item.itemClass) : Json() } });
    const Json about = { { "Currency", title_.currencies.empty() ? Json() : Json(title_.currencies.front().code) },
        { "Statistic", title_.statistics.empty() ? Json() : Json(title_.statistics.front().name) }, { "Items", items } };
    return { { "KeyName", keyName }, { "CsrfToken", csrfToken }, { "Title", about } };
}

HttpResponse ConsoleApi::SignOut(const std::string& token)
{
    sessions_.End(token);
    HttpResponse response = WebReplies::Json(200, Json::object());
    // An empty value with Max-Age 0 makes the browser drop the cookie. Name and Path must equal
    // those used at sign-in, or the browser would treat it as a different cookie.
    response.headers.emplace_back("Set-Cookie", Cookie("", 0));
    return response;
}

HttpResponse ConsoleApi::Players(const WebRequest& request)
{
    const std::string text = QueryString::Of(request.target).Get("q").value_or("");
    // A missing q counts as empty and is refused. The limit is in bytes, so text in a multi-byte
    // script reaches it with fewer characters.
    if (text.empty() || text.size() > MAX_SEARCH_LENGTH)
        return WebReplies::Error(400, "Search with q= of 1 to " + std::to_string(MAX_SEARCH_LENGTH) + " bytes");
    std::vector<PlayerDirectory::Found> found;
    {
        // The lease ends with this block, before the reply is built.
        DatabasePool::Lease db(pool_);
        found = PlayerDirectory::Search(*db, text);
    }
    Json players = Json::array();
    for (const auto& player : found)
        players.push_back({ { "PlayFabId", player.playFabId },
            { "DisplayName", player.displayName ? Json(*player.displayName) : Json() },
            { "Created", Clocks::IsoTime(player.createdMs) } });
    return WebReplies::Json(200, { { "Players", players } });
}

HttpResponse ConsoleApi::Audit(const WebRequest& request)
{
    const QueryString query = QueryString::Of(request.target);
    AuditLog::Filter filter;
    filter.limit = AUDIT_PAGE;
    // An empty player= or actor= is treated like an absent one and leaves that filter unset.
    if (auto player = query.Get("player"); player && !player->empty())
        filter.playFabId = *player;
    if (auto actor = query.Get("actor"); actor && !actor->empty())
        filter.actor = *actor;
    long long before = INT64_MAX;
    if (!query.Number("before", 1, INT64_MAX, before))
        return WebReplies::Error(400, "before= takes an entry's id");
    filter.before = before;
    std::vector<AuditLog::Entry> entries;
    {
        DatabasePool::Lease db(pool_);
        entries = AuditLog::Read(*db, filter);
    }
    Json rows = Json::array();
    for (const auto& entry : entries)
        rows.push_back({ { "Id", entry.id }, { "Time", Clocks::IsoTime(entry.atMs) }, { "Actor", entry.actor },
            { "Call", entry.call }, { "PlayFabId", entry.playFabId }, { "Change", entry.change } });
    // A page shorter than AUDIT_PAGE is the last one and gets null. A full page gets the id of its
    // last entry, to be sent as the next before=, even if nothing follows it.
    const Json next = entries.size() == AUDIT_PAGE ? Json(entries.back().id) : Json();
    return WebReplies::Json(200, { { "Entries", rows }, { "Next", next } });
}

HttpResponse ConsoleApi::Position(const WebRequest& request)
{
    const std::string playFabId = QueryString::Of(request.target).Get("player").value_or("");
    if (playFabId.empty() || title_.statistics.empty())
        return WebReplies::Error(400, "position?player= takes a PlayFabId");
    Caller player;
    try {
        // The lease lasts only for the lookup, so no connection from it is held while the
        // leaderboard is asked.
        DatabasePool::Lease db(pool_);
        player = PlayerDirectory::Find(*db, playFabId);
    } catch (const CallFailure& failure) {
        return WebReplies::Error(404, failure.error.message);
    }
    const auto entry = api_.leaderboards().EntryOf(player, title_.statistics.front().name);
    return WebReplies::Json(200, { { "Position", entry ? Json(entry->position) : Json() } });
}

HttpResponse ConsoleApi::Call(const WebRequest& request, const std::string& name,
    const ConsoleSessions::Session& session, std::string& outcome)
{
    ApiRequest call;
    // Serve has matched "Server/" or "Admin/", so a slash is present. Only the first one splits:
    // "Admin/A/B" gives the api "Admin" and the call "A/B".
    const size_t slash = name.find('/');
    call.api = name.substr(0, slash);
    call.call = name.substr(slash + 1);
    call.contentType = request.contentType;
    call.body = request.body;
    call.requestId = request.requestId;
    call.address = request.address;
    call.actor = "console:" + session.keyName;
    ApiReply reply = api_.Handle(call);
    outcome = reply.outcome;
    HttpResponse response;
    response.status = reply.status;
    response.body = std::move(reply.body);
    response.retryAfterSeconds = reply.retryAfterSeconds;
    // This response is assembled by hand from the dispatcher's reply, so the cache header and
    // WebReplies::Secure have to be applied here.
    response.headers.emplace_back("Cache-Control", "no-store");
    WebReplies::Secure(response);
    return response;
}

} // namespace tk::server
