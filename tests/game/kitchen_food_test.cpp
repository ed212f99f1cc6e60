// Food fed to a character with the scripted finger, thrown away, stacked into sandwiches and
// handed out by trays; plates stacking; cut fruit and opened packs. Rooms over a real save store.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "characters/character_obj.h"
#include "core/object/quest_report.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "economy/object_amount.h"
#include "game_fixture.h"
#include "objects/kitchen/food.h"
#include "objects/kitchen/plates_trays.h"
#include "platform/audio/audio_system.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace pt::test {
namespace {

using Sounds = AudioManager::Sounds;


// A blender cup stand-in: counts the fruit put into it.
class CountingCup : public KeloGameObj, public IFruitTaker {
  PT_COMPONENT(CountingCup)
 public:
  // Messages are converted and then dropped, so the cup reacts to nothing but PutFruitInto, and
  // `fruits` is the whole record of what reached it.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  void PutFruitInto() override { ++fruits; }
  int fruits = 0;
};

// An animal stand-in: its mouth is its trigger circle; counts its eating effects.
class Puppy : public KeloGameObj, public IFoodEater {
  PT_COMPONENT(Puppy)
 public:
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  // A null collider is no mouth, and neither is a trigger of some other object or a solid collider
  // of the puppy itself. Only a trigger on the puppy's own object passes.
  bool IsMouth(const Collider2D* collider) const override {
    return collider && collider->GetGameObject() == GetGameObject() && collider->IsTrigger();
  }
  void SpawnEatingPS() override { ++meals; }
  int meals = 0;
};

// A food of component `type` with pivot at the bottom of its 0.6 box and a trigger circle over
// it (foods meet each other through it), draggable.
std::string Food(const std::string& name, const std::string& type, const std::string& fields, glm::vec2 pos,
                 const std::string& children = "") {
  // The name doubles as the id, and GroupSortingOrder finds its renderer, group and collider
  // through that id, so names must be unique within a room. `fields` is spliced in right after
  // m_questIdentity and must therefore be empty or start with a comma. The quest identity is fixed
  // at 3, which is why the tests expect a 3 in m_reports.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + At(pos) + R"(, "components": [
      {"type": ")" + type + R"(", "m_questIdentity": 3)" + fields + R"(}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [0.6, 0.6], "offset": [0, 0.3]},
      {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.3, "offset": [0, 0.3]},
      {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" + name +
         R"("}, {"type": "DragStuff"}], "children": [)" + children + "]}";
}

// A character with only what feeding needs: the body, the mouth circle at (0, 1.7) and, with
// `hand`, a left-hand trigger over the mouth.
std::string Kid(glm::vec2 pos, bool hand = false) {
  // The hand box spans 1.45 to 1.95 in height and 0.25 to each side, so it encloses the whole
  // mouth circle (1.5 to 1.9, 0.2 to each side). Food that overlaps the mouth therefore overlaps
  // the hand as well.
  const std::string handJson = R"({"name": "HandL", "position": [0, 1.7, 0], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [0.5, 0.5]}, {"type": "LeftHandCollider"}]})";
  return R"({"name": "Kid", "id": "Kid", "tag": "Character", "position": )" + At(pos) + R"(, "components": [
      {"type": "CharacterObj", "m_Place": 1}, {"type": "BoxCollider2D", "size": [1, 2.4], "offset": [0, 1.2]},
      {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.2, "offset": [0, 1.7]}], "children": [)" +
         (hand ? handJson : "") + "]}";
}

// A trash bin: a bin kind with a trigger opening 1 wide.
std::string Bin(glm::vec2 pos) {
  // The opening reaches from the pivot to 1 above it. With the bin at (3, -1) it covers x 2.5 to
  // 3.5 and y -1 to 0, which takes in the mouth circle of a Kid at k_KidAt, centred on (3, -0.3).
  return R"({"name": "Bin", "position": )" + At(pos) + R"(, "components": [{"type": "PlainObj", "m_objectType": 30},
      {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1], "offset": [0, 0.5]}]})";
}

