/*
 * Plays the part of an ad network with a panel from the current scene. LoadAd notes the game time,
 * IsLoaded turns true once the wait is over and a HousePanel is found, and Show gives that panel a
 * callback that raises OnAdClosed. Initialize runs its callback before returning.
 */
#include "online/HouseAdService.h"

#include "online/HousePanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace tk::game {

namespace {

class HouseInterstitial final : public Interstitial {
public:
    // The shared cell holds this object's address; the destructor clears it, so a late panel
    // callback finds nothing to notify.
    HouseInterstitial() : alive_(std::make_shared<HouseInterstitial*>(this)) { }
    ~HouseInterstitial() override { *alive_ = nullptr; }

    void LoadAd() override
    {
        // A repeated call starts the wait again from now.
        loading_ = true;
        loadStartedAt_ = Time::time();
    }

    bool IsLoaded() const override
    {
        return loading_ && Time::time() - loadStartedAt_ >= HouseAdService::LOAD_SECONDS && Panel();
    }

    void Show() override
    {
        if (!IsLoaded())
            return;
        loading_ = false; // shown once; the next load comes after it closes
        // The panel may outlive this object (a new interstitial replaced it).
        std::weak_ptr<HouseInterstitial*> alive = alive_;
        // IsLoaded has just found a panel, so the pointer is not null here.
        Panel()->Present([alive] {
            if (auto self = alive.lock(); self && *self)
                (*self)->OnAdClosed.Raise();
        });
    }

private:
    static HousePanel* Panel()
    {
        return Engine::HasCurrent() ? Engine::Current().FindFirstObjectOfType<HousePanel>(true) : nullptr;
    }

    std::shared_ptr<HouseInterstitial*> alive_;
    bool loading_ = false;
    float loadStartedAt_ = 0;
};

} // namespace

void HouseAdService::Initialize(std::function<void()> done)
{
    if (done)
        done();
}

std::unique_ptr<Interstitial> HouseAdService::CreateInterstitial(const std::string&)
{
    return std::make_unique<HouseInterstitial>();
}

} // namespace tk::game
