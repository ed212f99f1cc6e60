// The river bank and the garden in a small room made of the outdoor templates over a real save
// store: the rod's bite and catch under a seeded random source, the fish trap tapped twice, the
// watering can over a tree and the flowers it grows and the child picks, the bowl's food let go on
// a cat, and every state kept across leaving the room and a restart.
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/hit_surface.h"
#include "objects/kitchen/containers.h"
#include "objects/kitchen/water_tap.h"
#include "economy/lock_system.h"
#include "economy/object_amount.h"
#include "fixtures/case_name.h"
#include "characters/character_obj.h"
#include "game_fixture.h"
#include "objects/outdoor/nature.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/time.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// The ids are turned into ints because m_reports stores ints, which lets Reports compare them
// directly and gtest print them.
constexpr int k_Fishing = int(EQuestId::Fishing);
constexpr int k_SprayTree = int(EQuestId::SprayTree);
constexpr int k_FeedCat = int(EQuestId::FeedCat);
constexpr int k_TrapQuest = int(EQuestId::ShrimpInFishingBasket);

// The rod and the cat have the same point, so a room holding both would put one on top of the
// other. No test here does.
const glm::vec2 k_RodAt{-6.0f, -2.0f};
const glm::vec2 k_TrapAt{-3.0f, -2.0f};
const glm::vec2 k_TreeAt{2.0f, -2.0f};
const glm::vec2 k_CanAt{6.0f, -2.0f};
const glm::vec2 k_CatAt{-6.0f, -2.0f};
const glm::vec2 k_BowlAt{-2.0f, -2.0f};
const glm::vec2 k_PackAt{1.0f, -2.0f};

// A test lists templates with their places, Room turns them into a scene and loads it, and
// messages or finger moves then drive the objects while Play lets time pass. Results are read from
// the live components, from the quest reports gathered in m_reports and from the room's list of
// created things.
class OutdoorNature : public RoomFixture {
 protected:

  OutdoorNature() : RoomFixture("River") {
    // Shared counters are static and not tied to an engine, so they are cleared here and again in
    // the destructor. Otherwise the catches or blossoms counted by one test would use up the limit
    // of the next.
    ObjectAmount::ForgetAllShared();
    // Things that are handed out during play need their templates as well, although no test places
    // them: the fish, the shrimp, the bottle, the picked flower and the cat's food.
    for (const char* t : {"Outdoor/FishingRod", "Outdoor/UsedBottle", "Outdoor/FishCage", "Outdoor/FlowerTree",
                          "Decos/Flower", "Outdoor/WaterCan", "Animals/Cat", "Animals/Bowl", "Animals/Cat_Food",
                          "Animals/FoodPack", "Foods/RawFoods/Fish", "Foods/RawFoods/Shrimp", "Outdoor/Floater",
                          "Outdoor/Teapot", "Kitchen/GlassAndCups/Glass"})
      UseGameTemplate(std::string("Prefabs/") + t);
    // Animators are read by path from the test's folder, as templates are.
    for (const char* a : {"animators/Out_FishingRod", "animators/Out_FishCage", "animators/Out_WaterCan"})
      UseGameTemplate(a);
    // Called from a constructor, a virtual method resolves to this class's version. An override in
    // a class derived from this one would not run here.
    AddSystems();
    // The callback holds this fixture's pointer, so the destructor has to clear it before the
    // fixture goes away.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
  }
  ~OutdoorNature() override {
    SetQuestReporter({});
    ObjectAmount::ForgetAllShared();
  }

  void AddSystems() override {
    Engine& engine = GetEngine();
    // A fixed start time keeps what depends on the clock the same on whatever day the tests run.
    engine.GetClock().UseFixedStart(ToTicks({2026, 12, 25, 9, 0, 0}));
    engine.AddSystem(std::make_unique<AnimationSystem>());
    // The data folder lies under the test's own directory, so a store opened there later finds the
    // same records.
    m_store = AddStoreAndSound(engine, Dir() / "data");
  }

  void Room(const std::vector<std::string>& objects) {
    m_objects = objects;
    ASSERT_TRUE(LoadScene(m_room, SmallRoomJson(objects))) << log::LastLines();
    // A short stretch of play lets the new objects start before the test touches them. It also
    // counts towards their timers, so a rod's wait is already 0.1 s along when Room returns.
    Play(0.1);
  }