std::string Cup(glm::vec2 pos) {
  // The same opening as the bin's, so a cup at (3, -1) also surrounds the mouth and both takers
  // meet the same release.
  return R"({"name": "Cup", "position": )" + At(pos) + R"(, "components": [{"type": "CountingCup"},
      {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1], "offset": [0, 0.5]}]})";
}

std::string Tray(glm::vec2 pos, const std::string& counter) {
  // `_foodPrefabName` has to match the last part of the template path written in the Kitchen
  // constructor. `counter` is a whole JSON object, not a number. When it names "Dumplings", as the
  // template's own `_objectAmount` does, tray and dishes count on one shared amount.
  return R"({"name": "Tray", "id": "Tray", "position": )" + At(pos) + R"(, "components": [
      {"type": "FoodTrayObj", "_foodPrefabName": "Dumpling", "_foodAmount": )" + counter + R"(},
      {"type": "SortingGroup"}, {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [1.2, 0.4]},
      {"type": "GroupSortingOrder", "_renderer": "Tray", "_sortingGroup": "Tray", "_collider": "Tray"},
      {"type": "Tap2D", "_keloGameObject": "Tray"}]})";
}

std::string Plate(const std::string& name, glm::vec2 pos, float width, const std::string& children = "") {
  const std::string top = name + "_Top";
  // The surface is a child object with its own collider, found by the id `name` + "_Top". It fills
  // the upper half of the plate's 0.2 body, from 0.1 to 0.2 above the pivot. `width` sets both
  // boxes, so a narrow plate also has a narrow surface.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + At(pos) + R"(, "components": [
      {"type": "PlateObj", "_surface": ")" + top + R"("}, {"type": "BoxCollider2D", "size": [)" + Num(width) +
         R"(, 0.2], "offset": [0, 0.1]}], "children": [{"name": ")" + top + R"(", "id": ")" + top + R"(", "components": [
      {"type": "BoxCollider2D", "size": [)" + Num(width) + R"(, 0.1], "offset": [0, 0.15]}]})" +
         (children.empty() ? "" : ", " + children) + "]}";
}

std::string FloorBand() {
  // The box hangs below its pivot, so the top edge of the floor lies at y = -2. Foods and
  // characters placed at y = -2 have their pivot, and the bottom of their box, exactly on it.
  return R"({"name": "Floor", "layer": "Floor", "position": [0, -2, 0], "components": [
      {"type": "BoxCollider2D", "size": [30, 2], "offset": [0, -1]},
      {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]})";
}

// With the feet at y = -2 the mouth circle is centred on (3, -0.3).
const glm::vec2 k_KidAt{3.0f, -2.0f};
const glm::vec2 k_Mouth{3.0f, -0.5f};  // a finger here holds the food over the mouth

