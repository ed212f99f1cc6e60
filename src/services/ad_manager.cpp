#include "services/ad_manager.h"

#include "platform/engine/log.h"
#include "platform/save/save_store.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace pt {
namespace {

constexpr const char* k_LiveIdsFile = "AdmodAppID.json";
constexpr const char* k_TestIdsFile = "AdmodAppID_Test.json";
// The keys of an id file, in the order of the fields LoadIds fills.
constexpr const char* k_IdKeys[6] = {"android_banner", "android_instertitial", "android_rewardVideo",
                                     "ios_banner",     "ios_instertitial",     "ios_rewardVideo"};

}  // namespace

GoogleAdMobManager::GoogleAdMobManager() { dontDestroy = true; }

Event<>& GoogleAdMobManager::RewardSucceededEvent() {
  static Event<> event;
  return event;
}

void GoogleAdMobManager::Awake() {
  Singleton<GoogleAdMobManager>::Awake();
  if (!IsAlive()) return;
  // The ids and the configuration are ready before anyone can ask for an ad: callers request
  // theirs from their own Awake, before this manager would reach a Start.
  if (TEST_ADS) LoadAppIdAds_Test();
  else LoadAppIdAds();
  AdProvider* provider = CurrentAdProvider();
  if (!provider) {
    log::Warning("ads: no ad provider; no ads this run");
    return;
  }
  RequestConfiguration config;
  config.testDeviceIds = {"SIMULATOR", developmentDeviceId};
  config.tagForChildDirectedTreatment = ChildDirectedTag::Unspecified;
  Ref<GoogleAdMobManager> self(this);
  provider->Initialize(config, [self] {
    if (GoogleAdMobManager* manager = self.Get()) manager->m_initialized = true;
  });
}

void GoogleAdMobManager::OnDestroy() {
  DestroyAd(bannerView);
  DestroyAd(interstitialAd);
  DestroyAd(rewardedAd);
}

void GoogleAdMobManager::ReadFields(FieldReader& r) {
  Singleton<GoogleAdMobManager>::ReadFields(r);
  r.Field("TEST_ADS", TEST_ADS);
  r.Field("adBannerUnitId_Android", adBannerUnitId_Android);
  r.Field("adInterestialUnitId_Android", adInterestialUnitId_Android);
  r.Field("adRewardedUnitId_Android", adRewardedUnitId_Android);
  r.Field("adBannerUnitId_IOS", adBannerUnitId_IOS);
  r.Field("adInterestialUnitId_IOS", adInterestialUnitId_IOS);
  r.Field("adRewardedUnitId_IOS", adRewardedUnitId_IOS);
  r.Field("adBannerUnitId_Android_test", adBannerUnitId_Android_test);
  r.Field("adInterestialUnitId_Android_test", adInterestialUnitId_Android_test);
  r.Field("adRewardedUnitId_Android_test", adRewardedUnitId_Android_test);
  r.Field("adBannerUnitId_IOS_test", adBannerUnitId_IOS_test);
  r.Field("adInterestialUnitId_IOS_test", adInterestialUnitId_IOS_test);
  r.Field("adRewardedUnitId_IOS_test", adRewardedUnitId_IOS_test);
  r.Field("developmentDeviceId", developmentDeviceId);
}

// Id files ----------------------------------------------------------------------------------------

void GoogleAdMobManager::LoadAppIdAds() {
  std::string* fields[6] = {&adBannerUnitId_Android, &adInterestialUnitId_Android, &adRewardedUnitId_Android,
                            &adBannerUnitId_IOS,     &adInterestialUnitId_IOS,     &adRewardedUnitId_IOS};
  LoadIds(k_LiveIdsFile, fields);
}

void GoogleAdMobManager::LoadAppIdAds_Test() {
  std::string* fields[6] = {&adBannerUnitId_Android_test, &adInterestialUnitId_Android_test,
                            &adRewardedUnitId_Android_test, &adBannerUnitId_IOS_test,
                            &adInterestialUnitId_IOS_test,  &adRewardedUnitId_IOS_test};
  LoadIds(k_TestIdsFile, fields);
}

void GoogleAdMobManager::LoadIds(const std::string& fileName, std::string* fields[6]) {
  SaveStore* store = SaveSystem::Current();
  if (!store) {
    log::Warning("ads: no data folder; \"" + fileName + "\" not read");
    return;
  }
  // Read from the disk, not through the store's cache: the file is written by the download of the
  // cloud files, not by the store.
  const std::filesystem::path path = std::filesystem::path(store->DataDir()) / fileName;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const nlohmann::json ids = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  // A broken file would blank every id; keeping the ids we have keeps ads working.
  if (in.bad() || ids.is_discarded() || !ids.is_object()) {
    log::Error("ads: \"" + fileName + "\" cannot be read; the unit ids are kept");
    return;
  }
  for (const char* key : k_IdKeys)
    if (ids.contains(key) && !ids[key].is_string()) {
      log::Error("ads: \"" + fileName + "\" holds a \"" + key + "\" that is not text; the unit ids are kept");
      return;
    }
  for (int i = 0; i < 6; ++i)
    if (auto it = ids.find(k_IdKeys[i]); it != ids.end()) *fields[i] = it->get<std::string>();
}

// Requests ------------------------------------------------------------------------------------------

AdRequest GoogleAdMobManager::CreateAdRequest() {
  AdRequest request;
  request.testDevices = {"SIMULATOR"};
  request.tagForChildDirectedTreatment = ChildDirectedTag::False;
  request.extras["color_bg"] = "9B30FF";
  return request;
}

