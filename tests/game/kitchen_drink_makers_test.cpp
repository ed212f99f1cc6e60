// Coffee and the blender in a small kitchen over a real save store, with the game's own templates
// for the glass, the coffee makers, the packs and the blender cup: the coffee chain and what the
// room's lists keep of it, the blender holding its cup, the juice's colour, the spout's pour, and
// every half-made state kept across leaving the room and a restart.
#include "audio/sound_flag.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "game_fixture.h"
#include "objects/kitchen/drink_makers.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace pt::test {
namespace {

using L = ELiquid;
using CupState = BlenderCupObj::EState;

constexpr int k_MilkCoffeeQuest = 8;
// Must equal the m_questIdentity written into the JSON in Blender(), because the tests compare
// this number with what the blender reports.
constexpr int k_BlenderQuest = 67;
// These paths serve twice: as templates to build from, and as the value the created list must hold
// for an object made during play.
const char* const k_BlackPath = "Prefabs/Drinks/CoffeMakers/CoffeMaker_Black";
const char* const k_WhitePath = "Prefabs/Drinks/CoffeMakers/CoffeMaker_White";
const char* const k_GlassPath = "Prefabs/Kitchen/GlassAndCups/Glass";

std::string At(glm::vec2 p) {
  std::ostringstream o;
  o << "[" << p.x << ", " << p.y << ", 0]";
  return o.str();
}

// The text in more is spliced in raw just before the closing brace, so it has to begin with a
// comma when it is not empty.
std::string Placed(const std::string& path, const std::string& name, glm::vec2 pos, const std::string& more = "") {
  return R"({"name": ")" + name + R"(", "template": ")" + path + R"(", "position": )" + At(pos) + more + "}";
}

// A counter whose top line is at y -1, from x -8 to 8, that carries what is put on it.
std::string Counter() {
  // The root is at y -3. The surface box is 0.2 high around offset 1.9, so it spans y -1.2 to -1
  // and its upper edge is the line things stand on. The trigger above spans y -1.1 to 1.5, so it
  // overlaps the surface slightly and reaches objects standing on it.
  return R"({"name": "Counter", "id": "Counter", "position": [0, -3, 0], "components": [
      {"type": "StaticSurfaceObj", "m_objectType": 28, "_surface": "Counter_Top"}, {"type": "SortingGroup"},
      {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [16, 2], "offset": [0, 1]},
      {"type": "GroupSortingOrder", "_renderer": "Counter", "_sortingGroup": "Counter", "_collider": "Counter"}],
      "children": [{"name": "Counter_Top", "id": "Counter_Top", "layer": "FlatSurfaceOfObject", "components": [
        {"type": "BoxCollider2D", "size": [16, 0.2], "offset": [0, 1.9]}, {"type": "ObjectSurface", "_keloGameObject": "Counter"}]},
        {"name": "Counter_Above", "layer": "TriggerAreaOfObject_Above", "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [16, 2.6], "offset": [0, 3.2]}]}]})";
}

// The blender at `pos` with its seat 0.45 above, and `cup` (JSON of a child) standing on it.
std::string Blender(glm::vec2 pos, const std::string& cup) {
  // The cup is added beside Blender_Top as another child of the blender, so its position is
  // relative to the blender. The seat's box is 0.2 high around offset -0.1, which puts its upper
  // edge exactly at 0.45. An empty cup text adds no comma, which keeps the JSON valid.
  return R"({"name": "Blender", "id": "Blender", "position": )" + At(pos) + R"(, "components": [
      {"type": "BlenderObj", "m_objectType": 8, "_controlSprite": "Blender", "_surface": "Blender_Top", "m_questIdentity": 67},
      {"type": "SortingGroup"}, {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [0.7, 0.45], "offset": [0, 0.22]},
      {"type": "GroupSortingOrder", "_renderer": "Blender", "_sortingGroup": "Blender", "_collider": "Blender"},
      {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Blender", "data": [{"spritesToSwitch": "Off"}, {"spritesToSwitch": "On"}]}},
      {"type": "Tap2D", "_keloGameObject": "Blender"}],
      "children": [{"name": "Blender_Top", "id": "Blender_Top", "layer": "FlatSurfaceOfObject", "position": [0, 0.45, 0],
        "components": [{"type": "BoxCollider2D", "size": [0.7, 0.2], "offset": [0, -0.1]},
                       {"type": "ObjectSurface", "_keloGameObject": "Blender"}]})" +
         (cup.empty() ? "" : ", " + cup) + "]}";
}

// The height of 0.45 is the seat's height in Blender(), and the two must change together. On a
// blender at (-2, -1) the cup stands at (-2, -0.55).
std::string GameCup(const std::string& name = "Cup") {
  return Placed("Prefabs/Drinks/BlenderCup", name, {0, 0.45});
}

// A bare blender cup whose switcher comes before or after the cup in its component list.
std::string BareCup(bool switcherFirst) {
  std::string looks;
  // Five looks, numbered 0 to 4, are needed because the juice is shown by look 2, 3 or 4.
  for (int i = 0; i < 5; ++i) looks += std::string(i ? ", " : "") + R"({"spritesToSwitch": "Look)" + std::to_string(i) + "\"}";
  const std::string switcher =
      R"({"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Cup", "data": [)" + looks + "]}}";
  const std::string cup = R"({"type": "BlenderCupObj", "_switchableSprite": "Cup"})";
  return R"({"name": "Cup", "id": "Cup", "position": [0, 0.45, 0], "components": [{"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [0.6, 1], "offset": [0, 0.5]}, )" +
         (switcherFirst ? switcher + ", " + cup : cup + ", " + switcher) + "]}";
}

