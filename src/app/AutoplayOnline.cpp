#include "app/AutoplayOnline.h"

#include "online/BackendCall.h"
#include "online/PlayfabManager.h"
#include "online/SceneNames.h"
#include "platform/backend/BackendClient.h"
#include "platform/input/ScriptedInput.h"
#include "platform/os/SystemRandom.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/TextInput.h"
#include "scoring/CoinManager.h"

namespace tk::app {

using game::PlayfabManager;

namespace {

TextInput* NameField(const PlayfabManager& manager)
{
    if (!manager.NewUserWindow || !manager.NewUserWindow->activeInHierarchy())
        return nullptr;
    for (Transform* background : manager.NewUserWindow->transform().children())
        if (background->sceneObject().name() == game::scene_names::WINDOW_CARD)
            for (Transform* field : background->children())
                if (field->sceneObject().name() == game::scene_names::NAME_FIELD)
                    return field->sceneObject().GetComponent<TextInput>();
    return nullptr;
}

} // namespace

std::string AutoplayOnline::NewName()
{
    std::string suffix = SystemRandom::Hex((SUFFIX_DIGITS + 1) / 2).value_or("000000");
    return NAME_PREFIX + suffix.substr(0, SUFFIX_DIGITS);
}

// One step a frame, as a person would: take the field, type, press Enter.
// A refused name leaves the window open once every reply is in; then the
// field's text is selected and typed over.
void AutoplayOnline::OnFrame()
{
    if (!PlayfabManager::Instance || !PointerRouter::Current())
        return;
    TextInput* field = NameField(*PlayfabManager::Instance);
    if (!field) {
        step_ = Step::Waiting;
        return;
    }
    switch (step_) {
    case Step::Waiting:
        if (tries_ >= MAX_NAME_TRIES)
            return;
        // Headless runs route no pointer, so the field is given the
        // keyboard as a tap on it would.
        PointerRouter::Current()->Focus(field);
        step_ = Step::Focused;
        break;
    case Step::Focused:
        ++tries_;
        input_.PressEditKey(EditKey::SelectAll);
        input_.Type(NewName());
        input_.PressEditKey(EditKey::Enter);
        step_ = Step::Typed;
        break;
    case Step::Typed:
        if (BackendClient* backend = BackendClient::Current(); backend && backend->inFlight() == 0)
            step_ = Step::Waiting; // refused: the window is still open
        break;
    }
}

nlohmann::json AutoplayOnline::Summary(const BackendClient* backend)
{
    const PlayfabManager* manager = PlayfabManager::Instance.get();
    const game::CoinManager* wallet = game::CoinManager::Instance.get();
    return {
        { "signed_in", manager && manager->IsLogin() },
        { "display_name", manager ? manager->UserName() : std::string() },
        { "balance_end", wallet ? wallet->Coins() : 0 },
        { "my_best", manager ? manager->MyBest() : 0 },
        { "world_best", manager ? manager->WorldBest() : 0 },
        { "requests", backend ? backend->callsMade() : 0 },
        { "request_errors", (backend ? backend->errorsDelivered() : 0) + game::MalformedRepliesSeen() },
    };
}

} // namespace tk::app
