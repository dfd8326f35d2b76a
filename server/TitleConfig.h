#pragma once
// The title the server serves: its id, currencies, statistics, catalogue,
// stores, which calls clients may make and the limits that keep one client
// from hurting the rest. Read from a JSON file (assets/title.json) and checked
// whole before the server takes any request.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wire/EconomyMessages.h"
#include "wire/JsonFields.h"

namespace tk::server {

using wire::Length;
using wire::Range;

inline constexpr int64_t INT32_TOP = std::numeric_limits<int32_t>::max();

struct CurrencyConfig {
    std::string code;
    int32_t initialBalance = 0;
    template <class V>
    void Fields(V& v)
    {
        v.Required("code", code, wire::CurrencyCode {});
        v.Optional("initialBalance", initialBalance, Range { 0, INT32_TOP });
    }
};

enum class Aggregation { Last, Max, Min, Sum };

struct StatisticConfig {
    std::string name;
    std::string aggregation = "Last"; // Last, Max, Min or Sum
    template <class V>
    void Fields(V& v)
    {
        v.Required("name", name, Length { 1, 50 });
        v.Optional("aggregation", aggregation);
    }
    Aggregation Kind() const;
};

struct CatalogItemConfig {
    std::string itemId;
    std::optional<std::string> itemClass;
    std::map<std::string, uint32_t> prices; // currency code -> price
    template <class V>
    void Fields(V& v)
    {
        v.Required("itemId", itemId, Length { 1, 100 });
        v.Optional("itemClass", itemClass, Length { 1, 100 });
        v.Optional("prices", prices);
    }
};

struct StoreItemConfig {
    std::string itemId;
    std::map<std::string, uint32_t> prices; // this store's prices
    template <class V>
    void Fields(V& v)
    {
        v.Required("itemId", itemId, Length { 1, 100 });
        v.Required("prices", prices);
    }
};

struct StoreConfig {
    std::string storeId;
    std::vector<StoreItemConfig> items;
    template <class V>
    void Fields(V& v)
    {
        v.Required("storeId", storeId, Length { 1, 100 });
        v.Required("items", items);
    }
};

struct LimitsConfig {
    int32_t displayNameMinLength = 2; // code points
    int32_t displayNameMaxLength = 25;
    int32_t currencyAddPerCall = wire::AddUserVirtualCurrencyRequest::MAX_AMOUNT_PER_CALL;
    int32_t currencyAddPerDay = 20000;
    int32_t sessionTicketHours = 24;
    // Accounts a client creates with LoginWithCustomID need an id at least
    // this long, so that a typed name (the tester login) never reaches one.
    int32_t minCreatedCustomIdLength = 32;
    int32_t ticketRequestsPerSecond = 20;
    int32_t ticketRequestBurst = 60;
    int32_t addressRequestsPerSecond = 200;
    int32_t addressRequestBurst = 600;
    // Failed sign-ins of one id from one address within the window below.
    int32_t failedLoginsPerAddress = 10;
    int32_t failedLoginWindowSeconds = 300;
    template <class V>
    void Fields(V& v)
    {
        v.Optional("displayNameMinLength", displayNameMinLength, Range { 1, 100 });
        v.Optional("displayNameMaxLength", displayNameMaxLength, Range { 1, 100 });
        v.Optional("currencyAddPerCall", currencyAddPerCall, Range { 0, INT32_TOP });
        v.Optional("currencyAddPerDay", currencyAddPerDay, Range { 0, INT32_TOP });
        v.Optional("sessionTicketHours", sessionTicketHours, Range { 1, 24 * 365 });
        v.Optional("minCreatedCustomIdLength", minCreatedCustomIdLength, Range { 1, 100 });
        v.Optional("ticketRequestsPerSecond", ticketRequestsPerSecond, Range { 1, 1000000 });
        v.Optional("ticketRequestBurst", ticketRequestBurst, Range { 1, 1000000 });
        v.Optional("addressRequestsPerSecond", addressRequestsPerSecond, Range { 1, 1000000 });
        v.Optional("addressRequestBurst", addressRequestBurst, Range { 1, 1000000 });
        v.Optional("failedLoginsPerAddress", failedLoginsPerAddress, Range { 1, 1000000 });
        v.Optional("failedLoginWindowSeconds", failedLoginWindowSeconds, Range { 1, 86400 });
    }
};

struct TitleConfig {
    std::string titleId;
    std::vector<CurrencyConfig> currencies;
    std::vector<StatisticConfig> statistics;
    std::vector<CatalogItemConfig> catalog;
    std::vector<StoreConfig> stores;
    std::vector<std::string> allowedClientCalls;
    LimitsConfig limits;
    template <class V>
    void Fields(V& v)
    {
        v.Required("titleId", titleId, Length { 1, 100 });
        v.Required("currencies", currencies);
        v.Required("statistics", statistics);
        v.Required("catalog", catalog);
        v.Required("stores", stores);
        v.Required("allowedClientCalls", allowedClientCalls);
        v.Optional("limits", limits);
    }

    // Reads and checks a title file; on failure the errors name the file and
    // the field, and nothing is returned.
    static std::optional<TitleConfig> Load(const std::string& path, std::vector<std::string>& errors);
    // The same for JSON text already in memory; `source` names it in errors.
    static std::optional<TitleConfig> Parse(const std::string& text, const std::string& source,
        std::vector<std::string>& errors);

    const CurrencyConfig* FindCurrency(const std::string& code) const;
    const StatisticConfig* FindStatistic(const std::string& name) const;
    const CatalogItemConfig* FindItem(const std::string& itemId) const;
    const StoreConfig* FindStore(const std::string& storeId) const;
    bool AllowsCall(const std::string& call) const;

private:
    void CheckConsistency(wire::FieldErrors& errors) const;
};

} // namespace tk::server
