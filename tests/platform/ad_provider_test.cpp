// The ad layer: the main-thread queue that carries results of other threads into step 1, ad events
// marshalled and dropped once an ad is destroyed, and the local ads the desktop build draws itself.
#include "fixtures/engine_fixture.h"
#include "fixtures/picture.h"

#include "platform/engine/main_queue.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/services/ad_provider.h"
#include "platform/services/local_ad_provider.h"
#include "platform/services/scripted_ad_provider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace pt::test {
namespace {

// The engine with the main queue drained in step 1.
class MainQueueTest : public EngineFixture {
 public:
  // The queue is reached through static calls, so callbacks left by an earlier test in the same
  // process would run in this one. It is emptied before the system that drains it is added.
  MainQueueTest() {
    MainQueue::Clear();
    GetEngine().AddSystem(std::make_unique<MainQueueSystem>());
  }
};

// Four workers post 200 numbered callbacks each, and one frame must run all 800. Only the order
// within a thread is checked, since how the threads interleave is up to the scheduler.
TEST_F(MainQueueTest, CallbacksFromManyThreadsRunOnTheMainThreadInStepOneInTheOrderEachThreadPosted) {
  const std::thread::id mainThread = std::this_thread::get_id();
  constexpr int k_Threads = 4;
  constexpr int k_Each = 200;
  // No lock is needed: the callbacks are expected to run on the main thread, after the workers
  // have been joined. The two counters are atomic so that a callback on a wrong thread can still
  // be counted properly.
  std::vector<std::vector<int>> seen(k_Threads);
  std::atomic<int> offMain{0};
  std::atomic<int> outsideStepOne{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < k_Threads; ++t)
    workers.emplace_back([&, t] {
      // The indices are captured by value because the callbacks run long after this loop has
      // ended. What is captured by reference belongs to the test body and outlives the frame that
      // drains the queue.
      for (int i = 0; i < k_Each; ++i)
        MainQueue::Post([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          if (GetEngine().Step() != 1) ++outsideStepOne;
          seen[size_t(t)].push_back(i);
        });
    });
  // Joining first makes the pending count exact and shows that posting alone runs nothing.
  for (auto& w : workers) w.join();
  for (auto& s : seen) EXPECT_TRUE(s.empty()) << "nothing runs before a frame";
  EXPECT_EQ(MainQueue::Pending(), size_t(k_Threads * k_Each));
  Frames(1);
  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(outsideStepOne, 0);
  for (int t = 0; t < k_Threads; ++t) {
    ASSERT_EQ(seen[size_t(t)].size(), size_t(k_Each)) << "thread " << t;
    for (int i = 0; i < k_Each; ++i) EXPECT_EQ(seen[size_t(t)][size_t(i)], i) << "thread " << t;
  }
  EXPECT_EQ(MainQueue::Pending(), 0u);
}

// A drain takes only what was queued when it began. The inner callback lands behind "second"
// during frame 1 and still waits for frame 2, so callbacks that post more work cannot stretch a
// frame without end.
TEST_F(MainQueueTest, ACallbackPostedWhileTheQueueDrainsRunsInTheNextFrame) {
  std::vector<std::string> order;
  MainQueue::Post([&] {
    order.push_back("first@" + std::to_string(GetEngine().GetTime().frameCount));
    MainQueue::Post([&] { order.push_back("posted@" + std::to_string(GetEngine().GetTime().frameCount)); });
  });
  MainQueue::Post([&] { order.push_back("second@" + std::to_string(GetEngine().GetTime().frameCount)); });
  Frames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"first@1", "second@1", "posted@2"}));
}

// The exception has to stop at the callback that threw it. The second callback is posted after it,
// so it runs only if the drain goes on, and the message must turn up in the log.
TEST_F(MainQueueTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
  int ran = 0;
  MainQueue::Post([] { throw std::runtime_error("boom"); });
  MainQueue::Post([&] { ++ran; });
  Frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_NE(std::string(log::LastLines()).find("boom"), std::string::npos) << log::LastLines();
}

