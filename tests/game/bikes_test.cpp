// The bike shop, in small rooms made of the shop's own templates over a real save store and a
// clock the test moves: the work bike's dirt coming two minutes after it was cleaned (across a
// restart too), the washing station and the hand washer cleaning it, a spare wheel fitted (the
// old one going to the shelf), the frame sprayed, the compressor stepping from valve to valve, the
// petrol can opening and closing the tank lid, and the ridable bike.
#include "cli_fixture.h"
#include "core/object/movers.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "fixtures/case_name.h"
#include "game_fixture.h"
#include "objects/bikes/bikes.h"
#include "objects/home/painting.h"
#include "objects/kitchen/water_tap.h"
#include "objects/outdoor/props.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

constexpr int k_ChangeWheel = int(EQuestId::ChangeWheel);
constexpr int k_PaintBike = int(EQuestId::PaintBike);
constexpr int k_RefuelPetrol = int(EQuestId::RefuelPetrol);

std::string Placed(const std::string& path, const std::string& name, glm::vec2 at, const std::string& comps = "") {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "template": ")" << path << R"(", "position": [)" << at.x << ", " << at.y
    << ", 0]";
  if (!comps.empty()) o << R"(, "components": )" << comps;
  o << "}";
  return o.str();
}

// The floor's top is at y -2; the work bike stands on it in the middle of the room.
const glm::vec2 k_BikeAt{0.0f, -2.0f};
const glm::vec2 k_BackWheel{-1.0f, -1.3f};  // the middle of the bike's back wheel
const glm::vec2 k_Frame{0.0f, -0.85f};
const glm::vec2 k_ShelfAt{3.4f, 0.6f};

class BikeShop : public RoomFixture {
 protected:

  BikeShop() : RoomFixture("BikeShop") {
    for (const char* t : {"WorkBike", "Bike", "BikeWasher", "HandBikeWasher", "AirCompressor", "PetrolCan",
                          "Wheel_Red", "Wheel_Black", "Wheel_Blue", "Wheel_Yellow", "Mop"})
      UseGameTemplate(std::string("Prefabs/BikeShop/") + t);
    UseGameTemplate("Prefabs/Home/PaintBottle_Blue");
    AddSystems();
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
  }
  ~BikeShop() override { SetQuestReporter({}); }

  void AddSystems() override {
    Engine& engine = GetEngine();
    engine.GetClock().UseFixedStart(m_start);
    engine.AddSystem(std::make_unique<AnimationSystem>());
    m_store = AddStoreAndSound(engine, Dir() / "data");
  }

  // The shop with the work bike and `objects`; a few frames run.
  void Room(std::vector<std::string> objects) {
    objects.insert(objects.begin(), Placed("Prefabs/BikeShop/WorkBike", "WorkBike", k_BikeAt));
    m_objects = objects;
    RoomFixture::Room(objects);
  }

  Ticks Now() { return Engine::Get().GetClock().Now(); }

  // Ends this launch and starts the next on the same save folder at `clock`, in the shop.
  void Relaunch(Ticks clock) {
    m_start = clock;
    RoomFixture::Relaunch();
  }

  BikeDirt* Dirt() { return Get<BikeDirt>("WorkBike_Dirt"); }
  // How much the first mud mark shows (0 to 1).
  float MudAlpha() { return Get<SpriteRenderer>("WorkBike_Dirt_0")->Color().a; }
  glm::vec2 At(const std::string& name) {
    GameObject* go = Named(name);
    EXPECT_NE(go, nullptr) << "no object named " << name;
    return go ? glm::vec2(go->GetTransform().Position()) : glm::vec2(0.0f);
  }
  bool Playing(const std::string& effect) { return Get<PlayableParticleSystem>(effect)->IsPlaying(); }
  template <class T>
  nlohmann::json Dump(const std::string& name) {
    nlohmann::json out;
    Get<T>(name)->DumpState(out);
    return out;
  }
  // Makes the bike dirty the way time does, and lets the mud fade in.
  void MakeDirty() {
    Dirt()->Dirty();
    Play(1.1);
    ASSERT_TRUE(Dirt()->IsDirty());
  }

  Ticks m_start = ToTicks({2026, 12, 25, 9, 0, 0});
  std::vector<std::string> m_objects;
  std::vector<int> m_reports;  // the quest goals reported, by identity
};

// Every template of the shop loads cleanly: its fields and references are the code's.
class Templates : public BikeShop, public ::testing::WithParamInterface<std::string> {};

