// The home's doors, keys and secret places, made from the game's own templates and wired the way a
// room wires them, over a real save store, played with the scripted finger: doors and their other
// sides, key holes that lock a door or a shelf, the piggy bank that gives up its key, and the flag
// that slides a hidden cabinet out. Leaving and coming back shows what the room keeps.
#include "app/dump.h"
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "core/input/tap_behaviours.h"
#include "core/object/sprite_switch.h"
#include "core/placement/drag_stuff.h"
#include "fixtures/case_name.h"
#include "game_fixture.h"
#include "objects/home/doors.h"
#include "platform/anim/bone_follower.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using json = nlohmann::json;
using Status = DoorObj::EStatus;

// Default stream formatting gives at most six significant digits and drops trailing zeros, so
// -6.0f becomes "-6" and 0.35f becomes "0.35", both valid JSON numbers.
std::string N(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
// Gives a JSON position with z fixed at 0: At(kDoor) is "[-6, -2, 0]". FlagRoom cuts the text at
// its last comma, so the z part has to stay last.
std::string At(glm::vec2 p) { return "[" + N(p.x) + ", " + N(p.y) + ", 0]"; }

// A thing placed from a game template, with component overrides and children (JSON).
std::string Placed(const std::string& tmpl, const std::string& name, glm::vec2 pos, const std::string& components = "",
                   const std::string& children = "", bool active = true) {
  // The name doubles as the id, and that id is what other objects' fields use to refer to this
  // one, so names must be unique in a room. All text is pasted in unescaped; a quote or backslash
  // in a name would break the JSON.
  std::string s = R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "template": "Prefabs/Home/)" + tmpl +
                  R"(", "position": )" + At(pos);
  if (!active) s += R"(, "active": false)";
  // Both lists arrive as comma-separated JSON objects without the outer brackets, which are added
  // here. An empty string leaves the whole field out.
  if (!components.empty()) s += R"(, "components": [)" + components + "]";
  if (!children.empty()) s += R"(, "children": [)" + children + "]";
  return s + "}";
}

// A key hole placed on a door or shelf, taking `key`.
std::string Hole(const std::string& name, glm::vec2 local, const std::string& key) {
  // The position is relative to the parent, because a hole is handed over as a child. The key is
  // named by id and is placed separately, in the room or inside the piggy bank.
  return Placed("KeyHole", name, local, R"({"type": "SecretKeyObj", "m_KeyObject": ")" + key + R"("})");
}

constexpr glm::vec2 kDoor{-6.0f, -2.0f};
constexpr glm::vec2 kDoorBack{-3.5f, -2.0f};
constexpr glm::vec2 kSecretDoor{0.0f, -2.0f};
// Holes and the hidden key are kept in world coordinates because the finger works in those: this
// one is (0.35, -1.1). Builders that place them as children subtract the parent's position again.
constexpr glm::vec2 kDoorHole = kSecretDoor + glm::vec2(0.35f, 0.9f);
constexpr glm::vec2 kPiggy{3.0f, -2.5f};
constexpr glm::vec2 kPiggyKey = kPiggy + glm::vec2(0.0f, 0.45f);
constexpr glm::vec2 kFloorKey{1.5f, -2.7f};
constexpr glm::vec2 kShelves{6.0f, -0.5f};
constexpr glm::vec2 kShelfHole = kShelves + glm::vec2(0.7f, 1.3f);

// The two sides of one door, each mirroring the other.
std::string DoorPair() {
  // Returns two objects joined by a comma in one string. Room pastes it straight into the object
  // array, so one entry of its list may hold several objects. The first side refers to the second
  // before that one has appeared in the scene.
  return Placed("Door", "R_Door", kDoor, R"({"type": "DoorObj", "_linkDoor": "R_DoorBack"})") + ", " +
         Placed("Door", "R_DoorBack", kDoorBack, R"({"type": "DoorObj", "_linkDoor": "R_Door"})");
}
// The secret door locked by one hole that takes `key`.
std::string SecretDoor(const std::string& key) {
  // The hole is listed twice on purpose: m_SecretKeyObj feeds the rule that switches the tap
  // component off, while listSecretKeys is the secret door's own check. A later test fills only
  // the second list to tell the two apart.
  return Placed("SecretDoor", "R_SecretDoor", kSecretDoor,
                R"({"type": "DoorSecretObj", "m_SecretKeyObj": ["R_DoorHole"], "listSecretKeys": ["R_DoorHole"]})",
                Hole("R_DoorHole", kDoorHole - kSecretDoor, key));
}
// The piggy bank with the door's key hidden inside.
std::string Piggy() {
  // The key is a child that starts inactive, so it cannot be seen until the piggy shows it. The
  // two empty strings only fill the places before the `active` argument.
  return Placed("Piggy", "R_Piggy", kPiggy, R"({"type": "PiggyObj", "m_keyObject": "R_Key"})",
                Placed("Key", "R_Key", kPiggyKey - kPiggy, "", "", false));
}