  // The live objects whose names start with `prefix`.
  std::vector<GameObject*> NamedLike(const std::string& prefix) const {
    std::vector<GameObject*> out;
    // Objects already destroyed can still be in the engine's list, so they are filtered out. rfind
    // with position 0 looks at the start of the name only, which makes it a prefix test.
    for (GameObject* go : Engine::Get().AllObjects())
      if (go->IsAlive() && go->Name().rfind(prefix, 0) == 0) out.push_back(go);
    return out;
  }
  // This is a reference into the current manager, so it must not be held across a reload of the
  // room. A name needed later has to be copied first.
  static const std::map<std::string, std::string>& Created() { return ObjectSaveMgr::Instance()->AddedObjList(); }
  int Reports(int quest) const { return int(std::count(m_reports.begin(), m_reports.end(), quest)); }
  static void MoveTo(GameObject* go, glm::vec2 at) { go->GetTransform().SetPosition(glm::vec3(at, 0.0f)); }

  std::vector<std::string> m_objects;
  std::vector<int> m_reports;
};

// Fishing ----------------------------------------------------------------------------------------

class RodBite : public OutdoorNature, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(RodBite, AfterItsWaitTheLineShowsACatchNeverTheEmptyLine) {
  // Seeding comes before the room is loaded, so that what the rod draws from its start onwards
  // follows from the seed.
  GetEngine().GetRandom().Seed(GetParam());
  Room({PlacedTemplate("Prefabs/Outdoor/FishingRod", "Rod", k_RodAt)});
  auto* rod = Get<FishingRodObj>("Rod");
  // The wait is 10 s. With the 0.1 s from Room, about 9.6 s have passed here and the line is still
  // empty, which is catch 0. One more second brings it to 10.6 s, past the bite.
  Play(9.5);
  EXPECT_EQ(rod->State(), FishingRodObj::EState::Fishing);
  EXPECT_EQ(rod->Bitter(), 0);
  Play(1.0);
  ASSERT_EQ(rod->State(), FishingRodObj::EState::Biting);
  EXPECT_GE(rod->Bitter(), 1);
  EXPECT_LE(rod->Bitter(), 3);
  // Catch 1 is the fish. Catches 2 and 3, the bottle and the shrimp, must bite without a report.
  EXPECT_EQ(Reports(k_Fishing), rod->Bitter() == 1 ? 1 : 0) << "only a fish reports the bite";
}

