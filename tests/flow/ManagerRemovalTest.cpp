// A run goes on when the scene removes one of its managers: every use of a
// manager tests that it is still there.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "audio/SoundManager.h"
#include "economy/CoinManager.h"
#include "flow/CharacterManager.h"
#include "online/PlayfabManager.h"
#include "platform/ui/ToastManager.h"
#include "scoring/ScoreManager.h"
#include "support/RunFixture.h"
#include "track/PlaneManager.h"
#include "track/TreeManager.h"

namespace tk::test {

namespace {

struct Removal {
    const char* manager;
    std::function<Component*(Engine&)> find;
};

void PrintTo(const Removal& removal, std::ostream* out) { *out << removal.manager; }

template<typename T>
Removal Of(const char* name)
{
    return { name, [](Engine& engine) -> Component* { return engine.FindFirstObjectOfType<T>(true); } };
}

} // namespace

class ManagerRemoval : public RunFixture, public ::testing::WithParamInterface<Removal> { };

TEST_P(ManagerRemoval, TheRunGoesOnWithoutIt)
{
    LoadRun();
    StartRun();
    Component* manager = GetParam().find(*engine);
    ASSERT_TRUE(manager) << GetParam().manager << " is not in the run scene";
    DestroyImmediate(*manager);
    // Hops, coins, score and the end of the run all reach for managers.
    for (int i = 0; i < 6; ++i) {
        scripted->PressPointer({ 270, 480 });
        Frames(10);
        scripted->ReleasePointer();
        Frames(10);
    }
    if (game::GameManager::Instance) {
        FrameWith([&] { Game().GameOver(); });
        FrameWith([&] { Game().CleanScene(); });
        FrameWith([&] { Game().StartGame(); });
    }
    Frames(30);
    // The run went on without it (a use of the removed manager crashes, or
    // is reported by the sanitizer build), and nothing brought it back.
    EXPECT_EQ(GetParam().find(*engine), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EachManager, ManagerRemoval,
    ::testing::Values(Of<game::GameManager>("GameManager"), Of<game::ScoreManager>("ScoreManager"),
        Of<game::CoinManager>("CoinManager"), Of<game::SoundManager>("SoundManager"),
        Of<game::PlaneManager>("PlaneManager"), Of<game::CharacterManager>("CharacterManager"),
        Of<game::PlayfabManager>("PlayfabManager"), Of<ToastManager>("ToastManager"),
        Of<game::TreeManager>("TreeManager")),
    [](const auto& info) { return std::string(info.param.manager); });

} // namespace tk::test