class HomeDoors : public GameFixture {
 protected:
  // The systems are added once per test, before a room is loaded, so the save store outlives the
  // scene changes in ComeBack. Its folder lies under the fixture's own directory. Sound runs on
  // the silent backend, and tests ask the manager what is playing.
  HomeDoors() {
    SoundFlag::Set(true);
    AudioOptions options;
    options.backend = AudioBackend::Silent;
    options.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(options));
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    // Each template that Placed or ClothesOrHat names in this file has to be registered here or in
    // the lines below.
    for (const char* t : {"Door", "SecretDoor", "KeyHole", "Key", "Piggy", "Shelves", "SecretCabinet", "SecretFlag",
                          "SecretFlagPlace"})
      UseGameTemplate(std::string("Prefabs/Home/") + t);
    UseGameTemplate("Prefabs/Hats/Hat_Cap");
    UseGameTemplate("Prefabs/Hats/Hat_Sun");
    UseGameTemplate("Prefabs/Clothes/Dress_Pink");
  }

  // The room "Home" with a camera, the dispatcher, the lists' manager, sound, a floor and `objects`.
  void Room(const std::vector<std::string>& objects) {
    // The same JSON is kept so that ComeBack can load it again. It describes the room as first
    // placed, so whatever differs after a return was restored by the save.
    m_objects = objects;
    std::string s = R"({"objects": [)" + MainCamera() +
                    R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
                       {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
                       {"name": "Audio", "id": "Audio", "components": [{"type": "AudioManager"}]}, )" +
                    FloorBand40();
    for (const std::string& o : objects) s += ", " + o;
    // A failed ASSERT in a helper leaves only the helper, not the calling test, so the test's
    // later checks may fail as well. The log lines printed here then show the first cause.
    ASSERT_TRUE(LoadScene("Home", s + "]}")) << log::LastLines();
    // Doors read their saved state at the end of the first frame, so checks made before these
    // frames would see them too early.
    Frames(2);
  }
  // Leaves for another room and comes back to the same one.
  void ComeBack() {
    // Loading a different scene in between takes the old room's objects away, so the second load
    // has to rebuild them from JSON and the save store.
    ASSERT_TRUE(LoadScene("Elsewhere", SceneOf({MainCamera()})));
    Frames(2);
    // Room assigns its argument to m_objects, which here is the same vector. Self-assignment
    // leaves a standard vector unchanged.
    Room(m_objects);
  }

  // Press and release happen at the same point, with no movement between them that could turn the
  // tap into a drag.
  void Tap(glm::vec2 p) {
    Down(p);
    Up(p);
    Frames(1);
  }
  // Takes a world point and turns it into screen coordinates, which is what the input expects.
  // Finger 0 must already be down.
  void Move(glm::vec2 world) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  // Picks up what is at `from`, carries it to `to` and lets it go there; then lets it settle.
  void Carry(glm::vec2 from, glm::vec2 to, int settle = 90) {
    Down(from);
    // Six even steps, the last landing on `to` exactly. From kFloorKey (1.5, -2.7) to kDoorHole
    // (0.35, -1.1) each step is about (-0.19, 0.27), so the thing passes through the points
    // between instead of jumping.
    for (int i = 1; i <= 6; ++i) Move(from + (to - from) * (float(i) / 6.0f));
    Frames(2);  // held still over the spot, as a child does before letting go
    Up(to);
    // The default of 90 frames is a second and a half, enough for a fall or for the cabinet's
    // one-second slide. Pass a small number to look at what happens right after letting go.
    Frames(settle);
  }

  // Null when the object or the component is missing. SpriteOf and most tests use the result
  // directly, so the name must exist in the room.
  template <class T>
  T* Get(const std::string& name) {
    GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  DoorObj* Door(const std::string& name) { return Get<DoorObj>(name); }
  int SpriteOf(const std::string& name) { return Get<SwitchableSprite>(name)->GetCurrentId(); }
  // Looks up by full path because both sides of a door have children of the same name. Being shown
  // needs all parents active too. A path that matches nothing also gives false.
  bool Shown(const std::string& path) {
    Transform* t = nullptr;
    for (GameObject* go : GetEngine().AllObjects())
      if (go->Path() == path) t = &go->GetTransform();
    return t && t->GetGameObject()->ActiveInHierarchy();
  }
  glm::vec2 Pos(const std::string& name) { return glm::vec2(Named(name)->GetTransform().Position()); }
  // Asking also silences everything, so the next call tells only of sounds started since this one.
  // Call it once per check, and call it without using the result to clear old sounds.
  bool Heard(AudioManager::Sounds sound) {
    AudioManager* audio = Get<AudioManager>("Audio");
    const bool heard = audio->IsPlaying(sound);
    audio->StopAllSound();
    return heard;
  }
  // The state this object's class adds to the dump.
  json Dumped(const std::string& name, const std::string& component) {
    // Parses a fresh dump on each call, so the result is a snapshot that does not follow later
    // changes. The first object with the name is used; with none the result is JSON null. The
    // component must have an entry in the object's state.
    const json world = json::parse(DumpWorld(GetEngine()));
    for (const json& scene : world["scenes"])
      for (const json& o : scene["objects"])
        if (o["name"] == name) return o["state"][component];
    return nullptr;
  }

  // What Room was last given, for ComeBack to load again.
  std::vector<std::string> m_objects;
};

