// The outdoor toys and props, in a small yard made of their own templates over a real save store:
// the see-saw under one and two riders, baskets through the hoop opening its secret, the paper
// plane's arc at two frame rates, the camp fire under the skewer, the drawbridge's walkway, the cane
// press and its power switch, the mop on a toilet's dirt, drifting clouds, and the river's waves
// under what rests in it; and what is kept (or not) across leaving the yard and a restart.
#include "characters/character_obj.h"
#include "cli_fixture.h"
#include "core/input/tap_behaviours.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "fixtures/case_name.h"
#include "game_fixture.h"
#include "navigation/ambient.h"
#include "objects/home/cleaning.h"
#include "objects/kitchen/cooking.h"
#include "objects/kitchen/food.h"
#include "objects/outdoor/props.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// Quest ids are kept as plain ints because the reporter stores them that way in m_reports, where
// Reports() counts them.
constexpr int k_PlaySeesaw = int(EQuestId::PlaySeesaw);
constexpr int k_GrillFish = int(EQuestId::GrillFish);

// The river from x -10 to 10, its top at y -1.
const glm::vec2 k_RiverAt{0.0f, -2.0f};

// The constructor registers the templates, writes the cloud's picture, adds the systems and hooks
// the quest reporter, so a test only has to lay out its Room. Tests then drive a prop either with
// the finger (HoldTo, Up) or by sending the message straight to the component, and let frames pass
// with Play before they check.
class OutdoorProps : public RoomFixture {
 protected:

  OutdoorProps() : RoomFixture("Yard") {
    for (const char* t : {"Outdoor/Ball", "Outdoor/Basketball", "Outdoor/BasketHoop", "Outdoor/SeeSaw",
                          "Outdoor/PaperPlane", "Outdoor/BoatMini", "Outdoor/Bridge", "Outdoor/CampFire",
                          "Outdoor/CampFireWithSkewer", "Outdoor/CaneMachine", "Outdoor/Mop", "Outdoor/Cloud",
                          "Outdoor/River", "River/River_Wave", "Foods/FastFoods/CaneJuiceGlass", "Kitchen/Skewer",
                          "Foods/RawFoods/Fish", "Home/ToiletDirt"})
      UseGameTemplate(std::string("Prefabs/") + t);
    // The cloud's size is its picture's.
    WriteFile("sprites/sprites.json", R"({"Out_Props_Cloud": {"shape": "box", "size": [4, 2.4], "fill": "#FFFFFF"}})");
    // Called from this constructor because a virtual call made while the base is being constructed
    // cannot reach the override below.
    AddSystems();
    // The lambda captures this fixture, so the reporter must not outlive it. The position that
    // comes with a report is dropped; the id alone is counted.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
  }
  // An empty reporter replaces the one that points at this fixture before m_reports is destroyed.
  ~OutdoorProps() override { SetQuestReporter({}); }

  // The store lives under the fixture's own directory, so what a test saves is there for its later
  // visits and restarts.
  void AddSystems() override {
    Engine& engine = GetEngine();
    engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.AddSystem(std::make_unique<RenderSystem>());
    m_store = AddStoreAndSound(engine, Dir() / "data");
  }

  // Runs whole frames, rounded to the nearest count: 1.0 second at 1/60 gives 60. The added 0.5
  // keeps a quotient such as 59.999 from being cut down to 59.
  void Play(double seconds, float frame = kFrame) {
    for (int i = 0, n = int(seconds / frame + 0.5); i < n; ++i) Engine::Get().Frame(frame);
  }
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 12) {
    HoldTo(from, to, steps);
    Up(to);
    Play(1.5);
  }

  glm::vec3 At(const std::string& name) { return Named(name)->GetTransform().Position(); }
  // Puts the thing there at once, without a finger and without passing the places between, and
  // sets its z to 0.
  void Move(const std::string& name, glm::vec2 to) { Named(name)->GetTransform().SetPosition({to, 0.0f}); }
  // All the components write into one object, so a test can read a key without knowing which
  // component of the prop supplied it.
  nlohmann::json Dump(const std::string& name) {
    nlohmann::json out;
    for (const auto& c : Named(name)->Components()) c->DumpState(out);
    return out;
  }
  int Reports(int quest) const { return int(std::count(m_reports.begin(), m_reports.end(), quest)); }

  std::vector<int> m_reports;
};

// The see-saw ------------------------------------------------------------------------------------

struct SeeSawCase {
  // The label becomes the test's name and animState is the animator state expected. A report is
  // expected for a lone rider, not for an empty see-saw or a balanced one.
  std::string label;
  bool left, right;
  SeeSawObj::ESeeSawState state;
  const char* animState;
  bool reported;
};

class SeeSawRiders : public OutdoorProps, public ::testing::WithParamInterface<SeeSawCase> {};