// No engine and no frame here: the inner scope ends the system while a callback is still waiting.
// Draining by hand afterwards gives 0, which shows that the callback was dropped and not just left
// unrun.
TEST(MainQueueSystemTest, GoingAwayDropsWhatIsStillQueued) {
  MainQueue::Clear();
  int ran = 0;
  {
    MainQueueSystem system;
    MainQueue::Post([&] { ++ran; });
  }
  EXPECT_EQ(MainQueue::Pending(), 0u);
  EXPECT_EQ(MainQueue::Drain(), 0u);
  EXPECT_EQ(ran, 0);
}

// Ads through the scripted provider ------------------------------------------------------------------

// Every event of an ad as a line, with the thread it arrived on checked.
struct AdRecorder {
  std::vector<std::string> lines;
  int offMain = 0;
  // Taken when the recorder is built, so a recorder has to be built on the thread that runs the
  // frames.
  std::thread::id mainThread = std::this_thread::get_id();

  // The handlers keep a pointer to this recorder, so it must not be moved or destroyed while the
  // ad can still raise events. A reward of 10 coins becomes "reward:coins:10", its amount cut to a
  // whole number.
  void Wire(Ad& ad) {
    AdEvents& e = ad.Events();
    e.Loaded.Add([this] { Note("loaded"); });
    e.FailedToLoad.Add([this](const std::string& m) { Note("failedToLoad:" + m); });
    e.Opening.Add([this] { Note("opening"); });
    e.Closed.Add([this] { Note("closed"); });
    e.LeavingApplication.Add([this] { Note("leaving"); });
    e.FailedToShow.Add([this](const std::string& m) { Note("failedToShow:" + m); });
    e.EarnedReward.Add([this](const AdReward& r) { Note("reward:" + r.type + ":" + std::to_string(int(r.amount))); });
  }
  // Runs on whichever thread raised the event. An event off the main thread is still recorded, and
  // the test sees it through the count.
  void Note(const std::string& line) {
    if (std::this_thread::get_id() != mainThread) ++offMain;
    lines.push_back(line);
  }
};

class ScriptedAdTest : public MainQueueTest {
 public:
  // The current provider is shared by the whole process. Setting one hands back the one before it,
  // which the destructor restores so that later tests don't meet the scripted provider.
  ScriptedAdTest() : m_provider(std::make_shared<ScriptedAdProvider>()) { m_previous = SetAdProvider(m_provider); }
  ~ScriptedAdTest() override { SetAdProvider(m_previous); }

  std::shared_ptr<ScriptedAd> Make(AdKind kind) {
    // The cast is unchecked: it holds only while the scripted provider is the current one.
    auto ad = std::static_pointer_cast<ScriptedAd>(CurrentAdProvider()->CreateAd(kind, "unit"));
    m_recorder.Wire(*ad);
    return ad;
  }

  std::shared_ptr<ScriptedAdProvider> m_provider;
  std::shared_ptr<AdProvider> m_previous;
  AdRecorder m_recorder;
};

// The loaded state changes when the event is delivered, not when the network raises it. After the
// join the ad is still not loaded; one frame later both the event and the state have arrived.
TEST_F(ScriptedAdTest, EventsRaisedOnAnotherThreadArriveOnTheMainThreadAndLoadedStateFollowsThem) {
  auto ad = Make(AdKind::Rewarded);
  ad->Load(AdRequest{});
  std::thread network([&] {
    ad->Loaded();
    ad->EarnReward({"coins", 10});
  });
  // Without the join, the next check could pass merely because the thread had not run yet.
  network.join();
  EXPECT_FALSE(ad->IsLoaded()) << "loaded only once the game has been told";
  Frames(1);
  EXPECT_EQ(m_recorder.lines, (std::vector<std::string>{"loaded", "reward:coins:10"}));
  EXPECT_EQ(m_recorder.offMain, 0);
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();
  EXPECT_EQ(ad->ShowCount(), 1);
  EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
  // Showing it again reaches no network and is reported as a failure to show.
  ad->Show();
  // The failure to show travels through the queue like the other events, so it needs a frame to
  // arrive.
  Frames(1);
  EXPECT_EQ(ad->ShowCount(), 1);
  EXPECT_EQ(m_recorder.lines.back(), "failedToShow:the ad is not loaded");
}

