// The leaderboard panel as the game scene ships it (its rows, its scroll
// view, its close button and the row template), driven against the scripted
// backend: opening, paging by the scroll position, reopening.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "platform/l10n/Localization.h"
#include "menus/LeaderboardUIController.h"
#include "platform/core/JsonReader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "support/HeldApart.h"
#include "support/LeaderboardFixture.h"
#include "support/ScratchDir.h"
#include "support/UiFixture.h"

namespace tk::test {

using game::LeaderboardUIController;
using game::PlayfabManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nlohmann::json;

namespace {

const json* FindById(const json& object, const std::string& id)
{
    if (object.value("id", "") == id)
        return &object;
    if (auto children = object.find("children"); children != object.end())
        for (const json& child : *children)
            if (const json* found = FindById(child, id))
                return found;
    return nullptr;
}

std::string Label(SceneObject& row, const std::string& child)
{
    Transform& t = row.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i).sceneObject().name() == child)
            if (Text* text = t.GetChild(i).sceneObject().GetComponent<Text>())
                return text->text;
    return "(no " + child + ")";
}

class LeaderboardPanel : public LeaderboardFixtureOf<UiFixtureOf<GameFixture>> {
protected:
    void SetUp() override
    {
        LeaderboardFixtureOf<UiFixtureOf<GameFixture>>::SetUp();
        LoadShippedPanel();
        Frames(1);
        Toasts::TakePending();
    }

    // The managers and the panel object of the game scene, under a canvas,
    // with the templates of the installation.
    void LoadShippedPanel()
    {
        std::ifstream in(std::string(TK_SOURCE_ASSETS_DIR) + "/scenes/game.json");
        json game = json::parse(in);
        const json* panel = nullptr;
        for (const json& object : game["objects"])
            if ((panel = FindById(object, "leaderboardPanel")))
                break;
        ASSERT_TRUE(panel) << "the game scene has no leaderboardPanel";
        json scene = json::parse(R"({"objects": [
            {"name": "Managers", "components": [{"type": "CoinManager"}, {"type": "PlayfabManager"}, {"type": "ToastManager"}]},
            {"name": "UI", "components": [{"type": "Canvas"}], "children": []}]})");
        scene["objects"][1]["children"].push_back(*panel);
        // ctest runs the tests side by side, each in a process of its own.
        std::string path = test::ScratchPath("leaderboard-panel.json");
        std::ofstream(path) << scene.dump();
        assets = std::make_unique<scene::TemplateLibrary>(TK_SOURCE_ASSETS_DIR);
        std::vector<std::string> errors;
        const scene::SceneDesc* desc = assets->LoadSceneFile(path, errors);
        ASSERT_TRUE(desc) << (errors.empty() ? "" : errors[0]);
        scene::TemplateLibrary::BuildScene(*desc);
        // The panel starts closed: look through every object, active or not.
        for (const auto& object : engine->objects()) {
            if (!controller && object)
                controller = object->GetComponent<LeaderboardUIController>();
            if (!view && object)
                view = object->GetComponent<ScrollView>();
        }
        ASSERT_TRUE(controller); ASSERT_TRUE(view); ASSERT_TRUE(controller->MyRecord); ASSERT_TRUE(controller->WorldRecords);
    }

    // Opens the panel as its menu button does, and lets the frame pass in
    // which the old rows go.
    void Open()
    {
        controller->Show();
        Frames(1);
    }
    // The list flung to its bottom end, then pulled a little past it with
    // the pointer and let go, as a player reaching for more rows does.
    void ScrollToBottom()
    {
        view->SetNormalizedPosition(0);
        Frames(1);
        Rect list = view->GetComponent<RectTransform>()->laidOut;
        Vec2 at { list.x + list.width / 2, list.y + list.height / 2 };
        Press(at);
        Frames(1);
        for (float dy = 40; dy <= 240; dy += 40) {
            Move(at + Vec2(0, dy));
            Frames(1);
        }
        Release();
        Frames(20); // springs back
    }
    // Answers the reads from a world of `size` and lets the rows lay out
    // (a content shorter than the view reports the bottom at once).
    void Answer(int size, std::optional<int> mine = std::nullopt)
    {
        AnswerReads(size, mine);
        Frames(2);
    }
    // Scrolls to the bottom and answers, until a scroll asks for nothing;
    // the start positions asked for, in order.
    std::vector<int> PageThrough(int size)
    {
        std::vector<int> asked;
        for (int guard = 0; guard < 20; ++guard) {
            Frames(1);
            ScrollToBottom();
            std::vector<int> starts = HeldPageStarts();
            if (starts.empty())
                break;
            asked.insert(asked.end(), starts.begin(), starts.end());
            Answer(size);
        }
        return asked;
    }
    std::vector<SceneObject*> Rows() const
    {
        std::vector<SceneObject*> rows;
        for (size_t i = 0; i < controller->WorldRecords->childCount(); ++i)
            if (!controller->WorldRecords->GetChild(i).sceneObject().isDestroyPending())
                rows.push_back(&controller->WorldRecords->GetChild(i).sceneObject());
        return rows;
    }
    // The shown ranks of the world rows, in order.
    std::vector<int> Ranks() const
    {
        std::vector<int> ranks;
        for (SceneObject* row : Rows())
            ranks.push_back(std::stoi(Label(*row, "Rank")));
        return ranks;
    }
    static std::vector<int> OneTo(int n)
    {
        std::vector<int> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(i);
        return v;
    }
    bool PanelOpen() const { return controller->sceneObject().activeSelf(); }

    std::unique_ptr<scene::TemplateLibrary> assets;
    LeaderboardUIController* controller = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(LeaderboardPanel, OpeningSignedOutSaysSoAndStaysClosed)
{
    controller->Show(); // the device sign-in has not been answered
    Frames(1);
    EXPECT_FALSE(PanelOpen());
    EXPECT_THAT(Held("GetLeaderboard"), IsEmpty());
    EXPECT_THAT(Held("GetLeaderboardAroundPlayer"), IsEmpty());
    EXPECT_THAT(Toasts::TakePending(), ElementsAre("로그인이 필요합니다"));
}

