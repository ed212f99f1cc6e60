// Item locks on a real save folder: a locked thing stays out of play and shows its buy button above
// it; paying through the pop-ups unlocks it for good, saved together with the payment.
#include "core/object/constant.h"
#include "core/persistence/data_manager.h"
#include "characters/character_stand_ins.h"
#include "core/input/touchable.h"
#include "economy/heart.h"
#include "economy/lock_system.h"
#include "game/game_fixture.h"
#include "navigation/pop_up_manager.h"
#include "platform/physics/physics2d.h"
#include "platform/save/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_event_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace pt::test {
namespace {

namespace fs = std::filesystem;

const std::string k_UnlockFile(Constant::RMS_ITEMS_UNLOCK);

int g_taps = 0;

// Counts the taps that reach a locked thing.
class TapProbe : public Tapable {
  PT_COMPONENT(TapProbe)
 public:
  bool OnTouch() override { return true; }
  bool OnTap() override {
    ++g_taps;
    return true;
  }
};

// A locked thing with the game's buy button under it: `name` at `pos`, lock type `type`, price
// `price`, and a DragStuff plus a tap probe to show what a finger reaches.
std::string LockedProp(const std::string& name, glm::vec2 pos, int type, const std::string& price) {
  const std::string buy = R"({"template": "Prefabs/UI/BuyButton", "name": ")" + name + R"(_Buy",
      "components": [{"type": "BuyObj", "_follower": ")" + name + R"(", "price": ")" + price + R"("}]})";
  return Prop(name, pos, {1.6f, 1.2f}, buy,
              R"(, {"type": "DragStuff"}, {"type": "TapProbe"}, {"type": "LockSystem", "_lockedType": )" +
                  std::to_string(type) + "}");
}

// A room on a save folder with the game's pop-up and buy-button templates.
class Locks : public GameFixture {
 protected:
  Locks() : m_data(Dir() / "data") {
    DataManager::isLaunchedGame = false;
    g_taps = 0;
    ComponentRegistry::Register<TapProbe>();
    RegisterLockComponents();
    RegisterPopUpComponents();
    RegisterHeartComponents();
    UseGameTemplate("Prefabs/UI/PopUpManager");
    UseGameTemplate("Prefabs/UI/BuyButton");
    GetEngine().AddSystem(std::make_unique<UiEventSystem>());
    auto save = std::make_unique<SaveSystem>(m_data.string());
    m_store = &save->Store();
    GetEngine().AddSystem(std::move(save));
  }
  ~Locks() override {
    m_next.reset();
    DataManager::isLaunchedGame = false;
  }

  // The balance the next launch starts with.
  void StartWith(int hearts) {
    m_store->Save("FIRST_TIME_PLAY", true);
    m_store->Save(std::string(Constant::RMS_HEARTS), hearts);
  }
  std::string Room(std::initializer_list<std::string> things) {
    std::string s = R"({"objects": [)" + MainCamera() +
                    R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "PopUpManager", "template": "Prefabs/UI/PopUpManager"})";
    for (const std::string& t : things) s += ", " + t;
    return s + "]}";
  }
  bool OpenRoom(int hearts, std::initializer_list<std::string> things) {
    StartWith(hearts);
    const bool ok = LoadScene("Room1", Room(things));
    Frames(2);
    return ok;
  }

  // The first live object of that name in the running launch (the fixture's, or the next one).
  static GameObject* Obj(const std::string& name) {
    for (GameObject* go : Engine::Get().AllObjects())
      if (go->Name() == name) return go;
    ADD_FAILURE() << "no object named " << name;
    return Engine::Get().CreateGameObject("missing " + name);
  }
  LockSystem* Lock(const std::string& name) { return Obj(name)->GetComponent<LockSystem>(); }
  Button* BuyButtonOf(const std::string& name) { return Obj(name + "_Buy")->GetComponentInChildren<Button>(true); }
  Button* Dialog(const std::string& button) { return Obj(button)->GetComponent<Button>(); }
  bool Shown(const std::string& dialog) { return Obj(dialog)->ActiveSelf(); }
  int Hearts() { return DataManager::Instance()->HeartsAmount(); }

  // What a launch after a kill now would find: the files as the disk has them, read by a store of
  // its own (the writer gets the frame's changes at the end of the frame).
  template <class T>
  std::optional<T> OnDiskAfterKill(const std::string& key, const std::string& file) {
    EXPECT_TRUE(m_store->Flush());
    SaveStore reader(m_data.string());
    return reader.TryLoad<T>(key, file);
  }

  // Ends this launch and starts the next on the same save folder, with the same scene.
  void Relaunch() {
    ASSERT_TRUE(EndLaunch(*m_store));
    m_next.reset();
    DataManager::isLaunchedGame = false;
    m_next = std::make_unique<Engine>(Dir().string());
    m_next->AddSystem(std::make_unique<PhysicsSystem>());
    m_next->AddSystem(std::make_unique<UiEventSystem>());
    m_next->AddSystem(std::make_unique<SaveSystem>(m_data.string()));
    ASSERT_TRUE(m_next->LoadScene("Room1"));
    for (int i = 0; i < 2; ++i) m_next->Frame(kFrame);
  }

  fs::path m_data;
  SaveStore* m_store = nullptr;
  std::unique_ptr<Engine> m_next;
};