class Kitchen : public GameFixture {
 public:
  Kitchen() {
    SoundFlag::Set(true);
    // Shared amounts are kept by name outside the fixture, so a count left by an earlier test
    // would carry over. They are dropped here and again in the destructor.
    ObjectAmount::ForgetAllShared();
    ComponentRegistry::Register<CountingCup>();
    ComponentRegistry::Register<Puppy>();
    // The save store lives under the fixture's own directory, and records written in one room can
    // be read back when that room is loaded again within the same test.
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    AudioOptions audio;
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(audio));
    // The reporter captures `this`, so the destructor must replace it before m_reports goes away.
    // Reports are kept in order and with repeats, which lets a test tell one report from two.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
    // Written before any room exists, because the tray makes its dishes from this template. Its
    // maximum of 2 agrees with the one the tray test gives to the same named counter.
    WriteTemplate("Prefabs/Foods/FoodsInTray/Dumpling",
                  Food("Dumpling", "FastFoodObj", R"(, "_name": 10, "_objectAmount": {"name": "Dumplings", "m_maxAmount": 2})",
                       {0, 0}));
  }
  ~Kitchen() override {
    SetQuestReporter({});
    ObjectAmount::ForgetAllShared();
  }

  // Loads a scene with the camera, touch handling, save manager and floor that each room needs,
  // then the given objects. Using the same `name` again returns to the same room and its records.
  // A new name starts without them. ASSERT_TRUE needs a void function and on failure leaves only
  // this one.
  void Room(std::initializer_list<std::string> objects, const std::string& name = "Kitchen") {
    std::string s = R"({"objects": [)" + MainCamera() + R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
        {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]}, )" + FloorBand();
    for (const std::string& o : objects) s += ", " + o;
    ASSERT_TRUE(LoadScene(name, s + "]}")) << log::LastLines();
    // Two frames let the freshly loaded objects settle before a finger touches them.
    Frames(2);
  }
  void Move(glm::vec2 world) {
    // Steps that only wait do not change m_finger, so a later Up(m_finger) lifts the finger
    // exactly where it was last moved.
    m_finger = world;
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  // Down on `from` and moves to `to` in a few frames, still held.
  void Hold(glm::vec2 from, glm::vec2 to) {
    Down(from);
    // Quarter steps, ending on `to` itself. From (-4, -1.7) to k_Mouth the finger passes (-2.25,
    // -1.4), (-0.5, -1.1) and (1.25, -0.8) before (3, -0.5).
    for (int i = 1; i <= 4; ++i) Move(from + (to - from) * (float(i) / 4.0f));
  }
  void Carry(glm::vec2 from, glm::vec2 to) {
    Hold(from, to);
    Up(to);
  }
  // Counts 60 frames to a second. The added 0.5 rounds to the nearest frame, so Seconds(1.9f) runs
  // 114 frames even if the float product falls just short of 114.
  void Seconds(float s) { Frames(int(s * 60.0f + 0.5f)); }
  FoodObj* F(const std::string& name) { return FoodObj::GetSelf(Named(name)); }
  // False both for a hidden object and for one that no longer exists. Tests that must tell these
  // apart also check Named() against nullptr. An existing object must have a SpriteRenderer.
  bool Shown(const std::string& name) {
    GameObject* go = Named(name);
    return go && go->GetComponent<SpriteRenderer>()->Enabled();
  }
  // Reads the saved transform, not the live one, and gives nullopt when the store has no record
  // under that name.
  std::optional<TransformRecord> Record(const std::string& name) {
    TransformRecord r;
    if (!ObjectStateSave::Load(name, r, TransformRecord{}, ESaveType::Transform)) return std::nullopt;
    return r;
  }

  std::vector<int> m_reports;
  glm::vec2 m_finger{0.0f};  // where the last move left the finger
};

// Scripted contacts over a held food: where the finger goes and what happens before it lifts.
struct Contact {
  const char* what;
  // Steps receive the fixture when they run, so the table can be built before its rooms exist.
  // removeKid, for instance, looks up "Kid" only in the room loaded for its case.
  std::vector<std::function<void(Kitchen&)>> steps;
  bool eaten;
};

