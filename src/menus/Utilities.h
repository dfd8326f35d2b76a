#pragma once
// Utilities: small operations around the menus, without state of their own:
// the button click, the store, social and support links (addresses from
// AppInfo), escaping text for a link, shuffled indices, scene switching, a
// wait in real time, and moments kept in the preferences.

#include <string>
#include <string_view>
#include <vector>

#include "menus/DateTime.h"
#include "platform/core/Routine.h"
#include "platform/os/AppVersion.h"

namespace tk::game {

class Utilities {
public:
    // Plays the sound `button` as an ordinary effect.
    static void ButtonClickSound();
    // The app's store page on a phone; nothing on the desktop.
    static void RateApp() { RateAppOn(CurrentPlatform()); }
    static void RateAppOn(RuntimePlatform platform);
    // The publisher's page in the store; nothing on the desktop.
    static void ShowMoreGames() { ShowMoreGamesOn(CurrentPlatform()); }
    static void ShowMoreGamesOn(RuntimePlatform platform);
    static void OpenFacebookPage();
    static void OpenTwitterPage();
    // A mail to the support address with the app's name and version as its
    // subject.
    static void ContactUs();
    static std::string SupportMailLink();

    // Text for use inside a link: a space becomes %20; a byte outside the
    // printable ASCII range and the punctuation that links give a meaning
    // become %xx (lower-case hex); the rest passes unchanged.
    static std::string EscapeURL(std::string_view url);
    // A uniform random permutation of 0 ... length - 1.
    static std::vector<int> GenerateShuffleIndices(int length);
    // Replaces the loaded scene with `sceneName` at the end of this frame.
    static void GoToScene(const std::string& sceneName);
    // Ends once `time` seconds of real time have passed since its first
    // step; looks once a frame. Start it on the component it belongs to.
    static Routine CRWaitForRealSeconds(float time);

    // A moment in the preferences, in the packed form of DateTime; writing
    // flushes at once. Absent, empty or unusable text reads as defaultTime.
    static void StoreTime(const std::string& ppkey, DateTime time);
    static DateTime GetTime(const std::string& ppkey, DateTime defaultTime);

    // Hands `address` to the system; a refusal or failure is logged.
    static void OpenLink(const std::string& address);
};

} // namespace tk::game