// Compares within a thousandth of a unit per axis, since positions pass through float arithmetic
// and parent transforms.
void ExpectNear(glm::vec2 a, glm::vec2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

// Doors --------------------------------------------------------------------------------------------

TEST_F(HomeDoors, TapOpensTheDoorShowsWhatIsBehindAndTurnsTheOtherSide) {
  Room({DoorPair()});
  ASSERT_NE(Door("R_Door"), nullptr);
  EXPECT_EQ(Door("R_Door")->GetStatusDoor(), Status::Close);
  EXPECT_FALSE(Shown("R_Door/Home_Door_Teddy"));
  EXPECT_TRUE(Shown("R_Door/Home_Door_Decor/Home_Door_Flowers"));

  // A door's position is at its foot, so the tap goes 1.5 units higher, onto the door itself.
  Tap(kDoor + glm::vec2(0, 1.5f));
  EXPECT_EQ(Door("R_Door")->GetStatusDoor(), Status::Open);
  EXPECT_EQ(SpriteOf("R_Door"), 1);
  EXPECT_TRUE(Shown("R_Door/Home_Door_Teddy"));
  EXPECT_FALSE(Shown("R_Door/Home_Door_Decor/Home_Door_Flowers")) << "the flowers are on the closed door only";
  // The link carries over the status and the picture, but not the objects each side shows or
  // hides.
  EXPECT_EQ(Door("R_DoorBack")->GetStatusDoor(), Status::Open);
  EXPECT_EQ(SpriteOf("R_DoorBack"), 1);
  EXPECT_FALSE(Shown("R_DoorBack/Home_Door_Teddy")) << "what lies behind the other side is its own";
  EXPECT_TRUE(Heard(AudioManager::Sounds::Cabinet_wood));

  // This tap toggles the back side's own things and only mirrors the status to the front. The
  // front's teddy was shown by the front's own tap, so it stays visible although the front is now
  // closed.
  Tap(kDoorBack + glm::vec2(0, 1.5f));
  EXPECT_EQ(Door("R_Door")->GetStatusDoor(), Status::Close);
  EXPECT_EQ(SpriteOf("R_Door"), 0);
  EXPECT_EQ(Door("R_DoorBack")->GetStatusDoor(), Status::Close);
  EXPECT_EQ(SpriteOf("R_DoorBack"), 0);
  EXPECT_TRUE(Shown("R_Door/Home_Door_Teddy")) << "closing from the other side leaves this side's things";
  EXPECT_FALSE(Shown("R_DoorBack/Home_Door_Teddy"));

  // Opens the door again, so that the room is left with an open door to restore.
  Tap(kDoor + glm::vec2(0, 1.5f));
  ComeBack();
  EXPECT_EQ(Door("R_Door")->GetStatusDoor(), Status::Open);
  EXPECT_TRUE(Shown("R_Door/Home_Door_Teddy"));
  EXPECT_FALSE(Shown("R_Door/Home_Door_Decor/Home_Door_Flowers")) << "a door open when the room opens has no flowers";
  // Closes the door once more, so the dump below is checked against a state changed after loading,
  // not the restored one.
  Tap(kDoor + glm::vec2(0, 1.5f));

  const json dumped = Dumped("R_Door", "DoorObj");
  EXPECT_EQ(dumped["status"], "Close");
  EXPECT_EQ(dumped["locked"], false);
  EXPECT_EQ(dumped["spriteIndex"], 0);
  EXPECT_EQ(dumped["linkDoor"], "R_DoorBack");
}

// The state is the switcher's saved index, which the switcher restores when it starts: before or
// after the door's own start, the door reads it at the end of the first frame.
struct OrderCase {
  const char* name;
  // True lists SwitchableSprite ahead of DoorObj in the object's components, false the other way
  // round.
  bool switcherFirst;
};

class DoorReload : public HomeDoors, public ::testing::WithParamInterface<OrderCase> {};

// Written out in full instead of using the template, because the order of the components is what
// varies. The collider reaches from the foot to 3.6 above it and 0.9 to each side: at kDoor that
// is x -6.9 to -5.1, at kDoorBack x -4.4 to -2.6, so a tap meets just one door.
std::string DoorInOrder(const std::string& name, glm::vec2 pos, const std::string& link, bool switcherFirst) {
  const std::string door = R"({"type": "DoorObj", "_switchableSprite": ")" + name + R"(", "_linkDoor": ")" + link +
                           R"(", "affectedObjects": [")" + name + R"(_Behind"], "m_DoorCloseEffectedObjects": [")" +
                           name + R"(_Front"]})";
  // The order of the data matters: index 0 is the closed picture and index 1 the open one, and the
  // door takes its status from that index.
  const std::string switcher = R"({"type": "SwitchableSprite", "_isLooping": true, "_switchInfos": {"spriteTarget": ")" +
                               name + R"(", "data": [{"spritesToSwitch": "Home_Door_Closed"}, {"spritesToSwitch": "Home_Door_Open"}]}})";
  const std::string first = switcherFirst ? switcher : door;
  const std::string second = switcherFirst ? door : switcher;
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + At(pos) + R"(, "components": [)" +
         first + ", " + second + R"(, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
         {"type": "BoxCollider2D", "size": [1.8, 3.6], "offset": [0, 1.8]},
         {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" +
         name + R"("}, {"type": "Tap2D", "_switchable": ")" + name + R"(", "_keloGameObject": ")" + name + R"("}],
         "children": [{"name": ")" + name + R"(_Behind", "id": ")" + name + R"(_Behind", "active": false},
                      {"name": ")" + name + R"(_Front", "id": ")" + name + R"(_Front"}]})";
}

