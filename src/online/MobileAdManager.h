#pragma once
// MobileAdManager: offers an interstitial advertisement on every third return
// from a finished game to the menu. A plain object owned by the game screens,
// which make one when they are made and call ShowInterstitial each time the
// player leaves the game-over screen. A player who owns the remove-ads item
// is never counted.

#include <cstdint>
#include <functional>
#include <memory>

#include "online/AdService.h"
#include "platform/core/Event.h"

namespace tk::game {

class MobileAdManager {
public:
    // Every this many calls of ShowInterstitial, one advertisement.
    static constexpr int32_t SHOW_EVERY = 3;
    // The ad unit, in the service's "publisher/unit" form.
    static constexpr const char* AD_UNIT_ID = "pub-tumblekin/1001";

    // Raised each time an advertisement is actually shown.
    static inline Event<> InterstitialShown;

    // The current service, with the remove-ads item read from PlayfabManager.
    MobileAdManager();
    // `noAd` tells whether the player owns the remove-ads item.
    MobileAdManager(AdService& service, std::function<bool()> noAd);
    ~MobileAdManager();
    MobileAdManager(const MobileAdManager&) = delete;
    MobileAdManager& operator=(const MobileAdManager&) = delete;

    // Makes a new interstitial for the ad unit (replacing any earlier one)
    // and starts loading it.
    void RequestInterstitial();
    // Called once per return to the menu.
    void ShowInterstitial();

    int32_t request() const { return request_; }
    // Advertisements shown by this manager.
    int shown() const { return shown_; }
    const Interstitial* interstitial() const { return interstitial_.get(); }

private:
    void Interstitial_OnAdClosed();

    AdService& service_;
    std::function<bool()> noAd_;
    std::unique_ptr<Interstitial> interstitial_;
    EventToken closedToken_;
    int32_t request_ = 0;
    int shown_ = 0;
};

} // namespace tk::game
