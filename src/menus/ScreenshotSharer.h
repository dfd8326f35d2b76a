#pragma once
// ScreenshotSharer: grabs a picture of the game when the runner dies, into
// CapturedScreenshot (made at the first capture, reused after). Nothing
// saves or shares it yet; the share settings are kept for when something
// does. Without a screen (headless runs) there is nothing to capture.
//
// Persistent: the first one serves every scene; a later copy removes its own
// object at the end of the frame.

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"

namespace tk {
class Texture2D;
}

namespace tk::game {

class ScreenshotSharer : public Component {
public:
    enum class SharedImageType { PNG = 0, GIF = 1, Both = 2 };

    static inline Ref<ScreenshotSharer> Instance;

    bool disableSharing = false;
    // Only still pictures are made: set to PNG at creation.
    SharedImageType sharedImageFormat = SharedImageType::Both;
    std::string shareMessage = "Awesome! I've just scored [score] in [AppName]! [#AppName]";
    std::string pngFilename = "screenshot";

    const Texture2D* CapturedScreenshot() const { return captured_.get(); }

    ScreenshotSharer();
    ~ScreenshotSharer() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayerController_PlayerDied();
    Routine CRCaptureScreenshot();

    std::unique_ptr<Texture2D> captured_;
    EventToken stateChangedToken_;
    Subscription playerDied_;
};

} // namespace tk::game

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<game::ScreenshotSharer::SharedImageType> {
    static constexpr std::pair<const char*, game::ScreenshotSharer::SharedImageType> values[] = {
        { "PNG", game::ScreenshotSharer::SharedImageType::PNG },
        { "GIF", game::ScreenshotSharer::SharedImageType::GIF },
        { "Both", game::ScreenshotSharer::SharedImageType::Both },
    };
};
} // namespace tk::scene
