// The game's ad manager over the scripted ad network: the unit ids it reads, the requests it makes,
// the events it forwards (always on the main thread), and the rewarded ad it replaces.
#include "game_fixture.h"

#include "platform/engine/main_queue.h"
#include "platform/save/save_store.h"
#include "platform/services/scripted_ad_provider.h"
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace pt::test {
namespace {

// Tests play the network's side through the ScriptedAd objects and the game's side through
// Manager(). A raised event is only posted to the main queue, so a test has to run Frames() before
// m_lines shows it, and m_lines then holds the events in the order they arrived.
class AdManagerTest : public GameFixture {
 public:
  AdManagerTest() : m_provider(std::make_shared<ScriptedAdProvider>()) {
    // The queue is static, so callbacks left over from an earlier test would otherwise run in this
    // test's first frame.
    MainQueue::Clear();
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    GetEngine().AddSystem(std::make_unique<MainQueueSystem>());
    // The scripted provider is in place before a test first calls Manager(), because starting the
    // manager initialises the network. The old provider is kept for the destructor to put back.
    m_previous = SetAdProvider(m_provider);
    LoadScene("Room1", R"({"objects": []})");
  }
  ~AdManagerTest() override {
    // The reward notification is static and outlives the fixture, while its slots capture `this`;
    // a slot left behind would write into a destroyed fixture at the next reward.
    for (CallbackId id : m_rewardIds) GoogleAdMobManager::RewardSucceededEvent().Remove(id);
    SetAdProvider(m_previous);
  }

  // Writes an id file into the data folder.
  void WriteIds(const std::string& file, const std::string& text) { WriteFile("data/" + file, text); }

  // The manager, made on first use; every slot (and the static reward notification) writes a line.
  GoogleAdMobManager& Manager() {
    GoogleAdMobManager* m = GoogleAdMobManager::Instance();
    // Wiring happens once per manager instance. Without this check each call to Manager() would
    // add another set of slots, and one event would be noted several times.
    if (m_wired != m) {
      m_wired = m;
      const std::pair<Event<>*, const char*> slots[] = {
          {&m->OnAdLoadedEvent, "OnAdLoaded"},           {&m->OnAdFailedToLoadEvent, "OnAdFailedToLoad"},
          {&m->OnAdOpeningEvent, "OnAdOpening"},         {&m->OnAdFailedToShowEvent, "OnAdFailedToShow"},
          {&m->OnUserEarnedRewardEvent, "OnUserEarnedReward"}, {&m->OnAdClosedEvent, "OnAdClosed"},
          {&m->OnAdLeavingApplicationEvent, "OnAdLeavingApplication"}};
      // The init capture gives each slot its own copy of the name, since the loop's variables are
      // gone by the time an event arrives.
      for (auto [event, name] : slots) event->Add([this, name = std::string(name)] { Note(name); });
      m_rewardIds.push_back(GoogleAdMobManager::RewardSucceededEvent().Add([this] { Note("RewardSucceeded"); }));
    }
    return *m;
  }
  void Note(const std::string& line) {
    // Calls from another thread are counted here, not failed on the spot, so a test can check the
    // number after its frames. m_lines has no lock and relies on the slots running on the main
    // thread.
    if (std::this_thread::get_id() != m_mainThread) ++m_offMain;
    m_lines.push_back(line);
  }
  // Requests an ad of `kind` through the manager and answers the network's ad.
  std::shared_ptr<ScriptedAd> Request(AdKind kind) {
    GoogleAdMobManager& m = Manager();
    switch (kind) {
      case AdKind::Banner: m.RequestBannerAd(); break;
      case AdKind::Interstitial: m.RequestAndLoadInterstitialAd(); break;
      case AdKind::Rewarded: m.RequestAndLoadRewardedAd(); break;
    }
    // The manager's request methods are not asked for the ad here, so the newest one of this kind
    // is picked up from the provider.
    return m_provider->Last(kind);
  }
  bool LoggedInfo(const std::string& line) const {
    // The whole line has to match, not a part of it.
    const auto lines = Logged('I');
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::shared_ptr<ScriptedAdProvider> m_provider;
  std::shared_ptr<AdProvider> m_previous;
  std::vector<std::string> m_lines;
  int m_offMain = 0;

 private:
  GoogleAdMobManager* m_wired = nullptr;
  std::vector<CallbackId> m_rewardIds;
  // Taken while the fixture is constructed, on the same thread that later runs the test body and
  // its frames.
  std::thread::id m_mainThread = std::this_thread::get_id();
};

TEST_F(AdManagerTest, StartingInitialisesTheNetworkOnceWithTheTestDevicesAndAnUnspecifiedTag) {
  GoogleAdMobManager& m = Manager();
  EXPECT_TRUE(m.GetGameObject()->GetScene() == GetEngine().PersistentScene()) << "survives scene changes";
  ASSERT_EQ(m_provider->InitializeCount(), 1);
  const RequestConfiguration config = m_provider->LastConfiguration();
  EXPECT_EQ(config.testDeviceIds, (std::vector<std::string>{"SIMULATOR", m.developmentDeviceId}));
  // This is the tag given to the network as a whole; the single requests carry
  // ChildDirectedTag::False instead, as the next test checks.
  EXPECT_EQ(config.tagForChildDirectedTreatment, ChildDirectedTag::Unspecified);
  // The completion reaches the main thread in a frame and does nothing else.
  std::thread network([&] { m_provider->CompleteInitialization(); });
  // Joining first makes sure the completion has been raised, so the check below proves that
  // raising it is not enough: the flag turns true only in the frame.
  network.join();
  EXPECT_FALSE(m.IsInitialized());
  Frames(1);
  EXPECT_TRUE(m.IsInitialized());
  EXPECT_TRUE(m_lines.empty());
  // The manager lives in the persistent scene, so a scene change must neither replace it nor
  // initialise the network a second time.
  ASSERT_TRUE(LoadScene("Room2", R"({"objects": []})"));
  EXPECT_EQ(GoogleAdMobManager::Instance(), &m);
  EXPECT_EQ(m_provider->InitializeCount(), 1);
}

TEST_F(AdManagerTest, EveryRequestCarriesTheTestDeviceTheChildTagAndThePurpleBackground) {
  const AdRequest request = Manager().CreateAdRequest();
  EXPECT_EQ(request.testDevices, (std::vector<std::string>{"SIMULATOR"}));
  EXPECT_EQ(request.tagForChildDirectedTreatment, ChildDirectedTag::False);
  EXPECT_EQ(request.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
  // Comparing the extras per kind shows that what CreateAdRequest builds reaches the load of all
  // three kinds.
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
    auto ad = Request(kind);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->LoadCount(), 1) << AdKindName(kind);
    EXPECT_EQ(ad->LastRequest().extras, request.extras) << AdKindName(kind);
  }
}

TEST_F(AdManagerTest, TheAndroidUnitIdsAreUsedTestOrLivePerTestAds) {
  GoogleAdMobManager& m = Manager();
  m.adBannerUnitId_Android = "live-banner";
  m.adInterestialUnitId_Android = "live-inter";
  m.adRewardedUnitId_Android = "live-reward";
  m.adBannerUnitId_IOS = "ios-banner";
  // TEST_ADS is read at each request, so switching it on a running manager takes effect at once.
  // The expected list follows the order of the requests: three test ids, then three live ones. The
  // iOS id is set only to show that it is not picked.
  for (bool test : {true, false}) {
    m.TEST_ADS = test;
    Request(AdKind::Banner);
    Request(AdKind::Interstitial);
    Request(AdKind::Rewarded);
  }
  EXPECT_EQ(m_provider->UnitIds(),
            (std::vector<std::string>{m.adBannerUnitId_Android_test, m.adInterestialUnitId_Android_test,
                                      m.adRewardedUnitId_Android_test, "live-banner", "live-inter", "live-reward"}));
}

TEST_F(AdManagerTest, EachKindForwardsItsEventsIntoTheSharedSlots) {
  // One event of the network with what each kind of ad should make of it. An event is raised on
  // kinds that do not forward it too, and there the expected text is empty.
  struct Case {
    const char* event;
    std::function<void(ScriptedAd&)> raise;
    // What the banner, the interstitial and the rewarded ad forward it to ("" for nothing).
    const char* banner;
    const char* interstitial;
    const char* rewarded;
  };
  const Case cases[] = {
      {"loaded", [](ScriptedAd& a) { a.Loaded(); }, "OnAdLoaded", "OnAdLoaded", "OnAdLoaded"},
      {"failed to load", [](ScriptedAd& a) { a.FailToLoad("no fill"); }, "OnAdFailedToLoad", "OnAdFailedToLoad",
       "OnAdFailedToLoad"},
      {"opening", [](ScriptedAd& a) { a.Open(); }, "OnAdOpening", "OnAdOpening", "OnAdOpening"},
      {"failed to show", [](ScriptedAd& a) { a.FailToShow("gone"); }, "", "", "OnAdFailedToShow"},
      {"closed", [](ScriptedAd& a) { a.Close(); }, "OnAdClosed", "OnAdClosed", "OnAdClosed"},
      {"leaving", [](ScriptedAd& a) { a.LeaveApplication(); }, "OnAdLeavingApplication", "OnAdLeavingApplication", ""},
      {"reward", [](ScriptedAd& a) { a.EarnReward({"coins", 10}); }, "", "", "OnUserEarnedReward,RewardSucceeded"},
  };
  for (const Case& c : cases)
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
      SCOPED_TRACE(std::string(c.event) + " of the " + AdKindName(kind));
      // A fresh ad for each pair keeps the state left by the previous event, such as closed or
      // failed, out of this one.
      auto ad = Request(kind);
      m_lines.clear();
      c.raise(*ad);
      // The event is raised on the main thread here and still has to wait for the frame, so slots
      // never run inside the network's own call.
      EXPECT_TRUE(m_lines.empty()) << "nothing before the frame";
      Frames(1);
      std::string got;
      // Joins the lines with commas so that order and number are compared together: a reward on
      // the rewarded ad gives "OnUserEarnedReward,RewardSucceeded", and a doubled event would not
      // match.
      for (const std::string& l : m_lines) got += (got.empty() ? "" : ",") + l;
      const char* want = kind == AdKind::Banner ? c.banner : kind == AdKind::Interstitial ? c.interstitial : c.rewarded;
      EXPECT_EQ(got, want);
    }
  // The "failed to show" case runs after "failed to load", so its message has replaced "no fill".
  EXPECT_EQ(Manager().LastFailureMessage(), "gone");
  EXPECT_EQ(Manager().LastReward().type, "coins");
}

TEST_F(AdManagerTest, ARewardEarnedOnTheNetworksThreadArrivesOnceOnTheMainThreadThenSucceeds) {
  auto ad = Request(AdKind::Rewarded);
  // All four events are raised before a frame runs, so the expected list also checks that the
  // queue keeps their order and that the reward is paid before the close.
  std::thread network([&] {
    ad->Loaded();
    ad->Open();
    ad->EarnReward({"Hearts", 50});
    ad->Close();
  });
  network.join();
  // One frame would deliver the events; the further ones would reveal an event delivered twice.
  Frames(3);
  EXPECT_EQ(m_lines, (std::vector<std::string>{"OnAdLoaded", "OnAdOpening", "OnUserEarnedReward", "RewardSucceeded",
                                              "OnAdClosed"}));
  EXPECT_EQ(m_offMain, 0);
  EXPECT_EQ(Manager().LastReward().amount, 50.0);
}

TEST_F(AdManagerTest, AReplacedRewardedAdIsDestroyedAndItsLateEventsAreDropped) {
  auto old = Request(AdKind::Rewarded);
  old->Loaded();
  Frames(1);
  EXPECT_TRUE(Manager().CheckRewardAdIsAvailable());
  auto fresh = Request(AdKind::Rewarded);
  ASSERT_NE(old, fresh);
  // The manager holds one rewarded ad at a time, so a second request destroys the first, and the
  // availability seen above goes with it.
  EXPECT_TRUE(old->DestroyCalled());
  EXPECT_FALSE(Manager().CheckRewardAdIsAvailable()) << "the new one has not loaded yet";
  m_lines.clear();
  // The old ad reports a reward and a close after it was replaced. Neither may reach the slots, or
  // a reward would be paid for an ad the manager no longer holds.
  std::thread network([&] {
    old->EarnReward({"coins", 10});
    old->Close();
  });
  network.join();
  Frames(2);
  EXPECT_TRUE(m_lines.empty()) << "the old ad pays nothing";
  // Events are dropped by ad, not by kind: the replacement still reports through the same slots.
  fresh->Loaded();
  Frames(1);
  EXPECT_EQ(m_lines, (std::vector<std::string>{"OnAdLoaded"}));
  EXPECT_TRUE(Manager().CheckRewardAdIsAvailable());
  Manager().ShowRewardedAd();
  EXPECT_EQ(fresh->ShowCount(), 1);
  EXPECT_EQ(old->ShowCount(), 0);
}

TEST_F(AdManagerTest, TheIdFilesFillTheFieldsAndABrokenFileChangesNothing) {
  // The loader looks the keys up exactly as spelled here, "instertitial" included; another
  // spelling would count as a missing key and leave the field alone.
  const std::string all = R"({"android_banner": "b", "android_instertitial": "i", "android_rewardVideo": "r",
                              "ios_banner": "ib", "ios_instertitial": "ii", "ios_rewardVideo": "ir"})";
  struct Case {
    const char* what;
    const char* text;  // nullptr: no file
    std::vector<std::string> want;  // the six fields after the load, Android then iOS
    bool errorLogged;
  };
  // Six different values, so a field that was overwritten, cleared or swapped with another shows
  // up in the comparison.
  const std::vector<std::string> before = {"old-b", "old-i", "old-r", "old-ib", "old-ii", "old-ir"};
  // A file is applied whole or not at all: in the "not text" case "android_banner" is good, yet it
  // stays "old-b" because "ios_banner" is 7. A missing key is no error and keeps its field, while
  // a key with empty text does overwrite, so "old-ir" becomes "". A file that is not there is no
  // error either.
  const Case cases[] = {
      {"a good file", all.c_str(), {"b", "i", "r", "ib", "ii", "ir"}, false},
      {"a file that does not parse", R"({"android_banner": "b", )", before, true},
      {"a file that is not an object", R"(["b"])", before, true},
      {"a value that is not text", R"({"android_banner": "b", "ios_banner": 7})", before, true},
      {"a missing key", R"({"android_banner": "b", "ios_rewardVideo": ""})", {"b", "old-i", "old-r", "old-ib", "old-ii", ""},
       false},
      {"no file", nullptr, before, false},
  };
  GoogleAdMobManager& m = Manager();
  for (bool live : {true, false}) {
    // Points at the live or the test fields in the order of `want`, so the same cases run over
    // both loaders. Arrays cannot be assigned, hence the copy out of each branch.
    std::string* fields[6];
    if (live) {
      std::string* f[6] = {&m.adBannerUnitId_Android, &m.adInterestialUnitId_Android, &m.adRewardedUnitId_Android,
                           &m.adBannerUnitId_IOS,     &m.adInterestialUnitId_IOS,     &m.adRewardedUnitId_IOS};
      std::copy(f, f + 6, fields);
    } else {
      std::string* f[6] = {&m.adBannerUnitId_Android_test, &m.adInterestialUnitId_Android_test,
                           &m.adRewardedUnitId_Android_test, &m.adBannerUnitId_IOS_test,
                           &m.adInterestialUnitId_IOS_test,  &m.adRewardedUnitId_IOS_test};
      std::copy(f, f + 6, fields);
    }
    const std::string file = live ? "AdmodAppID.json" : "AdmodAppID_Test.json";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in " + file);
      // Every case starts from the old values, since the case before may have changed them.
      for (int i = 0; i < 6; ++i) *fields[i] = before[size_t(i)];
      std::error_code ec;
      // The "no file" case must not find the file of the case before it. The error_code overload
      // does not throw if removal fails.
      std::filesystem::remove(Dir() / "data" / file, ec);
      if (c.text) WriteIds(file, c.text);
      // The error count below must cover this load alone.
      log::ClearCaptured();
      if (live) m.LoadAppIdAds();
      else m.LoadAppIdAds_Test();
      std::vector<std::string> got;
      for (std::string* f : fields) got.push_back(*f);
      EXPECT_EQ(got, c.want);
      EXPECT_EQ(log::ErrorCount(), c.errorLogged ? 1 : 0) << log::LastLines();
    }
  }
}

