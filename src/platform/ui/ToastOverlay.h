#pragma once
// Shows the toast queue near the top of the screen, clear of the button
// rows: one message at a time,
// in the order they were posted, each for Toasts::DURATION seconds of real
// time (toasts keep going while the game is paused), fading in and out.

#include <deque>
#include <string>

namespace tk {

class RenderTexture;
class UiRenderer;

class ToastOverlay {
public:
    // Takes newly posted messages and advances the one on screen.
    void Update(float realDeltaSeconds);
    void Draw(UiRenderer& ui, RenderTexture& target);

    // The message on screen, or null.
    const std::string* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
    size_t waiting() const { return queue_.empty() ? 0 : queue_.size() - 1; }

private:
    std::deque<std::string> queue_;
    float shownFor_ = 0;
};

} // namespace tk
