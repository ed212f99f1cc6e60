// The baby corner and the bathroom in small rooms over a real save store, made from the game's own
// templates: the baby in its cot and over its potty, the milk bottle, the toilet's droppings with
// the flush and the trash bin, tissues and toilet paper, and the towel on its hook.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "characters/character_obj.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "fixtures/case_name.h"
#include "cli_fixture.h"
#include "game_fixture.h"
#include "objects/home/baby_care.h"
#include "objects/kitchen/trash_bin.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/audio/audio_system.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Sounds = AudioManager::Sounds;

// A stand-in for the cot (the baby knows it by its kind).
std::string Cot(glm::vec2 at) {
  // The box is raised by half its height and so stands on `at`: a cot at y -3 reaches from -3 to
  // -2, and a baby moved to -2.6 is inside it.
  return R"({"name": "Cot", "id": "Cot", "position": )" + At(at) + R"(, "components": [
      {"type": "PlainObj", "m_objectType": 55}, {"type": "BoxCollider2D", "size": [2, 1], "offset": [0, 0.5]}]})";
}
// The trigger reaches only 0.2 to each side, so a towel moved a few units away is clearly off it.
std::string Hook(glm::vec2 at) {
  return R"({"name": "Hook", "id": "Hook", "layer": "HitSurface", "position": )" + At(at) + R"(, "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [0.4, 0.4]}, {"type": "HitPoint"}]})";
}

// Lists the templates that objects create while running as well as those placed by the rooms: no
// room here names Baby_Shit or AToiletPaper, but the toilet, the potty and the paper givers need
// them.
constexpr const char* kTemplates[] = {
    "Prefabs/Home/Baby",        "Prefabs/Home/BabyMilk",    "Prefabs/Home/Potty",
    "Prefabs/BabyShit/Baby_Shit", "Prefabs/Home/Toilet",    "Prefabs/Home/ToiletSwitch",
    "Prefabs/Home/TissueBox",   "Prefabs/Home/ToiletPaper", "Prefabs/AToiletPaper/AToiletPaper",
    "Prefabs/Home/Towel",
};

// Its helpers ask Engine::Get() for the running engine, so they go on working after Relaunch has
// put a new one in m_next. After a relaunch, step with Run or Seconds.
class Home : public GameFixture {
 protected:
  Home() : m_data(Dir() / "data") {
    SoundFlag::Set(true);
    for (const char* path : kTemplates) UseGameTemplate(path);
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    m_store = AddStoreAndSound(GetEngine(), m_data);
    // Keeps the quest ids in the order they are reported, so a test can check both which came and
    // how often.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
  }
  // The reporter holds a pointer to this fixture, so it is cleared before anything goes. The
  // relaunched engine then ends while the other members still exist.
  ~Home() override {
    SetQuestReporter({});
    m_next.reset();
  }


  void Room(std::initializer_list<std::string> objects) {
    // Kept so that ReEnter loads the very same text; whatever differs after coming back was
    // brought by the save store. The three frames let the objects start and settle.
    m_room = SmallRoomJson(objects);
    ASSERT_TRUE(LoadScene("Room5", m_room)) << log::LastLines();
    Frames(3);
  }
  // Leaves for another room and comes back.
  void ReEnter() {
    // The room in between holds only a camera, so nothing there touches the saved state of the
    // first one.
    ASSERT_TRUE(LoadScene("Room6", SceneOf({MainCamera()})));
    Frames(2);
    ASSERT_TRUE(LoadScene("Room5", m_room));
    Frames(3);
  }
  // Ends this launch and starts the next on the same save folder, in the same room.
  void Relaunch() { ASSERT_TRUE(GameFixture::Relaunch(m_next, m_store, m_data, "Room5")); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Engine::Get().Frame(kFrame);
  }
  // Rounds to the nearest whole frame.
  void Seconds(double s) { Run(int(s / kFrame + 0.5)); }

