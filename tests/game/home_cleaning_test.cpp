// Cleaning and laundry at home, in a small room made of the home's own templates over a real save
// store and a clock the test moves: cobwebs wiped by the feather duster and a toilet's dirt coming
// back two minutes later (also after leaving the room and across a restart), the broom's dust and
// its report, and the washing machine filled by the tap's stream, washing the clothes dropped in.
#include "audio/sound_flag.h"
#include "cli_fixture.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "fixtures/case_name.h"
#include "game_fixture.h"
#include "objects/home/cleaning.h"
#include "objects/kitchen/water_tap.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/time.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// The quest goals are held as ints because m_reports stores int(id), so an expected list can be
// compared with it directly.
constexpr int k_ClearCobwebs = int(EQuestId::ClearCobwebs);
constexpr int k_CleanToilet = int(EQuestId::CleanToilet);
constexpr int k_SweepFloor = int(EQuestId::SweepFloor);
constexpr int k_DoLaundry = int(EQuestId::DoLaundry);

// Builds the JSON for one object of a room from a template, with z fixed at 0. Both texts go in
// unescaped, so a path or name must not hold a quote or a backslash. Placed("Prefabs/Home/Broom",
// "Broom", {-3, -2}) gives "position": [-3, -2, 0].
std::string Placed(const std::string& path, const std::string& name, glm::vec2 at) {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "template": ")" << path << R"(", "position": [)" << at.x << ", " << at.y
    << ", 0]}";
  return o.str();
}

// Where the room's things stand. The floor's top is at y -2.
const glm::vec2 k_CobwebAt{-5.0f, 3.0f};
const glm::vec2 k_ToiletDirtAt{-1.0f, 3.0f};
const glm::vec2 k_DusterAt{-7.0f, -2.0f};
const glm::vec2 k_BroomAt{-3.0f, -2.0f};
// Shares its x of 4 with the faucet in Laundry(), so that the stream falls on the machine. Move
// one and the other has to follow.
const glm::vec2 k_MachineAt{4.0f, -2.0f};
const glm::vec2 k_DressAt{0.0f, -2.0f};
const glm::vec2 k_Dress2At{1.5f, -2.0f};

// Fixture for the tests that step time in process. A test builds its room with DirtCorner, Laundry
// or its own JSON, acts through drags, tap messages or direct calls, then reads the objects, their
// dumps and m_reports. Leaving the room or relaunching sets the objects up again, so tests that do
// so look them up by name afterwards and carry over plain values such as the return time.
class HomeCleaning : public RoomFixture {
 protected:

  // The templates are registered here, before any test calls Room with objects that name them.
  // AddSystems is called from this body because a base class constructor cannot reach an override
  // in a derived class.
  HomeCleaning() : RoomFixture("Home") {
    SoundFlag::Set(true);
    for (const char* t : {"Home/Cobweb", "Home/ToiletDirt", "Home/Broom", "Home/FeatherDuster", "Home/WashingMachine",
                          "Clothes/Dress_Pink", "Clothes/Dress_Teal"})
      UseGameTemplate(std::string("Prefabs/") + t);
    AddSystems();
    // The reporter keeps the order and the repeats of the goals and drops the position, so a goal
    // reported twice shows up as two entries.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
  }
  // The reporter captured this fixture, so it is replaced with an empty one before the fixture
  // goes; a later report would otherwise call into a destroyed object.
  ~HomeCleaning() override { SetQuestReporter({}); }

  // Starts the clock at m_start and keeps the saves in the "data" folder under Dir(). A relaunch
  // changes m_start while the folder stays the same, which is how saved dirt and clothes meet a
  // later or an earlier clock.
  void AddSystems() override {
    Engine& engine = GetEngine();
    engine.GetClock().UseFixedStart(m_start);
    engine.AddSystem(std::make_unique<AnimationSystem>());
    m_store = AddStoreAndSound(engine, Dir() / "data");
  }

  // The dirt corner: a cobweb, the toilet's dirt, the duster and the broom.
  void DirtCorner() {
    Room({Placed("Prefabs/Home/Cobweb", "Cobweb_1", k_CobwebAt), Placed("Prefabs/Home/ToiletDirt", "ToiletDirt_1", k_ToiletDirtAt),
          Placed("Prefabs/Home/FeatherDuster", "Duster", k_DusterAt), Placed("Prefabs/Home/Broom", "Broom", k_BroomAt)});
  }
  // The laundry corner: the machine under the faucet and two dresses on the floor.
  void Laundry() {
    Room({Placed("Prefabs/Home/WashingMachine", "Washer", k_MachineAt), Faucet({4.0f, 2.0f}),
          Placed("Prefabs/Clothes/Dress_Pink", "Dress", k_DressAt),
          Placed("Prefabs/Clothes/Dress_Teal", "Dress_2", k_Dress2At)});
  }

