// The flow between the scenes on a real save folder: what a scene change saves and records, the
// finger kept out while a scene loads, the town map (locked and open houses, buying a room, the
// free room), the main menu's reset, the shelf arrows and the logo passing on. The last test plays
// the real program from launch to a bought room and back to the map.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "characters/character_manager.h"
#include "characters/clothes.h"
#include "core/input/touch_event_manager.h"
#include "core/object/constant.h"
#include "core/persistence/data_manager.h"
#include "core/persistence/object_save_mgr.h"
#include "economy/inventory.h"
#include "game/cli_fixture.h"
#include "game/game_fixture.h"
#include "navigation/change_scene.h"
#include "navigation/grown_up_gate.h"
#include "navigation/main_menu.h"
#include "navigation/map.h"
#include "navigation/pop_up_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/main_queue.h"
#include "platform/save/save_store.h"
#include "platform/services/reachability.h"
#include "platform/services/scripted_ad_provider.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event_system.h"
#include "quests/quest_mgr.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using json = nlohmann::json;

// A touch behaviour that counts the touches it gets.
class TouchCounter : public Touchable {
  PT_COMPONENT(TouchCounter)
 public:
  // Static, so the count outlives the component. When a test opens a room a second time, the prop
  // comes back as a new object while the count goes on from where it stood. The SceneFlow
  // constructor sets it to zero, which keeps one test's touches out of the next.
  static inline int s_touches = 0;
  bool OnTouch() override {
    ++s_touches;
    return true;
  }
};

