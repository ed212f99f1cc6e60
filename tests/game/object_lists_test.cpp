// The room's lists of things made and thrown away, the records kept per object, and the creator
// that makes things from templates: small rooms built in a few lines over a real save store.
#include "core/object/group_sorting_order.h"
#include "core/object/kelo_game_obj.h"
#include "core/persistence/data_manager.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "game_fixture.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace pt::test {
namespace {

using List = std::map<std::string, std::string>;

// Rooms are assembled from JSON text and loaded over a store in the test's own folder. Loading the
// same room name a second time is therefore a return visit that finds the records of the first.
class ObjectLists : public GameFixture {
 protected:
  ObjectLists() {
    // The store is in place before a test loads its first room, so the room's manager has
    // something to read its lists from.
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    WriteTemplate("Prefabs/Kitchen/GlassAndCups/Cup", Prop("Cup", {0, 0}, {0.6, 0.7}));
  }
  SaveStore& Store() { return *SaveSystem::Current(); }
  // A room named `name` with the lists' manager, a tray carrying Cup_1, and `more` objects.
  bool Room(const std::string& name, const std::string& more = "") {
    std::string objects = R"({"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]}, )" +
                          Prop("Tray", {0, 0}, {2, 0.2}, Prop("Cup_1", {0.5, 0.2}, {0.6, 0.7}));
    // The comma is added together with the extra objects, because a trailing comma would make the
    // JSON invalid.
    if (!more.empty()) objects += ", " + more;
    return LoadScene(name, R"({"objects": [)" + objects + "]}");
  }
  // This reads the stored list and not the manager's memory, so it shows what has really been
  // written. With nothing stored it gives an empty list.
  List Created(const std::string& room) {
    return Store().Load("GameObjectList", "Deleteable/" + room + "_AddedObjList.save", List{});
  }
  std::vector<std::string> Destroyed(const std::string& room) {
    return Store().Load("GameObjectList", "Deleteable/" + room + "_RemovedObjList.save", std::vector<std::string>{});
  }
};

TEST_F(ObjectLists, RecordFilesAreTheRoomsOwn) {
  ASSERT_TRUE(Room("Room2"));
  EXPECT_EQ(ObjectStateSave::GetFilePath(ESaveType::State), "Deleteable/Room2_State.save");
  // The second argument drops the room's name from the path, and the third drops the "Deleteable/"
  // folder. A character's state therefore has one file for all rooms, while AnimId here stays per
  // room but outside that folder.
  EXPECT_EQ(ObjectStateSave::GetFilePath(ESaveType::CharacterState, true, false), "Deleteable/CharacterState.save");
  EXPECT_EQ(ObjectStateSave::GetFilePath(ESaveType::AnimId, false, true), "Room2_AnimId.save");
  const std::string room2 = ObjectStateSave::GetFilePath(ESaveType::SpriteId);
  ASSERT_TRUE(Room("Room3"));
  EXPECT_NE(ObjectStateSave::GetFilePath(ESaveType::SpriteId), room2);
}

TEST_F(ObjectLists, LoadAnswersWhetherARecordExisted) {
  ASSERT_TRUE(Room("Room1"));
  // Starting from 7 shows that a failed Load still writes the default into the variable, so the
  // return value is the one way to tell a stored 0 from no record.
  int value = 7;
  EXPECT_FALSE(ObjectStateSave::Load("Lamp", value, 0, ESaveType::State));
  EXPECT_EQ(value, 0) << "the default";
  ObjectStateSave::Save("Lamp", 2, ESaveType::State);
  EXPECT_TRUE(ObjectStateSave::Load("Lamp", value, 0, ESaveType::State));
  EXPECT_EQ(value, 2);
  ObjectStateSave::DeleteKey("Lamp", ESaveType::State);
  EXPECT_FALSE(ObjectStateSave::KeyExists("Lamp", ESaveType::State));
}