  // Ends this launch and starts the next on the same save folder at `clock`, in the home.
  void Relaunch(Ticks clock) {
    // Set before the base class starts the next launch, because AddSystems reads m_start when it
    // fixes the clock.
    m_start = clock;
    RoomFixture::Relaunch();
  }

  DirtObj* Dirt(const std::string& name) { return Get<DirtObj>(name); }
  WashingMachineObj* Washer() { return Get<WashingMachineObj>("Washer"); }
  // The effect is found by its object's name and used without a null check, so the name must
  // belong to an object in the current room.
  bool Playing(const std::string& effect) { return Get<PlayableParticleSystem>(effect)->IsPlaying(); }
  // The first of a dirt's marks.
  GameObject* Mark(const std::string& dirt) { return Named(dirt)->GetTransform().GetChild(0)->GetGameObject(); }
  glm::vec2 At(const std::string& name) { return glm::vec2(Named(name)->GetTransform().Position()); }
  // Asks the object itself for its state, so the tests also pin the keys and value formats that
  // the dump gives.
  nlohmann::json Dump(const std::string& name) {
    nlohmann::json out;
    Named(name)->GetComponent<KeloGameObj>()->DumpState(out);
    return out;
  }

  // The duster's feathers (its trigger, 1.05 above its feet) are wiped over `target`.
  void WipeWithDuster(glm::vec2 target) {
    // The finger takes the handle 0.7 above the feet, which leaves the feathers 1.05 - 0.7 = 0.35
    // above the finger. For the cobweb at (-5, 3) the finger therefore ends at (-5, 2.65), with
    // the feathers on the web at y 3. Reading the place with At lets this work wherever the duster
    // has come to rest.
    const glm::vec2 grip = At("Duster") + glm::vec2(0.0f, 0.7f);
    const glm::vec2 feathersFromGrip(0.0f, 0.35f);
    Drag(grip, target - feathersFromGrip, 16);
  }
  // Takes the dress named and lets it go in the middle of the machine's door.
  void DropIntoMachine(const std::string& dress) {
    // The dress is gripped 0.25 above its origin, at the place where it lies now, so a dress that
    // has been moved can be dropped in again.
    const glm::vec2 grip = At(dress) + glm::vec2(0.0f, 0.25f);
    Drag(grip, k_MachineAt + glm::vec2(0.0f, 0.85f));
  }
  // Opens the tap, lets it run and closes it with the same message, so the tap must be closed on
  // entry. A failed assertion here leaves this helper, not the calling test, and the second tap is
  // then not sent.
  void RunTheTap(double seconds) {
    auto* tap = Get<WaterTapObj>("Tap");
    tap->Despatch(EMsgType::Tap);
    ASSERT_TRUE(tap->IsTurningOn());
    Play(seconds);
    tap->Despatch(EMsgType::Tap);
    // A short step after closing, so that the tap has settled before the caller looks at the
    // machine or drops clothes.
    Play(0.1);
  }

  // Initialized before the constructor's body runs, so the first AddSystems call already sees this
  // start time.
  Ticks m_start = ToTicks({2026, 12, 25, 9, 0, 0});
  std::vector<int> m_reports;  // the quest goals reported, by identity
};

// Dirt -------------------------------------------------------------------------------------------

TEST_F(HomeCleaning, ARoomOpensDirtyWithEveryMarkShowing) {
  DirtCorner();
  for (const char* name : {"Cobweb_1", "ToiletDirt_1"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Dirt(name)->ObjectType(), EGameObjType::DirtObj);
    EXPECT_TRUE(Dirt(name)->IsDirty());
    // Dirt that is present has no return time: the optional is empty and the dump gives null. A
    // time appears once it is cleaned and goes again when the dirt is back.
    EXPECT_FALSE(Dirt(name)->ReturnsAt().has_value());
    const nlohmann::json d = Dump(name);
    EXPECT_EQ(d["dirty"], true);
    EXPECT_TRUE(d["returnsAt"].is_null());
  }
  EXPECT_EQ(Dirt("Cobweb_1")->Type(), DirtObj::EType::Cobweb);
  EXPECT_EQ(Dirt("ToiletDirt_1")->Type(), DirtObj::EType::DirtyToilet);
  EXPECT_TRUE(Mark("Cobweb_1")->ActiveSelf());
}

// A cobweb wiped by the duster and a toilet's dirt cleaned by the mop's call: gone with the
// sparkle and reported once, untouched by a second cleaning, back exactly 120 s later.
struct CleaningCase {
  // Becomes the test's name through CaseName, so two cases must not share a label.
  std::string label;
  std::string dirt;
  // True drags the duster over the dirt, which also tests the contact between the two; false calls
  // Clean on the dirt directly.
  bool byDuster;
  int quest;
};