TEST_P(SeeSawRiders, TipTowardsALoneRiderAndBalanceUnderTwo) {
  const SeeSawCase& c = GetParam();
  Room({PlacedTemplate("Prefabs/Outdoor/SeeSaw", "SeeSaw", {0, -2}), BareCharacter("Girl", {-5, -2}, 0),
        BareCharacter("Boy", {5, -2}, 0)});
  // She starts tilted so that the upright check below proves something: untilted, she would pass
  // it even if sitting down did nothing to her angle.
  Named("Girl")->GetTransform().SetEulerAngles({0, 0, 30});
  // The riders are parented to the seats directly, with no message to the see-saw, so it has to
  // find them by itself during the frames that follow.
  if (c.left) Named("Girl")->GetTransform().SetParent(&Named("SeeSaw_SeatL")->GetTransform(), true);
  if (c.right) Named("Boy")->GetTransform().SetParent(&Named("SeeSaw_SeatR")->GetTransform(), true);
  Play(0.2);
  SeeSawObj* saw = Get<SeeSawObj>("SeeSaw");
  EXPECT_EQ(saw->State(), c.state);
  EXPECT_TRUE(Get<Animator>("SeeSaw")->IsInState(c.animState)) << Get<Animator>("SeeSaw")->CurrentStateName();
  // This asks whether the quest was reported at all, not how many times.
  EXPECT_EQ(Reports(k_PlaySeesaw) > 0, c.reported);
  if (c.left) {
    EXPECT_NEAR(Named("Girl")->GetTransform().EulerAngles().z, 0.0f, 0.01f) << "a rider sits upright";
  }
  const nlohmann::json d = Dump("SeeSaw");
  // Both branches are made json on purpose. A bare "Girl" and nullptr would share the type const
  // char*, and a null char pointer is not the json null that an empty seat dumps.
  EXPECT_EQ(d["left"], c.left ? nlohmann::json("Girl") : nlohmann::json(nullptr));
  EXPECT_EQ(d["right"], c.right ? nlohmann::json("Boy") : nlohmann::json(nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Riders, SeeSawRiders,
    ::testing::Values(SeeSawCase{"Nobody", false, false, SeeSawObj::ESeeSawState::None, "Seesaw_Off", false},
                      SeeSawCase{"LeftAlone", true, false, SeeSawObj::ESeeSawState::InLeft, "Seesaw_L", true},
                      SeeSawCase{"RightAlone", false, true, SeeSawObj::ESeeSawState::InRight, "Seesaw_R", true},
                      SeeSawCase{"Both", true, true, SeeSawObj::ESeeSawState::Balance, "Seesaw_On", false}),
    [](const auto& info) { return CaseName(info.param.label); });

// The hoop ---------------------------------------------------------------------------------------

class Baskets : public OutdoorProps {
 protected:
  // The hoop at x 0 (its rim 0.9 wide, from y 2.45 to 2.95), a ball, and a hidden thing tapped only
  // once three baskets open it.
  void Court() {
    // The hoop's _SecretObj refers to the third object, so that object has to be laid in the same
    // room.
    Room({PlacedTemplate("Prefabs/Outdoor/BasketHoop", "Hoop", {0, 0}, R"({"type": "BasketballObj", "_SecretObj": "Secret"})"),
          PlacedTemplate("Prefabs/Outdoor/Basketball", "Ball", {-6, -2}),
          R"({"name": "Secret", "id": "Secret", "position": [4, 0, 0], "components": [
              {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "Tap2D"}]})"});
    // No finger has touched the ball yet, so the release is sent by hand: the hoop counts a ball
    // that was let go, not one being carried.
    Get<ShootableObj>("Ball")->Despatch(EMsgType::Release);
  }
  // The let-go ball drops through the rim, `offCentre` from its middle.
  void Shoot(float offCentre) {
    // Three stops stand in for a fall: 3.6 is above the rim's box, 2.5 is inside it (2.45 to 2.95)
    // and 1.0 is well below. Frames run at each stop so that the hoop can see the ball there;
    // jumping straight from top to bottom would skip the rim.
    Move("Ball", {offCentre, 3.6f});
    Play(0.1);
    Move("Ball", {offCentre, 2.5f});
    Play(0.1);
    Move("Ball", {offCentre, 1.0f});
    Play(0.1);
  }
};

TEST_F(Baskets, ThreeBasketsOpenTheSecretAndTheNextVisitStartsAgain) {
  Court();
  BasketballObj* hoop = Get<BasketballObj>("Hoop");
  EXPECT_FALSE(hoop->IsSecretOpen());
  for (int i = 1; i <= 3; ++i) {
    Shoot(0.1f);
    EXPECT_EQ(hoop->Score(), i);
    // The secret is checked after each basket, so opening one basket early fails as surely as not
    // opening at the third.
    EXPECT_EQ(hoop->IsSecretOpen(), i == 3) << "after basket " << i;
  }
  EXPECT_NE(std::string(log::LastLines()).find("m_CurrentScore=3"), std::string::npos);
  EXPECT_TRUE(Named("BasketHoop_Score")->ActiveSelf()) << "a basket shows the score";
  // A little more than the two seconds the score stays up, so the check does not fall on the very
  // frame it is hidden.
  Play(2.1);
  EXPECT_FALSE(Named("BasketHoop_Score")->ActiveSelf()) << "for two seconds";

  LeaveAndComeBack();
  // The hoop is looked up again, because the pointer taken above belongs to the room that was
  // left.
  EXPECT_EQ(Get<BasketballObj>("Hoop")->Score(), 0);
  EXPECT_FALSE(Get<BasketballObj>("Hoop")->IsSecretOpen());
}

TEST_F(Baskets, OnlyALetGoBallInsideTheRimCounts) {
  Court();
  BasketballObj* hoop = Get<BasketballObj>("Hoop");
  // The ball is 0.55 wide and the rim 0.9: it must pass within 0.175 of the middle.
  Shoot(0.3f);
  // At 0.3 the ball reaches from 0.025 to 0.575, past the rim's edge at 0.45.
  EXPECT_EQ(hoop->Score(), 0) << "off centre";
  // The touch marks the ball as held. The next shot goes through the dead centre, so being carried
  // is the one reason left for it not to count.
  Get<ShootableObj>("Ball")->Despatch(EMsgType::Touch);
  Shoot(0.0f);
  EXPECT_EQ(hoop->Score(), 0) << "carried through by the finger";
  Get<ShootableObj>("Ball")->Despatch(EMsgType::Release);
  Shoot(-0.15f);
  // At -0.15 the ball reaches to -0.425, just inside the edge at -0.45. A score of exactly 1 also
  // shows that neither earlier shot was counted late.
  EXPECT_EQ(hoop->Score(), 1);
}

// The paper plane --------------------------------------------------------------------------------

class PaperPlane : public OutdoorProps {
 protected:
  void Field() {
    Room({PlacedTemplate("Prefabs/Outdoor/PaperPlane", "Plane", {-4, -2})});
    // Switching to picture 1 folds the paper into a plane. Without this step it stays flat paper,
    // which does not fly.
    Get<SwitchableSprite>("Plane")->Switch(1, true);
  }
};

TEST_F(PaperPlane, TheArcEndsInTheSamePlaceAtTwoFrameRates) {
  std::vector<glm::vec3> ends;
  for (float frame : {1.0f / 60.0f, 1.0f / 24.0f}) {
    SCOPED_TRACE(frame);
    // The room is laid afresh for each frame rate, so both flights begin from the same place and
    // state.
    Field();
    PaperPlaneObj* plane = Get<PaperPlaneObj>("Plane");
    const glm::vec3 start = At("Plane");
    // The drag update is fed by hand with the present position and the one sampled before it. A
    // step of 1 unit to the right is enough to launch.
    plane->DraggedObjectUpdate(start + glm::vec3(1.0f, 0, 0), start);
    ASSERT_TRUE(plane->IsFlying());
    float highest = start.y;
    double flown = 0.0;
    // The limit of two seconds ends the loop if the plane stays in the air; the check on the
    // flight time then fails instead of the test hanging.
    while (plane->IsFlying() && flown < 2.0) {
      Engine::Get().Frame(frame);
      flown += frame;
      highest = std::max(highest, At("Plane").y);
    }
    // A flight ends on a frame's edge, so the measured time may be off by one frame, about 0.042
    // at 24 frames a second.
    EXPECT_NEAR(flown, 1.0, frame + 1e-4) << "a second's flight";
    EXPECT_NEAR(At("Plane").x, start.x + 8.0f, 1e-3) << "8 units to the right";
    // With both ends level, a quadratic curve is highest at its middle, at half its control
    // point's height: a top of 2.5 means a control point 5 above the start.
    EXPECT_NEAR(highest, start.y + 2.5f, 0.05f) << "the arc's top, half way to its control point";
    EXPECT_EQ(Named("Plane")->GetTransform().LocalScale().x, -1.0f) << "it faces where it flies";
    ends.push_back(At("Plane"));
  }
  // Each end was already checked against the expected x; this compares the two landings with each
  // other, height included.
  EXPECT_NEAR(glm::distance(ends[0], ends[1]), 0.0f, 1e-3f);
}

TEST_F(PaperPlane, OnlyAFastSwipeOfAFoldedPlaneArmsAFlight) {
  Field();
  PaperPlaneObj* plane = Get<PaperPlaneObj>("Plane");
  const glm::vec3 at = At("Plane");
  plane->DraggedObjectUpdate(at + glm::vec3(0.5f, 0, 0), at);
  EXPECT_FALSE(plane->IsFlying()) << "less than the plane's width";
  // A previous position of zero stands for no sample. Taken as a real one, the distance from the
  // origin to the plane would look like a very fast swipe.
  plane->DraggedObjectUpdate(at, glm::vec3(0.0f));
  EXPECT_FALSE(plane->IsFlying()) << "no sample yet";

  // A real swipe to the left, a unit every two frames, let go: the plane flies, then comes down.
  const glm::vec2 grip = glm::vec2(at) + glm::vec2(0.0f, 0.25f);
  // A short first move picks the plane up. The loop then moves the finger 0.5 a frame, and its
  // 30th step ends at -15.5, which is where the finger is let go, so the release adds no jump.
  HoldTo(grip, grip + glm::vec2(-0.5f, 0.0f), 2);
  for (int i = 1; i <= 30; ++i) {
    const glm::vec2 s = Screen(grip + glm::vec2(-0.5f - 0.5f * float(i), 0.0f));
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  const glm::vec2 let = grip + glm::vec2(-15.5f, 0.0f);
  Up(let);
  Play(0.1);
  EXPECT_TRUE(plane->IsFlying());
  EXPECT_LT(plane->EndPosition().x, At("Plane").x) << "to the left";
  // Long enough for the one-second flight and the fall after it.
  Play(2.5);
  EXPECT_FALSE(plane->IsFlying());
  EXPECT_TRUE(plane->activeFall());
  EXPECT_LT(At("Plane").y, -1.0f) << "it came down";
}

TEST_F(PaperPlane, FlatPaperDoesNotFly) {
  Room({PlacedTemplate("Prefabs/Outdoor/PaperPlane", "Plane", {-4, -2})});
  const glm::vec2 grip = glm::vec2(At("Plane")) + glm::vec2(0.0f, 0.25f);
  // The sheet is dragged 12 units in 20 steps, 0.6 a step and so quicker than the 0.5 of the swipe
  // that flies a folded plane. Speed is therefore not what keeps it down.
  HoldTo(grip, grip + glm::vec2(-12.0f, 0.0f), 20);
  Up(grip + glm::vec2(-12.0f, 0.0f));
  Play(0.2);
  EXPECT_FALSE(Get<PaperPlaneObj>("Plane")->IsFlying());
  EXPECT_EQ(Reports(int(EQuestId::MakePaperPlane)), 0);
}

// The camp fire and the skewer -------------------------------------------------------------------

TEST_F(OutdoorProps, TheLitFireCooksTheFishOnTheSkewerInTwoSeconds) {
  Room({PlacedTemplate("Prefabs/Outdoor/CampFireWithSkewer", "Camp", {0, -2}), PlacedTemplate("Prefabs/Foods/RawFoods/Fish", "Fish", {-5, -2})});
  CampFireObj* fire = Get<CampFireObj>("CampFire");
  SkewerObj* skewer = Get<SkewerObj>("CampFireWithSkewer_Skewer");
  ASSERT_NE(skewer->CampFire(), nullptr) << "the skewer hangs over this fire";
  // The fish is hung straight on the skewer, so this test is about the cooking and does not depend
  // on a drag landing well.
  ASSERT_TRUE(skewer->AttachChild(Named("Fish")->GetTransform()));
  // Three seconds is more than the cooking time, so a fish still raw here shows that time on a
  // cold fire does not count.
  Play(3.0);
  EXPECT_EQ(Get<RawFoodObj>("Fish")->State(), RawFoodObj::EState::Raw) << "a cold fire cooks nothing";

  fire->Despatch(EMsgType::Tap);
  EXPECT_TRUE(fire->IsFiring());
  EXPECT_TRUE(Get<PlayableParticleSystem>("CampFire_Flames")->IsPlaying());
  // The two waits straddle the cooking time: still raw at 1.9 seconds, cooked at 2.1.
  Play(1.9);
  EXPECT_EQ(Get<RawFoodObj>("Fish")->State(), RawFoodObj::EState::Raw);
  Play(0.2);
  EXPECT_EQ(Get<RawFoodObj>("Fish")->State(), RawFoodObj::EState::Cooked);
  EXPECT_EQ(Dump("CampFire")["firing"], true);

  // The same tap message toggles the fire, so a second one puts it out and stops the flames.
  fire->Despatch(EMsgType::Tap);
  EXPECT_FALSE(fire->IsFiring());
  EXPECT_FALSE(Get<PlayableParticleSystem>("CampFire_Flames")->IsPlaying());
  EXPECT_EQ(Reports(k_GrillFish), 2) << "lighting and putting out both report";
}

TEST_F(OutdoorProps, ARealTapLightsTheFire) {
  Room({PlacedTemplate("Prefabs/Outdoor/CampFire", "CampFire", {0, -2})});
  // Down and Up at one spot go through the input and the touch handling, unlike the message the
  // test above sends straight to the fire.
  Down({0.0f, -1.8f});
  Up({0.0f, -1.8f});
  Play(0.1);
  EXPECT_TRUE(Get<CampFireObj>("CampFire")->IsFiring());
}

// The drawbridge, the boat, the press and the mop ------------------------------------------------

TEST_F(OutdoorProps, TheWalkwayFollowsTheBridgeAMomentAfterATap) {
  Room({PlacedTemplate("Prefabs/Outdoor/Bridge", "Bridge", {0, -2})});
  EXPECT_FALSE(Get<BridgeObj>("Bridge")->IsWalkwayShown());
  Get<Tap2D>("Bridge")->OnTap();
  // The walkway changes some time between 0.1 and 0.3 seconds after the tap. Checking on both
  // sides of that moment catches a change that comes at once as well as one that does not come.
  Play(0.1);
  EXPECT_FALSE(Get<BridgeObj>("Bridge")->IsWalkwayShown()) << "not yet";
  Play(0.2);
  EXPECT_TRUE(Get<BridgeObj>("Bridge")->IsWalkwayShown());
  Get<Tap2D>("Bridge")->OnTap();
  Play(0.3);
  EXPECT_FALSE(Get<BridgeObj>("Bridge")->IsWalkwayShown());
}

TEST_F(OutdoorProps, TheBoatSailsOnceUnlockedStopsOnATapAndTakesAPassenger) {
  Room({PlacedTemplate("Prefabs/Outdoor/BoatMini", "Boat", {0, -2}), BareCharacter("Girl", {-6, -2}, 0)});
  BoatMiniObj* boat = Get<BoatMiniObj>("Boat");
  EXPECT_EQ(Dump("Boat")["unlocked"], true) << "no lock";
  const float x = At("Boat").x;
  Play(0.5);
  EXPECT_GT(At("Boat").x, x) << "it sails";
  boat->Despatch(EMsgType::Tap);
  // The place is read right after the tap, before another frame runs, and compared exactly: a
  // stopped boat may not drift at all.
  const float stopped = At("Boat").x;
  Play(0.5);
  EXPECT_EQ(At("Boat").x, stopped);
  Named("Girl")->GetTransform().SetParent(&Named("BoatMini_Seat")->GetTransform(), false);
  // The trigger is called by hand with no collider, so the boat has to find its passenger by the
  // seat and not by what touched it.
  boat->OnTriggerEnter2D(nullptr);
  EXPECT_TRUE(boat->HasPassenger());
  EXPECT_EQ(Dump("Boat")["anim"], 1);
  EXPECT_EQ(Reports(int(EQuestId::PaddleBasketBoat)), 1);
}

TEST_F(OutdoorProps, TheCanePressMakesOneGlassAtATimeAndOnlyWithItsPowerOn) {
  // The press's _power refers to the switch laid beside it. The switch starts in state 0, which is
  // off, and Switch(1, true) below turns it on.
  Room({PlacedTemplate("Prefabs/Outdoor/CaneMachine", "Press", {0, -2}, R"({"type": "CaneMachineObj", "_power": "Switch"})"),
        R"({"name": "Switch", "id": "Switch", "position": [3, 0, 0], "components": [{"type": "SpriteRenderer"},
            {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Switch", "data": [{"spritesToSwitch": ""},
             {"spritesToSwitch": ""}]}}]})"});
  CaneMachineObj* press = Get<CaneMachineObj>("Press");
  press->Despatch(EMsgType::Tap);
  EXPECT_EQ(Get<PlayableAnim>("Press")->GetCurrentId(), 0) << "the switch is off";
  Get<SwitchableSprite>("Switch")->Switch(1, true);
  press->Despatch(EMsgType::Tap);
  EXPECT_EQ(Get<PlayableAnim>("Press")->GetCurrentId(), 1);
  // Long enough for the pressing animation to finish and go back to id 0, by which time the glass
  // has been made.
  Play(1.7);
  EXPECT_EQ(Get<PlayableAnim>("Press")->GetCurrentId(), 0) << "back at rest";
  ASSERT_NE(press->Glass(), nullptr) << log::LastLines();
  // The glass is created by the press, so its name is not known beforehand and is read here for
  // the lookups by name that follow.
  const std::string glass = press->Glass()->Name();
  EXPECT_NE(Named(glass)->GetComponent<FastFoodObj>(), nullptr);
  EXPECT_NEAR(At(glass).x, At("CaneMachine_GlassPlace").x, 1e-4);
  EXPECT_EQ(Reports(int(EQuestId::DrinkCaneJuice)), 1);
  // Completion is called directly while the first glass still stands there, which skips the
  // animation and tests the one-glass rule alone.
  press->CompleteCaneJuice();
  EXPECT_EQ(Reports(int(EQuestId::DrinkCaneJuice)), 1) << "one glass waits: no second";
}

