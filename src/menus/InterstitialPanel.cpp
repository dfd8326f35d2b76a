/*
 * Present stores the callback, features a character and starts a routine that reveals the close
 * button once the delay is over; Close hides the panel and then runs that callback.
 */
#include "menus/InterstitialPanel.h"

#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/l10n/Localization.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace tk::game {

TK_COMPONENT(InterstitialPanel)
{
    type.Field("closeDelay", &InterstitialPanel::closeDelay).Range(0, 30);
    type.Field("closeButton", &InterstitialPanel::closeButton).Required();
    type.Field("featuredName", &InterstitialPanel::featuredName);
    type.Field("featuredCharacters", &InterstitialPanel::featuredCharacters).Size(0, 64);
    type.Operation("Close", &InterstitialPanel::Close);
}

void InterstitialPanel::Present(std::function<void()> onClosed)
{
    onClosed_ = std::move(onClosed);
    // The count of earlier presentations picks the entry: with 3 entries, counts 0, 1, 2, 3
    // feature entries 0, 1, 2, 0. The empty test also keeps the modulo from dividing by zero.
    if (featuredName && !featuredCharacters.empty())
        featuredName->text = Localization::Get(featuredCharacters[presented_ % featuredCharacters.size()]);
    ++presented_;
    sceneObject().SetActive(true);
    SetShown(closeButton, false);
    StartRoutine(CRShowCloseButton());
}

Routine InterstitialPanel::CRShowCloseButton()
{
    co_await Seconds { closeDelay };
    SetShown(closeButton, true);
}

void InterstitialPanel::Close()
{
    if (!isOpen())
        return;
    sceneObject().SetActive(false);
    // onClosed_ is emptied before the call, so a callback that presents the panel again keeps the
    // new one it sets.
    if (auto done = std::exchange(onClosed_, nullptr))
        done();
}

} // namespace tk::game