TEST_P(DoorReload, AnOpenedDoorAndItsOtherSideAreOpenWhenTheRoomOpensAgain) {
  const bool first = GetParam().switcherFirst;
  // Each door links to the other, and both use the same component order, so the case covers the
  // tapped side and the mirrored side alike.
  Room({DoorInOrder("A", kDoor, "B", first), DoorInOrder("B", kDoorBack, "A", first)});
  Tap(kDoor + glm::vec2(0, 1.5f));
  ASSERT_EQ(Door("A")->GetStatusDoor(), Status::Open);

  ComeBack();
  // B was never tapped, only mirrored from A. After loading it must still show its own things,
  // since it now sets them from the restored index and not from a tap.
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Door(name)->GetStatusDoor(), Status::Open);
    EXPECT_EQ(SpriteOf(name), 1) << "flag and index agree";
    EXPECT_TRUE(Shown(std::string(name) + "/" + name + "_Behind"));
    EXPECT_FALSE(Shown(std::string(name) + "/" + name + "_Front"));
  }
  // If status and index had been restored differently, this tap would move one to open and the
  // other to closed. Checking both after it catches that.
  Tap(kDoor + glm::vec2(0, 1.5f));
  EXPECT_EQ(Door("A")->GetStatusDoor(), Status::Close);
  EXPECT_EQ(SpriteOf("A"), 0) << "the first tap after coming back closes it";
  EXPECT_EQ(SpriteOf("B"), 0);
}

INSTANTIATE_TEST_SUITE_P(ComponentOrders, DoorReload,
                         ::testing::Values(OrderCase{"SwitcherBeforeDoor", true}, OrderCase{"DoorBeforeSwitcher", false}),
                         [](const auto& info) { return CaseName(info.param.name); });

// Which doors key holes lock: a linked tap component with no list is open, with an empty list shut
// for good; a door without a linked tap component is never locked by holes, whatever its list.
struct LockCase {
  const char* name;
  // Chooses both template and door class: true gives the secret door with its linked tap
  // component, false the ordinary door.
  bool linkTap;
  const char* holes;  // the m_SecretKeyObj field, or "" for none
  bool opens;
};

class DoorLockRule : public HomeDoors, public ::testing::WithParamInterface<LockCase> {};