TEST_F(OutdoorProps, TheMopCleansAToiletsDirtOnlyWhileHeld) {
  Room({PlacedTemplate("Prefabs/Outdoor/Mop", "Mop", {-5, -2}), PlacedTemplate("Prefabs/Home/ToiletDirt", "ToiletDirt_1", {2, 0})});
  Mob* mop = Get<Mob>("Mop");
  EXPECT_EQ(mop->ObjectType(), EGameObjType::Mob);
  Collider2D* dirt = Named("ToiletDirt_1")->GetComponent<Collider2D>();
  // The contact is reported by hand, here and again below, so the two calls differ in just one
  // thing: whether the mop is held.
  mop->OnTriggerEnter2D(dirt);
  EXPECT_TRUE(Get<DirtObj>("ToiletDirt_1")->IsDirty()) << "a mop lying there cleans nothing";
  const glm::vec2 grip = glm::vec2(At("Mop")) + glm::vec2(0.0f, 1.0f);
  // The grip is 1 above the mop's position and the finger ends at (2, 1), which brings the mop to
  // the dirt at (2, 0).
  HoldTo(grip, glm::vec2(2.0f, 1.0f), 12);
  EXPECT_TRUE(mop->IsTouching());
  EXPECT_TRUE(Get<PlayableParticleSystem>("Mop_Dust")->IsPlaying());
  Play(0.1);
  mop->OnTriggerEnter2D(dirt);
  EXPECT_FALSE(Get<DirtObj>("ToiletDirt_1")->IsDirty());
  Up(glm::vec2(2.0f, 1.0f));
  EXPECT_FALSE(mop->IsTouching());
}