TEST_F(AdManagerTest, StartingReadsTheTestIdsWhenTestAdsIsOn) {
  // Both files are written before the first Manager() call, because the manager reads its ids when
  // it starts.
  WriteIds("AdmodAppID_Test.json", R"({"android_rewardVideo": "from-file"})");
  WriteIds("AdmodAppID.json", R"({"android_rewardVideo": "live-from-file"})");
  GoogleAdMobManager& m = Manager();
  EXPECT_EQ(m.adRewardedUnitId_Android_test, "from-file");
  EXPECT_EQ(m.adRewardedUnitId_Android, "") << "the live file waits for TEST_ADS off";
  EXPECT_FALSE(m.adBannerUnitId_Android_test.empty()) << "keys the file lacks keep their sample ids";
  EXPECT_EQ(Request(AdKind::Rewarded)->UnitId(), "from-file");
}

TEST_F(AdManagerTest, ShowingAnInterstitialThatIsNotReadyOnlyLogs) {
  GoogleAdMobManager& m = Manager();
  m.ShowInterstitialAd();
  EXPECT_TRUE(LoggedInfo("Interestial Ads Not ready")) << "without any interstitial";
  // Now an interstitial exists but has not loaded, which must be refused just like having none.
  auto ad = Request(AdKind::Interstitial);
  log::ClearCaptured();
  m.ShowInterstitialAd();
  EXPECT_TRUE(LoggedInfo("Interestial Ads Not ready")) << "before it has loaded";
  EXPECT_EQ(ad->ShowCount(), 0);
  ad->Loaded();
  // The loaded state reaches the manager with the frame, so showing before it would still be
  // refused.
  Frames(1);
  EXPECT_TRUE(m.IsInterstitialLoaded());
  log::ClearCaptured();
  m.ShowInterstitialAd();
  EXPECT_EQ(ad->ShowCount(), 1);
  EXPECT_FALSE(LoggedInfo("Interestial Ads Not ready"));
  m.DestroyInterstitialAd();
  EXPECT_TRUE(ad->DestroyCalled());
  EXPECT_FALSE(m.IsInterstitialLoaded());
}