TEST_F(Kitchen, FoodIsEatenOnlyWhenLetGoOnAMouthStillThere) {
  auto at = [](glm::vec2 p) { return [p](Kitchen& k) { k.Move(p); }; };
  auto wait = [](float s) { return [s](Kitchen& k) { k.Seconds(s); }; };
  auto removeKid = [](Kitchen& k) { k.GetEngine().Destroy(k.Named("Kid")); };
  const glm::vec2 away{-2.0f, -0.5f};
  const Contact cases[] = {
      {"held at the mouth for 0.9 s", {at(k_Mouth), wait(0.9f)}, true},
      {"held at the mouth for 1 s", {at(k_Mouth), wait(1.0f)}, true},
      {"to the mouth and away again", {at(k_Mouth), wait(0.2f), at(away), wait(0.2f)}, false},
      {"away and back to the mouth", {at(away), wait(0.2f), at(k_Mouth), wait(0.2f)}, true},
      {"the character removed while held at the mouth", {at(k_Mouth), wait(0.2f), removeKid, wait(0.1f)}, false},
  };
  int room = 0;
  for (const Contact& c : cases) {
    SCOPED_TRACE(c.what);
    m_reports.clear();
    // A room of its own each time: the records of one case are not the next one's.
    Room({Kid(k_KidAt), Food("Bun", "FastFoodObj", R"(, "_name": 10)", {-4, -2})}, "Kitchen" + std::to_string(++room));
    // Grabs the bun at the centre of its box, 0.3 above the pivot, and pulls it clear of the floor
    // before the steps of the case begin.
    Down({-4, -1.7f});
    Move({-1, -1});
    for (const auto& step : c.steps) step(*this);
    EXPECT_TRUE(Shown("Bun")) << "nothing is eaten while it is held";
    EXPECT_TRUE(m_reports.empty());
    // The outcome is decided here. "To the mouth and away again" lifts at `away` and must not eat,
    // although the bun touched the mouth earlier.
    Up(m_finger);
    Frames(3);
    EXPECT_EQ(!Shown("Bun"), c.eaten);
    EXPECT_EQ(m_reports, c.eaten ? std::vector<int>{3} : std::vector<int>{});
    // Asking the bun itself works even after it was eaten, because a food without a counter is
    // only hidden and its object stays in the room.
    EXPECT_EQ(F("Bun")->IsEaten(), c.eaten);
  }
}

TEST_F(Kitchen, EatenRoomFoodComesBackAtItsFirstPlaceAfterTwoSeconds) {
  Room({Kid(k_KidAt), Food("Bun", "FastFoodObj", R"(, "_name": 10)", {-4, -2})});
  Carry({-4, -1.7f}, k_Mouth);
  // The two checks bracket the two seconds: still hidden 1.9 s after the release, back by 2.1 s.
  Seconds(1.9f);
  EXPECT_FALSE(Shown("Bun"));
  Seconds(0.2f);
  EXPECT_TRUE(Shown("Bun"));
  EXPECT_FALSE(F("Bun")->IsEaten());
  const glm::vec3 p = Named("Bun")->GetTransform().Position();
  EXPECT_NEAR(p.x, -4.0f, 1e-4f);
  EXPECT_NEAR(p.y, -2.0f, 1e-4f);
  // The saved record must hold the first place too, otherwise a reload would put the bun where it
  // was let go.
  ASSERT_TRUE(Record("Bun"));
  EXPECT_NEAR(Record("Bun")->localPosition.x, -4.0f, 1e-4f);
  EXPECT_EQ(m_reports, std::vector<int>{3}) << "reported once";
  // Back in play: it can be fed again.
  Carry({-4, -1.7f}, k_Mouth);
  Frames(2);
  EXPECT_FALSE(Shown("Bun"));
  EXPECT_EQ(m_reports, (std::vector<int>{3, 3}));
  // Switched off while away (its wait ends with that): it is not left hidden and out of reach.
  Named("Bun")->SetActive(false);
  Named("Bun")->SetActive(true);
  EXPECT_TRUE(Shown("Bun"));
  EXPECT_FALSE(F("Bun")->IsEaten());
  EXPECT_NEAR(Named("Bun")->GetTransform().Position().x, -4.0f, 1e-4f);
}

TEST_F(Kitchen, FoodEatenJustBeforeLeavingTheRoomIsBackAtItsFirstPlace) {
  Room({Kid(k_KidAt), Food("Bun", "FastFoodObj", R"(, "_name": 10)", {-4, -2})});
  Carry({-4, -1.7f}, k_Mouth);
  // Leaves with no extra frames after the release, so the two-second wait is cut off and cannot be
  // what brings the bun back.
  Room({}, "Hall");
  // Loads under the default name again, so the bun is restored from the records of the room it was
  // eaten in.
  Room({Kid(k_KidAt), Food("Bun", "FastFoodObj", R"(, "_name": 10)", {-4, -2})});
  const glm::vec3 p = Named("Bun")->GetTransform().Position();
  EXPECT_NEAR(p.x, -4.0f, 1e-4f) << "not at the mouth where it was let go";
  EXPECT_NEAR(p.y, -2.0f, 1e-4f);
  EXPECT_TRUE(Shown("Bun"));
}

