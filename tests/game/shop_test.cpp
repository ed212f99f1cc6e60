// The shop: buying things for hearts in the inventory panel's shop mode and placing them in the
// room shown, over a room built in a few lines with the real panel, slot and pop-up templates, a
// small catalogue of its own and a real save store; and the whole way from the map's shop to a room
// and a restart, played by script with the real program.
#include "cli_fixture.h"
#include "core/object/constant.h"
#include "core/persistence/data_manager.h"
#include "core/persistence/object_save_mgr.h"
#include "economy/inventory.h"
#include "economy/shop.h"
#include "navigation/pop_up_manager.h"
#include "game_fixture.h"
#include "platform/save/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_system.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace pt::test {
namespace {

// Three things on sale: a ball for 100, a cat for 300, and a kite whose template is not there.
constexpr const char* kCatalogue = R"({"name": "ShopCatalogue", "components": [{"type": "ShopCatalogue", "shopItems": [
    {"name": "ShopItem_Ball", "price": 100, "spriteItem": "Shop_Toy_Ball", "_type": 7, "nameItem": "Toy_Ball",
     "namePrefab": "Toy_Ball", "pathPrefab": "Prefabs/Toys/Toy_Ball"},
    {"name": "ShopItem_Cat", "price": 300, "spriteItem": "Shop_Pet_Cat", "_type": 6, "nameItem": "Pet_Cat",
     "namePrefab": "Pet_Cat", "pathPrefab": "Prefabs/Pets/Pet_Cat"},
    {"name": "ShopItem_Kite", "price": 50, "spriteItem": "", "_type": 7, "nameItem": "Toy_Gone",
     "namePrefab": "Toy_Gone", "pathPrefab": "Prefabs/Toys/Toy_Gone"}]}]})";

// Each test gets a fresh engine with its own save store under Dir(), so hearts and the bought list
// start empty unless the test writes them before the room loads.
class ShopRoom : public GameFixture {
 public:
  ShopRoom() {
    // The launch flag and the catalogue are statics that outlive a test, so they are put back here
    // and again in the destructor; otherwise one test's catalogue could reach the next.
    DataManager::isLaunchedGame = false;
    ShopCatalogue::Forget();
    auto save = std::make_unique<SaveSystem>((Dir() / "data").string());
    // Taken before the move below, which empties `save`. The move hands over ownership but leaves
    // the SaveSystem where it is, so the pointer stays good while the engine holds it.
    m_store = &save->Store();
    GetEngine().AddSystem(std::move(save));
    GetEngine().AddSystem(std::make_unique<UiEventSystem>());
    for (const char* t : {"Prefabs/UI/InventoryPanel", "Prefabs/UI/Slot", "Prefabs/UI/ItemInventory",
                          "Prefabs/UI/SlotShop", "Prefabs/UI/PopUpManager", "Prefabs/Toys/Toy_Ball",
                          "Prefabs/Pets/Pet_Cat", "Prefabs/UI/BagButton", "Prefabs/UI/ShopButton"})
      UseGameTemplate(t);
    // Written after the game's templates and under the path the shop reads, so the tests count on
    // three items in a fixed order: ball 0, cat 1, kite 2.
    WriteTemplate(ShopCatalogue::k_TemplatePath, kCatalogue);
  }
  ~ShopRoom() override {
    ShopCatalogue::Forget();
    // The bag is another static; it is cleared so that it doesn't point into a scene that is gone.
    DragStuff::SetInventoryBag(nullptr);
    DataManager::isLaunchedGame = false;
  }