// Covers events on both sides of the destruction: "loaded" is already queued when the ad is
// destroyed, while opening and closing are raised afterwards. None may reach the recorder, though
// its handlers were wired.
TEST_F(ScriptedAdTest, ADestroyedAdRaisesNothingMoreNotEvenWhatWasAlreadyQueued) {
  auto ad = Make(AdKind::Interstitial);
  ad->Load(AdRequest{});
  std::thread network([&] { ad->Loaded(); });
  network.join();
  ad->Destroy();
  ad->Open();
  ad->Close();
  Frames(2);
  EXPECT_TRUE(m_recorder.lines.empty());
  EXPECT_TRUE(ad->DestroyCalled());
  EXPECT_FALSE(ad->IsLoaded());
  // A destroyed ad ignores the game too.
  ad->Load(AdRequest{});
  ad->Show();
  EXPECT_EQ(ad->LoadCount(), 1);
  EXPECT_EQ(ad->ShowCount(), 0);
}

// The test drops its own pointer, the fixture's provider and the current provider, so only a
// queued event could still hold the ad. The weak pointer is checked before the frame, because
// draining would release such a hold and hide it.
TEST_F(ScriptedAdTest, AnAdReleasedWithEventsQueuedIsFreedAndTheEventsAreDropped) {
  auto ad = Make(AdKind::Banner);
  std::weak_ptr<ScriptedAd> weak = ad;
  ad->Loaded();
  ad.reset();
  m_provider.reset();
  SetAdProvider(nullptr);
  EXPECT_TRUE(weak.expired()) << "the queue holds no ad alive";
  Frames(1);
  EXPECT_TRUE(m_recorder.lines.empty());
}

// Local ads ------------------------------------------------------------------------------------------

std::string RealSpriteTable() {
  // Goes from this source's folder two levels up to the root of the tree, so the sprite table is
  // found through the path the compiler was given.
  return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "assets" / "sprites" / "sprites.json").string();
}

class LocalAdTest : public MainQueueTest {
 public:
  ~LocalAdTest() override {
    SetAdProvider(m_previous);
    Button::SetClickSound({});
  }