TEST(BuyPrice, TheFirstRunOfDigitsIsThePrice) {
  struct Case {
    const char* label;
    int price;
  };
  const Case cases[] = {{"150", 150}, {"x 150 hearts", 150}, {"1 200", 1}, {"007", 7}, {"", -1},
                        {"abc", -1},  {"99999999999", -1},   {"-30", 30}};
  for (const Case& c : cases) EXPECT_EQ(BuyObj::StringToInterger(c.label), c.price) << '"' << c.label << '"';
}

TEST_F(Locks, ATouchLockIgnoresTapsAndDragsAndShowsItsButtonAbove) {
  ASSERT_TRUE(OpenRoom(500, {LockedProp("Chest", {-2.0f, -1.0f}, 0, "150")}));
  GameObject* chest = Obj("Chest");
  const glm::vec3 before = chest->GetTransform().Position();

  Down({-2.0f, -0.5f});
  const glm::vec2 s = Screen({0.0f, 1.0f});
  FrameWith([&](Input& in) { in.FingerMove(0, s); });
  Frames(3);
  Up({0.0f, 1.0f});
  Frames(2);
  EXPECT_EQ(g_taps, 0);
  EXPECT_EQ(chest->GetTransform().Position(), before);
  EXPECT_FALSE(Shown("Popup_BuyItem"));

  // The button draws just above the thing: its canvas at the thing's order, its group one above.
  GameObject* buy = Obj("Chest_Buy");
  ASSERT_TRUE(buy->ActiveInHierarchy());
  const int thingOrder = chest->GetComponent<SortingGroup>()->SortingOrder();
  EXPECT_EQ(buy->GetComponent<Canvas>()->SortingOrder(), thingOrder);
  EXPECT_EQ(buy->GetComponent<SortingGroup>()->SortingOrder(), thingOrder + 1);

  // A finger on the button reaches the button, not the thing.
  const glm::vec2 onButton = glm::vec2(buy->GetTransform().Position());
  Down(onButton);
  EXPECT_TRUE(GetEngine().GetInput().IsPointerOverUi());
  Up(onButton);
  EXPECT_TRUE(Shown("Popup_BuyItem"));
  EXPECT_EQ(g_taps, 0);
}

TEST_F(Locks, TheButtonFollowsTheThingWhenItsOrderChanges) {
  ASSERT_TRUE(OpenRoom(500, {LockedProp("Chest", {-2.0f, -1.0f}, 1, "150")}));
  Obj("Chest")->GetTransform().SetPosition({-2.0f, -3.0f, 0.0f});
  Frames(2);
  const int thingOrder = Obj("Chest")->GetComponent<SortingGroup>()->SortingOrder();
  EXPECT_EQ(Obj("Chest_Buy")->GetComponent<Canvas>()->SortingOrder(), thingOrder);
  EXPECT_EQ(Obj("Chest_Buy")->GetComponent<SortingGroup>()->SortingOrder(), thingOrder + 1);
}

TEST_F(Locks, AColliderLockTurnsTheCollidersOffUntilTheUnlockEffectIsOver) {
  ASSERT_TRUE(OpenRoom(500, {LockedProp("Chest", {-2.0f, -1.0f}, 1, "150")}));
  Collider2D* box = Obj("Chest")->GetComponent<Collider2D>();
  EXPECT_FALSE(box->Enabled());
  EXPECT_TRUE(Physics2D::OverlapPointAll({-2.0f, -0.5f}).empty());

  BuyButtonOf("Chest")->Press();
  Dialog("Btn_BuyConfirm")->Press();
  EXPECT_EQ(Hearts(), 350);
  EXPECT_FALSE(Obj("BuyTag")->ActiveSelf()) << "the button goes at once";
  Frames(int(LockSystem::k_UnlockDelay * 60.0f) - 4);
  EXPECT_FALSE(box->Enabled()) << "the object comes into play when the effect is over";
  EXPECT_TRUE(Lock("Chest")->IsLocked());
  Frames(8);
  EXPECT_TRUE(box->Enabled());
  EXPECT_FALSE(Lock("Chest")->IsLocked());
  EXPECT_FALSE(Obj("Chest_Buy")->ActiveSelf());
}

