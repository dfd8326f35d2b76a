/*
 * Turns a ban refusal into the text the player reads. BanNotice takes the end from BanEnd, which
 * returns the first detail that ParseIsoTime accepts, and puts it in local time into the
 * translated phrase. If no end is found or the formatting fails, it falls back to the phrase
 * without an end.
 */
#include "online/BanNotice.h"

#include <cctype>
#include <cstdio>

#include "platform/backend/BackendCall.h"
#include "platform/l10n/CompositeFormat.h"
#include "platform/l10n/Localization.h"

namespace tk::game {

namespace {

// The end of the ban the refusal names, if it has one.
std::optional<std::time_t> BanEnd(const BackendError& refusal)
{
    for (const auto& [reason, ends] : refusal.details)
        for (const std::string& end : ends)
            if (auto moment = ParseIsoTime(end))
                return moment;
    return std::nullopt;
}

// Running past the end of the text counts as a mismatch, so ParseIsoTime can call this before it
// has checked the length.
bool Digits(const std::string& text, size_t from, size_t count)
{
    for (size_t i = from; i < from + count; ++i)
        if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

} // namespace

std::optional<std::time_t> ParseIsoTime(const std::string& text)
{
    // "2027-01-02T06:00:00" then an optional fraction, then "Z".
    if (!Digits(text, 0, 4) || text.size() < 20 || text[4] != '-' || !Digits(text, 5, 2) || text[7] != '-'
        || !Digits(text, 8, 2) || text[10] != 'T' || !Digits(text, 11, 2) || text[13] != ':' || !Digits(text, 14, 2)
        || text[16] != ':' || !Digits(text, 17, 2))
        return std::nullopt;
    // At least 20 characters are certain by now, so index 19 exists and holds either the dot or
    // the closing Z.
    size_t at = 19;
    if (text[at] == '.') {
        ++at;
        const size_t digitsFrom = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        if (at == digitsFrom)
            return std::nullopt;
    }
    // The Z must be the last character. With ".5Z" after the seconds, at stops at 21 and the size
    // is 22.
    if (at + 1 != text.size() || text[at] != 'Z')
        return std::nullopt;
    std::tm utc {};
    // std::tm counts years from 1900 and months from 0, so 2027-01 is stored as 127 and 0.
    utc.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    utc.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    utc.tm_mday = std::stoi(text.substr(8, 2));
    utc.tm_hour = std::stoi(text.substr(11, 2));
    utc.tm_min = std::stoi(text.substr(14, 2));
    utc.tm_sec = std::stoi(text.substr(17, 2));
    // Checked by hand because timegm would carry month 13 over into the next year instead of
    // refusing it.
    if (utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 || utc.tm_min > 59
        || utc.tm_sec > 60)
        return std::nullopt;
    // timegm reads the fields as UTC; mktime would shift them by the local zone.
    return timegm(&utc);
}

std::string BanNotice(const BackendError& refusal)
{
    std::optional<std::time_t> end = BanEnd(refusal);
    if (!end)
        return Localization::Get(ACCOUNT_BANNED_MESSAGE);
    std::tm local {};
    localtime_r(&*end, &local);
    char when[64];
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min);
    FormatResult text = Format(Localization::Get(ACCOUNT_BANNED_UNTIL_MESSAGE), std::string(when));
    return text.ok() ? text.text : Localization::Get(ACCOUNT_BANNED_MESSAGE);
}

} // namespace tk::game