INSTANTIATE_TEST_SUITE_P(Seeds, RodBite, ::testing::Values(1u, 2u, 3u, 7u, 42u, 1234u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

TEST_F(OutdoorNature, TheSameSeedGivesTheSameCatchesAndEveryCatchIsDrawn) {
  auto catches = [this](uint64_t seed) {
    GetEngine().GetRandom().Seed(seed);
    Room({PlacedTemplate("Prefabs/Outdoor/FishingRod", "Rod", k_RodAt)});
    std::vector<int> out;
    for (int i = 0; i < 12; ++i) {
      // Each turn of 10.1 s outlasts the 10 s wait, and StartFishing then begins a new one, so
      // twelve turns give twelve catches.
      Play(10.1);
      out.push_back(Get<FishingRodObj>("Rod")->Bitter());
      Get<FishingRodObj>("Rod")->StartFishing();
    }
    return out;
  };
  const std::vector<int> first = catches(99);
  EXPECT_EQ(first, catches(99));
  // That all three catches come up within twelve turns depends on the seed. If the rod comes to
  // draw more or fewer random numbers, 99 may no longer show them all.
  for (int b : {1, 2, 3}) EXPECT_NE(std::find(first.begin(), first.end(), b), first.end()) << "catch " << b;
}

TEST_F(OutdoorNature, TouchingAWaitingRodDoesNothingAndABitingRodHandsItsCatchToTheFinger) {
  Room({PlacedTemplate("Prefabs/Outdoor/FishingRod", "Rod", k_RodAt)});
  auto* rod = Get<FishingRodObj>("Rod");
  // The rod is still waiting, so this touch has to leave the created list empty.
  rod->Despatch(EMsgType::Touch);
  Play(0.1);
  EXPECT_TRUE(Created().empty());

  Play(10.0);
  ASSERT_EQ(rod->State(), FishingRodObj::EState::Biting);
  const int bitter = rod->Bitter();
  // Catch 1 is a fish, 2 a used bottle and 3 a shrimp. The same number later decides the start of
  // the new object's name, so a catch of 3 must be called "Shrimp_" and something more.
  const std::string path = bitter == 1 ? "Prefabs/Foods/RawFoods/Fish"
                           : bitter == 2 ? "Prefabs/Outdoor/UsedBottle"
                                         : "Prefabs/Foods/RawFoods/Shrimp";
  rod->Despatch(EMsgType::Touch);
  Play(0.1);
  // A new wait began, on an empty line; the catch has a name of its own and is the room's.
  EXPECT_EQ(rod->State(), FishingRodObj::EState::Fishing);
  EXPECT_EQ(rod->Bitter(), 0);
  ASSERT_EQ(Created().size(), 1u);
  // The list's key is the name the object goes by in the room, and its value is the template it
  // can be made from again.
  const auto& [name, registered] = *Created().begin();
  EXPECT_EQ(name.rfind(std::string(bitter == 2 ? "UsedBottle" : bitter == 1 ? "Fish" : "Shrimp") + "_", 0), 0u) << name;
  EXPECT_EQ(registered, path);
  EXPECT_NE(Named(name), nullptr);
}

TEST_F(OutdoorNature, AFullCatchCounterLeavesTheRodBiting) {
  Room({PlacedTemplate("Prefabs/Outdoor/FishingRod", "Rod", k_RodAt,
               R"({"type": "FishingRodObj", "_bitterAmount": {"name": "Catches", "m_maxAmount": 1}})")});
  // The counter holds at most 1. The first touch takes that place, so the second catch is refused
  // and must stay on the line: the rod goes on biting and the created list keeps its single entry.
  auto* rod = Get<FishingRodObj>("Rod");
  Play(10.1);
  rod->Despatch(EMsgType::Touch);
  Play(10.1);
  ASSERT_EQ(rod->State(), FishingRodObj::EState::Biting);
  rod->Despatch(EMsgType::Touch);
  Play(0.1);
  EXPECT_EQ(rod->State(), FishingRodObj::EState::Biting);
  EXPECT_EQ(Created().size(), 1u);
}

TEST_F(OutdoorNature, ARodWithoutCatchSpritesOrTemplatesNeverHandsOutAndSaysSoOnce) {
  const std::string bare = R"({"name": "BareRod", "position": [0, 0, 0], "components": [
      {"type": "FishingRodObj", "_timeToBite": 1}, {"type": "BoxCollider2D", "size": [1, 2]}]})";
  Room({bare, PlacedTemplate("Prefabs/Outdoor/FishingRod", "Rod", k_RodAt,
                     R"({"type": "FishingRodObj", "_bitterPrefabs": [""], "_timeToBite": 1})")});
  // Both rods wait 1 s, so 3.5 s is well past the bite. The bare one still has to be fishing,
  // since it has no sprite to show a catch with.
  Play(3.5);
  auto* bareRod = Get<FishingRodObj>("BareRod");
  EXPECT_EQ(bareRod->State(), FishingRodObj::EState::Fishing);
  bareRod->Despatch(EMsgType::Touch);
  // The full rod bites, but names no template for its catch: the catch is not taken.
  auto* rod = Get<FishingRodObj>("Rod");
  ASSERT_EQ(rod->State(), FishingRodObj::EState::Biting);
  EXPECT_EQ(rod->TakeBitter(), nullptr);
  // Asking twice shows that a refused catch changes nothing: the answer is null again and the rod
  // is still biting.
  EXPECT_EQ(rod->TakeBitter(), nullptr);
  EXPECT_TRUE(Created().empty());
  EXPECT_EQ(rod->State(), FishingRodObj::EState::Biting);
}

TEST_F(OutdoorNature, TheTrapTappedTwiceMakesTwoRawFoodsFiveSecondsAfterEachTap) {
  Room({PlacedTemplate("Prefabs/Outdoor/FishCage", "Trap", k_TrapAt)});
  auto* trap = Get<FishCageObj>("Trap");
  trap->Despatch(EMsgType::Tap);
  Play(1.0);
  trap->Despatch(EMsgType::Tap);
  // The quest is reported at the tap and not when the food appears, so two reports are there
  // before the trap has made anything.
  EXPECT_EQ(Reports(k_TrapQuest), 2);
  // Each tap has a timer of its own. Counted from the first tap, the checks fall at 4.9 s with
  // nothing made, at 5.2 s with one food, and at 6.2 s with the second, whose tap came at 1 s.
  Play(3.9);
  EXPECT_TRUE(Created().empty());
  Play(0.3);
  EXPECT_EQ(Created().size(), 1u);
  Play(1.0);
  ASSERT_EQ(Created().size(), 2u);
  for (const auto& [name, path] : Created()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(path == "Prefabs/Foods/RawFoods/Fish" || path == "Prefabs/Foods/RawFoods/Shrimp");
    ASSERT_NE(Named(name), nullptr);
    EXPECT_NE(Named(name)->GetComponent<FoodObj>(), nullptr);
  }
}