// Read in binary mode, so the text reaches WriteScene byte for byte. A file that can't be opened
// gives an empty string and no failure here; the trouble then shows up when the scene is loaded.
std::string GameFile(const std::string& relative) {
  std::ifstream in(std::string(PLAYTOWN_ASSETS_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Scenes on a save folder: a progress store, the pop-ups' ad network scripted, the quest
// catalogue, and every change to the saved values recorded.
class SceneFlow : public GameFixture {
 protected:
  // Static state is reset first, because tests in the same process share it. TouchCounter has to
  // be registered before a scene names it by its type. The ad provider is shared: the fixture
  // keeps one reference and hands the other to SetAdProvider.
  SceneFlow() {
    DataManager::isLaunchedGame = false;
    TouchCounter::s_touches = 0;
    ComponentRegistry::Register<TouchCounter>();
    SetInternetReachable(true);
    m_ads = std::make_shared<ScriptedAdProvider>();
    SetAdProvider(m_ads);
    MainQueueSystem::EnsureIn(GetEngine());
    GetEngine().AddSystem(std::make_unique<UiEventSystem>());
    // The store's address is taken before the SaveSystem is moved into the engine, since `save` is
    // empty afterwards. From then on m_store is a plain pointer into something the engine owns,
    // and must not be used once the engine is gone.
    auto save = std::make_unique<SaveSystem>((Dir() / "data").string());
    m_store = &save->Store();
    GetEngine().AddSystem(std::move(save));
    // Records where a change was made, as "file|key", and ignores the value. WroteRoomLists
    // searches for this exact form, so the two have to change together. Tests clear m_writes just
    // before the step they look at, as saving the starting values and opening a scene may add
    // entries too.
    m_store->SetObserver([this](const std::string& file, const std::string& key, const json*) {
      m_writes.push_back(file + "|" + key);
    });
    for (const char* t : {"Prefabs/UI/HeartBar", "Prefabs/UI/PopUpManager", "Prefabs/Quests/QuestMgr"})
      UseGameTemplate(t);
  }
  // Puts back what lives outside the fixture. A provider or launch flag left set would carry over
  // into the next test run in this process.
  ~SceneFlow() override {
    SetAdProvider(nullptr);
    DataManager::isLaunchedGame = false;
  }

  // A scene of the camera, the progress store, a scene changer, the room's lists and `more`.
  static std::string Plain(const std::string& more = "") {
    // `more` is pasted into the objects array as raw JSON: one object, or several with commas
    // between them and none at either end. The joining comma is added only when `more` has text,
    // because a trailing comma would make the scene unreadable.
    return R"({"objects": [)" + MainCamera() + R"(,
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "SceneChanger", "components": [{"type": "ChangeScene"}]},
        {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
        {"name": "TouchEventManager", "components": [{"type": "TouchEventManager"}]})" +
           (more.empty() ? "" : ", " + more) + "]}";
  }
  // Writes the game's own scene `name` into the test's folder.
  void UseGameScene(const std::string& name) { WriteScene(name, GameFile("scenes/" + name + ".json")); }
  // A progress store that has seen a first launch, with `hearts`.
  void Launched(int hearts) {
    // Call this before Open, so the values are already stored when the scene's DataManager comes
    // up. Without it the store is that of a first launch, which is how the logo test runs.
    m_store->Save("FIRST_TIME_PLAY", true);
    m_store->Save(std::string(Constant::RMS_HEARTS), hearts);
  }
  // The load goes straight to the engine and past ChangeScene, so it records no previous or
  // current scene. Several tests count on that for a clean start. A failed ASSERT leaves only this
  // helper; the calling test carries on.
  void Open(const std::string& name, int frames = 2) {
    ASSERT_TRUE(GetEngine().LoadScene(name)) << log::LastLines();
    Frames(frames);
  }
  ChangeScene* Changer() { return GetEngine().FindObjectOfType<ChangeScene>(true); }
  std::string Active() { return GetEngine().ActiveScene()->Name(); }
  // Calls the button directly instead of sending a finger through the UI. A hidden button can
  // therefore be pressed as well, which the test for too few hearts uses on purpose.
  void Press(const std::string& name) {
    GameObject* go = Named(name);
    ASSERT_NE(go, nullptr) << name;
    ASSERT_NE(go->GetComponent<Button>(), nullptr) << name;
    go->GetComponent<Button>()->Press();
  }
  // An object that can't be found is a test failure and not just "not shown". Otherwise
  // EXPECT_FALSE(Shown(...)) would pass on a misspelt name.
  bool Shown(const std::string& name) {
    GameObject* go = Named(name);
    EXPECT_NE(go, nullptr) << name;
    return go && go->ActiveInHierarchy();
  }
  // Rooms are counted from 0 here and in the stored flags, but from 1 in object and scene names:
  // House(0) is "Room1", and House(4) is "Room5", the free room.
  MapRoomButton* House(int room) {
    GameObject* go = Named("Room" + std::to_string(room + 1));
    return go ? go->GetComponent<MapRoomButton>() : nullptr;
  }
  // Looks for an entry whose file starts with the room's name and whose key starts with
  // GameObjectList. The underscore after the name keeps "Room1" from matching a file of "Room10".
  // It looks at everything recorded since m_writes was last cleared.
  bool WroteRoomLists(const std::string& room) {
    for (const std::string& w : m_writes)
      if (w.rfind("Deleteable/" + room + "_", 0) == 0 && w.find("|GameObjectList") != std::string::npos) return true;
    return false;
  }
  int Hearts() { return DataManager::Instance()->HeartsAmount(); }
  // Reads the store and not the live map, so it proves that a purchase was really saved. With
  // nothing stored it gives a default RoomFlags.
  RoomFlags StoredRooms() { return m_store->Load(std::string(Constant::RMS_MAP_ROOM), RoomFlags{}); }

  SaveStore* m_store = nullptr;
  std::shared_ptr<ScriptedAdProvider> m_ads;
  std::vector<std::string> m_writes;
};

// Scene changes -----------------------------------------------------------------------------------------

struct LeaveCase {
  const char* from;
  // True for the rooms and false for the map, shop, logo and menu, so both sides of the rule are
  // covered.
  bool savesRoomLists;
};

class Leaving : public SceneFlow, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, SavesTheRoomListsOnlyWhenARoomIsLeftAndRecordsTheHistory) {
  const LeaveCase& c = GetParam();
  Launched(2500);
  WriteScene(c.from, Plain());
  WriteScene("Next", Plain());
  Open(c.from);
  // Forgets what was written while the scene opened, so the check below sees the writes of the
  // scene change alone.
  m_writes.clear();

  // No frame runs between the request and the checks after it. The lists must be saved and the
  // history recorded inside this call, while the old room's objects still exist; the swap itself
  // happens in the frames that follow.
  Changer()->LoadSceneByName("Next");
  EXPECT_EQ(WroteRoomLists(c.from), c.savesRoomLists) << "at the request, before the scene goes";
  EXPECT_TRUE(GetEngine().IsLoadingScene());
  EXPECT_EQ(DataManager::Instance()->m_PreviousScene, c.from);
  EXPECT_EQ(DataManager::Instance()->m_CurrentScene, "Next");
  EXPECT_EQ(Changer()->SceneToLoad(), "Next");

  Frames(2);
  EXPECT_EQ(Active(), "Next");
  EXPECT_FALSE(GetEngine().IsLoadingScene());
}

// The scene name also serves as the name of the test case, so it may hold only letters, digits and
// underscores, and must not appear twice.
INSTANTIATE_TEST_SUITE_P(Scenes, Leaving,
                         ::testing::Values(LeaveCase{"Map", false}, LeaveCase{"Shop", false}, LeaveCase{"Logo", false},
                                           LeaveCase{"MainMenu", false}, LeaveCase{"Room3", true},
                                           LeaveCase{"Room8", true}),
                         [](const auto& info) { return std::string(info.param.from); });

TEST_F(SceneFlow, GoingBackRightAfterLaunchDoesNothingAndLaterReturnsToThePreviousScene) {
  Launched(2500);
  WriteScene("Map", Plain());
  WriteScene("Shop", Plain());
  Open("Map");
  // Open recorded no history, so there is no previous scene to return to yet. The change to Shop
  // below records Map as the previous scene, and going back then records Shop in its turn.
  Changer()->LoadPreViousScene();
  EXPECT_FALSE(GetEngine().IsLoadingScene());
  Frames(3);
  EXPECT_EQ(Active(), "Map");

  Changer()->LoadSceneByName("Shop");
  Frames(3);
  ASSERT_EQ(Active(), "Shop");
  Changer()->LoadPreViousScene();
  Frames(3);
  EXPECT_EQ(Active(), "Map");
  EXPECT_EQ(DataManager::Instance()->m_PreviousScene, "Shop");
}

TEST_F(SceneFlow, ASecondChangeWhileOneLoadsIsIgnored) {
  Launched(2500);
  for (const char* s : {"Room3", "Map", "Shop"}) WriteScene(s, Plain());
  Open("Room3");
  Changer()->LoadSceneByName("Map");
  // Cleared between the two requests: the first one rightly saved Room3, and its entries would
  // hide whether the second request saved the room again.
  m_writes.clear();
  Changer()->LoadSceneByName("Shop");
  EXPECT_FALSE(WroteRoomLists("Room3")) << "the room is not saved a second time";
  EXPECT_EQ(DataManager::Instance()->m_CurrentScene, "Map");
  Frames(3);
  EXPECT_EQ(Active(), "Map");
}

TEST_F(SceneFlow, AnUnknownSceneChangesNothing) {
  Launched(2500);
  WriteScene("Room3", Plain());
  Open("Room3");
  m_writes.clear();
  Changer()->LoadSceneByName("Nowhere");
  EXPECT_FALSE(GetEngine().IsLoadingScene());
  EXPECT_FALSE(WroteRoomLists("Room3"));
  // Still empty because Open records nothing. A changer that noted the target before checking that
  // the scene exists would leave "Nowhere" here.
  EXPECT_TRUE(DataManager::Instance()->m_CurrentScene.empty());
  Frames(2);
  EXPECT_EQ(Active(), "Room3");
}

TEST_F(SceneFlow, TheFingerReachesNeitherButtonsNorObjectsWhileASceneLoads) {
  Launched(2500);
  // A button in the middle of the screen and a touchable prop left of it.
  const std::string button = R"({"name": "Hud", "components": [{"type": "Canvas", "renderMode": "screen"}],
      "children": [{"name": "Btn", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"}]}]})";
  const std::string prop = Prop("Teddy", {-5.0f, 0.0f}, {2.0f, 2.0f}, "", R"(, {"type": "TouchCounter"})");
  WriteScene("Room3", Plain(button + ", " + prop));
  WriteScene("Map", Plain());
  Open("Room3");
  int clicks = 0;
  // The lambda holds a reference to the local `clicks`. It hangs on this button, which goes away
  // with Room3 before the test ends; the Room3 opened again further down has a new button without
  // it.
  Named("Btn")->GetComponent<Button>()->OnClick().Add([&clicks] { ++clicks; });

  // The finger touches the prop in play: counted.
  Down({-5.0f, 0.0f});
  Up({-5.0f, 0.0f});
  ASSERT_EQ(TouchCounter::s_touches, 1);

  // A press on the button under way when the change begins ends without a click.
  Down({0.0f, 0.0f});
  // Proves that the press had really begun. Without this, zero clicks at the end could simply mean
  // that the finger missed the button.
  ASSERT_TRUE(Named("Btn")->GetComponent<Button>()->IsPressed());
  Changer()->LoadSceneByName("Map");
  // There is no Frames call between lifting the finger and the check on the active scene, so the
  // change has to be complete by the time Up returns.
  Up({0.0f, 0.0f});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Active(), "Map");

  // A finger going down on the prop while the scene loads touches nothing.
  Open("Room3");
  // The reopened room has a new Teddy, but the static count still stands at 1 from the first
  // touch. If it is still 1 after Down, the finger touched nothing during the load.
  Changer()->LoadSceneByName("Map");
  Down({-5.0f, 0.0f});
  EXPECT_EQ(TouchCounter::s_touches, 1);
  EXPECT_EQ(Active(), "Map");
}

TEST_F(SceneFlow, AChangerWithASceneToLoadPassesOnAtOnce) {
  Launched(2500);
  // This logo scene has no DataManager object of its own, unlike those made by Plain, yet the
  // history must still name Logo as the previous scene at the end. The loading bar starts
  // inactive.
  WriteScene("Logo", R"({"objects": [{"name": "PassOn", "components": [{"type": "ChangeScene", "sceneToLoad": "MainMenu",
      "loadingBar": "Bar"}]}, {"name": "Bar", "id": "Bar", "active": false}]})");
  WriteScene("MainMenu", Plain());
  // One frame instead of the usual two, to catch the change under way. Two frames are enough to
  // finish a change, as the Leaving test shows, and IsLoadingScene would then be false again.
  Open("Logo", 1);
  EXPECT_TRUE(GetEngine().IsLoadingScene());
  Frames(2);
  EXPECT_EQ(Active(), "MainMenu");
  EXPECT_EQ(DataManager::Instance()->m_PreviousScene, "Logo");
}

