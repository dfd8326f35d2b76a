// A failed read shows the read's own message whatever the cause; a failed
// score report whose cause is the connection says so (FailureMessage), as its
// own messages name causes on the server that would mislead.
#include "online/LeaderboardClient.h"

#include "platform/backend/BackendCall.h"
#include "platform/core/Component.h"
#include "platform/ui/ToastManager.h"

namespace tk::game {

namespace {

// The rows of a leaderboard reply, or nothing when it holds more entries
// than were asked for: a reply that breaks the protocol counts as a failure.
std::optional<std::vector<LeaderboardData>> Rows(const wire::GetLeaderboardResult& result, int asked)
{
    if (result.leaderboard.size() > static_cast<size_t>(asked))
        return std::nullopt;
    std::vector<LeaderboardData> rows;
    rows.reserve(result.leaderboard.size());
    for (const auto& entry : result.leaderboard)
        rows.push_back({ entry.playFabId, entry.displayName.value_or(""), entry.position, entry.statValue });
    return rows;
}

} // namespace

LeaderboardClient::LeaderboardClient(Component& owner, std::function<bool()> othersBusy)
    : owner_(owner)
    , othersBusy_(std::move(othersBusy))
{
}

const char* LeaderboardClient::ReportErrorMessage(int errorCode)
{
    using wire::ErrorCode;
    switch (static_cast<ErrorCode>(errorCode)) {
    case ErrorCode::AccountNotFound: return "msg_report_account_not_found";
    case ErrorCode::APINotEnabledForGameClientAccess: return "msg_report_not_enabled";
    case ErrorCode::StatisticNameConflict: return "msg_report_name_conflict";
    case ErrorCode::StatisticCountLimitExceeded: return "msg_report_limit";
    case ErrorCode::DuplicateStatisticName: return "msg_report_duplicate";
    default: return "msg_report_unknown";
    }
}

namespace {

// The one entry of a record read: into `best`, announced, then handed over.
// An empty list is a player without an entry: nothing changes.
void TakeRecord(const wire::GetLeaderboardResult& result, int& best, const Event<int>& updated, const char* message,
    const LeaderboardClient::RecordCallback& onSuccess)
{
    auto rows = Rows(result, 1);
    if (!rows) {
        ShowPhraseToast(message);
        return;
    }
    if (rows->empty())
        return;
    best = rows->front().Score;
    if (updated.HasHandlers())
        updated.Raise(best);
    if (onSuccess)
        onSuccess(rows->front());
}

} // namespace

void LeaderboardClient::GetMyRecord(const std::string& playerId, RecordCallback onSuccess)
{
    wire::GetLeaderboardAroundPlayerRequest request;
    request.statisticName = STATISTIC_NAME;
    if (!playerId.empty())
        request.playFabId = playerId; // else the backend takes the caller
    request.maxResultsCount = 1;
    BackendCall(owner_, std::move(request))
        .OnSuccess([this, onSuccess](const wire::GetLeaderboardResult& result) {
            TakeRecord(result, myBest_, MyBestUpdated, MY_RECORD_ERROR_MESSAGE, onSuccess);
        })
        .OnError([](const BackendError&) { ShowPhraseToast(MY_RECORD_ERROR_MESSAGE); })
        .Send();
}

void LeaderboardClient::GetWorldRecord(RecordCallback onSuccess)
{
    BackendCall(owner_, wire::GetLeaderboardRequest { .statisticName = STATISTIC_NAME, .startPosition = 0, .maxResultsCount = 1 })
        .OnSuccess([this, onSuccess](const wire::GetLeaderboardResult& result) {
            TakeRecord(result, worldBest_, WorldBestUpdated, WORLD_RECORD_ERROR_MESSAGE, onSuccess);
        })
        .OnError([](const BackendError&) { ShowPhraseToast(WORLD_RECORD_ERROR_MESSAGE); })
        .Send();
}

void LeaderboardClient::MoreScores(int start, PageCallback callback)
{
    if (busy_ || othersBusy_())
        return;
    busy_ = true;
    Ref<Component> self = &owner_;
    BackendCall(owner_,
        wire::GetLeaderboardRequest { .statisticName = STATISTIC_NAME, .startPosition = start, .maxResultsCount = PAGE_SIZE })
        .OnSuccess([callback](const wire::GetLeaderboardResult& result) {
            auto rows = Rows(result, PAGE_SIZE);
            if (!rows)
                ShowPhraseToast(PAGE_ERROR_MESSAGE);
            else if (callback)
                callback(*rows);
        })
        .OnError([](const BackendError&) { ShowPhraseToast(PAGE_ERROR_MESSAGE); })
        .Finally([this, self] {
            if (self)
                busy_ = false;
        })
        .Send();
}

void LeaderboardClient::ReportScore(int score)
{
    BackendCall(owner_, wire::UpdatePlayerStatisticsRequest { .statistics = { { STATISTIC_NAME, score, std::nullopt } } })
        .OnSuccess([this, score](const wire::EmptyResult&) {
            if (score > myBest_) {
                myBest_ = score;
                if (MyBestUpdated.HasHandlers())
                    MyBestUpdated.Raise(score);
            }
            // The world list is not read again: the comparison alone says
            // whether this is the new world best.
            if (score > worldBest_) {
                worldBest_ = score;
                if (WorldBestUpdated.HasHandlers())
                    WorldBestUpdated.Raise(score);
            }
        })
        .OnError([](const BackendError& error) {
            ShowPhraseToast(FailureMessage(error, ReportErrorMessage(error.code)));
        })
        .Send();
}

} // namespace tk::game
