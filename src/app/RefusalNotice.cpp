#include "app/RefusalNotice.h"

#include "app/OffscreenLoop.h"
#include "app/WindowedLoop.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInputSource.h"
#include "platform/l10n/Localization.h"
#include "platform/os/Toasts.h"
#include "platform/present/RenderSystem.h"

namespace tk::app {

const char* RefusalPhrase(DataFolder::Refusal refusal)
{
    switch (refusal) {
    case DataFolder::Refusal::InUse: return "data_folder_in_use";
    case DataFolder::Refusal::NotOurs: return "data_folder_not_ours";
    case DataFolder::Refusal::None:
    case DataFolder::Refusal::Unusable: break;
    }
    return "data_folder_unusable";
}

void ShowRefusal(const LaunchOptions& options, const FontFiles& fonts, DataFolder::Refusal refusal)
{
    Toasts::Post(Localization::Get(RefusalPhrase(refusal)));
    if (options.headless)
        return; // the toast went to stderr as it was posted

    // No scene: the picture is empty but for the toast. The run ends once the
    // overlay has shown it (or the player closes the window first).
    InputSystem input;
    SdlInputSource sdlInput(input);
    Engine engine;
    engine.AddSystem(input);
    FrameDone afterFrame = [&] {
        RenderSystem* render = RenderSystem::Current();
        if (render && !render->toasts().current() && Toasts::pendingCount() == 0)
            engine.RequestQuit();
    };
    if (options.offscreen)
        RunOffscreenLoop(engine, options, fonts, afterFrame);
    else
        RunWindowedLoop(engine, options, fonts, sdlInput, afterFrame);
}

} // namespace tk::app