// Fixture for all the tests here. Most of them drive objects by message and by setting positions,
// then run frames so that overlaps and timers take effect. Loading the same room again stands for
// leaving and coming back, and Restart followed by Room stands for quitting. Objects have to be
// fetched by name again after either one.
class DrinkMakers : public GameFixture {
 protected:
  DrinkMakers() {
    SoundFlag::Set(true);
    AddSystems();
    for (const char* path : {k_GlassPath, k_BlackPath, k_WhitePath, "Prefabs/Kitchen/GlassAndCups/Cup",
                             "Prefabs/Drinks/CoffeePack", "Prefabs/Drinks/CondensedMilk", "Prefabs/Drinks/BlenderCup"})
      UseGameTemplate(path);
    // The reporter captures this fixture, so the destructor replaces it with an empty one;
    // otherwise a later report would call into a destroyed object.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
  }
  ~DrinkMakers() override { SetQuestReporter({}); }

  void AddSystems() {
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    // The constructor and Restart both come through here, so the new save system opens the same
    // data folder and finds what the earlier run wrote.
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    AudioOptions audio;
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(audio));
  }
  // Quits the game and starts it again on the same folders.
  void Restart() {
    // Physics and tweens are added here as well as the systems from AddSystems. No scene is loaded
    // yet, so a test must call Room before it looks for any object.
    RestartEngine();
    GetEngine().AddSystem(std::make_unique<PhysicsSystem>());
    GetEngine().AddSystem(std::make_unique<TweenSystem>());
    AddSystems();
  }

  // The kitchen: a camera, the touch dispatcher, the room's lists, the floor, the counter and
  // `objects`; a few frames run, so things made during play are made again.
  void Room(const std::vector<std::string>& objects) {
    // The scene always has the same name, Kitchen, and its fixed parts are always the same, so
    // whatever differs after a second call comes from saved state or from objects.
    std::string s = R"({"objects": [)" + MainCamera() + R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
        {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]}, {"name": "Audio", "components": [{"type": "AudioManager"}]}, )" +
                    FloorBand40() + ", " + Counter();
    for (const std::string& o : objects) s += ", " + o;
    // ASSERT_TRUE returns from Room only, not from the test that called it. The last log lines are
    // printed because a load failure is explained there.
    ASSERT_TRUE(LoadScene("Kitchen", s + "]}")) << log::LastLines();
    Frames(3);
  }

  template <class T>
  T* Get(const std::string& name) {
    // Gives null both when the object is missing and when it lacks the component. Callers that use
    // the result directly count on the object being in the room.
    GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Sends the message straight to the object, past the touch dispatcher, so no finger position or
  // hit test is involved.
  void Tell(const std::string& name, EMsgType m) { Get<KeloGameObj>(name)->Despatch(std::any(m)); }
  void MoveTo(const std::string& name, glm::vec2 p) { Named(name)->GetTransform().SetPosition(glm::vec3(p, 0.0f)); }
  // Held (as the finger would) and brought to `p`.
  void HoldAt(const std::string& name, glm::vec2 p) {
    // Touch comes before the move because a drag begins where the object stands. The white maker's
    // test depends on the same order when it checks where the glass appears.
    Tell(name, EMsgType::Touch);
    MoveTo(name, p);
  }
  // Turns seconds into frames at 60 a second, rounded to the nearest: 1.1 becomes 66 and 0.3
  // becomes 18. Adding 0.5 keeps a product just under a whole number from losing a frame.
  void Seconds(double s) { Frames(int(s * 60.0 + 0.5)); }
  // The objects of the room whose names start with `prefix`.
  std::vector<GameObject*> Starting(const std::string& prefix) {
    // A search that may only match at index 0 is a prefix test. Objects without a KeloGameObj are
    // skipped, so plain helper objects with a similar name do not spoil the counts.
    std::vector<GameObject*> out;
    for (GameObject* go : GetEngine().AllObjects())
      if (go->Name().rfind(prefix, 0) == 0 && go->GetComponent<KeloGameObj>()) out.push_back(go);
    return out;
  }
  // Fetched afresh on each call, since the manager is a component of the scene and every Room
  // loads a new one.
  ObjectSaveMgr* Lists() { return ObjectSaveMgr::Instance(); }
  std::vector<std::string> Created() {
    std::vector<std::string> out;
    for (const auto& [name, path] : Lists()->AddedObjList()) out.push_back(name);
    return out;
  }
  // Milk held over the maker named `maker` for a second and let go beside it.
  void MilkOver(const std::string& maker) {
    // The maker's position is read before the wait, because by the end of it the maker may have
    // been replaced. The milk is held 0.3 above it.
    HoldAt("Milk", glm::vec2(Named(maker)->GetTransform().Position()) + glm::vec2(0, 0.3f));
    // Long enough for the change to happen; NoCoffee has a row showing that 0.6 seconds is too
    // short for the pack.
    Seconds(1.1);
    Tell("Milk", EMsgType::Release);
    MoveTo("Milk", {5, 3});
    Frames(2);
  }
  void PackOver(const std::string& glass) {
    HoldAt("Pack", glm::vec2(Named(glass)->GetTransform().Position()) + glm::vec2(0, 0.3f));
    Seconds(1.1);
    Tell("Pack", EMsgType::Release);
    // Taken back to its starting place, away from the counter's middle, so that it cannot act on
    // whatever has just been made.
    MoveTo("Pack", {-5, 3});
    Frames(2);
  }
  GameObject* Only(const std::string& prefix) {
    const auto all = Starting(prefix);
    // A wrong count fails the test but does not stop it, and the result is then null, so callers
    // check for null before using it.
    EXPECT_EQ(all.size(), 1u) << prefix;
    return all.size() == 1 ? all[0] : nullptr;
  }

  // Quest numbers in the order they were reported. The list belongs to the fixture and outlives
  // rooms and restarts, so an unchanged size proves that nothing was paid a second time.
  std::vector<int> m_reports;
};

