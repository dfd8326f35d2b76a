#pragma once
// The desktop's ad service: no network, no third party. Its interstitial is
// the game's own full-screen panel (a HousePanel: "interstitialPanel" in the
// game scene) promoting the store. Loading takes a short moment of
// game time, as a real load would, and succeeds only where the scene holds
// the panel; showing opens the panel, and closing it raises the closed
// notification. Nothing else is paused while it shows.

#include "online/AdService.h"

namespace tk::game {

class HouseAdService : public AdService {
public:
    // Seconds of game time between LoadAd and IsLoaded.
    static constexpr float LOAD_SECONDS = 1.5f;

    void Initialize(std::function<void()> done) override;
    std::unique_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override;
};

} // namespace tk::game