TEST_P(Templates, LoadWithoutALoggedProblem) {
  log::ClearCaptured();
  Room({Placed("Prefabs/BikeShop/" + GetParam(), "Placed_" + GetParam(), {-8.0f, -2.0f})});
  Play(0.5);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  EXPECT_EQ(log::WarningCount(), 0) << log::LastLines();
  EXPECT_NE(Named("Placed_" + GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bikes, Templates,
                         ::testing::Values("Bike", "BikeWasher", "HandBikeWasher", "AirCompressor", "PetrolCan",
                                           "Wheel_Red", "Wheel_Black", "Wheel_Blue", "Wheel_Yellow", "Mop"),
                         [](const auto& info) { return info.param; });

// Dirt -------------------------------------------------------------------------------------------

TEST_F(BikeShop, ABikeComesCleanAndGetsDirtyTwoMinutesLater) {
  Room({});
  EXPECT_EQ(Dirt()->State(), BikeDirt::EState::Clean);
  EXPECT_EQ(MudAlpha(), 0.0f) << "the mud starts see-through";
  Play(119.0);
  EXPECT_FALSE(Dirt()->IsDirty()) << "a second before its time";
  Play(1.2);
  EXPECT_TRUE(Dirt()->IsDirty());
  EXPECT_LT(MudAlpha(), 1.0f) << "the mud fades in";
  Play(1.1);
  EXPECT_FLOAT_EQ(MudAlpha(), 1.0f);
  const nlohmann::json d = Dump<BikeDirt>("WorkBike_Dirt");
  EXPECT_EQ(d["state"], "Dirty");
  EXPECT_TRUE(d["returnsAt"].is_null());
}

TEST_F(BikeShop, CleanedDirtComesBackAtItsTimeAcrossARestart) {
  Room({});
  MakeDirty();
  const Ticks cleanedAt = Now();
  Dirt()->CLean();
  EXPECT_FALSE(Dirt()->IsDirty());
  Play(1.1);
  EXPECT_EQ(MudAlpha(), 0.0f) << "the mud faded out";
  EXPECT_TRUE(Playing("WorkBike_Dirt_Sparkle"));
  ASSERT_TRUE(Dirt()->ReturnsAt().has_value());
  const Ticks returns = *Dirt()->ReturnsAt();
  EXPECT_NEAR(double(returns - cleanedAt), double(SecondsTicks(120.0)), double(SecondsTicks(0.001)));

  // The game is started again a minute after the cleaning: the dirt keeps its time.
  Relaunch(cleanedAt + SecondsTicks(60.0));
  EXPECT_FALSE(Dirt()->IsDirty()) << "still clean after the restart";
  EXPECT_EQ(MudAlpha(), 0.0f);
  ASSERT_TRUE(Dirt()->ReturnsAt().has_value());
  EXPECT_NEAR(double(*Dirt()->ReturnsAt() - returns), 0.0, double(SecondsTicks(0.001)));
  Play(59.0);
  EXPECT_FALSE(Dirt()->IsDirty());
  Play(1.2);
  EXPECT_TRUE(Dirt()->IsDirty()) << "back at t + 120 s";

  // Started again long after: dirty at once.
  Relaunch(returns + SecondsTicks(600.0));
  Play(1.1);
  EXPECT_TRUE(Dirt()->IsDirty());
  EXPECT_FLOAT_EQ(MudAlpha(), 1.0f);
}

TEST_F(BikeShop, CleaningCleanDirtChangesNothing) {
  Room({});
  Play(10.0);
  const std::optional<Ticks> returns = Dirt()->ReturnsAt();
  ASSERT_TRUE(returns.has_value());
  Dirt()->CLean();
  EXPECT_EQ(Dirt()->ReturnsAt(), returns) << "cleaning a clean bike does not put its dirt off";
  EXPECT_FALSE(Playing("WorkBike_Dirt_Sparkle"));
}

// The washing station ----------------------------------------------------------------------------

class WashingStation : public BikeShop {
 protected:
  void StationRoom() { Room({Placed("Prefabs/BikeShop/BikeWasher", "Washer", k_BikeAt)}); }
  BikeWasherObj* Station() { return Get<BikeWasherObj>("Washer"); }
  // A finger tap on the station's button.
  void TapButton() {
    const glm::vec2 button = k_BikeAt + glm::vec2(2.1f, 1.5f);
    Down(button);
    Up(button);
  }
};

TEST_F(WashingStation, ATapRunsTheWaterAndTwoSecondsCleanTheBike) {
  StationRoom();
  MakeDirty();
  TapButton();
  ASSERT_TRUE(Station()->IsWashing());
  EXPECT_TRUE(Playing("BikeWasher_Water_0"));
  EXPECT_EQ(Dump<BikeWasherObj>("Washer")["dirts"], nlohmann::json::array({"WorkBike"}));
  Play(1.8);
  EXPECT_TRUE(Dirt()->IsDirty()) << "not before two seconds of water";
  Play(0.4);
  EXPECT_FALSE(Dirt()->IsDirty());
  TapButton();
  EXPECT_FALSE(Station()->IsWashing());
  EXPECT_FALSE(Playing("BikeWasher_Water_0"));
}

// Stopped before its two seconds, a wash cleans nothing: not when stopped for good, and not at the
// two seconds of the first tap when started again at once.
struct StopCase {
  std::string label;
  bool startAgain;
};

class StationStoppedEarly : public WashingStation, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StationStoppedEarly, NeverCleans) {
  StationRoom();
  MakeDirty();
  Station()->DoOnTap();
  Play(1.5);
  Station()->DoOnTap();
  ASSERT_FALSE(Station()->IsWashing());
  if (GetParam().startAgain) {
    Station()->DoOnTap();
    Play(1.0);
    EXPECT_TRUE(Dirt()->IsDirty()) << "the first wash's two seconds have passed";
    Play(1.2);
    EXPECT_FALSE(Dirt()->IsDirty()) << "the second wash's two seconds have";
  } else {
    Play(5.0);
    EXPECT_TRUE(Dirt()->IsDirty());
  }
}

INSTANTIATE_TEST_SUITE_P(Bikes, StationStoppedEarly,
                         ::testing::Values(StopCase{"StoppedForGood", false}, StopCase{"StartedAgain", true}),
                         [](const auto& info) { return CaseName(info.param.label); });

TEST_F(WashingStation, ABikeUnderRunningWaterStaysCleanUntilItStops) {
  StationRoom();
  MakeDirty();
  Station()->DoOnTap();
  Play(2.2);
  ASSERT_FALSE(Dirt()->IsDirty());
  Play(300.0);
  EXPECT_FALSE(Dirt()->IsDirty()) << "kept clean while the water runs";
  EXPECT_TRUE(Dump<BikeDirt>("WorkBike_Dirt")["heldByWasher"].get<bool>());
  Station()->DoOnTap();
  Play(119.0);
  EXPECT_FALSE(Dirt()->IsDirty());
  Play(1.2);
  EXPECT_TRUE(Dirt()->IsDirty()) << "120 s after the water stopped";
}

TEST_F(WashingStation, WaterStartedDuringTheWaitHoldsTheDirtBackToo) {
  StationRoom();
  Play(60.0);
  Station()->DoOnTap();
  Play(200.0);
  EXPECT_FALSE(Dirt()->IsDirty()) << "no mud under running water";
  EXPECT_FALSE(Dirt()->ReturnsAt().has_value()) << "no time to return while held";
  Station()->DoOnTap();
  Play(119.0);
  EXPECT_FALSE(Dirt()->IsDirty());
  Play(1.2);
  EXPECT_TRUE(Dirt()->IsDirty());
}

TEST_F(WashingStation, ARunningStationRunsAgainAfterARestart) {
  StationRoom();
  Station()->DoOnTap();
  Play(3.0);
  Relaunch(Now() + SecondsTicks(10.0));
  EXPECT_TRUE(Station()->IsWashing());
  EXPECT_TRUE(Playing("BikeWasher_Water_1"));
  Station()->DoOnTap();
  Relaunch(Now() + SecondsTicks(10.0));
  EXPECT_FALSE(Station()->IsWashing());
}

// The hand washer --------------------------------------------------------------------------------

class HandWasher : public BikeShop {
 protected:
  static constexpr glm::vec2 k_WasherAt{11.0f, -2.0f};
  void WasherRoom() { Room({Placed("Prefabs/BikeShop/HandBikeWasher", "Bucket", k_WasherAt), Faucet({8.0f, 2.0f})}); }
  HandBikeWasherObj* Washer() { return Get<HandBikeWasherObj>("Bucket"); }
  // The finger on the bucket's middle.
  glm::vec2 Grip() { return At("Bucket") + glm::vec2(0.0f, 0.45f); }
  // Where the finger holds the bucket with its mouth in the faucet's stream.
  static constexpr glm::vec2 k_UnderTap{8.0f, -0.4f};
  // Where the finger holds the bucket with its sponge on the bike's dirt.
  static constexpr glm::vec2 k_OnBike{0.5f, -0.85f};

  // Takes the bucket and holds it under the running faucet for half a second.
  void FillAtTheTap() {
    HoldTo(Grip(), k_UnderTap);
    auto* tap = Get<WaterTapObj>("Tap");
    tap->Despatch(EMsgType::Tap);
    Play(0.5);
    tap->Despatch(EMsgType::Tap);
  }
};

TEST_F(HandWasher, OnlyAHeldBucketFillsAtARunningTap) {
  WasherRoom();
  EXPECT_EQ(Washer()->ObjectType(), EGameObjType::HandBikeWasher);
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Empty);
  // Held under the stream while the tap is off: nothing.
  HoldTo(Grip(), k_UnderTap);
  Play(0.5);
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Empty);
  Up(k_UnderTap);
  Play(1.5);
  FillAtTheTap();
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Full);
  EXPECT_TRUE(Playing("HandBikeWasher_Splash"));
  EXPECT_EQ(Get<PlayableAnim>("Bucket")->GetCurrentId(), 1);
  // Let go away from a bike: it stays full, also across a restart.
  Up(k_UnderTap);
  Play(1.5);
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Full);
  Relaunch(Now() + SecondsTicks(5.0));
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Full);
  EXPECT_EQ(Dump<HandBikeWasherObj>("Bucket")["state"], "Full");
}

