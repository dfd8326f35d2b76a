/*
 * Keeps sign-ins as rows of the sessions table: Issue adds one, Verify turns a presented ticket
 * back into its player, and EndAll removes a player's rows. The methods share no state but that
 * table, and time is passed in, so Issue and Verify must be given the same clock.
 */
#include "SessionTickets.h"

#include "Secrets.h"

namespace tk::server {

using wire::ErrorCode;

std::string SessionTickets::Issue(Database& db, int64_t playerId, int64_t nowMs, int64_t lifetimeMs)
{
    // Sweeps the expired rows of all players, not just this one's.
    db.Prepare("DELETE FROM sessions WHERE expires_ms <= ?")->Bind(1, nowMs).Run();
    std::string ticket = Secrets::RandomHex(TICKET_BYTES);
    auto insert = db.Prepare("INSERT INTO sessions (ticket_hash, player_id, expires_ms) VALUES (?, ?, ?)");
    insert->Bind(1, Secrets::Sha256Hex(ticket)).Bind(2, playerId).Bind(3, nowMs + lifetimeMs).Run();
    return ticket;
}

Caller SessionTickets::Verify(Database& db, const std::string& ticket, int64_t nowMs)
{
    if (ticket.empty())
        throw CallFailure(ErrorCode::NotAuthenticated, "This call needs the X-Authorization header of a signed-in player");
    // A ticket is 64 lowercase hex digits, two for each byte; anything else is refused without a
    // query.
    bool wellFormed = ticket.size() == TICKET_BYTES * 2;
    for (char c : ticket)
        wellFormed = wellFormed && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    if (!wellFormed)
        throw CallFailure(ErrorCode::InvalidSessionTicket, "The session ticket is not valid");
    auto query = db.Prepare("SELECT s.player_id, p.playfab_id, s.expires_ms FROM sessions s "
                            "JOIN players p ON p.id = s.player_id WHERE s.ticket_hash = ?");
    query->Bind(1, Secrets::Sha256Hex(ticket));
    if (!query->Step())
        throw CallFailure(ErrorCode::InvalidSessionTicket, "The session ticket is not valid");
    // Expired rows stay until the next Issue, so the time is checked here too. A ticket expiring
    // at 5000 is already refused at 5000.
    if (query->Int(2) <= nowMs)
        throw CallFailure(ErrorCode::InvalidSessionTicket, "The session ticket has expired; sign in again");
    return Caller { query->Int(0), query->Text(1) };
}

void SessionTickets::EndAll(Database& db, int64_t playerId)
{
    db.Prepare("DELETE FROM sessions WHERE player_id = ?")->Bind(1, playerId).Run();
}

} // namespace tk::server
