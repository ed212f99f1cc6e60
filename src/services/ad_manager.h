#pragma once
// The game's ads: reads the ad unit ids, builds the requests, creates and loads the banner, the
// interstitial and the rewarded ad through the current ad provider, and forwards their events to
// its own event slots (always on the main thread). When ads are shown is up to its callers.
#include "core/object/singleton.h"
#include "platform/engine/events.h"
#include "platform/services/ad_provider.h"

#include <memory>
#include <string>

namespace pt {

class GoogleAdMobManager : public Singleton<GoogleAdMobManager> {
  PT_COMPONENT(GoogleAdMobManager)

 public:
  // Survives scene changes unless the scene data says otherwise ("dontDestroy": false).
  GoogleAdMobManager();

  // Run when the user has earned a reward, just after OnUserEarnedRewardEvent. Static, so pop-ups
  // may subscribe before the manager exists.
  static Event<>& RewardSucceededEvent();

  // Forwarded ad events (every kind into the same slots). The failure message and the reward are
  // kept in LastFailureMessage() and LastReward() while the event runs.
  Event<> OnAdLoadedEvent;
  Event<> OnAdFailedToLoadEvent;
  Event<> OnAdOpeningEvent;
  Event<> OnAdFailedToShowEvent;
  Event<> OnUserEarnedRewardEvent;
  Event<> OnAdClosedEvent;
  Event<> OnAdLeavingApplicationEvent;

  // Use the test unit ids (the "_test" fields) rather than the live ones.
  bool TEST_ADS = true;
  // Live unit ids, filled from "AdmodAppID.json".
  std::string adBannerUnitId_Android;
  std::string adInterestialUnitId_Android;
  std::string adRewardedUnitId_Android;
  std::string adBannerUnitId_IOS;
  std::string adInterestialUnitId_IOS;
  std::string adRewardedUnitId_IOS;
  // Test unit ids, filled from "AdmodAppID_Test.json"; the defaults are sample units.
  std::string adBannerUnitId_Android_test = "ca-app-pub-0000000000000000/1000000001";
  std::string adInterestialUnitId_Android_test = "ca-app-pub-0000000000000000/1000000002";
  std::string adRewardedUnitId_Android_test = "ca-app-pub-0000000000000000/1000000003";
  std::string adBannerUnitId_IOS_test = "ca-app-pub-0000000000000000/2000000001";
  std::string adInterestialUnitId_IOS_test = "ca-app-pub-0000000000000000/2000000002";
  std::string adRewardedUnitId_IOS_test = "ca-app-pub-0000000000000000/2000000003";
  // The hashed id of the development device, added to the test devices after "SIMULATOR".
  std::string developmentDeviceId = "PLAYTOWN-DEV-0000000000000000";

  // Reads the six live ids from "AdmodAppID.json" in the data folder. A missing file changes
  // nothing; a file that does not parse changes nothing (logged); a missing key keeps its field.
  void LoadAppIdAds();
  // The same for the test ids from "AdmodAppID_Test.json".
  void LoadAppIdAds_Test();
  // A request with test device "SIMULATOR", child-directed tag false and "color_bg" = "9B30FF".
  AdRequest CreateAdRequest();

  // Replaces the banner by a new one for the banner unit, wired and loading.
  void RequestBannerAd();
  // Destroys the banner, if any.
  void DestroyBannerAd();
  // Replaces the interstitial by a new one for the interstitial unit, wired and loading.
  void RequestAndLoadInterstitialAd();
  // Shows the interstitial when it is loaded; otherwise logs "Interestial Ads Not ready".
  void ShowInterstitialAd();
  // Destroys the interstitial, if any.
  void DestroyInterstitialAd();
  // Replaces the rewarded ad (the old one destroyed and unwired first) by a new one, wired and
  // loading.
  void RequestAndLoadRewardedAd();
  // Shows the rewarded ad, if one exists.
  void ShowRewardedAd();
  // True when a rewarded ad exists and is loaded.
  bool CheckRewardAdIsAvailable();
  // Nothing when a loaded rewarded ad exists; while the rewarded ad is on screen, waits for it to
  // close; otherwise logs "Ads Log: LoadNewRewardedAd" and
  // requests a new one.
  void LoadNewRewardedAd();
  // LoadNewRewardedAd(), for binding to the closed event in scene data.
  void onAdClosed();
  // True when an interstitial exists and is loaded.
  bool IsInterstitialLoaded() const;

  // The message of the last failure to load or show ("" before any).
  const std::string& LastFailureMessage() const { return m_lastFailure; }
  // The last reward earned (empty type and 0 before any).
  const AdReward& LastReward() const { return m_lastReward; }
  // The unit ids in use: the Android ones (the desktop counts as Android), test or live per
  // TEST_ADS.
  const std::string& BannerUnitId() const;
  const std::string& InterstitialUnitId() const;
  const std::string& RewardedUnitId() const;
  // Whether the provider has reported the end of initialisation.
  bool IsInitialized() const { return m_initialized; }

  // Registers as the one manager, loads the ids and initialises the provider.
  void Awake() override;
  // Destroys every ad it holds.
  void OnDestroy() override;
  // Reads TEST_ADS, the unit ids and the development device id from scene data.
  void ReadFields(FieldReader& r) override;
  // Which ads exist and are loaded, the unit ids in use and TEST_ADS.
  void DumpState(nlohmann::json& out) const override;

 private:
  // Makes an ad of `kind` for `unitId`, wires its events per kind and loads it; nullptr without a
  // provider (logged).
  std::shared_ptr<Ad> CreateWiredAd(AdKind kind, const std::string& unitId);
  // Reads the six keys of `fileName` in the data folder into the six given fields.
  void LoadIds(const std::string& fileName, std::string* fields[6]);
  static void DestroyAd(std::shared_ptr<Ad>& ad);

  std::shared_ptr<Ad> bannerView;
  std::shared_ptr<Ad> interstitialAd;
  std::shared_ptr<Ad> rewardedAd;
  std::string m_lastFailure;
  AdReward m_lastReward;
  // The rewarded ad is on screen (opened, not yet closed), and a new one is wanted once it closes.
  bool m_rewardedOnScreen = false;
  bool m_reloadRewardedWhenClosed = false;
  bool m_initialized = false;
};

}  // namespace pt
