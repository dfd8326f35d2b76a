/*
 * Helpers for the menus that keep no state of their own. The link operations take their addresses
 * from the AppInfo instance, and those that open one do so through OpenLink, which logs a link
 * that could not be started. Both store operations share OpenInStore, which chooses between two
 * AppInfo fields by platform. The support mail is a mailto link whose subject and body pass
 * through EscapeURL. Stored moments go through StoredTime into the settings preferences.
 */
#include "menus/Utilities.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "audio/SoundManager.h"
#include "menus/AppInfo.h"
#include "menus/StoredTime.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/os/LinkOpener.h"
#include "platform/prefs/Preferences.h"

namespace tk::game {

void Utilities::ButtonClickSound()
{
    // Without a SoundManager the click is simply silent, so buttons work in a scene that has none.
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::Instance->button, false, true, 1);
}

void Utilities::OpenLink(const std::string& address)
{
    LinkOpener::Result result = LinkOpener::Open(address);
    if (!result.started)
        std::fprintf(stderr, "warning: %s\n", result.error.c_str());
}

namespace {
// Opens the address of the platform's store among the two AppInfo fields;
// nothing on a platform without a store.
void OpenInStore(RuntimePlatform platform, std::string AppInfo::*playStore, std::string AppInfo::*appStore)
{
    if (!AppInfo::Instance)
        return;
    if (platform == RuntimePlatform::Android)
        Utilities::OpenLink(AppInfo::Instance.get()->*playStore);
    else if (platform == RuntimePlatform::IPhone)
        Utilities::OpenLink(AppInfo::Instance.get()->*appStore);
}
} // namespace

void Utilities::RateAppOn(RuntimePlatform platform)
{
    OpenInStore(platform, &AppInfo::PLAYSTORE_LINK, &AppInfo::APPSTORE_LINK);
}

void Utilities::ShowMoreGamesOn(RuntimePlatform platform)
{
    OpenInStore(platform, &AppInfo::PLAYSTORE_HOMEPAGE, &AppInfo::APPSTORE_HOMEPAGE);
}

void Utilities::OpenFacebookPage()
{
    if (AppInfo::Instance)
        OpenLink(AppInfo::Instance->FACEBOOK_LINK);
}

void Utilities::OpenTwitterPage()
{
    if (AppInfo::Instance)
        OpenLink(AppInfo::Instance->TWITTER_LINK);
}

std::string Utilities::SupportMailLink()
{
    const AppInfo* info = AppInfo::Instance.get();
    // Without an AppInfo the name and address stay empty and the link has no recipient; ContactUs
    // checks first and never opens such a link.
    std::string name = info ? info->APP_NAME : "";
    std::string address = info ? info->SUPPORT_EMAIL : "";
    std::string subject = name + " [" + AppVersion() + "] Support";
    // Only the subject and body are escaped; the address goes in as it stands, so it must already
    // be fit for a link.
    return "mailto:" + address + "?subject=" + EscapeURL(subject) + "&body=" + EscapeURL("");
}

void Utilities::ContactUs()
{
    if (AppInfo::Instance)
        OpenLink(SupportMailLink());
}

std::string Utilities::EscapeURL(std::string_view url)
{
    auto escaped = [](unsigned char c) {
        if (c < 0x20 || c > 0x7e)
            return true;
        // The percent sign is in the list, so text that is already escaped is escaped again: "%20"
        // becomes "%2520".
        for (char p : std::string_view("!\"#$%&'+,/:;<=>?@[\\]^`{|}"))
            if (c == static_cast<unsigned char>(p))
                return true;
        return false;
    };
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    // Three characters per byte is the worst case, so the appends below never reallocate.
    out.reserve(url.size() * 3);
    // A space would become '+' and every '+' then "%20"; escaped pluses are
    // "%2b", so a space can go straight to "%20".
    for (unsigned char c : url) {
        if (c == ' ') {
            out += "%20";
        } else if (escaped(c)) {
            out += '%';
            // High half first: '&' is 0x26 and becomes "%26". The byte must be unsigned, or one
            // above 0x7f would give a negative index here.
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::vector<int> Utilities::GenerateShuffleIndices(int length)
{
    // A negative length counts as zero; cast directly to size_t it would ask for an enormous
    // vector.
    std::vector<int> indices(static_cast<size_t>(std::max(length, 0)));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<int>(i);
    // Place i swaps only with itself or a later place, which keeps all orders equally likely.
    // Range must leave out its upper end, as index length lies past the vector.
    for (int i = 0; i < length; ++i)
        std::swap(indices[static_cast<size_t>(i)], indices[static_cast<size_t>(Random::Range(i, length))]);
    return indices;
}

void Utilities::GoToScene(const std::string& sceneName)
{
    if (Engine::HasCurrent())
        Engine::Current().RequestSceneLoad(sceneName);
}

Routine Utilities::CRWaitForRealSeconds(float time)
{
    float start = Time::realtimeSinceStartup();
    // A time of zero or less ends at the first check, without waiting a frame.
    while (Time::realtimeSinceStartup() - start < time)
        co_await NextFrame {};
}

void Utilities::StoreTime(const std::string& ppkey, DateTime time)
{
    StoredTime::Store(Preferences::Settings(), ppkey, time);
}

DateTime Utilities::GetTime(const std::string& ppkey, DateTime defaultTime)
{
    return StoredTime::Read(Preferences::Settings(), ppkey).value_or(defaultTime);
}

} // namespace tk::game