TEST_P(DoorLockRule, TapOpensOnlyWhatTheLockRuleAllows) {
  const LockCase& c = GetParam();
  // The template's secret door links its tap component; the ordinary door does not.
  std::string fields = std::string(R"({"type": ")") + (c.linkTap ? "DoorSecretObj" : "DoorObj") + R"(")";
  // The test on the first character tells "" from "[]": the first leaves the field out, the second
  // writes an empty list, and the lock rule treats them differently. The object is still open
  // here; its closing brace is added in the next statement.
  if (*c.holes) fields += std::string(R"(, "m_SecretKeyObj": )") + c.holes;
  // The hole is always a child of the door, even in cases that do not list it, so only the list
  // field decides the outcome.
  const std::string door = Placed(c.linkTap ? "SecretDoor" : "Door", "R_D", kSecretDoor, fields + "}",
                                  Hole("R_DoorHole", kDoorHole - kSecretDoor, "R_Key"));
  // The key lies on the floor and is never carried, so the hole stays empty throughout.
  Room({door, Placed("Key", "R_Key", kFloorKey)});
  // The tap lands at 0.4 above the foot, below the hole at 0.9, so it is meant for the door and
  // not the hole.
  Tap(kSecretDoor + glm::vec2(0, 0.4f));
  // Status and picture are checked separately because the door keeps one and the sprite switcher
  // the other.
  EXPECT_EQ(Door("R_D")->GetStatusDoor() == Status::Open, c.opens);
  EXPECT_EQ(SpriteOf("R_D"), c.opens ? 1 : 0) << "a refused tap leaves the picture as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Holes, DoorLockRule,
    ::testing::Values(LockCase{"LinkedTapNoList", true, "", true}, LockCase{"LinkedTapEmptyList", true, "[]", false},
                      LockCase{"LinkedTapKeyMissing", true, R"(["R_DoorHole"])", false},
                      LockCase{"UnlinkedTapEmptyList", false, "[]", true},
                      LockCase{"UnlinkedTapKeyMissing", false, R"(["R_DoorHole"])", true}),
    [](const auto& info) { return CaseName(info.param.name); });

// Keys ---------------------------------------------------------------------------------------------

TEST_F(HomeDoors, KeyInItsHoleUnlocksTheDoorAndTakingItOutLocksItAgain) {
  // The second key is alike but for its name and lies 3.5 units to the right, at (5, -2.7).
  Room({SecretDoor("R_Key"), Placed("Key", "R_Key", kFloorKey), Placed("Key", "R_OtherKey", kFloorKey + glm::vec2(3.5f, 0))});
  Tap(kSecretDoor + glm::vec2(0, 0.4f));
  EXPECT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Close) << "locked";
  EXPECT_FALSE(Get<Tap2D>("R_SecretDoor")->IsTapEnabled());
  EXPECT_FALSE(Heard(AudioManager::Sounds::Cabinet_wood)) << "a locked door makes no sound";
  EXPECT_EQ(Dumped("R_SecretDoor", "DoorSecretObj")["locked"], true);

  Carry(kFloorKey + glm::vec2(3.5f, 0), kDoorHole);
  EXPECT_FALSE(Get<SecretKeyObj>("R_DoorHole")->isUnlocked()) << "the wrong key";
  // Takes the wrong key back to its place, so that the right one finds an empty hole.
  Carry(kDoorHole, kFloorKey + glm::vec2(3.5f, 0));
  Frames(60);

  // Let go slightly off centre, so the position check proves a snap and not just an exact drop.
  // Only two frames pass, so the click is still playing when it is asked for below.
  Carry(kFloorKey, kDoorHole + glm::vec2(0.1f, -0.15f), 2);
  EXPECT_TRUE(Get<SecretKeyObj>("R_DoorHole")->isUnlocked());
  ExpectNear(Pos("R_Key"), kDoorHole, "the key snaps into the middle of the hole");
  EXPECT_TRUE(Heard(AudioManager::Sounds::Keys_In_Ignition));
  // The check above stopped the click. Were it started on each frame the key rests in the hole, it
  // would be playing again by now.
  Frames(10);
  EXPECT_FALSE(Heard(AudioManager::Sounds::Keys_In_Ignition)) << "once per insertion";
  const json hole = Dumped("R_DoorHole", "SecretKeyObj");
  EXPECT_EQ(hole["key"], "R_Key");
  EXPECT_EQ(hole["unlocked"], true);

  // Tapped 0.3 to the left, away from the key now sitting 0.35 to the right, so the finger does
  // not pick the key up.
  Tap(kSecretDoor + glm::vec2(-0.3f, 0.4f));
  EXPECT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Open);
  EXPECT_TRUE(Shown("R_SecretDoor/Home_SecretDoor_Treasure"));

  Carry(kDoorHole, kFloorKey);
  EXPECT_FALSE(Get<SecretKeyObj>("R_DoorHole")->isUnlocked());
  EXPECT_TRUE(Get<KeloGameObj>("R_Key")->activeFall()) << "out of the hole it falls again";
  EXPECT_LT(Pos("R_Key").y, -2.0f) << "it fell to the floor";
  EXPECT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Open) << "an open door stays open";
  // Without the key the tap component is off again, and that blocks closing just as it blocks
  // opening.
  Tap(kSecretDoor + glm::vec2(-0.3f, 0.4f));
  EXPECT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Open) << "but cannot be shut without the key";
}

TEST_F(HomeDoors, KeyThatIsGoneNoLongerUnlocksItsHole) {
  Room({SecretDoor("R_Key"), Placed("Key", "R_Key", kFloorKey)});
  Carry(kFloorKey, kDoorHole);
  ASSERT_TRUE(Get<SecretKeyObj>("R_DoorHole")->isUnlocked());
  GetEngine().Destroy(Named("R_Key"));
  // Gives the destroyed key time to disappear and the hole and door time to notice. The door must
  // lock again although nobody dragged the key out.
  Frames(2);
  EXPECT_FALSE(Get<SecretKeyObj>("R_DoorHole")->isUnlocked());
  EXPECT_FALSE(Get<Tap2D>("R_SecretDoor")->IsTapEnabled());
}