// Runs the same checks for both kinds of dirt, with CleanIt hiding how each is cleaned.
class DirtComesBack : public HomeCleaning, public ::testing::WithParamInterface<CleaningCase> {
 protected:
  void CleanIt() {
    const CleaningCase& c = GetParam();
    if (c.byDuster) WipeWithDuster(At(c.dirt));
    else Dirt(c.dirt)->Clean();
  }
};

TEST_P(DirtComesBack, TwoMinutesAfterItIsCleaned) {
  const CleaningCase& c = GetParam();
  DirtCorner();
  DirtObj* dirt = Dirt(c.dirt);
  // Taken before the cleaning because a drag uses up clock time. The dirt is cleaned somewhere
  // between this moment and the end of CleanIt, so its return must lie between the two moments,
  // each plus 120 s. The checks below use that window instead of one exact tick.
  const Ticks before = Engine::Get().GetClock().Now();
  CleanIt();
  ASSERT_FALSE(dirt->IsDirty()) << "cleaned";
  EXPECT_FALSE(Mark(c.dirt)->ActiveSelf());
  EXPECT_EQ(m_reports, std::vector<int>{c.quest});
  ASSERT_TRUE(dirt->ReturnsAt().has_value());
  const Ticks returns = *dirt->ReturnsAt();
  EXPECT_GE(returns, before + SecondsTicks(120.0));
  EXPECT_LE(returns, Engine::Get().GetClock().Now() + SecondsTicks(120.0));
  const nlohmann::json d = Dump(c.dirt);
  EXPECT_EQ(d["dirty"], false);
  EXPECT_EQ(d["returnsAt"], FormatDateTime(FromTicks(returns)));
  // The remaining seconds are worked out from the clock at this moment, with 0.01 s allowed for
  // rounding.
  EXPECT_NEAR(d["returnsIn"].get<double>(), Clock::SecondsBetween(Engine::Get().GetClock().Now(), returns), 0.01);

  // Waits long enough that a timer started anew by a second cleaning would end at least 30 s
  // later, which the comparison with the first return time would catch.
  Play(30.0);
  m_reports.clear();
  // Cleaned once by a direct call and once more in the case's own way, since both must leave clean
  // dirt alone.
  dirt->Clean();
  CleanIt();
  EXPECT_TRUE(m_reports.empty()) << "cleaning clean dirt reports nothing";
  EXPECT_EQ(dirt->ReturnsAt(), returns) << "cleaning it again does not put it off";

  // Measured again here, because the wait and the second cleaning have used part of the 120 s.
  const double left = Clock::SecondsBetween(Engine::Get().GetClock().Now(), returns);
  // Stops 0.5 s short of the return; the next step of 0.6 s ends 0.1 s past it. Together they hold
  // the return to that short span.
  Play(left - 0.5);
  EXPECT_FALSE(dirt->IsDirty()) << "half a second before its time";
  Play(0.6);
  EXPECT_TRUE(dirt->IsDirty()) << "back at its time";
  EXPECT_TRUE(Mark(c.dirt)->ActiveSelf());
  EXPECT_FALSE(dirt->ReturnsAt().has_value());
}

TEST_P(DirtComesBack, OnTimeAfterLeavingTheRoomAndAcrossARestart) {
  const CleaningCase& c = GetParam();
  DirtCorner();
  CleanIt();
  // Stops the test if the dirt is still there, because the next line reads a return time that
  // would then be empty.
  ASSERT_FALSE(Dirt(c.dirt)->IsDirty());
  const Ticks returns = *Dirt(c.dirt)->ReturnsAt();

  Play(20.0);
  // This part stays within one launch, with the clock running on, so it tests the room's own
  // saving and loading apart from the restart below.
  LeaveAndComeBack();
  EXPECT_FALSE(Dirt(c.dirt)->IsDirty()) << "still clean back in the room";
  EXPECT_EQ(Dirt(c.dirt)->ReturnsAt(), returns);

  // The game is started again 60 s after the cleaning.
  Relaunch(returns - SecondsTicks(60.0));
  EXPECT_FALSE(Dirt(c.dirt)->IsDirty()) << "still clean after the restart";
  EXPECT_FALSE(Mark(c.dirt)->ActiveSelf());
  EXPECT_EQ(Dirt(c.dirt)->ReturnsAt(), returns);
  EXPECT_EQ(Dirt(c.dirt == "Cobweb_1" ? "ToiletDirt_1" : "Cobweb_1")->IsDirty(), true) << "the other was not cleaned";
  // The restart left 60 s to go. After 59 s the dirt is still away, and 1.5 s more reaches 60.5 s,
  // just past its time.
  Play(59.0);
  EXPECT_FALSE(Dirt(c.dirt)->IsDirty());
  Play(1.5);
  EXPECT_TRUE(Dirt(c.dirt)->IsDirty()) << "back at the time it was due";

  // Back for good: the next launch opens it dirty.
  Relaunch(returns + SecondsTicks(10.0));
  // Guards against an old cleaning being read back from the save: the dirt returned in the
  // previous launch and must not be hidden again in this one.
  EXPECT_TRUE(Dirt(c.dirt)->IsDirty());
}

