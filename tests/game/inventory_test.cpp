// The inventory bag and the character bar: things carried from room to room in the bag, a
// character carried on the bar, over rooms built in a few lines with the real bag, slot, picture
// and bar templates, a real save store and a scripted finger.
#include "characters/character_manager.h"
#include "characters/character_obj.h"
#include "core/object/constant.h"
#include "core/object/kelo_game_obj.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/placement/drag_stuff.h"
#include "economy/inventory.h"
#include "economy/inventory_bar.h"
#include "game_fixture.h"
#include "platform/save/save_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pt::test {
namespace {

constexpr const char* kGlass = "Prefabs/Kitchen/GlassAndCups/Glass";

// A cup like the eatery's: pivot at its bottom, movable, made again from its template path.
std::string GlassTemplate() {
  return std::string(R"({"name": "Glass", "id": "Glass", "components": [
      {"type": "PlainObj", "m_objectType": 13, "m_pathPrefab": ")") + kGlass + R"("}, {"type": "SortingGroup"},
      {"type": "SpriteRenderer", "sprite": "R1_Glass_Empty"},
      {"type": "BoxCollider2D", "size": [0.6, 0.7], "offset": [0, 0.35]},
      {"type": "GroupSortingOrder", "_renderer": "Glass", "_sortingGroup": "Glass", "_collider": "Glass"},
      {"type": "DragStuff"}]})";
}

std::string Placed(const std::string& name, const std::string& templatePath, glm::vec2 at) {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "template": ")" << templatePath << R"(", "position": [)" << at.x << ", " << at.y
    << ", 0]}";
  return o.str();
}



class Bag : public GameFixture {
 public:
  Bag() {
    RegisterInventoryComponents();
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    GetEngine().AddSystem(std::make_unique<UiEventSystem>());
    for (const char* t : {"Prefabs/UI/InventoryPanel", "Prefabs/UI/Slot", "Prefabs/UI/ItemInventory", "Prefabs/UI/CharacterBar"})
      CopyAsset(t);
    WriteTemplate(kGlass, GlassTemplate());
  }
  ~Bag() override { DragStuff::SetInventoryBag(nullptr); }

  void CopyAsset(const std::string& path) {
    std::ifstream in(std::string(PLAYTOWN_ASSETS_DIR) + "/" + path + ".json");
    std::stringstream text;
    text << in.rdbuf();
    WriteTemplate(path, text.str());
  }
  SaveStore& Store() { return *SaveSystem::Current(); }

