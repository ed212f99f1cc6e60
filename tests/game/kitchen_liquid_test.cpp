// Glasses, cups and bottles in a small kitchen over a real save store: the tap's stream and
// standing water filling a glass, drinking at a mouth, a bottle poured, drunk and reset by the
// trash bin, the liquid kept across a visit, and the spoon's tip and hang point.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "core/object/plain_obj.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_state_save.h"
#include "game_fixture.h"
#include "objects/kitchen/containers.h"
#include "objects/kitchen/water_tap.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pt::test {
namespace {

using L = ELiquid;

// A glass that counts its look changes: a glass held in running water must change once.
class CountingGlass : public GlassObj {
  PT_COMPONENT(CountingGlass)
 public:
  // Counts before handing on, so a call that sets the look already shown is counted too. The count
  // is of updates, not of visible changes.
  void UpdateState() override {
    ++updates;
    GlassObj::UpdateState();
  }
  int updates = 0;
};

// A spoon that writes down what its tip touched.
class TipSpoon : public SpoonObj {
  PT_COMPONENT(TipSpoon)
 public:
  // Replaces the base handling and only records. A null collider is written down as an empty name,
  // so such a call still shows in the list instead of vanishing.
  void DoOnTriggerLiquidArea(Collider2D* other) override { touched.push_back(other ? other->GetGameObject()->Name() : ""); }
  // Keeps repeats and order, so comparing it with a one-name list also checks that the tip
  // reported a single time.
  std::vector<std::string> touched;
};

// A powder the glass can be tipped onto.
class TestPowder : public PlainObj, public ILiquidPowder {
  PT_COMPONENT(TestPowder)
 public:
  void SetPowderStatus(int s) override { status = s; }
  // Starts at 0, so a 1 read later can only have come through SetPowderStatus.
  int status = 0;
};


// A glass or cup (`type` GlassObj, CupObj, CountingGlass) with nine looks and a trigger box.
std::string Container(const std::string& name, const std::string& type, glm::vec2 pos) {
  // Builds the entries name0 to name8, whose position in the list is the sprite id: "Glass" gets
  // Glass0 to Glass8. The comma goes in front of every entry but the first to keep the JSON valid.
  std::string looks;
  for (int i = 0; i < 9; ++i) looks += std::string(i ? ", " : "") + R"({"spritesToSwitch": ")" + name + std::to_string(i) + "\"}";
  // One string serves as name, id, sprite prefix and target of the references, and the tests use
  // it as the save key too. Two containers in one room therefore need different names.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + At(pos) + R"(, "components": [
      {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [0.6, 0.8], "isTrigger": true},
      {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": ")" + name + R"(", "data": [)" + looks + R"(]}},
      {"type": ")" + type + R"(", "_switchableSprite": ")" + name + R"("}]})";
}

// A character's mouth: a circle on an object tagged "Character".
std::string Mouth(glm::vec2 pos) {
  // The mouth's circle is not a trigger; the containers and the bottle bring the trigger. With
  // radius 0.3 it overlaps a 0.6 wide glass put on the same spot and is well clear of one 3 units
  // away.
  return R"({"name": "Kid", "tag": "Character", "position": )" + At(pos) +
         R"(, "components": [{"type": "CircleCollider2D", "radius": 0.3}]})";
}

// A bottle of pink drink with its drink shown inside and a picture of its own.
std::string BottleAt(glm::vec2 pos) {
  // Liquid 8 is what a glass reads back as Pink after a pour, and 7 is the quest id expected in
  // the goal report. Tests check both, so changing either here means changing them there. The
  // drink is a child object so that it can be hidden apart from the bottle.
  return R"({"name": "Bottle", "id": "Bottle", "position": )" + At(pos) + R"(, "components": [
      {"type": "SpriteRenderer", "sprite": "Bottle"}, {"type": "BoxCollider2D", "size": [0.4, 1], "isTrigger": true},
      {"type": "BottledWaterObj", "_liquid": 8, "_liquidObj": "Drink", "m_questIdentity": 7}],
      "children": [{"name": "Drink", "id": "Drink", "components": [{"type": "SpriteRenderer", "sprite": "Pink"}]}]})";
}