// Opening shows the first page whatever its length; each scroll to the
// bottom asks for the next; the first page shorter than ten ends it.
struct PagingCase {
    int worldSize;
    std::vector<int> scrollStarts; // positions asked for by scrolling
};

void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.worldSize << " entries"; }

class Paging : public LeaderboardPanel, public ::testing::WithParamInterface<PagingCase> { };

TEST_P(Paging, ScrollingToTheBottomAddsPagesUntilOneComesBackShort)
{
    const PagingCase& c = GetParam();
    SignIn();
    Open();
    EXPECT_TRUE(PanelOpen());
    ASSERT_THAT(HeldPageStarts(), ElementsAre(0));
    Answer(c.worldSize);
    EXPECT_EQ(Ranks(), OneTo(std::min(c.worldSize, 10)));

    EXPECT_EQ(PageThrough(c.worldSize), c.scrollStarts);
    EXPECT_EQ(Ranks(), OneTo(c.worldSize));
    EXPECT_TRUE(controller->isLeaderboardEnd());
    EXPECT_EQ(controller->leaderboardCount(), c.worldSize);
    ScrollToBottom();
    EXPECT_TRUE(transport->held.empty());
}

INSTANTIATE_TEST_SUITE_P(LeaderboardPanel, Paging,
    ::testing::Values(PagingCase { 25, { 10, 20 } }, PagingCase { 10, { 10 } }, PagingCase { 7, { 7 } },
        PagingCase { 19, { 10 } }, // a page of nine is short
        PagingCase { 0, { 0 } }));

TEST_F(LeaderboardPanel, RowsShowRankFromOneTheNameAndTheScore)
{
    SignIn();
    Open();
    ASSERT_EQ(Held("GetLeaderboardAroundPlayer").size(), 1u);
    EXPECT_EQ(transport->held[Held("GetLeaderboardAroundPlayer")[0]].request()["PlayFabId"], "ME");
    Answer(3, 1);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Label(*rows[0], "Rank"), "1");
    EXPECT_EQ(Label(*rows[0], "Name"), "player 0");
    EXPECT_EQ(Label(*rows[0], "Score"), "100000");
    EXPECT_EQ(Label(*rows[2], "Rank"), "3");
    EXPECT_EQ(Label(*rows[2], "Score"), "99980");
    // The own row: the entry around the player, asked for by id.
    ASSERT_TRUE(controller->MyRecord->activeSelf());
    EXPECT_EQ(Label(*controller->MyRecord, "Rank"), "2");
    EXPECT_EQ(Label(*controller->MyRecord, "Name"), "player 1");
    EXPECT_EQ(Manager().MyBest(), 99990);
}

TEST_F(LeaderboardPanel, TheFirstPlacesWearMedals)
{
    SignIn();
    Open();
    Answer(5);
    std::vector<Color> medals;
    for (SceneObject* row : Rows()) {
        Image* medal = nullptr;
        for (size_t i = 0; i < row->transform().childCount(); ++i)
            if (row->transform().GetChild(i).sceneObject().name() == "Medal")
                medal = row->transform().GetChild(i).sceneObject().GetComponent<Image>();
        ASSERT_TRUE(medal);
        medals.push_back(medal->color);
    }
    ASSERT_EQ(controller->medalColors.size(), 3u);
    EXPECT_THAT(medals, ElementsAre(controller->medalColors[0], controller->medalColors[1], controller->medalColors[2],
                            controller->rankColor, controller->rankColor));
}

TEST_F(LeaderboardPanel, APlayerWithoutAnEntrySeesNoOwnRowAndKeepsTheBest)
{
    SignIn();
    Open();
    Answer(10, 4);
    ASSERT_TRUE(controller->MyRecord->activeSelf());
    ASSERT_EQ(Manager().MyBest(), 99960);
    controller->Hide();
    // The board was reset meanwhile: the player has no entry any more.
    Open();
    EXPECT_FALSE(controller->MyRecord->activeSelf());
    Answer(10, std::nullopt);
    EXPECT_FALSE(controller->MyRecord->activeSelf());
    EXPECT_EQ(Manager().MyBest(), 99960);
    EXPECT_EQ(Rows().size(), 10u);
}