  // A room with the camera, the touch dispatcher, the floor, the room's lists, the bag and the bar.
  void Room(const std::string& name, std::initializer_list<std::string> more = {}) {
    std::string s = R"({"objects": [)" + MainCamera() +
                    R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]}, )" + FloorBand40() +
                    R"(, {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]}, )" +
                    Placed("InventoryPanel", "Prefabs/UI/InventoryPanel", {0, 0}) + ", " +
                    Placed("CharacterBar", "Prefabs/UI/CharacterBar", {0, 0});
    for (const std::string& o : more) s += ", " + o;
    ASSERT_TRUE(LoadScene(name, s + "]}")) << log::LastLines();
    Frames(1);
    EXPECT_FALSE(Inventory::IsInventoryShown()) << "a room's bag waits closed for its button";
    Inventory::ShowInventory();
    Frames(2);
  }
  // Leaves for `name` the way the scene change does.
  void Visit(const std::string& name, std::initializer_list<std::string> more = {}) {
    if (CharacterManager::HasInstance()) CharacterManager::GetInstance()->SettingUpSceneUnload();
    Room(name, more);
  }

  // The finger in screen pixels.
  void DownAt(glm::vec2 s) { FrameWith([&](Input& in) { in.FingerDown(0, s); }); }
  void MoveTo(glm::vec2 s) { FrameWith([&](Input& in) { in.FingerMove(0, s); }); }
  void UpAt(glm::vec2 s) { FrameWith([&](Input& in) { in.FingerUp(0, s); }); }
  // Down at `from`, six moves to `to`, up there (screen pixels), then the frames things need to settle.
  void DragScreen(glm::vec2 from, glm::vec2 to, int settle = 10) {
    DownAt(from);
    for (int i = 1; i <= 6; ++i) MoveTo(from + (to - from) * (float(i) / 6.0f));
    UpAt(to);
    Frames(settle);
  }
  void DragWorld(glm::vec2 from, glm::vec2 to, int settle = 10) { DragScreen(Screen(from), Screen(to), settle); }

  Inventory& TheBag() { return *Inventory::GetInstance(); }
  // The screen middle of the picture in slot `i`, or of the slot itself when empty.
  glm::vec2 SlotCentre(int i) {
    return TheBag().Slots().at(size_t(i))->GetComponent<RectTransform>()->ScreenRect().Center();
  }
  // The picture in slot `i`, or nullptr.
  GameObject* PictureIn(int i) {
    GameObject* container = TheBag().Slots().at(size_t(i))->GetTransform().GetChild(0)->GetGameObject();
    for (Transform* t : container->GetTransform().Children())
      if (t->GetGameObject()->IsAlive()) return t->GetGameObject();
    return nullptr;
  }
  std::vector<GameObject*> Prefixed(const std::string& prefix) {
    std::vector<GameObject*> out;
    for (GameObject* go : GetEngine().AllObjects())
      if (go->IsAlive() && go->Name().rfind(prefix, 0) == 0) out.push_back(go);
    return out;
  }
  // A cup made during play, the way a dispenser makes one.
  GameObject* MadeCup(glm::vec2 at) {
    const glm::vec3 p(at, 0.0f);
    GameObject* go = ObjectCreatorMgr::CreateNamed(kGlass, ObjectCreatorMgr::CreatedName("Glass"), &p);
    ObjectSaveMgr::Instance()->AddCreatedObj(go->Name(), kGlass, &go->GetTransform());
    return go;
  }
  void StoreBag(const std::vector<ItemDataSave>& items) {
    Store().Save(std::string(Constant::RMS_ITEM_IN_BAG), items, Inventory::BagFile());
  }
  std::vector<ItemDataSave> StoredBag() {
    return Store().Load(std::string(Constant::RMS_ITEM_IN_BAG), Inventory::BagFile(), std::vector<ItemDataSave>{});
  }
  static bool Logged(const std::string& line) {
    for (const std::string& l : EngineFixture::Logged('I'))
      if (l == line) return true;
    return false;
  }

  // Over the bag: its panel fills the right of the screen.
  const glm::vec2 kOverBag{1130.0f, 420.0f};
};

// Into the bag and out again -------------------------------------------------------------------------

TEST_F(Bag, ACupMadeInPlayGoesIntoTheBagAndStaysOutOfItsRoom) {
  Room("Room1");
  GameObject* cup = MadeCup({-2.0f, -2.0f});
  const std::string name = cup->Name();
  Frames(3);
  DragScreen(Screen({-2.0f, -1.7f}), kOverBag);

  EXPECT_EQ(Named(name), nullptr) << "the room object is gone";
  EXPECT_EQ(TheBag().Items(), (std::vector<ItemDataSave>{{kGlass, "Glass"}}));
  EXPECT_EQ(StoredBag(), TheBag().Items()) << "saved in the bag's own file";
  ASSERT_NE(PictureIn(0), nullptr);
  EXPECT_EQ(PictureIn(0)->Name(), "Glass") << "the picture is named like the template";
  EXPECT_TRUE(Logged("Just Add Item : " + std::string(kGlass)));
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsCreated(name));

  Visit("Room2");
  Visit("Room1");
  EXPECT_TRUE(Prefixed("Glass_created_").empty()) << "not made again when the room opens";
  EXPECT_EQ(TheBag().Items().size(), 1u);
  EXPECT_NE(PictureIn(0), nullptr);
  EXPECT_TRUE(Logged("Number item: 1"));
}

