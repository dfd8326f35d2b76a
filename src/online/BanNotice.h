#pragma once
// What the player reads when the backend refuses the account for a ban: the
// phrase of a ban without an end (ACCOUNT_BANNED_MESSAGE, BackendCall.h), or
// of one with its end in local time ("2027-01-02 15:00"). The end comes from
// the refusal's details, which name the ban's reason and, under it, the ISO
// time it ends or "Indefinite".

#include <ctime>
#include <optional>
#include <string>

namespace tk {
struct BackendError;
}

namespace tk::game {

// {0}: the local time the ban ends.
inline constexpr const char* ACCOUNT_BANNED_UNTIL_MESSAGE = "msg_account_banned_until";

// The message in the current language.
std::string BanNotice(const BackendError& refusal);

// The moment of an ISO time "YYYY-MM-DDTHH:MM:SS[.fff]Z"; nothing for any
// other text.
std::optional<std::time_t> ParseIsoTime(const std::string& text);

} // namespace tk::game