// The map ---------------------------------------------------------------------------------------------------

class TownMap : public SceneFlow {
 protected:
  TownMap() {
    UseGameScene("Map");
    for (int i = 1; i <= 8; ++i) WriteScene("Room" + std::to_string(i), Plain());
    WriteScene("MainMenu", Plain());
    WriteScene("Shop", Plain());
  }
  // The numbers count from 0, as in the stored flags. A house that isn't found fails the test and
  // is left out of the set, so it can't pass for an unlocked one unnoticed.
  std::set<int> LockedHouses() {
    std::set<int> out;
    for (int i = 0; i < 8; ++i) {
      MapRoomButton* house = House(i);
      EXPECT_NE(house, nullptr) << i;
      if (house && house->ShowsLocked()) out.insert(i);
    }
    return out;
  }
};

struct LooksCase {
  const char* name;
  json stored;  // "MapRoom" as stored; null: nothing stored
  std::set<int> locked;
};

class MapLooks : public TownMap, public ::testing::WithParamInterface<LooksCase> {};

TEST_P(MapLooks, HousesShowTheStoredFlagsAndAtMostEightAreTaken) {
  const LooksCase& c = GetParam();
  Launched(2500);
  // A null case saves nothing, which differs from saving eight false flags: the map has to come up
  // with its own starting state.
  if (!c.stored.is_null()) m_store->Save(std::string(Constant::RMS_MAP_ROOM), c.stored);
  Open("Map");
  EXPECT_EQ(LockedHouses(), c.locked);
  Map* map = GetEngine().FindObjectOfType<Map>();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->UnlockList()->Size(), 8);
  for (int i = 0; i < 8; ++i) {
    // The same expected set is held against the map's own answer, the lock object and the house's
    // tint, so a picture that falls out of step with the flags is caught.
    const bool locked = c.locked.count(i) > 0;
    EXPECT_EQ(map->IsUnlocked(i), !locked) << i;
    if (i == map->m_FreeRoom) continue;  // the free room has no lock to show
    const std::string room = "Room" + std::to_string(i + 1);
    EXPECT_EQ(Named(room + "_Locked")->ActiveSelf(), locked) << room;
    EXPECT_EQ(Named(room)->GetComponent<Image>()->Color(), locked ? MapRoomButton::k_LockedTint : glm::vec4(1.0f)) << room;
  }
}