TEST_F(AdManagerTest, ANewRewardedAdIsRequestedOnlyWhenNoneIsLoaded) {
  GoogleAdMobManager& m = Manager();
  m.LoadNewRewardedAd();
  EXPECT_TRUE(LoggedInfo("Ads Log: LoadNewRewardedAd"));
  // With no rewarded ad at all, the call above made the first one.
  ASSERT_EQ(m_provider->Ads().size(), 1u);
  auto ad = m_provider->Last(AdKind::Rewarded);
  ad->Loaded();
  Frames(1);
  log::ClearCaptured();
  m.LoadNewRewardedAd();
  // Called directly, without a close event. It goes through the same check as LoadNewRewardedAd,
  // so the loaded, unshown ad is kept and nothing is logged.
  m.onAdClosed();
  EXPECT_FALSE(LoggedInfo("Ads Log: LoadNewRewardedAd"));
  EXPECT_EQ(m_provider->Ads().size(), 1u) << "a loaded ad is kept";
  EXPECT_EQ(ad->LoadCount(), 1);
  // Once shown it is used up, so closing it asks for the next one.
  m.ShowRewardedAd();
  m.onAdClosed();
  EXPECT_TRUE(LoggedInfo("Ads Log: LoadNewRewardedAd"));
  EXPECT_EQ(m_provider->Ads().size(), 2u);
}

