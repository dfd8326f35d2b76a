#include "IdempotentWrites.h"

#include "Secrets.h"
#include "wire/Calls.h"
#include "wire/EconomyMessages.h"

namespace tk::server {

namespace {

// The calls whose keys never expire, as an SQL list.
const std::string& KeptForeverCalls()
{
    static const std::string list = std::string("('") + wire::AddUserVirtualCurrencyRequest::CALL + "', '"
        + wire::SubtractUserVirtualCurrencyRequest::CALL + "')";
    return list;
}

} // namespace

IdempotentWrites::IdempotentWrites(DatabasePool& pool, Clock clock)
    : pool_(pool)
    , clock_(std::move(clock))
{
}

void IdempotentWrites::CheckKey(const std::string& key)
{
    if (!wire::IsValidRequestId(key))
        throw CallFailure(wire::WireError::InvalidParam(wire::REQUEST_ID_HEADER,
            "must be 1 to " + std::to_string(wire::MAX_REQUEST_ID_LENGTH) + " printable ASCII characters"));
}

std::string IdempotentWrites::HashOf(const std::string& call, const wire::Json& request)
{
    return Secrets::Sha256Hex(call + "\n" + request.dump());
}

namespace {

wire::Json StoredRefusal(const wire::WireError& error)
{
    return { { "code", static_cast<int>(error.code) }, { "message", error.message }, { "details", error.details },
        { "status", error.httpStatus } };
}

wire::WireError RefusalFrom(const wire::Json& stored)
{
    wire::WireError error;
    error.code = wire::ErrorCodeFromNumber(stored.at("code").get<int>()).value_or(wire::ErrorCode::InternalServerError);
    error.message = stored.at("message").get<std::string>();
    error.details = stored.at("details").get<wire::FieldErrors>();
    error.httpStatus = stored.at("status").get<int>();
    return error;
}

} // namespace

std::optional<IdempotentWrites::Answer> IdempotentWrites::Recall(Database& db, const Caller& caller,
    const std::string& key, const std::string& requestHash)
{
    auto query = db.Prepare("SELECT body_hash, reply, refused FROM replies WHERE player_id = ? AND request_id = ? "
                            "AND (created_ms > ? OR call IN "
        + KeptForeverCalls() + ")");
    query->Bind(1, caller.id).Bind(2, key).Bind(3, clock_() - KEEP_MS);
    if (!query->Step())
        return std::nullopt;
    if (query->Text(0) != requestHash)
        throw CallFailure(wire::WireError::InvalidParam(wire::REQUEST_ID_HEADER,
            "was already used for a different request; send a new key for a new request"));
    Answer answer;
    wire::Json stored = wire::Json::parse(query->Text(1));
    if (query->Int(2))
        answer.refusal = RefusalFrom(stored);
    else
        answer.data = std::move(stored);
    return answer;
}

void IdempotentWrites::Remember(Database& db, const Caller& caller, const std::string& key, const std::string& call,
    const std::string& requestHash, const Answer& answer)
{
    const int64_t now = clock_();
    // The player's keys past their day are forgotten, so one may be taken
    // again; a coin call's never are. Only the caller's rows: writes of
    // different players never touch the same rows, so they never conflict.
    db.Prepare("DELETE FROM replies WHERE player_id = ? AND created_ms <= ? AND call NOT IN " + KeptForeverCalls())
        ->Bind(1, caller.id)
        .Bind(2, now - KEEP_MS)
        .Run();
    // A plain insert: a key another instance has just taken fails here, and
    // the write runs again and finds that instance's answer.
    auto insert = db.Prepare("INSERT INTO replies (player_id, request_id, call, body_hash, reply, refused, created_ms) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)");
    const std::string stored = answer.refusal ? StoredRefusal(*answer.refusal).dump() : answer.data.dump();
    insert->Bind(1, caller.id).Bind(2, key).Bind(3, call).Bind(4, requestHash).Bind(5, stored);
    insert->Bind(6, answer.refusal ? 1 : 0).Bind(7, now).Run();
}

void IdempotentWrites::SweepNowAndThen()
{
    const int64_t now = clock_();
    int64_t last = lastSweep_.load();
    if (now - last < SWEEP_EVERY_MS || !lastSweep_.compare_exchange_strong(last, now))
        return;
    try {
        pool_.Run([&](Database& db) {
            db.Prepare("DELETE FROM replies WHERE created_ms <= ? AND call NOT IN " + KeptForeverCalls())
                ->Bind(1, now - KEEP_MS)
                .Run();
        });
    } catch (const DatabaseError&) {
        // The call it follows is answered already; the next sweep tries again.
    }
}

} // namespace tk::server
