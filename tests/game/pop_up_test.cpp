// The pop-ups of a scene on a real save folder and a scripted ad network: the purchase flow, free
// hearts for a rewarded ad, the interstitial in rooms only, the quest dialog, and the balance shown
// with its celebration.
#include "core/object/constant.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/data_manager.h"
#include "economy/heart.h"
#include "economy/lock_system.h"
#include "game/game_fixture.h"
#include "navigation/grown_up_gate.h"
#include "navigation/pop_up_manager.h"
#include "platform/engine/main_queue.h"
#include "platform/save/save_store.h"
#include "platform/services/reachability.h"
#include "platform/services/scripted_ad_provider.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pt::test {
namespace {

namespace fs = std::filesystem;

// A scene with the game's pop-up template, a progress store on a save folder and a scripted ad
// network.
class PopUps : public GameFixture {
 protected:
  // Everything a scene depends on is in place before a test loads one: the ad network, the
  // component types its JSON names, the pop-up template and the save folder.
  PopUps() : m_data(Dir() / "data") {
    // A static flag outlives the fixture, so it is reset here and again in the destructor.
    // Otherwise one test's launch would carry over into the next.
    DataManager::isLaunchedGame = false;
    SetInternetReachable(true);
    m_ads = std::make_shared<ScriptedAdProvider>();
    SetAdProvider(m_ads);
    RegisterPopUpComponents();
    RegisterLockComponents();
    RegisterHeartComponents();
    ComponentRegistry::Register<GoogleAdMobManager>();
    // Ad events reach the game through the main-thread queue.
    MainQueueSystem::EnsureIn(GetEngine());
    UseGameTemplate("Prefabs/UI/PopUpManager");
    auto save = std::make_unique<SaveSystem>(m_data.string());
    // Taken before the move, which leaves save empty. The pointer stays good afterwards, because
    // only ownership passes to the engine and the SaveSystem itself does not move.
    m_store = &save->Store();
    GetEngine().AddSystem(std::move(save));
  }
  // Puts back the settings that live outside the fixture, so a test that cuts the internet or
  // scripts an ad does not affect later ones.
  ~PopUps() override {
    SetAdProvider(nullptr);
    SetInternetReachable(true);
    DataManager::isLaunchedGame = false;
  }

  static std::string SceneJson() {
    return R"({"objects": [)" + MainCamera() + R"(,
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "PopUpManager", "template": "Prefabs/UI/PopUpManager"}]})";
  }
  // Opens the scene `name` with `hearts` in the store.
  void Open(const std::string& name, int hearts) {
    m_store->Save("FIRST_TIME_PLAY", true);
    // The store is filled before the scene loads, so that the DataManager in the scene starts from
    // this balance.
    m_store->Save(std::string(Constant::RMS_HEARTS), hearts);
    ASSERT_TRUE(LoadScene(name, SceneJson()));
    Frames(2);
  }

  PopUpManager* Manager() { return PopUpManager::GetInstance(); }
  // Presses the button directly, without a pointer or a check that its dialog is open. The
  // purchase cases rely on this to press Yes after the dialog has closed.
  void Press(const std::string& button) {
    GameObject* go = Named(button);
    ASSERT_NE(go, nullptr) << button;
    go->GetComponent<Button>()->Press();
  }
  // A grown-up's button held through: what its gate lets happen.
  void HoldThrough(const std::string& button) {
    GameObject* go = Named(button);
    ASSERT_NE(go, nullptr) << button;
    GrownUpGate* gate = go->GetComponent<GrownUpGate>();
    ASSERT_NE(gate, nullptr) << button << " has no grown-up's gate";
    // Raises the event that a completed hold would raise, so no frames have to pass for the
    // holding time.
    gate->OnHeld().Raise();
  }
  // Reads the dialog's own active flag, not that of its parents. A missing dialog fails the test
  // and counts as not shown.
  bool Shown(const std::string& dialog) {
    GameObject* go = Named(dialog);
    EXPECT_NE(go, nullptr) << dialog;
    return go && go->ActiveSelf();
  }
  std::string TextOf(const std::string& name) {
    GameObject* go = Named(name);
    const Text* text = go ? go->GetComponent<Text>() : nullptr;
    EXPECT_NE(text, nullptr) << name;
    // A missing text has already been recorded as a failure, so the empty string just lets the
    // test go on without a crash.
    return text ? text->GetText() : std::string();
  }
  int Hearts() { return DataManager::Instance()->HeartsAmount(); }
  // Gives the latest ad of its kind. A test that follows one ad across a reload or a scene change
  // keeps the pointer, because a later call may return another ad.
  std::shared_ptr<ScriptedAd> Rewarded() { return m_ads->Last(AdKind::Rewarded); }
  std::shared_ptr<ScriptedAd> Interstitial() { return m_ads->Last(AdKind::Interstitial); }

  fs::path m_data;
  // Borrowed: the SaveSystem handed to the engine owns it.
  SaveStore* m_store = nullptr;
  std::shared_ptr<ScriptedAdProvider> m_ads;
};

