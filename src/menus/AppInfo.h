#pragma once
// AppInfo: the app's identity and the addresses the link operations open
// (see Utilities). The link fields are prefixes as the scene gives them;
// before its first frame the live instance completes each with its id, so
// afterwards they hold whole addresses. The defaults are placeholders: the
// game scene sets the real values.
//
// Persistent: the first one serves every scene and completes its links once
// per run of the game; a later copy removes its own object at once, before
// it could complete anything.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk::game {

class AppInfo : public Component {
public:
    static inline Ref<AppInfo> Instance;

    // The names are those of the scene description.
    std::string APP_NAME = "[YOUR_APP_NAME]";
    std::string APPSTORE_ID = "[YOUR_APPSTORE_ID";
    std::string BUNDLE_ID = "[YOUR_BUNDLE_ID]";
    std::string APPSTORE_LINK = "itms-apps://itunes.apple.com/app/id";
    std::string PLAYSTORE_LINK = "https://play.google.com/store/apps/details?hl=ko&id=";
    std::string APPSTORE_SHARE_LINK = "https://itunes.apple.com/app/id";
    std::string PLAYSTORE_SHARE_LINK = "https://play.google.com/store/apps/details?hl=ko&id=";
    std::string APPSTORE_HOMEPAGE = "[YOUR_APPSTORE_PUBLISHER_LINK]";
    std::string PLAYSTORE_HOMEPAGE = "[YOUR_GOOGLEPLAY_PUBLISHER_NAME]";
    std::string FACEBOOK_ID = "[YOUR_FACEBOOK_PAGE_ID]";
    std::string TWITTER_NAME = "[YOUR_TWITTER_PAGE_NAME]";
    std::string SUPPORT_EMAIL = "[YOUR_SUPPORT_EMAIL]";
    std::string FACEBOOK_LINK = "https://www.facebook.com/";
    std::string TWITTER_LINK = "https://twitter.com/";

    void OnCreate() override;
    void OnStart() override;
};

} // namespace tk::game
