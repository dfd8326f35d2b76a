/*
 * Captures the main camera's view into a texture each time PlayerDied is raised, unless the
 * settings forbid it. The handler starts a routine that waits for the end of the frame, renders
 * the camera into a temporary target, lets two frames pass and then copies the pixels into
 * captured_. The target is borrowed, so each way out after it is taken has to release it.
 */
#include "menus/ScreenshotSharer.h"

#include "flow/GameManager.h"
#include "flow/PlayerController.h"
#include "platform/core/Camera.h"
#include "platform/core/SingleInstance.h"
#include "platform/gpu/RenderTexture.h"
#include "platform/present/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(ScreenshotSharer)
{
    type.Field("disableSharing", &ScreenshotSharer::disableSharing);
    type.Field("sharedImageFormat", &ScreenshotSharer::sharedImageFormat);
    type.Field("shareMessage", &ScreenshotSharer::shareMessage).Size(0, 1000);
    type.Field("pngFilename", &ScreenshotSharer::pngFilename).Size(0, 255);
}

// The constructor and destructor are defined here because the header only declares Texture2D, and
// the unique_ptr that owns one needs the complete type to delete it.
ScreenshotSharer::ScreenshotSharer() = default;
ScreenshotSharer::~ScreenshotSharer() = default;

void ScreenshotSharer::OnCreate()
{
    KeepFirstInstance(Instance, *this, DuplicateRemoval::AtEndOfFrame);
    sharedImageFormat = SharedImageType::PNG;
}

void ScreenshotSharer::OnEnable()
{
    stateChangedToken_ = GameManager::GameStateChanged.Subscribe([](GameState, GameState) { });
    playerDied_ = Subscription(PlayerController::PlayerDied, *this, &ScreenshotSharer::PlayerController_PlayerDied);
}

void ScreenshotSharer::OnDisable()
{
    GameManager::GameStateChanged.Unsubscribe(stateChangedToken_);
    playerDied_.Reset();
}

void ScreenshotSharer::PlayerController_PlayerDied()
{
    // Both still lets a capture through; only GIF alone stops it.
    if (disableSharing || sharedImageFormat == SharedImageType::GIF)
        return;
    StartRoutine(CRCaptureScreenshot());
}

Routine ScreenshotSharer::CRCaptureScreenshot()
{
    co_await EndOfFrame {};
    RenderSystem* system = RenderSystem::Current();
    Camera* camera = Camera::Main();
    if (!system || !camera || Screen::width() <= 0 || Screen::height() <= 0)
        co_return;
    RenderTexture& target = RenderTexture::GetTemporary(Screen::width(), Screen::height(), 24);
    // The camera draws into the target once, here, and goes back to the
    // screen at once: left pointed at the target for a frame, it would be
    // missing from the screen for that frame.
    RenderTexture* before = camera->targetTexture;
    camera->targetTexture = &target;
    system->renderer().RenderCamera(*camera, target);
    camera->targetTexture = before;
    co_await NextFrame {};
    co_await NextFrame {};
    // The render system may have gone during the two frames of waiting. The target still has to be
    // given back before the routine ends.
    if (!RenderSystem::Current()) {
        RenderTexture::ReleaseTemporary(target);
        co_return;
    }
    RenderTexture::active = &target;
    // The texture is kept between captures and made again only when the size differs, for example
    // after the screen goes from 1280x720 to 1920x1080.
    if (!captured_ || captured_->width() != target.width() || captured_->height() != target.height())
        captured_ = std::make_unique<Texture2D>(target.width(), target.height(), TextureFormat::RGB24);
    captured_->ReadPixels({ 0, 0, target.width(), target.height() }, 0, 0);
    // The active target is cleared before the release, so it does not go on pointing at a texture
    // that has been given back.
    RenderTexture::active = nullptr;
    RenderTexture::ReleaseTemporary(target);
}

} // namespace tk::game
