/*
 * Keeps one interstitial loaded ahead of time and shows it on every third counted call.
 * Construction starts the first load, closing an advertisement loads the next into the same
 * object, and a turn that finds nothing loaded makes a new one.
 */
#include "online/MobileAdManager.h"

#include "online/PlayfabManager.h"

namespace tk::game {

namespace {

bool PlayerOwnsNoAd() { return PlayfabManager::Instance && PlayfabManager::Instance->NoAd(); }

} // namespace

MobileAdManager::MobileAdManager() : MobileAdManager(AdService::Current(), PlayerOwnsNoAd) { }

MobileAdManager::MobileAdManager(AdService& service, std::function<bool()> noAd)
    : service_(service)
    , noAd_(std::move(noAd))
{
    service_.Initialize([] { });
    RequestInterstitial();
}

MobileAdManager::~MobileAdManager()
{
    // The handler captures this, so it is removed before the manager goes.
    if (interstitial_)
        interstitial_->OnAdClosed.Unsubscribe(closedToken_);
}

void MobileAdManager::RequestInterstitial()
{
    if (interstitial_)
        interstitial_->OnAdClosed.Unsubscribe(closedToken_);
    interstitial_ = service_.CreateInterstitial(AD_UNIT_ID);
    closedToken_ = interstitial_->OnAdClosed.Subscribe([this] { Interstitial_OnAdClosed(); });
    interstitial_->LoadAd();
}

void MobileAdManager::Interstitial_OnAdClosed() { interstitial_->LoadAd(); }

void MobileAdManager::ShowInterstitial()
{
    if (noAd_ && noAd_())
        return;
    // Calls one and two stop here; the third goes on.
    if (++request_ < SHOW_EVERY)
        return;
    // Reset before the load test, so a turn with nothing loaded is still used up and the next
    // chance is three calls later.
    request_ = 0;
    if (!interstitial_->IsLoaded()) {
        RequestInterstitial();
        return;
    }
    interstitial_->Show();
    ++shown_;
    if (InterstitialShown.HasHandlers())
        InterstitialShown.Raise();
}

} // namespace tk::game