// A food let go where two takers meet is taken once.
TEST_F(Kitchen, OneReleaseOverTwoTakersEatsOnce) {
  {
    SCOPED_TRACE("mouth and hand");
    Room({Kid(k_KidAt, true), Food("Bun", "FastFoodObj", R"(, "_name": 10)", {-4, -2})});
    Carry({-4, -1.7f}, k_Mouth);
    // A few more frames give the hand its chance to grab the bun after the mouth has taken it.
    Frames(5);
    EXPECT_FALSE(Shown("Bun"));
    EXPECT_EQ(CharacterObj::GetSelf(Named("Kid"))->GetPickUpObjectL(), nullptr) << "the hand does not take eaten food";
    Seconds(2.2f);
    // A bun held by the hand would have a parent. Having none after the return shows that the hand
    // did not claim it later either.
    EXPECT_EQ(Named("Bun")->GetTransform().Parent(), nullptr);
    EXPECT_NEAR(Named("Bun")->GetTransform().Position().x, -4.0f, 1e-4f);
    EXPECT_EQ(m_reports, std::vector<int>{3});
  }
  m_reports.clear();
  {
    SCOPED_TRACE("mouth and bin, a counted food");
    Room({Kid(k_KidAt), Bin({3, -1}),
          Food("Bun", "FastFoodObj", R"(, "_name": 10, "_objectAmount": {"name": "Buns", "m_maxAmount": 5})", {-4, -2})});
    ObjectAmount* buns = ObjectAmount::Shared("Buns", 5);
    ASSERT_NE(buns, nullptr);
    // Starts at 3 so that a double count would show: one taker leaves 2, while mouth and bin
    // together would leave 1.
    buns->Plus(3);
    Carry({-4, -1.7f}, k_Mouth);
    Frames(2);
    // A counted food is destroyed when eaten, not hidden until it returns, so the object itself
    // must be gone.
    EXPECT_EQ(Named("Bun"), nullptr);
    EXPECT_EQ(buns->CurrentAmount(), 2) << "counted down once";
    EXPECT_EQ(m_reports, std::vector<int>{3});
  }
  m_reports.clear();
  {
    SCOPED_TRACE("a fruit over a mouth and a blender cup");
    Room({Kid(k_KidAt), Cup({3, -1}), Food("Apple", "FruitObj", "", {-4, -2})});
    // Cuts the apple first, since an uncut fruit reports nothing and the single 3 expected below
    // would be missing.
    F("Apple")->Despatch(EMsgType::Tap);
    Carry({-4, -1.7f}, k_Mouth);
    Frames(2);
    EXPECT_FALSE(Shown("Apple"));
    EXPECT_EQ(Named("Cup")->GetComponent<CountingCup>()->fruits, 0) << "the mouth had it";
    EXPECT_EQ(m_reports, std::vector<int>{3});
  }
}

TEST_F(Kitchen, AnAnimalsMouthEatsFoodToo) {
  Room({R"({"name": "Puppy", "position": [3, -1, 0], "components": [{"type": "Puppy"},
            {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.3}]})",
        Food("Bun", "FastFoodObj", "", {-4, -2})});
  Carry({-4, -1.7f}, {3, -1.2f});
  Frames(2);
  EXPECT_EQ(Named("Puppy")->GetComponent<Puppy>()->meals, 1);
  EXPECT_FALSE(Shown("Bun"));
  EXPECT_EQ(m_reports, std::vector<int>{3});
}