TEST_F(HomeDoors, SecretDoorWithItsOwnKeyListLockedRefusesTapsEvenWhenTheTapIsNotLocked) {
  // The holes of listSecretKeys only: the door's own lock rule lets taps through.
  Room({Placed("SecretDoor", "R_SecretDoor", kSecretDoor, R"({"type": "DoorSecretObj", "listSecretKeys": ["R_DoorHole"]})",
               Hole("R_DoorHole", kDoorHole - kSecretDoor, "R_Key")),
        Placed("Key", "R_Key", kFloorKey)});
  // The linked tap component has no m_SecretKeyObj list, so it accepts the tap; the door itself
  // has to refuse it, and the picture must not change either.
  Tap(kSecretDoor + glm::vec2(0, 0.4f));
  EXPECT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Close);
  EXPECT_EQ(SpriteOf("R_SecretDoor"), 0);
  Carry(kFloorKey, kDoorHole);
  Tap(kSecretDoor + glm::vec2(-0.3f, 0.4f));
  EXPECT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Open);
  EXPECT_EQ(SpriteOf("R_SecretDoor"), 1);
}

// The piggy bank -------------------------------------------------------------------------------------

TEST_F(HomeDoors, BrokenPiggysKeyOpensTheDoorAndEverythingIsAsLeftWhenTheRoomOpensAgain) {
  Room({SecretDoor("R_Key"), Piggy()});
  EXPECT_FALSE(Named("R_Key")->ActiveSelf()) << "hidden inside";
  Tap(kPiggy + glm::vec2(0, 0.3f));
  EXPECT_TRUE(Get<PiggyObj>("R_Piggy")->IsBroken());
  EXPECT_TRUE(Named("R_Key")->ActiveSelf());
  EXPECT_EQ(Dumped("R_Piggy", "PiggyObj")["keyShown"], true);

  Carry(kPiggyKey, kDoorHole);
  ASSERT_TRUE(Get<SecretKeyObj>("R_DoorHole")->isUnlocked());
  // The door is opened as well, so key, piggy and door all have a changed state to bring back at
  // once.
  Tap(kSecretDoor + glm::vec2(-0.3f, 0.4f));
  ASSERT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Open);

  // The result is not used: the call only silences the click of the insertion, so that the check
  // after the reload cannot hear it.
  Heard(AudioManager::Sounds::Keys_In_Ignition);
  ComeBack();
  Frames(5);
  EXPECT_FALSE(Heard(AudioManager::Sounds::Keys_In_Ignition)) << "a key left in its hole makes no click when the room opens";
  EXPECT_TRUE(Get<PiggyObj>("R_Piggy")->IsBroken()) << "the broken look is kept";
  EXPECT_TRUE(Named("R_Key")->ActiveSelf()) << "and a broken piggy shows its key";
  // The room's JSON puts the key inside the piggy and inactive, so both its place and its being
  // visible must come from the save.
  ExpectNear(Pos("R_Key"), kDoorHole, "the key is where it was left");
  EXPECT_TRUE(Get<SecretKeyObj>("R_DoorHole")->isUnlocked());
  EXPECT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Open);
  EXPECT_TRUE(Get<Tap2D>("R_SecretDoor")->IsTapEnabled());
  Tap(kSecretDoor + glm::vec2(-0.3f, 0.4f));
  EXPECT_EQ(Door("R_SecretDoor")->GetStatusDoor(), Status::Close) << "the door still answers its key";
}

TEST_F(HomeDoors, KeyTakenOutOfABrokenPiggyStaysWhereItWasLeft) {
  Room({Piggy()});
  Tap(kPiggy + glm::vec2(0, 0.3f));
  Carry(kPiggyKey, kFloorKey);
  // Measured after the drop and not taken from kFloorKey, because a key let go may still fall a
  // little.
  const glm::vec2 left = Pos("R_Key");
  ComeBack();
  Frames(5);
  EXPECT_TRUE(Named("R_Key")->ActiveSelf());
  ExpectNear(Pos("R_Key"), left, "not back inside the piggy");
  // Breaking the piggy is what shows the key, so a second tap must not do that step again and move
  // the key.
  Tap(kPiggy + glm::vec2(0, 0.3f));
  ExpectNear(Pos("R_Key"), left, "tapping the broken piggy again leaves the key alone");
}

// The flag and the hidden cabinet --------------------------------------------------------------------

constexpr glm::vec2 kCabinet{-5.0f, 3.0f};
// The cabinet's open place, 1.8 units straight below where it starts.
constexpr glm::vec2 kCabinetOut{-5.0f, 1.2f};
constexpr glm::vec2 kPlace{-1.0f, 1.0f};
constexpr glm::vec2 kFlag{1.0f, -2.6f};