// Fixture for rooms over one save store. The store is set up once per test while Room may be
// called several times, so what one room saves is found by the next; tests that loop over rows
// delete the glass's saved look for that reason.
class KitchenLiquid : public GameFixture {
 protected:
  KitchenLiquid() {
    // Scenes name their components by string, so these test types have to be registered before a
    // room that uses them is loaded.
    ComponentRegistry::Register<CountingGlass>();
    ComponentRegistry::Register<TipSpoon>();
    ComponentRegistry::Register<TestPowder>();
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    AudioOptions audio;
    // Nothing needs to be heard: Munching asks the audio manager whether the sound is playing.
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(audio));
    SoundFlag::Set(true);
  }
  // A test's reporter may capture its own locals by reference, so it is replaced here before a
  // later test could call it.
  ~KitchenLiquid() override { SetQuestReporter({}); }

  // The kitchen: a camera, the sound manager and `objects`; two frames run.
  void Room(std::initializer_list<std::string> objects) {
    // The camera and the audio manager come first and every further object brings its own leading
    // comma, so an empty list still gives valid JSON. Room({}) is used that way to unload what was
    // there.
    std::string s = R"({"objects": [)" + MainCamera() + R"(, {"name": "Audio", "components": [{"type": "AudioManager"}]})";
    for (const std::string& o : objects) s += ", " + o;
    // ASSERT_TRUE can only be used in a function returning void, which is why Room hands nothing
    // back. The last log lines are added to the failure message to show why the load failed.
    ASSERT_TRUE(LoadScene("Kitchen", s + "]}")) << log::LastLines();
    Frames(2);
  }

  // Defaults to the base class of glasses and cups, so Get("Cup") finds a CupObj as well. The
  // object must exist: the result of Named is used without a check.
  template <class T = GlassAndCupObj>
  T* Get(const std::string& name) {
    return Named(name)->GetComponent<T>();
  }
  BottledWaterObj* Bottle() { return Get<BottledWaterObj>("Bottle"); }
  // Only places the object and runs no frame. Contacts begin or end during the Play that follows,
  // so the waiting times in the tests count from there.
  void MoveTo(const std::string& name, glm::vec2 p) { Named(name)->GetTransform().SetPosition(glm::vec3(p, 0.0f)); }
  bool Munching() { return AudioManager::GetInstance()->IsPlaying(AudioManager::Sounds::EAT_OR_MUNCH); }
  // Frames for `seconds` of play.
  void Play(double seconds) { Frames(int(seconds * 60.0 + 0.5)); }
};

// The looks ---------------------------------------------------------------------------------------

TEST_F(KitchenLiquid, EveryLiquidHasItsLookAndCupsHaveNoneForTheCoffees) {
  // The third container is the bare base class, which shows the default mapping that glasses and
  // cups are compared with.
  Room({Container("Glass", "GlassObj", {-3, 0}), Container("Cup", "CupObj", {3, 0}),
        Container("Plain", "GlassAndCupObj", {6, 0})});
  GlassAndCupObj* glass = Get("Glass");
  GlassAndCupObj* cup = Get("Cup");
  GlassAndCupObj* plain = Get("Plain");
  EXPECT_EQ(glass->GetContainerType(), GlassAndCupObj::EType::Glass);
  EXPECT_EQ(cup->GetContainerType(), GlassAndCupObj::EType::Cup);
  EXPECT_EQ(glass->ObjectType(), EGameObjType::Glass_Cup);
  struct Row {
    L liquid;
    int glass, cup;
    L cupBack;  // what the cup's look reads back as
  };
  // Glass looks run from 0 to 8 without a gap. Cups leave out Brown and Black, so the liquids
  // after them move down by two: Yellow is look 6 in a glass and 4 in a cup. The two coffees fall
  // back to look 0 in a cup, which reads back as Empty.
  const Row rows[] = {{L::Empty, 0, 0, L::Empty},    {L::White, 1, 1, L::White}, {L::DarkBrown, 2, 2, L::DarkBrown},
                      {L::Blue, 3, 3, L::Blue},      {L::Brown, 4, 0, L::Empty}, {L::Black, 5, 0, L::Empty},
                      {L::Yellow, 6, 4, L::Yellow}, {L::Green, 7, 5, L::Green}, {L::Pink, 8, 6, L::Pink}};
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.liquid));
    EXPECT_EQ(glass->GetLiquidSprite(r.liquid), r.glass);
    EXPECT_EQ(glass->GetLiquidFromSprite(r.glass), r.liquid);
    // The base class uses the liquid's own number as its look.
    EXPECT_EQ(plain->GetLiquidSprite(r.liquid), int(r.liquid));
    EXPECT_EQ(cup->GetLiquidSprite(r.liquid), r.cup);
    EXPECT_EQ(cup->GetLiquidFromSprite(r.cup), r.cupBack);
  }
  // One below the range, the first past the nine looks, and one far beyond; a look outside the
  // range must read as Empty rather than index past a table.
  for (int outside : {-1, 9, 40}) {
    EXPECT_EQ(glass->GetLiquidFromSprite(outside), L::Empty);
    EXPECT_EQ(plain->GetLiquidFromSprite(outside), L::Empty);
  }
  // Seven is Green in a glass, but a cup's looks end at 6, so the same id is out of range here.
  EXPECT_EQ(cup->GetLiquidFromSprite(7), L::Empty);
}

