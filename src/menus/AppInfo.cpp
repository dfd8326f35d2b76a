/*
 * Takes the app's identity texts from the scene and turns the link prefixes into whole links.
 * OnCreate settles which copy stays, and OnStart then joins the ids on.
 */
#include "menus/AppInfo.h"

#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(AppInfo)
{
    // Texts of a link stay far below what an opener takes.
    constexpr size_t LIMIT = 512;
    // The limit holds for each field by itself, so a prefix and an id of 512 each still join to
    // 1024 in OnStart.
    type.Field("APP_NAME", &AppInfo::APP_NAME).Size(0, LIMIT);
    type.Field("APPSTORE_ID", &AppInfo::APPSTORE_ID).Size(0, LIMIT);
    type.Field("BUNDLE_ID", &AppInfo::BUNDLE_ID).Size(0, LIMIT);
    type.Field("APPSTORE_LINK", &AppInfo::APPSTORE_LINK).Size(0, LIMIT);
    type.Field("PLAYSTORE_LINK", &AppInfo::PLAYSTORE_LINK).Size(0, LIMIT);
    type.Field("APPSTORE_SHARE_LINK", &AppInfo::APPSTORE_SHARE_LINK).Size(0, LIMIT);
    type.Field("PLAYSTORE_SHARE_LINK", &AppInfo::PLAYSTORE_SHARE_LINK).Size(0, LIMIT);
    type.Field("APPSTORE_HOMEPAGE", &AppInfo::APPSTORE_HOMEPAGE).Size(0, LIMIT);
    type.Field("PLAYSTORE_HOMEPAGE", &AppInfo::PLAYSTORE_HOMEPAGE).Size(0, LIMIT);
    type.Field("FACEBOOK_ID", &AppInfo::FACEBOOK_ID).Size(0, LIMIT);
    type.Field("TWITTER_NAME", &AppInfo::TWITTER_NAME).Size(0, LIMIT);
    type.Field("SUPPORT_EMAIL", &AppInfo::SUPPORT_EMAIL).Size(0, LIMIT);
    type.Field("FACEBOOK_LINK", &AppInfo::FACEBOOK_LINK).Size(0, LIMIT);
    type.Field("TWITTER_LINK", &AppInfo::TWITTER_LINK).Size(0, LIMIT);
}

void AppInfo::OnCreate() { KeepFirstInstance(Instance, *this, DuplicateRemoval::AtOnce); }

void AppInfo::OnStart()
{
    // The ids are appended in place, so this must happen once per instance: prefix "p/" with id
    // "7" becomes "p/7", and a second pass would make it "p/77".
    APPSTORE_LINK += APPSTORE_ID;
    PLAYSTORE_LINK += BUNDLE_ID;
    APPSTORE_SHARE_LINK += APPSTORE_ID;
    PLAYSTORE_SHARE_LINK += BUNDLE_ID;
    FACEBOOK_LINK += FACEBOOK_ID;
    TWITTER_LINK += TWITTER_NAME;
}

} // namespace tk::game