// Flags count from 0. On a first run only index 4, Room5, is open. TwoBought has 1, 4 and 6 set,
// which leaves 0, 2, 3, 5 and 7 locked. TenStored has 0, 4, 8 and 9 set; the last two lie past the
// eight houses and are dropped, so 1, 2, 3, 5, 6 and 7 stay locked.
INSTANTIATE_TEST_SUITE_P(
    Flags, MapLooks,
    ::testing::Values(LooksCase{"FirstRun", nullptr, {0, 1, 2, 3, 5, 6, 7}},
                      LooksCase{"TwoBought", json::array({false, true, false, false, true, false, true, false}),
                                {0, 2, 3, 5, 7}},
                      LooksCase{"TenStored", json::array({true, false, false, false, true, false, false, false, true, true}),
                                {1, 2, 3, 5, 6, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TownMap, PriceTagsShowThePricesInDigitsAndThreeCheapRoomsFitTheStartBalance) {
  Launched(2500);
  Open("Map");
  std::vector<int> prices;
  for (int i = 0; i < 8; ++i) {
    // The free room costs nothing and is kept out of `prices`. Its 0 would otherwise sort to the
    // front and take the place of a room that has to be paid for.
    if (i == 4) {
      EXPECT_EQ(House(i)->Price(), 0) << "the free room";
      continue;
    }
    const std::string room = "Room" + std::to_string(i + 1);
    EXPECT_EQ(Named(room + "_Price")->GetComponent<Text>()->GetText(), std::to_string(House(i)->Price()));
    prices.push_back(House(i)->Price());
  }
  std::sort(prices.begin(), prices.end());
  EXPECT_LE(prices[0] + prices[1], 2500);
  EXPECT_GT(prices[0] + prices[1] + prices[2] + prices[3], 2500) << "not everything at once";
}

TEST_F(TownMap, BuyingALockedRoomUnlocksSavesAndDealsItsQuestsThenATapEntersIt) {
  Launched(2500);
  Open("Map");
  const int price = House(0)->Price();
  Press("Room1");
  ASSERT_TRUE(Shown("Popup_BuyItem"));
  EXPECT_FALSE(GetEngine().IsLoadingScene()) << "a locked room is not entered";
  // Empties the log, so the line looked for below can only come from the purchase and not from the
  // map's start.
  log::ClearCaptured();

  Press("Btn_BuyConfirm");
  Frames(1);
  EXPECT_FALSE(Shown("Popup_BuyItem"));
  EXPECT_EQ(Hearts(), 2500 - price);
  EXPECT_FALSE(House(0)->ShowsLocked());
  EXPECT_TRUE(StoredRooms()[0]);
  // The free room must be in the saved list too, although nothing was stored before the purchase.
  // Saving just the bought room would lock Room5 at the next start.
  EXPECT_TRUE(StoredRooms()[4]);
  // The stored number counts from 0, so Room1 is 0. The default of -1 keeps a value that was never
  // saved from passing as Room1.
  EXPECT_EQ(m_store->Load(std::string(Constant::RMS_LAST_ROOM_UNLOCK), -1), 0);
  EXPECT_NE(std::string(log::LastLines()).find("I: SaveMapToRMS:0"), std::string::npos) << log::LastLines();
  QuestMgr* quests = QuestMgr::Instance();
  const auto& unlocked = quests->GetUnLockedRoom();
  EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), EQuestRoomId::R1), unlocked.end());
  EXPECT_FALSE(quests->GetQuestGoals(EQuestRoomId::R1).empty()) << "the new room was dealt quests";

  // The same button now takes the other path, as the house is unlocked. The quest manager learns
  // the room at the press itself, before the scene has changed.
  Press("Room1");
  EXPECT_EQ(quests->GetCurrentRoom(), EQuestRoomId::R1);
  Frames(3);
  EXPECT_EQ(Active(), "Room1");
}

