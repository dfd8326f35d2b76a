/*
 * Reports from the input sources collect in pending_, and ReadInput publishes them once per frame
 * to the static Input::frame_ that the game reads. Press and release edges, wheel and edits are
 * dropped once published, while held states and the position carry over to the next frame.
 */
#include "platform/input/InputSystem.h"

#include "platform/core/Assert.h"

namespace tk {

Input::Frame Input::frame_;

namespace {
InputSystem* g_current = nullptr;
}

InputSystem::InputSystem()
{
    TK_ASSERT(!g_current, "only one InputSystem at a time");
    g_current = this;
    Input::frame_ = {};
}

InputSystem::~InputSystem()
{
    Input::frame_ = {};
    g_current = nullptr;
}

InputSystem& InputSystem::Current()
{
    TK_ASSERT(g_current, "no InputSystem exists");
    return *g_current;
}

bool InputSystem::HasCurrent() { return g_current != nullptr; }

void InputSystem::ReadInput()
{
    Input::Frame& f = Input::frame_;
    f.pointerDown = pending_.pointerPressed;
    f.pointerUp = pending_.pointerReleased;
    // A tap that starts and ends between two calls leaves pointerHeld false but both edges set, so
    // this one frame reads down, held and up.
    f.pointerHeld = pending_.pointerHeld || pending_.pointerPressed;
    f.position = pending_.position;
    for (size_t k = 0; k < Input::KEY_COUNT; ++k) {
        f.keyDown[k] = pending_.keyPressed[k];
        f.keyHeld[k] = pending_.keyHeld[k] || pending_.keyPressed[k];
    }
    // A blank typed into a text field is the field's: the game must not take
    // it for the runner's hop.
    if (textInputActive_) {
        // Only the frame's copy is masked. If Space is still held when text input stops, GetKey
        // turns true without a GetKeyDown.
        f.keyDown[Input::Index(KeyCode::Space)] = false;
        f.keyHeld[Input::Index(KeyCode::Space)] = false;
    }
    f.scroll = pending_.scroll;
    // Swapping keeps both lists' storage: no allocation in a quiet frame.
    f.edits.swap(pending_.edits);
    // After the swap this list holds the previous frame's events, which would otherwise be
    // delivered again.
    pending_.edits.clear();
    // The user interface decides again after this step.
    f.pointerOverUi = false;
    pending_.pointerPressed = false;
    pending_.pointerReleased = false;
    pending_.keyPressed = {};
    pending_.scroll = { 0, 0 };
}

void InputSystem::Scrolled(Vec2 notches) { pending_.scroll += notches; }

void InputSystem::Edited(EditEvent event) { pending_.edits.push_back(std::move(event)); }

void InputSystem::StartTextInput(const Rect& area)
{
    // There is no check for an already active state, so a repeated call passes a new area to the
    // listener.
    textInputActive_ = true;
    if (textInputListener_)
        textInputListener_(true, area);
}

void InputSystem::StopTextInput()
{
    if (!textInputActive_)
        return;
    textInputActive_ = false;
    if (textInputListener_)
        textInputListener_(false, {});
}

void InputSystem::PointerPressed(Vec2 position)
{
    pending_.position = position;
    if (pending_.pointerHeld)
        return;
    pending_.pointerHeld = true;
    pending_.pointerPressed = true;
}

void InputSystem::PointerMoved(Vec2 position) { pending_.position = position; }

void InputSystem::PointerReleased(Vec2 position)
{
    pending_.position = position;
    if (!pending_.pointerHeld)
        return;
    pending_.pointerHeld = false;
    pending_.pointerReleased = true;
}

void InputSystem::KeyChanged(KeyCode key, bool down)
{
    size_t k = static_cast<size_t>(key);
    if (down && !pending_.keyHeld[k])
        pending_.keyPressed[k] = true;
    pending_.keyHeld[k] = down;
}

void InputSystem::ReleaseAll()
{
    // A held pointer gets its release edge this way; keys have no such edge and simply go up.
    PointerReleased(pending_.position);
    pending_.keyHeld = {};
}

} // namespace tk