TEST_F(HandWasher, RubbedOnTheDirtItWashesItAndEmpties) {
  WasherRoom();
  MakeDirty();
  FillAtTheTap();
  MoveFinger(k_UnderTap, k_OnBike, 20);
  Play(0.1);
  ASSERT_EQ(Washer()->State(), HandBikeWasherObj::EState::Washing);
  EXPECT_TRUE(Dirt()->IsDirty()) << "not before the washing ends";
  Play(1.6);
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Empty);
  EXPECT_FALSE(Dirt()->IsDirty());
  Up(k_OnBike);
  Play(1.5);
  Relaunch(Now() + SecondsTicks(5.0));
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Empty);
}

TEST_F(HandWasher, TakenOffTheBikeBeforeTheEndItIsFullAgain) {
  WasherRoom();
  MakeDirty();
  FillAtTheTap();
  MoveFinger(k_UnderTap, k_OnBike, 20);
  Play(0.5);
  ASSERT_EQ(Washer()->State(), HandBikeWasherObj::EState::Washing);
  MoveFinger(k_OnBike, k_UnderTap, 10);
  Play(2.0);
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Full);
  EXPECT_TRUE(Dirt()->IsDirty());
}

TEST_F(HandWasher, AnEmptyBucketDoesNotWash) {
  WasherRoom();
  MakeDirty();
  HoldTo(Grip(), k_OnBike, 20);
  Play(2.0);
  EXPECT_EQ(Washer()->State(), HandBikeWasherObj::EState::Empty);
  EXPECT_TRUE(Dirt()->IsDirty());
}