  // The room with the camera, the floor, the progress store, the room's lists, the dialogs and the
  // panel, `hearts` in the store (none set: as the store has them).
  void Room(int hearts = -1) {
    // Done before the scene loads, so that the DataManager made with it finds the balance. With
    // the default of -1 the store is left alone, which lets a test enter the room a second time
    // with its progress kept.
    if (hearts >= 0) SetHearts(hearts);
    const std::string s = R"({"objects": [)" + MainCamera() + ", " + FloorBand40() +
                          R"(, {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
        {"name": "PopUpManager", "template": "Prefabs/UI/PopUpManager"},
        {"name": "InventoryPanel", "template": "Prefabs/UI/InventoryPanel"},
        {"name": "BagButton", "template": "Prefabs/UI/BagButton"},
        {"name": "ShopButton", "template": "Prefabs/UI/ShopButton"}]})";
    ASSERT_TRUE(LoadScene("Room1", s)) << log::LastLines();
    Frames(2);
  }
  // The panel shown in its shop mode, opened afresh.
  void OpenShop() {
    // Hiding first makes this work whether or not the panel is already open. Slots fetched earlier
    // shouldn't be used after this call; the tests look them up again with Slot().
    Inventory::HideInventory();
    Frames(1);
    Inventory::ShowInventory();
    Panel().OpenShopInventory();
    Frames(1);
  }
  // Goes to the store and not to the live DataManager, so it is called before the scene is loaded.
  void SetHearts(int hearts) {
    m_store->Save("FIRST_TIME_PLAY", true);
    m_store->Save(std::string(Constant::RMS_HEARTS), hearts);
  }
  Inventory& Panel() { return *Inventory::GetInstance(); }
  // Finds a slot by the catalogue record's name, such as ShopItem_Ball, not by the item's name
  // Toy_Ball. Null means the item isn't listed, which several tests expect of a placed thing.
  SlotShop* Slot(const std::string& record) {
    for (SlotShop* s : Panel().ShopSlots())
      if (s->Item().name == record) return s;
    return nullptr;
  }
  int Hearts() { return DataManager::Instance()->HeartsAmount(); }
  // Reads the list back from the store, not from the panel, so a change that was shown but not
  // saved makes the test fail. Entries follow the catalogue's order.
  std::vector<ItemShopInfo> Stored() {
    return m_store->Load(std::string(Inventory::k_save_key_items_shop), std::vector<ItemShopInfo>{});
  }
  // Finds copies by how their name begins: rfind with position 0 matches at the start alone, so
  // "Toy_Ball_created_" plus any ending counts and the template's plain name doesn't. Objects
  // already destroyed but still listed are passed over.
  std::vector<GameObject*> Made(const std::string& base) {
    std::vector<GameObject*> out;
    for (GameObject* go : GetEngine().AllObjects())
      if (go->IsAlive() && go->Name().rfind(base + "_created_", 0) == 0) out.push_back(go);
    return out;
  }
  bool NotEnoughShown() {
    GameObject* d = PopUpManager::GetInstance()->Popup_NotEnoughMoneyObj();
    return d && d->ActiveSelf();
  }

  // Not owned: it belongs to the SaveSystem handed to the engine.
  SaveStore* m_store = nullptr;
};

// Buying ------------------------------------------------------------------------------------------

struct BuyCase {
  const char* name;
  int hearts;
  // How often BuyItem is called in a row, with no frame run between the calls.
  int taps;
  int heartsAfter;
  bool bought;
};

class ShopBuying : public ShopRoom, public ::testing::WithParamInterface<BuyCase> {};

// The ball costs 100. From 250 hearts two taps must leave 150: a second payment would leave 50,
// and the buyer could afford it, so it is the bought state that has to stop it.
TEST_P(ShopBuying, PaysOnceOrNotAtAll) {
  const BuyCase& c = GetParam();
  Room(c.hearts);
  OpenShop();
  SlotShop* ball = Slot("ShopItem_Ball");
  ASSERT_NE(ball, nullptr);
  // BuyItem is called directly because OnClick on a thing already bought would go on to place it.
  for (int i = 0; i < c.taps; ++i) ball->BuyItem();
  Frames(1);
  EXPECT_EQ(Hearts(), c.heartsAfter);
  EXPECT_EQ(ball->HasBought(), c.bought);
  EXPECT_EQ(NotEnoughShown(), !c.bought) << "too few hearts show the not-enough dialog, and only then";
  // Stops the test here if the list has another size, since the entries are read by index below.
  ASSERT_EQ(Stored().size(), 3u);
  EXPECT_EQ(Stored()[0], (ItemShopInfo{c.bought, EShopPlace::Shop})) << "bought, still in the shop";
  EXPECT_FALSE(Stored()[1].unlock);
  EXPECT_TRUE(Made("Toy_Ball").empty()) << "buying places nothing";
}

// 100 and 99 stand on either side of the price, so a comparison that is off by one fails one of
// the two.
INSTANTIATE_TEST_SUITE_P(Hearts, ShopBuying,
                         ::testing::Values(BuyCase{"ExactlyThePrice", 100, 1, 0, true},
                                           BuyCase{"TooFew", 99, 1, 99, false},
                                           BuyCase{"TwiceInARow", 250, 2, 150, true}),
                         [](const ::testing::TestParamInfo<BuyCase>& i) { return std::string(i.param.name); });

