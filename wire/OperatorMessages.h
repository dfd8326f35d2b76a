/*
 * Describes the requests and results for looking up a player's account, inventory and statistics,
 * changing currency and items, banning, and deleting an account. Requests that carry just a player
 * id derive from PlayerRequest, and the two currency changes share a base in the same way. Each
 * derived type adds its own CALL, so the types stay distinct while their field list is written
 * once. Rules in Fields() bind when a message is decoded, not when it is encoded.
 */
#pragma once
// The calls an operator's tools make with a title secret key (X-SecretKey):
// the Server and Admin calls. Each names the player it acts on by PlayFabId.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wire/AccountMessages.h"
#include "wire/EconomyMessages.h"
#include "wire/JsonFields.h"
#include "wire/LeaderboardMessages.h"

namespace tk::wire {

inline constexpr size_t MAX_BANS_PER_CALL = 100;
inline constexpr size_t MAX_GRANTS_PER_CALL = 100;
inline constexpr size_t MAX_BAN_REASON_LENGTH = 140;
// A century: a ban's end stays a four-digit year.
inline constexpr int64_t MAX_BAN_HOURS = 100LL * 365 * 24;

// A request that names one player and nothing else.
struct PlayerRequest {
    std::string playFabId;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
    }
};

// The inherited Fields() is enough to make this a Message; a field added to PlayerRequest would
// appear in every request derived from it.
struct GetUserAccountInfoRequest : PlayerRequest {
    static constexpr const char* CALL = "GetUserAccountInfo";
};

struct GetUserAccountInfoResult {
    UserAccountInfo userInfo;
    template <class V>
    void Fields(V& v)
    {
        v.Required("UserInfo", userInfo);
    }
};

struct ServerGetUserInventoryRequest : PlayerRequest {
    static constexpr const char* CALL = "GetUserInventory";
};

struct ServerGetUserInventoryResult {
    std::string playFabId;
    std::vector<ItemInstance> inventory;
    // Keys are taken as they come, since no CurrencyCode rule applies to them here. A bad amount
    // under "GO" is reported as VirtualCurrency.GO.
    std::map<std::string, int32_t> virtualCurrency;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId);
        v.Required("Inventory", inventory);
        v.Required("VirtualCurrency", virtualCurrency);
    }
};

// The request of the Server's AddUserVirtualCurrency and
// SubtractUserVirtualCurrency.
struct ServerModifyCurrencyRequest {
    std::string playFabId;
    std::string virtualCurrency;
    int32_t amount = 0;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
        v.Required("VirtualCurrency", virtualCurrency, CurrencyCode {});
        // The amount is never negative once decoded: the direction comes from the call, so a minus
        // sign cannot turn a subtraction into an addition. Zero passes.
        v.Required("Amount", amount, Range { 0, std::numeric_limits<int32_t>::max() });
    }
};

struct ServerAddCurrencyRequest : ServerModifyCurrencyRequest {
    static constexpr const char* CALL = "AddUserVirtualCurrency";
};

struct ServerSubtractCurrencyRequest : ServerModifyCurrencyRequest {
    static constexpr const char* CALL = "SubtractUserVirtualCurrency";
};

struct GrantItemsToUserRequest {
    static constexpr const char* CALL = "GrantItemsToUser";
    std::string playFabId;
    std::vector<std::string> itemIds;
    std::optional<std::string> catalogVersion;
    std::optional<std::string> annotation;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
        // The limit counts entries, not distinct ids: 100 pass, 101 are refused, and an id given
        // twice counts twice.
        v.Required("ItemIds", itemIds, MaxItems { MAX_GRANTS_PER_CALL });
        // The reader decodes into a temporary and assigns it only if the rules hold, so a refused
        // value leaves this member empty.
        v.Optional("CatalogVersion", catalogVersion, Length { 1, MAX_ID_LENGTH });
        v.Optional("Annotation", annotation, Length { 1, 1000 });
    }
};

// One item of a grant: Result is false for an item the catalog lacks.
struct GrantedItemInstance {
    std::string playFabId;
    std::string itemId;
    // An empty optional is left out of the JSON rather than written as null, so a row without an
    // instance has no ItemInstanceId key.
    std::optional<std::string> itemInstanceId;
    std::optional<std::string> itemClass;
    std::optional<std::string> purchaseDate;
    uint32_t unitPrice = 0;
    bool result = false;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId);
        v.Required("ItemId", itemId);
        v.Optional("ItemInstanceId", itemInstanceId);
        v.Optional("ItemClass", itemClass);
        v.Optional("PurchaseDate", purchaseDate);
        // Price and result are written even at their defaults, 0 and false, and a reader reports a
        // row that lacks either one.
        v.Required("UnitPrice", unitPrice);
        v.Required("Result", result);
    }
};

struct GrantItemsToUserResult {
    std::vector<GrantedItemInstance> itemGrantResults;
    template <class V>
    void Fields(V& v)
    {
        v.Required("ItemGrantResults", itemGrantResults);
    }
};