// Wheels -----------------------------------------------------------------------------------------

class Wheels : public BikeShop {
 protected:
  static constexpr glm::vec2 k_SpareAt{-9.0f, -2.0f};
  void WheelRoom() { Room({Placed("Prefabs/BikeShop/Wheel_Red", "Wheel_Red", k_SpareAt)}); }
  BikeUpgrade* Bike() { return Get<BikeUpgrade>("WorkBike"); }
  std::string Front() { return Get<BikeWheelPart>("WorkBike_FrontWheel")->Sprite(); }
  std::string Back() { return Get<BikeWheelPart>("WorkBike_BackWheel")->Sprite(); }
  void FitRedWheel() { Drag(At("Wheel_Red") + glm::vec2(0.0f, 0.65f), k_BackWheel); }
};

TEST_F(Wheels, TheBikeShowsTheWheelItIsFittedWith) {
  WheelRoom();
  EXPECT_EQ(Bike()->GetCurrentWheel(), Get<BikeWheelObj>("WorkBike_Wheel"));
  EXPECT_EQ(Front(), "Bike_Wheel_Black");
  EXPECT_EQ(Back(), "Bike_Wheel_Black");
}

TEST_F(Wheels, ADroppedWheelIsFittedAndTheOldOneGoesToTheShelf) {
  WheelRoom();
  FitRedWheel();
  BikeWheelObj* red = Get<BikeWheelObj>("Wheel_Red");
  EXPECT_EQ(Bike()->GetCurrentWheel(), red);
  EXPECT_EQ(red->GetTransform().LocalPosition(), BikeUpgrade::k_FittedWheelAt) << "out of sight";
  EXPECT_EQ(Front(), "Bike_Wheel_Red");
  EXPECT_EQ(Back(), "Bike_Wheel_Red");
  EXPECT_EQ(m_reports, std::vector<int>{k_ChangeWheel});

  GameObject* old = Named("WorkBike_Wheel");
  EXPECT_EQ(old->GetTransform().Parent(), nullptr) << "taken off the bike";
  EXPECT_NEAR(old->GetTransform().Position().x, k_ShelfAt.x, 0.01f);
  Play(3.0);
  EXPECT_NEAR(old->GetTransform().Position().y, -2.0f, 0.05f) << "it settles on the floor under the shelf";
  EXPECT_EQ(Dump<BikeUpgrade>("WorkBike")["wheel"], "Wheel_Red");
  EXPECT_EQ(Dump<BikeWheelObj>("Wheel_Red")["fitted"], true);
  EXPECT_EQ(Dump<BikeWheelObj>("WorkBike_Wheel")["fitted"], false);

  // The old wheel goes back on: the red one goes to the shelf in its turn.
  m_reports.clear();
  Drag(At("WorkBike_Wheel") + glm::vec2(0.0f, 0.65f), k_BackWheel);
  EXPECT_EQ(Bike()->GetCurrentWheel(), Get<BikeWheelObj>("WorkBike_Wheel"));
  EXPECT_EQ(Front(), "Bike_Wheel_Black");
  EXPECT_EQ(m_reports, std::vector<int>{k_ChangeWheel});
}

// The launch ends that long after the finger let the new wheel go: once the old wheel has settled,
// or at once, before it came to rest.
class WheelsKept : public Wheels, public ::testing::WithParamInterface<double> {};

