#include "platform/ui/ToastOverlay.h"

#include <algorithm>

#include "platform/os/Toasts.h"
#include "platform/gpu/RenderTexture.h"
#include "platform/ui/UiRenderer.h"

namespace tk {

namespace {
constexpr float FADE_SECONDS = 0.15f;
// Layout in reference pixels of a 1080 x 1920 screen.
constexpr float REFERENCE_WIDTH = 1080, REFERENCE_HEIGHT = 1920;
// The pill's top stands TOP_GAP below the screen's top: under the menu's
// score holders and over the titles of the screens and panels, above every
// button row, so a toast never hides a button's caption.
constexpr float FONT_SIZE = 40, PADDING_X = 48, PADDING_Y = 26, TOP_GAP = 250, MAX_WIDTH = 860;
} // namespace

void ToastOverlay::Update(float realDeltaSeconds)
{
    for (auto& message : Toasts::TakePending())
        queue_.push_back(std::move(message));
    if (queue_.empty())
        return;
    shownFor_ += realDeltaSeconds;
    if (shownFor_ >= Toasts::DURATION) {
        queue_.pop_front();
        shownFor_ = 0;
    }
}

void ToastOverlay::Draw(UiRenderer& ui, RenderTexture& target)
{
    const std::string* message = current();
    if (!message)
        return;
    float scale = std::min(target.width() / REFERENCE_WIDTH, target.height() / REFERENCE_HEIGHT);
    float fade = std::clamp(std::min(shownFor_, Toasts::DURATION - shownFor_) / FADE_SECONDS, 0.0f, 1.0f);

    TextStyle style;
    style.font = FontFace::Body;
    style.fontSize = FONT_SIZE;
    style.color = { 1, 1, 1, fade };
    Vec2 size = ui.MeasureText(*message, style, scale, MAX_WIDTH * scale);
    float width = std::min(size.x, MAX_WIDTH * scale) + 2 * PADDING_X * scale;
    float height = size.y + 2 * PADDING_Y * scale;
    Rect pill { (target.width() - width) / 2, target.height() - TOP_GAP * scale - height, width, height };

    ui.Begin(target);
    ui.FillRect(pill, { 0.12f, 0.13f, 0.16f, 0.82f * fade }, height / 2);
    Rect text { pill.x + PADDING_X * scale, pill.y, pill.width - 2 * PADDING_X * scale, pill.height };
    ui.DrawText(*message, style, text, scale);
    ui.End();
}

} // namespace tk
