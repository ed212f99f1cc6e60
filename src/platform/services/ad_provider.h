#pragma once
// The ad layer: what the game may ask of an ad network (initialise, then create, load, show and
// destroy banner, interstitial and rewarded ads) and the events an ad raises. Providers may report
// from any thread; every event reaches the game on the main thread, in frame step 1, through the
// main queue. A destroyed ad raises nothing more, not even an event already queued.
#include "platform/engine/events.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pt {

// How the ad network is told to treat the audience (child-directed treatment).
enum class ChildDirectedTag { Unspecified = -1, False = 0, True = 1 };

// Settings given once at initialisation and applied to every request.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
  ChildDirectedTag tagForChildDirectedTreatment = ChildDirectedTag::Unspecified;
};

// What one load asks for.
struct AdRequest {
  std::vector<std::string> testDevices;
  ChildDirectedTag tagForChildDirectedTreatment = ChildDirectedTag::Unspecified;
  // Network-specific parameters ("color_bg" = "9B30FF").
  std::map<std::string, std::string> extras;
};

enum class AdKind { Banner, Interstitial, Rewarded };

// Name of a kind for logs and dumps: "banner", "interstitial", "rewarded".
const char* AdKindName(AdKind kind);

// What a watched rewarded ad pays, as the network describes it.
struct AdReward {
  std::string type;
  double amount = 0.0;
};

// The events of one ad, raised on the main thread only.
struct AdEvents {
  Event<> Loaded;
  Event<std::string> FailedToLoad;   // the network's message
  Event<> Opening;
  Event<> Closed;
  Event<> LeavingApplication;
  Event<std::string> FailedToShow;   // rewarded only
  Event<AdReward> EarnedReward;      // rewarded only

  // Drops every listener of every event.
  void ClearAll();
};

// One ad made by a provider. Game code calls it on the main thread; providers report through the
// protected Report* functions, from any thread.
class Ad : public std::enable_shared_from_this<Ad> {
 public:
  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  AdKind Kind() const { return m_kind; }
  const std::string& UnitId() const { return m_unitId; }
  // The ad's events; empty and silent once the ad is destroyed.
  AdEvents& Events() { return m_events; }

  // Asks the network for an ad; the answer comes as Loaded or FailedToLoad. Ignored once destroyed.
  void Load(const AdRequest& request);
  // True between the delivery of Loaded and Show (a shown ad is used up) or Destroy.
  bool IsLoaded() const { return m_loaded && !m_destroyed; }
  // Shows a loaded ad (banners: makes the strip visible). Showing an ad that is not loaded is
  // reported as FailedToShow for a rewarded ad and ignored otherwise.
  void Show();
  // Removes the ad from the screen and unwires it: no event of it reaches the game from now on.
  // Safe to call twice.
  void Destroy();
  bool IsDestroyed() const { return m_destroyed; }

 protected:
  Ad(AdKind kind, std::string unitId) : m_kind(kind), m_unitId(std::move(unitId)) {}

  // Provider side. Thread-safe: each posts the event to the main queue, where it is raised unless
  // the ad has been destroyed (or freed) meanwhile.
  void ReportLoaded();
  void ReportFailedToLoad(std::string message);
  void ReportOpening();
  void ReportClosed();
  void ReportLeavingApplication();
  void ReportFailedToShow(std::string message);
  void ReportEarnedReward(AdReward reward);

  // The provider's work behind Load, Show and Destroy (main thread; Destroy's runs once).
  virtual void DoLoad(const AdRequest& request) = 0;
  virtual void DoShow() = 0;
  virtual void DoDestroy() = 0;

 private:
  // Posts `deliver` to run on the main thread while this ad lives and is not destroyed.
  void Post(std::function<void(Ad&)> deliver);

  AdKind m_kind;
  std::string m_unitId;
  AdEvents m_events;
  bool m_loaded = false;  // main thread only
  std::atomic<bool> m_destroyed{false};
};

// An ad network. The engine has one current provider (see SetAdProvider).
class AdProvider {
 public:
  virtual ~AdProvider() = default;
  // Starts the network with `config`; `onComplete` runs later on the main thread.
  virtual void Initialize(const RequestConfiguration& config, std::function<void()> onComplete) = 0;
  // A new, unloaded ad of `kind` for the unit `unitId`. A banner is a smart-size strip at the top
  // of the screen. Never nullptr.
  virtual std::shared_ptr<Ad> CreateAd(AdKind kind, const std::string& unitId) = 0;
};

// The provider of this run (set by the app at start, by tests for theirs); nullptr when none.
AdProvider* CurrentAdProvider();
// Makes `provider` the current one (nullptr: none) and answers the previous one.
std::shared_ptr<AdProvider> SetAdProvider(std::shared_ptr<AdProvider> provider);

}  // namespace pt
