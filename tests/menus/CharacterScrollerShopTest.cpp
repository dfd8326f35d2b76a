// The carousel's shop: hints and buttons by ownership and balance, the
// inventory notice, unlocking after a purchase and choosing the character a
// run starts with.

#include <gtest/gtest.h>

#include "platform/core/ProjectSettings.h"
#include "platform/l10n/Localization.h"
#include "platform/render/MeshRenderer.h"
#include "economy/CoinManager.h"
#include "support/CarouselFixture.h"

namespace tk::test {

// Tests what the carousel's shop widgets show for one character as ownership, balance and price
// change. StartOnCat builds a row of three, prices the middle one, sends an inventory notice and
// runs a frame; the tests then change one of these and look again, with Shown for visibility and
// Paint for the tint. A notice changes tint and hints at once but the buttons need a frame, so the
// placing of the Frames calls is part of what is tested.
class CarouselShop : public CarouselFixture {
protected:
    // Starts on position 1, "Cat", priced `price`, with the balance and
    // ownership given; the inventory reply brings both.
    CharacterScroller& StartOnCat(bool owned, int balance, int price, bool isFree = false)
    {
        auto& carousel = Build(ScrollerStyle::Line, 3, 1);
        for (int i = 0; i < 3; ++i)
            CharacterAt(i).characterName = i == 1 ? "Cat" : "Other";
        CharacterAt(1).price = price;
        CharacterAt(1).isFree = isFree;
        // Name, price and free flag are set before the notice and the frame, so both work from the
        // case's values. An unowned Cat is a reply with an empty item list, not a missing reply.
        Inventory(owned ? std::vector<std::string> { "Cat" } : std::vector<std::string> {}, balance);
        Frames(1);
        return carousel;
    }
    // Looks at the first child only: an owned character is expected to have PAINT there, a locked
    // one some other colour.
    Color Paint(int i) { return Clone(i).GetChild(0).sceneObject().GetComponent<MeshRenderer>()->material().color(); }
    static constexpr Color PAINT { 0.8f, 0.4f, 0.2f, 1 };
};

TEST_F(CarouselShop, HintsAndButtonsFollowOwnershipAndBalance)
{
    struct Case {
        const char* name;
        bool owned;
        int balance, price;
        bool isFree;
        // tap to play, price group, tap to unlock, not enough, lock image
        bool hints[5];
        // select, unlock, lock
        bool buttons[3];
    };
    // The unlock is offered when balance >= price: 100 against 100 is enough, 99 is not. The free
    // flag gives no ownership: with balance 0 and price 100 the last row gets the same hints and
    // buttons as the character one coin short.
    const Case cases[] = {
        { "owned", true, 0, 100, false, { true, false, false, false, false }, { true, false, false } },
        { "affordable", false, 250, 100, false, { false, true, true, false, false }, { false, true, false } },
        { "balance equal to the price", false, 100, 100, false, { false, true, true, false, false }, { false, true, false } },
        { "one coin short", false, 99, 100, false, { false, true, false, true, true }, { false, false, true } },
        { "free but not owned", false, 0, 100, true, { false, true, false, true, true }, { false, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // googletest has already run SetUp for this test, so each pass tears down first;
        // googletest itself tears down the last one.
        TearDown();
        SetUp();
        Localization::Set("ko", {}); // no phrase for the characters' names
        auto& s = StartOnCat(c.owned, c.balance, c.price, c.isFree);
        EXPECT_EQ(s.IsUnlocked(), c.owned);
        EXPECT_EQ(s.CurrentCharacterName(), "Cat");
        const bool hints[5] = { Shown(s.tapToPlayText), Shown(s.price), Shown(s.tapToUnlockText), Shown(s.notEnoughCoins),
            Shown(s.lockCharacterImage) };
        const bool buttons[3] = { Shown(s.selectButon), Shown(s.unlockButton), Shown(s.lockButton) };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(hints[i], c.hints[i]) << "hint " << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i], c.buttons[i]) << "button " << i;
        // A free character hides its price and coin icon, nothing else.
        EXPECT_EQ(Shown(s.priceText), !c.isFree);
        EXPECT_EQ(Shown(s.priceImg), !c.isFree);
        if (!c.isFree) {
            EXPECT_EQ(s.priceText->text, std::to_string(c.price));
        }
        EXPECT_EQ(s.totalCoins->text, std::to_string(c.balance));
        EXPECT_EQ(s.characterNameText->text, "Cat") << "no phrase here: the item id itself";
    }
}

TEST_F(CarouselShop, AfterAReleaseOnTheSameCharacterOnlyThePriceAndBalanceFollow)
{
    auto& s = StartOnCat(false, 50, 100);
    EXPECT_TRUE(Shown(s.lockButton));
    Drag(500, Steps(500, 10, 1)); // back onto the same character
    Frames(10);
    // 500 coins cover even the raised price of 120, so a refresh of the buttons in this frame
    // would wrongly bring up the unlock button.
    game::CoinManager::Instance->SetCoins(500);
    CharacterAt(1).price = 120;
    Frames(1);
    EXPECT_EQ(s.totalCoins->text, "500");
    EXPECT_EQ(s.priceText->text, "120");
    EXPECT_TRUE(Shown(s.lockButton)) << "the buttons wait for another character";
    EXPECT_FALSE(Shown(s.unlockButton));
    // A release on another character refreshes them again.
    Drag(500, Steps(500, 30, 3));
    EXPECT_EQ(CurrentIndex(), 0);
    EXPECT_TRUE(Shown(s.selectButon));
    EXPECT_FALSE(Shown(s.lockButton));
    EXPECT_TRUE(Shown(s.tapToPlayText));
}

TEST_F(CarouselShop, TheInventoryNoticeRetintsAndRefreshesTheHints)
{
    auto& s = StartOnCat(false, 500, 100);
    EXPECT_NE(Paint(1), PAINT);
    EXPECT_TRUE(Shown(s.tapToUnlockText));
    // No frame runs before the next checks, so tint and hints must change within the notice
    // itself. Clone 2 is "Other", which is not listed, and keeps its locked tint.
    Inventory({ "Cat" }, 500);
    EXPECT_EQ(Paint(1), PAINT);
    EXPECT_NE(Paint(2), PAINT);
    EXPECT_TRUE(Shown(s.tapToPlayText));
    EXPECT_FALSE(Shown(s.price));
    EXPECT_TRUE(Shown(s.unlockButton)) << "the buttons follow in the next frame";
    Frames(1);
    EXPECT_TRUE(Shown(s.selectButon));
}

TEST_F(CarouselShop, ANoticeBeforeTheSetUpChangesNothing)
{
    const Template& character = LoadTemplate("carousel_character");
    AddInBatch<CharacterManager>(*managers, [&](CharacterManager& m) { m.characters.assign(2, &character); });
    SceneObject& panel = engine->CreateObject("panel");
    auto& s = AddInBatch<CharacterScroller>(panel, [&](CharacterScroller& c) { MakeWidgets(c); });
    // No frame has run since the scroller was added, so it is not set up yet. Both hints still
    // showing proves it was left alone, as none of the table's cases above shows the two together.
    Inventory({ "Starter" }, 10);
    EXPECT_TRUE(Shown(s.tapToPlayText) && Shown(s.notEnoughCoins)) << "left as the scene made them";
    Frames(1);
    EXPECT_TRUE(Shown(s.tapToPlayText));
    EXPECT_FALSE(Shown(s.notEnoughCoins));
}

TEST_F(CarouselShop, UnlockingPaintsTheCharacterSwapsTheButtonAndPlaysTheSound)
{
    auto& s = StartOnCat(false, 150, 100);
    EXPECT_TRUE(Shown(s.unlockButton));
    // The purchase has listed the item when the unlock comes; keep the
    // notice away to see what the unlock itself does.
    s.SetEnabled(false);
    // With the scroller disabled the notice lists the item but repaints nothing, so the paint seen
    // after UnlockCharacter can only come from that call. The 50 coins are what a price of 100
    // leaves of 150.
    Inventory({ "Cat" }, 50);
    s.SetEnabled(true);
    EXPECT_NE(Paint(1), PAINT);
    s.UnlockCharacter();
    EXPECT_EQ(Paint(1), PAINT);
    EXPECT_EQ(Clone(1).GetChild(1).sceneObject().GetComponent<MeshRenderer>()->material().color(), Color(0.1f, 0.1f, 0.5f, 1));
    EXPECT_FALSE(Shown(s.unlockButton));
    EXPECT_TRUE(Shown(s.selectButon));
    EXPECT_TRUE(Shown(s.tapToPlayText));
    EXPECT_FALSE(Shown(s.price));
    EXPECT_EQ(game::SoundManager::Instance->unlock.simultaneousPlayCount, 1);
}

TEST_F(CarouselShop, SelectingStoresThePositionAndMakesAFreeClone)
{
    auto& s = Build(ScrollerStyle::Line, 5, 0);
    // SelectCharacter works from currentCharacter, so no drag is needed. Position 3 differs from
    // the starting 0, so a selection that stored nothing would fail.
    s.currentCharacter = s.characterList[3];
    s.SelectCharacter();
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 3);
    Preferences::Open(dataDir.string()); // as the next start reads it
    EXPECT_EQ(CharacterManager::CurrentCharacterIndex(), 3);
    ASSERT_TRUE(s.playerTemp);
    EXPECT_EQ(s.playerTemp->transform().parent(), nullptr);
    EXPECT_EQ(s.playerTemp->transform().position(), Vec3(-12, 4, 0)) << "where the template stands";
    EXPECT_EQ(s.playerTemp->layer(), ProjectSettings::Get().LayerFromName("Player"));
}

} // namespace tk::test