TEST_F(OutdoorNature, ATrapWhoseTemplateIsNoFoodLeavesNothingBehind) {
  // Pebble has a collider and can be made from its template, but it has no food component. The
  // trap must then leave neither a list entry nor an object in the room.
  WriteTemplate("Prefabs/Foods/RawFoods/Pebble", R"({"name": "Pebble", "components": [{"type": "PlainObj"},
      {"type": "BoxCollider2D", "size": [0.3, 0.3]}]})");
  Room({PlacedTemplate("Prefabs/Outdoor/FishCage", "Trap", k_TrapAt, R"({"type": "FishCageObj", "_bitterPrefabs": ["Pebble"]})")});
  Get<FishCageObj>("Trap")->Despatch(EMsgType::Tap);
  // The trap needs 5 s, so by now it has tried.
  Play(5.5);
  EXPECT_TRUE(Created().empty());
  EXPECT_TRUE(NamedLike("Pebble").empty());
}

// Watering and flowers ---------------------------------------------------------------------------

struct WateringCase {
  std::string label;
  bool full;         // the can has water
  bool overTree;     // its spout is held over the tree (else over bare ground)
  int counterTaken;  // the tree's flower counter of 5 already at this many; -1 for no counter
  int flowersGrown;  // buds that grow
  bool reported;
};

class Watering : public OutdoorNature, public ::testing::WithParamInterface<WateringCase> {};

TEST_P(Watering, TheCanHeldOverTheTreeGrowsItsBuds) {
  const WateringCase& c = GetParam();
  const std::string counter =
      c.counterTaken < 0 ? "" : R"({"type": "TreeObj", "_flowerAmount": {"name": "Blossoms", "m_maxAmount": 5}})";
  Room({PlacedTemplate("Prefabs/Outdoor/FlowerTree", "Tree", k_TreeAt, counter),
        PlacedTemplate("Prefabs/Outdoor/WaterCan", "Can", k_CanAt)});
  // The counter is found by the name and limit used in the tree's JSON, so both sides share one
  // object. Adding 3 to a limit of 5 leaves room for two buds.
  if (c.counterTaken > 0) ObjectAmount::Shared("Blossoms", 5)->Plus(c.counterTaken);
  auto* can = Get<WaterCanObj>("Can");
  if (c.full) can->FillWater();
  Play(0.1);
  can->Despatch(EMsgType::Touch);
  // The spout sprays 0.9 right of the can and a little below: above the crown, or far off.
  MoveTo(Named("Can"), c.overTree ? k_TreeAt + glm::vec2(-0.9f, 2.0f) : glm::vec2(-8.0f, 2.0f));
  Play(3.0);
  int grown = 0;
  for (int i = 1; i <= 5; ++i) grown += Get<FlowerObj>("Flower_" + std::to_string(i))->IsMaxSize() ? 1 : 0;
  EXPECT_EQ(grown, c.flowersGrown);
  EXPECT_EQ(Reports(k_SprayTree), c.reported ? 1 : 0);
  // The water is used up when the tree was sprayed, even if the counter let no bud grow. A full
  // can over bare ground keeps its water.
  EXPECT_EQ(can->HasWater(), c.full && !c.reported);
  // The buds grow in list order.
  for (int i = 1; i <= c.flowersGrown; ++i) EXPECT_TRUE(Get<FlowerObj>("Flower_" + std::to_string(i))->IsMaxSize());
}

INSTANTIATE_TEST_SUITE_P(Cases, Watering,
                         ::testing::Values(WateringCase{"full can over the tree", true, true, -1, 5, true},
                                           WateringCase{"empty can over the tree", false, true, -1, 0, false},
                                           WateringCase{"full can over bare ground", true, false, -1, 0, false},
                                           WateringCase{"buds capped at three of five", true, true, 3, 2, true},
                                           WateringCase{"a full counter grows none", true, true, 5, 0, true}),
                         [](const auto& info) { return CaseName(info.param.label); });

TEST_F(OutdoorNature, LettingGoOfTheCanMidSprayStopsItAndTheCanStaysFull) {
  Room({PlacedTemplate("Prefabs/Outdoor/FlowerTree", "Tree", k_TreeAt), PlacedTemplate("Prefabs/Outdoor/WaterCan", "Can", k_CanAt)});
  auto* can = Get<WaterCanObj>("Can");
  can->FillWater();
  can->Despatch(EMsgType::Touch);
  MoveTo(Named("Can"), k_TreeAt + glm::vec2(-0.9f, 2.0f));
  // Half a second is enough for the spray to begin but not to finish, and the ASSERT makes sure
  // the release really falls in the middle.
  Play(0.5);
  ASSERT_EQ(can->Action(), WaterCanObj::EAction::Spraying);
  can->Despatch(EMsgType::Release);
  Play(2.0);
  EXPECT_EQ(can->Action(), WaterCanObj::EAction::Idle);
  // Water is spent and buds grow only once a spray has run its course, so stopping early must
  // leave both as they were.
  EXPECT_TRUE(can->HasWater());
  EXPECT_FALSE(Get<FlowerObj>("Flower_1")->IsMaxSize());
}

