#include "online/PlayfabManager.h"

#include "online/ToastManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/core/Assert.h"
#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"
#include "scoring/CoinManager.h"

namespace tk::game {

using nlohmann::json;

TK_COMPONENT(PlayfabManager)
{
    type.Needs<ToastManager>();
    type.Needs<CoinManager>();
}

void PlayfabManager::OnCreate() { KeepFirstInstance(Instance, *this); }

BackendClient& PlayfabManager::Backend() const
{
    BackendClient* client = BackendClient::Current();
    TK_ASSERT(client, "the application creates the backend client before any scene");
    return *client;
}

} // namespace tk::game