// The purchase flow -----------------------------------------------------------------------------------

struct Step {
  enum Kind { Ask, Confirm, Close, Spend } kind;
  int price = 0;  // Ask: the price; Spend: hearts spent elsewhere
  int buyer = 0;  // Ask: 0 or 1
};

struct BuyCase {
  const char* name;
  int balance;
  std::vector<Step> steps;
  int balanceAfter;
  // Indexed by buyer, so a case can show that the replaced action did not run and the new one did.
  int runs[2];
  bool buyOpen;
  bool notEnoughOpen;
};

class BuyFlow : public PopUps, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyFlow, TakesTheHeartsAndRunsThePendingPurchaseOnce) {
  const BuyCase& c = GetParam();
  Open("Room1", c.balance);
  int runs[2] = {0, 0};
  for (const Step& s : c.steps) {
    switch (s.kind) {
      case Step::Ask:
        // The action is set before the price is asked for. The buyer is copied because s changes
        // with each step, while runs is shared so the counts survive the loop.
        Manager()->SetBtnAction([&runs, who = s.buyer] { ++runs[who]; });
        Manager()->BuyObj(s.price);
        // A price that is negative or above the balance does not open this dialog, so there is no
        // price text to compare then.
        if (Shown("Popup_BuyItem")) {
          EXPECT_EQ(TextOf("BuyPrice"), std::to_string(s.price));
        }
        break;
      case Step::Confirm: Press("Btn_BuyConfirm"); break;
      case Step::Close: Press("Btn_BuyClose"); break;
      case Step::Spend: DataManager::Instance()->SubHeart(s.price); break;
    }
    Frames(1);
  }
  EXPECT_EQ(Hearts(), c.balanceAfter);
  EXPECT_EQ(runs[0], c.runs[0]);
  EXPECT_EQ(runs[1], c.runs[1]);
  EXPECT_EQ(Shown("Popup_BuyItem"), c.buyOpen);
  EXPECT_EQ(Shown("Popup_NotEnoughMoney"), c.notEnoughOpen);
  EXPECT_FALSE(Manager()->HasBtnAction()) << "nothing stays pending once the dialog is gone";
  // -1 stands for no pending purchase, since 0 would be a possible price.
  EXPECT_EQ(Manager()->Amount(), -1);
}

const Step kConfirm{Step::Confirm};
const Step kClose{Step::Close};

