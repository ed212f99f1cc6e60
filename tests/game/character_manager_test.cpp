// The character manager: characters survive room changes, each room shows its own characters where
// they were last seen and hides the others far out of view, a room's own copy of a living character
// removes itself, and the queries the bar and the quest giver ask.
#include "characters/character_manager.h"
#include "characters/character_obj.h"
#include "characters/character_stand_ins.h"
#include "objects/home/seats.h"
#include "economy/inventory.h"
#include "economy/lock_system.h"
#include "game_fixture.h"
#include "platform/save/save_store.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace pt::test {
namespace {



// Drives the character manager through whole room changes: each test builds a room from scene
// JSON, leaves it for another and compares positions, parents and object pointers afterwards. A
// test starts with Room, which loads a scene containing a manager, and moves on with Visit, which
// tells the living manager about the unload before the next scene replaces the old one. Characters
// are looked up by name after each load, while a pointer taken before the change shows whether the
// same object survived.
class CharacterKeeping : public GameFixture {
 public:
  CharacterKeeping() {
    RegisterInventoryComponents();
    RegisterLockComponents();
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
  }
  // A room with the camera, the touch dispatcher, the floor, the manager and `more`.
  void Room(const std::string& name, std::initializer_list<std::string> more = {}) {
    // The JSON is left open after the manager so that each extra object can be appended with a
    // leading comma; the array and the outer object are closed only in the LoadScene call.
    std::string s = R"({"objects": [)" + MainCamera() +
                    R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]}, )" + FloorBand40() +
                    R"(, {"name": "CharacterManager", "components": [{"type": "CharacterManager"}]})";
    for (const std::string& o : more) s += ", " + o;
    ASSERT_TRUE(LoadScene(name, s + "]}")) << log::LastLines();
    Frames(3);
  }
  void Visit(const std::string& name, std::initializer_list<std::string> more = {}) {
    // This has to run while the old room is still loaded, and it needs a manager to exist, so Room
    // must come before the first Visit.
    CharacterManager::GetInstance()->SettingUpSceneUnload();
    Room(name, more);
  }
  CharacterObj* Who(const std::string& name) { return CharacterObj::GetSelf(Named(name)); }
  glm::vec3 At(const std::string& name) { return Named(name)->GetTransform().Position(); }
  // Drags in four equal steps: from x 2 to x 4 the finger passes 2.5, 3, 3.5 and 4. The moves go
  // through Screen because the points are world positions. The 90 frames after release leave time
  // for a fall to finish.
  void Carry(glm::vec2 from, glm::vec2 to) {
    Down(from);
    for (int i = 1; i <= 4; ++i) {
      const glm::vec2 s = Screen(from + (to - from) * (float(i) / 4.0f));
      FrameWith([&](Input& in) { in.FingerMove(0, s); });
    }
    Up(to);
    Frames(90);
  }
};

TEST_F(CharacterKeeping, EachRoomShowsItsOwnCharactersWhereTheyWereLastSeen) {
  Room("Room1", {BareCharacter("Boy", {2, -2}, 1), BareCharacter("Girl", {-2, -2}, 2)});
  // The finger takes hold one unit above the boy's position and lets go at the same height, so he
  // has to come back down to y -2.
  Carry({2.0f, -1.0f}, {4.0f, -1.0f});
  ASSERT_NEAR(At("Boy").x, 4.0f, 1e-3f);
  ASSERT_NEAR(At("Boy").y, -2.0f, 1e-3f) << "landed on the floor";

  Visit("Room2");
  EXPECT_EQ(At("Boy"), CharacterManager::infinityPosition) << "another room's character waits out of view";
  EXPECT_EQ(At("Girl"), glm::vec3(-2.0f, -2.0f, 0.0f)) << "Room2's girl where she was";

  Visit("Room1");
  EXPECT_EQ(At("Boy"), glm::vec3(4.0f, -2.0f, 0.0f)) << "back where he was let go";
  EXPECT_EQ(At("Girl"), CharacterManager::infinityPosition);
  // The hidden boy still counts: the list holds characters of both rooms, and reloading Room1 adds
  // no second entry.
  EXPECT_EQ(CharacterManager::GetInstance()->GetCharacterList().size(), 2u) << "each once";
}