TEST_F(Kitchen, FoodThrownInTheBinReportsNothing) {
  Room({Bin({3, -1}), Food("Bun", "FastFoodObj", "", {-4, -2})});
  Carry({-4, -1.7f}, {3, -0.8f});
  // Checked right after the release, before more frames run. The silent backend still has to
  // answer IsPlaying for this.
  EXPECT_TRUE(AudioManager::GetInstance()->IsPlaying(Sounds::Trash));
  Frames(2);
  EXPECT_FALSE(Shown("Bun"));
  EXPECT_TRUE(m_reports.empty());
}

TEST_F(Kitchen, CutFruitAloneCompletesAQuestAndTheCupTakesFruit) {
  Room({Kid(k_KidAt), Cup({-1, -1}), Food("Apple", "FruitObj", "", {-4, -2}), Food("Pear", "FruitObj", "", {-6, -2})});
  Carry({-4, -1.7f}, k_Mouth);
  Frames(2);
  EXPECT_FALSE(Shown("Apple"));
  EXPECT_TRUE(m_reports.empty()) << "an uncut fruit reports nothing";
  Carry({-6, -1.7f}, {-1, -0.8f});
  Frames(2);
  EXPECT_EQ(Named("Cup")->GetComponent<CountingCup>()->fruits, 1);
  EXPECT_FALSE(Shown("Pear"));
  // The apple comes back after two seconds, and it must be in play again before it can be cut and
  // carried.
  Seconds(2.2f);
  // This pointer stays good through the second feeding, because an eaten room fruit is hidden and
  // not destroyed.
  auto* apple = dynamic_cast<FruitObj*>(F("Apple"));
  apple->Despatch(EMsgType::Tap);
  EXPECT_EQ(apple->State(), FruitObj::EState::Cut);
  Carry({-4, -1.7f}, k_Mouth);
  // One report in total, so the uncut apple and the pear put into the cup added none.
  EXPECT_EQ(m_reports, std::vector<int>{3});
  Seconds(2.2f);
  EXPECT_EQ(apple->State(), FruitObj::EState::Original) << "back uncut";
}

TEST_F(Kitchen, SandwichesStackOnTheTopAndAreEatenWhole) {
  const std::string filling = R"(, "_isTopping": true, "_name": 1)";
  Room({Kid(k_KidAt), Food("Bread", "FastFoodObj", R"(, "_isTopping": true, "_name": 9)", {0, -2}),
        Food("Bacon", "FastFoodObj", filling, {-4, -2}), Food("Salad", "FastFoodObj", filling, {-6, -2})});
  Carry({-4, -1.7f}, {0, -1.8f});
  Frames(3);
  ASSERT_EQ(Named("Bacon")->GetTransform().Parent(), &Named("Bread")->GetTransform());
  EXPECT_EQ(m_reports, std::vector<int>{3}) << "the bread's quest";
  // The bread's box runs from -2 to -1.4, so its middle is at -1.7, and that is where the pivot of
  // the bacon goes.
  EXPECT_NEAR(Named("Bacon")->GetTransform().Position().y, -1.7f, 1e-3f) << "standing on the bread's middle";
  // The bread carries a filling now: the next one goes onto the filling.
  Carry({-6, -1.7f}, {0, -1.6f});
  Frames(3);
  EXPECT_EQ(Named("Salad")->GetTransform().Parent(), &Named("Bacon")->GetTransform());
  // Carrying the sandwich never stacks the bread onto its own filling.
  Carry({0, -1.9f}, {-2, -1.5f});
  Seconds(1.5f);
  EXPECT_EQ(Named("Bread")->GetTransform().Parent(), nullptr);
  EXPECT_EQ(Named("Bacon")->GetTransform().Parent(), &Named("Bread")->GetTransform());
  // Feeding the bread eats the whole stack; each comes back to its own first place.
  m_reports.clear();
  const glm::vec3 bread = Named("Bread")->GetTransform().Position();
  // Again 0.1 above the bread's pivot, under the filling that begins 0.3 above it.
  Carry(glm::vec2(bread) + glm::vec2(0, 0.1f), k_Mouth);
  Frames(2);
  for (const char* n : {"Bread", "Bacon", "Salad"}) EXPECT_FALSE(Shown(n)) << n;
  // Three foods with quest 3 are eaten at once, yet only one report is made for the stack.
  EXPECT_EQ(m_reports, std::vector<int>{3});
  Seconds(2.2f);
  for (auto [n, x] : {std::pair{"Bread", 0.0f}, {"Bacon", -4.0f}, {"Salad", -6.0f}}) {
    EXPECT_TRUE(Shown(n)) << n;
    EXPECT_EQ(Named(n)->GetTransform().Parent(), nullptr) << n;
    EXPECT_NEAR(Named(n)->GetTransform().Position().x, x, 1e-4f) << n;
  }
}