// Sources -----------------------------------------------------------------------------------------

TEST_F(KitchenLiquid, ARunningFaucetFillsAGlassOnceAndNothingElseDoes) {
  struct Row {
    const char* what;
    int type;  // WaterTapObj::EType
    bool turnedOn;
    L after;
    int updates;
  };
  const Row rows[] = {{"running faucet", 0, true, L::Blue, 1},
                      {"faucet turned off", 0, false, L::Empty, 0},
                      {"running shower", 1, true, L::Empty, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ObjectStateSave::DeleteKey("Glass", ESaveType::SpriteId);  // each row starts with an empty glass
    // The stream is a child with its own trigger box and points back to the tap, whose state
    // decides whether it fills. The glass waits at x = 4, outside the 0.4 wide stream.
    Room({R"({"name": "Tap", "id": "Tap", "components": [{"type": "WaterTapObj", "_type": )" + std::to_string(r.type) +
              R"(}], "children": [{"name": "Stream", "components": [{"type": "BoxCollider2D", "size": [0.4, 2], "isTrigger": true},
              {"type": "WaterTap_Water", "m_waterTap": "Tap"}]}]})",
          Container("Glass", "CountingGlass", {4, 0})});
    auto* tap = Get<WaterTapObj>("Tap");
    EXPECT_FALSE(tap->IsTurningOn()) << "without a running animation the tap starts off";
    // The message toggles the tap, so it turns the water on only because the tap was just seen to
    // be off.
    if (r.turnedOn) tap->Despatch(EMsgType::Tap);
    EXPECT_EQ(tap->IsTurningOn(), r.turnedOn);
    auto* glass = Get<CountingGlass>("Glass");
    // Loading the room may already have updated the look, so only updates after this point are
    // counted.
    const int before = glass->updates;
    MoveTo("Glass", {0, 0});
    // Sixty frames in the stream: a fill repeated on each frame would show up as dozens of updates
    // instead of one.
    Play(1.0);
    EXPECT_EQ(glass->GetCurrentLiquid(), r.after);
    EXPECT_EQ(glass->updates - before, r.updates) << "a glass held in running water does not flicker";
  }
}

TEST_F(KitchenLiquid, ATapComesBackRunningWhenItsWaterWasLeftRunning) {
  // The template's animation keeps the running look (step 1); the tap reads its flag back from it.
  const std::string tap = R"({"name": "Tap", "id": "Tap", "components": [{"type": "WaterTapObj", "_waterAnim": "Tap"},
      {"type": "Animator", "states": [{"name": "Dry", "index": 0, "loop": true, "length": 1},
        {"name": "Running", "index": 1, "loop": true, "length": 1}]},
      {"type": "PlayableAnim", "_animator": "Tap", "_stateCount": 2}]})";
  // Step 1 should load as running and step 0 as off. For step 1 the state then goes on, off after
  // Tap, and still off after Drag.
  for (int step : {0, 1}) {
    SCOPED_TRACE(step);
    // The empty room takes the last pass's tap away before its step is written, so the next load
    // finds exactly this record.
    Room({});
    ObjectStateSave::Save("Tap", step, ESaveType::AnimId);
    Room({tap});
    auto* t = Get<WaterTapObj>("Tap");
    EXPECT_EQ(t->IsTurningOn(), step == 1);
    t->Despatch(EMsgType::Tap);
    EXPECT_EQ(t->IsTurningOn(), step == 0);
    t->Despatch(EMsgType::Drag);
    EXPECT_EQ(t->IsTurningOn(), step == 0) << "other messages change nothing";
  }
}