// An empty glass name leaves the glass out, for tests that make their own during play. The pack
// and the milk start at x -5 and 5, well clear of the glass at (0, -1), so nothing begins before a
// test moves them.
std::vector<std::string> CoffeeKitchen(const std::string& glass = "Glass") {
  std::vector<std::string> objects = {Placed("Prefabs/Drinks/CoffeePack", "Pack", {-5, 3}),
                                      Placed("Prefabs/Drinks/CondensedMilk", "Milk", {5, 3})};
  if (!glass.empty()) objects.push_back(Placed(k_GlassPath, glass, {0, -1}));
  return objects;
}

// The coffee chain ----------------------------------------------------------------------------------

TEST_F(DrinkMakers, APackMakesABlackMakerMilkMakesItWhiteAndATapLeavesMilkCoffee) {
  Room(CoffeeKitchen());
  PackOver("Glass");
  EXPECT_EQ(Named("Glass"), nullptr) << "the glass is replaced";
  GameObject* black = Only("CoffeMaker_Black_created_");
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(glm::vec2(black->GetTransform().Position()), glm::vec2(0, -1)) << "where the glass stood";
  EXPECT_EQ(Get<CoffeMakerObj>(black->Name())->Type(), CoffeMakerObj::EType::Black);
  EXPECT_EQ(Get<IngredientCoffeObj>("Pack")->State(), IngredientCoffeObj::EState::Empty);
  EXPECT_EQ(Created(), std::vector<std::string>{black->Name()});
  // A glass from the scene has to be listed as destroyed, or the scene would bring it back on the
  // next load. A glass made during play only has to leave the created list, as the next test
  // checks.
  EXPECT_EQ(Lists()->DestroyedObjList(), std::vector<std::string>{"Glass"});
  EXPECT_TRUE(m_reports.empty()) << "the pack has no goal of its own";

  // Copied, because the milk destroys the black maker and the name is still needed afterwards to
  // check that its records are gone.
  const std::string blackName = black->Name();
  MilkOver(blackName);
  EXPECT_EQ(Named(blackName), nullptr);
  GameObject* white = Only("CoffeMaker_White_created_");
  ASSERT_NE(white, nullptr);
  EXPECT_EQ(glm::vec2(white->GetTransform().Position()), glm::vec2(0, -1));
  EXPECT_EQ(Created(), std::vector<std::string>{white->Name()}) << "the black maker is forgotten";
  EXPECT_FALSE(ObjectStateSave::KeyExists(blackName, ESaveType::Transform)) << "with its records";
  // The list was empty after the pack, so this one report comes from the milk step.
  EXPECT_EQ(m_reports, std::vector<int>{k_MilkCoffeeQuest});

  // Touched where it stands, moved (as a drag would) and tapped: the glass comes where it was touched.
  const std::string whiteName = white->Name();
  Tell(whiteName, EMsgType::Touch);
  MoveTo(whiteName, {2, 0});
  Tell(whiteName, EMsgType::Tap);
  Frames(2);
  EXPECT_EQ(Named(whiteName), nullptr);
  GameObject* coffee = Only("Glass_created_");
  ASSERT_NE(coffee, nullptr);
  EXPECT_EQ(glm::vec2(coffee->GetTransform().Position()), glm::vec2(0, -1));
  EXPECT_EQ(Get<GlassObj>(coffee->Name())->GetCurrentLiquid(), L::Brown);
  EXPECT_EQ(Created(), std::vector<std::string>{coffee->Name()});
  // The stored path must be the glass's and not the maker's, since it says which template the
  // object is made from again when the room reopens.
  EXPECT_EQ(Lists()->AddedObjList().at(coffee->Name()), k_GlassPath);

  const std::string coffeeName = coffee->Name();
  // The scene text still names the original glass, so only the saved lists can keep it out and
  // bring the coffee back.
  Room(CoffeeKitchen());
  EXPECT_EQ(Named("Glass"), nullptr) << "the scene's glass stays away";
  EXPECT_TRUE(Starting("CoffeMaker_").empty());
  ASSERT_NE(Named(coffeeName), nullptr);
  EXPECT_EQ(Get<GlassObj>(coffeeName)->GetCurrentLiquid(), L::Brown);
}