TEST_F(ObjectLists, ListsAreWrittenAsTheyChangeNotOnlyWhenTheRoomIsLeft) {
  ASSERT_TRUE(Room("Room1"));
  Frames(2);
  ObjectSaveMgr* mgr = ObjectSaveMgr::Instance();
  mgr->AddCreatedObj("Cup_created_1", "Prefabs/Kitchen/GlassAndCups/Cup");
  mgr->AddCreatedObj("Cup_created_1", "Prefabs/Other");  // a second entry for a name changes nothing
  mgr->AddDestroyedObj("Cup_1");
  // The lists are read back with the room still open, so each change must reach the store at once.
  EXPECT_EQ(Created("Room1"), (List{{"Cup_created_1", "Prefabs/Kitchen/GlassAndCups/Cup"}}));
  EXPECT_EQ(Destroyed("Room1"), std::vector<std::string>{"Cup_1"});
}

// How a thing leaving the room for good is remembered depends on which list it is in, never on
// what its name looks like.
struct Leaving {
  const char* name;
  bool madeDuringPlay;
  bool inCreated;
  bool inDestroyed;
};
class ObjectListsLeaving : public ObjectLists, public ::testing::WithParamInterface<Leaving> {};

TEST_P(ObjectListsLeaving, ByListMembership) {
  const Leaving c = GetParam();
  ASSERT_TRUE(Room("Room1", Prop(c.name, {3, 0}, {0.6, 0.7})));
  Frames(2);
  ObjectSaveMgr* mgr = ObjectSaveMgr::Instance();
  // The object comes from the scene JSON in all four cases. This entry is what makes it count as
  // made during play, which keeps name and origin apart.
  if (c.madeDuringPlay) mgr->AddCreatedObj(c.name, "Prefabs/Kitchen/GlassAndCups/Cup");
  // A record is saved first so that its deletion can be seen.
  ObjectStateSave::Save(c.name, 1, ESaveType::SpriteId);
  ObjectSaveMgr::RemoveFromRoom(Named(c.name));
  EXPECT_EQ(mgr->IsCreated(c.name), c.inCreated);
  EXPECT_EQ(mgr->IsDestroyed(c.name), c.inDestroyed);
  EXPECT_FALSE(ObjectStateSave::KeyExists(c.name, ESaveType::SpriteId)) << "its records go with it";
  EXPECT_EQ(Named(c.name), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Names, ObjectListsLeaving,
                         ::testing::Values(Leaving{"Cup_created_5", true, false, false},
                                           Leaving{"Mug", true, false, false},  // made, named without the marker
                                           Leaving{"Old_created_look", false, false, true},  // a scene thing
                                           Leaving{"Cup_9", false, false, true}));

TEST_F(ObjectLists, AThrownAwayCarrierTakesWhatItCarriedMadeDuringPlay) {
  ASSERT_TRUE(Room("Room1"));
  Frames(2);
  ObjectSaveMgr* mgr = ObjectSaveMgr::Instance();
  GameObject* cup = ObjectCreatorMgr::CreateNamed("Prefabs/Kitchen/GlassAndCups/Cup", "Cup_created_7");
  ASSERT_NE(cup, nullptr);
  mgr->AddCreatedObj("Cup_created_7", "Prefabs/Kitchen/GlassAndCups/Cup");
  cup->GetTransform().SetParent(&Named("Tray")->GetTransform());
  // Removing the tray has to reach its children, and each is remembered in its own way:
  // Cup_created_7 leaves the created list, while Cup_1, which belongs to the scene, gets its own
  // destroyed entry.
  ObjectSaveMgr::RemoveFromRoom(Named("Tray"));
  EXPECT_FALSE(mgr->IsCreated("Cup_created_7"));
  EXPECT_TRUE(mgr->IsDestroyed("Tray"));
  EXPECT_TRUE(mgr->IsDestroyed("Cup_1"));
}

TEST_F(ObjectLists, OpeningTheRoomRemakesWhatWasMadeAndDestroysWhatWasThrownAway) {
  ASSERT_TRUE(Room("Room1"));
  Frames(2);
  ObjectSaveMgr* mgr = ObjectSaveMgr::Instance();
  GameObject* cup = ObjectCreatorMgr::CreateNamed("Prefabs/Kitchen/GlassAndCups/Cup", "Cup_created_7");
  cup->GetTransform().SetParent(&Named("Tray")->GetTransform());
  cup->GetTransform().SetLocalPosition({-0.5f, 0.2f, 0.0f});
  // The transform is passed after the cup was put on the tray, so the entry carries both carrier
  // and local place. The reopened room has to give back the same parent and the local x of -0.5.
  mgr->AddCreatedObj("Cup_created_7", "Prefabs/Kitchen/GlassAndCups/Cup", &cup->GetTransform());
  mgr->AddCreatedObj("Gone_created_1", "Prefabs/Kitchen/NoSuchThing");
  ObjectSaveMgr::RemoveFromRoom(Named("Cup_1"));
  Frames(1);

  ASSERT_TRUE(Room("Room1"));
  // This frame is needed: destroyed things go when the manager starts, but created ones come back
  // only after the first frame.
  Frames(1);
  EXPECT_EQ(Named("Cup_1"), nullptr) << "thrown away at the manager's start";
  GameObject* back = Named("Cup_created_7");
  ASSERT_NE(back, nullptr) << "made again after the first frame";
  ASSERT_NE(back->GetTransform().Parent(), nullptr);
  EXPECT_EQ(back->GetTransform().Parent()->GetGameObject()->Name(), "Tray") << "on its carrier";
  EXPECT_FLOAT_EQ(back->GetTransform().LocalPosition().x, -0.5f);
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated("Gone_created_1")) << "a missing template is skipped, kept";
  EXPECT_FALSE(Logged('E').empty());
  // Two more frames would show a second copy if the remaking ran again.
  Frames(2);
  EXPECT_EQ(GetEngine().FindAll("Cup_created_7").size(), 1u) << "made once";
}