TEST_F(KitchenLiquid, StandingWaterFillsACupDippedInIt) {
  // The pond reaches up to y = 0.5, and a cup at y = 3 ends at 2.6. The first half second
  // therefore shows that a cup outside the water stays empty.
  Room({R"({"name": "Pond", "components": [{"type": "BoxCollider2D", "size": [3, 1], "isTrigger": true}, {"type": "Water"}]})",
        Container("Cup", "CupObj", {0, 3})});
  Play(0.5);
  EXPECT_TRUE(Get("Cup")->IsEmpty());
  MoveTo("Cup", {0, 0});
  Play(0.5);
  EXPECT_EQ(Get("Cup")->GetCurrentLiquid(), L::Blue);
  // The sprite is checked besides the liquid, since the look is what the player sees; 3 is Blue
  // for a cup.
  EXPECT_EQ(Named("Cup")->GetComponent<SwitchableSprite>()->GetCurrentId(), 3);
}

// Drinking ----------------------------------------------------------------------------------------

TEST_F(KitchenLiquid, AFullGlassHeldToAMouthForASecondIsDrunk) {
  Room({Mouth({0, 0}), Container("Glass", "GlassObj", {3, 0})});
  GlassAndCupObj* glass = Get("Glass");
  glass->FillLiquidBy(L::Pink);
  // Touch marks the glass as held; without it the mouth takes nothing.
  glass->Despatch(EMsgType::Touch);

  MoveTo("Glass", {0, 0});
  Play(0.6);
  MoveTo("Glass", {3, 0});  // taken away before the second is up
  Play(0.2);
  MoveTo("Glass", {0, 0});
  // The two visits add up to 1.2 seconds, so a timer that was not restarted on leaving would have
  // emptied the glass by now.
  Play(0.6);
  EXPECT_EQ(glass->GetCurrentLiquid(), L::Pink) << "each visit to the mouth needs its own full second";
  EXPECT_FALSE(Munching());

  // The glass has not moved since, so this visit alone now reaches 1.2 seconds.
  Play(0.6);
  EXPECT_TRUE(glass->IsEmpty());
  EXPECT_EQ(Named("Glass")->GetComponent<SwitchableSprite>()->GetCurrentId(), 0);
  EXPECT_TRUE(Munching());
}

// Each row lacks one of the two conditions, liquid or a holding hand, and the wait of 1.5 seconds
// is well past the second that a drink takes.
TEST_F(KitchenLiquid, AMouthDrinksNothingFromAnEmptyOrUnheldGlass) {
  struct Row {
    const char* what;
    L liquid;
    bool held;
  };
  for (const Row& r : {Row{"empty and held", L::Empty, true}, Row{"full on the table", L::Green, false}}) {
    SCOPED_TRACE(r.what);
    // The glass loads its saved look, so the previous row's liquid would otherwise carry over into
    // this one.
    ObjectStateSave::DeleteKey("Glass", ESaveType::SpriteId);
    Room({Mouth({0, 0}), Container("Glass", "GlassObj", {3, 0})});
    GlassAndCupObj* glass = Get("Glass");
    glass->FillLiquidBy(r.liquid);
    if (r.held) glass->Despatch(EMsgType::Touch);
    MoveTo("Glass", {0, 0});
    Play(1.5);
    EXPECT_EQ(glass->GetCurrentLiquid(), r.liquid);
    EXPECT_FALSE(Munching());
  }
}

TEST_F(KitchenLiquid, AGlassTippedOntoAPowderWetsItAndEmpties) {
  // The powder's box is solid, and the glass at x = 3 starts clear of it.
  Room({R"({"name": "Powder", "components": [{"type": "BoxCollider2D", "size": [0.5, 0.5]}, {"type": "TestPowder"}]})",
        Container("Glass", "GlassObj", {3, 0})});
  GlassAndCupObj* glass = Get("Glass");
  glass->FillLiquidBy(L::White);
  glass->Despatch(EMsgType::Touch);
  MoveTo("Glass", {0, 0});
  // The pour takes time: after 0.3 seconds the milk must still be there, and after 0.7 seconds in
  // all it must be gone. The two checks bracket the delay without fixing its exact length.
  Play(0.3);
  EXPECT_EQ(glass->GetCurrentLiquid(), L::White);
  Play(0.4);
  EXPECT_TRUE(glass->IsEmpty());
  EXPECT_EQ(Named("Powder")->GetComponent<TestPowder>()->status, 1);
}

// Bottles -----------------------------------------------------------------------------------------