// A glass made during play (the cup dispenser's, or the last coffee's) is replaced like any
// other, and nothing of it comes back when the room opens again or the game starts again.
TEST_F(DrinkMakers, TheChainFromAGlassMadeDuringPlayLeavesNoGhostGlass) {
  Room(CoffeeKitchen(""));
  const glm::vec3 at(1, -1, 0);
  GameObject* made = ObjectCreatorMgr::CreateNamed(k_GlassPath, ObjectCreatorMgr::CreatedName("Glass"), &at);
  ASSERT_NE(made, nullptr);
  const std::string glassName = made->Name();
  // Entered in the created list by the test itself, which gives the chain an entry that it must
  // remove when the glass is replaced.
  Lists()->AddCreatedObj(glassName, k_GlassPath, &made->GetTransform());
  Frames(3);

  PackOver(glassName);
  GameObject* black = Only("CoffeMaker_Black_created_");
  ASSERT_NE(black, nullptr);
  const std::string blackName = black->Name();
  EXPECT_EQ(Created(), std::vector<std::string>{blackName}) << "the glass left the created list";
  EXPECT_TRUE(Lists()->DestroyedObjList().empty()) << "a glass made during play is not listed as thrown away";
  EXPECT_FALSE(ObjectStateSave::KeyExists(glassName, ESaveType::Transform));

  SCOPED_TRACE("a black maker kept across leaving the room");
  Room(CoffeeKitchen(""));
  EXPECT_EQ(Named(glassName), nullptr) << "no ghost glass";
  // A missing or doubled maker turns into an empty name here, so the comparison fails without
  // using a null pointer.
  ASSERT_EQ(Only("CoffeMaker_Black_created_") ? Only("CoffeMaker_Black_created_")->Name() : "", blackName);
  EXPECT_TRUE(Starting("Glass").empty());

  SCOPED_TRACE("and a restart");
  Restart();
  Room(CoffeeKitchen(""));
  EXPECT_EQ(Named(glassName), nullptr);
  ASSERT_NE(Named(blackName), nullptr);
  EXPECT_EQ(Get<CoffeMakerObj>(blackName)->Type(), CoffeMakerObj::EType::Black);
  EXPECT_EQ(Get<IngredientCoffeObj>("Pack")->State(), IngredientCoffeObj::EState::Empty) << "the used pack stays used";

  // The maker being tapped was rebuilt from the save, so the black coffee that follows shows that
  // its kind was restored along with its looks.
  Tell(blackName, EMsgType::Touch);
  Tell(blackName, EMsgType::Tap);
  Frames(2);
  GameObject* coffee = Only("Glass_created_");
  ASSERT_NE(coffee, nullptr);
  EXPECT_EQ(Get<GlassObj>(coffee->Name())->GetCurrentLiquid(), L::Black);
  const std::string coffeeName = coffee->Name();
  Room(CoffeeKitchen(""));
  EXPECT_EQ(Only("Glass_created_") ? Only("Glass_created_")->Name() : "", coffeeName) << "one glass, of black coffee";
  EXPECT_TRUE(Starting("CoffeMaker_").empty());
}