  // The systems as the program adds them (drawing as asked), a scene with a button in the room's
  // own UI under the middle of the screen, and a local provider with `options`.
  void Start(AdOptions options, RenderMode mode = RenderMode::Headless) {
    Button::SetClickSound({});
    RenderOptions render;
    render.mode = mode;
    render.spriteFile = RealSpriteTable();
    auto system = std::make_unique<RenderSystem>(render);
    // Taken before the system is moved into the engine, which owns it from then on.
    m_render = system.get();
    GetEngine().AddSystem(std::move(system));
    GetEngine().AddSystem(std::make_unique<UiEventSystem>());
    // The room's button is stretched over its whole canvas, so a tap that gets past an ad,
    // wherever it lands, shows up in the count of room clicks.
    ASSERT_TRUE(LoadScene("Room", R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#87CEEB"}]},
      {"name": "RoomUi", "components": [{"type": "Canvas", "sortingOrder": 10}, {"type": "RectTransform"}],
       "children": [{"name": "RoomButton", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Image", "sprite": "Ad_Backdrop"}, {"type": "Button"}]}]}]})"));
    GetEngine().Frame(kFrame);
    GetEngine().Frame(kFrame);
    Named("RoomButton")->GetComponent<Button>()->OnClick().Add([this] { ++m_roomClicks; });
    m_provider = std::make_shared<LocalAdProvider>(options);
    m_previous = SetAdProvider(m_provider);
  }

  std::shared_ptr<Ad> Make(AdKind kind) {
    std::shared_ptr<Ad> ad = m_provider->CreateAd(kind, "local-unit");
    // Wired before the caller can load the ad, so the first event is not missed.
    m_recorder.Wire(*ad);
    return ad;
  }
  // Loads `ad` and runs frames until it answers; the seconds it took (-1 after 10 s).
  float LoadAndWait(Ad& ad) {
    // Any new line counts as the answer, a failure as much as a success, and so does an event from
    // another ad wired to the same recorder. A positive result therefore says only that something
    // arrived; callers look at the lines to learn what.
    const size_t before = m_recorder.lines.size();
    AdRequest request;
    // The card's background colour; the picture test looks for this purple beside the card.
    request.extras["color_bg"] = "9B30FF";
    ad.Load(request);
    const float start = GetEngine().GetTime().time;
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      if (m_recorder.lines.size() > before) return GetEngine().GetTime().time - start;
    }
    return -1.0f;
  }
  // Runs frames for about `seconds`.
  void Play(float seconds) { Frames(int(seconds / kFrame + 0.5f)); }
  // The middle of an object's element on the screen.
  glm::vec2 CentreOf(const std::string& name) {
    GameObject* go = Named(name);
    // A missing object gives a point off the screen.
    return go ? go->GetComponent<RectTransform>()->ScreenRect().Center() : glm::vec2(-1.0f);
  }
  void Tap(glm::vec2 p) {
    GetEngine().Frame(kFrame, [&](Input& in) { in.FingerDown(0, p); });
    // Read between press and release, while the finger is still down.
    m_overUi = GetEngine().GetInput().IsPointerOverUi();
    GetEngine().Frame(kFrame, [&](Input& in) { in.FingerUp(0, p); });
  }
  bool CloseShown() {
    // The cross may exist but be inactive during a countdown, so finding it by name is not enough.
    GameObject* close = Named(LocalAdProvider::kCloseName);
    return close && close->ActiveInHierarchy();
  }
  int Count(const std::string& line) const { return int(std::count(m_recorder.lines.begin(), m_recorder.lines.end(), line)); }

  RenderSystem* m_render = nullptr;
  std::shared_ptr<LocalAdProvider> m_provider;
  std::shared_ptr<AdProvider> m_previous;
  AdRecorder m_recorder;
  int m_roomClicks = 0;
  bool m_overUi = false;
};

TEST_F(LocalAdTest, AnAdLoadsAfterTheDelayInFrameTime) {
  Start({.loadDelaySeconds = 0.5f});
  auto ad = Make(AdKind::Interstitial);
  const float took = LoadAndWait(*ad);
  // The timer counts the frames' time, then the event waits for the next step 1.
  EXPECT_GE(took, 0.5f - 1e-3f);
  // One frame may be lost to the timer's rounding and one to the queue, so the limit is three
  // frames, about 0.55 s in all.
  EXPECT_LE(took, 0.5f + 3 * kFrame);
  EXPECT_EQ(m_recorder.lines, (std::vector<std::string>{"loaded"}));
  EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(LocalAdTest, AtFailureRateOneEveryKindFailsToLoad) {
  Start({.loadDelaySeconds = 0.1f, .failureRate = 1.0f});
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
    // Emptied for each kind, so that the whole list can be compared with the single expected
    // failure.
    m_recorder.lines.clear();
    auto ad = Make(kind);
    EXPECT_GT(LoadAndWait(*ad), 0.0f) << AdKindName(kind);
    EXPECT_EQ(m_recorder.lines, (std::vector<std::string>{"failedToLoad:local ads: no fill"})) << AdKindName(kind);
    EXPECT_FALSE(ad->IsLoaded());
  }
  EXPECT_EQ(Named(LocalAdProvider::kBannerName), nullptr) << "a banner that failed shows nothing";
}

// Counted in frames of a 60th: 1 after showing, 60, 2 for the tap and 48 make 1.85 s, short of the
// 2 s countdown, so nothing is paid. Another 18 make 2.15 s, and the reward is there.
TEST_F(LocalAdTest, ARewardedAdPaysOnlyWhenWatchedToTheEndThenClosesOnTheCross) {
  Start({.loadDelaySeconds = 0.1f, .rewardedCountdownSeconds = 2.0f});
  auto ad = Make(AdKind::Rewarded);
  ASSERT_GT(LoadAndWait(*ad), 0.0f);
  ad->Show();
  Frames(1);
  EXPECT_EQ(m_recorder.lines.back(), "opening");
  ASSERT_NE(Named(LocalAdProvider::kCardName), nullptr);
  // Before the end there is no cross to press; a tap where it will be reaches neither the ad nor
  // the room below.
  const glm::vec2 crossPlace = CentreOf(LocalAdProvider::kCountdownName);
  Play(1.0f);
  EXPECT_FALSE(CloseShown());
  Tap(crossPlace);
  EXPECT_TRUE(m_overUi) << "the card takes the finger";
  Play(0.8f);
  EXPECT_EQ(Count("reward:reward:1"), 0);
  EXPECT_EQ(Count("closed"), 0);
  EXPECT_NE(Named(LocalAdProvider::kCardName), nullptr);
  Play(0.3f);
  EXPECT_EQ(Count("reward:reward:1"), 1) << "paid at the end of the countdown";
  ASSERT_TRUE(CloseShown());
  Tap(CentreOf(LocalAdProvider::kCloseName));
  Frames(2);
  // The reward comes before the close, and each comes once, although the card was tapped twice.
  EXPECT_EQ(m_recorder.lines, (std::vector<std::string>{"loaded", "opening", "reward:reward:1", "closed"}));
  EXPECT_EQ(Named(LocalAdProvider::kCardName), nullptr);
  EXPECT_EQ(m_roomClicks, 0) << "no tap on the card reached the room's button";
  EXPECT_FALSE(ad->IsLoaded()) << "a watched ad is used up";
}

TEST_F(LocalAdTest, ARewardedAdCutShortPaysNothing) {
  struct Case {
    const char* what;
    std::function<void(LocalAdTest&, Ad&)> cut;
    bool closedReported;
  };
  // Destroying the ad silences it, so its close is not reported. A scene change or a quit takes
  // the card away from a living ad, which still tells the game that it closed.
  const Case cases[] = {
      {"the ad destroyed", [](LocalAdTest&, Ad& ad) { ad.Destroy(); }, false},
      {"the scene changed",
       [](LocalAdTest& t, Ad&) { ASSERT_TRUE(t.LoadScene("Other", R"({"objects": []})")); }, true},
      {"the app quit", [](LocalAdTest& t, Ad&) { t.GetEngine().Quit(); }, true},
  };
  Start({.loadDelaySeconds = 0.1f, .rewardedCountdownSeconds = 1.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scene change and the quit can leave the engine without the room, so a bare one is loaded
    // for the next case.
    if (!GetEngine().ActiveScene() || GetEngine().ActiveScene()->Name() != "Room") {
      ASSERT_TRUE(LoadScene("Room", R"({"objects": []})"));
    }
    m_recorder.lines.clear();
    auto ad = Make(AdKind::Rewarded);
    ASSERT_GT(LoadAndWait(*ad), 0.0f);
    ad->Show();
    // The cut falls halfway through the 1 s countdown. The 1.5 s played after it go well past the
    // end, so a countdown still running in secret would show its reward.
    Play(0.5f);
    c.cut(*this, *ad);
    Play(1.5f);
    EXPECT_EQ(Count("reward:reward:1"), 0);
    EXPECT_EQ(Count("closed"), c.closedReported ? 1 : 0);
    EXPECT_EQ(Named(LocalAdProvider::kCardName), nullptr) << "the card is gone";
  }
}

TEST_F(LocalAdTest, AnInterstitialClosesItselfWhenItsCountdownEndsAndPaysNothing) {
  Start({.loadDelaySeconds = 0.1f, .interstitialCountdownSeconds = 1.0f});
  auto ad = Make(AdKind::Interstitial);
  ASSERT_GT(LoadAndWait(*ad), 0.0f);
  ad->Show();
  Play(0.5f);
  EXPECT_TRUE(CloseShown()) << "the cross is there from the start";
  EXPECT_NE(Named(LocalAdProvider::kCountdownName), nullptr);
  // Makes 1.1 s since the show, just past the 1 s countdown.
  Play(0.6f);
  EXPECT_EQ(Named(LocalAdProvider::kCardName), nullptr) << "gone by itself, no tap needed";
  EXPECT_EQ(m_recorder.lines, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_EQ(m_roomClicks, 0);
}

TEST_F(LocalAdTest, AnInterstitialClosesOnItsCrossBeforeItsCountdownEnds) {
  Start({.loadDelaySeconds = 0.1f, .interstitialCountdownSeconds = 3.0f});
  auto ad = Make(AdKind::Interstitial);
  ASSERT_GT(LoadAndWait(*ad), 0.0f);
  ad->Show();
  // Only 0.5 s of the 3 s countdown has passed, so the close that follows can come only from the
  // tap.
  Play(0.5f);
  ASSERT_TRUE(CloseShown());
  Tap(CentreOf(LocalAdProvider::kCloseName));
  Frames(1);
  EXPECT_EQ(Named(LocalAdProvider::kCardName), nullptr);
  EXPECT_EQ(m_recorder.lines, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_EQ(m_roomClicks, 0) << "the tap on the cross reached nothing below";
}

// At most one interstitial is filled per interval of play: a load in between fails as an ordinary
// "no fill"; rewarded ads are never held back; once the interval has passed the next one fills.
TEST_F(LocalAdTest, AfterAnInterstitialWasShownTheNextFillsOnlyAfterTheIntervalOfPlay) {
  Start({.loadDelaySeconds = 0.1f, .interstitialCountdownSeconds = 0.5f, .interstitialIntervalSeconds = 4.0f});
  auto first = Make(AdKind::Interstitial);
  ASSERT_GT(LoadAndWait(*first), 0.0f);
  EXPECT_EQ(m_recorder.lines.back(), "loaded") << "nothing was shown yet";
  // Loaded while the first ad is filled but not shown: the interval is counted from a show, not
  // from a fill.
  auto unshown = Make(AdKind::Interstitial);
  ASSERT_GT(LoadAndWait(*unshown), 0.0f);
  EXPECT_EQ(m_recorder.lines.back(), "loaded") << "a fill that was never shown holds nothing back";
  first->Show();
  Play(1.0f);
  ASSERT_EQ(Named(LocalAdProvider::kCardName), nullptr);

  // Asked for a little over 1 s after the show, well inside the 4 s interval.
  auto tooSoon = Make(AdKind::Interstitial);
  ASSERT_GT(LoadAndWait(*tooSoon), 0.0f);
  // Only the start of the message is compared, so a refusal may add its reason after "no fill".
  EXPECT_EQ(m_recorder.lines.back().rfind("failedToLoad:local ads: no fill", 0), 0u) << m_recorder.lines.back();
  EXPECT_FALSE(tooSoon->IsLoaded());
  auto rewarded = Make(AdKind::Rewarded);
  ASSERT_GT(LoadAndWait(*rewarded), 0.0f);
  EXPECT_EQ(m_recorder.lines.back(), "loaded") << "a rewarded ad is the child's own choice";

  Play(3.0f);  // 4.1 s of play since the show
  auto later = Make(AdKind::Interstitial);
  ASSERT_GT(LoadAndWait(*later), 0.0f);
  EXPECT_EQ(m_recorder.lines.back(), "loaded");
  // Holding an ad back is ordinary behaviour and must not be logged as an error.
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

TEST_F(LocalAdTest, TheProgramFillsOneInterstitialPerFiveMinutesOfPlayByDefault) {
  EXPECT_FLOAT_EQ(AdOptions{}.interstitialIntervalSeconds, 300.0f);
  // A negative interval is not refused: it becomes 0 and leaves a warning in the log.
  Start({.interstitialIntervalSeconds = -5.0f});
  EXPECT_FLOAT_EQ(m_provider->Options().interstitialIntervalSeconds, 0.0f) << "clamped and logged";
  EXPECT_GE(log::WarningCount(), 1);
}

// A banner needs no call to show it; the strip is there as soon as the load is answered. Screen
// height is measured upwards, so the top edge is at 720.
TEST_F(LocalAdTest, ABannerIsAStripAtTheTopOnceLoadedAndGoesWithItsAd) {
  Start({.loadDelaySeconds = 0.1f});
  auto ad = Make(AdKind::Banner);
  ASSERT_GT(LoadAndWait(*ad), 0.0f);
  GameObject* strip = Named("Ad_Strip");
  ASSERT_NE(strip, nullptr);
  const UiRect rect = strip->GetComponent<RectTransform>()->ScreenRect();
  EXPECT_NEAR(rect.max.y, 720.0f, 0.5f) << "at the top edge";
  EXPECT_LT(rect.Size().y, 150.0f) << "a small strip";
  EXPECT_NEAR(rect.Size().x, m_render->ReferenceWidth(), 0.5f) << "across the screen";
  // It survives a scene change, as the network's banner would.
  ASSERT_TRUE(LoadScene("Other", R"({"objects": []})"));
  Frames(1);
  EXPECT_NE(Named("Ad_Strip"), nullptr);
  ad->Destroy();
  Frames(1);
  EXPECT_EQ(Named(LocalAdProvider::kBannerName), nullptr);
}

TEST_F(LocalAdTest, TheRewardedCardLooksFriendly) {
  // Set before the render system is made. The last argument keeps a driver the caller has already
  // chosen.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Start({.loadDelaySeconds = 0.1f, .rewardedCountdownSeconds = 1.0f}, RenderMode::Offscreen);
  ASSERT_EQ(m_render->Mode(), RenderMode::Offscreen);
  auto ad = Make(AdKind::Rewarded);
  ASSERT_GT(LoadAndWait(*ad), 0.0f);
  ad->Show();
  // At 0.4 s the 1 s countdown is still running. The 0.7 s played after the first picture take it
  // to 1.1 s, when the cross is out for the second.
  Play(0.4f);
  const std::string shot = (Dir() / "ad-card.png").string();
  ASSERT_TRUE(m_render->SaveScreenshot(shot));
  {
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    // The request's purple fills the screen around the card; the card is cream in its middle.
    const glm::ivec3 corner = picture.At(20, 360);
    EXPECT_NEAR(corner.r, 0x9B, 4);
    EXPECT_NEAR(corner.g, 0x30, 4);
    EXPECT_NEAR(corner.b, 0xFF, 4);
    // At x = 310, still on the card, where the purple would give a red of only 155.
    const glm::ivec3 panel = picture.At(640 - 330, 360);
    EXPECT_GT(panel.r, 240);
    EXPECT_GT(panel.g, 230);
  }
  Play(0.7f);
  ASSERT_TRUE(CloseShown());
  const std::string closeShot = (Dir() / "ad-card-done.png").string();
  ASSERT_TRUE(m_render->SaveScreenshot(closeShot));
  {
    const Picture picture(closeShot);
    const glm::vec2 cross = CentreOf(LocalAdProvider::kCloseName);
    // The coin is red around a white cross.
    const glm::ivec3 middle = picture.At(int(cross.x), int(cross.y));
    // Fifty pixels from the middle is past the white cross and on the coin. Red is high in both
    // colours, so it is the green value that tells them apart.
    const glm::ivec3 rim = picture.At(int(cross.x), int(cross.y + 50));
    EXPECT_GT(middle.r, 240);
    EXPECT_GT(middle.g, 240);
    EXPECT_GT(rim.r, 230);
    EXPECT_LT(rim.g, 120);
  }
  // For looking at the card: copies of both pictures where asked.
  if (const char* keep = std::getenv("PLAYTOWN_AD_CARD_PNG")) {
    // With an error code passed in, a copy that fails throws nothing and does not fail the test.
    std::error_code ec;
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing, ec);
    std::filesystem::copy_file(closeShot, std::string(keep) + ".done.png", std::filesystem::copy_options::overwrite_existing, ec);
  }
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

}  // namespace
}  // namespace pt::test