struct RevokeInventoryItemRequest {
    static constexpr const char* CALL = "RevokeInventoryItem";
    std::string playFabId;
    std::string itemInstanceId;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
        v.Required("ItemInstanceId", itemInstanceId, Length { 1, MAX_ID_LENGTH });
    }
};

struct GetPlayerStatisticsRequest {
    static constexpr const char* CALL = "GetPlayerStatistics";
    std::string playFabId;
    // Absent and empty differ here: a missing key or null leaves this without a value, while []
    // gives an empty vector.
    std::optional<std::vector<std::string>> statisticNames;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
        v.Optional("StatisticNames", statisticNames);
    }
};

struct StatisticValue {
    std::string statisticName;
    int32_t value = 0;
    // Unsigned, so -1 is refused with "must be an integer from 0 to 4294967295".
    uint32_t version = 0;
    template <class V>
    void Fields(V& v)
    {
        v.Required("StatisticName", statisticName);
        v.Required("Value", value);
        v.Required("Version", version);
    }
};

struct GetPlayerStatisticsResult {
    std::string playFabId;
    std::vector<StatisticValue> statistics;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId);
        v.Required("Statistics", statistics);
    }
};

// Shares its CALL and its StatisticUpdate entries with UpdatePlayerStatisticsRequest and adds the
// player's id. The limit of 25 is written out in both structs, so a change to one must be repeated
// in the other to keep them equal.
struct ServerUpdatePlayerStatisticsRequest {
    static constexpr const char* CALL = "UpdatePlayerStatistics";
    std::string playFabId;
    std::vector<StatisticUpdate> statistics;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
        v.Required("Statistics", statistics, MaxItems { 25 });
    }
};

struct BanRequest {
    std::string playFabId;
    std::optional<std::string> reason;
    std::optional<uint32_t> durationInHours; // none: the ban has no end
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId, Length { 1, MAX_ID_LENGTH });
        // An empty reason is refused, so a ban without one must leave the key out.
        v.Optional("Reason", reason, Length { 1, MAX_BAN_REASON_LENGTH });
        // The limit works out at 100 * 365 * 24 = 876000 hours, so 876000 passes and 876001 is
        // refused. The uint32_t widens to int64_t for the check without loss. Zero passes too and
        // stays distinct from a missing duration.
        v.Optional("DurationInHours", durationInHours, Range { 0, MAX_BAN_HOURS });
    }
};

struct BanUsersRequest {
    static constexpr const char* CALL = "BanUsers";
    std::vector<BanRequest> bans;
    template <class V>
    void Fields(V& v)
    {
        // One bad entry fails the whole request: Decode then returns nothing, with the problem
        // under a path such as Bans[2].DurationInHours, so no shorter list of good entries comes
        // out.
        v.Required("Bans", bans, MaxItems { MAX_BANS_PER_CALL });
    }
};

struct BanInfo {
    bool active = false;
    std::string banId;
    // Both times travel as plain text, and decoding checks only that they are strings.
    std::optional<std::string> created;
    std::optional<std::string> expires;
    std::string playFabId;
    std::optional<std::string> reason;
    template <class V>
    void Fields(V& v)
    {
        v.Required("Active", active);
        v.Required("BanId", banId);
        v.Optional("Created", created);
        v.Optional("Expires", expires);
        v.Required("PlayFabId", playFabId);
        v.Optional("Reason", reason);
    }
};

// The reply of BanUsers, GetUserBans, RevokeBans and RevokeAllBansForUser.
struct BanDataResult {
    std::vector<BanInfo> banData;
    template <class V>
    void Fields(V& v)
    {
        v.Required("BanData", banData);
    }
};

struct GetUserBansRequest : PlayerRequest {
    static constexpr const char* CALL = "GetUserBans";
};

struct RevokeAllBansForUserRequest : PlayerRequest {
    static constexpr const char* CALL = "RevokeAllBansForUser";
};

// Picks out bans by their own ids and carries no player id, which is why it does not derive from
// PlayerRequest.
struct RevokeBansRequest {
    static constexpr const char* CALL = "RevokeBans";
    std::vector<std::string> banIds;
    template <class V>
    void Fields(V& v)
    {
        v.Required("BanIds", banIds, MaxItems { MAX_BANS_PER_CALL });
    }
};

struct DeleteMasterPlayerAccountRequest : PlayerRequest {
    static constexpr const char* CALL = "DeleteMasterPlayerAccount";
};

struct DeleteMasterPlayerAccountResult {
    std::string jobReceiptId;
    std::vector<std::string> titleIds;
    template <class V>
    void Fields(V& v)
    {
        v.Required("JobReceiptId", jobReceiptId);
        // An empty list is written as [] and decodes again, but a reply without the key is
        // refused.
        v.Required("TitleIds", titleIds);
    }
};

} // namespace tk::wire