// Clouds -----------------------------------------------------------------------------------------

TEST_F(OutdoorProps, ACloudLeavingOnTheLeftComesBackJustOutsideTheRight) {
  Room({PlacedTemplate("Prefabs/Outdoor/Cloud", "Cloud", {0, 3})});
  const Bounds2D view = Camera::Main()->ViewBounds();
  CloudAnimation* cloud = Get<CloudAnimation>("Cloud");
  EXPECT_NEAR(cloud->EndPosition().x, view.min.x - 2.0f, 1e-3) << "a sprite 4 wide is out 2 beyond the edge";
  const float x = At("Cloud").x;
  Play(1.0);
  EXPECT_NEAR(At("Cloud").x, x - 0.5f, 0.01f) << "half a unit a second";
  // This is 0.01 short of the turning point, or 0.02 seconds at half a unit a second. The height
  // is changed to 3.5 so that coming back at 3.0 shows the starting height was remembered.
  Move("Cloud", {view.min.x - 1.99f, 3.5f});
  // The loop stops on the first frame that finds the cloud on the right, before it can drift away
  // from the place it came back to. Ten frames is the limit if it does not turn.
  for (int i = 0; i < 10 && At("Cloud").x < 0.0f; ++i) Engine::Get().Frame(kFrame);
  EXPECT_NEAR(At("Cloud").x, view.max.x + 2.0f, 1e-3);
  EXPECT_NEAR(At("Cloud").y, 3.0f, 1e-4) << "at the height it started at";
}