TEST_F(LeaderboardPanel, ScrollingWhileAPageLoadsAsksForNothingMore)
{
    SignIn();
    Open();
    Answer(30);
    ScrollToBottom();
    ASSERT_THAT(HeldPageStarts(), ElementsAre(10));
    for (float y : { 0.0f, -0.2f, 0.0f }) {
        view->onValueChanged.Invoke({ 0, y });
        Frames(1);
    }
    EXPECT_THAT(HeldPageStarts(), ElementsAre(10));
    // Above the bottom nothing is asked even when no page loads.
    Answer(30);
    view->SetNormalizedPosition(0.3f);
    Frames(1);
    EXPECT_TRUE(transport->held.empty());
}

TEST_F(LeaderboardPanel, AFirstPageDroppedByABusyBackendIsAskedForByTheNextScrollToTheBottom)
{
    SignIn();
    Manager().UpdateGold(-1, nullptr, nullptr); // a coin change under way
    HeldApart change(*transport, *backend);
    Open();
    EXPECT_THAT(HeldPageStarts(), IsEmpty());
    Answer(25, 0);
    EXPECT_THAT(Rows(), IsEmpty());
    change.Refuse(1000, "InvalidParams");
    Frames(3);
    EXPECT_THAT(HeldPageStarts(), IsEmpty()); // nothing until the list is scrolled
    ScrollToBottom();
    ASSERT_THAT(HeldPageStarts(), ElementsAre(0));
    Answer(25);
    EXPECT_EQ(Ranks(), OneTo(10));
    EXPECT_FALSE(controller->isLeaderboardEnd());
}

TEST_F(LeaderboardPanel, AnEmptyWorldShowsTheHintUntilRowsCome)
{
    SignIn();
    ASSERT_TRUE(controller->emptyHint);
    SceneObject& hint = *controller->emptyHint;
    Open();
    EXPECT_FALSE(hint.activeSelf()); // nothing known yet
    Answer(0);
    EXPECT_TRUE(hint.activeInHierarchy());
    EXPECT_EQ(hint.GetComponent<Text>()->text, "아직 기록이 없어요");
    controller->Hide();
    Open();
    EXPECT_FALSE(hint.activeSelf());
    Answer(3);
    EXPECT_FALSE(hint.activeSelf());
}

TEST_F(LeaderboardPanel, ReopeningAfterTheEndRebuildsFromTheTop)
{
    SignIn();
    Open();
    Answer(15);
    PageThrough(15);
    ASSERT_TRUE(controller->isLeaderboardEnd());
    ASSERT_EQ(Rows().size(), 15u);

    engine->FindFirstObjectOfType<Button>()->Click(); // the close button
    EXPECT_FALSE(PanelOpen());
    Open();
    EXPECT_TRUE(PanelOpen());
    EXPECT_FALSE(controller->isLeaderboardEnd());
    EXPECT_THAT(Rows(), IsEmpty());
    ASSERT_THAT(HeldPageStarts(), ElementsAre(0));
    Answer(15);
    EXPECT_EQ(PageThrough(15), std::vector<int>({ 10 }));
    EXPECT_EQ(Ranks(), OneTo(15));
}

TEST_F(LeaderboardPanel, APageAskedForBeforeTheListWasRebuiltNeverLandsInTheNewList)
{
    SignIn();
    Open();
    Answer(30);
    ScrollToBottom();
    ASSERT_THAT(HeldPageStarts(), ElementsAre(10));
    controller->Hide();
    Open(); // its first page is dropped: the old one still loads
    Answer(30);
    EXPECT_THAT(Rows(), IsEmpty());
    ScrollToBottom();
    ASSERT_THAT(HeldPageStarts(), ElementsAre(0));
    Answer(30);
    EXPECT_EQ(Ranks(), OneTo(10));
}

TEST_F(LeaderboardPanel, TheListStopsGrowingAtItsRowLimit)
{
    controller->maxRows = 20;
    SignIn();
    Open();
    Answer(500);
    EXPECT_EQ(PageThrough(500), std::vector<int>({ 10 }));
    EXPECT_EQ(Rows().size(), 20u);
}

TEST_F(LeaderboardPanel, AFailedPageKeepsTheRowsAndTheNextScrollAsksAgain)
{
    SignIn();
    Open();
    Answer(30);
    ScrollToBottom();
    ASSERT_THAT(HeldPageStarts(), ElementsAre(10));
    transport->ReplyError(Held("GetLeaderboard")[0], 1130, "APIRequestLimitExceeded");
    backend->DeliverReplies();
    EXPECT_THAT(Toasts::TakePending(), ElementsAre(Localization::Get(PlayfabManager::PAGE_ERROR_MESSAGE)));
    EXPECT_EQ(Ranks(), OneTo(10));
    EXPECT_EQ(controller->leaderboardCount(), 10);
    ScrollToBottom();
    EXPECT_THAT(HeldPageStarts(), ElementsAre(10));
}

} // namespace

} // namespace tk::test