// The balance is compared at the Yes as well as at the asking. In BalanceSpentBeforeTheYes, 200
// covers 150 when asked, but 100 is spent elsewhere, so the Yes finds 100, takes nothing and opens
// the other dialog. In TooDearThenAnotherPaysOnlyTheOther, 150 is refused at 120 and its action
// dropped, then 120 - 100 = 20 is paid for the second. The first refusal's dialog stays open
// there, because no step closes it.
INSTANTIATE_TEST_SUITE_P(
    PopUps, BuyFlow,
    ::testing::Values(
        BuyCase{"Enough", 200, {{Step::Ask, 150, 0}, kConfirm}, 50, {1, 0}, false, false},
        BuyCase{"ExactlyEnoughLeavesZero", 150, {{Step::Ask, 150, 0}, kConfirm}, 0, {1, 0}, false, false},
        BuyCase{"NotEnough", 100, {{Step::Ask, 150, 0}, kConfirm}, 100, {0, 0}, false, true},
        BuyCase{"NegativePriceOpensNothing", 200, {{Step::Ask, -1, 0}, kConfirm}, 200, {0, 0}, false, false},
        BuyCase{"DoubleTapOnYesPaysOnce", 500, {{Step::Ask, 150, 0}, kConfirm, kConfirm}, 350, {1, 0}, false, false},
        BuyCase{"CloseThenYesBuysNothing", 200, {{Step::Ask, 150, 0}, kClose, kConfirm}, 200, {0, 0}, false, false},
        BuyCase{"ASecondAskReplacesTheFirst", 500, {{Step::Ask, 150, 0}, {Step::Ask, 100, 1}, kConfirm}, 400, {0, 1},
                false, false},
        BuyCase{"TooDearThenAnotherPaysOnlyTheOther", 120, {{Step::Ask, 150, 0}, {Step::Ask, 100, 1}, kConfirm}, 20,
                {0, 1}, false, true},
        BuyCase{"BalanceSpentBeforeTheYes", 200, {{Step::Ask, 150, 0}, {Step::Spend, 100}, kConfirm}, 100, {0, 0},
                false, true}),
    [](const ::testing::TestParamInfo<BuyCase>& info) { return std::string(info.param.name); });

// The first Yes takes 500 - 150 = 350 and runs the action, which asks for 100 more. That amount
// stays unpaid until another Yes. If the manager cleared its pending purchase after running the
// action, it would wipe out the new one.
TEST_F(PopUps, AnActionThatAsksAgainRunsOnceAndLeavesTheNewPurchasePending) {
  Open("Room1", 500);
  int runs = 0;
  Manager()->SetBtnAction([&] {
    ++runs;
    // Replaces the stored action while that same action is still running, so confirming cannot
    // rely on the stored one once it has called it.
    Manager()->SetBtnAction([&] { ++runs; });
    Manager()->BuyObj(100);
  });
  Manager()->BuyObj(150);
  Press("Btn_BuyConfirm");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Hearts(), 350);
  EXPECT_TRUE(Manager()->HasBtnAction());
  EXPECT_EQ(Manager()->Amount(), 100);
}

TEST_F(PopUps, ASecondManagerInTheSceneRemovesItself) {
  Open("Room1", 500);
  PopUpManager* first = Manager();
  GameObject* second = GetEngine().Instantiate("Prefabs/UI/PopUpManager");
  ASSERT_NE(second, nullptr);
  // The second manager is already marked dead when Instantiate returns, before a frame has run.
  // The object is still readable here, so it is checked before Frames(1).
  EXPECT_FALSE(second->IsAlive());
  EXPECT_EQ(Manager(), first);
  Frames(1);
  // A balance change is announced to the pop-ups, so this would reach a listener that the removed
  // manager had left behind.
  DataManager::Instance()->AddHeart(1);
  EXPECT_EQ(Hearts(), 501);
}

// Free hearts -------------------------------------------------------------------------------------------

TEST_F(PopUps, FreeHeartsWithoutInternetShowThatDialogAndNoAd) {
  Open("Room1", 40);
  // An ad is ready, so the missing internet is the one reason left for not showing it.
  Rewarded()->Loaded();
  // Ad events wait in the main-thread queue, and a frame has to run before the game sees them.
  Frames(1);
  // 50 is more than the 40 in the store, which opens the dialog with the free hearts button.
  Manager()->BuyObj(50);
  SetInternetReachable(false);
  HoldThrough("Btn_FreeHeart");
  EXPECT_TRUE(Shown("Popup_Internet_Connectivity"));
  EXPECT_FALSE(Shown("Popup_NotEnoughMoney"));
  EXPECT_EQ(m_ads->Shows(), 0);
  Press("Btn_InternetClose");
  EXPECT_FALSE(Shown("Popup_Internet_Connectivity"));
}

