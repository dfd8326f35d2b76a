#pragma once
// An ad service for tests: whether its interstitials are loaded is the
// test's to say, closing one is the test's to do, and every call is counted.
// Installed as the current service for the life of the object.

#include <memory>
#include <string>
#include <vector>

#include "online/AdService.h"

namespace tk::test {

class ScriptedAdService final : public game::AdService {
public:
    class Ad final : public game::Interstitial {
    public:
        explicit Ad(ScriptedAdService& service) : service_(service) { }
        void LoadAd() override { ++service_.loads; }
        bool IsLoaded() const override { return service_.loaded; }
        void Show() override
        {
            if (service_.loaded)
                ++service_.shows;
        }
        // What the service does once the player closed the advertisement.
        void Close() { OnAdClosed.Raise(); }

    private:
        ScriptedAdService& service_;
    };

    ScriptedAdService() : previous_(Install(this)) { }
    ~ScriptedAdService() override { Install(previous_); }
    ScriptedAdService(const ScriptedAdService&) = delete;
    ScriptedAdService& operator=(const ScriptedAdService&) = delete;

    void Initialize(std::function<void()> done) override
    {
        ++initialized;
        done();
    }
    std::unique_ptr<game::Interstitial> CreateInterstitial(const std::string& adUnitId) override
    {
        adUnits.push_back(adUnitId);
        auto ad = std::make_unique<Ad>(*this);
        newest = ad.get();
        return ad;
    }

    // Whether IsLoaded answers yes, for every interstitial.
    bool loaded = true;
    int initialized = 0;
    int loads = 0;
    int shows = 0;
    std::vector<std::string> adUnits; // one per interstitial made
    Ad* newest = nullptr;             // the one the manager holds

private:
    game::AdService* previous_;
};

} // namespace tk::test
