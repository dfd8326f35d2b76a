#pragma once
// Sign-in, profile, account and display-name calls.

#include <cstddef>
#include <optional>
#include <string>

#include "wire/JsonFields.h"

namespace tk::wire {

inline constexpr size_t MAX_ID_LENGTH = 100;

struct LoginWithCustomIdRequest {
    static constexpr const char* CALL = "LoginWithCustomID";
    // The largest honest reply: a session ticket, ids and a flag.
    static constexpr size_t MAX_REPLY_BYTES = 16 << 10;
    std::string titleId;
    std::string customId;
    bool createAccount = false;
    template <class V>
    void Fields(V& v)
    {
        v.Required("TitleId", titleId, Length { 1, MAX_ID_LENGTH });
        v.Required("CustomId", customId, Length { 1, MAX_ID_LENGTH });
        v.Optional("CreateAccount", createAccount);
    }
};

struct LoginWithGoogleAccountRequest {
    static constexpr const char* CALL = "LoginWithGoogleAccount";
    // The largest honest reply: a session ticket, ids and a flag.
    static constexpr size_t MAX_REPLY_BYTES = 16 << 10;
    std::string titleId;
    std::optional<std::string> serverAuthCode;
    bool createAccount = false;
    template <class V>
    void Fields(V& v)
    {
        v.Required("TitleId", titleId, Length { 1, MAX_ID_LENGTH });
        v.Optional("ServerAuthCode", serverAuthCode, Length { 0, 2048 });
        v.Optional("CreateAccount", createAccount);
    }
};

struct LoginResult {
    std::string playFabId;
    std::string sessionTicket;
    bool newlyCreated = false;
    std::optional<std::string> lastLoginTime; // absent on the first login
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
        v.Required("SessionTicket", sessionTicket, Length { 1, 1024 });
        v.Required("NewlyCreated", newlyCreated);
        v.Optional("LastLoginTime", lastLoginTime);
    }
};

struct GetPlayerProfileRequest {
    static constexpr const char* CALL = "GetPlayerProfile";
    // The largest honest reply: one player's ids and display name.
    static constexpr size_t MAX_REPLY_BYTES = 16 << 10;
    std::optional<std::string> playFabId; // none: the caller
    template <class V>
    void Fields(V& v)
    {
        v.Optional("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
    }
};

struct PlayerProfile {
    std::string playerId;
    std::string titleId;
    std::optional<std::string> displayName; // absent when unset
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayerId", playerId);
        v.Required("TitleId", titleId);
        v.Optional("DisplayName", displayName);
    }
};

struct GetPlayerProfileResult {
    PlayerProfile playerProfile;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayerProfile", playerProfile);
    }
};

struct GetAccountInfoRequest {
    static constexpr const char* CALL = "GetAccountInfo";
    // The largest honest reply: one account's ids and display name.
    static constexpr size_t MAX_REPLY_BYTES = 16 << 10;
    // At most one of these; none names the caller.
    std::optional<std::string> playFabId;
    std::optional<std::string> username;
    std::optional<std::string> email;
    std::optional<std::string> titleDisplayName;
    template <class V>
    void Fields(V& v)
    {
        v.Optional("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
        v.Optional("Username", username, Length { 1, MAX_ID_LENGTH });
        v.Optional("Email", email, Length { 1, 320 });
        v.Optional("TitleDisplayName", titleDisplayName, Length { 1, MAX_ID_LENGTH });
    }
};

struct UserTitleInfo {
    std::optional<std::string> displayName;
    std::optional<std::string> created;
    template <class V>
    void Fields(V& v)
    {
        v.Optional("DisplayName", displayName);
        v.Optional("Created", created);
    }
};

struct UserAccountInfo {
    std::string playFabId;
    std::optional<std::string> created;
    UserTitleInfo titleInfo;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId);
        v.Optional("Created", created);
        v.Required("TitleInfo", titleInfo);
    }
};

struct GetAccountInfoResult {
    UserAccountInfo accountInfo;
    template <class V>
    void Fields(V& v)
    {
        v.Required("AccountInfo", accountInfo);
    }
};

struct UpdateUserTitleDisplayNameRequest {
    static constexpr const char* CALL = "UpdateUserTitleDisplayName";
    // The largest honest reply: the name set.
    static constexpr size_t MAX_REPLY_BYTES = 16 << 10;
    // The title's own bounds are checked by the server; this is the widest
    // any title may set.
    std::string displayName;
    template <class V>
    void Fields(V& v)
    {
        v.Required("DisplayName", displayName, Length { 1, MAX_ID_LENGTH });
    }
};

struct UpdateUserTitleDisplayNameResult {
    std::string displayName;
    template <class V>
    void Fields(V& v)
    {
        v.Required("DisplayName", displayName);
    }
};

} // namespace tk::wire