TEST_F(Kitchen, TrayHandsOutUpToItsCounterAndOneMoreAfterADishIsEaten) {
  Room({Kid(k_KidAt), Tray({-4, 0}, R"({"name": "Dumplings", "m_maxAmount": 2})")});
  // Touches the middle of the tray and drags away in one gesture, so the same finger both asks for
  // the dish and carries it.
  auto takeAndDrop = [&](glm::vec2 to) {
    Carry({-4, 0}, to);
    Frames(2);
  };
  takeAndDrop({-6, -1});
  takeAndDrop({-7, -1});
  ObjectAmount* amount = ObjectAmount::Find("Dumplings");
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(amount->CurrentAmount(), 2);
  std::vector<std::string> made;
  for (const auto& [name, path] : ObjectSaveMgr::Instance()->AddedObjList()) {
    EXPECT_EQ(path, "Prefabs/Foods/FoodsInTray/Dumpling");
    made.push_back(name);
  }
  ASSERT_EQ(made.size(), 2u);
  // The tray ends at x = -4.6 and the dishes were dropped at -6 and -7, so the check holds
  // whichever of the two is listed first.
  EXPECT_TRUE(Named(made[0])->GetTransform().Position().x < -5.0f) << "carried off by the finger that touched the tray";
  takeAndDrop({-8, -1});
  EXPECT_EQ(ObjectSaveMgr::Instance()->AddedObjList().size(), 2u) << "full: nothing more";
  // Feed one: it is gone for good, its records with it, and the tray gives one more.
  const std::string eaten = made[0];
  const glm::vec3 p = Named(eaten)->GetTransform().Position();
  // The dishes lie 1 apart and are 0.6 wide, so this grab 0.2 above the pivot can only catch the
  // chosen one.
  Carry(glm::vec2(p) + glm::vec2(0, 0.2f), k_Mouth);
  // Runs well past the meal, so that a late save of the eaten dish would show up as a record.
  Seconds(1.5f);
  EXPECT_EQ(Named(eaten), nullptr);
  EXPECT_FALSE(Record(eaten)) << "not written again after it was eaten";
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsCreated(eaten));
  // Eating lowers the shared amount from 2 to 1, and that is what lets the tray hand out another.
  EXPECT_EQ(amount->CurrentAmount(), 1);
  takeAndDrop({-8, -1});
  EXPECT_EQ(amount->CurrentAmount(), 2);
  EXPECT_EQ(ObjectSaveMgr::Instance()->AddedObjList().size(), 2u);
}