// The desktop build counts as Android: it uses the Android ids, as the Android build does.
const std::string& GoogleAdMobManager::BannerUnitId() const {
  return TEST_ADS ? adBannerUnitId_Android_test : adBannerUnitId_Android;
}
const std::string& GoogleAdMobManager::InterstitialUnitId() const {
  return TEST_ADS ? adInterestialUnitId_Android_test : adInterestialUnitId_Android;
}
const std::string& GoogleAdMobManager::RewardedUnitId() const {
  return TEST_ADS ? adRewardedUnitId_Android_test : adRewardedUnitId_Android;
}

std::shared_ptr<Ad> GoogleAdMobManager::CreateWiredAd(AdKind kind, const std::string& unitId) {
  AdProvider* provider = CurrentAdProvider();
  if (!provider) {
    log::Warning(std::string("ads: no ad provider; no ") + AdKindName(kind) + " ad");
    return nullptr;
  }
  std::shared_ptr<Ad> ad = provider->CreateAd(kind, unitId);
  if (!ad) return nullptr;
  AdEvents& events = ad->Events();
  // Every kind forwards into the same slots; the failure to show belongs to rewarded ads, the
  // leaving of the application to banners and interstitials, the reward to rewarded ads.
  events.Loaded.Add([this] { OnAdLoadedEvent.Raise(); }, this);
  events.FailedToLoad.Add(
      [this](const std::string& message) {
        m_lastFailure = message;
        log::Info("ads: an ad failed to load: " + message);
        OnAdFailedToLoadEvent.Raise();
      },
      this);
  const bool rewarded = kind == AdKind::Rewarded;
  events.Opening.Add(
      [this, rewarded] {
        if (rewarded) m_rewardedOnScreen = true;
        OnAdOpeningEvent.Raise();
      },
      this);
  events.Closed.Add(
      [this, rewarded] {
        if (rewarded) {
          m_rewardedOnScreen = false;
          if (std::exchange(m_reloadRewardedWhenClosed, false)) LoadNewRewardedAd();
        }
        OnAdClosedEvent.Raise();
      },
      this);
  if (rewarded) {
    events.FailedToShow.Add(
        [this](const std::string& message) {
          m_lastFailure = message;
          log::Info("ads: the rewarded ad failed to show: " + message);
          OnAdFailedToShowEvent.Raise();
        },
        this);
    events.EarnedReward.Add(
        [this](const AdReward& reward) {
          m_lastReward = reward;
          OnUserEarnedRewardEvent.Raise();
          RewardSucceededEvent().Raise();
        },
        this);
  } else {
    events.LeavingApplication.Add([this] { OnAdLeavingApplicationEvent.Raise(); }, this);
  }
  ad->Load(CreateAdRequest());
  return ad;
}

void GoogleAdMobManager::DestroyAd(std::shared_ptr<Ad>& ad) {
  if (ad) ad->Destroy();
  ad.reset();
}

void GoogleAdMobManager::RequestBannerAd() {
  DestroyAd(bannerView);
  bannerView = CreateWiredAd(AdKind::Banner, BannerUnitId());
}

void GoogleAdMobManager::DestroyBannerAd() { DestroyAd(bannerView); }

void GoogleAdMobManager::RequestAndLoadInterstitialAd() {
  DestroyAd(interstitialAd);
  interstitialAd = CreateWiredAd(AdKind::Interstitial, InterstitialUnitId());
}

void GoogleAdMobManager::ShowInterstitialAd() {
  if (IsInterstitialLoaded()) interstitialAd->Show();
  else log::Info("Interestial Ads Not ready");
}

void GoogleAdMobManager::DestroyInterstitialAd() { DestroyAd(interstitialAd); }

void GoogleAdMobManager::RequestAndLoadRewardedAd() {
  // The old ad goes first, unwired, so its late events cannot reach the slots.
  DestroyAd(rewardedAd);
  rewardedAd = CreateWiredAd(AdKind::Rewarded, RewardedUnitId());
}

void GoogleAdMobManager::ShowRewardedAd() {
  if (rewardedAd) rewardedAd->Show();
}

bool GoogleAdMobManager::CheckRewardAdIsAvailable() { return rewardedAd && rewardedAd->IsLoaded(); }

void GoogleAdMobManager::LoadNewRewardedAd() {
  if (CheckRewardAdIsAvailable()) return;
  // The reward is paid while the ad is still on screen; replacing it then would take the card
  // away under the child's finger. The next one is asked for when it closes.
  if (m_rewardedOnScreen) {
    m_reloadRewardedWhenClosed = true;
    return;
  }
  log::Info("Ads Log: LoadNewRewardedAd");
  RequestAndLoadRewardedAd();
}

void GoogleAdMobManager::onAdClosed() { LoadNewRewardedAd(); }

bool GoogleAdMobManager::IsInterstitialLoaded() const { return interstitialAd && interstitialAd->IsLoaded(); }

void GoogleAdMobManager::DumpState(nlohmann::json& out) const {
  auto state = [](const std::shared_ptr<Ad>& ad) {
    nlohmann::json j = nullptr;
    if (ad) j = {{"unitId", ad->UnitId()}, {"loaded", ad->IsLoaded()}};
    return j;
  };
  out["TEST_ADS"] = TEST_ADS;
  out["initialized"] = m_initialized;
  out["banner"] = state(bannerView);
  out["interstitial"] = state(interstitialAd);
  out["rewarded"] = state(rewardedAd);
  out["unitIds"] = {{"banner", BannerUnitId()}, {"interstitial", InterstitialUnitId()}, {"rewarded", RewardedUnitId()}};
}

}  // namespace pt