TEST_P(WheelsKept, TheFittedWheelStaysAcrossARestart) {
  WheelRoom();
  HoldTo(At("Wheel_Red") + glm::vec2(0.0f, 0.65f), k_BackWheel);
  Up(k_BackWheel);
  Play(GetParam());
  Relaunch(Now() + SecondsTicks(5.0));
  EXPECT_EQ(Bike()->GetCurrentWheel(), Get<BikeWheelObj>("Wheel_Red"));
  EXPECT_EQ(Front(), "Bike_Wheel_Red");
  EXPECT_EQ(Back(), "Bike_Wheel_Red");
  EXPECT_EQ(Named("WorkBike_Wheel")->GetTransform().Parent(), nullptr) << "the old wheel stays off the bike";
}

INSTANTIATE_TEST_SUITE_P(Bikes, WheelsKept, ::testing::Values(4.5, 0.1), [](const auto& info) {
  return info.param > 1.0 ? std::string("OnceTheOldWheelSettled") : std::string("BeforeTheOldWheelSettled");
});

// A quick hand: the wheel held over the front wheel swung to the back one and let go as it arrives
// is fitted (the front wheel it left does not take it from the back one).
TEST_F(Wheels, AWheelSwungFromTheFrontWheelAndLetGoAsItArrivesIsFitted) {
  WheelRoom();
  HoldTo(At("Wheel_Red") + glm::vec2(0.0f, 0.65f), k_BackWheel + glm::vec2(2.0f, 0.0f), 12);
  MoveFinger(k_BackWheel + glm::vec2(2.0f, 0.0f), k_BackWheel, 1);
  Up(k_BackWheel);
  Play(1.5);
  EXPECT_EQ(Bike()->GetCurrentWheel(), Get<BikeWheelObj>("Wheel_Red"));
}

// One sweep of the held wheel: the legs it is carried along (each in so many frames) after it is
// taken from the floor, and whether it is fitted where it is let go.
struct WheelLeg {
  glm::vec2 to;
  int frames;
};
struct WheelSweep {
  std::string label;
  std::vector<WheelLeg> legs;
  bool fitted;
};

class WheelSweeps : public Wheels, public ::testing::WithParamInterface<WheelSweep> {};

// Between the two wheels the spare one is over both at once; leaving one of them must not make it
// forget the other it is still over.
TEST_P(WheelSweeps, TheWheelIsFittedWhereverItIsLetGoOverTheBike) {
  WheelRoom();
  glm::vec2 at = At("Wheel_Red") + glm::vec2(0.0f, 0.65f);
  Down(at);
  for (const WheelLeg& leg : GetParam().legs) {
    MoveFinger(at, leg.to, leg.frames);
    at = leg.to;
  }
  Play(0.2);
  Up(at);
  Play(1.5);
  BikeWheelObj* red = Get<BikeWheelObj>("Wheel_Red");
  EXPECT_EQ(Bike()->GetCurrentWheel() == red, GetParam().fitted);
  EXPECT_EQ(m_reports, GetParam().fitted ? std::vector<int>{k_ChangeWheel} : std::vector<int>{});
  EXPECT_TRUE(Dump<BikeWheelObj>("Wheel_Red")["touching"].empty()) << "let go, it remembers no wheel";
}

// Half way between the wheels (x 0) the spare wheel is over both.
const glm::vec2 k_BetweenWheels{0.0f, -1.0f};
INSTANTIATE_TEST_SUITE_P(
    Bikes, WheelSweeps,
    ::testing::Values(
        WheelSweep{"StraightDownOntoTheBackWheel", {{{-1.0f, 1.5f}, 12}, {k_BackWheel, 8}}, true},
        WheelSweep{"FromTheRightOntoBothAtOnceThenTheBack",
                   {{{3.0f, 1.5f}, 12}, {k_BetweenWheels, 1}, {k_BackWheel, 1}}, true},
        WheelSweep{"FromTheLeftOntoBothAtOnceThenTheBack",
                   {{{-3.0f, 1.5f}, 12}, {k_BetweenWheels, 1}, {k_BackWheel, 1}}, true},
        WheelSweep{"FromTheRightOntoBothAtOnceThenTheFront",
                   {{{3.0f, 1.5f}, 12}, {k_BetweenWheels, 1}, {{1.0f, -1.3f}, 1}}, true},
        WheelSweep{"FromTheLeftOntoBothAtOnceThenTheFront",
                   {{{-3.0f, 1.5f}, 12}, {k_BetweenWheels, 1}, {{1.0f, -1.3f}, 1}}, true},
        WheelSweep{"OverBothWheelsAndAwayOffTheBike",
                   {{{3.0f, 1.5f}, 12}, {k_BetweenWheels, 1}, {{4.0f, 1.5f}, 6}}, false}),
    [](const auto& info) { return CaseName(info.param.label); });

TEST_F(Wheels, AWheelLetGoAwayFromTheBikeIsNotFitted) {
  WheelRoom();
  Drag(At("Wheel_Red") + glm::vec2(0.0f, 0.65f), glm::vec2(-5.0f, 0.0f));
  EXPECT_EQ(Bike()->GetCurrentWheel(), Get<BikeWheelObj>("WorkBike_Wheel"));
  EXPECT_EQ(Front(), "Bike_Wheel_Black");
  EXPECT_TRUE(m_reports.empty());
}