TEST_F(KitchenLiquid, ABottlePoursOnlyIntoAnEmptyGlass) {
  // The bottle starts 3 units above both glasses, so it touches neither until it is moved.
  Room({BottleAt({0, 3}), Container("Full", "GlassObj", {-3, 0}), Container("Empty", "GlassObj", {3, 0})});
  Get("Full")->FillLiquidBy(L::Yellow);
  BottledWaterObj* bottle = Bottle();
  bottle->Despatch(EMsgType::Touch);

  MoveTo("Bottle", {-3, 0});
  // Longer than the 1.2 seconds that are enough over the empty glass below, so the full glass is
  // refused and not merely slow to fill.
  Play(1.5);
  EXPECT_EQ(Get("Full")->GetCurrentLiquid(), L::Yellow);
  EXPECT_EQ(bottle->GetState(), BottledWaterObj::EState::Liquid);
  EXPECT_EQ(bottle->GetAction(), BottledWaterObj::EAction::None);

  MoveTo("Bottle", {3, 0});
  // Caught halfway: the action is already Pouring while the glass is still empty, so the liquid
  // passes at the end of the pour and not at its start.
  Play(0.5);
  EXPECT_EQ(bottle->GetAction(), BottledWaterObj::EAction::Pouring);
  EXPECT_TRUE(Get("Empty")->IsEmpty());
  Play(0.7);
  EXPECT_EQ(Get("Empty")->GetCurrentLiquid(), L::Pink);
  EXPECT_EQ(bottle->GetState(), BottledWaterObj::EState::Empty);
  EXPECT_EQ(bottle->GetAction(), BottledWaterObj::EAction::None);
  EXPECT_FALSE(Named("Drink")->ActiveSelf()) << "the drink inside is no longer shown";
  // Both the variable and the default given to Load are -1, so the 0 expected below proves that a
  // record was really written.
  int saved = -1;
  ObjectStateSave::Load("Bottle", saved, -1, ESaveType::State);
  EXPECT_EQ(saved, 0);
}

TEST_F(KitchenLiquid, ADrunkBottleReportsItsGoalAndAnEmptyOneDrinksNothing) {
  std::vector<int> goals;
  // Stores the goal numbers in the order reported; a second report would lengthen the list.
  SetQuestReporter([&](EQuestId id, const glm::vec3&) { goals.push_back(int(id)); });
  Room({BottleAt({3, 0}), Mouth({0, 0})});
  BottledWaterObj* bottle = Bottle();
  bottle->Despatch(EMsgType::Touch);
  MoveTo("Bottle", {0, 0});
  Play(1.2);
  EXPECT_EQ(bottle->GetState(), BottledWaterObj::EState::Empty);
  EXPECT_TRUE(Munching());
  EXPECT_EQ(goals, std::vector<int>{7});

  // Empty, it can be held to the mouth again without anything happening.
  MoveTo("Bottle", {3, 0});
  // A short time away ends the contact, so coming back counts as a new visit and not as the old
  // one going on.
  Play(0.2);
  MoveTo("Bottle", {0, 0});
  Play(1.2);
  EXPECT_EQ(bottle->GetAction(), BottledWaterObj::EAction::None);
  EXPECT_EQ(goals.size(), 1u);
}