std::vector<std::string> FlagRoom() {
  // The target takes two numbers, so the z is cut off: "[-5, 1.2, 0]" up to its last comma is
  // "[-5, 1.2", and the "]}" added after it closes the array and then the component.
  return {Placed("SecretCabinet", "R_Cabinet", kCabinet,
                 R"({"type": "SecretCabinet", "_positionTarget": )" + At(kCabinetOut).substr(0, At(kCabinetOut).rfind(',')) + "]}"),
          Placed("SecretFlagPlace", "R_FlagPlace", kPlace, R"({"type": "SecretFlagPlace", "_secretObj": "R_Cabinet"})"),
          Placed("SecretFlag", "R_Flag", kFlag, R"({"type": "SecretFlagObj", "_secretPlace": "R_FlagPlace"})")};
}

TEST_F(HomeDoors, PlantingTheFlagSlidesTheCabinetOutAndPullingItSlidesItBack) {
  Room(FlagRoom());
  // Let go a little off the place's point, so the position check below shows that planting moves
  // the flag there.
  Carry(kFlag, kPlace + glm::vec2(0.1f, 0.1f));
  // Being planted means being a child of the place; pulled out, the flag has no parent again.
  ASSERT_EQ(Named("R_Flag")->GetTransform().Parent(), &Named("R_FlagPlace")->GetTransform()) << "planted";
  ExpectNear(Pos("R_Flag"), kPlace, "at the place's point");
  EXPECT_TRUE(Get<SecretFlagPlace>("R_FlagPlace")->IsSecretActive());
  ExpectNear(Pos("R_Cabinet"), kCabinetOut, "out after a second and a half");
  EXPECT_TRUE(std::string(log::LastLines()).find("OnMoveToTargetComplete") != std::string::npos);
  EXPECT_EQ(Dumped("R_Cabinet", "SecretCabinet")["state"], "open");
  EXPECT_EQ(Dumped("R_FlagPlace", "SecretFlagPlace")["flag"], "R_Flag");

  ComeBack();
  // The cabinet is placed in the wall again by the JSON and needs a second to slide out, so 80
  // frames leave some room.
  Frames(80);
  EXPECT_EQ(Named("R_Flag")->GetTransform().Parent(), &Named("R_FlagPlace")->GetTransform()) << "still planted";
  ExpectNear(Pos("R_Cabinet"), kCabinetOut, "a planted flag brings the cabinet out when the room opens");

  // Pressing on the flag is already enough to lift it and start the cabinet back, without moving
  // the finger.
  Down(kPlace);
  Frames(30);  // half of the second the cabinet takes
  const float halfway = Pos("R_Cabinet").y;
  // Halfway between 1.2 and 3.0 is 2.1. The limits of 1.5 and 2.7 accept any easing of the slide
  // but not a cabinet that stands still or jumps.
  EXPECT_GT(halfway, kCabinetOut.y + 0.3f);
  EXPECT_LT(halfway, kCabinet.y - 0.3f);
  // Released while the cabinet is still on its way in, so the place has to become active again in
  // the middle of a slide.
  Up(kPlace + glm::vec2(0, 0.05f));
  Frames(10);
  EXPECT_TRUE(Get<SecretFlagPlace>("R_FlagPlace")->IsSecretActive()) << "let go on its place it is planted again";
  Carry(kPlace, kFlag);
  EXPECT_EQ(Named("R_Flag")->GetTransform().Parent(), nullptr);
  EXPECT_FALSE(Get<SecretFlagPlace>("R_FlagPlace")->IsSecretActive());
  ExpectNear(Pos("R_Cabinet"), kCabinet, "back in the wall");
  EXPECT_TRUE(std::string(log::LastLines()).find("OnMoveToStartComplete") != std::string::npos);
}

// The shelf ------------------------------------------------------------------------------------------

std::string ClothesOrHat(const std::string& tmpl, const std::string& name, glm::vec2 pos) {
  // Unlike Placed, this takes the full template path and writes no id, so no field can refer to
  // these things by id; tests find them by name.
  return R"({"name": ")" + name + R"(", "template": ")" + tmpl + R"(", "position": )" + At(pos) + "}";
}

