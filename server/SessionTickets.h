#pragma once
// Session tickets: 32 random bytes handed to the player once, kept by the
// server only as their SHA-256, valid until they expire.

#include <optional>
#include <string>

#include "CallFailure.h"
#include "storage/Database.h"

namespace tk::server {

class SessionTickets {
public:
    static constexpr size_t TICKET_BYTES = 32;

    // A new ticket for `playerId`, stored (hashed) in the open transaction
    // of `db`; tickets past their time are dropped on the way.
    static std::string Issue(Database& db, int64_t playerId, int64_t nowMs, int64_t lifetimeMs);
    // The player a ticket belongs to. Throws CallFailure: NotAuthenticated
    // without a ticket, InvalidSessionTicket for one that is unknown, forged
    // or expired.
    static Caller Verify(Database& db, const std::string& ticket, int64_t nowMs);
    // Ends every ticket of `playerId` at once.
    static void EndAll(Database& db, int64_t playerId);
};

} // namespace tk::server
