/*
 * Keeps sessions as database rows found by the hash of their token. Open inserts a row, Use checks
 * and refreshes it, and End deletes it. Use and End turn malformed tokens away before they touch
 * the database.
 */
#include "ConsoleSessions.h"

#include "Secrets.h"

namespace tk::server {

ConsoleSessions::ConsoleSessions(DatabasePool& pool)
    : pool_(pool)
{
}

bool ConsoleSessions::WellFormed(const std::string& token)
{
    // TOKEN_BYTES of 32 make 64 hex digits; uppercase digits are refused.
    if (token.size() != TOKEN_BYTES * 2)
        return false;
    for (char c : token)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string ConsoleSessions::CsrfTokenOf(const std::string& token)
{
    // The label makes this differ from the plain hash stored as token_hash, so the stored value
    // cannot serve as the CSRF token.
    return Secrets::Sha256Hex("console csrf\n" + token);
}

std::string ConsoleSessions::Open(const std::string& secretKey, int64_t nowMs)
{
    const std::string token = Secrets::RandomHex(TOKEN_BYTES);
    pool_.Run([&](Database& db) {
        db.Prepare("DELETE FROM console_sessions WHERE used_ms <= ? OR created_ms <= ?")
            ->Bind(1, nowMs - IDLE_MS)
            .Bind(2, nowMs - LIFETIME_MS)
            .Run();
        db.Prepare("INSERT INTO console_sessions (token_hash, key_hash, created_ms, used_ms) VALUES (?, ?, ?, ?)")
            ->Bind(1, Secrets::Sha256Hex(token))
            .Bind(2, Secrets::Sha256Hex(secretKey))
            .Bind(3, nowMs)
            .Bind(4, nowMs)
            .Run();
    });
    return token;
}

std::optional<ConsoleSessions::Session> ConsoleSessions::Use(const std::string& token, int64_t nowMs)
{
    if (!WellFormed(token))
        return std::nullopt;
    const std::string hash = Secrets::Sha256Hex(token);
    return pool_.Run([&](Database& db) -> std::optional<Session> {
        std::string keyName;
        {
            // The join yields no row once the key is gone from secret_keys, which ends the
            // sessions opened with it.
            auto query = db.Prepare("SELECT k.name, s.created_ms, s.used_ms FROM console_sessions s"
                                    " JOIN secret_keys k ON k.key_hash = s.key_hash WHERE s.token_hash = ?");
            query->Bind(1, hash);
            if (!query->Step())
                return std::nullopt;
            // Reaching a limit counts as past it: a session last used exactly 30 minutes ago is
            // refused.
            if (query->Int(1) <= nowMs - LIFETIME_MS || query->Int(2) <= nowMs - IDLE_MS)
                return std::nullopt;
            keyName = query->Text(0);
        }
        // created_ms stays untouched, so activity extends the idle limit but never the total
        // lifetime.
        db.Prepare("UPDATE console_sessions SET used_ms = ? WHERE token_hash = ?")->Bind(1, nowMs).Bind(2, hash).Run();
        return Session { keyName, CsrfTokenOf(token) };
    });
}

void ConsoleSessions::End(const std::string& token)
{
    if (!WellFormed(token))
        return;
    pool_.Run([&](Database& db) {
        db.Prepare("DELETE FROM console_sessions WHERE token_hash = ?")->Bind(1, Secrets::Sha256Hex(token)).Run();
    });
}

} // namespace tk::server
