/*
 * Draws cameras, canvases and toasts into one off-screen target, in that order, so later layers
 * cover earlier ones. The latest system constructed is the current one, from which Screen takes
 * its size.
 */
#include "platform/present/RenderSystem.h"

#include "platform/core/Time.h"
#include "platform/render/Texture2D.h"

namespace tk {

namespace {
RenderSystem* current = nullptr;
}

RenderSystem::RenderSystem(const FontFiles& fonts, int width, int height, int samples)
    : screen_(width, height, 24, samples), ui_(fonts)
{
    current = this;
}

RenderSystem::~RenderSystem()
{
    // A newer system may have taken over already; its registration must survive this destructor.
    if (current == this)
        current = nullptr;
}

RenderSystem* RenderSystem::Current() { return current; }

void RenderSystem::SetScreenSize(int width, int height) { screen_.Resize(width, height); }

void RenderSystem::Draw()
{
    renderer_.RenderCameras(screen_);
    ui_.DrawCanvases(screen_);

    double now = Time::realTimeExact();
    // The first frame has no predecessor (-1) and passes 0. Subtracting as doubles before
    // narrowing keeps short frame times precise.
    toasts_.Update(lastRealTime_ < 0 ? 0.0f : static_cast<float>(now - lastRealTime_));
    lastRealTime_ = now;
    toasts_.Draw(ui_, screen_);
}

std::string RenderSystem::SaveScreenshot(const std::string& path)
{
    Texture2D image(screen_.width(), screen_.height(), TextureFormat::RGB24);
    if (!image.ReadPixels(screen_, { 0, 0, screen_.width(), screen_.height() }, 0, 0))
        return "cannot read the screen";
    return image.SavePng(path);
}

int Screen::width() { return current ? current->screen().width() : 0; }
int Screen::height() { return current ? current->screen().height() : 0; }

} // namespace tk