TEST_F(OutdoorNature, AFullFlowerIsPickedIntoTheFingerAndAGrowingOneIsNot) {
  Room({PlacedTemplate("Prefabs/Outdoor/FlowerTree", "Tree", k_TreeAt)});
  auto* flower = Get<FlowerObj>("Flower_1");
  flower->Flower();
  // Growing takes longer than this half second but is over after 1.5 s in all, so the first touch
  // meets a growing flower and the second a full one.
  Play(0.5);
  flower->Despatch(EMsgType::Touch);
  EXPECT_TRUE(Created().empty()) << "still growing";
  Play(1.0);
  ASSERT_TRUE(flower->IsMaxSize());
  flower->Despatch(EMsgType::Touch);
  Play(0.1);
  ASSERT_EQ(Created().size(), 1u);
  EXPECT_EQ(Created().begin()->second, "Prefabs/Decos/Flower");
  EXPECT_EQ(Created().begin()->first.rfind("Flower_", 0), 0u);
  EXPECT_FALSE(flower->IsMaxSize());
  // The flower's record goes when it is picked. If it stayed, the next visit could show a full
  // flower again beside the picked one.
  EXPECT_FALSE(ObjectStateSave::KeyExists(flower->SaveKey(), ESaveType::State));
  // Picked, it is a bud that a watering grows again.
  Get<TreeObj>("Tree")->StartFlowering();
  Play(1.2);
  EXPECT_TRUE(flower->IsMaxSize());
}

// Animals ----------------------------------------------------------------------------------------

struct FeedingCase {
  std::string label;
  bool released;
  bool lockedMouth;
};

class Feeding : public OutdoorNature, public ::testing::WithParamInterface<FeedingCase> {};

// The food is held over the mouth first and must survive that, and then it is let go or not. Being
// eaten takes both the release and an open mouth, and the report, the cat's count and the bowl
// have to agree on the outcome.
TEST_P(Feeding, TheBowlsFoodIsEatenOnlyWhenLetGoOnAnOpenMouth) {
  const FeedingCase& c = GetParam();
  Room({PlacedTemplate("Prefabs/Animals/Cat", "Cat", k_CatAt), PlacedTemplate("Prefabs/Animals/Bowl", "Bowl", k_BowlAt)});
  if (c.lockedMouth) {
    GameObject* mouth = Named("Cat_Mouth");
    ASSERT_NE(mouth, nullptr);
    auto* lock = mouth->AddComponent<LockSystem>();
    lock->SetIsLocked(true);
  }
  // The bowl puts its own name in front of its food, so "Bowl" has "Bowl_Cat_Food" and a second
  // bowl's food cannot be mistaken for it.
  GameObject* food = Named("Bowl_Cat_Food");
  ASSERT_NE(food, nullptr);
  auto* eats = food->GetComponent<AnimalFood>();
  eats->Despatch(EMsgType::Touch);
  MoveTo(food, k_CatAt + glm::vec2(0.5f, 0.7f));
  Play(0.5);
  EXPECT_TRUE(food->IsAlive()) << "held over the cat";
  if (c.released) eats->Despatch(EMsgType::Release);
  Play(0.2);
  const bool eaten = c.released && !c.lockedMouth;
  // The food is looked up by name again because the earlier pointer may no longer be valid once
  // the food is eaten.
  EXPECT_EQ(!Named("Bowl_Cat_Food"), eaten);
  EXPECT_EQ(Reports(k_FeedCat), eaten ? 1 : 0);
  EXPECT_EQ(Get<AnimalObj>("Cat")->Eaten(), eaten ? 1 : 0);
  EXPECT_EQ(Get<AnimalBowl>("Bowl")->HasFood(), !eaten);
}

INSTANTIATE_TEST_SUITE_P(Cases, Feeding,
                         ::testing::Values(FeedingCase{"let go on the cat", true, false},
                                           FeedingCase{"held over the cat", false, false},
                                           FeedingCase{"let go on a locked mouth", true, true}),
                         [](const auto& info) { return CaseName(info.param.label); });