// The river --------------------------------------------------------------------------------------

class River : public OutdoorProps {
 protected:
  // Lays the river with a ball resting in it, plus one more object if given, and runs a few frames
  // so that the waves are there before a test looks.
  void Riverside(const std::string& more = "") {
    std::vector<std::string> objs = {PlacedTemplate("Prefabs/Outdoor/River", "River", k_RiverAt),
                                     PlacedTemplate("Prefabs/Outdoor/Ball", "Ball", {-4, -1.5f})};
    if (!more.empty()) objs.push_back(more);
    Room(objs);
    Play(0.2);
  }
  RiverWaveObj* Wave(const std::string& owner) { return RiverWaveObj::Of(*Named(owner)); }
  // Counts the waves among the owner's children rather than asking for its wave, so a second one
  // left behind by mistake would show.
  int Waves(const std::string& owner) {
    int n = 0;
    for (const RiverWaveObj* w : Named(owner)->GetComponentsInChildren<RiverWaveObj>()) n += w ? 1 : 0;
    return n;
  }
};

TEST_F(River, AThingRestingInTheRiverHasOneWaveUntilItIsPickedUp) {
  Riverside();
  // An assert and not an expect, because the wave is dereferenced on the lines that follow.
  ASSERT_EQ(Waves("Ball"), 1);
  RiverWaveObj* wave = Wave("Ball");
  EXPECT_EQ(wave->GetGameObject()->Name(), "River_Wave");
  EXPECT_NEAR(wave->GetTransform().Position().y, -1.5f - 0.15f, 1e-4) << "under it, by half the ring";
  EXPECT_LT(wave->GetGameObject()->GetComponent<SpriteRenderer>()->SortingOrder(),
            Named("Ball")->GetComponent<SpriteRenderer>()->SortingOrder())
      << "drawn behind the ball, not over its foot";
  nlohmann::json d;
  wave->DumpState(d);
  EXPECT_EQ(d["owner"], "Ball");

  const glm::vec2 grip{-4.0f, -1.2f};
  HoldTo(grip, grip + glm::vec2(1.0f, 0.3f), 6);
  Play(0.05);
  EXPECT_EQ(Waves("Ball"), 0) << "picked up";
  Up(grip + glm::vec2(1.0f, 0.3f));
  Play(1.5);
  EXPECT_EQ(Waves("Ball"), 1) << "dropped again: a new one";

  // The river ends at x 10, so at 14 the ball is beside it although its height is still below the
  // river's top.
  Move("Ball", {14.0f, -2.0f});
  Play(0.2);
  EXPECT_EQ(Waves("Ball"), 0) << "out of the river";
}