TEST_F(Locks, TheUnlockIsSavedWithThePaymentSoAKillRightAfterKeepsBoth) {
  ASSERT_TRUE(OpenRoom(500, {LockedProp("Chest", {-2.0f, -1.0f}, 0, "150")}));
  BuyButtonOf("Chest")->Press();
  Dialog("Btn_BuyConfirm")->Press();
  Frames(1);  // the frame ends: its changes go to the writer
  ASSERT_TRUE(Lock("Chest")->IsLocked()) << "still showing the effect";
  EXPECT_EQ(OnDiskAfterKill<int>(std::string(Constant::RMS_HEARTS), SaveStore::kDefaultFile), 350);
  EXPECT_EQ(OnDiskAfterKill<bool>("Chest", k_UnlockFile), false);
}

TEST_F(Locks, AnUnlockedThingStaysUnlockedInTheNextLaunchWithoutItsButton) {
  ASSERT_TRUE(OpenRoom(500, {LockedProp("Chest", {-2.0f, -1.0f}, 0, "150")}));
  BuyButtonOf("Chest")->Press();
  Dialog("Btn_BuyConfirm")->Press();
  Frames(60);
  Relaunch();
  LockSystem* lock = Lock("Chest");
  ASSERT_NE(lock, nullptr);
  EXPECT_FALSE(lock->IsLocked());
  EXPECT_FALSE(Obj("Chest_Buy")->ActiveSelf());
  EXPECT_TRUE(Obj("Chest")->GetComponent<TapProbe>()->Enabled());
  EXPECT_EQ(DataManager::Instance()->HeartsAmount(), 350);
}

TEST_F(Locks, AThingNeverBoughtIsStillLockedInTheNextLaunch) {
  ASSERT_TRUE(OpenRoom(500, {LockedProp("Chest", {-2.0f, -1.0f}, 0, "150")}));
  Relaunch();
  EXPECT_TRUE(Lock("Chest")->IsLocked());
  EXPECT_TRUE(Obj("Chest_Buy")->ActiveSelf());
  EXPECT_FALSE(Obj("Chest")->GetComponent<TapProbe>()->Enabled());
}

TEST_F(Locks, TwoLocksInARowTheSecondConfirmUnlocksOnlyTheSecond) {
  ASSERT_TRUE(OpenRoom(500, {LockedProp("Chest", {-2.0f, -1.0f}, 0, "150"),
                             LockedProp("Box", {2.0f, -1.0f}, 0, "100")}));
  BuyButtonOf("Chest")->Press();
  BuyButtonOf("Box")->Press();
  Dialog("Btn_BuyConfirm")->Press();
  Frames(60);
  EXPECT_TRUE(Lock("Chest")->IsLocked());
  EXPECT_FALSE(Lock("Box")->IsLocked());
  EXPECT_EQ(Hearts(), 400);
}

TEST_F(Locks, ALockTooDearLeavesNothingPendingForTheNextPurchase) {
  ASSERT_TRUE(OpenRoom(120, {LockedProp("Chest", {-2.0f, -1.0f}, 0, "150"),
                             LockedProp("Box", {2.0f, -1.0f}, 0, "100")}));
  BuyButtonOf("Chest")->Press();
  EXPECT_TRUE(Shown("Popup_NotEnoughMoney"));
  Dialog("Btn_NotEnoughClose")->Press();
  BuyButtonOf("Box")->Press();
  Dialog("Btn_BuyConfirm")->Press();
  Frames(60);
  EXPECT_TRUE(Lock("Chest")->IsLocked());
  EXPECT_FALSE(Lock("Box")->IsLocked());
  EXPECT_EQ(Hearts(), 20);
}

TEST_F(Locks, CharactersAskTheLockOfTheirOwnObjectOrAnyParent) {
  const std::string hand = R"({"name": "Kid_Hand", "components": [{"type": "CircleCollider2D", "radius": 0.1}]})";
  const std::string kid = Prop("Kid", {0.0f, -1.0f}, {1, 2}, hand, R"(, {"type": "LockSystem", "_lockedType": 1})");
  ASSERT_TRUE(OpenRoom(500, {kid, Prop("Free", {3.0f, -1.0f}, {1, 1})}));
  EXPECT_TRUE(ItemLock::IsLocked(*Obj("Kid")));
  EXPECT_TRUE(ItemLock::IsLocked(*Obj("Kid_Hand")));
  EXPECT_FALSE(ItemLock::IsLocked(*Obj("Free")));
  Lock("Kid")->SetIsLocked(false);
  EXPECT_FALSE(ItemLock::IsLocked(*Obj("Kid_Hand")));
}

}  // namespace
}  // namespace pt::test