TEST_F(ObjectLists, AThingACharacterHoldsIsNotDestroyedByTheList) {
  const std::string kid = R"({"name": "Kid", "components": [{"type": "PlainObj", "m_objectType": 1}],
                              "children": [{"name": "Ball", "components": [{"type": "PlainObj"}]}]})";
  // Two objects share the name Ball, one under Kid and one standing free. The destroyed list knows
  // only the name, so on reopening the parent decides: the free one goes and Kid's stays.
  ASSERT_TRUE(Room("Room1", kid + ", " + Prop("Ball", {4, 0}, {0.5, 0.5})));
  Frames(2);
  ObjectSaveMgr::Instance()->AddDestroyedObj("Ball");
  ASSERT_TRUE(Room("Room1", kid + ", " + Prop("Ball", {4, 0}, {0.5, 0.5})));
  Frames(1);
  const auto balls = GetEngine().FindAll("Ball");
  ASSERT_EQ(balls.size(), 1u);
  EXPECT_EQ(balls[0]->GetTransform().Parent()->GetGameObject()->Name(), "Kid");
}

TEST_F(ObjectLists, ACarrierThatIsGoneLeavesTheThingAtTheTop) {
  ASSERT_TRUE(Room("Room1"));
  TransformRecord r;
  r.localPosition = {2.0f, 1.0f, 0.0f};
  r.parent = "NoSuchTray";
  // Cup_1 starts under the tray, so a null parent afterwards shows that it was taken off. With no
  // carrier the stored local position counts as the world position, hence x is 2.
  Transform& cup = Named("Cup_1")->GetTransform();
  ObjectStateSave::RestoreTransform(r, cup);
  EXPECT_EQ(cup.Parent(), nullptr);
  EXPECT_FLOAT_EQ(cup.Position().x, 2.0f);
  r.parent = "Cup_1";  // never under itself
  // Accepting its own name as parent would make a loop in the hierarchy.
  ObjectStateSave::RestoreTransform(r, cup);
  EXPECT_EQ(cup.Parent(), nullptr);
}

TEST_F(ObjectLists, ResettingForgetsEveryRoom) {
  ASSERT_TRUE(Room("Room1"));
  Frames(2);
  ObjectSaveMgr::Instance()->AddDestroyedObj("Cup_1");
  ObjectStateSave::Save("Lamp", 1, ESaveType::SpriteId);
  // Hearts are saved without one of the room record paths, and so must outlive the reset below.
  Store().Save("Hearts", 40);
  ObjectStateSave::DeleteAllFiles();
  EXPECT_FALSE(ObjectStateSave::FileExists(ESaveType::SpriteId));
  EXPECT_TRUE(Destroyed("Room1").empty());
  EXPECT_EQ(Store().Load("Hearts", 0), 40) << "outside the room records";
}

