#pragma once
// The ad provider of the desktop build: no network, the game draws the ads itself. A full-screen
// card (a friendly picture, the seconds left, a big round close button) stands for an
// interstitial or a rewarded ad, a bright strip at the top of the screen for a banner. Loads take
// a set time and may fail at a set rate; all timing is frame time, so runs with fixed frames are
// the same every time. Interstitials suit young children: at most one is filled per
// interstitialIntervalSeconds of play, and its card closes itself when its countdown ends (its
// close button is there from the start).
#include "platform/services/ad_provider.h"

#include <memory>

namespace pt {

// How the local ads behave.
struct AdOptions {
  // Frame-time seconds from Load to Loaded (or to the failure).
  float loadDelaySeconds = 1.0f;
  // The share of loads that fail, 0..1, drawn from the engine's random source.
  float failureRate = 0.0f;
  // Seconds a rewarded ad must be watched; its close button shows and the reward is earned when
  // they are over.
  float rewardedCountdownSeconds = 5.0f;
  // Seconds an interstitial's card stays before it closes itself.
  float interstitialCountdownSeconds = 3.0f;
  // Seconds of play (frame time) after an interstitial was shown during which no interstitial is
  // filled: such a load fails as an ordinary "no fill".
  float interstitialIntervalSeconds = 300.0f;
  // Screen-canvas order of the card and of the banner strip, above every canvas of the game.
  int cardSortingOrder = 32000;
  int bannerSortingOrder = 31000;
};

class LocalAdProvider : public AdProvider {
 public:
  // Values out of range are clamped (a negative delay to 0, the rate into 0..1) and logged.
  // Providers made alike share nothing: the interstitial pacing is this provider's.
  explicit LocalAdProvider(AdOptions options = {});
  const AdOptions& Options() const { return m_options; }

  // Nothing to start; `onComplete` is posted to the main thread.
  void Initialize(const RequestConfiguration& config, std::function<void()> onComplete) override;
  // A new local ad. Its objects live in the running engine: the card in the active scene (a scene
  // change or quitting while it shows closes it without reward), the banner strip and the load
  // timer in the surviving scene. They go when the ad is destroyed or released.
  std::shared_ptr<Ad> CreateAd(AdKind kind, const std::string& unitId) override;

  // Names of the card's and the strip's objects, for tests and the dump.
  static constexpr const char* kCardName = "Ad_Card";
  static constexpr const char* kCloseName = "Ad_Close";
  static constexpr const char* kCountdownName = "Ad_Countdown";
  static constexpr const char* kBannerName = "Ad_Banner";

  // The pacing of interstitials, shared by every ad of this provider.
  struct Pacing {
    // Frame time at which the last interstitial was shown; below 0 before any.
    double lastShown = -1.0;
  };

 private:
  AdOptions m_options;
  std::shared_ptr<Pacing> m_pacing = std::make_shared<Pacing>();
};

}  // namespace pt