TEST_F(Bag, ACupDraggedOutInAnotherRoomIsThatRoomsForGood) {
  StoreBag({{kGlass, "Glass"}});
  Room("Room2");
  ASSERT_NE(PictureIn(0), nullptr);
  DragScreen(SlotCentre(0), Screen({-3.0f, 1.0f}), 120);

  const auto made = Prefixed("Glass_created_");
  ASSERT_EQ(made.size(), 1u) << log::LastLines();
  EXPECT_NEAR(made[0]->GetTransform().Position().x, -3.0f, 1e-3f);
  EXPECT_NEAR(made[0]->GetTransform().Position().y, -2.0f, 1e-3f) << "fell onto the floor";
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated(made[0]->Name()));
  EXPECT_TRUE(TheBag().Items().empty());
  EXPECT_TRUE(StoredBag().empty());
  EXPECT_EQ(PictureIn(0), nullptr);
  EXPECT_TRUE(Logged("OnBeginDrag"));
  EXPECT_TRUE(Logged("OnDrop Item ..... "));
  EXPECT_TRUE(Logged("OnEndDrag"));

  const std::string name = made[0]->Name();
  Visit("Room3");
  EXPECT_TRUE(Prefixed("Glass_created_").empty());
  Visit("Room2");
  Frames(3);
  const auto back = Prefixed("Glass_created_");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->Name(), name);
}

TEST_F(Bag, ASceneObjectGoesForGoodWithoutWipingOneNamedLikeItsTemplate) {
  // "Glass" is a scene object named like the cup's template.
  const std::vector<std::string> objects{Placed("CupA", kGlass, {-2, -2}), Placed("Glass", kGlass, {2, -2})};
  Room("Room1", {objects[0], objects[1]});
  DragScreen(Screen({-2.0f, -1.7f}), kOverBag);
  EXPECT_EQ(Named("CupA"), nullptr);
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsDestroyed("CupA"));
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsDestroyed("Glass"));

  Visit("Room2");
  Visit("Room1", {objects[0], objects[1]});
  EXPECT_EQ(Named("CupA"), nullptr) << "gone from its room for good";
  EXPECT_NE(Named("Glass"), nullptr) << "the other cup stays";
}

// How full the bag may be when it opens, and what it does with one more.
struct Fill {
  int stored;
  bool takesMore;
};
class BagFill : public Bag, public ::testing::WithParamInterface<Fill> {};

TEST_P(BagFill, OpenedThisFullItTakesOneMoreOrNone) {
  const Fill f = GetParam();
  StoreBag(std::vector<ItemDataSave>(size_t(f.stored), ItemDataSave{kGlass, "Glass"}));
  Room("Room1", {Placed("CupA", kGlass, {-2, -2})});
  int pictures = 0;
  for (int i = 0; i < Inventory::SLOTS_BAG; ++i) pictures += PictureIn(i) ? 1 : 0;
  EXPECT_EQ(pictures, f.stored) << "every stored entry shows";
  EXPECT_EQ(Inventory::isAvailableToAddItem, f.takesMore);

  DragScreen(Screen({-2.0f, -1.7f}), kOverBag, 120);
  EXPECT_EQ(TheBag().Items().size(), size_t(f.stored + (f.takesMore ? 1 : 0)));
  EXPECT_EQ(Named("CupA") == nullptr, f.takesMore);
}
INSTANTIATE_TEST_SUITE_P(Entries, BagFill, ::testing::Values(Fill{0, true}, Fill{28, true}, Fill{29, false}, Fill{30, false}),
                         [](const ::testing::TestParamInfo<Fill>& info) { return "Holding" + std::to_string(info.param.stored); });

TEST_F(Bag, AFullBagRefusesAnObjectHandedToIt) {
  StoreBag(std::vector<ItemDataSave>(30, ItemDataSave{kGlass, "Glass"}));
  Room("Room1", {Placed("CupA", kGlass, {-2, -2})});
  EXPECT_FALSE(TheBag().AddItem(*Named("CupA")->GetComponent<KeloGameObj>()));
  EXPECT_NE(Named("CupA"), nullptr);
  EXPECT_EQ(TheBag().Items().size(), 30u);
}