// The reward is paid before the child closes the ad; asking for the next one then must not take
// the card off the screen. It is asked for when the ad closes.
TEST_F(AdManagerTest, ARewardedAdOnScreenIsKeptUntilClosedAndTheNextIsAskedForThen) {
  GoogleAdMobManager& m = Manager();
  m.RequestAndLoadRewardedAd();
  auto ad = m_provider->Last(AdKind::Rewarded);
  ad->Loaded();
  Frames(1);
  m.ShowRewardedAd();
  // From here the ad is on screen and no longer available to show, so "none is loaded" alone is
  // not reason enough to request another: a request would destroy the ad being watched.
  ad->Open();
  ad->EarnReward({"Hearts", 50});
  Frames(1);
  m.LoadNewRewardedAd();  // what paying the reward does
  EXPECT_FALSE(ad->IsDestroyed()) << "the card stays until the child closes it";
  EXPECT_EQ(m_provider->Ads().size(), 1u);
  ad->Close();
  // The close is only queued until this frame, and handling it is what requests the second ad.
  Frames(1);
  ASSERT_EQ(m_provider->Ads().size(), 2u) << "the next rewarded ad, once this one closed";
  EXPECT_NE(m_provider->Last(AdKind::Rewarded), ad);
}

TEST_F(AdManagerTest, TheDumpTellsWhichAdsExistAndAreLoaded) {
  GoogleAdMobManager& m = Manager();
  // The rewarded ad is loaded, the interstitial only requested and the banner never requested,
  // which gives the three states of the dump: "loaded" true, "loaded" false, and null for no ad.
  Request(AdKind::Rewarded)->Loaded();
  Request(AdKind::Interstitial);
  Frames(1);
  nlohmann::json out = nlohmann::json::object();
  m.DumpState(out);
  EXPECT_TRUE(out["banner"].is_null());
  EXPECT_EQ(out["interstitial"]["loaded"], false);
  EXPECT_EQ(out["rewarded"]["loaded"], true);
  EXPECT_EQ(out["rewarded"]["unitId"], m.adRewardedUnitId_Android_test);
  EXPECT_EQ(out["TEST_ADS"], true);
}