// The frame --------------------------------------------------------------------------------------

class Frame : public BikeShop {
 protected:
  static constexpr glm::vec2 k_CanAt{9.0f, -2.0f};
  // Where the finger holds the can with its nozzle's spray on the frame.
  static constexpr glm::vec2 k_Spraying{1.1f, -1.29f};
  BikeFramePart* FramePart() { return Get<BikeFramePart>("WorkBike_Frame"); }
  std::string FrameSprite() { return Get<SpriteRenderer>("WorkBike_Frame")->Sprite(); }
};

TEST_F(Frame, TheSprayCanRepaintsItAndThePaintingCountsOnceDry) {
  Room({Placed("Prefabs/Home/PaintBottle_Blue", "Can", k_CanAt)});
  EXPECT_EQ(FramePart()->CurrentColor(), EBikeFrameClolor::Red);
  HoldTo(At("Can") + glm::vec2(0.0f, 0.5f), k_Spraying);
  Play(1.1);
  EXPECT_EQ(FramePart()->CurrentColor(), EBikeFrameClolor::Blue);
  EXPECT_EQ(FrameSprite(), "Bike_Frame_Blue");
  EXPECT_LT(Get<SpriteRenderer>("WorkBike_Frame")->Color().a, 1.0f) << "fresh paint";
  EXPECT_TRUE(m_reports.empty()) << "not before it dried";
  Up(k_Spraying);
  Play(2.0);
  EXPECT_FLOAT_EQ(Get<SpriteRenderer>("WorkBike_Frame")->Color().a, 1.0f);
  EXPECT_EQ(m_reports, std::vector<int>{k_PaintBike});
  EXPECT_NE(std::string(log::LastLines()).find("OnChangeColorComplete"), std::string::npos) << log::LastLines();
  const nlohmann::json d = Dump<BikeFramePart>("WorkBike_Frame");
  EXPECT_EQ(d["color"], 1);
  EXPECT_EQ(d["colorName"], "Blue");

  Relaunch(Now() + SecondsTicks(5.0));
  EXPECT_EQ(FramePart()->CurrentColor(), EBikeFrameClolor::Blue) << "the colour is kept";
  EXPECT_EQ(FrameSprite(), "Bike_Frame_Blue");
}

// Every colour shows its own picture.
class FrameColours : public Frame, public ::testing::WithParamInterface<int> {};

TEST_P(FrameColours, ShowTheirPicture) {
  static constexpr const char* k_Names[] = {"Black", "Blue", "Green", "Orange", "Pink", "Purple", "Red"};
  Room({});
  FramePart()->ChangeColor(static_cast<EBikeFrameClolor>(GetParam()));
  EXPECT_EQ(FrameSprite(), std::string("Bike_Frame_") + k_Names[GetParam()]);
  Play(2.1);
  EXPECT_EQ(m_reports, std::vector<int>{k_PaintBike});
}

INSTANTIATE_TEST_SUITE_P(Bikes, FrameColours, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& i) { return "Colour" + std::to_string(i.param); });

// The compressor ---------------------------------------------------------------------------------

class Compressor : public BikeShop {
 protected:
  static constexpr float k_ParkedX = -5.0f;
  // Where it stands with its hose head on the back and the front valves.
  static constexpr float k_AtBackValve = -1.75f;
  static constexpr float k_AtFrontValve = -0.45f;
  void CompressorRoom() {
    Room({Placed("Prefabs/BikeShop/AirCompressor", "Pump", {k_ParkedX, -2.0f},
                 R"([{"type": "AirCompressorObj", "_wheelTransList": ["WorkBike/WorkBike_BackValve",
                     "WorkBike/WorkBike_FrontValve"]}])")});
  }
  AirCompressorObj* Pump() { return Get<AirCompressorObj>("Pump"); }
  float X() { return Named("Pump")->GetTransform().Position().x; }
};

TEST_F(Compressor, TapsStepThroughEveryValveAndThenPark) {
  CompressorRoom();
  EXPECT_EQ(Pump()->CurrentWheelId(), -1);
  Pump()->Despatch(EMsgType::Tap);
  EXPECT_EQ(Pump()->CurrentWheelId(), 0);
  Play(0.5);
  EXPECT_FALSE(Pump()->IsPumping()) << "not while it moves";
  Play(0.6);
  EXPECT_NEAR(X(), k_AtBackValve, 0.01f);
  EXPECT_TRUE(Pump()->IsPumping());
  EXPECT_NEAR(At("AirCompressor_HoseHead").x, At("WorkBike_BackValve").x, 0.01f) << "the hose head is on the valve";
  Pump()->Despatch(EMsgType::Tap);
  EXPECT_FALSE(Pump()->IsPumping());
  Play(1.1);
  EXPECT_NEAR(X(), k_AtFrontValve, 0.01f);
  EXPECT_TRUE(Pump()->IsPumping());
  Pump()->Despatch(EMsgType::Tap);
  EXPECT_EQ(Pump()->CurrentWheelId(), -1);
  Play(1.1);
  EXPECT_NEAR(X(), k_ParkedX, 0.01f);
  EXPECT_FALSE(Pump()->IsPumping());
}

