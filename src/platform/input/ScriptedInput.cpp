/*
 * Feeds scripted input through the same InputSystem calls that a real source uses, so held states,
 * edges and latching follow the same rules. Editing input is packed into an EditEvent of the
 * matching kind and queued in call order.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/input/InputSystem.h"

namespace tk {

ScriptedInput::ScriptedInput()
    : ScriptedInput(InputSystem::Current())
{
}

// Only the pointer is kept, so the system must outlive this object.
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

// Releases at the last position pressed or moved to.
void ScriptedInput::ReleasePointer() { system_->PointerReleased(position_); }

void ScriptedInput::SetKey(KeyCode key, bool down) { system_->KeyChanged(key, down); }

} // namespace tk

namespace tk {

void ScriptedInput::Scroll(Vec2 notches) { system_->Scrolled(notches); }

void ScriptedInput::Type(const std::string& text)
{
    EditEvent e;
    e.kind = EditEvent::Kind::Text;
    e.text = text;
    system_->Edited(std::move(e));
}

void ScriptedInput::Compose(const std::string& text, int cursor)
{
    EditEvent e;
    e.kind = EditEvent::Kind::Composition;
    e.text = text;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped: "한a" is the four bytes ED 95 9C
    // 61, giving cursor 2.
    if (cursor < 0) { // at the end: count the code points (bytes that do not continue one)
        cursor = 0;
        for (char c : text)
            cursor += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    e.cursor = cursor;
    system_->Edited(std::move(e));
}

void ScriptedInput::PressEditKey(EditKey key, bool shift)
{
    EditEvent e;
    e.kind = EditEvent::Kind::Key;
    e.key = key;
    e.shift = shift;
    system_->Edited(std::move(e));
}

} // namespace tk