TEST_F(River, AThingAboveTheTopEdgeHasItsWaveAtTheEdge) {
  // A crate whose box reaches 0.5 under its middle, which is above the river's top at y -1.
  Riverside(Prop("Crate", {2.0f, -0.7f}, {1.0f, 1.0f}, "", R"(, {"type": "DragStuff"})"));
  ASSERT_EQ(Waves("Crate"), 1);
  // The wave is placed from the river's top and not from the crate's middle: -0.7 - 0.15 would
  // leave the ring at -0.85, above the water.
  EXPECT_NEAR(Wave("Crate")->GetTransform().Position().y, -1.0f - 0.15f, 1e-4);
}

TEST_F(River, AStaticWaveStaysWhenItsThingIsPickedUp) {
  // A second ball is used at x 4, away from the one Riverside lays at -4, so the finger picks up
  // just the one marked static.
  Riverside(PlacedTemplate("Prefabs/Outdoor/Ball", "Buoy", {4, -1.5f}));
  Play(0.1);
  Wave("Buoy")->isStaticObj = true;
  const glm::vec2 grip{4.0f, -1.2f};
  HoldTo(grip, grip + glm::vec2(0.5f, 0.5f), 6);
  Play(0.1);
  EXPECT_EQ(Waves("Buoy"), 1);
  Up(grip + glm::vec2(0.5f, 0.5f));
}