TEST_F(Kitchen, PlatesStackAndOnlyTheTopPlateTakesFood) {
  Room({Plate("Low", {0, -2}, 1.2f), Plate("Empty", {4, -2}, 1.2f), Plate("Narrow", {-4, -2}, 0.4f),
        Plate("Loaded", {6, -2}, 1.2f, Food("Cake", "FastFoodObj", "", {6, -1.8f})),
        Food("Bun", "FastFoodObj", "", {-6, -2})});
  auto plate = [&](const char* n) { return Named(n)->GetComponent<PlateObj>(); };
  KeloGameObj* bun = F("Bun");
  EXPECT_TRUE(plate("Empty")->IsPutable(bun));
  // The surface is 0.4 wide and the bun 0.6, while the 1.2 wide plates have room for it.
  EXPECT_FALSE(plate("Narrow")->IsPutable(bun)) << "the top is narrower than the bun";
  EXPECT_FALSE(plate("Loaded")->IsPutable(plate("Empty"))) << "a plate on a plate holding food";
  EXPECT_TRUE(plate("Low")->IsPutable(plate("Empty")));
  EXPECT_TRUE(plate("Loaded")->ContainAnyKeloGameObjInChild());
  // Put Empty on Low: Low takes no food any more, Empty (the top) does.
  plate("Low")->AttachChild(Named("Empty")->GetTransform());
  EXPECT_TRUE(plate("Low")->ContainPlateInChild());
  EXPECT_FALSE(plate("Low")->IsPutable(bun));
  EXPECT_TRUE(plate("Empty")->IsPutable(bun));
  EXPECT_FALSE(plate("Low")->IsPutable(plate("Narrow"))) << "a third plate goes on the top one";
  // Only the position is asked for here, though IsPutable has just refused this plate. A plate is
  // centred on Low's x of 0 and set 0.1 above its pivot, at -1.9.
  const glm::vec2 onPlate = plate("Low")->GetPositionToPut(plate("Narrow"));
  EXPECT_NEAR(onPlate.x, 0.0f, 1e-5f);
  EXPECT_NEAR(onPlate.y, -1.9f, 1e-5f);
  const glm::vec2 food = plate("Loaded")->GetPositionToPut(bun);
  // An infinite x tells the caller to leave the food's x as it is, so only the y of the result may
  // be used as a coordinate.
  EXPECT_TRUE(std::isinf(food.x)) << "food keeps its own x";
  EXPECT_NEAR(food.y, -1.9f, 1e-5f);
  // The ray starts from the bun's own pivot at (-6, -2), not from the plate.
  const glm::vec2 ray = plate("Loaded")->GetPositionToRay(bun);
  EXPECT_NEAR(ray.x, -6.0f, 1e-5f);
  EXPECT_NEAR(ray.y, -2.0f, 1e-5f);
}

TEST_F(Kitchen, PacksOpenOnATapAndComeBackPacked) {
  const std::string pack = R"(, "_isTopping": true, "_name": 100)";
  Room({Kid(k_KidAt), Food("Rice", "FoodPackObj", pack, {-4, -2})});
  auto* rice = dynamic_cast<FoodPackObj*>(F("Rice"));
  // The field `_isTopping` is true in the scene, but the pack overrides it until it is opened.
  EXPECT_FALSE(rice->IsTopping()) << "still packed";
  Carry({-4, -1.7f}, k_Mouth);
  EXPECT_TRUE(m_reports.empty()) << "a packed food reports nothing";
  // Waits out the return to the first place, so the tap below reaches a pack that is back in the
  // room.
  Seconds(2.2f);
  rice->Despatch(EMsgType::Tap);
  EXPECT_EQ(rice->State(), FoodPackObj::EState::NoPack);
  EXPECT_TRUE(rice->IsTopping());
  // The opened state is the room's: it is found again after leaving.
  Room({}, "Hall");
  Room({Kid(k_KidAt), Food("Rice", "FoodPackObj", pack, {-4, -2})});
  // The old pointer belonged to the room that was left, so the component has to be looked up again
  // before it is used.
  rice = dynamic_cast<FoodPackObj*>(F("Rice"));
  EXPECT_EQ(rice->State(), FoodPackObj::EState::NoPack);
  Carry({-4, -1.7f}, k_Mouth);
  EXPECT_EQ(m_reports, std::vector<int>{3});
  Seconds(2.2f);
  // This room was entered with the rice already open, yet after the meal it is packed. The reset
  // goes back to the first state, not to the one restored on loading.
  EXPECT_EQ(rice->State(), FoodPackObj::EState::Pack) << "reset to its first state";
}

}  // namespace
}  // namespace pt::test
