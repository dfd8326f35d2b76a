#pragma once
// The advertisement service as the game uses it: initialise once, make an
// interstitial for an ad unit, load it, ask whether it is loaded, show it,
// and hear when the player has closed it. The desktop has no ad service; its
// house service (HouseAdService) promotes the game's own store instead, and
// tests install a scripted one.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"

namespace tk::game {

// One full-screen advertisement object of the service. It is loaded, shown
// once, and may be loaded again after it was closed.
class Interstitial {
public:
    virtual ~Interstitial() = default;
    // Starts loading a default request (no keywords, no targeting).
    virtual void LoadAd() = 0;
    virtual bool IsLoaded() const = 0;
    // Shows the loaded advertisement; does nothing when none is loaded.
    virtual void Show() = 0;

    // Raised on the main thread once the player has closed it.
    Event<> OnAdClosed;
};

class AdService {
public:
    virtual ~AdService() = default;
    // Initialises the service; `done` runs once it is ready.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::unique_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) = 0;

    // The service in use: the house service unless one was installed.
    static AdService& Current();
    // Installs `service` (null: back to the house service); returns the one
    // it replaces, or null for the house service.
    static AdService* Install(AdService* service);
};

} // namespace tk::game
