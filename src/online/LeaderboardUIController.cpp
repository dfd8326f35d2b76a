/*
 * Fills and shows a leaderboard panel made of the player's own record and a world list that grows
 * page by page. Opening it empties the list and asks PlayfabManager for both; a later scroll to
 * the bottom can ask for the next page, starting at leaderboardCount_. Replies arrive through
 * callbacks, and a page is added only if the count still equals the start it was requested with.
 * Both kinds of row are written by UpdateRecord.
 */
#include "online/LeaderboardUIController.h"

#include <string>

#include "online/PlayfabManager.h"
#include "online/SceneNames.h"
#include "online/ToastManager.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tk::game {

TK_COMPONENT(LeaderboardUIController)
{
    type.Field("MyRecord", &LeaderboardUIController::MyRecord).Required();
    type.Field("WorldRecords", &LeaderboardUIController::WorldRecords).Required();
    type.Field("ScoreItemTemplate", &LeaderboardUIController::ScoreItemTemplate).Required();
    type.Field("medalColors", &LeaderboardUIController::medalColors).Size(0, 10);
    type.Field("rankColor", &LeaderboardUIController::rankColor);
    // The lower bound is one page, so the first page cannot go past the limit.
    type.Field("maxRows", &LeaderboardUIController::maxRows).Range(PlayfabManager::PAGE_SIZE, 10000);
    type.Operation("Show", &LeaderboardUIController::Show);
    type.Operation("Hide", &LeaderboardUIController::Hide);
    type.Operation("OnScrollChanged", &LeaderboardUIController::OnScrollChanged);
    type.Needs<PlayfabManager>();
    type.Needs<ToastManager>();
}

namespace {

// Looks at direct children only and takes the first with this name; null when there is none.
SceneObject* Child(SceneObject& row, std::string_view name)
{
    Transform& t = row.transform();
    for (size_t i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i).sceneObject().name() == name)
            return &t.GetChild(i).sceneObject();
    return nullptr;
}

// A row that lacks the child, or whose child has no Text, is left as it is, so a template may omit
// a label.
void SetLabel(SceneObject& row, std::string_view name, std::string text)
{
    if (SceneObject* child = Child(row, name))
        if (Text* label = child->GetComponent<Text>())
            label->text = std::move(text);
}

} // namespace

void LeaderboardUIController::Show()
{
    // The two updates below use Instance without testing it and rely on this check.
    if (!PlayfabManager::Instance || !PlayfabManager::Instance->IsLogin()) {
        ShowToast(LOGIN_REQUIRED_MESSAGE);
        return;
    }
    UpdateMyRecord();
    UpdateWorldRecords();
    sceneObject().SetActive(true);
}

void LeaderboardUIController::Hide() { sceneObject().SetActive(false); }

void LeaderboardUIController::OnScrollChanged(Vec2 scroll)
{
    if (!(scroll.y <= 0))
        return; // not at the bottom end (nor a number)
    if (isLeaderboardEnd_)
        return;
    // A page, a purchase or a coin update is under way.
    if (!PlayfabManager::Instance || PlayfabManager::Instance->IsLoading)
        return;
    // Tested before the request, not on the rows that come back: with maxRows at 15, a count of 10
    // still loads a page and the list can reach 20.
    if (leaderboardCount_ >= maxRows)
        return;
    Ref<LeaderboardUIController> self = this;
    const int start = leaderboardCount_;
    PlayfabManager::Instance->MoreScores(start, [self, start](const std::vector<LeaderboardData>& list) {
        if (self)
            self->OnPage(start, true, list);
    });
}

void LeaderboardUIController::UpdateMyRecord()
{
    // Hidden until a record arrives. A failed call or a player without an entry never runs the
    // callback, so the row then stays hidden.
    if (MyRecord)
        MyRecord->SetActive(false);
    Ref<LeaderboardUIController> self = this;
    PlayfabManager::Instance->GetMyRecord([self](const LeaderboardData& data) {
        if (!self || !self->MyRecord)
            return;
        self->UpdateRecord(*self->MyRecord, data);
        self->MyRecord->SetActive(true);
    });
}

void LeaderboardUIController::UpdateWorldRecords()
{
    // Going back to 0 also cancels a page still on its way: one requested with start 20 no longer
    // matches in OnPage and is dropped.
    leaderboardCount_ = 0;
    isLeaderboardEnd_ = false;
    if (WorldRecords)
        for (size_t i = 0; i < WorldRecords->childCount(); ++i)
            Destroy(WorldRecords->GetChild(i).sceneObject()); // at the end of the frame
    // The first page ends nothing, however short: the next scroll to the
    // bottom asks once more.
    Ref<LeaderboardUIController> self = this;
    // Ignored while the manager is loading; the count then stays 0, and a later scroll to the
    // bottom asks from the top.
    PlayfabManager::Instance->MoreScores(0, [self](const std::vector<LeaderboardData>& list) {
        if (self)
            self->OnPage(0, false, list);
    });
}

void LeaderboardUIController::OnPage(int start, bool endsWhenShort, const std::vector<LeaderboardData>& list)
{
    if (start != leaderboardCount_)
        return;
    // A full page may or may not be the last: with 20 entries, the request at 20 returns an empty
    // page, and that ends the list.
    if (endsWhenShort && list.size() < static_cast<size_t>(PlayfabManager::PAGE_SIZE))
        isLeaderboardEnd_ = true;
    InstantiateWorldScoreItems(list);
}

void LeaderboardUIController::InstantiateWorldScoreItems(const std::vector<LeaderboardData>& list)
{
    if (!WorldRecords || !ScoreItemTemplate)
        return;
    for (const LeaderboardData& data : list)
        UpdateRecord(Instantiate(*ScoreItemTemplate, &*WorldRecords), data);
    // The count is the start of the next request, so it moves by the entries received, and only
    // once their rows exist.
    leaderboardCount_ += static_cast<int>(list.size());
}

void LeaderboardUIController::UpdateRecord(SceneObject& row, const LeaderboardData& data) const
{
    // Positions reach the largest int32: the shown rank is one more.
    const int64_t rank = static_cast<int64_t>(data.Rank) + 1;
    SetLabel(row, scene_names::ROW_RANK, std::to_string(rank));
    SetLabel(row, scene_names::ROW_NAME, data.DisplayName);
    SetLabel(row, scene_names::ROW_SCORE, std::to_string(data.Score));
    // With three medalColors, ranks 0 to 2 take their own colour and rank 3 takes rankColor. A
    // negative rank also gets rankColor.
    if (SceneObject* medal = Child(row, scene_names::ROW_MEDAL))
        if (Image* badge = medal->GetComponent<Image>())
            badge->color = data.Rank >= 0 && static_cast<size_t>(data.Rank) < medalColors.size()
                ? medalColors[static_cast<size_t>(data.Rank)]
                : rankColor;
}

} // namespace tk::game