TEST_F(ObjectLists, ShopItemsAreBroughtInFrontAndNamed) {
  ASSERT_TRUE(Room("Room1"));
  WriteTemplate("Prefabs/Toys/Ball", Prop("BallTemplate", {9, 9}, {0.5, 0.5}));
  // The item type picks the folder, so TOYS with "Ball" leads to Prefabs/Toys/Ball. The template
  // has another name and stands at (9, 9) to show that both are replaced by what the caller asked
  // for.
  GameObject* ball = ObjectCreatorMgr::CreateObject(ItemType::TOYS, "Ball", {1, 2, 0});
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->Name(), "Ball");
  EXPECT_FLOAT_EQ(ball->GetTransform().Position().y, 2.0f);
  // The sorting order is looked at after a frame has run, while name and place are checked right
  // after the call.
  Frames(1);
  EXPECT_EQ(ball->GetComponent<GroupSortingOrder>()->GetCurrentSortingOrder(), ObjectCreatorMgr::k_BuyItem_SortingOrder);
  EXPECT_EQ(ObjectCreatorMgr::CreateObject("Prefabs/Toys/None"), nullptr);
}

}  // namespace
}  // namespace pt::test

namespace pt::test {
namespace {

// The real Sandbox over a save store: the town's reset from the main menu.
class SandboxReset : public GameFixture {
 protected:
  SandboxReset() {
    namespace fs = std::filesystem;
    const fs::path assets = PLAYTOWN_ASSETS_DIR;
    for (const char* part : {"Prefabs", "animators", "sprites"}) {
      // A symlink cannot be made where something already exists, so the old entry goes first. If
      // that entry is itself a link, remove_all deletes the link and not the assets it points to.
      fs::remove_all(Dir() / part);
      fs::create_directory_symlink(assets / part, Dir() / part);
    }
    fs::create_symlink(assets / "scenes" / "Sandbox.json", Dir() / "scenes" / "Sandbox.json");
    WriteScene("MainMenu", R"({"objects": []})");
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
  }
  void Open(const std::string& scene) {
    // ASSERT returns from this helper only. The test goes on after a failed load, though it is
    // already marked as failed.
    ASSERT_TRUE(GetEngine().LoadScene(scene));
    Frames(3);
  }
  void Tap(glm::vec2 world) {
    Down(world);
    Up(world);
    Frames(1);
  }
  std::string LampSprite() { return Named("Lamp")->GetComponent<SpriteRenderer>()->Sprite(); }
};

TEST_F(SandboxReset, BringsEveryRoomBackWhileHeartsAndRoomsStay) {
  Open("Sandbox");
  DataManager* data = DataManager::Instance();
  EXPECT_EQ(data->HeartsAmount(), 2500) << "the first launch's balance";
  // 2500 less 300 is the 2200 expected after the reset. Without this spending, a balance set back
  // to its first value could not be told from one that was kept.
  data->SubHeart(300);
  RoomFlags rooms = data->LoadDataMap();
  rooms[1] = true;
  data->SaveDataMap(rooms, 1);
  Tap({-7.3f, -1.0f});  // the lamp
  ASSERT_EQ(LampSprite(), "Lamp_On");
  ObjectSaveMgr::RemoveFromRoom(Named("Cup_3"));
  Frames(1);

  // The room is left before the files are deleted, so a record it writes while open or on leaving
  // cannot land after the deletion.
  Open("MainMenu");
  ObjectStateSave::DeleteAllFiles();
  Open("Sandbox");
  // The lamp and the cup fall back to what the scene says because their records are gone. The
  // hearts and the room flags have to come through the same reset unchanged.
  EXPECT_EQ(LampSprite(), "Lamp_Off");
  EXPECT_NE(Named("Cup_3"), nullptr);
  EXPECT_EQ(DataManager::Instance()->HeartsAmount(), 2200);
  EXPECT_TRUE(DataManager::Instance()->LoadDataMap()[1]);
  EXPECT_TRUE(DataManager::Instance()->LoadDataMap()[4]);
}

}  // namespace
}  // namespace pt::test
