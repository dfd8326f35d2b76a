#include "platform/input/ScriptedInput.h"

#include "platform/input/InputSystem.h"

namespace tk {

ScriptedInput::ScriptedInput()
    : ScriptedInput(InputSystem::Current())
{
}

ScriptedInput::ScriptedInput(InputSystem& system)
    : system_(&system)
{
}

void ScriptedInput::PressPointer(Vec2 position)
{
    position_ = position;
    system_->PointerPressed(position);
}

void ScriptedInput::MovePointer(Vec2 position)
{
    position_ = position;
    system_->PointerMoved(position);
}

void ScriptedInput::ReleasePointer() { system_->PointerReleased(position_); }

void ScriptedInput::SetKey(KeyCode key, bool down) { system_->KeyChanged(key, down); }

} // namespace tk
