/*
 * Composes a frame on screen_: active cameras in ascending depth, then canvases, then toasts, so
 * later layers cover earlier ones. A camera with a target texture draws there instead, at its
 * place in the same order. The RenderSystem constructed last is held in `current`, through which
 * Screen reports the size.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/StableOrder.h"
#include "platform/render/Texture2D.h"

#include <epoxy/gl.h>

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
    // A system constructed later has already taken over `current`, and destroying the older one
    // must leave it registered.
    if (current == this)
        current = nullptr;
}

RenderSystem* RenderSystem::Current() { return current; }

void RenderSystem::SetScreenSize(int width, int height) { screen_.Resize(width, height); }

void RenderSystem::Draw()
{
    // Emptied even without an engine: the screen is then cleared to black, and the UI and toast
    // calls still run.
    cameras_.clear();
    if (Engine::HasCurrent())
        for (auto& object : Engine::Current().objects())
            if (object->activeInHierarchy())
                for (auto& component : object->components())
                    if (auto* camera = dynamic_cast<Camera*>(component.get()); camera && camera->isActiveAndEnabled())
                        cameras_.push_back(camera);
    StableOrder(cameras_, [](Camera* a, Camera* b) { return a->depth < b->depth; });

    // Only the first camera without a texture matters. With SolidColor at depth -1 and Depth at 0,
    // the first fills the screen and the second draws over it, so no black clear is needed.
    auto firstOnScreen = std::find_if(cameras_.begin(), cameras_.end(), [](Camera* c) { return !c->targetTexture; });
    if (firstOnScreen == cameras_.end() || (*firstOnScreen)->clearFlags == CameraClearFlags::Depth
        || (*firstOnScreen)->clearFlags == CameraClearFlags::Nothing) {
        // Nothing clears the screen this frame: start from black, not from
        // whatever the last frame left.
        screen_.BindForDrawing();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* camera : cameras_)
        renderer_.RenderCamera(*camera, camera->targetTexture ? *camera->targetTexture : screen_);

    ui_.DrawCanvases(screen_);

    double now = Time::realTimeExact();
    // A negative lastRealTime_ means no earlier frame to measure from, giving a step of 0.
    // Subtracting as double keeps small steps: at 100000 seconds a float moves in jumps of about
    // 0.008.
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
