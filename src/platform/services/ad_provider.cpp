/*
 * Checks what the game asks of an ad and carries the provider's answers back to it. Load, Show and
 * Destroy test the ad's flags, then hand over to the DoLoad, DoShow and DoDestroy overrides.
 * Answers travel the other way: a Report call wraps one event in a closure, Post queues it, and
 * listeners run at delivery, not inside the Report call.
 */
#include "platform/services/ad_provider.h"

#include "platform/engine/main_queue.h"

#include <utility>

namespace pt {
namespace {

std::shared_ptr<AdProvider>& CurrentSlot() {
  static std::shared_ptr<AdProvider> provider;
  return provider;
}

}  // namespace

const char* AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
  }
  return "unknown";
}

void AdEvents::ClearAll() {
  Loaded.Clear();
  FailedToLoad.Clear();
  Opening.Clear();
  Closed.Clear();
  LeavingApplication.Clear();
  FailedToShow.Clear();
  EarnedReward.Clear();
}

void Ad::Load(const AdRequest& request) {
  if (m_destroyed) return;
  // Cleared before the request goes out, so an interstitial or rewarded ad cannot be shown again
  // until the new Loaded is delivered.
  m_loaded = false;
  DoLoad(request);
}

void Ad::Show() {
  if (m_destroyed) return;
  if (m_kind != AdKind::Banner) {
    if (!m_loaded) {
      if (m_kind == AdKind::Rewarded) ReportFailedToShow("the ad is not loaded");
      return;
    }
    // A full-screen ad shows once; another needs a new load.
    m_loaded = false;
  }
  DoShow();
}

void Ad::Destroy() {
  // The exchange sets the flag and reads its old value in one step, so a second call leaves here
  // and DoDestroy runs once. Anything DoDestroy reports is dropped at delivery.
  if (m_destroyed.exchange(true)) return;
  m_loaded = false;
  m_events.ClearAll();
  DoDestroy();
}

void Ad::Post(std::function<void(Ad&)> deliver) {
  // A weak reference keeps a queued event from prolonging the ad's life.
  std::weak_ptr<Ad> weak = weak_from_this();
  MainQueue::Post([weak = std::move(weak), deliver = std::move(deliver)] {
    // The check runs on the main thread at delivery, so an event queued before Destroy is dropped.
    std::shared_ptr<Ad> self = weak.lock();
    if (!self || self->m_destroyed) return;
    deliver(*self);
  });
}

void Ad::ReportLoaded() {
  Post([](Ad& ad) {
    ad.m_loaded = true;
    ad.m_events.Loaded.Raise();
  });
}

void Ad::ReportFailedToLoad(std::string message) {
  Post([message = std::move(message)](Ad& ad) {
    ad.m_loaded = false;
    ad.m_events.FailedToLoad.Raise(message);
  });
}

void Ad::ReportOpening() {
  Post([](Ad& ad) { ad.m_events.Opening.Raise(); });
}

void Ad::ReportClosed() {
  Post([](Ad& ad) { ad.m_events.Closed.Raise(); });
}

void Ad::ReportLeavingApplication() {
  Post([](Ad& ad) { ad.m_events.LeavingApplication.Raise(); });
}

void Ad::ReportFailedToShow(std::string message) {
  Post([message = std::move(message)](Ad& ad) { ad.m_events.FailedToShow.Raise(message); });
}

void Ad::ReportEarnedReward(AdReward reward) {
  Post([reward = std::move(reward)](Ad& ad) { ad.m_events.EarnedReward.Raise(reward); });
}

AdProvider* CurrentAdProvider() { return CurrentSlot().get(); }

std::shared_ptr<AdProvider> SetAdProvider(std::shared_ptr<AdProvider> provider) {
  // The previous provider moves out to the caller, who decides when it is released.
  return std::exchange(CurrentSlot(), std::move(provider));
}

}  // namespace pt
