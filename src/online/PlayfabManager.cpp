#include "online/PlayfabManager.h"

#include "economy/CoinManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/ToastManager.h"

namespace tk::game {

TK_COMPONENT(PlayfabManager)
{
    type.Field("NewUserWindow", &PlayfabManager::NewUserWindow);
    type.Field("LoginWindow", &PlayfabManager::LoginWindow);
    type.Operation("Login", &PlayfabManager::Login);
    type.Operation("PCLogin", &PlayfabManager::PCLogin);
    type.Operation("CreateUser", &PlayfabManager::CreateUser);
    type.Needs<ToastManager>();
    type.Needs<CoinManager>();
}

PlayfabManager::PlayfabManager()
    : signIn_(*this, NewUserWindow, LoginWindow, [this] { GetUserData(); }, [this] { UploadPendingCoins(); })
    , leaderboards_(*this, [this] { return economy_.Busy(); })
    , economy_(*this, [this] { return leaderboards_.Busy(); })
{
}

void PlayfabManager::OnCreate()
{
    if (KeepFirstInstance(Instance, *this)) {
        Login();
        return;
    }
    // A copy brought by a later scene load gives way. Its windows are the
    // ones on screen now, so the live manager takes them and signs in again:
    // its replies reach the new screens, and no callback is left aimed at
    // this copy.
    PlayfabManager& live = *Instance;
    live.NewUserWindow = NewUserWindow;
    live.LoginWindow = LoginWindow;
    live.signIn_.SignInAgain();
}

// Coins collected while the game could not sign in go as soon as it has.
void PlayfabManager::UploadPendingCoins()
{
    if (CoinManager::Instance && CoinManager::Instance->CoinPerGame() > 0)
        UploadCoins(nullptr, nullptr);
}

void PlayfabManager::GetUserData()
{
    GetUserInventory();
    GetMyRecord();
    GetWorldRecord();
    LoadStore();
}

} // namespace tk::game