  // The first live object of that name in the running launch.
  static GameObject* Obj(const std::string& name) {
    // An object being destroyed can still be listed, so dead ones are skipped. Returns null when
    // there is none, which the tests use to show that a thing is gone.
    for (GameObject* go : Engine::Get().AllObjects())
      if (go->Name() == name && go->IsAlive()) return go;
    return nullptr;
  }
  // Null when either the object or the component is not there. The helpers below follow the result
  // unchecked, so the names given to them must exist.
  template <class T>
  static T* Get(const std::string& name) {
    GameObject* go = Obj(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Sends the message straight to the object, past the finger and its hit testing.
  static void Tell(const std::string& name, EMsgType msg) { Get<KeloGameObj>(name)->Despatch(msg); }
  // Places the object without a finger, so it does not count as held unless a Touch was sent
  // before. The two frames let contacts at the new place be noticed.
  void MoveTo(const std::string& name, glm::vec2 at) {
    Obj(name)->GetTransform().SetPosition(glm::vec3(at, 0.0f));
    Run(2);
  }
  // The finger takes what is at `from`, carries it to `to` in steps and, with `let`, lets go.
  void Carry(glm::vec2 from, glm::vec2 to, bool let = true) {
    // Eight equal moves, one a frame, so the object passes through the places between and does not
    // jump. The eighth lands exactly on `to`, and two more frames pass there before the finger
    // lifts. With `let` false the finger stays down and the caller must lift it.
    Down(from);
    for (int i = 1; i <= 8; ++i) {
      const glm::vec2 p = from + (to - from) * (float(i) / 8.0f);
      FrameWith([&](Input& in) { in.FingerMove(0, Screen(p)); });
    }
    Frames(2);
    if (let) Up(to);
  }
  void Tap(glm::vec2 at) {
    Down(at);
    Up(at);
    Frames(1);
  }

  // Every live dropping of the running launch, and those among `carrier`'s children.
  static std::vector<BabyShit*> Droppings() {
    // Goes by the component and not by the name, so it finds the toilet's and the potty's alike.
    std::vector<BabyShit*> out;
    for (GameObject* go : Engine::Get().AllObjects())
      if (go->IsAlive())
        if (BabyShit* s = BabyShit::GetSelf(go)) out.push_back(s);
    return out;
  }
  // Counts direct children only, and needs the carrier to exist.
  static int DroppingsOn(const std::string& carrier) {
    int n = 0;
    for (BabyShit* s : Droppings())
      if (s->GetTransform().Parent() == &Obj(carrier)->GetTransform()) ++n;
    return n;
  }
  static ObjectSaveMgr* Lists() { return ObjectSaveMgr::Instance(); }
  static bool Playing(Sounds sound) { return AudioManager::GetInstance()->IsPlaying(sound); }
  // Seats the character through the toilet's own AttachChild, without a drag, so the moment of
  // sitting down is exact.
  static void Seat(const std::string& toilet, const std::string& who) {
    Get<ChairToilet>(toilet)->AttachChild(Obj(who)->GetTransform());
  }

  std::filesystem::path m_data;
  SaveStore* m_store = nullptr;
  std::unique_ptr<Engine> m_next;
  std::string m_room;
  std::vector<int> m_reports;
};

std::string Toilet(const std::string& name, glm::vec2 at) { return FromGameTemplate(name, "Prefabs/Home/Toilet", at); }
// The toilet is given by its id, and that is how the flush knows whose droppings to take.
std::string Flush(const std::string& name, glm::vec2 at, const std::string& toilet) {
  return FromGameTemplate(name, "Prefabs/Home/ToiletSwitch", at,
                R"({"type": "ToiletSwitchObj", "m_surfaceObject": ")" + toilet + R"("})");
}

// The toilet -------------------------------------------------------------------------------------

TEST_F(Home, TheToiletLeavesADroppingOneAndAHalfSecondsAfterACharacterSitsDown) {
  Room({Toilet("Toilet", {0, -3}), KidWithFace("Kid", {-5, -3})});
  Seat("Toilet", "Kid");
  EXPECT_EQ(Get<CharacterObj>("Kid")->GetCharacterState(), ECharacterStates::Sit);
  // One long frame and then one of 0.01 s bring the time to exactly 1.5 s, closer than normal
  // frames could place it.
  GetEngine().Frame(1.49f);
  EXPECT_TRUE(Droppings().empty()) << "not yet at 1.49 s";
  EXPECT_FALSE(Playing(Sounds::FART));
  GetEngine().Frame(0.01f);
  ASSERT_EQ(Droppings().size(), 1u) << "at 1.5 s";
  EXPECT_TRUE(Playing(Sounds::FART));

  BabyShit* shit = Droppings()[0];
  EXPECT_EQ(shit->ObjectType(), EGameObjType::Shit);
  // A search from the back limited to position 0 tests for a prefix; what follows the prefix tells
  // one dropping from another.
  EXPECT_EQ(shit->Name().rfind("Baby_Shit_", 0), 0u) << shit->Name();
  EXPECT_EQ(shit->GetTransform().Parent(), &Obj("Toilet")->GetTransform());
  const glm::vec3 p = shit->GetTransform().Position();
  EXPECT_NEAR(p.x, 0.0f, 1e-4f);
  // Comes to -2.15: the toilet at -3, then 0.75, then a further 0.1.
  EXPECT_NEAR(p.y, -3.0f + 0.75f + 0.1f, 1e-4f) << "half the seat's height above the seat";
  ASSERT_TRUE(Lists()->IsCreated(shit->Name())) << "the room's";
  // The room's list maps the name to the template, which is what it takes to make the object again
  // on a later visit. The saved transform checked next gives its place.
  EXPECT_EQ(Lists()->AddedObjList().at(shit->Name()), "Prefabs/BabyShit/Baby_Shit");
  EXPECT_TRUE(ObjectStateSave::KeyExists(shit->Name(), ESaveType::Transform));
}

TEST_F(Home, EverySeatingLeavesOneMoreDroppingAndTheToiletTakesASecondCharacter) {
  Room({Toilet("Toilet", {0, -3}), KidWithFace("Kid", {-5, -3}), KidWithFace("Other", {5, -3})});
  // The finger carries the kid onto the seat: the drag layer seats it through the toilet.
  Carry({-5, -2}, {0, -1.3f});
  Frames(10);
  ASSERT_EQ(Get<CharacterObj>("Kid")->GetCharacterState(), ECharacterStates::Sit) << log::LastLines();
  EXPECT_EQ(Obj("Kid")->GetTransform().Parent(), &Obj("Toilet")->GetTransform());
  EXPECT_TRUE(Get<ChairToilet>("Toilet")->IsPutable(Get<CharacterObj>("Other"))) << "it does not check who sits";
  // A tenth of a second over the 1.5 s delay.
  Seconds(1.6);
  EXPECT_EQ(DroppingsOn("Toilet"), 1);
  Seat("Toilet", "Other");
  // The kid is still the toilet's child here, so this is no new seating; only the other character
  // adds a dropping, which makes two.
  Seat("Toilet", "Kid");
  Seconds(1.6);
  EXPECT_EQ(DroppingsOn("Toilet"), 2) << "the kid sat there already: set down again where it sits, it makes none";
  // Taking the kid off first is what turns the next call into a new seating.
  Obj("Kid")->GetTransform().SetParent(nullptr);
  Seat("Toilet", "Kid");
  Seconds(1.6);
  EXPECT_EQ(DroppingsOn("Toilet"), 3);
  // A set drops equal names, so a size of three means that all three differ.
  std::set<std::string> names;
  for (BabyShit* s : Droppings()) names.insert(s->Name());
  EXPECT_EQ(names.size(), 3u) << "two made in one frame have names of their own";
}

TEST_F(Home, TheToiletTakesThingsOnlyOnASeatAsWideAsThem) {
  Room({Toilet("Toilet", {0, -3}),
        Prop("Small", {-6, -3}, {0.5f, 0.5f}, "", R"(, {"type": "BoxCollider2D", "size": [0.5, 0.5]})"),
        Prop("Wide", {6, -3}, {3, 0.5f})});
  auto* toilet = Get<ChairToilet>("Toilet");
  EXPECT_EQ(toilet->ObjectType(), EGameObjType::Chair);
  EXPECT_TRUE(toilet->IsPutable(Get<KeloGameObj>("Small")));
  EXPECT_FALSE(toilet->IsPutable(Get<KeloGameObj>("Wide")));
  // An infinite x means the toilet names no spot of its own for the thing.
  EXPECT_TRUE(std::isinf(toilet->GetPositionToPut(Get<KeloGameObj>("Small")).x)) << "left open";
}

TEST_F(Home, TheFlushTakesEveryDroppingOfItsToiletAndNoneElsewhere) {
  Room({Toilet("Toilet", {0, -3}), Toilet("Upstairs", {8, -3}), Flush("Flush", {0, 0}, "Toilet"),
        KidWithFace("Kid", {-5, -3}), KidWithFace("Other", {-8, -3})});
  Seat("Toilet", "Kid");
  Seat("Toilet", "Other");
  Seconds(1.6);
  // Moves the kid over from the first toilet. Its dropping there stays behind, so the two toilets
  // hold two and one.
  Seat("Upstairs", "Kid");
  Seconds(1.6);
  ASSERT_EQ(DroppingsOn("Toilet"), 2);
  ASSERT_EQ(DroppingsOn("Upstairs"), 1);
  // The names are copied before the flush, because the objects that hold them are gone afterwards.
  std::vector<std::string> flushed;
  for (BabyShit* s : Droppings())
    if (s->GetTransform().Parent() == &Obj("Toilet")->GetTransform()) flushed.push_back(s->Name());

  Tap({0, 0});
  Frames(2);
  EXPECT_TRUE(Playing(Sounds::Water_pouring2));
  EXPECT_EQ(DroppingsOn("Toilet"), 0);
  EXPECT_EQ(DroppingsOn("Upstairs"), 1) << "another toilet's";
  for (const std::string& name : flushed) {
    // A flushed dropping has to leave the list of created objects and lose its saved transform. If
    // either stayed, the room would still hold something of it at the next visit.
    EXPECT_FALSE(Lists()->IsCreated(name)) << name;
    EXPECT_FALSE(Lists()->IsDestroyed(name)) << "never a scene object, so never listed as thrown away";
    EXPECT_FALSE(ObjectStateSave::KeyExists(name, ESaveType::Transform)) << name;
  }
  ReEnter();
  EXPECT_EQ(DroppingsOn("Toilet"), 0) << "nothing comes back";
  EXPECT_EQ(DroppingsOn("Upstairs"), 1);
  // Null is accepted and counts as nothing flushed.
  EXPECT_EQ(ToiletSwitchObj::DestroyShit(nullptr), 0);
}

TEST_F(Home, ADroppingCarriedToTheBinLeavesTheRoomForGood) {
  Room({Toilet("Toilet", {0, -3}), KidWithFace("Kid", {-5, -3}), BinAt({5, -3})});
  Seat("Toilet", "Kid");
  Seconds(1.6);
  ASSERT_EQ(Droppings().size(), 1u);
  const std::string name = Droppings()[0]->Name();
  // The kid leaves the seat first: the finger would take it rather than what it sits on.
  Obj("Kid")->GetTransform().SetParent(nullptr);
  MoveTo("Kid", {-8, -3});
  const glm::vec3 p = Obj(name)->GetTransform().Position();
  // Taken slightly above its origin and let go over the bin, through the same finger path a player
  // uses.
  Carry({p.x, p.y + 0.15f}, {5, -2.6f});
  Frames(5);
  EXPECT_EQ(Obj(name), nullptr);
  EXPECT_TRUE(Playing(Sounds::Trash));
  EXPECT_EQ(Get<TrashBinObj>("Bin")->ThrownCount(), 1);
  // Gone from the created list and without a saved transform, it has nothing left to be restored
  // from, which the relaunch below confirms.
  EXPECT_FALSE(Lists()->IsCreated(name));
  EXPECT_FALSE(ObjectStateSave::KeyExists(name, ESaveType::Transform));
  Relaunch();
  EXPECT_TRUE(Droppings().empty()) << "gone after a restart too";
}

TEST_F(Home, ADroppingIsKeptAcrossARestartOnItsToiletUntilFlushed) {
  Room({Toilet("Toilet", {0, -3}), Flush("Flush", {0, 0}, "Toilet"), KidWithFace("Kid", {-5, -3})});
  Seat("Toilet", "Kid");
  Seconds(1.6);
  ASSERT_EQ(DroppingsOn("Toilet"), 1);
  const std::string name = Droppings()[0]->Name();
  // The kid gets up: it would sit down again when it comes back, and that is another seating.
  Carry({-5, -2}, {-8, -2});
  Frames(30);
  // If the kid were still seated, coming back could add droppings of its own and spoil the counts
  // below.
  ASSERT_EQ(Obj("Kid")->GetTransform().Parent(), nullptr);
  ReEnter();
  ASSERT_EQ(DroppingsOn("Toilet"), 1) << "after leaving the room";
  Relaunch();
  ASSERT_EQ(DroppingsOn("Toilet"), 1) << "after a restart";
  // The same name shows that the saved dropping came back and not a newly made one.
  EXPECT_EQ(Droppings()[0]->Name(), name);
  // The same sum as when it was made: -3 + 0.75 + 0.1.
  EXPECT_NEAR(Droppings()[0]->GetTransform().Position().y, -2.15f, 1e-3f) << "where it was left";
  // Sent as a message and stepped with Run, since the relaunched engine is the one running now.
  Get<ToiletSwitchObj>("Flush")->Despatch(EMsgType::Tap);
  Run(2);
  EXPECT_EQ(DroppingsOn("Toilet"), 0);
  Relaunch();
  EXPECT_TRUE(Droppings().empty()) << "flushed for good";
}

// The baby -----------------------------------------------------------------------------------------

std::string Baby(glm::vec2 at) { return FromGameTemplate("Baby", "Prefabs/Home/Baby", at); }

TEST_F(Home, TheBabyHeldIntoItsCotLiesAsleepAndStandsUpOnceOutOfIt) {
  struct Case {
    const char* what;
    bool held;
    bool asleep;
  };
  // Each turn loads the room again and ends with the baby at its starting place, so the second
  // case does not begin in the cot.
  for (const Case c : {Case{"held into the cot", true, true}, Case{"pushed into it untouched", false, false}}) {
    SCOPED_TRACE(c.what);
    Room({Baby({-6, -3}), Cot({0, -3})});
    auto* baby = Get<BabyObj>("Baby");
    EXPECT_EQ(baby->ObjectType(), EGameObjType::Baby);
    // The touch is the only difference between the two cases: being inside the cot is not enough,
    // the baby must be held there.
    if (c.held) Tell("Baby", EMsgType::Touch);
    MoveTo("Baby", {0, -2.6f});
    EXPECT_EQ(baby->IsSleep(), c.asleep);
    // Adding 360 and taking the remainder brings the angle into 0 to 360, so a baby lying at -90
    // reads as 270.
    EXPECT_NEAR(std::fmod(Obj("Baby")->GetTransform().EulerAngles().z + 360.0f, 360.0f), c.asleep ? 270.0f : 0.0f, 1e-3f);
    MoveTo("Baby", {-6, -3});
    EXPECT_FALSE(baby->IsSleep()) << "out of the cot";
    EXPECT_NEAR(std::fmod(Obj("Baby")->GetTransform().EulerAngles().z + 360.0f, 360.0f), 0.0f, 1e-3f);
  }
}

TEST_F(Home, TheBabyCriesOutWhenTouchedUnlessItAlreadyDoes) {
  Room({Baby({0, -3})});
  Tell("Baby", EMsgType::Touch);
  EXPECT_TRUE(Get<BabyObj>("Baby")->IsTouching());
  EXPECT_TRUE(Playing(Sounds::Baby));
  // The release makes the next touch a fresh one, so the single cry is not just the result of one
  // long touch.
  Tell("Baby", EMsgType::Release);
  Tell("Baby", EMsgType::Touch);
  int playing = 0;
  // Counts the sources still playing the cry; IsPlaying would say yes for one and for two alike.
  for (const auto& s : AudioManager::GetInstance()->AudioSources())
    if (s.soundEnum == Sounds::Baby && s.source) ++playing;
  EXPECT_EQ(playing, 1) << "a second touch does not start a second cry";
}

TEST_F(Home, TheBodyMovesForAHandAndComesBack) {
  Room({Baby({0, -3})});
  auto* baby = Get<BabyObj>("Baby");
  Transform* body = Obj("Baby")->GetTransform().GetChild(0);
  // The offsets add up: 0.3 + 0.3 gives 0.6 in x, and 0 + 0.1 gives 0.1 in y. They move the first
  // child, the body, and not the baby's own transform.
  baby->UpdatePosition({0.3f, 0, 0});
  baby->UpdatePosition({0.3f, 0.1f, 0});
  EXPECT_NEAR(body->LocalPosition().x, 0.6f, 1e-5f);
  EXPECT_NEAR(body->LocalPosition().y, 0.1f, 1e-5f);
  baby->ResetPosition();
  EXPECT_NEAR(glm::length(body->LocalPosition()), 0.0f, 1e-6f);
}

// The potty -----------------------------------------------------------------------------------------

TEST_F(Home, ThePottyMakesOneDroppingUntilThatOneIsGone) {
  Room({Baby({-6, -3}), FromGameTemplate("Potty", "Prefabs/Home/Potty", {0, -3}), BinAt({6, -3})});
  auto* potty = Get<JerryObj>("Potty");
  EXPECT_EQ(potty->ObjectType(), EGameObjType::JerryObj);
  // Over the potty but not touched, which must not be enough.
  MoveTo("Baby", {0, -2.8f});
  EXPECT_EQ(potty->BabyShit(), nullptr) << "only when the baby is held there";
  Tell("Baby", EMsgType::Touch);
  // Ten frames of the baby staying there, in which a potty that did not remember its dropping
  // would make more.
  Run(10);
  ASSERT_EQ(Droppings().size(), 1u) << "one, however long the baby sits";
  GameObject* shit = potty->BabyShit();
  ASSERT_NE(shit, nullptr);
  // The plain name, without the ending that the toilet's droppings get: the potty has one at a
  // time, and the room does not list it.
  EXPECT_EQ(shit->Name(), "Baby_Shit");
  EXPECT_EQ(shit->GetTransform().Parent(), &Obj("Potty")->GetTransform());
  // Comes to -2.5.
  EXPECT_NEAR(shit->GetTransform().Position().y, -3.0f + 0.5f, 1e-4f) << "the potty's height above it";
  EXPECT_TRUE(Get<PlayableParticleSystem>("Potty_Puff")->IsPlaying());
  EXPECT_FALSE(Lists()->IsCreated("Baby_Shit")) << "not the room's";

  // Thrown away, no list learns its name; the potty makes the next one.
  Tell("Baby", EMsgType::Release);
  Get<BabyShit>("Baby_Shit")->Despatch(EMsgType::Touch);
  MoveTo("Baby_Shit", {6, -3});
  // The release over the bin is what throws it away; moving it there while held is not enough by
  // itself.
  Get<BabyShit>("Baby_Shit")->Despatch(EMsgType::Release);
  Run(2);
  EXPECT_TRUE(Droppings().empty());
  // The potty's reference has to be empty again, as it makes a new dropping only when it has none.
  EXPECT_EQ(potty->BabyShit(), nullptr);
  EXPECT_FALSE(Lists()->IsDestroyed("Baby_Shit"));
  EXPECT_TRUE(Playing(Sounds::Trash));
  Tell("Baby", EMsgType::Touch);
  Run(2);
  EXPECT_EQ(Droppings().size(), 1u) << "the baby held over it again";
  Tell("Baby", EMsgType::Release);
  // The potty's dropping is in no list of the room, so there is nothing to make it from when the
  // room loads again.
  ReEnter();
  EXPECT_TRUE(Droppings().empty()) << "a potty's dropping vanishes with the room";
}

// The milk bottle -------------------------------------------------------------------------------------

TEST_F(Home, TheBottleLetGoOnTheBabySticksAtItsMouthTiltedAndReportsOnce) {
  // The room sets the quest id on the bottle, so the 105 reported below can only be its own.
  Room({Baby({0, -3}), FromGameTemplate("BabyMilk", "Prefabs/Home/BabyMilk", {-5, -3},
                              R"({"type": "BabyMilkObj", "m_questIdentity": 105})")});
  auto* milk = Get<BabyMilkObj>("BabyMilk");
  // Brings the angle into 0 to 360, so that it compares directly with the tilt of 145 degrees.
  auto angle = [&] { return std::fmod(Obj("BabyMilk")->GetTransform().LocalEulerAngles().z + 360.0f, 360.0f); };
  Carry({-5, -3.2f}, {0, -2.8f});
  // Half a second at rest on the baby, in which a report made per frame would show up many times.
  Frames(30);
  EXPECT_EQ(milk->Baby(), Get<BabyObj>("Baby"));
  EXPECT_EQ(Obj("BabyMilk")->GetTransform().Parent(), &Obj("Baby")->GetTransform());
  EXPECT_NEAR(glm::length(Obj("BabyMilk")->GetTransform().LocalPosition()), 0.0f, 1e-4f) << "at the body's point";
  EXPECT_NEAR(angle(), 145.0f, 1e-3f);
  EXPECT_EQ(m_reports, std::vector<int>{105}) << "once, however long it stays";

  // Picked up again it straightens over the baby; given again it reports again.
  // Tilted, the bottle's box stands up and to the right of the mouth.
  Down({0.13f, -2.82f});
  // Small moves close to the mouth: the bottle is held again but has not left the baby, so it must
  // straighten because of the finger and not the distance.
  for (int i = 0; i < 4; ++i) FrameWith([&](Input& in) { in.FingerMove(0, Screen({0.2f, -2.8f})); });
  EXPECT_NEAR(angle(), 0.0f, 1e-3f);
  Up({0.2f, -2.8f});
  Frames(10);
  EXPECT_NEAR(angle(), 145.0f, 1e-3f);
  EXPECT_EQ(m_reports, (std::vector<int>{105, 105}));

  ReEnter();
  // The saved parent is put back on loading. That must restore the tilt without passing for a
  // feeding, so the reports stay at two.
  EXPECT_EQ(Obj("BabyMilk")->GetTransform().Parent(), &Obj("Baby")->GetTransform()) << "still drinking";
  EXPECT_NEAR(angle(), 145.0f, 1e-3f);
  Run(10);
  EXPECT_EQ(m_reports, (std::vector<int>{105, 105})) << "coming back is no new feeding";
}

TEST_F(Home, TheBottleLetGoAwayFromTheBabyFalls) {
  Room({Baby({5, -3}), FromGameTemplate("BabyMilk", "Prefabs/Home/BabyMilk", {-5, -3})});
  // Brought onto the baby but not let go, so the bottle has met it before being taken away.
  Carry({-5, -3.2f}, {4.8f, -2.8f}, false);
  // Draws the bottle back in steps with the finger down, so its contact with the baby ends before
  // the release. A bottle that still remembered the baby would stick to it.
  for (float x = 4.8f; x >= 0.0f; x -= 0.6f) FrameWith([&](Input& in) { in.FingerMove(0, Screen({x, 0})); });
  Frames(2);
  Up({0, 0});
  Frames(60);
  EXPECT_EQ(Get<BabyMilkObj>("BabyMilk")->Baby(), nullptr);
  EXPECT_EQ(Obj("BabyMilk")->GetTransform().Parent(), nullptr);
  EXPECT_NEAR(Obj("BabyMilk")->GetTransform().Position().y, -2.0f + 0.45f, 1e-3f) << "it hangs from its teat: on the floor";
  EXPECT_TRUE(m_reports.empty());
}

// Tissues and toilet paper ------------------------------------------------------------------------------

struct GiverCase {
  // Also becomes the name of the test through CaseName, so the texts must differ.
  const char* what;
  const char* path;
  float height;  // of the giver's collider
};

// Home is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class Givers : public Home, public ::testing::WithParamInterface<GiverCase> {};

TEST_P(Givers, EachTapHandsOutOneSheetStandingOnIt) {
  const GiverCase& c = GetParam();
  Room({FromGameTemplate("Giver", c.path, {2, -3})});
  std::set<std::string> names;
  for (int i = 1; i <= 3; ++i) {
    Tap({2, -2.8f});
    // Nobody takes the sheets away, so they stay children of the giver and their number equals the
    // number of taps.
    std::vector<AToiletPaper*> sheets = Obj("Giver")->GetComponentsInChildren<AToiletPaper>();
    ASSERT_EQ(sheets.size(), size_t(i));
    // The last child found is the newest sheet.
    AToiletPaper* sheet = sheets.back();
    names.insert(sheet->Name());
    EXPECT_EQ(sheet->Name().rfind("AToiletPaper_", 0), 0u) << sheet->Name();
    // Half the collider's height above the giver: -2.7 for the tissue box and -2.725 for the
    // toilet roll.
    EXPECT_NEAR(sheet->GetTransform().Position().y, -3.0f + c.height / 2, 1e-4f);
    EXPECT_FALSE(Lists()->IsCreated(sheet->Name())) << "not the room's";
  }
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(Get<KeloGameObj>("Giver")->ObjectType(), EGameObjType::ToiletPaper);
  ReEnter();
  EXPECT_TRUE(Obj("Giver")->GetComponentsInChildren<AToiletPaper>().empty()) << "sheets vanish with the room";
}

INSTANTIATE_TEST_SUITE_P(Home, Givers,
                         ::testing::Values(GiverCase{"tissue box", "Prefabs/Home/TissueBox", 0.6f},
                                           GiverCase{"toilet roll", "Prefabs/Home/ToiletPaper", 0.55f}),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(Home, ASheetRubbedOnACharacterWhileHeldCrumplesAndStaysCrumpled) {
  Room({FromGameTemplate("Box", "Prefabs/Home/TissueBox", {-5, -3}), KidWithFace("Kid", {3, -3})});
  Tap({-5, -2.8f});
  ASSERT_EQ(Obj("Box")->GetComponentsInChildren<AToiletPaper>().size(), 1u);
  AToiletPaper* sheet = Obj("Box")->GetComponentsInChildren<AToiletPaper>()[0];
  const std::string name = sheet->Name();
  // Lying against the face untouched it stays clean; rubbed there by the finger it crumples.
  MoveTo(name, {3, -1.1f});
  EXPECT_FALSE(sheet->IsCrumpled());
  // Takes the sheet off the face again, so that the drag below brings it there in the finger's
  // hold.
  MoveTo(name, {-2, -2.5f});
  // The finger stays down, so the next check sees the sheet crumple during the rubbing and not at
  // the release.
  Carry({-2, -2.4f}, {3, -1.1f}, false);
  EXPECT_TRUE(sheet->IsCrumpled());
  EXPECT_EQ(Obj(name)->GetComponent<SwitchableSprite>()->GetCurrentId(), 1);
  Up({3, -1.1f});
  Frames(60);
  EXPECT_TRUE(sheet->IsCrumpled()) << "let go, it stays crumpled";
  // Starts at 0, so the 1 expected below must have been read from the store.
  int saved = 0;
  EXPECT_TRUE(ObjectStateSave::Load(name, saved, 0, ESaveType::SpriteId));
  EXPECT_EQ(saved, 1);
}

// The parameter is the sheet's _removeable flag: one run with it as the template has it, one with
// it turned off.
class SheetsInTheBin : public Home, public ::testing::WithParamInterface<bool> {};

TEST_P(SheetsInTheBin, ARemovableSheetLetGoOverTheBinIsThrownAwayLeavingNoTrace) {
  const bool removable = GetParam();
  // Rewrites the template in the test's own folder. This must come before the room loads and the
  // roll hands out a sheet made from it. The flag is set on the first component, so the order of
  // the components in the template matters.
  if (!removable) {
    const std::filesystem::path path = Dir() / "Prefabs/AToiletPaper/AToiletPaper.json";
    nlohmann::json sheetTemplate = nlohmann::json::parse(std::ifstream(path));
    sheetTemplate["components"][0]["_removeable"] = false;
    std::ofstream(path) << sheetTemplate.dump();
  }
  Room({FromGameTemplate("Roll", "Prefabs/Home/ToiletPaper", {-5, -3}), BinAt({5, -3})});
  Tap({-5, -2.8f});
  const std::string name = Obj("Roll")->GetComponentsInChildren<AToiletPaper>()[0]->Name();
  // Moves the sheet clear of the roll, so the finger starts its drag on the sheet alone.
  MoveTo(name, {-2, -2.6f});
  Carry({-2, -2.5f}, {5, -2.5f});
  Frames(5);
  EXPECT_EQ(Obj(name) == nullptr, removable);
  // One flag decides the destruction, the sound and the bin's count together; a kept sheet must
  // cause none of the three.
  EXPECT_EQ(Get<AudioManager>("Audio")->IsPlaying(Sounds::Trash), removable);
  EXPECT_EQ(Get<TrashBinObj>("Bin")->ThrownCount(), removable ? 1 : 0);
  EXPECT_FALSE(Lists()->IsDestroyed(name)) << "never the room's, so never listed";
  // Holds for the removable sheet too: the list of destroyed objects is for those the room itself
  // would make again.
  EXPECT_TRUE(Lists()->DestroyedObjList().empty());
}

INSTANTIATE_TEST_SUITE_P(Home, SheetsInTheBin, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Removable" : "Kept"); });

// The towel -------------------------------------------------------------------------------------------

TEST_F(Home, TheTowelHangsFlatOnItsHookAndGoesLooseOffIt) {
  Room({Hook({0, 0}), FromGameTemplate("Towel", "Prefabs/Home/Towel", {0, -1})});
  auto* sprite = Get<SwitchableSprite>("Towel");
  // It starts one unit below the hook and already counts as hung, with no move or touch.
  EXPECT_EQ(sprite->GetCurrentId(), 0) << "hung";
  MoveTo("Towel", {5, -3});
  EXPECT_EQ(sprite->GetCurrentId(), 1) << "loose once off the hook";
  MoveTo("Towel", {0, -0.9f});
  EXPECT_EQ(sprite->GetCurrentId(), 0) << "hung again";
  // Taken off by the finger and let go on the floor, it lies loose.
  Carry({0, -0.5f}, {6, -2.5f});
  // Time to fall and come to rest, so the sprite is checked where the towel ends up.
  Frames(90);
  EXPECT_EQ(sprite->GetCurrentId(), 1);
  EXPECT_EQ(Get<TowelObj>("Towel")->ObjectType(), EGameObjType::TowelObj);
  ReEnter();
  // Both the place and the sprite must come back: the room's text still puts the towel under the
  // hook, where it would be hung.
  EXPECT_GT(Obj("Towel")->GetTransform().Position().x, 5.0f) << "where it was left";
  EXPECT_EQ(Get<SwitchableSprite>("Towel")->GetCurrentId(), 1) << "still loose in the room's next visit";
}

// What --dump shows ---------------------------------------------------------------------------------------

TEST_F(Home, TheDumpShowsTheBabyAndTheBathroom) {
  Room({Baby({0, -3}), Cot({0, -3}), Toilet("Toilet", {6, -3}), KidWithFace("Kid", {-5, -3}), Flush("Flush", {6, 0}, "Toilet")});
  // The baby already stands inside the cot's box, so the touch alone puts it to sleep.
  Tell("Baby", EMsgType::Touch);
  Run(3);
  Seat("Toilet", "Kid");
  // Past the 1.5 s delay, so the toilet has its dropping to report.
  Seconds(1.6);
  nlohmann::json baby, toilet, flush;
  Get<BabyObj>("Baby")->DumpState(baby);
  Get<ChairToilet>("Toilet")->DumpState(toilet);
  Get<ToiletSwitchObj>("Flush")->DumpState(flush);
  EXPECT_EQ(baby["isTouching"], true);
  EXPECT_EQ(baby["isSleep"], true);
  EXPECT_EQ(toilet["droppings"], 1);
  EXPECT_EQ(toilet["seated"], "Kid");
  EXPECT_EQ(flush["toilet"], "Toilet");
}


// The real program in the lab scene ------------------------------------------------------------------

class HomeLabRun : public GameRun {
 protected:
  // Returns a reference into the dump, or to a static null value when the object or component is
  // not found. Reading a key of that constant null throws, so a wrong name fails the test and does
  // not pass as empty.
  static const json& State(const json& dump, const std::string& name, const std::string& component) {
    static const json none;
    const json* o = Named(dump, name);
    return o && (*o)["state"].contains(component) ? (*o)["state"][component] : none;
  }
};

// Seated by the finger, the girl leaves a dropping that a restart keeps on the toilet; the flush
// takes it for good.
TEST_F(HomeLabRun, TheToiletsDroppingIsKeptAcrossARestartUntilTheFlush) {
  // The first dump comes 1.45 s after the drag, just short of the delay, and 0.2 s more carries
  // the time past 1.5 s. Only then is the girl dragged off, so the dropping is there before she
  // leaves.
  json d = Play("wait 10\ndrag -0.6 -3.0 1.6 -1.3 20\nwaitsec 1.45\ndump " + File("early.json") + "\nwaitsec 0.2\n"
                "drag 1.6 -1.6 -0.8 -3.3 20\nwait 90\n",
                "HomeLab");
  ASSERT_FALSE(d.is_discarded());
  // The parsed dump is a temporary, but it lives until the whole expectation has been evaluated,
  // so the reference into it holds.
  EXPECT_EQ(State(ReadDump("early.json"), "HomeLab_Toilet", "ChairToilet")["droppings"], 0) << "not yet";
  EXPECT_EQ(State(d, "HomeLab_Toilet", "ChairToilet")["droppings"], 1);
  EXPECT_EQ(State(d, "HomeLab_Toilet", "ChairToilet")["seated"], "") << "the girl got up";
  ASSERT_EQ(Matching(d, "Baby_Shit_").size(), 1u);
  // Copied into a string, because d is replaced by the next run.
  const std::string name = (*Matching(d, "Baby_Shit_")[0])["name"];
  EXPECT_EQ(State(d, "ObjectSaveMgr", "ObjectSaveMgr").dump().find(name) != std::string::npos, true);

  // Another launch of the program on the same data, so what it shows was read back from disk.
  d = Play("wait 10\n", "HomeLab");
  ASSERT_EQ(Matching(d, "Baby_Shit_").size(), 1u) << "after a restart";
  EXPECT_EQ((*Matching(d, "Baby_Shit_")[0])["name"], name);
  EXPECT_EQ(State(d, "HomeLab_Toilet", "ChairToilet")["droppings"], 1) << "on its toilet";

  d = Play("wait 10\ntap 1.8 0.4\nwait 10\n", "HomeLab");
  EXPECT_TRUE(Matching(d, "Baby_Shit_").empty());
  // The count belongs to this launch, in which the switch was tapped once.
  EXPECT_EQ(State(d, "HomeLab_Flush", "ToiletSwitchObj")["flushed"], 1);
  d = Play("wait 10\n", "HomeLab");
  EXPECT_TRUE(Matching(d, "Baby_Shit_").empty()) << "flushed for good";
}

// A character left sitting on the toilet is back on it when the room opens again and at the next
// launch, but it sat down only once: no new dropping comes with each visit.
TEST_F(HomeLabRun, ACharacterLeftOnTheToiletLeavesOneDroppingHoweverOftenTheRoomOpens) {
  // The first wait lets the one dropping appear; then the room is left and opened again. The last
  // two seconds are longer than the 1.5 s delay, so a seating repeated on loading would have shown
  // a second dropping.
  json d = Play("wait 10\ndrag -0.6 -3.0 1.6 -1.3 20\nwaitsec 1.7\nscene Sandbox\nwait 10\nscene HomeLab\nwaitsec 2\n",
                "HomeLab");
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(State(d, "HomeLab_Toilet", "ChairToilet")["seated"], "HomeLab_Girl");
  EXPECT_EQ(State(d, "HomeLab_Toilet", "ChairToilet")["droppings"], 1);
  // Again longer than the delay, now after a restart.
  d = Play("waitsec 2\n", "HomeLab");
  EXPECT_EQ(State(d, "HomeLab_Toilet", "ChairToilet")["seated"], "HomeLab_Girl") << "after a restart";
  EXPECT_EQ(State(d, "HomeLab_Toilet", "ChairToilet")["droppings"], 1);
}

// The baby carried into its cot lies asleep while held there and feeds from the bottle let go on it.
TEST_F(HomeLabRun, TheBabySleepsInTheCotAndTakesItsBottle) {
  // The first dump is taken with the finger still down in the cot. The baby is then carried back
  // out and let go, and only after that is the bottle dragged onto it.
  const json d = Play("wait 10\ndown -4.6 -3.5\nmove -5.5 -3.2\nmove -6.4 -2.8\nwait 10\ndump " + File("cot.json") + "\n"
                      "move -5.5 -3.2\nmove -4.6 -3.5\nwait 10\nup\nwait 30\n"
                      "drag -3.5 -3.6 -4.6 -3.6 20\nwait 30\n",
                      "HomeLab");
  ASSERT_FALSE(d.is_discarded());
  const json cot = ReadDump("cot.json");
  EXPECT_EQ(State(cot, "HomeLab_Baby", "BabyObj")["isSleep"], true);
  // The dump gives the signed angle, so lying down reads as -90 here and not as 270.
  EXPECT_NEAR(State(cot, "HomeLab_Baby", "BabyObj")["rotationZ"].get<float>(), -90.0f, 1e-3f);
  EXPECT_EQ(State(d, "HomeLab_Baby", "BabyObj")["isSleep"], false) << "out of the cot";
  EXPECT_EQ(State(d, "HomeLab_BabyMilk", "BabyMilkObj")["baby"], "HomeLab_Baby");
  EXPECT_NEAR(State(d, "HomeLab_BabyMilk", "BabyMilkObj")["rotationZ"].get<float>(), 145.0f, 1e-3f);
}

}  // namespace
}  // namespace pt::test