TEST_F(River, AThingLetGoOnTheWaterAndHungThereHasItsWaveAtOnce) {
  // The water is a rail over the river: what is let go on it hangs there, drawn in front.
  const std::string water = R"({"name": "Water", "layer": "HitSurface", "position": [4, -1.5, 0], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [6, 1]}, {"type": "HitRect"}]})";
  Room({PlacedTemplate("Prefabs/Outdoor/River", "River", k_RiverAt),
        PlacedTemplate("Prefabs/Outdoor/Ball", "Ball", {-4, 1.0f}, R"({"type": "ShootableObj", "HitType": 2})"), water});
  Play(0.2);
  // The rail's box covers x 1 to 7 and y -2 to -1, so this point lies both on the rail and within
  // the river below it.
  const glm::vec2 grip{-4.0f, 1.3f}, onWater{4.0f, -1.4f};
  HoldTo(grip, onWater, 12);
  Play(0.05);
  EXPECT_EQ(Waves("Ball"), 0) << "carried";
  Up(onWater);
  Play(1.5);
  // If the ball had dropped past the rail it could still have a wave, as any ball resting in the
  // river does, so the hanging is made sure of first.
  ASSERT_EQ(Named("Ball")->GetTransform().Parent(), &Named("Water")->GetTransform()) << "hung on the water";
  EXPECT_EQ(Waves("Ball"), 1) << "it floats as it would once the room opened again";
  HoldTo(onWater + glm::vec2(0.0f, 0.3f), onWater + glm::vec2(0.0f, 1.5f), 6);
  Play(0.05);
  EXPECT_EQ(Waves("Ball"), 0) << "picked up off the water";
  Up(onWater + glm::vec2(0.0f, 1.5f));
}

// A ball rocking where it lies, 15 degrees each way as it does on the ground: on the bank just
// above the water its corner dips in and out with every rock, in the water just under the top its
// ring rises out with every rock. Neither changes where it lies: at every moment of the rocking
// the one on the bank has no wave and the one in the water has one.
struct RockingCase {
  std::string label;
  float y;  // where it lies; the river's top is at -1
  int waves;
};

class RockingBall : public River, public ::testing::WithParamInterface<RockingCase> {};

TEST_P(RockingBall, KeepsWhetherItHasAWaveWhileItRocks) {
  const RockingCase& c = GetParam();
  Room({PlacedTemplate("Prefabs/Outdoor/River", "River", k_RiverAt), PlacedTemplate("Prefabs/Outdoor/Ball", "Ball", {-4, c.y})});
  Play(0.2);
  int wrong = 0;
  for (int i = 0; i < 120; ++i) {
    // One full rock takes 60 frames, so the 120 frames make two. The tilt peaks at +15 degrees on
    // frame 15 and at -15 on frame 45.
    Named("Ball")->GetTransform().SetEulerAngles({0.0f, 0.0f, 15.0f * std::sin(float(i) * 6.2832f / 60.0f)});
    Engine::Get().Frame(kFrame);
    // Wrong frames are added up rather than checked one by one, so a failure gives a single
    // message that tells how often the wave flickered.
    wrong += Waves("Ball") != c.waves;
  }
  EXPECT_EQ(wrong, 0) << "frames of the 120 rocking with the wrong number of waves";
}

// The two balls lie close to the top on either side, 0.05 above it and 0.03 below. CaseName is
// needed because these labels hold spaces, which googletest does not accept in a test's name.
INSTANTIATE_TEST_SUITE_P(River, RockingBall,
                         ::testing::Values(RockingCase{"on the bank by the water", -0.95f, 0},
                                           RockingCase{"in the water by the top", -1.03f, 1}),
                         [](const auto& info) { return CaseName(info.param.label); });

// What stays -------------------------------------------------------------------------------------

