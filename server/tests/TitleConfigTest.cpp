// The shipped title sells every locked character at its template's price,
// and the ad-free item, for the game's currency.

#include <filesystem>
#include <fstream>

#include "ServerFixture.h"

namespace tk::server::test {

TEST(TitleConfig, TheShippedTitleSellsEveryLockedCharacterAtItsTemplatePrice)
{
    TitleConfig title = ShippedTitle();
    ASSERT_NE(title.FindCurrency("GD"), nullptr);
    EXPECT_EQ(title.FindCurrency("GD")->initialBalance, 0);
    ASSERT_NE(title.FindStatistic("rank"), nullptr);
    EXPECT_EQ(title.FindStatistic("rank")->Kind(), Aggregation::Max);
    const StoreConfig* store = title.FindStore("Item");
    ASSERT_NE(store, nullptr);
    // Gives -1 for an item the store does not list or does not price in GD, so a missing item
    // fails the comparisons below instead of throwing from at().
    auto storePrice = [&](const std::string& itemId) -> int64_t {
        for (const auto& item : store->items)
            if (item.itemId == itemId && item.prices.count("GD"))
                return item.prices.at("GD");
        return -1;
    };

    int locked = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::string(TK_SOURCE_ASSETS_DIR) + "/templates")) {
        std::ifstream in(file.path());
        Json templ = Json::parse(in);
        for (const auto& component : templ.value("components", Json::array())) {
            // A component without isFree counts as free, so only characters marked false outright
            // are held to a price.
            if (component.value("type", "") != "Character" || component.value("isFree", true))
                continue;
            ++locked;
            const std::string name = component["characterName"];
            SCOPED_TRACE(name);
            // Stops the test when the catalog lacks the character, before the next line would
            // follow a null pointer.
            ASSERT_NE(title.FindItem(name), nullptr);
            EXPECT_EQ(title.FindItem(name)->prices.at("GD"), component["price"].get<int64_t>());
            EXPECT_EQ(storePrice(name), component["price"].get<int64_t>());
        }
    }
    // Without this the test would pass if no template held a locked character, as the loop would
    // have compared nothing.
    EXPECT_GT(locked, 0);
    EXPECT_GT(storePrice("remove_ads"), 0);
}

TEST(TitleConfig, ErrorsNameTheFileAndTheField)
{
    std::vector<std::string> errors;
    // The limits are wrong here too, 5 per call against 4 per day, yet the lower-case code is the
    // only error expected: the comparison of the limits is not reported beside a malformed field.
    EXPECT_FALSE(TitleConfig::Parse(R"({"titleId":"T","currencies":[{"code":"gd"}],"statistics":[],"catalog":[],)"
                                    R"("stores":[{"storeId":"Item","items":[]}],"allowedClientCalls":[],)"
                                    R"("limits":{"currencyAddPerCall":5,"currencyAddPerDay":4}})",
        "t.json", errors));
    EXPECT_EQ(errors, (std::vector<std::string> { "t.json: currencies[0].code must be a currency code of two upper-case letters or digits" }));
    errors.clear();
    // The codes are well formed now, so the clashes between values show: the repeat, named by its
    // second index, and the limits. Whole vectors are compared, so order counts.
    EXPECT_FALSE(TitleConfig::Parse(R"({"titleId":"T","currencies":[{"code":"GD"},{"code":"GD"}],"statistics":[],)"
                                    R"("catalog":[],"stores":[],"allowedClientCalls":[],)"
                                    R"("limits":{"currencyAddPerCall":5,"currencyAddPerDay":4}})",
        "t.json", errors));
    EXPECT_EQ(errors, (std::vector<std::string> { "t.json: currencies[1] repeats \"GD\"",
                          "t.json: limits.currencyAddPerCall must not exceed limits.currencyAddPerDay" }));
}

} // namespace tk::server::test
