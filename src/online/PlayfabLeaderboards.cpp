// PlayfabManager: the leaderboard calls (the personal and world bests, the
// pages of the world list and the score report).
#include "online/PlayfabManager.h"

#include "online/ToastManager.h"
#include "platform/backend/BackendClient.h"

namespace tk::game {

using nlohmann::json;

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

void PlayfabManager::ReportScore(int score)
{
    json request = { { "Statistics", json::array({ { { "StatisticName", STATISTIC_NAME }, { "Value", score } } }) } };
    Ref<PlayfabManager> self = this;
    Backend().Call(
        "UpdatePlayerStatistics", std::move(request),
        [self, score](const json&) {
            if (!self)
                return;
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