TEST_F(Bag, AnObjectCarryingAnotherGoesBackWhereItsDragBegan) {
  const std::string tray = Prop("Tray", {-2, -2}, {1.6f, 0.3f}, Prop("Spoon", {0, 0.3f}, {0.3f, 0.3f}),
                                R"(, {"type": "DragStuff"})");
  Room("Room1", {tray});
  DragScreen(Screen({-2.6f, -2.0f}), kOverBag, 60);
  ASSERT_NE(Named("Tray"), nullptr);
  EXPECT_NE(Named("Spoon"), nullptr);
  EXPECT_NEAR(Named("Tray")->GetTransform().Position().x, -2.0f, 1e-3f) << "back at its drag start";
  EXPECT_TRUE(TheBag().Items().empty());
}

TEST_F(Bag, APictureLetGoOnAnySlotGoesBackToItsOwn) {
  StoreBag({{kGlass, "Glass"}});
  Room("Room1");
  GameObject* picture = PictureIn(0);
  ASSERT_NE(picture, nullptr);
  Transform* home = picture->GetTransform().Parent();
  DragScreen(SlotCentre(0), SlotCentre(3));
  EXPECT_EQ(PictureIn(0), picture);
  EXPECT_EQ(picture->GetTransform().Parent(), home);
  EXPECT_EQ(PictureIn(3), nullptr);
  EXPECT_EQ(TheBag().Items().size(), 1u);
  EXPECT_TRUE(Prefixed("Glass_created_").empty());
}

TEST_F(Bag, AnEntryWhoseTemplateIsGoneStaysInTheBag) {
  StoreBag({{"Prefabs/Gone/Teapot", "Teapot"}});
  Room("Room1");
  GameObject* picture = PictureIn(0);
  ASSERT_NE(picture, nullptr) << "an empty picture";
  DragScreen(SlotCentre(0), Screen({-3.0f, 1.0f}));
  const auto errors = EngineFixture::Logged('E');
  EXPECT_NE(std::find(errors.begin(), errors.end(), "CreateObject is not successfull: Prefabs/Gone/Teapot"), errors.end());
  EXPECT_EQ(StoredBag(), (std::vector<ItemDataSave>{{"Prefabs/Gone/Teapot", "Teapot"}}));
  EXPECT_EQ(PictureIn(0), picture) << "back in its slot, still named " << picture->Name();
  EXPECT_EQ(picture->Name(), "Teapot");
}

TEST_F(Bag, ShowingTheBarHidesTheBagAndDraggingTowardTheBagBringsItBack) {
  Room("Room1", {Placed("CupA", kGlass, {-2, -2})});
  InventoryBar* bar = InventoryBar::GetInstance();
  ASSERT_NE(bar, nullptr);
  bar->InventoryShow(true, glm::vec3(200, 150, 0));
  Frames(1);
  EXPECT_FALSE(Inventory::IsInventoryShown());
  EXPECT_FALSE(Inventory::isAvailableToAddItem) << "a hidden bag takes nothing";
  EXPECT_EQ(TheBag().Mode(), Inventory::MODE::NONE);

  DownAt(Screen({-2.0f, -1.7f}));
  MoveTo({700, 400});
  MoveTo({1000, 400});
  EXPECT_FALSE(Inventory::IsInventoryShown()) << "only the very edge opens the bag";
  MoveTo({1270, 400});
  EXPECT_TRUE(Inventory::IsInventoryShown());
  EXPECT_FALSE(bar->IsShown());
  MoveTo(kOverBag);
  UpAt(kOverBag);
  Frames(3);
  EXPECT_EQ(TheBag().Items().size(), 1u);
}