// The room's two buttons ---------------------------------------------------------------------------

TEST_F(ShopRoom, TheCartAndTheBagButtonsTurnThePanelFromOneToTheOther) {
  Room(1000);
  // Presses the button component itself, with no pointer position involved, then runs a frame so
  // the panel can rebuild its slots.
  auto press = [&](const char* button) {
    Named(button)->GetComponent<Button>()->Press();
    Frames(1);
  };
  ASSERT_FALSE(Inventory::IsInventoryShown());
  press("ShopButton_Button");
  EXPECT_TRUE(Inventory::IsInventoryShown());
  EXPECT_EQ(Panel().Mode(), Inventory::MODE::SHOP);
  EXPECT_EQ(Panel().ShopSlots().size(), 3u);
  EXPECT_TRUE(Panel().Slots().empty()) << "the bag's slots make way for the shop's";
  press("BagButton_Button");
  EXPECT_TRUE(Inventory::IsInventoryShown());
  EXPECT_EQ(Panel().Mode(), Inventory::MODE::BAG);
  EXPECT_EQ(Panel().Slots().size(), size_t(Inventory::SLOTS_BAG));
  EXPECT_TRUE(Panel().ShopSlots().empty());
  EXPECT_TRUE(Inventory::isAvailableToAddItem) << "the bag takes things again";
  press("ShopButton_Button");
  EXPECT_EQ(Panel().Mode(), Inventory::MODE::SHOP);
  press("ShopButton_Button");
  EXPECT_FALSE(Inventory::IsInventoryShown()) << "the cart closes the shop it shows";
}

// Placing and the town's reset -----------------------------------------------------------------------

TEST_F(ShopRoom, APlacedThingLeavesTheListAndTheResetBringsItBackBought) {
  Room(1000);
  OpenShop();
  SlotShop* ball = Slot("ShopItem_Ball");
  ASSERT_NE(ball, nullptr);
  // Called while the ball is still unbought; it must leave both the room and the list as they are.
  ball->MoveToRoom();
  EXPECT_TRUE(Made("Toy_Ball").empty()) << "nothing is placed before it is bought";
  ball->OnClick();  // buys
  ball->OnClick();  // places
  ball->OnClick();  // a third tap makes no second copy
  Frames(2);
  const auto made = Made("Toy_Ball");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated(made[0]->Name())) << "the room keeps it as made there";
  // 1000 less one price of 100: the two later taps cost nothing.
  EXPECT_EQ(Hearts(), 900);
  EXPECT_EQ(Stored()[0], (ItemShopInfo{true, EShopPlace::Room}));

  OpenShop();
  EXPECT_EQ(Slot("ShopItem_Ball"), nullptr) << "placed, it is no longer listed";
  EXPECT_NE(Slot("ShopItem_Cat"), nullptr);

  // Changes the saved place back to the shop but keeps the unlock. The copy already in the room
  // isn't touched, which is why two are counted at the end.
  Inventory::ResetAllItemsShopSave();
  EXPECT_EQ(Stored()[0], (ItemShopInfo{true, EShopPlace::Shop}));
  OpenShop();
  // The earlier pointer belongs to a list that has since been rebuilt, so the slot is looked up
  // anew.
  ball = Slot("ShopItem_Ball");
  ASSERT_NE(ball, nullptr) << "back in the list";
  EXPECT_TRUE(ball->HasBought()) << "still bought: a tap places it, for no hearts";
  ball->OnClick();
  EXPECT_EQ(Hearts(), 900);
  EXPECT_EQ(Made("Toy_Ball").size(), 2u);
}

TEST_F(ShopRoom, AThingWhoseTemplateIsGoneStaysInTheShop) {
  Room(1000);
  OpenShop();
  SlotShop* kite = Slot("ShopItem_Kite");
  ASSERT_NE(kite, nullptr);
  kite->BuyItem();
  // The purchase goes through, but there is no template to make the object from. The place must
  // then stay Shop, or the item would vanish from the list with nothing in the room to show for
  // it.
  kite->MoveToRoom();
  Frames(1);
  EXPECT_TRUE(Made("Toy_Gone").empty());
  EXPECT_EQ(Stored()[2], (ItemShopInfo{true, EShopPlace::Shop})) << "bought, and still waiting in the shop";
  OpenShop();
  EXPECT_NE(Slot("ShopItem_Kite"), nullptr);
}