// What must not start the chain.
struct NoCoffee {
  // Becomes the last part of the test's name, so it must be unique among the rows and use only
  // letters, digits and underscores.
  const char* what;
  const char* ingredient;  // "Pack" or "Milk"
  const char* over;        // the template under it
  // Has no effect when the target is a coffee maker, since only a glass or a cup can be filled.
  L liquid;                // what the glass holds first
  double heldFor;          // seconds it stays over
  bool usedUpFirst;
};

class DrinkMakersNoCoffee : public DrinkMakers, public ::testing::WithParamInterface<NoCoffee> {};

TEST_P(DrinkMakersNoCoffee, NothingIsReplaced) {
  const NoCoffee& r = GetParam();
  Room({Placed("Prefabs/Drinks/CoffeePack", "Pack", {-5, 3}), Placed("Prefabs/Drinks/CondensedMilk", "Milk", {5, 3}),
        Placed(r.over, "Target", {0, -1})});
  if (auto* glass = Get<GlassAndCupObj>("Target")) glass->FillLiquidBy(r.liquid);
  // Empties the ingredient directly, without running any part of the coffee chain.
  if (r.usedUpFirst) Get<IngredientCoffeObj>(r.ingredient)->DrinkByCharacter();
  // This is 0.3 above the target at (0, -1), the same offset at which PackOver and MilkOver
  // succeed.
  HoldAt(r.ingredient, {0, -0.7f});
  Seconds(r.heldFor);
  // Pulled away while still held, with no Release, and then watched for another second so that a
  // late replacement would still be seen.
  MoveTo(r.ingredient, {0, 3});
  Seconds(1.0);
  EXPECT_NE(Named("Target"), nullptr);
  EXPECT_TRUE(Starting("CoffeMaker_").empty() || std::string(r.over) == k_WhitePath);
  EXPECT_TRUE(Created().empty());
  // An attempt that comes to nothing must not use up the ingredient either.
  EXPECT_EQ(Get<IngredientCoffeObj>(r.ingredient)->State(),
            r.usedUpFirst ? IngredientCoffeObj::EState::Empty : IngredientCoffeObj::EState::Full);
  EXPECT_TRUE(m_reports.empty());
}

// Each row breaks one condition of the chain: the wrong target, a glass already filled, too little
// time or an empty pack. The rows of 1.2 seconds outlast the 1.1 that works in PackOver, so time
// is not what stops them.
INSTANTIATE_TEST_SUITE_P(
    Kitchen, DrinkMakersNoCoffee,
    ::testing::Values(NoCoffee{"PackOverACup", "Pack", "Prefabs/Kitchen/GlassAndCups/Cup", L::Empty, 1.2, false},
                      NoCoffee{"PackOverAFullGlass", "Pack", k_GlassPath, L::Blue, 1.2, false},
                      NoCoffee{"PackPulledAwayTooSoon", "Pack", k_GlassPath, L::Empty, 0.6, false},
                      NoCoffee{"EmptyPack", "Pack", k_GlassPath, L::Empty, 1.2, true},
                      NoCoffee{"MilkOverAGlass", "Milk", k_GlassPath, L::Empty, 1.2, false},
                      NoCoffee{"MilkOverAWhiteMaker", "Milk", k_WhitePath, L::Empty, 1.2, false}),
    [](const ::testing::TestParamInfo<NoCoffee>& info) { return std::string(info.param.what); });