TEST_F(KitchenLiquid, AnEmptyBottleDroppedInTheBinComesBackFullWhereItStood) {
  Room({BottleAt({-4, 1}),
        R"({"name": "Bin", "position": [4, 0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]},
            {"type": "PlainObj", "m_objectType": 30}]})"});
  BottledWaterObj* bottle = Bottle();
  // A null target empties the bottle without a glass, which spares the pouring steps.
  bottle->PourLiquidInto(nullptr);
  ASSERT_EQ(bottle->GetState(), BottledWaterObj::EState::Empty);
  bottle->Despatch(EMsgType::Touch);
  MoveTo("Bottle", {4, 0});
  Play(0.2);
  // The reset is decided by touching the bin while held, before the finger lets go; the release
  // then starts the wait.
  ASSERT_EQ(bottle->GetAction(), BottledWaterObj::EAction::Resetting);
  bottle->Despatch(EMsgType::Release);
  EXPECT_FALSE(bottle->activeFall()) << "it goes into the bin rather than falling";
  Play(0.1);
  // While the bottle is away, its own picture and the drink inside are hidden separately, so both
  // are checked.
  EXPECT_FALSE(Named("Bottle")->GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_FALSE(Named("Drink")->ActiveSelf());

  // Together with the 0.1 seconds above this makes 2.2 seconds since the release, by which time
  // the bottle must be back.
  Play(2.1);
  EXPECT_TRUE(Named("Bottle")->GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_TRUE(Named("Drink")->ActiveSelf());
  EXPECT_EQ(bottle->GetState(), BottledWaterObj::EState::Liquid);
  EXPECT_EQ(bottle->GetAction(), BottledWaterObj::EAction::None);
  // The place where the room put it, not the bin's (4, 0) where it was let go.
  EXPECT_EQ(glm::vec2(Named("Bottle")->GetTransform().Position()), glm::vec2(-4, 1));
  EXPECT_TRUE(ObjectStateSave::KeyExists("Bottle", ESaveType::Transform));
}

// Across visits -------------------------------------------------------------------------------

TEST_F(KitchenLiquid, TheLiquidIsKeptAcrossAVisitAsItsLookShowsIt) {
  // Loading the same scene twice stands for two visits: anything the second one shows beyond the
  // plain scene came from the save store.
  const auto kitchen = [&] {
    Room({Container("Glass", "GlassObj", {-3, 0}), Container("Cup", "CupObj", {0, 0}),
          Container("Mug", "CupObj", {3, 0}), BottleAt({6, 0})});
  };
  kitchen();
  Get("Glass")->FillLiquidBy(L::Black);
  Get("Cup")->FillLiquidBy(L::Black);
  EXPECT_EQ(Get("Cup")->GetCurrentLiquid(), L::Empty) << "a cup has no look for coffee and takes none";
  Get("Mug")->FillLiquidBy(L::Green);
  // This tells a refused liquid from one turned into look 0: had the coffee been mapped to a cup's
  // empty look, the juice would be gone.
  Get("Mug")->FillLiquidBy(L::Brown);
  EXPECT_EQ(Get("Mug")->GetCurrentLiquid(), L::Green) << "a cup of juice given coffee keeps its juice";
  Bottle()->PourLiquidInto(nullptr);
  Frames(1);

  kitchen();
  EXPECT_EQ(Get("Glass")->GetCurrentLiquid(), L::Black);
  EXPECT_EQ(Get("Cup")->GetCurrentLiquid(), L::Empty) << "no coffee was taken, none comes back";
  EXPECT_EQ(Get("Mug")->GetCurrentLiquid(), L::Green);
  // Green is look 5 in a cup, while in a glass 5 means Black, so the saved look has to be read
  // back by the container's own mapping.
  EXPECT_EQ(Named("Mug")->GetComponent<SwitchableSprite>()->GetCurrentId(), 5);
  EXPECT_EQ(Bottle()->GetState(), BottledWaterObj::EState::Empty);
  EXPECT_FALSE(Named("Drink")->ActiveSelf());
}

// Spoons ------------------------------------------------------------------------------------------

TEST_F(KitchenLiquid, ASpoonHangsByItsPointAndItsTipTellsItWhatItTouched) {
  Room({R"({"name": "Spoon", "id": "Spoon", "position": [2, 1, 0], "scale": [2, 2, 1], "components": [
            {"type": "TipSpoon", "_positionToHang": [0, 0.5, 0]}],
          "children": [{"name": "Tip", "position": [0, -0.5, 0], "components": [
            {"type": "CircleCollider2D", "radius": 0.2, "isTrigger": true}, {"type": "SpoonLiquidArea", "_spoon": "Spoon"}]}]})",
        R"({"name": "Soup", "position": [8, 0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]})"});
  auto* spoon = Get<TipSpoon>("Spoon");
  EXPECT_EQ(spoon->ObjectType(), EGameObjType::Spoon);
  EXPECT_EQ(spoon->Type(), BaseSpoonObj::EType::Spoon);
  // The hang point is local and follows the scale: y is 1 + 2 * 0.5 = 2, and x stays 2.
  EXPECT_EQ(glm::vec2(spoon->GetPositionToHang()), glm::vec2(2, 2));
  spoon->Despatch(EMsgType::Touch);
  EXPECT_TRUE(spoon->IsPicking());
  spoon->Despatch(EMsgType::Release);
  EXPECT_FALSE(spoon->IsPicking());
  // The tip hangs 0.5 * 2 = 1 below the spoon, so at (8, 1) it lies on the soup's centre. The
  // spoon has just been released, so the tip reports without being held.
  MoveTo("Spoon", {8, 1});
  Play(0.2);
  EXPECT_EQ(spoon->touched, std::vector<std::string>{"Soup"});
}

}  // namespace
}  // namespace pt::test
