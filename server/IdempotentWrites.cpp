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

std::optional<wire::Json> IdempotentWrites::Recall(Database& db, const Caller& caller, const std::string& key,
    const std::string& requestHash)
{
    auto query = db.Prepare("SELECT body_hash, reply FROM replies WHERE player_id = ? AND request_id = ? "
                            "AND (created_ms > ? OR call IN "
        + KeptForeverCalls() + ")");
    query->Bind(1, caller.id).Bind(2, key).Bind(3, clock_() - KEEP_MS);
    if (!query->Step())
        return std::nullopt;
    if (query->Text(0) != requestHash)
        throw CallFailure(wire::WireError::InvalidParam(wire::REQUEST_ID_HEADER,
            "was already used for a different request; send a new key for a new request"));
    return wire::Json::parse(query->Text(1));
}

void IdempotentWrites::Remember(Database& db, const Caller& caller, const std::string& key, const std::string& call,
    const std::string& requestHash, const wire::Json& data)
{
    const int64_t now = clock_();
    db.Prepare("DELETE FROM replies WHERE created_ms <= ? AND call NOT IN " + KeptForeverCalls())
        ->Bind(1, now - KEEP_MS)
        .Run();
    auto insert = db.Prepare("INSERT INTO replies (player_id, request_id, call, body_hash, reply, created_ms) "
                             "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (player_id, request_id) DO UPDATE SET "
                             "call = excluded.call, body_hash = excluded.body_hash, reply = excluded.reply, "
                             "created_ms = excluded.created_ms");
    insert->Bind(1, caller.id).Bind(2, key).Bind(3, call).Bind(4, requestHash).Bind(5, data.dump()).Bind(6, now).Run();
}

} // namespace tk::server