TEST_F(DrinkMakers, AUsedPackLetGoOverTheBinIsBackFullWhereItFirstStood) {
  // The pack starts on the counter line at y -1, so its first place is one where it can rest. The
  // bin's trigger covers x 5.4 to 6.6 and y -2 to 0.
  Room({Placed("Prefabs/Drinks/CoffeePack", "Pack", {-5, -1}),
        R"({"name": "Bin", "position": [6, -2, 0], "components": [{"type": "TrashBinObj"},
            {"type": "BoxCollider2D", "isTrigger": true, "size": [1.2, 2], "offset": [0, 1]}]})"});
  auto* pack = Get<IngredientCoffeObj>("Pack");
  pack->DrinkByCharacter();
  ASSERT_EQ(pack->State(), IngredientCoffeObj::EState::Empty);
  // The middle of the bin's trigger. The two frames that follow let the overlap register before
  // the pack is let go.
  HoldAt("Pack", {6, -1});
  Frames(2);
  Tell("Pack", EMsgType::Release);
  Frames(1);
  EXPECT_EQ(pack->State(), IngredientCoffeObj::EState::Full);
  EXPECT_EQ(glm::vec2(Named("Pack")->GetTransform().Position()), glm::vec2(-5, -1));
  EXPECT_FALSE(pack->activeFall()) << "it does not fall from the bin";
}

// The blender -------------------------------------------------------------------------------------

TEST_F(DrinkMakers, TheCupCannotBeLiftedOffARunningBlenderAndTheSecondTapFreesIt) {
  Room({Blender({-2, -1}, GameCup())});
  auto* blender = Get<BlenderObj>("Blender");
  auto* cup = Get<BlenderCupObj>("Cup");
  ASSERT_EQ(blender->GetBlenderCup(), cup);
  // Fruit must go in before the blender starts; an empty cup comes out of blending still empty.
  cup->PutFruitInto();
  Tell("Blender", EMsgType::Tap);
  EXPECT_EQ(blender->State(), BlenderObj::EState::On);
  EXPECT_EQ(cup->State(), CupState::Blending);
  EXPECT_EQ(m_reports, std::vector<int>{k_BlenderQuest});
  EXPECT_EQ(Named("Blender")->GetComponent<SwitchableSprite>()->GetCurrentId(), 1) << "the switch shows on";

  // The finger pulls at the cup: it stays on the blender.
  const glm::vec2 onCup(-2, -0.2f);
  // Real finger input is used here in place of Tell, so the drag goes through the touch dispatcher
  // and the cup itself has to refuse it.
  Down(onCup);
  FrameWith([&](Input& in) { in.FingerMove(0, Screen({1, 2})); });
  Frames(3);
  Up({1, 2});
  Frames(10);
  EXPECT_EQ(cup->GetTransform().Parent(), &blender->GetTransform());
  // The cup is back on its seat: the blender's y of -1 plus 0.45.
  EXPECT_EQ(glm::vec2(cup->GetTransform().Position()), glm::vec2(-2, -0.55f));

  Tell("Blender", EMsgType::Tap);
  EXPECT_EQ(blender->State(), BlenderObj::EState::Off);
  EXPECT_EQ(cup->State(), CupState::Liquid);
  EXPECT_NE(cup->Liquid(), L::Empty);
  Down(onCup);
  // Drags in four equal steps of (1.25, 0.6), from (-2, -0.2) to (3, 2.2), so the cup follows a
  // path and does not jump in one frame.
  for (int i = 1; i <= 4; ++i) FrameWith([&](Input& in) { in.FingerMove(0, Screen(onCup + (glm::vec2(3, 2.2f) - onCup) * (i / 4.0f))); });
  EXPECT_EQ(cup->GetTransform().Parent(), nullptr) << "lifted off";
  // The blender lets go of its cup during the drag, before the finger is lifted.
  EXPECT_EQ(blender->GetBlenderCup(), nullptr);
  Up({3, 2});
  Frames(30);
  EXPECT_EQ(m_reports, std::vector<int>{k_BlenderQuest}) << "stopping reports nothing";
}