// Two cases for the two tests above make four runs.
INSTANTIATE_TEST_SUITE_P(Dirt, DirtComesBack,
                         ::testing::Values(CleaningCase{"cobweb wiped by the duster", "Cobweb_1", true, k_ClearCobwebs},
                                           CleaningCase{"toilet cleaned", "ToiletDirt_1", false, k_CleanToilet}),
                         [](const auto& info) { return CaseName(info.param.label); });

TEST_F(HomeCleaning, DirtDueLongAgoIsBackAtOnceAndAClockSetBackKeepsItAwayNoLongerThanTwoMinutes) {
  DirtCorner();
  Dirt("Cobweb_1")->Clean();
  Dirt("ToiletDirt_1")->Clean();
  const Ticks returns = *Dirt("Cobweb_1")->ReturnsAt();

  // The save holds a return time that passed a day ago, so the dirt must be there as soon as the
  // room opens, without a step of time.
  Relaunch(returns + k_TicksPerDay);
  EXPECT_TRUE(Dirt("Cobweb_1")->IsDirty()) << "a day later";
  Dirt("Cobweb_1")->Clean();
  // A new return time, counted from the later clock, is what the next launch will find in the
  // save.
  const Ticks next = *Dirt("Cobweb_1")->ReturnsAt();

  // The device's clock was put back a day: the dirt still comes back within two minutes.
  const Ticks setBack = next - k_TicksPerDay;
  // The saved return now lies 24 hours ahead of the clock. Taken as it stands it would keep the
  // cobweb away for a whole day, so the time has to be limited on loading to 120 s from now; the
  // check allows one second more.
  Relaunch(setBack);
  ASSERT_FALSE(Dirt("Cobweb_1")->IsDirty());
  ASSERT_TRUE(Dirt("Cobweb_1")->ReturnsAt().has_value());
  EXPECT_LE(*Dirt("Cobweb_1")->ReturnsAt(), setBack + SecondsTicks(120.0) + SecondsTicks(1.0));
  Play(121.0);
  EXPECT_TRUE(Dirt("Cobweb_1")->IsDirty());
}

TEST_F(HomeCleaning, DirtWithAPictureOfItsOwnHidesItButKeepsItsClock) {
  // This dirt draws a sprite of its own and has two children, one showing and one switched off in
  // the data. That separates three things: the dirt's own renderer, the marks it may hide and
  // show, and a child it must leave alone.
  Room({R"({"name": "Smudge", "id": "Smudge", "position": [0, 2, 0], "components": [
      {"type": "DirtObj", "_type": 0}, {"type": "SpriteRenderer", "sprite": "Smudge"},
      {"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}],
      "children": [{"name": "Smudge_Spot", "components": [{"type": "SpriteRenderer", "sprite": "Spot"}]},
                   {"name": "Smudge_Hidden", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "Spot"}]}]})"});
  DirtObj* dirt = Dirt("Smudge");
  EXPECT_FALSE(Named("Smudge_Hidden")->ActiveSelf()) << "a mark hidden in the room's data is not the dirt's";
  dirt->Clean();
  // The renderer is switched off while the object stays active, so the dirt can go on waiting for
  // its return.
  EXPECT_FALSE(Named("Smudge")->GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_TRUE(Named("Smudge")->ActiveSelf()) << "the dirt itself stays, with its clock";
  EXPECT_FALSE(Named("Smudge_Spot")->ActiveSelf());
  Play(120.1);
  EXPECT_TRUE(dirt->IsDirty());
  EXPECT_TRUE(Named("Smudge")->GetComponent<SpriteRenderer>()->Enabled());
  EXPECT_TRUE(Named("Smudge_Spot")->ActiveSelf());
  // Bringing the dirt back must restore the marks it hid, not switch on every child; otherwise
  // this one would appear for the first time after a cleaning.
  EXPECT_FALSE(Named("Smudge_Hidden")->ActiveSelf());
}

// The tools --------------------------------------------------------------------------------------