TEST_F(Compressor, TappedMidMoveItGoesStraightOnToTheNextValve) {
  CompressorRoom();
  Pump()->Despatch(EMsgType::Tap);
  Play(0.5);
  Pump()->Despatch(EMsgType::Tap);
  Play(0.6);
  EXPECT_FALSE(Pump()->IsPumping()) << "the first move's end never comes";
  Play(0.5);
  EXPECT_NEAR(X(), k_AtFrontValve, 0.01f);
  EXPECT_TRUE(Pump()->IsPumping());
  EXPECT_EQ(Dump<AirCompressorObj>("Pump")["wheel"], 1);
}

TEST_F(Compressor, TheValveItServesIsKept) {
  CompressorRoom();
  Pump()->Despatch(EMsgType::Tap);
  Play(1.2);
  Relaunch(Now() + SecondsTicks(5.0));
  EXPECT_EQ(Pump()->CurrentWheelId(), 0);
  Play(1.1);
  EXPECT_NEAR(X(), k_AtBackValve, 0.01f);
  EXPECT_TRUE(Pump()->IsPumping());
}

TEST_F(Compressor, WithoutValvesATapDoesNothing) {
  Room({Placed("Prefabs/BikeShop/AirCompressor", "Pump", {k_ParkedX, -2.0f})});
  Pump()->Despatch(EMsgType::Tap);
  Play(1.1);
  EXPECT_EQ(Pump()->CurrentWheelId(), -1);
  EXPECT_NEAR(X(), k_ParkedX, 0.01f);
}

// Petrol -----------------------------------------------------------------------------------------

class Petrol : public BikeShop {
 protected:
  static constexpr glm::vec2 k_CanAt{9.0f, -2.0f};
  // Where the finger holds the tipped can (by its foot) with its spout on the tank lid.
  static constexpr glm::vec2 k_Pouring{-0.91f, -0.48f};
  void PetrolRoom() { Room({Placed("Prefabs/BikeShop/PetrolCan", "Can", k_CanAt)}); }
  BikeSaddlePart* Lid() { return Get<BikeSaddlePart>("WorkBike_TankLid"); }
  float LidAngle() { return Named("WorkBike_TankLid")->GetTransform().LocalEulerAngles().z; }
  void TakeCanToTheLid() {
    HoldTo(At("Can") + glm::vec2(0.0f, 0.5f), k_Pouring, 20);
    Play(0.6);
  }
};

TEST_F(Petrol, HeldOverTheSaddleItOpensTheLidAndLetGoItClosesIt) {
  PetrolRoom();
  TakeCanToTheLid();
  EXPECT_NEAR(Named("Can")->GetTransform().LocalEulerAngles().z, -45.0f, 0.1f) << "tipped";
  EXPECT_TRUE(Playing("PetrolCan_Drops"));
  ASSERT_TRUE(Lid()->IsOpen());
  EXPECT_NEAR(LidAngle(), -45.0f, 0.1f);
  EXPECT_TRUE(m_reports.empty());
  Up(k_Pouring);
  EXPECT_FALSE(Playing("PetrolCan_Drops")) << "the drops stop at once";
  Play(3.0);
  EXPECT_FALSE(Lid()->IsOpen());
  EXPECT_NEAR(LidAngle(), 0.0f, 0.1f);
  EXPECT_NEAR(Named("Can")->GetTransform().LocalEulerAngles().z, 0.0f, 0.1f) << "upright again";
  EXPECT_EQ(m_reports, std::vector<int>{k_RefuelPetrol}) << "the lid closing reports once";
}

TEST_F(Petrol, TakenAwayWhileHeldTheLidClosesOnce) {
  PetrolRoom();
  TakeCanToTheLid();
  ASSERT_TRUE(Lid()->IsOpen());
  MoveFinger(k_Pouring, glm::vec2(6.0f, 1.0f));
  Play(0.6);
  EXPECT_FALSE(Lid()->IsOpen());
  Up(glm::vec2(6.0f, 1.0f));
  Play(2.0);
  EXPECT_EQ(m_reports, std::vector<int>{k_RefuelPetrol});
}

TEST_F(Petrol, ACanLetGoOnTheSaddleByItselfOpensNothing) {
  PetrolRoom();
  // Dropped from above without pouring: the spout passes the lid while the can falls.
  Drag(At("Can") + glm::vec2(0.0f, 0.5f), glm::vec2(-0.2f, 3.0f));
  Play(2.0);
  EXPECT_FALSE(Lid()->IsOpen());
  EXPECT_TRUE(m_reports.empty());
}

// The mop -----------------------------------------------------------------------------------------