TEST_F(DrinkMakers, TheJuiceColourIsDrawnFromTheRunsRandomSource) {
  Room({Blender({-2, -1}, GameCup())});
  auto* cup = Get<BlenderCupObj>("Cup");
  std::set<L> seen;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
    SCOPED_TRACE(seed);
    cup->PutFruitInto();
    Tell("Blender", EMsgType::Tap);
    // Seeded between the two taps, so that the colour chosen by the stopping tap is the first
    // number drawn from this seed.
    GetEngine().GetRandom().Seed(seed);
    Tell("Blender", EMsgType::Tap);
    Random same(seed);
    // Repeats the blender's draw on a separate generator with the same seed. The upper end is
    // excluded, so the look is 2, 3 or 4. Another draw added before the colour would break this
    // match.
    const int look = same.Range(2, 5);
    EXPECT_EQ(Named("Cup")->GetComponent<SwitchableSprite>()->GetCurrentId(), look);
    EXPECT_EQ(cup->Liquid(), BlenderCupObj::GetLiquid(look));
    seen.insert(cup->Liquid());
  }
  // Depends on the ten seeds reaching all three looks between them, so a change to the random
  // generator may call for other seeds.
  EXPECT_EQ(seen, (std::set<L>{L::Green, L::Pink, L::Yellow})) << "every juice comes up";
  // Looks 0 and 1 are not juices, and 5 is just past the last one; all three must map to Empty.
  EXPECT_EQ(BlenderCupObj::GetLiquid(0), L::Empty);
  EXPECT_EQ(BlenderCupObj::GetLiquid(1), L::Empty);
  EXPECT_EQ(BlenderCupObj::GetLiquid(5), L::Empty);
}

TEST_F(DrinkMakers, BlendingAnEmptyCupReportsTheGoalAndLeavesItEmptyAndWithoutACupNothingHappens) {
  Room({Blender({-2, -1}, GameCup()), Blender({4, -1}, "")});
  Tell("Blender", EMsgType::Tap);
  EXPECT_EQ(m_reports, std::vector<int>{k_BlenderQuest});
  Tell("Blender", EMsgType::Tap);
  EXPECT_EQ(Get<BlenderCupObj>("Cup")->State(), CupState::Empty);

  // Both blenders have the same name, so the one without a cup is found as the Blender that Named
  // does not return. Tell works by name and cannot reach it, hence the direct Despatch.
  GameObject* bare = nullptr;
  for (GameObject* go : GetEngine().AllObjects())
    if (go->Name() == "Blender" && go != Named("Blender")) bare = go;
  ASSERT_NE(bare, nullptr);
  bare->GetComponent<BlenderObj>()->Despatch(std::any(EMsgType::Tap));
  EXPECT_EQ(bare->GetComponent<BlenderObj>()->State(), BlenderObj::EState::Off);
  EXPECT_EQ(m_reports.size(), 1u);
}

// The spout: a glass under it while the cup is held.
struct Pour {
  const char* what;
  L glassHolds;
  // The pour needs about half a second, so 0.6 completes it and 0.3 does not.
  double underFor;  // seconds the glass stays under the spout
  bool poured;
};

class DrinkMakersPour : public DrinkMakers, public ::testing::WithParamInterface<Pour> {};

TEST_P(DrinkMakersPour, TheSpoutPoursAfterHalfASecond) {
  const Pour& r = GetParam();
  Room({Blender({-4, -1}, GameCup()), Placed(k_GlassPath, "Glass", {3, -1})});
  auto* cup = Get<BlenderCupObj>("Cup");
  auto* glass = Get<GlassObj>("Glass");
  glass->FillLiquidBy(r.glassHolds);
  cup->PutFruitInto();
  // The first tap starts the blender and the second stops it, which turns the fruit into juice.
  Tell("Blender", EMsgType::Tap);
  Tell("Blender", EMsgType::Tap);
  const L juice = cup->Liquid();
  ASSERT_NE(juice, L::Empty);

  // Taken off the blender by hand and sent a Touch, which makes the cup count as held without
  // simulating a drag.
  Named("Cup")->GetTransform().SetParent(nullptr);
  Tell("Cup", EMsgType::Touch);
  // The spout (the cup's top left corner) over the glass.
  MoveTo("Cup", {3.36f, -1.3f});
  Seconds(r.underFor);
  if (!r.poured) {
    EXPECT_EQ(cup->Action(), BlenderCupObj::EAction::Pouring) << "tilted, pouring";
    MoveTo("Cup", {7, 2});
    // Longer than a whole pour, so a pour that carried on after the cup left would show up in the
    // checks below.
    Seconds(0.7);
    EXPECT_EQ(cup->Action(), BlenderCupObj::EAction::Idle);
  }
  // Juice replaces what the glass held and does not mix with it, and one pour empties the cup. An
  // interrupted pour changes neither.
  EXPECT_EQ(glass->GetCurrentLiquid(), r.poured ? juice : r.glassHolds);
  EXPECT_EQ(cup->State(), r.poured ? CupState::Empty : CupState::Liquid);
  EXPECT_EQ(cup->Liquid(), r.poured ? L::Empty : juice);
}