TEST_F(TownMap, NotEnoughHeartsShowsTheNotEnoughDialogAndUnlocksNothing) {
  Launched(500);
  Open("Map");
  Press("Room1");
  EXPECT_TRUE(Shown("Popup_NotEnoughMoney"));
  EXPECT_FALSE(Shown("Popup_BuyItem"));
  // The dialog for too few hearts must leave no purchase waiting behind the confirm button. The
  // press below then checks the result: hearts, house and stored flags all stay as they were.
  EXPECT_FALSE(PopUpManager::GetInstance()->HasBtnAction());
  Press("Btn_BuyConfirm");  // hidden, but pressed anyway: nothing may be paid for
  Frames(1);
  EXPECT_EQ(Hearts(), 500);
  EXPECT_TRUE(House(0)->ShowsLocked());
  EXPECT_FALSE(StoredRooms()[0]);
}

TEST_F(TownMap, TheFreeRoomButtonGoesForGoodOnceTheFreeRoomWasEntered) {
  Launched(2500);
  Open("Map");
  ASSERT_TRUE(Shown("FreeRoomButton"));
  EXPECT_FALSE(m_store->KeyExists(Map::k_Key_GoToFreeRoom));
  Press("FreeRoomButton");
  // Checked before any frame runs: the key has to be stored at the press, not on arrival in Room5.
  // The map opened again further down is a new one and can know of the visit only from what was
  // kept.
  EXPECT_TRUE(m_store->Load(Map::k_Key_GoToFreeRoom, false));
  EXPECT_EQ(QuestMgr::Instance()->GetCurrentRoom(), EQuestRoomId::R5);
  Frames(3);
  ASSERT_EQ(Active(), "Room5");

  Open("Map");
  EXPECT_FALSE(Shown("FreeRoomButton"));
  EXPECT_TRUE(GetEngine().FindObjectOfType<Map>()->IsGoToFreeRoom());
  EXPECT_FALSE(House(4)->ShowsLocked()) << "Room5's own house still leads in";
}