// The shop's mop and the yard's are one class: either, held and rubbed over a bike's mud, cleans it;
// lying against it, it cleans nothing.
class MopOnABike : public BikeShop, public ::testing::WithParamInterface<std::string> {
 protected:
  static constexpr glm::vec2 k_MopAt{4.0f, -2.0f};
  // Where the finger holds the mop with its head on the bike's mud.
  static constexpr glm::vec2 k_OnMud{0.3f, -0.6f};
  MopOnABike() { UseGameTemplate(GetParam()); }
  void MopRoom() { Room({Placed(GetParam(), "Mop", k_MopAt)}); }
  Mob* Mop() { return Get<Mob>("Mop"); }
  // The finger on the mop's handle, a unit over its head.
  glm::vec2 Grip() { return At("Mop") + glm::vec2(0.0f, 1.0f); }
};

TEST_P(MopOnABike, HeldAndRubbedOverTheMudItCleansIt) {
  MopRoom();
  MakeDirty();
  HoldTo(Grip(), k_OnMud, 20);
  Play(0.1);
  EXPECT_TRUE(Mop()->IsTouching());
  EXPECT_FALSE(Dirt()->IsDirty());
  EXPECT_TRUE(Dirt()->ReturnsAt().has_value()) << "the mud's two minutes start";
  Up(k_OnMud);
  EXPECT_FALSE(Mop()->IsTouching());
}

TEST_P(MopOnABike, LyingAgainstTheMudItCleansNothing) {
  MopRoom();
  MakeDirty();
  Mop()->OnTriggerEnter2D(Named("WorkBike_Dirt")->GetComponent<Collider2D>());
  EXPECT_TRUE(Dirt()->IsDirty());
}

TEST_P(MopOnABike, HeldAgainstTheBikeElsewhereItCleansNothing) {
  MopRoom();
  MakeDirty();
  HoldTo(Grip(), k_MopAt + glm::vec2(0.0f, 3.0f), 10);
  Mop()->OnTriggerEnter2D(Named("WorkBike_Frame")->GetComponent<Collider2D>());
  EXPECT_TRUE(Dirt()->IsDirty()) << "the frame is not the mud";
  Up(k_MopAt + glm::vec2(0.0f, 3.0f));
}

INSTANTIATE_TEST_SUITE_P(Bikes, MopOnABike,
                         ::testing::Values("Prefabs/BikeShop/Mop", "Prefabs/Outdoor/Mop"),
                         [](const auto& info) { return CaseName(info.param); });

// The ridable bike and the old dirt --------------------------------------------------------------

TEST_F(BikeShop, TheRidableBikeRollsWhileItsStepIsAboveNought) {
  Room({Placed("Prefabs/BikeShop/Bike", "RideBike", {-10.0f, -2.0f})});
  auto* bike = Get<BikeObj>("RideBike");
  EXPECT_EQ(bike->ObjectType(), EGameObjType::Bike);
  const float x = At("RideBike").x;
  bike->Despatch(EMsgType::Tap);
  EXPECT_EQ(bike->AnimIndex(), 1);
  EXPECT_EQ(Get<Animator>("RideBike")->GetInteger("Index"), 1);
  Play(1.0);
  EXPECT_GT(At("RideBike").x, x + 1.0f) << "it rides";
  bike->Despatch(EMsgType::Tap);
  EXPECT_EQ(bike->AnimIndex(), 0) << "wraps at its step count";
  const float stopped = At("RideBike").x;
  Play(1.0);
  EXPECT_FLOAT_EQ(At("RideBike").x, stopped);
  EXPECT_NE(Get<BikeDirt>("Bike_Dirt"), nullptr) << "it has its own dirt";
}

TEST_F(BikeShop, OldStyleDirtShowsAfterItsTimeAndTheMopResetsIt) {
  const std::string dirt = R"({"name": "OldDirt", "components": [{"type": "BikeDirtObject", "NumberTimeToDirt": 5,
      "playAbleAnim": "OldDirt"}, {"type": "Animator", "states": [{"name": "Clean", "index": 0, "length": 1},
      {"name": "Dirt", "index": 1, "length": 1}]}, {"type": "PlayableAnim", "_animator": "OldDirt", "_stateCount": 2}]})";
  Room({dirt});
  auto* old = Get<BikeDirtObject>("OldDirt");
  EXPECT_EQ(old->ObjectType(), EGameObjType::BikeDirt);
  old->ResetIdle();
  Play(4.5);
  EXPECT_EQ(old->State(), BikeDirtObject::EState::s_Bike_Clean);
  Play(1.0);
  EXPECT_EQ(old->State(), BikeDirtObject::EState::s_Bike_Dirt);
  EXPECT_EQ(Get<PlayableAnim>("OldDirt")->GetCurrentId(), 1);
  old->ResetIdle();
  EXPECT_EQ(old->State(), BikeDirtObject::EState::s_Bike_Clean);
  EXPECT_EQ(Get<PlayableAnim>("OldDirt")->GetCurrentId(), 0);
  Play(4.5);
  EXPECT_EQ(old->State(), BikeDirtObject::EState::s_Bike_Clean) << "the time started again";
}

}  // namespace
}  // namespace pt::test
