/*
 * Passes messages straight on to the platform's toasts; creation goes through KeepFirstInstance
 * with the shared Instance.
 */
#include "online/ToastManager.h"

#include "platform/core/SingleInstance.h"
#include "platform/os/Toasts.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(ToastManager) { }

void ToastManager::OnCreate() { KeepFirstInstance(Instance, *this); }

void ToastManager::Show(const std::string& message) { Toasts::Post(message); }

} // namespace tk::game
