#pragma once
// The backend's managers on a headless engine with a scripted backend, and a
// world list of players that answers the leaderboard requests the way the
// backend pages it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/CoinManager.h"
#include "online/PlayfabManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/os/DeviceId.h"
#include "platform/os/Toasts.h"
#include "platform/ui/ToastManager.h"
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
        // The manager signs in with this device as it is made; ctest runs
        // tests side by side, so each keeps its own data directory.
        dataDir = std::filesystem::path(::testing::TempDir())
            / ("leaderboard-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        DeviceId::SetDirectory(dataDir.string());
        Toasts::TakePending();
    }
    void TearDown() override
    {
        Base::TearDown();
        backend.reset();
        DeviceId::SetDirectory("");
        std::filesystem::remove_all(dataDir);
        Toasts::TakePending();
    }

    void AddManagers()
    {
        SceneObject& managers = this->engine->CreateObject("managers");
        managers.AddComponent<game::CoinManager>();
        managers.AddComponent<game::PlayfabManager>();
        managers.AddComponent<ToastManager>();
        ForgetStartUp();
    }
    // The device sign-in the manager sent as it was made is not what these
    // tests look at: left unanswered, the player stays signed out.
    void ForgetStartUp()
    {
        transport->held.clear();
        Toasts::TakePending();
    }
    // Answers the manager's device sign-in: a new player "ME", who has no
    // name yet and so reads nothing more until the name window is done.
    void SignIn()
    {
        std::vector<size_t> login = Held("LoginWithCustomID");
        ASSERT_EQ(login.size(), 1u) << "the manager signs in as it is made";
        transport->ReplyData(login[0], { { "PlayFabId", "ME" }, { "SessionTicket", "ticket-ME" }, { "NewlyCreated", true } });
        backend->DeliverReplies();
        ASSERT_TRUE(Manager().IsLogin());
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
    std::filesystem::path dataDir;
};

using LeaderboardFixture = LeaderboardFixtureOf<GameFixture>;

} // namespace tk::test