// A tap or a pick-up at the screen's edge is not a push toward the bag.
TEST_F(Bag, AThingTakenAtTheScreensEdgeStaysInTheRoom) {
  Room("Room1", {Placed("CupA", kGlass, {8.4f, -2})});
  Inventory::HideInventory();
  Frames(1);
  const glm::vec2 edge = Screen({8.4f, -1.7f});
  DownAt(edge);
  MoveTo(edge + glm::vec2(0, 4));
  UpAt(edge + glm::vec2(0, 4));
  Frames(3);
  EXPECT_FALSE(Inventory::IsInventoryShown());
  EXPECT_TRUE(TheBag().Items().empty());
  EXPECT_NE(Named("CupA"), nullptr);
}

// The character bar -------------------------------------------------------------------------------------

TEST_F(Bag, ACharacterRidesTheBarToAnotherRoomAndItsCupStaysInTheFirst) {
  Room("Room1", {BareCharacter("Boy", {-4, -2}, 1)});
  GameObject* cup = MadeCup({-1.0f, -2.0f});
  const std::string cupName = cup->Name();
  Frames(3);
  CharacterObj* boy = CharacterObj::GetSelf(Named("Boy"));
  boy->PickUpObjectL(cup);
  Frames(1);
  ASSERT_EQ(boy->GetPickUpObjectL(), cup);
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated(cupName)) << "held, it stays the room's";

  InventoryBar* bar = InventoryBar::GetInstance();
  bar->InventoryShow(true, glm::vec3(Screen({-6.0f, 2.0f}), 0.0f));
  DragWorld({-4.0f, -1.0f}, {-5.0f, 2.2f}, 120);  // its feet (at the finger) on the plank
  EXPECT_EQ(boy->GetPlaceOn(), EPlaceOn::Inventory);
  EXPECT_EQ(boy->GetTransform().Parent(), &bar->GetTransform());
  EXPECT_EQ(boy->GetPickUpObjectL(), nullptr) << "its hands are emptied";
  EXPECT_NEAR(boy->GetTransform().Position().x, -6.0f, 1e-3f) << "the first in the bar stands at the bar";
  EXPECT_NEAR(boy->GetTransform().LocalScale().x, 0.8f, 1e-5f);
  ASSERT_NE(Named(cupName), nullptr);
  EXPECT_NEAR(Named(cupName)->GetTransform().Position().y, -2.0f, 1e-3f) << "the cup fell into the room";
  EXPECT_EQ(Named(cupName)->GetScene(), GetEngine().ActiveScene());
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated(cupName)) << "the room's again";

  // The next room has its own copy of the boy: it removes itself.
  Visit("Room2", {BareCharacter("Boy", {3, -2}, 2)});
  int boys = 0;
  for (GameObject* go : GetEngine().AllObjects()) boys += go->IsAlive() && go->Name() == "Boy" ? 1 : 0;
  EXPECT_EQ(boys, 1);
  EXPECT_EQ(CharacterObj::GetSelf(Named("Boy")), boy) << "the one from the bar";

  bar->InventoryShow(true, glm::vec3(Screen({-6.0f, 2.0f}), 0.0f));
  Frames(1);
  DragWorld({-6.0f, 3.0f}, {1.0f, -1.0f}, 120);
  EXPECT_EQ(boy->GetPlaceOn(), EPlaceOn::Room2);
  EXPECT_EQ(boy->GetTransform().Parent(), nullptr);
  EXPECT_NEAR(boy->GetTransform().LocalScale().x, 1.0f, 1e-5f);
  EXPECT_TRUE(CharacterManager::GetInstance()->GetInventoryCharacterList().empty());

  Visit("Room1");
  Frames(3);
  const auto cups = Prefixed("Glass_created_");
  ASSERT_EQ(cups.size(), 1u) << "kept in the first room";
  EXPECT_EQ(cups[0]->Name(), cupName);
  EXPECT_EQ(boy->GetTransform().Position(), CharacterManager::infinityPosition) << "the boy lives in Room2 now";
}

