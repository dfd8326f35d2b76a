// PlayfabManager: the leaderboard calls (the personal and world bests, the
// pages of the world list and the score report).
#include "online/PlayfabManager.h"

#include "online/ToastManager.h"
#include "platform/backend/BackendClient.h"
#include "wire/LeaderboardMessages.h"

namespace tk::game {

using nlohmann::json;

namespace {

// The values are matched by position to LeaderboardData's fields, so the order here must follow
// the struct: id, name, rank, score. A missing name becomes an empty string.
LeaderboardData FromEntry(const wire::PlayerLeaderboardEntry& entry)
{
    return { entry.playFabId, entry.displayName.value_or(""), entry.position, entry.statValue };
}

// The entries of a leaderboard reply, or nothing when the reply breaks the
// protocol (it then counts as a failed call): a malformed entry, or more
// entries than were asked for.
std::optional<std::vector<LeaderboardData>> Entries(const json& data, int asked)
{
    wire::FieldErrors errors;
    auto result = wire::Decode<wire::GetLeaderboardResult>(data, errors);
    // Fewer entries than asked for, even none, is a valid reply: with asked at 1, an empty list
    // passes and two entries fail.
    if (!result || result->leaderboard.size() > static_cast<size_t>(asked))
        return std::nullopt;
    std::vector<LeaderboardData> rows;
    rows.reserve(result->leaderboard.size());
    for (const auto& entry : result->leaderboard)
        rows.push_back(FromEntry(entry));
    return rows;
}

} // namespace

// Gives the text ReportScore shows when the backend refuses a score. Code 1001 asks the player to
// log in again; the others, and the default, refer them to the administrator.
const char* PlayfabManager::ReportErrorMessage(int errorCode)
{
    switch (errorCode) {
    case 1001: return "계정 로그인이 제대로 되지 않았습니다. 재로그인해주세요";
    case 1082: return "서버에서 접근을 허용하지 않았습니다. 관리자에게 문의해주세요";
    case 1196: return "데이터 이름이 충돌합니다. 관리자에게 문의해주세요";
    case 1203: return "데이터 한도를 넘었습니다. 관리자에게 문의해주세요";
    case 1253: return "이미 존재하는 데이터입니다. 관리자에게 문의해주세요";
    default: return "알 수 없는 오류가 발생했습니다. 관리자에게 문의해주세요";
    }
}

// Asks for a single row around the player. It neither tests nor sets IsLoading, so it can run
// beside a page load. onSuccess runs only when there is a row; a failure shows a toast instead.
void PlayfabManager::GetMyRecord(RecordCallback onSuccess)
{
    wire::GetLeaderboardAroundPlayerRequest request;
    request.statisticName = STATISTIC_NAME;
    if (!id_.empty())
        request.playFabId = id_; // else the backend takes the caller
    request.maxResultsCount = 1;
    Ref<PlayfabManager> self = this;
    Backend().Call(
        request.CALL, wire::Encode(request),
        [self, onSuccess, asked = request.maxResultsCount](const json& data) {
            if (!self)
                return;
            auto rows = Entries(data, asked);
            if (!rows) {
                ShowToast(MY_RECORD_ERROR_MESSAGE);
                return;
            }
            if (rows->empty())
                return; // no entry yet: MyBest stays as it is
            // Stored before the event and the callback, so both see the new value through the
            // manager. It replaces the old best even when it is lower.
            self->myBest_ = rows->front().Score;
            if (MyBestUpdated.HasHandlers())
                MyBestUpdated.Raise(self->myBest_);
            if (onSuccess)
                onSuccess(rows->front());
        },
        [](const BackendError&) { ShowToast(MY_RECORD_ERROR_MESSAGE); });
}

void PlayfabManager::GetWorldRecord(RecordCallback onSuccess)
{
    wire::GetLeaderboardRequest request;
    request.statisticName = STATISTIC_NAME;
    // Position 0 with a count of 1 is the first place, whose score is the world best.
    request.startPosition = 0;
    request.maxResultsCount = 1;
    Ref<PlayfabManager> self = this;
    Backend().Call(
        request.CALL, wire::Encode(request),
        [self, onSuccess, asked = request.maxResultsCount](const json& data) {
            if (!self)
                return;
            auto rows = Entries(data, asked);
            if (!rows) {
                ShowToast(WORLD_RECORD_ERROR_MESSAGE);
                return;
            }
            if (rows->empty())
                return;
            self->worldBest_ = rows->front().Score;
            if (WorldBestUpdated.HasHandlers())
                WorldBestUpdated.Raise(self->worldBest_);
            if (onSuccess)
                onSuccess(rows->front());
        },
        [](const BackendError&) { ShowToast(WORLD_RECORD_ERROR_MESSAGE); });
}

// Loads up to PAGE_SIZE entries from the 0-based position start. A call made while IsLoading is
// set is dropped without running the callback, and so is the callback of a failed load, so a
// caller must not count on being answered.
void PlayfabManager::MoreScores(int start, PageCallback callback)
{
    if (IsLoading)
        return;
    // The purchase and coin calls share this flag: while a page loads, PurchaseItem and
    // SubtractGold return at once and UploadCoins waits. Every reply path that finds the manager
    // alive must clear it, or those calls stay blocked.
    IsLoading = true;
    wire::GetLeaderboardRequest request;
    request.statisticName = STATISTIC_NAME;
    request.startPosition = start;
    request.maxResultsCount = PAGE_SIZE;
    Ref<PlayfabManager> self = this;
    Backend().Call(
        request.CALL, wire::Encode(request),
        [self, callback, asked = request.maxResultsCount](const json& data) {
            if (!self)
                return;
            auto rows = Entries(data, asked);
            if (!rows)
                ShowToast(PAGE_ERROR_MESSAGE);
            else if (callback)
                callback(*rows);
            // Cleared after the callback, so a MoreScores call made from inside the callback is
            // ignored.
            self->IsLoading = false;
        },
        [self](const BackendError&) {
            // The toast needs no manager, so it is shown even if the manager is gone; only the
            // flag depends on self.
            ShowToast(PAGE_ERROR_MESSAGE);
            if (self)
                self->IsLoading = false;
        });
}

void PlayfabManager::ReportScore(int score)
{
    wire::UpdatePlayerStatisticsRequest request;
    request.statistics.push_back({ STATISTIC_NAME, score, std::nullopt });
    Ref<PlayfabManager> self = this;
    Backend().Call(
        request.CALL, wire::Encode(request),
        [self, score](const json&) {
            // The reply's contents are not read: its arrival is enough to raise the bests held
            // here. A refused report leaves both unchanged.
            if (!self)
                return;
            // Each best only rises here, and its event is raised only on a change. With bests of
            // 120 and 300, a score of 150 updates the player's alone, 350 updates both and 100
            // neither.
            if (score > self->myBest_) {
                self->myBest_ = score;
                if (MyBestUpdated.HasHandlers())
                    MyBestUpdated.Raise(score);
            }
            if (score > self->worldBest_) {
                self->worldBest_ = score;
                if (WorldBestUpdated.HasHandlers())
                    WorldBestUpdated.Raise(score);
            }
        },
        [](const BackendError& error) { ShowToast(ReportErrorMessage(error.code)); });
}

} // namespace tk::game