TEST_F(AdManagerTest, WithoutANetworkEveryOperationIsSafeAndNothingIsAvailable) {
  // Removed before the manager is made, so its start also runs without a network. The absence is
  // an ordinary state: calls do nothing and no error is logged.
  SetAdProvider(nullptr);
  GoogleAdMobManager& m = Manager();
  m.RequestBannerAd();
  m.RequestAndLoadInterstitialAd();
  m.LoadNewRewardedAd();
  m.ShowRewardedAd();
  m.ShowInterstitialAd();
  Frames(1);
  EXPECT_FALSE(m.CheckRewardAdIsAvailable());
  EXPECT_FALSE(m.IsInterstitialLoaded());
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

TEST_F(AdManagerTest, TheManagerGoingAwayDestroysItsAds) {
  GoogleAdMobManager& m = Manager();
  auto banner = Request(AdKind::Banner);
  auto inter = Request(AdKind::Interstitial);
  auto reward = Request(AdKind::Rewarded);
  // This event is still queued when the manager is destroyed. Its callback must not reach the
  // slots of a manager that is gone, which is why m_lines has to stay empty after the frame.
  reward->Loaded();
  GetEngine().Destroy(m.GetGameObject());
  Frames(1);
  EXPECT_TRUE(banner->DestroyCalled());
  EXPECT_TRUE(inter->DestroyCalled());
  EXPECT_TRUE(reward->DestroyCalled());
  EXPECT_TRUE(m_lines.empty());
}

}  // namespace
}  // namespace pt::test