TEST_F(PopUps, FreeHeartsWithoutALoadedAdShowThatDialog) {
  Open("Room1", 40);
  Manager()->BuyObj(50);
  // No ad has been reported as loaded in this test. The press comes first to show that the
  // grown-up's gate stops it, and the hold then gets through.
  Press("Btn_FreeHeart");
  EXPECT_FALSE(Shown("Popup_Ads_IsNotAvailable")) << "a tap alone asks for nothing";
  EXPECT_TRUE(Shown("Popup_NotEnoughMoney"));
  HoldThrough("Btn_FreeHeart");
  EXPECT_TRUE(Shown("Popup_Ads_IsNotAvailable"));
  EXPECT_EQ(m_ads->Shows(), 0);
  Press("Btn_AdsClose");
  EXPECT_FALSE(Shown("Popup_Ads_IsNotAvailable"));
}

struct FreeHeartCase {
  const char* scene;
  // Whether the dialog remains once the ad is asked for: it closes in a room and stays on the map.
  bool notEnoughStaysOpen;
};

class FreeHearts : public PopUps, public ::testing::WithParamInterface<FreeHeartCase> {};

TEST_P(FreeHearts, AWatchedAdPaysFiftyOnceEvenWhenItsRewardComesFromAnotherThread) {
  Open(GetParam().scene, 40);
  Rewarded()->Loaded();
  Frames(1);
  Manager()->BuyObj(50);
  ASSERT_TRUE(Shown("Popup_NotEnoughMoney"));
  HoldThrough("Btn_FreeHeart");
  EXPECT_EQ(Shown("Popup_NotEnoughMoney"), GetParam().notEnoughStaysOpen);
  // Held from here on because a new ad is asked for after this one, and the thread needs the one
  // that was shown.
  std::shared_ptr<ScriptedAd> ad = Rewarded();
  EXPECT_EQ(ad->ShowCount(), 1);
  const int loadsBefore = m_ads->Loads();

  std::thread sdk([ad] {
    ad->Open();
    ad->EarnReward({"Hearts", 50});
    ad->Close();
  });
  // Joined before the frame runs, so all three events are queued by then and the result does not
  // depend on thread timing.
  sdk.join();
  Frames(1);
  EXPECT_EQ(Hearts(), 90);
  EXPECT_EQ(TextOf("HaveHearts"), "90");
  EXPECT_GT(m_ads->Loads(), loadsBefore) << "the next rewarded ad is asked for";
  // A second payment arriving late would turn 90 into 140 during these frames.
  Frames(60);
  EXPECT_EQ(Hearts(), 90);
}

INSTANTIATE_TEST_SUITE_P(PopUps, FreeHearts,
                         ::testing::Values(FreeHeartCase{"Room1", false}, FreeHeartCase{"Map", true}),
                         [](const ::testing::TestParamInfo<FreeHeartCase>& info) {
                           return std::string(info.param.scene);
                         });

TEST_F(PopUps, AfterASceneChangeTheRewardIsPaidOnceByTheNewManager) {
  Open("Room1", 40);
  // Replaces the first scene and its manager. If the old manager still listened for rewards, the
  // ad would pay twice and give 40 + 50 + 50 = 140.
  ASSERT_TRUE(LoadScene("Room2", SceneJson()));
  Frames(2);
  Rewarded()->Loaded();
  Frames(1);
  // Calls the manager directly, since the button and its gate are covered by the tests above.
  Manager()->GetFreeHeart();
  Rewarded()->EarnReward({"Hearts", 50});
  Frames(2);
  EXPECT_EQ(Hearts(), 90);
}

// The balance and its celebration -------------------------------------------------------------------------

