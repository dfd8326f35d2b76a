#pragma once
// The backend's managers on a headless engine with a scripted backend, and a
// world list of players that answers the leaderboard requests the way the
// backend pages it.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/PlayfabManager.h"
#include "online/ToastManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/os/Toasts.h"
#include "scoring/CoinManager.h"
#include "support/GameFixture.h"
#include "support/ScriptedTransport.h"

namespace tk::test {

// Player i of a world list: id "P<i>", name "player <i>", a score that falls
// with the position.
inline nlohmann::json WorldEntry(int position)
{
    return { { "PlayFabId", "P" + std::to_string(position) }, { "DisplayName", "player " + std::to_string(position) },
        { "Position", position }, { "StatValue", 100000 - 10 * position } };
}

inline nlohmann::json LeaderboardReply(const nlohmann::json& entries)
{
    return { { "Leaderboard", entries }, { "Version", 0 } };
}

template<typename Base>
class LeaderboardFixtureOf : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        auto owned = std::make_unique<ScriptedTransport>();
        transport = owned.get();
        backend = std::make_unique<BackendClient>(std::move(owned), BackendSettings { "http://backend.test", "T1" });
        this->engine->AddSystem(*backend);
        Toasts::TakePending();
    }
    void TearDown() override
    {
        Base::TearDown();
        backend.reset();
        Toasts::TakePending();
    }

    void AddManagers()
    {
        SceneObject& managers = this->engine->CreateObject("managers");
        managers.AddComponent<game::CoinManager>();
        managers.AddComponent<game::PlayfabManager>();
        managers.AddComponent<game::ToastManager>();
        ForgetStartUp();
    }
    // What the managers sent or showed as they were made (a sign-in of their
    // own) is not what these tests look at.
    void ForgetStartUp()
    {
        transport->held.clear();
        Toasts::TakePending();
    }
    game::PlayfabManager& Manager() { return *game::PlayfabManager::Instance; }

    // The call a held request names ("GetLeaderboard", ...).
    std::string CallOf(size_t index) const
    {
        const std::string& url = transport->held.at(index).exchange.url;
        return url.substr(url.rfind('/') + 1);
    }
    // Indexes of the held requests of `call`, oldest first.
    std::vector<size_t> Held(const std::string& call) const
    {
        std::vector<size_t> found;
        for (size_t i = 0; i < transport->held.size(); ++i)
            if (CallOf(i) == call)
                found.push_back(i);
        return found;
    }
    // Start positions of the held page requests.
    std::vector<int> HeldPageStarts() const
    {
        std::vector<int> starts;
        for (size_t i : Held("GetLeaderboard"))
            starts.push_back(transport->held[i].request()["StartPosition"].template get<int>());
        return starts;
    }

    // Answers every held leaderboard read from a world list of `worldSize`
    // players and the player's own entry `mine` (none: no entry), then
    // delivers the replies as the frame would.
    void AnswerReads(int worldSize, std::optional<int> mine = std::nullopt)
    {
        for (size_t i = transport->held.size(); i-- > 0;) {
            const std::string call = CallOf(i);
            const nlohmann::json request = transport->held[i].request();
            nlohmann::json entries = nlohmann::json::array();
            if (call == "GetLeaderboard") {
                int start = request["StartPosition"].template get<int>();
                int count = request["MaxResultsCount"].template get<int>();
                for (int p = start; p < worldSize && p < start + count; ++p)
                    entries.push_back(WorldEntry(p));
            } else if (call == "GetLeaderboardAroundPlayer") {
                if (mine)
                    entries.push_back(WorldEntry(*mine));
            } else {
                continue;
            }
            transport->ReplyData(i, LeaderboardReply(entries));
        }
        backend->DeliverReplies();
    }

    ScriptedTransport* transport = nullptr;
    std::unique_ptr<BackendClient> backend;
};

using LeaderboardFixture = LeaderboardFixtureOf<GameFixture>;

} // namespace tk::test