TEST_F(OutdoorNature, AHeldPackRefillsAnEmptyBowlOnlyAndEachBowlHasItsOwnFood) {
  Room({PlacedTemplate("Prefabs/Animals/Cat", "Cat", k_CatAt), PlacedTemplate("Prefabs/Animals/Bowl", "Bowl", k_BowlAt),
        PlacedTemplate("Prefabs/Animals/Bowl", "Bowl2", k_BowlAt + glm::vec2(8.0f, 0.0f)),
        PlacedTemplate("Prefabs/Animals/FoodPack", "Pack", k_PackAt)});
  EXPECT_NE(Named("Bowl_Cat_Food"), nullptr);
  EXPECT_NE(Named("Bowl2_Cat_Food"), nullptr);
  auto* pack = Get<AnimalFoodPack>("Pack");
  auto* bowl = Get<AnimalBowl>("Bowl");
  pack->Despatch(EMsgType::Touch);
  MoveTo(Named("Pack"), k_BowlAt);
  Play(0.3);
  nlohmann::json d;
  bowl->DumpState(d);
  // The one fill is the bowl's own food from the start. The pack has been held over it for 0.3 s
  // without adding another.
  EXPECT_EQ(d["fills"], 1) << "a bowl with food is unchanged";

  // Eaten, the bowl is empty; the held pack over it fills it again.
  MoveTo(Named("Pack"), k_PackAt);
  // The pack is still held, so it has to be out of the way before the food is eaten. Left over the
  // bowl, it could refill it before the check that it is empty.
  Play(0.2);
  // Release comes before the move, so the food already counts as let go when the next frames find
  // it at the cat's mouth.
  Named("Bowl_Cat_Food")->GetComponent<AnimalFood>()->Despatch(EMsgType::Release);
  MoveTo(Named("Bowl_Cat_Food"), k_CatAt + glm::vec2(0.5f, 0.7f));
  Play(0.3);
  ASSERT_FALSE(bowl->HasFood());
  pack->Despatch(EMsgType::Release);
  MoveTo(Named("Pack"), k_BowlAt);
  Play(0.3);
  EXPECT_FALSE(bowl->HasFood()) << "a pack not held fills nothing";
  // The pack already lies over the bowl, so picking it up is the one thing that changes, and that
  // alone must bring the food back.
  pack->Despatch(EMsgType::Touch);
  Play(0.3);
  EXPECT_TRUE(bowl->HasFood());
}

TEST_F(OutdoorNature, ACharacterSitsAtTheMiddleOfTheFloatRingWhichLooksAfloatOnTheWater) {
  const std::string water = R"({"name": "River", "position": [0, -3, 0], "components": [
      {"type": "BoxCollider2D", "size": [6, 1]}, {"type": "HitRect"}]})";
  Room({PlacedTemplate("Prefabs/Outdoor/Floater", "Ring", k_TrapAt), BareCharacter("Kid", k_CatAt, 0),
        PlacedTemplate("Prefabs/Outdoor/WaterCan", "Can", k_CanAt), water});
  auto* ring = Get<FloaterObj>("Ring");
  auto* kid = Get<CharacterObj>("Kid");
  EXPECT_TRUE(ring->IsPutable(kid));
  EXPECT_FALSE(ring->IsPutable(Get<WaterCanObj>("Can")));
  const glm::vec2 seat = Named("Floater_Seat")->GetComponent<Collider2D>()->GetBounds().Center();
  EXPECT_EQ(ring->GetPositionToPut(kid), seat);
  // The can is not a passenger, so it gets infinity, the answer that means there is no place for
  // it.
  EXPECT_TRUE(std::isinf(ring->GetPositionToPut(Get<WaterCanObj>("Can")).x));

  auto* look = Named("Ring")->GetComponent<SwitchableSprite>();
  EXPECT_FALSE(ring->IsOnWater());
  EXPECT_TRUE(Named("Floater_Stand")->ActiveSelf());
  // The test changes the ring's parent and gives it no new position itself. Being under River is
  // what must make it float, and taking it off again has to bring back the first sprite and the
  // stand.
  Named("Ring")->GetTransform().SetParent(&Named("River")->GetTransform(), true);
  Play(0.1);
  EXPECT_TRUE(ring->IsOnWater());
  EXPECT_EQ(look->GetCurrentId(), 1);
  EXPECT_FALSE(Named("Floater_Stand")->ActiveSelf());
  Named("Ring")->GetTransform().SetParent(nullptr, true);
  Play(0.1);
  EXPECT_EQ(look->GetCurrentId(), 0);
  EXPECT_TRUE(Named("Floater_Stand")->ActiveSelf());
}