// The bar's scroll keeps its ends on screen, both ways. L = -10, R = 10.
struct Scroll {
  float dx, firstX, lastX, expected;
};
class BarScroll : public ::testing::TestWithParam<Scroll> {};
TEST_P(BarScroll, Clamp) {
  const Scroll s = GetParam();
  EXPECT_FLOAT_EQ(InventoryDrag::ClampScroll(s.dx, s.firstX, s.lastX, -10.0f, 10.0f), s.expected);
}
INSTANTIATE_TEST_SUITE_P(
    BothWays, BarScroll,
    ::testing::Values(Scroll{1.0f, -9.0f, 20.0f, 1.0f},     // right, the first still near the left edge
                      Scroll{1.0f, -6.5f, 20.0f, 0.0f},     // right, the first would leave the edge
                      Scroll{-1.0f, -5.0f, 20.0f, -1.0f},   // left with the first well inside: allowed
                      Scroll{-1.0f, -20.0f, 6.5f, 0.0f},    // left, the last would leave the right edge
                      Scroll{-1.0f, -20.0f, 9.0f, -1.0f},   // left, the last still near the right edge
                      Scroll{0.0f, -5.0f, 5.0f, 0.0f}),
    [](const ::testing::TestParamInfo<Scroll>& info) {
      const char* way = info.param.dx > 0 ? "Right" : info.param.dx < 0 ? "Left" : "Still";
      return way + std::string(info.param.expected == 0.0f && info.param.dx != 0.0f ? "Held" : "Moves") +
             std::to_string(info.index);
    });

TEST_F(Bag, ABarThrownAwayIsNoBarAtOnceForACharacterLetGo) {
  Room("Room1", {BareCharacter("Boy", {-4, -2}, 1)});
  InventoryBar* bar = InventoryBar::GetInstance();
  bar->InventoryShow(true, glm::vec3(Screen({-6.0f, 2.0f}), 0.0f));
  Frames(1);
  CharacterObj* boy = CharacterObj::GetSelf(Named("Boy"));
  // A town reset destroys the bar; until the end of the frame its memory is still there, but no
  // one may use it any more.
  GetEngine().Destroy(bar->GetGameObject());
  EXPECT_EQ(CharacterBar::Get(), nullptr);
  boy->GetTransform().SetPosition({-5.0f, 2.2f, 0.0f});
  boy->Despatch(EMsgType::Release);
  EXPECT_EQ(boy->GetPlaceOn(), EPlaceOn::Room1);
  Frames(2);
  EXPECT_EQ(CharacterBar::Get(), nullptr);
}

TEST_F(Bag, DraggingTheBarScrollsItAndTheFirstCharacterStaysAtIt) {
  Room("Room1", {BareCharacter("Boy", {-4, -2}, 1), BareCharacter("Girl", {0, -2}, 1)});
  InventoryBar* bar = InventoryBar::GetInstance();
  bar->InventoryShow(true, glm::vec3(Screen({-6.0f, 2.0f}), 0.0f));
  for (const char* n : {"Boy", "Girl"}) bar->AddCharacter(*CharacterObj::GetSelf(Named(n)));
  Frames(2);
  // On the plank right of the girl, rightwards by 0.8: the boy stays more than 4 from the left edge.
  DragWorld({4.0f, 1.8f}, {4.8f, 1.8f}, 2);
  const float barX = bar->GetTransform().Position().x;
  // The first frame of a touch moves nothing; the finger's later moves all count.
  EXPECT_GT(barX, -5.5f);
  EXPECT_LE(barX, -5.2f + 1e-3f);
  EXPECT_NEAR(Named("Boy")->GetTransform().Position().x, barX, 1e-3f);
  EXPECT_NEAR(Named("Girl")->GetTransform().Position().x, barX + 4.0f, 1e-3f);
  // Leftwards, with the girl already well inside the right edge, it stays.
  DragWorld({4.0f, 1.8f}, {3.0f, 1.8f}, 2);
  EXPECT_NEAR(bar->GetTransform().Position().x, barX, 1e-3f);
}

}  // namespace
}  // namespace pt::test
