/*
 * Turns a title's JSON text into a checked configuration in three steps: parsing, decoding by the
 * rules each struct declares in Fields, and checking what spans several fields or lists. Load
 * reads the file and leaves the rest to Parse. Problems gather in one map keyed by field path, and
 * a single one means that no title is returned. The lookups scan the lists in order, and the
 * consistency check already uses some of them on the title it is checking.
 */
#include "TitleConfig.h"

#include <fstream>
#include <set>
#include <sstream>

#include "wire/Calls.h"

namespace tk::server {

// Any text but the three tested counts as Last. In a title that came through Parse that can only
// be "Last" itself, since CheckConsistency refuses other spellings, "max" in lower case included.
Aggregation StatisticConfig::Kind() const
{
    if (aggregation == "Max")
        return Aggregation::Max;
    if (aggregation == "Min")
        return Aggregation::Min;
    if (aggregation == "Sum")
        return Aggregation::Sum;
    return Aggregation::Last;
}

std::optional<TitleConfig> TitleConfig::Load(const std::string& path, std::vector<std::string>& errors)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, errors);
}

std::optional<TitleConfig> TitleConfig::Parse(const std::string& text, const std::string& source,
    std::vector<std::string>& errors)
{
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    wire::Json json = wire::Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        errors.push_back(source + ": not valid JSON");
        return std::nullopt;
    }
    wire::FieldErrors problems;
    auto title = wire::Decode<TitleConfig>(json, problems);
    if (title)
        title->CheckConsistency(problems);
    // A line reads, for example, title.json: statistics[2] repeats "wins".
    for (const auto& [field, list] : problems)
        for (const auto& problem : list)
            errors.push_back(source + ": " + field + " " + problem);
    // The problems decide and not `title`, which still holds a value when only the consistency
    // check found something.
    if (!problems.empty())
        return std::nullopt;
    return title;
}

void TitleConfig::CheckConsistency(wire::FieldErrors& errors) const
{
    // Marks each repeat at its own index and leaves the first occurrence alone: the names a, b, a
    // give one error, at [2].
    auto unique = [&](const std::string& list, auto& entries, auto key) {
        std::set<std::string> seen;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!seen.insert(key(entries[i])).second)
                errors[list + "[" + std::to_string(i) + "]"].push_back("repeats \"" + key(entries[i]) + "\"");
    };
    unique("currencies", currencies, [](auto& c) { return c.code; });
    unique("statistics", statistics, [](auto& s) { return s.name; });
    unique("catalog", catalog, [](auto& c) { return c.itemId; });
    unique("stores", stores, [](auto& s) { return s.storeId; });

    // Fields decodes the aggregation without a rule for its text, so the allowed words are
    // enforced here.
    for (size_t i = 0; i < statistics.size(); ++i) {
        const auto& a = statistics[i].aggregation;
        if (a != "Last" && a != "Max" && a != "Min" && a != "Sum")
            errors["statistics[" + std::to_string(i) + "].aggregation"].push_back("must be Last, Max, Min or Sum");
    }
    // Prices are decoded as unsigned 32-bit numbers but must fit a signed one: 2147483647 passes
    // and 2147483648 is refused. One price can earn both errors. An empty map passes, so a
    // catalogue item may have no price.
    auto checkPrices = [&](const std::string& path, const std::map<std::string, uint32_t>& prices) {
        for (const auto& [code, price] : prices) {
            if (!FindCurrency(code))
                errors[path + "." + code].push_back("is not a currency of the title");
            if (price > INT32_TOP)
                errors[path + "." + code].push_back("must be at most " + std::to_string(INT32_TOP));
        }
    };
    for (size_t i = 0; i < catalog.size(); ++i)
        checkPrices("catalog[" + std::to_string(i) + "].prices", catalog[i].prices);
    for (size_t s = 0; s < stores.size(); ++s) {
        std::string path = "stores[" + std::to_string(s) + "].items";
        // Item ids must be unique within a store only; two stores may offer the same item at
        // different prices.
        unique(path, stores[s].items, [](auto& item) { return item.itemId; });
        for (size_t i = 0; i < stores[s].items.size(); ++i) {
            const auto& item = stores[s].items[i];
            std::string at = path + "[" + std::to_string(i) + "]";
            if (!FindItem(item.itemId))
                errors[at + ".itemId"].push_back("is not in the catalog");
            // Unlike in the catalogue, an empty price map is an error here.
            if (item.prices.empty())
                errors[at + ".prices"].push_back("must name at least one currency");
            checkPrices(at + ".prices", item.prices);
        }
    }
    for (size_t i = 0; i < allowedClientCalls.size(); ++i)
        if (!wire::IsKnownCall(allowedClientCalls[i]))
            errors["allowedClientCalls[" + std::to_string(i) + "]"].push_back(
                "is not a call this server knows: \"" + allowedClientCalls[i] + "\"");
    // Equal limits pass. Defaults take part in the comparison: a title that sets only
    // displayNameMinLength, to 30, fails against the default maximum of 25.
    if (limits.displayNameMinLength > limits.displayNameMaxLength)
        errors["limits.displayNameMinLength"].push_back("must not exceed limits.displayNameMaxLength");
    if (limits.currencyAddPerCall > limits.currencyAddPerDay)
        errors["limits.currencyAddPerCall"].push_back("must not exceed limits.currencyAddPerDay");
}

// Points into this title's own list, so the result is good only while the title lives and the list
// is unchanged; null when the code is unknown. The other Find methods work the same way.
const CurrencyConfig* TitleConfig::FindCurrency(const std::string& code) const
{
    for (const auto& currency : currencies)
        if (currency.code == code)
            return &currency;
    return nullptr;
}

const StatisticConfig* TitleConfig::FindStatistic(const std::string& name) const
{
    for (const auto& statistic : statistics)
        if (statistic.name == name)
            return &statistic;
    return nullptr;
}

const CatalogItemConfig* TitleConfig::FindItem(const std::string& itemId) const
{
    for (const auto& item : catalog)
        if (item.itemId == itemId)
            return &item;
    return nullptr;
}

const StoreConfig* TitleConfig::FindStore(const std::string& storeId) const
{
    for (const auto& store : stores)
        if (store.storeId == storeId)
            return &store;
    return nullptr;
}

// The match is exact, and an empty list allows no call.
bool TitleConfig::AllowsCall(const std::string& call) const
{
    for (const auto& allowed : allowedClientCalls)
        if (allowed == call)
            return true;
    return false;
}

} // namespace tk::server
