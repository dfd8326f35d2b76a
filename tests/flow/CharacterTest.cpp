/*
 * Checks which characters count as owned and how the chosen one is stored, using a preferences
 * folder of its own and replies that the test writes by hand. The fixture adds a character manager
 * holding one template next to the backend managers. Tests then create characters, request the
 * inventory, answer the held request and deliver the reply before they look at ownership or coins.
 */
#include <gtest/gtest.h>

#include "flow/Character.h"
#include "flow/CharacterManager.h"
#include "online/PlayfabManager.h"
#include "platform/prefs/Preferences.h"
#include "economy/CoinManager.h"
#include "support/EconomyReplies.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::Character;
using game::CharacterManager;
using game::PlayfabManager;

class Catalogue : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder;
        // clearing it first drops preferences left by an earlier process with the same id.
        dataDir = std::filesystem::temp_directory_path() / ("tk-catalogue-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        Preferences::Open(dataDir.string());
        AddInBatch<CharacterManager>(BackendManagers(),
            [&](CharacterManager& m) { m.characters.push_back(&LoadTemplate("run_runner")); });
        Frames(1);
    }
    void TearDown() override
    {
        // The scene goes first, while the preferences folder still exists.
        RunFixture::TearDown();
        std::filesystem::remove_all(dataDir);
    }
    Character& Make(int position, const std::string& name, bool isFree = false, int price = 100)
    {
        SceneObject& o = engine->CreateObject(name);
        return AddInBatch<Character>(o, [&](Character& c) {
            c.characterSequenceNumber = position;
            c.characterName = name;
            c.isFree = isFree;
            c.price = price;
        });
    }
    void Inventory(std::vector<std::string> ids)
    {
        PlayfabManager::Instance->GetUserInventory();
        // Answers the newest held request, so the request above must come first: with nothing held
        // the index would wrap around. The reply also carries a balance of 250 coins.
        transport->ReplyData(transport->held.size() - 1, InventoryData(ids, 250));
        backend->DeliverReplies();
    }

    std::filesystem::path dataDir;
};

TEST_F(Catalogue, OwnershipFollowsPositionAndTheInventory)
{
    // Position 0 is owned although it is not free and costs 999; the free character at position 1
    // is not owned until the inventory lists it.
    Character& starter = Make(0, "Chicken", false, 999);
    Character& cat = Make(1, "Cat", true, 0);
    Character& dog = Make(2, "Dog");
    // Before the inventory arrives only the starter is owned, free or not.
    EXPECT_TRUE(starter.IsUnlocked());
    EXPECT_FALSE(cat.IsUnlocked());
    EXPECT_FALSE(dog.IsUnlocked());

    Inventory({ "dog", "Cat" });
    EXPECT_TRUE(starter.IsUnlocked());
    EXPECT_TRUE(cat.IsUnlocked());
    EXPECT_FALSE(dog.IsUnlocked()); // letter case counts
    EXPECT_EQ(game::CoinManager::Instance->Coins(), 250);
}

TEST_F(Catalogue, AMalformedInventoryReplyChangesNothing)
{
    Character& cat = Make(1, "Cat");
    PlayfabManager::Instance->GetUserInventory();
    // The item id is a number where a name belongs. The coin entry beside it is well formed, yet
    // the balance stays 0, so a reply is taken whole or not at all.
    transport->ReplyData(0, { { "Inventory", { { { "ItemId", 7 } } } }, { "VirtualCurrency", { { "GD", 5 } } } });
    backend->DeliverReplies();
    EXPECT_FALSE(PlayfabManager::Instance->UserInventory().has_value());
    EXPECT_FALSE(cat.IsUnlocked());
    EXPECT_EQ(game::CoinManager::Instance->Coins(), 0);
}

TEST_F(Catalogue, TheChosenPositionSurvivesARestart)
{
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 0); // fresh installation
    CharacterManager::SetCurrentCharacterIndex(3);
    Preferences::Open(dataDir.string()); // as the next start of the game reads it
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 3);
}

TEST_F(Catalogue, ASecondCatalogueRemovesItselfAtOnce)
{
    CharacterManager* first = CharacterManager::Instance.get();
    SceneObject& copy = engine->CreateObject("copy");
    // The reference turns false once the object is destroyed, which happens inside the
    // AddComponent call below; the plain reference must not be used after that.
    Ref<SceneObject> copyRef = &copy;
    copy.AddComponent<CharacterManager>();
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(CharacterManager::Instance.get(), first);
    EXPECT_EQ(first->characters.size(), 1u);
}

} // namespace tk::test