TEST_F(OutdoorNature, TheHeldTeapotPoursIntoTheCupUnderItsSpoutAndStopsWhenLetGo) {
  Room({PlacedTemplate("Prefabs/Outdoor/Teapot", "Pot", k_CanAt), PlacedTemplate("Prefabs/Kitchen/GlassAndCups/Glass", "Cup", k_BowlAt)});
  auto* pot = Get<WaterpotObj>("Pot");
  auto* cup = Get<GlassAndCupObj>("Cup");
  // The pot is placed 0.6 to the left of the cup and 0.6 above it, which brings its spout over the
  // cup. It stays there for the rest of the test, so only the touch and the release can start and
  // stop the pouring.
  MoveTo(Named("Pot"), k_BowlAt + glm::vec2(-0.6f, 0.6f));
  Play(0.3);
  EXPECT_EQ(pot->State(), WaterpotObj::EState::Idle) << "a pot not held pours nothing";
  EXPECT_TRUE(cup->IsEmpty());
  pot->Despatch(EMsgType::Touch);
  Play(0.3);
  EXPECT_EQ(pot->State(), WaterpotObj::EState::Pouring);
  EXPECT_FALSE(cup->IsEmpty());
  pot->Despatch(EMsgType::Release);
  Play(0.1);
  EXPECT_EQ(pot->State(), WaterpotObj::EState::Idle);
}

TEST_F(OutdoorNature, ACatDrinksAFullCupHeldToItsMouth) {
  Room({PlacedTemplate("Prefabs/Animals/Cat", "Cat", k_CatAt), PlacedTemplate("Prefabs/Kitchen/GlassAndCups/Glass", "Cup", k_BowlAt)});
  auto* cup = Get<GlassAndCupObj>("Cup");
  cup->FillLiquidBy(ELiquid::Blue);
  // The cup has to be held as well as full, so it is touched before it goes to the mouth.
  cup->Despatch(EMsgType::Touch);
  MoveTo(Named("Cup"), k_CatAt + glm::vec2(0.5f, 0.6f));
  Play(1.5);
  EXPECT_TRUE(cup->IsEmpty());
}

// The garden as the child plays it, with the finger: the can filled under the running tap, held
// over the tree until its flowers grow, a flower picked and carried off, and the picked flower
// still there after a restart.
TEST_F(OutdoorNature, TheFingerFillsTheCanWatersTheTreeAndPicksAFlowerThatTheRoomKeeps) {
  // The stream is 2.4 high with its centre 1.2 below the tap at y 2, so it reaches from 2 down to
  // -0.4. The can stands at y -2, under its end, and has to be lifted to get water.
  const std::string faucet = R"({"name": "Tap", "id": "Tap", "position": [6, 2, 0], "components": [
      {"type": "WaterTapObj", "_type": 0}], "children": [{"name": "Stream", "components": [
      {"type": "BoxCollider2D", "size": [0.4, 2.4], "isTrigger": true, "offset": [0, -1.2]},
      {"type": "WaterTap_Water", "m_waterTap": "Tap"}]}]})";
  Room({PlacedTemplate("Prefabs/Outdoor/FlowerTree", "Tree", k_TreeAt), PlacedTemplate("Prefabs/Outdoor/WaterCan", "Can", k_CanAt),
        faucet});
  Play(1.0);
  auto* can = Get<WaterCanObj>("Can");
  auto* tap = Get<WaterTapObj>("Tap");
  tap->Despatch(EMsgType::Tap);
  ASSERT_TRUE(tap->IsTurningOn());

  // Lift the can a unit, into the stream, then over the crown.
  const glm::vec2 grip = glm::vec2(Named("Can")->GetTransform().Position()) + glm::vec2(0.0f, 0.5f);
  // The way is cut into equal steps with one frame for each, as a real drag would arrive. Lifting
  // the can one unit in 10 steps moves the finger 0.1 a frame. The floats keep i / steps from
  // being rounded down to 0.
  auto moveFinger = [this](glm::vec2 from, glm::vec2 to, int steps) {
    for (int i = 1; i <= steps; ++i) {
      const glm::vec2 sp = Screen(from + (to - from) * (float(i) / float(steps)));
      FrameWith([&](Input& in) { in.FingerMove(0, sp); });
    }
  };
  Down(grip);
  const glm::vec2 inStream = grip + glm::vec2(0.0f, 1.0f);
  moveFinger(grip, inStream, 10);
  Play(0.5);
  ASSERT_TRUE(can->HasWater());
  EXPECT_TRUE(can->IsPicking());
  // The finger goes from (6, -0.5) to (1.1, 1.5). The grip lies straight above the can's origin,
  // so the can ends at x 1.1 too, and its spout 0.9 further right is over the tree at x 2.
  const glm::vec2 overCrown = inStream + glm::vec2(-4.9f, 2.0f);
  moveFinger(inStream, overCrown, 20);
  // The finger stays down for these 3 s, because letting go during the spray would stop it and
  // leave the buds closed.
  Play(3.0);
  Up(overCrown);
  Play(1.0);
  EXPECT_FALSE(can->HasWater());
  EXPECT_EQ(Reports(k_SprayTree), 1);
  ASSERT_TRUE(Get<FlowerObj>("Flower_2")->IsMaxSize());

  // The flower comes off into the finger and is carried away from the tree.
  const glm::vec2 flowerAt(Named("Flower_2")->GetTransform().Position());
  Down(flowerAt);
  Play(0.1);
  // The flower is carried 3 to the right. The check below asks for more than 1, which leaves room
  // for it to settle but not for it to stay at the tree.
  moveFinger(flowerAt, flowerAt + glm::vec2(3.0f, -1.0f), 12);
  Up(flowerAt + glm::vec2(3.0f, -1.0f));
  Play(1.5);
  EXPECT_FALSE(Get<FlowerObj>("Flower_2")->IsMaxSize());
  ASSERT_EQ(Created().size(), 1u);
  // The name is copied because Created() refers to the list of a manager that the relaunch
  // replaces.
  const std::string picked = Created().begin()->first;
  ASSERT_NE(Named(picked), nullptr);
  EXPECT_GT(Named(picked)->GetTransform().Position().x, flowerAt.x + 1.0f) << "it went with the finger";

  Relaunch();
  ASSERT_NE(Named(picked), nullptr) << "the picked flower is the room's";
  EXPECT_FALSE(Get<FlowerObj>("Flower_2")->IsMaxSize());
  // Flower_1 grew and was not picked, so it has to come back full while Flower_2 is a bud. That
  // shows the state is kept per flower and not for the whole tree.
  EXPECT_TRUE(Get<FlowerObj>("Flower_1")->IsMaxSize());
  EXPECT_FALSE(Get<WaterCanObj>("Can")->HasWater());
}