TEST_F(HomeCleaning, TheDusterWipesOnlyCobwebsAndOnlyWhileHeld) {
  DirtCorner();
  auto* duster = Get<FeatherDuster>("Duster");
  EXPECT_EQ(duster->ObjectType(), EGameObjType::Deco);

  // Lying over a cobweb without a finger on it does nothing.
  Named("Duster")->GetTransform().SetPosition(glm::vec3(k_CobwebAt - glm::vec2(0.0f, 1.05f), 0.0f));
  // The feathers now sit on the web, since the feet were put 1.05 below it. Time has to pass here
  // so that a contact would have its chance to clean.
  Play(0.2);
  EXPECT_TRUE(Dirt("Cobweb_1")->IsDirty()) << "not held";
  Named("Duster")->GetTransform().SetPosition(glm::vec3(k_DusterAt, 0.0f));
  // Lets the duster settle before its place is read for the grip.
  Play(2.0);

  // Held, it dusts; the toilet's dirt is not its to clean.
  const glm::vec2 grip = At("Duster") + glm::vec2(0.0f, 0.7f);
  // Where the finger goes, 0.35 below the dirt, so that the feathers reach it. On the way from the
  // floor the duster passes well below the cobweb, so the empty report list further down is not
  // spoiled by a chance wipe.
  const glm::vec2 overToilet = k_ToiletDirtAt - glm::vec2(0.0f, 0.35f);
  HoldTo(grip, overToilet);
  Play(0.2);
  EXPECT_TRUE(duster->IsPicking());
  EXPECT_TRUE(Playing("FeatherDuster_Dust"));
  EXPECT_TRUE(Dirt("ToiletDirt_1")->IsDirty()) << "a duster does not clean a toilet";
  Up(overToilet);
  Play(0.1);
  EXPECT_FALSE(duster->IsPicking());
  EXPECT_FALSE(Playing("FeatherDuster_Dust"));
  EXPECT_TRUE(m_reports.empty()) << "the duster's template has no goal of its own, and nothing was cleaned";
  // The duster was let go in the air, so it gets time to come to rest before it is gripped at its
  // new place.
  Play(2.0);

  // Held up to the cobweb: it vanishes with its sparkle while the duster is still in the hand.
  const glm::vec2 again = At("Duster") + glm::vec2(0.0f, 0.7f);
  const glm::vec2 overWeb = k_CobwebAt - glm::vec2(0.0f, 0.35f);
  HoldTo(again, overWeb);
  // The finger is still down here, so the cleaning, the sparkle and the report are all checked
  // before any release.
  Play(0.1);
  EXPECT_FALSE(Dirt("Cobweb_1")->IsDirty());
  EXPECT_TRUE(Playing("Cobweb_Sparkle"));
  EXPECT_EQ(m_reports, std::vector<int>{k_ClearCobwebs});
  Up(overWeb);
}

TEST_F(HomeCleaning, TheBroomDustsWhileHeldAndEveryReleaseReportsButItRemovesNoDirt) {
  DirtCorner();
  auto* broom = Get<BroomObj>("Broom");
  EXPECT_EQ(broom->ObjectType(), EGameObjType::Deco);
  EXPECT_FALSE(broom->IsDusting());
  const glm::vec2 grip = k_BroomAt + glm::vec2(0.0f, 0.8f);
  // Pressed and released at the same point, to show that a report needs no sweep, just a hold and
  // a release.
  Down(grip);
  Play(0.1);
  EXPECT_TRUE(broom->IsDusting());
  EXPECT_EQ(Dump("Broom")["dusting"], true);
  Up(grip);
  Play(1.0);
  EXPECT_FALSE(broom->IsDusting());
  EXPECT_EQ(m_reports, std::vector<int>{k_SweepFloor}) << "let go where it was taken";

  // Swept across the cobweb and let go in the air: reported again, the cobweb stays.
  Drag(At("Broom") + glm::vec2(0.0f, 0.8f), k_CobwebAt);
  // The list grows from one entry to two, so the goal is reported again for a release that follows
  // an earlier one.
  EXPECT_EQ(m_reports, (std::vector<int>{k_SweepFloor, k_SweepFloor}));
  EXPECT_TRUE(Dirt("Cobweb_1")->IsDirty());
}

// The washing machine ----------------------------------------------------------------------------

TEST_F(HomeCleaning, TheMachineTakesClothesOnlyAndPutsThemInTheMiddleOfItsDrum) {
  Laundry();
  WashingMachineObj* washer = Washer();
  EXPECT_EQ(washer->ObjectType(), EGameObjType::WashingMachine);
  EXPECT_EQ(washer->State(), WashingMachineObj::EState::Idle);
  EXPECT_EQ(washer->Materials(), 0);
  // GetSelf finds the machine on an object and gives null for an object that is not one, so
  // callers must check the result.
  EXPECT_EQ(WashingMachineObj::GetSelf(Named("Washer")), washer);
  EXPECT_EQ(WashingMachineObj::GetSelf(Named("Dress")), nullptr);
  EXPECT_TRUE(washer->IsPutable(Get<KeloGameObj>("Dress")));
  EXPECT_FALSE(washer->IsPutable(Get<KeloGameObj>("Tap"))) << "a tap is no garment";
  EXPECT_FALSE(washer->IsPutable(washer));
  EXPECT_FALSE(washer->IsPutable(nullptr));
  // The place for clothes is the centre of the drum collider's bounds, not the machine's origin,
  // so changing that collider moves the spot where clothes land.
  const glm::vec2 centre = Named("WashingMachine_Drum")->GetComponent<Collider2D>()->GetBounds().Center();
  EXPECT_EQ(washer->GetPositionToPut(Get<KeloGameObj>("Dress")), centre);

  // WashingPowder has the value 2: added to 0 it gives 2, and removing it gives 0 again.
  washer->AddMaterials(int32_t(WashingMachineObj::EMaterials::WashingPowder));
  EXPECT_EQ(washer->Materials(), 2);
  washer->RemoveMaterials(int32_t(WashingMachineObj::EMaterials::WashingPowder));
  EXPECT_EQ(washer->Materials(), 0);
}