TEST_F(ShopRoom, OutsideARoomABoughtThingWaitsInTheShop) {
  SetHearts(1000);
  // The scene is called "Shop" and has no ObjectSaveMgr, so there is nothing here to keep a placed
  // thing.
  const std::string s = R"({"objects": [)" + MainCamera() +
                        R"(, {"name": "DataManager", "components": [{"type": "DataManager"}]},
      {"name": "InventoryPanel", "template": "Prefabs/UI/InventoryPanel"}]})";
  ASSERT_TRUE(LoadScene("Shop", s)) << log::LastLines();
  Frames(2);
  OpenShop();
  SlotShop* ball = Slot("ShopItem_Ball");
  ASSERT_NE(ball, nullptr);
  // The first click buys and the second tries to place.
  ball->OnClick();
  ball->OnClick();
  Frames(1);
  EXPECT_TRUE(Made("Toy_Ball").empty()) << "the shop's screen keeps nothing placed in it";
  EXPECT_EQ(Stored()[0], (ItemShopInfo{true, EShopPlace::Shop}));
}

// A catalogue changed since the save ------------------------------------------------------------------

struct CatalogueCase {
  const char* name;
  // Length of the list saved earlier, against three items in the catalogue: 1 has to grow and 5
  // has to shrink.
  size_t storedEntries;
};

class ShopCatalogueChanged : public ShopRoom, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(ShopCatalogueChanged, TheSavedListIsFittedAndKeepsWhatWasBought) {
  std::vector<ItemShopInfo> stored(GetParam().storedEntries);
  stored[0] = {true, EShopPlace::Room};  // the ball was bought and placed
  // With five entries this marks the last, which no item on sale matches any more. With one entry
  // it is the ball's own, already unlocked, so nothing changes.
  stored.back().unlock = true;
  // Saved before the room loads, because the list is fitted to the catalogue as the panel starts.
  m_store->Save(std::string(Inventory::k_save_key_items_shop), stored);
  Room(1000);
  ASSERT_EQ(Stored().size(), 3u) << "one entry per item on sale, saved so";
  EXPECT_EQ(Stored()[0], (ItemShopInfo{true, EShopPlace::Room}));
  if (GetParam().storedEntries < 3) {
    EXPECT_EQ(Stored()[2], ItemShopInfo{}) << "a new item comes as new";
  }
  OpenShop();
  EXPECT_EQ(Slot("ShopItem_Ball"), nullptr);
  ASSERT_NE(Slot("ShopItem_Kite"), nullptr) << "every item on sale is listed, none read past the list";
  // Three on sale less the placed ball leaves the cat and the kite.
  EXPECT_EQ(Panel().ShopSlots().size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShopCatalogueChanged,
                         ::testing::Values(CatalogueCase{"Grown", 1}, CatalogueCase{"Shrunk", 5}),
                         [](const ::testing::TestParamInfo<CatalogueCase>& i) { return std::string(i.param.name); });

// Two copies in one room -----------------------------------------------------------------------------

TEST_F(ShopRoom, TwoCopiesPlacedAndOneThrownAwayLeaveExactlyOne) {
  Room(1000);
  OpenShop();
  Slot("ShopItem_Ball")->BuyItem();
  Slot("ShopItem_Ball")->MoveToRoom();
  Frames(1);
  // Puts the ball back in the list, already bought, so that a second copy can be placed from it.
  Inventory::ResetAllItemsShopSave();
  OpenShop();
  Slot("ShopItem_Ball")->MoveToRoom();
  Frames(2);
  auto made = Made("Toy_Ball");
  ASSERT_EQ(made.size(), 2u);
  ASSERT_NE(made[0]->Name(), made[1]->Name()) << "each copy has a name of its own";
  // Copied as a string because loading the room again destroys the object that holds the name.
  const std::string kept = made[1]->Name();
  ObjectSaveMgr::RemoveFromRoom(made[0]);
  Frames(2);

  // Loads the scene anew from the same store; the removed copy must not come back and the kept one
  // must return under its old name.
  Room();  // the room entered again
  Frames(2);
  made = Made("Toy_Ball");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->Name(), kept);
}

// The real program ---------------------------------------------------------------------------------

class ShopRun : public GameRun {
 protected:
  // Looks the panel up in a dump and dereferences it at once, so the dump has to contain it.
  static const json& PanelState(const json& d) {
    return (*Object(d, "InventoryPanel/InventoryScrollView"))["state"]["Inventory"];
  }
  static int Hearts(const json& d) { return (*Named(d, "DataManager"))["state"]["DataManager"]["hearts"]; }
};