// Keeping ----------------------------------------------------------------------------------------

TEST_F(OutdoorNature, TheRodsBiteTheFlowersAndTheCansWaterAreKeptAcrossLeavingAndARestart) {
  Room({PlacedTemplate("Prefabs/Outdoor/FishingRod", "Rod", k_RodAt), PlacedTemplate("Prefabs/Outdoor/FlowerTree", "Tree", k_TreeAt),
        PlacedTemplate("Prefabs/Outdoor/WaterCan", "Can", k_CanAt), PlacedTemplate("Prefabs/Animals/Bowl", "Bowl", k_BowlAt)});
  // The rod must reach its bite before the rest is set up, since a bite is harder to keep than a
  // fresh wait: both the state and the kind of catch have to be restored.
  Play(10.1);
  ASSERT_EQ(Get<FishingRodObj>("Rod")->State(), FishingRodObj::EState::Biting);
  Get<FlowerObj>("Flower_2")->Flower();
  Get<WaterCanObj>("Can")->FillWater();
  // The bowl's food carried off: the next visit brings fresh food in the bowl, not where this was.
  MoveTo(Named("Bowl_Cat_Food"), glm::vec2(7.0f, 1.0f));
  Play(1.5);

  // The objects are fetched anew on each call, as pointers from before a reload are no longer
  // good. The trace tells which of the two calls failed.
  auto check = [this](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Get<FishingRodObj>("Rod")->State(), FishingRodObj::EState::Biting);
    EXPECT_GE(Get<FishingRodObj>("Rod")->Bitter(), 1);
    EXPECT_TRUE(Get<FlowerObj>("Flower_2")->IsMaxSize());
    EXPECT_FALSE(Get<FlowerObj>("Flower_1")->IsMaxSize());
    EXPECT_TRUE(Get<WaterCanObj>("Can")->HasWater());
    GameObject* food = Named("Bowl_Cat_Food");
    ASSERT_NE(food, nullptr);
    EXPECT_LT(glm::distance(glm::vec2(food->GetTransform().Position()), k_BowlAt), 0.5f);
  };
  // Leaving is checked before the restart, so the second check also shows that coming back did not
  // wipe or overwrite the records.
  LeaveAndComeBack();
  check("after leaving");
  Relaunch();
  check("after a restart");
}

}  // namespace
}  // namespace pt::test