TEST_F(OutdoorProps, LeavingAndRestartingKeepTheBridgeAndTheWavesButPutTheFireOut) {
  Room({PlacedTemplate("Prefabs/Outdoor/Bridge", "Bridge", {-6, -2}), PlacedTemplate("Prefabs/Outdoor/CampFire", "CampFire", {6, -2}),
        PlacedTemplate("Prefabs/Outdoor/River", "River", k_RiverAt), PlacedTemplate("Prefabs/Outdoor/Ball", "Ball", {0, -1.5f})});
  Get<Tap2D>("Bridge")->OnTap();
  Get<CampFireObj>("CampFire")->Despatch(EMsgType::Tap);
  Play(0.5);
  // The bridge must be down before leaving, or the checks after coming back would say nothing
  // about what was kept.
  ASSERT_TRUE(Get<BridgeObj>("Bridge")->IsWalkwayShown());
  // The restart follows the first return without any new tap, so the bridge has to survive being
  // loaded and kept a second time.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit == 0 ? "left and came back" : "restarted");
    if (visit == 0) LeaveAndComeBack();
    else Relaunch();
    Play(0.5);
    EXPECT_EQ(Get<PlayableAnim>("Bridge")->GetCurrentId(), 1);
    EXPECT_TRUE(Get<BridgeObj>("Bridge")->IsWalkwayShown());
    EXPECT_FALSE(Get<CampFireObj>("CampFire")->IsFiring()) << "a fire is not kept";
    EXPECT_NE(RiverWaveObj::Of(*Named("Ball")), nullptr);
  }
}

// The real program ------------------------------------------------------------------------------

// The game's own assets with one more scene: a yard with the camp fire and its skewer, a fish by
// it, and the river with a ball resting in it.
class OutdoorYardRun : public GameRun {
 protected:
  // The base goes first because m_dir is needed at once. The assets are linked into a directory of
  // the test's own, all but the scenes, which get a real directory there: the yard is written into
  // that one and the game's own scenes stay untouched.
  void SetUp() override {
    GameRun::SetUp();
    const std::filesystem::path assets = m_dir / "assets";
    std::filesystem::create_directories(assets / "scenes");
    for (const auto& entry : std::filesystem::directory_iterator(PLAYTOWN_ASSETS_DIR))
      if (entry.path().filename() != "scenes") std::filesystem::create_directory_symlink(entry.path(), assets / entry.path().filename());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game is started on it.
    std::ofstream(assets / "scenes" / "Yard.json") << R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 5}]},
      {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": false}]},
      {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
      {"name": "Floor", "layer": "Floor", "position": [0, -2, 0], "components": [
        {"type": "BoxCollider2D", "size": [40, 2.5], "offset": [0, -1.25]},
        {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]},
      {"name": "River", "template": "Prefabs/Outdoor/River", "position": [-4, -3, 0]},
      {"name": "Ball", "template": "Prefabs/Outdoor/Ball", "position": [-4, -2.6, 0]},
      {"name": "Camp", "template": "Prefabs/Outdoor/CampFireWithSkewer", "position": [5, -1.5, 0]},
      {"name": "Fish", "template": "Prefabs/Foods/RawFoods/Fish", "position": [1, -2, 0]}]})";
    // Points the game at the linked assets, where Yard is the one scene to be found.
    m_extraArgs += " --assets " + assets.string();
  }
};

TEST_F(OutdoorYardRun, AChildLightsTheFireGrillsTheFishAndTakesTheBallOutOfTheRiver) {
  // The fire is dumped in the middle of the script, while the fish hangs there and the ball is
  // still in the water; d holds the state at the end. The 2.5 seconds after the tap cover the two
  // the fish needs. The river, centred on x -4, ends at x 6, so the ball dropped at x 8 is on the
  // grass.
  const json d = Play(R"(wait 20
# the fish onto the skewer, then a tap on the logs
drag 1 -1.85 5 0.4 20
wait 60
tap 5 -1.3
waitsec 2.5
dump )" + File("fire.json") + R"(
# the ball out of the river and onto the grass
drag -4 -2.35 8 -1.7 30
wait 90
)",
                      "Yard");
  const json fire = ReadDump("fire.json");
  // A dump that could not be parsed comes back as discarded json, so this stops the test before
  // anything is looked up in it.
  ASSERT_FALSE(fire.is_discarded());
  const json* campFire = Named(fire, "CampFire");
  ASSERT_NE(campFire, nullptr);
  EXPECT_EQ((*campFire)["state"]["CampFireObj"]["firing"], true) << campFire->dump();
  const json* fish = Named(fire, "Fish");
  ASSERT_NE(fish, nullptr);
  // The path proves that the drag hung the fish on the skewer; lying near the fire would leave it
  // outside Camp.
  EXPECT_EQ((*fish)["path"], "Camp/CampFireWithSkewer_Skewer/Fish") << "hung on the skewer";
  EXPECT_EQ((*fish)["state"]["RawFoodObj"]["state"], 1) << fish->dump();
  const json* wave = Named(fire, "River_Wave");
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ((*wave)["state"]["RiverWaveObj"]["owner"], "Ball");

  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(Named(d, "River_Wave"), nullptr) << "the ball left the river";
}

}  // namespace
}  // namespace pt::test