TEST_F(TownMap, EnteringAnotherRoomLeavesTheFreeRoomButton) {
  Launched(2500);
  // Indexes 2 and 4 are set, so Room3 is already open beside the free Room5 and one press enters
  // it without a purchase.
  m_store->Save(std::string(Constant::RMS_MAP_ROOM), RoomFlags{false, false, true, false, true, false, false, false});
  Open("Map");
  Press("Room3");
  Frames(3);
  ASSERT_EQ(Active(), "Room3");
  EXPECT_FALSE(m_store->KeyExists(Map::k_Key_GoToFreeRoom));
  Open("Map");
  EXPECT_TRUE(Shown("FreeRoomButton"));
}

TEST_F(TownMap, TheCornerButtonsLeadToTheMenuAndTheShop) {
  Launched(2500);
  Open("Map");
  Press("ShopButton");
  Frames(3);
  EXPECT_EQ(Active(), "Shop");
  Open("Map");
  Press("MenuButton");
  Frames(3);
  EXPECT_EQ(Active(), "MainMenu");
}

// The main menu --------------------------------------------------------------------------------------------

std::string Kid(const std::string& name, float x, int place) {
  // The name is also the id, and the sorting component refers to its renderer, group and collider
  // by that id, since all of them sit on this one object. Two kids in a scene therefore need
  // different names. `x` keeps them apart; the height is fixed at -2.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "tag": "Character", "position": [)" +
         std::to_string(x) + R"(, -2, 0], "components": [{"type": "CharacterObj", "m_Place": )" + std::to_string(place) +
         R"(}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [1, 2]},
            {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name +
         R"(", "_collider": ")" + name + R"("}]})";
}

TEST_F(SceneFlow, ResetAsksFirstThenBringsEveryRoomBackAndKeepsHeartsAndRooms) {
  ComponentRegistry::Register<CharacterManager>();
  Launched(1234);
  m_store->Save(std::string(Constant::RMS_MAP_ROOM), RoomFlags{true, false, false, false, true, false, false, false});
  UseGameScene("MainMenu");
  WriteScene("Map", Plain());
  // Room3 with its characters, something the child made, and something in the bag.
  WriteScene("Room3", Plain(R"({"name": "CharacterManager", "components": [{"type": "CharacterManager"}]}, )" +
                            Kid("Boy", 1.0f, 3) + ", " + Kid("Girl", 3.0f, 3)));
  Open("Room3", 3);
  // Sets up two things for the reset to wipe: an object the child made, whose list is on disk once
  // the room has been left, and an item in the bag's own file. The check on Room3's file after the
  // change proves there is something to lose.
  ObjectSaveMgr::Instance()->AddCreatedObj("Cup_made", "Prefabs/Kitchen/GlassAndCups/Cup");
  m_store->Save("RMS_ITEM_IN_BAG", std::vector<std::string>{"Cup"}, Inventory::BagFile());
  Changer()->LoadSceneByName("MainMenu");
  Frames(3);
  ASSERT_EQ(Active(), "MainMenu");
  ASSERT_NE(Named("Boy"), nullptr) << "the characters came along";
  ASSERT_TRUE(m_store->FileExists("Deleteable/Room3_AddedObjList.save"));

  Press("ResetButton");
  EXPECT_TRUE(Shown("ResetDialog"));
  Press("Btn_ResetNo");
  EXPECT_FALSE(Shown("ResetDialog"));
  EXPECT_TRUE(m_store->FileExists("Deleteable/Room3_AddedObjList.save")) << "no means nothing is wiped";

  Press("ResetButton");
  Press("Btn_ResetYes");
  Frames(1);
  EXPECT_TRUE(Shown("ResetDialog")) << "a tap on yes is not a grown-up's hold";
  EXPECT_TRUE(m_store->FileExists("Deleteable/Room3_AddedObjList.save"));
  GameObject* yes = Named("Btn_ResetYes");
  ASSERT_NE(yes, nullptr);
  ASSERT_NE(yes->GetComponent<GrownUpGate>(), nullptr);
  // Raises the gate's event directly, in place of a finger held down for the needed time. The
  // plain press above changed nothing, so the wipe must hang on this event and not on the button's
  // click.
  yes->GetComponent<GrownUpGate>()->OnHeld().Raise();
  Frames(1);
  EXPECT_FALSE(Shown("ResetDialog"));
  EXPECT_FALSE(m_store->FileExists("Deleteable/Room3_AddedObjList.save"));
  EXPECT_FALSE(m_store->FileExists(Inventory::BagFile()));
  EXPECT_EQ(Named("Boy"), nullptr);
  EXPECT_EQ(Named("Girl"), nullptr);
  EXPECT_FALSE(CharacterManager::HasInstance());
  EXPECT_EQ(Hearts(), 1234);
  // The live amount and the stored one are both compared. If the reset cleared just one of them,
  // the loss could show only after the next launch.
  EXPECT_EQ(m_store->Load(std::string(Constant::RMS_HEARTS), 0), 1234);
  EXPECT_TRUE(StoredRooms()[0]);

  Press("PlayButton");
  Frames(3);
  EXPECT_EQ(Active(), "Map");
}