TEST_F(PopUps, ABalanceChangeShowsTheNewCountAndCelebratesForASecond) {
  Open("Room1", 40);
  EXPECT_EQ(TextOf("HaveHearts"), "40");
  PlayableParticleSystem* effect = Named("Celebration")->GetComponent<PlayableParticleSystem>();
  EXPECT_FALSE(effect->IsPlaying());
  DataManager::Instance()->AddHeart(50);
  // Read without a frame in between, so the text has to change within the call to AddHeart.
  EXPECT_EQ(TextOf("HaveHearts"), "90");
  EXPECT_TRUE(effect->IsPlaying());
  Frames(54);
  DataManager::Instance()->SubHeart(10);  // a second change within the second starts it over
  // Taking 60 frames as a second, this is 84 frames after the first change, when its celebration
  // would be over, but 30 after the second. The next 32 frames bring that to 62, past the end.
  Frames(30);
  EXPECT_TRUE(effect->IsPlaying());
  Frames(32);
  EXPECT_FALSE(effect->IsPlaying());
  EXPECT_EQ(TextOf("HaveHearts"), "80");
}

// The interstitial -----------------------------------------------------------------------------------------

struct InterstitialCase {
  const char* scene;
  int shows;
};

class Interstitials : public PopUps, public ::testing::WithParamInterface<InterstitialCase> {};

TEST_P(Interstitials, IsAskedForInEverySceneAndShownOnlyInRooms) {
  Open(GetParam().scene, 500);
  std::shared_ptr<ScriptedAd> ad = Interstitial();
  ASSERT_NE(ad, nullptr);
  // The ad is asked for even where it will not be shown, so the scene decides about showing, not
  // about loading.
  EXPECT_EQ(ad->LoadCount(), 1);
  ad->Loaded();
  Frames(1);
  EXPECT_EQ(ad->ShowCount(), GetParam().shows);
  // Later loads of other ads show it no more.
  Rewarded()->Loaded();
  Frames(1);
  EXPECT_EQ(ad->ShowCount(), GetParam().shows);
}

// Room8 shows that the rule covers more rooms than the first. Map and MainMenu stand for scenes
// that are not rooms.
INSTANTIATE_TEST_SUITE_P(PopUps, Interstitials,
                         ::testing::Values(InterstitialCase{"Room1", 1}, InterstitialCase{"Room8", 1},
                                           InterstitialCase{"Map", 0}, InterstitialCase{"MainMenu", 0}),
                         [](const ::testing::TestParamInfo<InterstitialCase>& info) {
                           return std::string(info.param.scene);
                         });

TEST_F(PopUps, LeavingTheSceneDestroysItsInterstitial) {
  Open("Room1", 500);
  // Fetched before the change of scene, because the map asks for an interstitial of its own and
  // Interstitial() could then return that one.
  std::shared_ptr<ScriptedAd> ad = Interstitial();
  ASSERT_TRUE(LoadScene("Map", SceneJson()));
  Frames(1);
  EXPECT_TRUE(ad->DestroyCalled());
}

// The quest dialog ------------------------------------------------------------------------------------------

TEST_F(PopUps, TheQuestDialogShowsTheQuestAndClosesWithItsButton) {
  Open("Room1", 500);
  QuestInfo quest;
  quest.title = "Feed the cat";
  quest.description = "Give the cat a fish";
  // Filling in the quest and opening the dialog are separate calls, and the content is set first
  // so the dialog opens with this quest's text.
  Manager()->SetQuestInfoContent(quest);
  Manager()->Show_Popup_QuestInfo();
  EXPECT_TRUE(Shown("Popup_QuestInfo"));
  EXPECT_EQ(TextOf("QuestTitle"), "Feed the cat");
  EXPECT_EQ(TextOf("QuestDescription"), "Give the cat a fish");
  Press("Btn_QuestClose");
  EXPECT_FALSE(Shown("Popup_QuestInfo"));
}

}  // namespace
}  // namespace pt::test