TEST_F(HomeCleaning, ADryMachineHoldsClothesAndOnlyTheNextOnesDroppedIntoWaterStartAWash) {
  Laundry();
  WashingMachineObj* washer = Washer();
  DropIntoMachine("Dress");
  ASSERT_EQ(washer->Load(), std::vector<KeloGameObj*>{Get<KeloGameObj>("Dress")}) << "held";
  EXPECT_EQ(washer->State(), WashingMachineObj::EState::Idle) << "but not washed without water";

  RunTheTap(0.5);
  EXPECT_TRUE(washer->HasWater());
  EXPECT_TRUE(Named("WashingMachine_Water")->ActiveSelf());
  // A dress and water are both inside by now and still nothing runs. The wash starts on a drop
  // into water, not whenever the two happen to be together.
  EXPECT_EQ(washer->State(), WashingMachineObj::EState::Idle) << "water alone starts nothing";
  const nlohmann::json filled = Dump("Washer");
  EXPECT_EQ(filled["water"], true);
  EXPECT_EQ(filled["load"], nlohmann::json::array({"Dress"}));

  DropIntoMachine("Dress_2");
  ASSERT_EQ(washer->Load().size(), 2u);
  EXPECT_EQ(washer->State(), WashingMachineObj::EState::Washing);
  EXPECT_TRUE(Playing("WashingMachine_Suds"));
  EXPECT_EQ(Dump("Washer")["state"], "Washing");
  // Kept from before the end of the wash, to show later that washing leaves the dress's picture as
  // it was.
  const std::string look = Named("Dress_2")->GetComponent<SpriteRenderer>()->Sprite();

  Play(3.0);  // the wash is 5 s long; 1.5 s went in the drop
  EXPECT_EQ(washer->State(), WashingMachineObj::EState::Washing);
  EXPECT_TRUE(m_reports.empty());
  // 1.5 s in the drop, 3 s and this 1 s make 5.5 s, past the 5 s wash; the check before stood at
  // 4.5 s.
  Play(1.0);
  EXPECT_EQ(washer->State(), WashingMachineObj::EState::Idle);
  EXPECT_FALSE(washer->HasWater());
  EXPECT_FALSE(Named("WashingMachine_Water")->ActiveSelf());
  EXPECT_FALSE(Playing("WashingMachine_Suds"));
  EXPECT_TRUE(Playing("WashingMachine_Sparkle"));
  EXPECT_EQ(m_reports, std::vector<int>{k_DoLaundry});
  EXPECT_EQ(washer->Load().size(), 2u) << "the clothes stay inside";
  EXPECT_EQ(Named("Dress_2")->GetComponent<SpriteRenderer>()->Sprite(), look) << "unchanged";
  // Twice the length of a wash, so a second one started by the clothes left inside would have
  // ended and reported by now.
  Play(10.0);
  EXPECT_EQ(m_reports, std::vector<int>{k_DoLaundry}) << "one wash, one report";
  EXPECT_EQ(Dump("Washer")["washes"], 1);
}

TEST_F(HomeCleaning, ClothesDroppedIntoARunningWashJoinItAndItReportsOnce) {
  Laundry();
  // Water comes first this time, so the first dress starts the wash and the second falls into it
  // while it runs.
  RunTheTap(0.3);
  DropIntoMachine("Dress");
  ASSERT_EQ(Washer()->State(), WashingMachineObj::EState::Washing);
  DropIntoMachine("Dress_2");
  EXPECT_EQ(Washer()->Load().size(), 2u);
  // Longer than the 5 s wash even if that were counted from the second drop, so the test does not
  // settle whether joining clothes prolong it.
  Play(6.0);
  EXPECT_EQ(Washer()->State(), WashingMachineObj::EState::Idle);
  EXPECT_EQ(m_reports, std::vector<int>{k_DoLaundry});
}