TEST_F(ShopRun, BoughtAtTheMapsShopPlacedInTheHomeAndThereAfterARestart) {
  // One run gives two states: the dump written midway, just after buying, and the one Play returns
  // at the end. The taps are at fixed positions, so a moved button or a reordered catalogue breaks
  // the script.
  const json shop = Play("wait 30\n"
                         "tap -6.39 4.11       # the map's shop button\n"
                         "wait 60\n"
                         "tap 5.875 2.15       # the first thing on sale: the bread, 50 hearts\n"
                         "wait 10\n"
                         "dump " + File("bought.json") + "\n"
                         "scene Room5\n"
                         "wait 30\n"
                         "tap 5.11 4.11        # the home's cart button\n"
                         "wait 10\n"
                         "tap 5.875 2.15       # the bought bread: placed in the middle of the screen\n"
                         "wait 10\n"
                         "drag 0 0.3 -2 -1 20  # carried to the left\n"
                         "wait 90\n",
                         "Map");
  const json bought = ReadDump("bought.json");
  ASSERT_FALSE(bought.is_discarded());
  ASSERT_NE(Object(bought, "InventoryPanel/InventoryScrollView"), nullptr) << "the shop's screen shows the panel";
  EXPECT_EQ(PanelState(bought)["mode"], 1);
  // In the dump the place is a number: 1 while the bread waits in the shop, 2 once it is in the
  // room.
  EXPECT_EQ(PanelState(bought)["shop"][0], (json{{"name", "ShopItem_Bread"}, {"unlock", true}, {"place", 1}}));
  EXPECT_EQ(Hearts(bought), 2450);

  ASSERT_FALSE(shop.is_discarded());
  const auto placed = Matching(shop, "Bread_created_");
  ASSERT_EQ(placed.size(), 1u);
  // A copy, kept to compare with the position after the restart.
  const json where = (*placed[0])["position"];
  // The bread starts near x = 0 and is dragged towards -2. The bound is loose, so it shows that
  // the drag took hold without fixing the exact resting point.
  EXPECT_LT(where[0].get<double>(), -0.5) << "it was carried to the left";
  EXPECT_EQ(PanelState(shop)["shop"][0]["place"], 2);

  // A second start of the program, straight into the home, with no taps: what it shows comes from
  // the save.
  const json again = Play("wait 30\n", "Room5");
  ASSERT_FALSE(again.is_discarded());
  const auto kept = Matching(again, "Bread_created_");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ((*kept[0])["name"], (*placed[0])["name"]);
  EXPECT_EQ((*kept[0])["position"], where) << "where it was left";
  EXPECT_EQ(Hearts(again), 2450) << "the balance after the purchase";
  EXPECT_EQ(PanelState(again)["shop"][0], (json{{"name", "ShopItem_Bread"}, {"unlock", true}, {"place", 2}}));
}

TEST_F(ShopRun, AFreeHeartsAdWatchedInTheShopPaysFiftyOnce) {
  // Has to be set before Play, which starts the program.
  m_extraArgs = "";  // ads load
  // The short tap must pay nothing and the hold of 2.2 seconds opens the ad. The 6 seconds after
  // it let the ad run before its close button is tapped.
  const json d = Play("wait 90\n"
                      "tap -2.08 -3.75        # a child's tap: only the hint\n"
                      "wait 10\n"
                      "down -2.08 -3.75       # free hearts, held as a grown-up does\n"
                      "waitsec 2.2\n"
                      "up\n"
                      "wait 30\n"
                      "waitsec 6\n"
                      "tap 5.28 3.75          # the ad's close button\n"
                      "wait 30\n",
                      "Shop");
  ASSERT_FALSE(d.is_discarded());
  // 2500 at the start plus 50. Had the tap paid as well, or two listeners answered the one reward,
  // it would be 2600.
  EXPECT_EQ(Hearts(d), 2550) << "paid once, by the pop-up manager alone";
  ASSERT_NE(Object(d, "HeartBar/Bar"), nullptr);
  // The bar's text is checked apart from the stored number, since it could lag behind the balance.
  EXPECT_EQ((*Object(d, "HeartBar/Bar"))["state"]["Heart"]["shown"], "2550") << "the shop shows the balance";
  EXPECT_TRUE(Matching(d, "Ad_Card").empty()) << "the card is gone";
}

}  // namespace
}  // namespace pt::test