TEST_F(HomeDoors, LockedShelfKeepsItsHatUntilItsKeyIsInAndHoldsOneHatAndOneGarment) {
  // The cap starts as a child of the shelf, so its slot is filled from the outset. The sun hat and
  // the dress lie loose on the floor.
  Room({Placed("Shelves", "R_Shelves", kShelves, R"({"type": "ShelvesObj", "m_SecretKeyObj": ["R_ShelfHole"]})",
               Hole("R_ShelfHole", kShelfHole - kShelves, "R_ShelfKey") + ", " +
                   ClothesOrHat("Prefabs/Hats/Hat_Cap", "R_Cap", {0.0f, 0.2f})),
        Placed("Key", "R_ShelfKey", kFloorKey), ClothesOrHat("Prefabs/Hats/Hat_Sun", "R_SunHat", {-1.0f, -2.7f}),
        ClothesOrHat("Prefabs/Clothes/Dress_Pink", "R_Dress", {-2.5f, -2.7f})});
  const glm::vec2 cap = Pos("R_Cap");
  EXPECT_FALSE(Get<DragStuff>("R_Cap")->Enabled()) << "locked";
  // Grabbed 0.2 above its position, on the hat itself. The shelf locks its things by disabling
  // their DragStuff, so the carry moves nothing.
  Carry(cap + glm::vec2(0, 0.2f), {2.0f, -2.7f});
  ExpectNear(Pos("R_Cap"), cap, "a locked shelf's hat cannot be taken");
  EXPECT_EQ(Dumped("R_Shelves", "ShelvesObj")["locked"], true);

  Carry(kFloorKey, kShelfHole);
  ASSERT_TRUE(Get<SecretKeyObj>("R_ShelfHole")->isUnlocked());
  EXPECT_TRUE(Get<DragStuff>("R_Cap")->Enabled());

  // The shelf is unlocked by now, so it is the cap already there that makes it turn this hat away.
  Carry({-1.0f, -2.5f}, kShelves + glm::vec2(-0.3f, 0.4f));
  EXPECT_NE(Named("R_SunHat")->GetTransform().Parent(), &Named("R_Shelves")->GetTransform()) << "one hat only";
  EXPECT_LT(Pos("R_SunHat").y, -1.5f) << "the second hat falls to the floor";

  // Hat and garment have separate slots, so the cap does not keep the dress off.
  Carry({-2.5f, -2.5f}, kShelves + glm::vec2(0.2f, 0.1f));
  ASSERT_EQ(Named("R_Dress")->GetTransform().Parent(), &Named("R_Shelves")->GetTransform());
  EXPECT_EQ(SpriteOf("R_Dress"), 1) << "its shelf look";
  const json shelf = Dumped("R_Shelves", "ShelvesObj");
  EXPECT_EQ(shelf["locked"], false);
  EXPECT_EQ(shelf["hat"], "R_Cap");
  EXPECT_EQ(shelf["garment"], "R_Dress");

  ComeBack();
  Frames(5);
  // The JSON places the dress on the floor without a parent, so its place on the shelf can only
  // come from the save.
  EXPECT_EQ(Named("R_Dress")->GetTransform().Parent(), &Named("R_Shelves")->GetTransform()) << "kept on the shelf";
  EXPECT_EQ(SpriteOf("R_Dress"), 1);
  EXPECT_TRUE(Get<DragStuff>("R_Cap")->Enabled()) << "the key is still in";

  // Taken from its current position, since the shelf decides where the dress hangs.
  Carry(Pos("R_Dress") + glm::vec2(0, 0.2f), {-2.5f, -2.7f});
  EXPECT_EQ(Named("R_Dress")->GetTransform().Parent(), nullptr);
  EXPECT_EQ(SpriteOf("R_Dress"), 0) << "off the shelf, its worn look";
  EXPECT_LT(Pos("R_Dress").y, -1.5f);

  Carry(kShelfHole, kFloorKey);
  Frames(5);
  EXPECT_FALSE(Get<DragStuff>("R_Cap")->Enabled()) << "the key out, the shelf locks again";
}

TEST_F(HomeDoors, ShelfWithoutKeyHolesTakesAHatButNotOneThatIsWorn) {
  Room({Placed("Shelves", "R_Shelves", kShelves), ClothesOrHat("Prefabs/Hats/Hat_Cap", "R_Cap", {-1.0f, -2.7f}),
        ClothesOrHat("Prefabs/Hats/Hat_Sun", "R_Worn", {-3.0f, -2.7f})});
  EXPECT_EQ(Dumped("R_Shelves", "ShelvesObj")["locked"], false) << "no key holes at all: never locked";
  // A hat on a character's head follows its bone: passing the shelf does not take it.
  Named("R_Worn")->AddComponent<BoneFollower>();
  // Moved there directly, not by finger, as a hat on a walking character would be. It lies within
  // the shelf's reach, yet the follower must keep the shelf from taking it.
  Named("R_Worn")->GetTransform().SetPosition(glm::vec3(kShelves + glm::vec2(0, 0.3f), 0));
  Frames(3);
  EXPECT_EQ(Named("R_Worn")->GetTransform().Parent(), nullptr);
  Carry({-1.0f, -2.5f}, kShelves + glm::vec2(0.3f, 0.5f));
  EXPECT_EQ(Named("R_Cap")->GetTransform().Parent(), &Named("R_Shelves")->GetTransform());
  // Comes to 0.2, so the cap must end at (6, -0.3). It was let go 0.3 to the right of the middle,
  // which shows that the shelf centres it.
  const float dy = (0.55f - 0.15f) * 0.5f;  // half of (box size - box offset) of the cap
  ExpectNear(Pos("R_Cap"), kShelves + glm::vec2(0, dy), "the hat stands on the shelf's middle");
}

}  // namespace
}  // namespace pt::test