TEST_F(HomeCleaning, TheClothesInTheMachineAreKeptButItsWaterAndWashAreNot) {
  Laundry();
  RunTheTap(0.3);
  DropIntoMachine("Dress");
  ASSERT_EQ(Washer()->State(), WashingMachineObj::EState::Washing);

  LeaveAndComeBack();
  EXPECT_EQ(Washer()->State(), WashingMachineObj::EState::Idle) << "a room opens with its machine idle";
  EXPECT_FALSE(Washer()->HasWater());
  EXPECT_FALSE(Named("WashingMachine_Water")->ActiveSelf());
  EXPECT_EQ(Washer()->Load(), std::vector<KeloGameObj*>{Get<KeloGameObj>("Dress")}) << "the dress is still inside";
  // Enough time for a whole wash, so one that had lived through the change of room would report
  // here.
  Play(6.0);
  EXPECT_TRUE(m_reports.empty()) << "the wash left behind does not finish";

  // Ten minutes after the start of the launch now ending. The sum is made from the old m_start
  // before Relaunch replaces it.
  Relaunch(m_start + SecondsTicks(600.0));
  EXPECT_EQ(Washer()->Load(), std::vector<KeloGameObj*>{Get<KeloGameObj>("Dress")}) << "after a restart";
  EXPECT_EQ(Washer()->State(), WashingMachineObj::EState::Idle);
  EXPECT_FALSE(Washer()->HasWater());

  // Taken out and put back in once there is water again, it is washed.
  RunTheTap(0.3);
  // The dress has to leave the machine first, since clothes already inside do not start a wash
  // when water arrives. It is let go on free floor, 2 to the left of where it first lay.
  Drag(At("Dress") + glm::vec2(0.0f, 0.25f), k_DressAt + glm::vec2(-2.0f, 0.25f));
  EXPECT_TRUE(Washer()->Load().empty());
  DropIntoMachine("Dress");
  EXPECT_EQ(Washer()->State(), WashingMachineObj::EState::Washing);
}


// The real program ---------------------------------------------------------------------------------

// A corner of a home played by script on the real program, over the game's own assets with a scene
// of its own: the faucet over the machine, a dress, a cobweb and the duster.
class HomeCleaningRun : public GameRun {
 protected:
  // Builds an assets folder for this test: links to the game's own entries, and a real "scenes"
  // folder that holds the one scene written here. Leaving "scenes" out of the links keeps that
  // scene from being written into the game's own assets.
  void SetUp() override {
    GameRun::SetUp();
    namespace fs = std::filesystem;
    const fs::path assets = m_dir / "assets";
    fs::create_directories(assets / "scenes");
    for (const fs::directory_entry& e : fs::directory_iterator(PLAYTOWN_ASSETS_DIR))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), assets / e.path().filename());
    // The stream is a temporary, so the file is closed at the end of this statement and is
    // complete before the program starts.
    std::ofstream(assets / "scenes" / "HomeCorner.json") << Scene();
  }

  // Plays `script` in the corner with the clock starting at `clock`.
  json PlayAt(const std::string& clock, const std::string& script) {
    m_extraArgs = " --ad-fail-rate 1 --assets " + File("assets") + " --clock " + clock;
    return Play(script, "HomeCorner");
  }
  // Returns a reference into the dump, so the caller must keep the dump in a variable while using
  // it. That is why results of ReadDump are named before a reference to their state is kept.
  static const json& State(const json& dump, const std::string& name, const char* component) {
    static const json none;
    const json* o = Named(dump, name);
    // A fatal assertion cannot be used in a function that returns a value, so a missing object is
    // noted as a failure and the shared null value is returned.
    EXPECT_NE(o, nullptr) << name;
    return o ? (*o)["state"][component] : none;
  }

  static std::string Scene() {
    // The stream is a child of the tap at x 2.32 + 0.68 = 3, the washer's x, so water falls into
    // the machine. The floor's box reaches from y -2.6 down to -5, the bottom edge of the camera's
    // view.
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": false}]},
      {"name": "AudioManager", "components": [{"type": "AudioManager", "dontDestroy": true}]},
      {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
      {"name": "DataManager", "components": [{"type": "DataManager", "dontDestroy": true}]},
      {"name": "Floor", "layer": "Floor", "position": [0, -2.6, 0], "components": [
        {"type": "BoxCollider2D", "size": [28, 2.4], "offset": [0, -1.2]},
        {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]},
      {"name": "HC_Cobweb", "template": "Prefabs/Home/Cobweb", "position": [-6.5, 3.5, 0]},
      {"name": "HC_Duster", "template": "Prefabs/Home/FeatherDuster", "position": [-7, -3.5, 0]},
      {"name": "HC_Washer", "template": "Prefabs/Home/WashingMachine", "position": [3, -3.2, 0]},
      {"name": "HC_Dress", "template": "Prefabs/Clothes/Dress_Pink", "position": [-1, -3.5, 0]},
      {"name": "HC_Tap", "id": "HC_Tap", "position": [2.32, -0.9, 0], "components": [
        {"type": "WaterTapObj", "_type": 0, "_waterAnim": "HC_Tap"}, {"type": "SortingGroup"},
        {"type": "SpriteRenderer", "sprite": "R1_Tap"}, {"type": "BoxCollider2D", "size": [0.9, 1.25], "offset": [0.25, 0.62]},
        {"type": "GroupSortingOrder", "_renderer": "HC_Tap", "_sortingGroup": "HC_Tap", "_collider": "HC_Tap"},
        {"type": "Animator", "states": [{"name": "Off", "index": 0, "loop": true, "length": 1},
                                        {"name": "On", "index": 1, "loop": true, "length": 1}], "default": "Off"},
        {"type": "PlayableAnim", "_animator": "HC_Tap", "_stateCount": 2},
        {"type": "Tap2D", "_playable": "HC_Tap", "_keloGameObject": "HC_Tap", "_sound": 2}],
       "children": [{"name": "HC_Stream", "position": [0.68, 0.84, 0], "components": [
         {"type": "BoxCollider2D", "isTrigger": true, "size": [0.5, 0.95], "offset": [0, -0.47]},
         {"type": "WaterTap_Water", "m_waterTap": "HC_Tap"}]}]}]})";
  }
};