// The shelf arrows ------------------------------------------------------------------------------------------

struct ArrowCase {
  const char* name;
  bool left;
  AudioManager::Sounds sound;
  bool effectsOn;
  int shelfAfter;  // from shelf 3
  bool plays;
};

class ShelfArrows : public SceneFlow, public ::testing::WithParamInterface<ArrowCase> {
 protected:
  ShelfArrows() {
    AudioOptions options;
    options.backend = AudioBackend::Silent;
    options.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(options));
  }
  // The case with effects off leaves the flag false, and it is not part of the fixture, so it is
  // switched on again for the tests that follow.
  ~ShelfArrows() override { SoundFlag::Set(true); }
};

TEST_P(ShelfArrows, MoveTheShelfOneWayAndPlayTheirSoundWhenThereIsOne) {
  const ArrowCase& c = GetParam();
  SoundFlag::Set(c.effectsOn);
  // The store starts on shelf 3 of 0 to 5, so there is a neighbour on both sides: left gives 2,
  // right gives 4, and neither end is reached.
  ASSERT_TRUE(LoadScene("Store", R"({"objects": [{"name": "Audio", "components": [{"type": "AudioManager"}]},
      {"name": "Shelf0", "id": "Shelf0"}, {"name": "Shelf1", "id": "Shelf1"}, {"name": "Shelf2", "id": "Shelf2"},
      {"name": "Shelf3", "id": "Shelf3"}, {"name": "Shelf4", "id": "Shelf4"}, {"name": "Shelf5", "id": "Shelf5"},
      {"name": "Store", "id": "Store", "components": [{"type": "ClotheStoreManager", "currentShelves": 3,
        "previousShelvel": 3, "shelvesObjs": ["Shelf0", "Shelf1", "Shelf2", "Shelf3", "Shelf4", "Shelf5"]}]},
      {"name": "Arrow", "components": [{"type": "ArrowBtn", "clothStore": "Store", "is_LeftBtn": )" +
                                           std::string(c.left ? "true" : "false") + R"(, "_sound": )" +
                                           std::to_string(int(c.sound)) + "}]}]}"));
  Frames(1);
  auto* store = Named("Store")->GetComponent<ClotheStoreManager>();
  auto* arrow = Named("Arrow")->GetComponent<ArrowBtn>();
  arrow->Despatch(EMsgType::Tap);
  EXPECT_EQ(store->GetShelves(), 3) << "only a touch moves the shelf";
  arrow->Despatch(EMsgType::Touch);
  EXPECT_EQ(store->GetShelves(), c.shelfAfter);
  AudioManager* audio = Named("Audio")->GetComponent<AudioManager>();
  // Silence shows as an empty list of sources. It is expected both when the arrow has no sound and
  // when effects are off; the shelf moves in either case.
  EXPECT_EQ(!audio->AudioSources().empty(), c.plays);
  if (c.plays) {
    EXPECT_TRUE(audio->IsPlaying(c.sound));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arrows, ShelfArrows,
    ::testing::Values(ArrowCase{"RightWithoutSound", false, AudioManager::Sounds::None, true, 4, false},
                      ArrowCase{"LeftWithSound", true, AudioManager::Sounds::Tap, true, 2, true},
                      ArrowCase{"RightWithEffectsOff", false, AudioManager::Sounds::Tap, false, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFlow, AnArrowWithoutAStoreDoesNothing) {
  // The arrow has a sound number but no store, and the scene holds no AudioManager. The touch must
  // log no error, and must not bring up an audio manager just to play the sound.
  ASSERT_TRUE(LoadScene("Store", R"({"objects": [{"name": "Arrow", "components": [{"type": "ArrowBtn", "_sound": 2}]}]})"));
  Frames(1);
  Named("Arrow")->GetComponent<ArrowBtn>()->Despatch(EMsgType::Touch);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  EXPECT_FALSE(AudioManager::HasInstance());
}

// The logo ----------------------------------------------------------------------------------------------------

TEST_F(SceneFlow, TheLogoPassesOnAfterAMomentOrAtATap) {
  UseGameScene("Logo");
  WriteScene("MainMenu", Plain());
  // Thirty frames are half a second, in which the logo must stay. The 120 frames after that give
  // it up to two and a half seconds in all to pass on by itself.
  Open("Logo", 30);
  EXPECT_EQ(Active(), "Logo") << "half a second in";
  Frames(120);
  EXPECT_EQ(Active(), "MainMenu");

  // Five frames are far fewer than the thirty the logo was just seen to last, so the tap is what
  // brings on the menu here.
  Open("Logo", 5);
  Down({0.0f, 0.0f});
  Up({0.0f, 0.0f});
  Frames(2);
  EXPECT_EQ(Active(), "MainMenu");
}

// The program, end to end --------------------------------------------------------------------------------

class FlowRun : public GameRun {
 protected:
  // Runs the program with no --scene on the test's empty data folder.
  json PlayFromLaunch(const std::string& script) { return Play(script, ""); }
};

TEST_F(FlowRun, FromLaunchThroughTheMenuToABoughtRoomAndBackToTheMap) {
  // The taps are fixed points, so moving the logo, the play button, Room1's house or the dialog's
  // yes button means changing them here too. The waits let a scene or dialog come up before the
  // next tap, and the dumps along the way show how far the run got.
  const json dump = PlayFromLaunch(
      "dump " + File("logo.json") + "\n"
      "wait 5\n"
      "tap 0 0\n"             // the logo passes on at a tap
      "wait 10\n"
      "dump " + File("menu.json") + "\n"
      "tap 0 -0.4\n"          // play
      "wait 10\n"
      "tap -6.3 1.55\n"       // Room1, locked: the buy dialog
      "wait 5\n"
      "tap 1.806 -1.528\n"    // yes
      "wait 5\n"
      "tap -6.3 1.55\n"       // Room1, open now: in
      "wait 10\n"
      "dump " + File("room.json") + "\n"
      "scene Map\n"
      "wait 5\n");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(ReadDump("logo.json")["activeScene"], "Logo") << "the game starts on the logo";
  EXPECT_EQ(ReadDump("menu.json")["activeScene"], "MainMenu");
  EXPECT_EQ(ReadDump("room.json")["activeScene"], "Room1");
  EXPECT_EQ(dump["activeScene"], "Map");

  const json* store = Named(dump, "DataManager");
  ASSERT_NE(store, nullptr);
  const json& progress = (*store)["state"]["DataManager"];
  // The run starts on an empty data folder with 2500 hearts, and Room1 costs 800, which leaves
  // 1700. Changing either number in the game's data breaks this line.
  EXPECT_EQ(progress["hearts"], 2500 - 800);
  // Room5 is listed although it was never bought, as it is the free room.
  EXPECT_EQ(progress["unlockedRooms"], json::array({"Room1", "Room5"}));
  // The script's way back to the map is the room's own: it is recorded as the child's is.
  EXPECT_EQ(progress["previousScene"], "Room1");
  EXPECT_EQ(progress["currentScene"], "Map");
  // On the map, "Room1" is the name of the house and not of the scene, so this reads the button's
  // lock after the return and shows that the purchase lasted through the scene changes.
  const json* house = Named(dump, "Room1");
  ASSERT_NE(house, nullptr);
  EXPECT_EQ((*house)["state"]["MapRoomButton"]["locked"], false);
}

}  // namespace
}  // namespace pt::test
