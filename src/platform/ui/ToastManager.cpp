/*
 * Passes messages from game code on to the Toasts queue. The free functions go through the live
 * ToastManager, so a message is dropped while there is none.
 */
#include "platform/ui/ToastManager.h"

#include "platform/core/SingleInstance.h"
#include "platform/l10n/Localization.h"
#include "platform/os/Toasts.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(ToastManager) { }

void ToastManager::OnCreate() { KeepFirstInstance(Instance, *this); }

void ToastManager::Show(const std::string& message) { Toasts::Post(message); }

void ShowToast(const std::string& message)
{
    if (ToastManager::Instance)
        ToastManager::Instance->Show(message);
}

void ShowPhraseToast(std::string_view phrase) { ShowToast(Localization::Get(phrase)); }

} // namespace tk