TEST_F(HomeCleaningRun, TheTapFillsTheMachineWhichWashesTheDressAndACobwebWipedAwayReturnsAfterARestart) {
  // The points follow from the scene. The tap's box has its centre at (2.32 + 0.25, -0.9 + 0.62) =
  // (2.57, -0.28), and the dress is gripped 0.25 above its origin. The duster is gripped 0.7 above
  // its feet and lifted to y 3.15, which brings the feathers, 0.35 higher, to the cobweb at 3.5.
  // Moving an object in Scene() means changing these numbers too.
  const std::string script = "wait 10\n"
                             "tap 2.57 -0.28\nwait 30\ntap 2.57 -0.28\nwait 5\n"  // the faucet runs half a second
                             "dump " + File("filled.json") + "\n"
                             "drag -1 -3.25 3 -2.3 20\nwait 30\n"  // the dress into the drum
                             "dump " + File("washing.json") + "\n"
                             "waitsec 6\n"
                             "dump " + File("washed.json") + "\n"
                             "down -7 -2.8\nmove -6.8 -1\nmove -6.6 1.5\nmove -6.5 3.15\nwait 5\nup\nwait 30\n";
  const json first = PlayAt("2026-12-25T09:00:00", script);
  ASSERT_FALSE(first.is_discarded());
  const json filled = ReadDump("filled.json");
  EXPECT_EQ(State(filled, "HC_Washer", "WashingMachineObj")["water"], true);
  EXPECT_EQ(State(filled, "HC_Washer", "WashingMachineObj")["state"], "Idle");
  const json washing = ReadDump("washing.json");
  EXPECT_EQ(State(washing, "HC_Washer", "WashingMachineObj")["state"], "Washing");
  EXPECT_EQ(State(washing, "HC_Washer", "WashingMachineObj")["load"], json::array({"HC_Dress"}));
  const json washedDump = ReadDump("washed.json");
  const json& washed = State(washedDump, "HC_Washer", "WashingMachineObj");
  EXPECT_EQ(washed["state"], "Idle");
  EXPECT_EQ(washed["water"], false);
  EXPECT_EQ(washed["washes"], 1);
  EXPECT_EQ(washed["load"], json::array({"HC_Dress"}));

  const json& web = State(first, "HC_Cobweb", "DirtObj");
  // Must hold before the next line, because the return time of dirt that is still there is null
  // and cannot be read as a string.
  ASSERT_EQ(web["dirty"], false) << "wiped by the duster";
  const std::string returnsAt = web["returnsAt"];
  const std::optional<DateTime> due = ParseDateTime(returnsAt);
  ASSERT_TRUE(due.has_value()) << returnsAt;

  // Started again a minute before the cobweb is due: still clean, back once its time comes.
  const std::string aMinuteBefore = FormatDateTime(FromTicks(ToTicks(*due) - 60 * k_TicksPerSecond));
  // The dump in the middle shows the cobweb still away soon after the start. The 61 s wait then
  // passes the 60 s left, so the state at the end shows it back.
  const json second = PlayAt(aMinuteBefore, "wait 10\ndump " + File("restarted.json") + "\nwaitsec 61\n");
  ASSERT_FALSE(second.is_discarded());
  const json restartedDump = ReadDump("restarted.json");
  const json& restarted = State(restartedDump, "HC_Cobweb", "DirtObj");
  EXPECT_EQ(restarted["dirty"], false);
  // The same text as in the first run: the restart keeps the moment the cobweb is due and does not
  // count two minutes anew.
  EXPECT_EQ(restarted["returnsAt"], returnsAt);
  EXPECT_EQ(State(second, "HC_Cobweb", "DirtObj")["dirty"], true) << "back at its time";
  const json& washer = State(second, "HC_Washer", "WashingMachineObj");
  EXPECT_EQ(washer["load"], json::array({"HC_Dress"})) << "the dress stays in the machine";
  EXPECT_EQ(washer["water"], false);
  EXPECT_EQ(washer["state"], "Idle");
}

}  // namespace
}  // namespace pt::test