INSTANTIATE_TEST_SUITE_P(Kitchen, DrinkMakersPour,
                         ::testing::Values(Pour{"IntoAnEmptyGlass", L::Empty, 0.6, true},
                                           Pour{"JuiceReplacesWater", L::Blue, 0.6, true},
                                           Pour{"PulledAwayTooSoon", L::Empty, 0.3, false}),
                         [](const ::testing::TestParamInfo<Pour>& info) { return std::string(info.param.what); });

// Across leaving and restarting -------------------------------------------------------------------

TEST_F(DrinkMakers, ABlenderLeftRunningRunsAgainHoldingItsCupWithoutPayingAgain) {
  const auto kitchen = [&] { Room({Blender({-2, -1}, GameCup())}); };
  kitchen();
  Get<BlenderCupObj>("Cup")->PutFruitInto();
  Tell("Blender", EMsgType::Tap);
  ASSERT_EQ(m_reports.size(), 1u);
  Frames(2);

  // The restart comes after the room has already been reopened once, so it reads what the restored
  // room saved and also shows that restoring loses nothing.
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "after a restart" : "after leaving the room");
    if (restart) {
      Restart();
    }
    kitchen();
    EXPECT_EQ(Get<BlenderObj>("Blender")->State(), BlenderObj::EState::On);
    EXPECT_EQ(Named("Blender")->GetComponent<SwitchableSprite>()->GetCurrentId(), 1);
    EXPECT_EQ(Get<BlenderCupObj>("Cup")->State(), CupState::Blending);
    EXPECT_FALSE(Named("Cup")->GetComponent<Dragable>()->Enabled()) << "the cup is held fast again";
    EXPECT_EQ(m_reports.size(), 1u) << "the goal is not paid again";
  }
  // A single tap stops the restored blender, finishes the juice and frees the cup, so the running
  // state is working again and not merely displayed.
  Tell("Blender", EMsgType::Tap);
  EXPECT_EQ(Get<BlenderCupObj>("Cup")->State(), CupState::Liquid);
  EXPECT_TRUE(Named("Cup")->GetComponent<Dragable>()->Enabled());
}

// A cup of juice reads its juice back from its look, whichever of the two starts first.
class DrinkMakersJuiceKept : public DrinkMakers, public ::testing::WithParamInterface<bool> {};

TEST_P(DrinkMakersJuiceKept, ACupOfJuiceStillPoursItsJuice) {
  const auto kitchen = [&] { Room({Blender({-2, -1}, BareCup(GetParam()))}); };
  kitchen();
  auto* cup = Get<BlenderCupObj>("Cup");
  cup->PutFruitInto();
  Tell("Blender", EMsgType::Tap);
  // A fixed seed makes the juice the same in every run, so a failure can be repeated.
  GetEngine().GetRandom().Seed(3);
  Tell("Blender", EMsgType::Tap);
  const L juice = cup->Liquid();
  ASSERT_NE(juice, L::Empty);
  Frames(2);

  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "after a restart" : "after leaving the room");
    if (restart) {
      Restart();
    }
    kitchen();
    EXPECT_EQ(Get<BlenderCupObj>("Cup")->State(), CupState::Liquid);
    EXPECT_EQ(Get<BlenderCupObj>("Cup")->Liquid(), juice);
  }
  // With no glass to pour into, the cup must keep its juice. The check comes after the room is
  // loaded again, so the saved state is covered too.
  Get<BlenderCupObj>("Cup")->PourWaterInto(nullptr);
  Room({Blender({-2, -1}, BareCup(GetParam())), Placed(k_GlassPath, "Glass", {3, -1})});
  EXPECT_EQ(Get<BlenderCupObj>("Cup")->State(), CupState::Liquid) << "nothing was poured";
  // Pours directly, without the spout or its delay, to show that the restored juice is what
  // reaches the glass.
  Get<BlenderCupObj>("Cup")->PourWaterInto(Get<GlassObj>("Glass"));
  EXPECT_EQ(Get<GlassObj>("Glass")->GetCurrentLiquid(), juice);
}

INSTANTIATE_TEST_SUITE_P(Kitchen, DrinkMakersJuiceKept, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SwitcherFirst" : "CupFirst");
                         });

}  // namespace
}  // namespace pt::test