TEST_F(CharacterKeeping, ACharacterOnFurnitureLeavesItWithTheRoomAndSitsOnItAgainOnReturn) {
  // The seat is 0.7 above a chair standing at y -2, which gives the world height -1.3 used for the
  // sitting boy below.
  const std::string chair = R"({"name": "Chair", "id": "Chair", "position": [-3, -2, 0], "components": [
      {"type": "ChairObj", "_surface": "Seat"}, {"type": "BoxCollider2D", "size": [1, 1.4], "offset": [0, 0.7]}],
      "children": [{"name": "Seat", "id": "Seat", "position": [0, 0.7, 0], "components": [
        {"type": "BoxCollider2D", "size": [1, 0.2]}]}]})";
  Room("Room1", {chair, BareCharacter("Boy", {2, -2}, 1)});
  Named("Chair")->GetComponent<ChairObj>()->AttachChild(Named("Boy")->GetTransform());
  // Set after attaching, and in world space, so the position expected on return doesn't depend on
  // the chair as parent.
  Named("Boy")->GetTransform().SetPosition(glm::vec3(-3.0f, -1.3f, 0.0f));
  CharacterObj* boy = Who("Boy");

  Visit("Room2");
  ASSERT_EQ(Who("Boy"), boy) << "survived the change";
  EXPECT_EQ(boy->GetTransform().Parent(), nullptr) << "off the chair";

  Visit("Room1", {chair});
  EXPECT_EQ(Who("Boy"), boy);
  EXPECT_EQ(At("Boy"), glm::vec3(-3.0f, -1.3f, 0.0f)) << "where it last sat";
  // The chair is built anew with the room, so the parent is compared with the chair found now, not
  // with the one he sat on before.
  EXPECT_EQ(boy->GetTransform().Parent(), &Named("Chair")->GetTransform()) << "on the room's chair again";
  EXPECT_EQ(boy->GetCharacterState(), ECharacterStates::Sit);

  // Gone from the room, the chair leaves it standing where it sat.
  Visit("Room2");
  // Loaded without the chair, so there is nothing to sit on again: the place is kept, but the
  // parent and the Sit state are not.
  Visit("Room1");
  EXPECT_EQ(boy->GetTransform().Parent(), nullptr);
  EXPECT_EQ(At("Boy"), glm::vec3(-3.0f, -1.3f, 0.0f));
  EXPECT_EQ(boy->GetCharacterState(), ECharacterStates::None);
}

TEST_F(CharacterKeeping, ARoomsOwnCopyOfALivingCharacterRemovesItself) {
  Room("Room1", {BareCharacter("Boy", {2, -2}, 1)});
  CharacterObj* boy = Who("Boy");
  Visit("Room2");
  // The copy is placed at x -5 while the survivor stands at x 2, so the final position check tells
  // which of the two remained.
  Visit("Room1", {BareCharacter("Boy", {-5, -2}, 1)});
  int boys = 0;
  // Only living objects count, so a removed copy that is still listed doesn't raise the total.
  for (GameObject* go : GetEngine().AllObjects()) boys += go->IsAlive() && go->Name() == "Boy" ? 1 : 0;
  EXPECT_EQ(boys, 1);
  EXPECT_EQ(Who("Boy"), boy);
  EXPECT_EQ(CharacterLookup::GetCharacterObjByName("Boy"), boy) << "the lookup asks the manager";
  EXPECT_EQ(At("Boy"), glm::vec3(2.0f, -2.0f, 0.0f));
}

TEST_F(CharacterKeeping, TheQueriesSplitTheCharactersByPlaceAndLock) {
  // Starts with a comma because it is added behind the character's other components.
  const std::string locked = R"(, {"type": "LockSystem", "_isLocked": true})";
  Room("Room3", {BareCharacter("Boy", {2, -2}, 3), BareCharacter("Girl", {-2, -2}, 0), BareCharacter("Grownup", {0, -2}, 0, locked)});
  CharacterManager* m = CharacterManager::GetInstance();
  auto names = [](const std::vector<CharacterObj*>& list) {
    std::vector<std::string> out;
    for (CharacterObj* c : list) out.push_back(c->Name());
    return out;
  };
  using V = std::vector<std::string>;
  // Place 0 is the inventory. The locked character is listed here too and drops out only in the
  // unlocked query; comparing vectors also checks the order.
  EXPECT_EQ(names(m->GetInventoryCharacterList()), (V{"Girl", "Grownup"}));
  EXPECT_EQ(names(m->GetInventoryCharactersUnlocked()), (V{"Girl"}));
  EXPECT_EQ(names(m->GetCharacterIn(EPlaceOn::Room3)), (V{"Boy"}));
  EXPECT_EQ(names(m->GetSceneCharacterList()), (V{"Boy"}));
  EXPECT_EQ(m->GetCharacterObjByName("Nobody"), nullptr);
  m->SetScaleInventoryCharacter(glm::vec3(0.5f));
  EXPECT_EQ(Named("Girl")->GetTransform().LocalScale(), glm::vec3(0.5f));
  // The boy stands in Room3, so the inventory scale must leave him at 1.
  EXPECT_EQ(Named("Boy")->GetTransform().LocalScale(), glm::vec3(1.0f));
  nlohmann::json d;
  m->DumpState(d);
  EXPECT_EQ(d["characters"][0], (nlohmann::json{{"name", "Boy"}, {"place", "Room3"}}));
}

}  // namespace
}  // namespace pt::test
