// Soups finished in bowls with the ladle, chao long by its last ingredient, bowls eaten at a mouth,
// sticky rice packed by its maker, food machines and their buttons, the bandage machine's powder.
// Rooms over a real save store, left and started again where the state must last.
#include "audio/sound_flag.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "economy/object_amount.h"
#include "game_fixture.h"
#include "objects/kitchen/dish_makers.h"
#include "objects/kitchen/food.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace pt::test {
namespace {

using N = FoodObj::EName;
using Soup = LadleObj::EState;

// Writes a world point as a JSON array with z fixed at 0, so the result can stand directly after a
// "position" key.
std::string At(glm::vec2 p) {
  std::ostringstream o;
  o << "[" << p.x << ", " << p.y << ", 0]";
  return o.str();
}

// The parts every thing a finger can pick has: its sorting, its look and its drag behaviour.
std::string Pickable(const std::string& name) {
  // The references are resolved by id, so `name` must also be the id of the thing these components
  // are put in. The collider it names is not part of this piece: the caller adds a BoxCollider2D.
  // There is no comma at either end, so the caller supplies them.
  return R"({"type": "SortingGroup"}, {"type": "SpriteRenderer"}, {"type": "GroupSortingOrder", "_renderer": ")" + name +
         R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" + name + R"("}, {"type": "DragStuff"})";
}

// A carrier's top line at local height `line`, `width` wide: the band that takes what is let go on
// it and the area above it that things fall into.
std::string Surfaces(const std::string& name, float width, float line) {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(_Top", "id": ")" << name << R"(_Top", "layer": "FlatSurfaceOfObject", "components": [
      {"type": "BoxCollider2D", "size": [)" << width << R"(, 0.2], "offset": [0, )" << line - 0.1f << R"(]},
      {"type": "ObjectSurface", "_keloGameObject": ")" << name << R"("}]},
    {"name": ")" << name << R"(_Above", "layer": "TriggerAreaOfObject_Above", "components": [{"type": "BoxCollider2D",
      "isTrigger": true, "size": [)" << width << R"(, 2], "offset": [0, )" << line + 0.9f << "]}]}";
  return o.str();
}

// An ingredient: a 0.4 wide food standing on its pivot, with the trigger circle foods meet through.
std::string Ingredient(const std::string& name, N food, glm::vec2 pos, const std::string& cls = "FoodObj",
                       const std::string& more = "") {
  // `more` is pasted right after the `_name` value, so when it isn't empty it must begin with its
  // own comma, as XoiPack does with its initial state. `cls` swaps the component while the body
  // stays the same, which lets BrothCounter and FoodPackObj use this too.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + At(pos) + R"(, "components": [
      {"type": ")" + cls + R"(", "_name": )" + std::to_string(int(food)) + more + R"(}, )" + Pickable(name) + R"(,
      {"type": "BoxCollider2D", "size": [0.4, 0.3], "offset": [0, 0.15]},
      {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.15, "offset": [0, 0.15]}]})";
}

// A bowl 1.2 wide: its inside at y 0.3, a trigger over it for mouths, and its broth look.
std::string Bowl(const std::string& name, glm::vec2 pos, int quest = -1) {
  // The broth look is a child called after the bowl with "_Broth" added, and BrothShown finds it
  // by that name, as it does the ladle's. Two bowls can share a room because all ids are built
  // from `name`.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + At(pos) + R"(, "components": [
      {"type": "BowlObj", "m_questIdentity": )" + std::to_string(quest) + R"(, "_surface": ")" + name + R"(_Top",
       "_eatingPs": ")" + name + R"(_Ps", "_broth": ")" + name + R"(_Broth"}, )" + Pickable(name) + R"(,
      {"type": "BoxCollider2D", "size": [1.2, 0.5], "offset": [0, 0.25]},
      {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.4, "offset": [0, 0.5]}], "children": [
      )" + Surfaces(name, 1.2f, 0.3f) + R"(,
      {"name": ")" + name + R"(_Broth", "id": ")" + name + R"(_Broth", "components": [{"type": "SpriteRenderer"}]},
      {"name": ")" + name + R"(_Ps", "id": ")" + name + R"(_Ps", "components": [{"type": "ParticleSystem", "playOnAwake": false},
        {"type": "PlayableParticleSystem", "_particleSytem": ")" + name + R"(_Ps"}]}]})";
}

// A pot of component `cls` whose soup area (tagged `tag`) is a 1 wide trigger above it.
std::string Pot(const std::string& name, const std::string& cls, const std::string& tag, glm::vec2 pos) {
  // The tag sits on the child area, not on the pot, so touching the pot's own box is a different
  // case from touching its soup. For a pot at y -1 the area is centred at -0.4 and covers -0.55 to
  // -0.25.
  return R"({"name": ")" + name + R"(", "position": )" + At(pos) + R"(, "components": [{"type": ")" + cls + R"("},
      {"type": "BoxCollider2D", "size": [1.2, 1]}], "children": [{"name": ")" + name + R"(_Area", "tag": ")" + tag +
         R"(", "position": [0, 0.6, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 0.3]}]}]})";
}

// The ladle: its tip a trigger circle 0.5 below its pivot, its broth a look at the tip.
std::string Ladle(glm::vec2 pos) {
  // The tip is a child with its own trigger, and its SpoonLiquidArea points back to the ladle by
  // id. The ids are fixed words, not built from a parameter, so a room can hold one ladle.
  return R"({"name": "Ladle", "id": "Ladle", "position": )" + At(pos) + R"(, "components": [{"type": "LadleObj",
      "_liquid": "Ladle_Broth"}, {"type": "BoxCollider2D", "size": [0.2, 1], "offset": [0, 0]}, )" + Pickable("Ladle") + R"(],
      "children": [
      {"name": "Ladle_Tip", "position": [0, -0.5, 0], "components": [{"type": "CircleCollider2D", "isTrigger": true,
        "radius": 0.1}, {"type": "SpoonLiquidArea", "_spoon": "Ladle"}]},
      {"name": "Ladle_Broth", "id": "Ladle_Broth", "components": [{"type": "SpriteRenderer"}]}]})";
}

// A character with the mouth circle at (0, 1.7) over its feet.
std::string Kid(glm::vec2 pos) {
  // For a kid standing at (3, -2) the mouth is centred at (3, -0.3). The mouth is the circle and
  // the body is the box, so a test that wants the mouth must ask for the CircleCollider2D.
  return R"({"name": "Kid", "id": "Kid", "tag": "Character", "position": )" + At(pos) + R"(, "components": [
      {"type": "CharacterObj", "m_Place": 1}, {"type": "BoxCollider2D", "size": [1, 2.4], "offset": [0, 1.2]},
      {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.2, "offset": [0, 1.7]}]})";
}

std::string Table(glm::vec2 pos) {
  // The top is 1 over the pivot and 8 wide. A table at (3, -2) therefore carries things at y -1
  // from x -1 to 7, which is where the kept-bowls test stands its two bowls.
  return R"({"name": "Table", "id": "Table", "position": )" + At(pos) + R"(, "components": [
      {"type": "StaticSurfaceObj", "m_objectType": 28, "_surface": "Table_Top"}, {"type": "BoxCollider2D", "size": [8, 1], "offset": [0, 0.5]}],
      "children": [)" + Surfaces("Table", 8.0f, 1.0f) + "]}";
}

// One soup and what finishing it must cause: the quest id reported and the line logged. `pot` and
// `tag` are not read by the tests that run over these rows.
struct SoupCase {
  const char* name;
  Soup broth;
  const char* pot;
  const char* tag;
  int quest;  // -1: none
  const char* line;
};

// The log lines are compared whole, so a changed word or full stop in one of them fails its row.
// Pho has quest -1, for which the test expects an empty list of reports.
const SoupCase k_Soups[] = {
    {"BunBo", Soup::Liquid_BunBo, "BunBoMakerObj", "Soup_Area_BunBo", 3,
     "BunBo Complete. You can set BunBo mission complete here."},
    {"BunThit", Soup::Liquid_BunThit, "BunThitMakerObj", "Soup_Area_BunThit", 63,
     "BunThi Complete. You can set BunThit mission complete here."},
    {"Pho", Soup::Liquid_Pho, "PhoMakerObj", "Soup_Area_Pho", -1, "Pho Complete. You can set Pho mission complete here."},
};

// A food that counts the broth poured over it, as a raw piece would turn cooked.
class BrothCounter : public FoodObj {
  // Must be registered before a room naming it is loaded, which the DishKitchen constructor does.
  PT_COMPONENT(BrothCounter)
 public:
  // Doesn't call the base class, so broth changes nothing but the count.
  void CookByBroth() override { ++cooked; }
  int cooked = 0;
};

// Base for the rooms here. It runs the game over a save folder inside Dir(), collects quest
// reports in `m_reports`, and gives both finger gestures and direct calls. The amount counters and
// the quest reporter live outside the fixture, so they are cleared around each test to keep one
// test's state out of the next.
class DishKitchen : public GameFixture {
 public:
  DishKitchen() {
    ComponentRegistry::Register<BrothCounter>();
    AddSystems();
    SoundFlag::Set(true);
    ObjectAmount::ForgetAllShared();
    // The callback holds `this`, so it must be taken away before the fixture dies; the destructor
    // does that first.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
  }
  ~DishKitchen() override {
    SetQuestReporter({});
    ObjectAmount::ForgetAllShared();
  }
  // Shared by the constructor and Restart, so that both launches save to the same "data" folder.
  // With another path here a restarted game would find nothing of what the first launch kept.
  void AddSystems() {
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    AudioOptions audio;
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(audio));
  }
  // Quits and starts the game again on the same folders.
  void Restart() {
    // The new engine has no systems yet, so physics and tweens are added here along with those of
    // AddSystems. The shared counters are then forgotten, since a real restart would not carry
    // them over in memory. A test must load a room again afterwards.
    RestartEngine();
    GetEngine().AddSystem(std::make_unique<PhysicsSystem>());
    GetEngine().AddSystem(std::make_unique<TweenSystem>());
    AddSystems();
    ObjectAmount::ForgetAllShared();
  }

  // The name decides whose saved state is found: loading "Kitchen" again is coming back to it,
  // while another name is a different room. Loading "Hall" with no objects is how the tests leave.
  // A failed load ends just this helper, not the test that called it.
  void Room(const std::vector<std::string>& objects, const std::string& name = "Kitchen") {
    std::string s = R"({"objects": [)" + MainCamera() + R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
        {"name": "Audio", "components": [{"type": "AudioManager"}]},
        {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]}, )" + FloorBand40();
    // An entry may hold several objects joined by commas, as Machine returns four, but it must not
    // begin or end with a comma.
    for (const std::string& o : objects) s += ", " + o;
    ASSERT_TRUE(LoadScene(name, s + "]}")) << log::LastLines();
    Frames(2);
  }
  // The added half rounds to the nearest frame, where a plain cast would cut 17.999 down to 17. At
  // 60 frames a second 0.3 gives 18 frames and 0.9 gives 54.
  void Seconds(double s) { Frames(int(s * 60.0 + 0.5)); }
  void Move(glm::vec2 world) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  void Carry(glm::vec2 from, glm::vec2 to) {
    Down(from);
    // Six equal steps, the last of them at the target itself, so the thing is already there when
    // the finger lifts. From x -8 to 1 each step is 1.5 wide.
    for (int i = 1; i <= 6; ++i) Move(from + (to - from) * (float(i) / 6.0f));
    Up(to);
    // It lands, and a second later the room keeps where it rests.
    Seconds(1.6);
  }
  template <class T>
  T* Get(const std::string& name) {
    // Gives null when no such object exists. Most callers use the result at once, so a misspelt
    // name ends in a crash and not in a failed check.
    GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  BowlObj* TheBowl() { return Get<BowlObj>("Bowl"); }
  LadleObj* TheLadle() { return Get<LadleObj>("Ladle"); }
  // Drops each named food into the bowl, in that order, as the bowl takes what is let go on it.
  void PutIn(const std::vector<std::string>& foods) {
    // Goes straight to the bowl's own AttachChild, without finger or physics, so the order of
    // landing is exact and no frames pass. That makes it cheap enough to try each permutation of a
    // recipe.
    for (const std::string& f : foods) TheBowl()->AttachChild(Named(f)->GetTransform());
  }
  // The bowl is touched by the held ladle's tip.
  void LadleTouchesBowl() {
    // The Touch message marks the ladle as held, and a ladle that isn't held ignores what its tip
    // meets. Nothing here lets go again, so the ladle stays held for later calls in the same test.
    TheLadle()->Despatch(EMsgType::Touch);
    TheLadle()->DoOnTriggerLiquidArea(Named("Bowl")->GetComponent<BoxCollider2D>());
  }
  bool BrothShown(const std::string& owner) { return Get<SpriteRenderer>(owner + "_Broth")->Enabled(); }
  nlohmann::json Dump(const std::string& name) {
    // The tests read the keys "finished", "soup" and "ingredients" from this, the last being the
    // food numbers in the order they landed.
    nlohmann::json out;
    Get<BowlObj>(name)->DumpState(out);
    return out;
  }

  // Quest ids in the order they were reported, repeats included. Tests that loop over several runs
  // clear it themselves.
  std::vector<int> m_reports;
};

// The foods of a recipe as scene things "I0", "I1", ... lying apart on the floor.
std::vector<std::string> IngredientsOf(const Recipe& recipe, const std::string& cls = "FoodObj") {
  std::vector<std::string> out;
  // Names follow the recipe's order, so "I2" is its third food. They lie one unit apart from x -8,
  // which is why tests that use the finger pick up I0 at x -8, I1 at -7 and I2 at -6.
  for (size_t i = 0; i < recipe.size(); ++i)
    out.push_back(Ingredient("I" + std::to_string(i), recipe[i], {-8.0f + 1.0f * float(i), -2.0f}, cls));
  return out;
}

class SoupFromIngredients : public DishKitchen, public ::testing::WithParamInterface<SoupCase> {};

TEST_P(SoupFromIngredients, IsFinishedByItsBrothWhicheverOrderTheyWentIn) {
  const SoupCase& c = GetParam();
  const Recipe& recipe = LadleObj::RecipeOf(c.broth);
  std::vector<std::string> things = IngredientsOf(recipe, "BrothCounter");
  things.push_back(Bowl("Bowl", {0, -2}));
  things.push_back(Ladle({4, 0}));
  // An extra food changes nothing.
  things.push_back(Ingredient("Extra", N::FT_Bread, {6, -2}));
  Room(things);
  std::vector<size_t> order(recipe.size());
  // next_permutation stops when it comes round to sorted order, so it must start from the sorted
  // 0, 1, 2, ... to go through each order once. A recipe of five foods gives 120 runs in the same
  // room.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  int runs = 0;
  do {
    SCOPED_TRACE(::testing::PrintToString(order));
    m_reports.clear();
    // Without this the line from an earlier run would satisfy the search below, and a later order
    // that failed to log would go unnoticed.
    log::ClearCaptured();
    // Takes the recipe's foods out of the bowl again and SetSoup empties it, so that one room
    // serves for the next order. The extra food is left where it is, which is harmless because it
    // belongs to no recipe.
    for (size_t i = 0; i < recipe.size(); ++i) Named("I" + std::to_string(i))->GetTransform().SetParent(nullptr, true);
    TheBowl()->SetSoup(Soup::Empty);
    std::vector<std::string> names;
    for (size_t i : order) names.push_back("I" + std::to_string(i));
    PutIn({"Extra"});
    PutIn(names);
    EXPECT_TRUE(m_reports.empty()) << "no soup before its broth";
    // The broth is put in the ladle directly, so no pot is needed and the check covers the pouring
    // alone.
    TheLadle()->SetState(c.broth);
    LadleTouchesBowl();
    EXPECT_EQ(TheLadle()->State(), Soup::Empty);
    EXPECT_EQ(m_reports, c.quest < 0 ? std::vector<int>{} : std::vector<int>{c.quest});
    const std::vector<std::string> info = Logged('I');
    EXPECT_NE(std::find(info.begin(), info.end(), c.line), info.end()) << log::LastLines();
    EXPECT_EQ(Dump("Bowl")["finished"], true);
    EXPECT_EQ(Dump("Bowl")["soup"], int(c.broth));
    EXPECT_TRUE(BrothShown("Bowl"));
    // Counted so that the end of the test can ask for exactly one pouring per food and run. A food
    // missed in one order or cooked twice in another would show as a different number.
    ++runs;
  } while (std::next_permutation(order.begin(), order.end()));
  // Each run poured broth over every ingredient once; the extra food was left alone.
  for (size_t i = 0; i < recipe.size(); ++i) EXPECT_EQ(Get<BrothCounter>("I" + std::to_string(i))->cooked, runs);
}

TEST_P(SoupFromIngredients, MissingOneIngredientStaysUnfinishedAndTheBrothIsGone) {
  const SoupCase& c = GetParam();
  const Recipe& recipe = LadleObj::RecipeOf(c.broth);
  std::vector<std::string> things = IngredientsOf(recipe);
  things.push_back(Bowl("Bowl", {0, -2}));
  things.push_back(Ladle({4, 0}));
  Room(things);
  // Leaves out each ingredient in turn. With three foods and `missing` at 1 the bowl gets I0 and
  // I2. Neither the soup nor the reports are cleared between rounds, since no round may change
  // them, so a wrong finish would also show in the rounds after it.
  for (size_t missing = 0; missing < recipe.size(); ++missing) {
    SCOPED_TRACE("without ingredient " + std::to_string(int(recipe[missing])));
    for (size_t i = 0; i < recipe.size(); ++i) Named("I" + std::to_string(i))->GetTransform().SetParent(nullptr, true);
    for (size_t i = 0; i < recipe.size(); ++i)
      if (i != missing) PutIn({"I" + std::to_string(i)});
    TheLadle()->SetState(c.broth);
    LadleTouchesBowl();
    EXPECT_EQ(TheLadle()->State(), Soup::Empty) << "the child fetches broth again";
    EXPECT_TRUE(m_reports.empty());
    EXPECT_EQ(Dump("Bowl")["finished"], false);
    EXPECT_FALSE(BrothShown("Bowl"));
  }
}

INSTANTIATE_TEST_SUITE_P(Soups, SoupFromIngredients, ::testing::ValuesIn(k_Soups),
                         [](const ::testing::TestParamInfo<SoupCase>& info) { return std::string(info.param.name); });

TEST_F(DishKitchen, TheLadleFillsOnlyWhileHeldAndAnEmptyOneFinishesNothing) {
  std::vector<std::string> things = IngredientsOf(BunBoMakerObj::k_ingredient);
  things.push_back(Bowl("Bowl", {0, -2}));
  things.push_back(Ladle({4, 0}));
  things.push_back(Pot("BunBoPot", "BunBoMakerObj", "Soup_Area_BunBo", {8, -1}));
  Room(things);
  PutIn({"I0", "I1", "I2", "I3", "I4"});
  LadleObj* ladle = TheLadle();
  Collider2D* area = Named("BunBoPot_Area")->GetComponent<BoxCollider2D>();
  // Called without a Touch message first, so the ladle is over the soup but in nobody's hand.
  ladle->DoOnTriggerLiquidArea(area);
  EXPECT_EQ(ladle->State(), Soup::Empty) << "not held";
  LadleTouchesBowl();
  EXPECT_TRUE(m_reports.empty()) << "an empty ladle finishes nothing";
  EXPECT_EQ(Dump("Bowl")["finished"], false);
  // The same call as before now fills it, because LadleTouchesBowl has left the ladle held.
  ladle->DoOnTriggerLiquidArea(area);
  EXPECT_EQ(ladle->State(), Soup::Liquid_BunBo);
  EXPECT_TRUE(BrothShown("Ladle"));
  // Another thing touched keeps the broth; a food lying in the bowl is not the bowl.
  ladle->DoOnTriggerLiquidArea(Named("BunBoPot")->GetComponent<BoxCollider2D>());
  // I0 is a child of the bowl at this point, so looking up the parents of whatever was touched
  // would wrongly find the bowl here. Its band "Bowl_Top" is also a child, yet that one must count
  // as the bowl.
  ladle->DoOnTriggerLiquidArea(Named("I0")->GetComponent<BoxCollider2D>());
  EXPECT_EQ(ladle->State(), Soup::Liquid_BunBo);
  // The bowl's inside is the bowl.
  ladle->DoOnTriggerLiquidArea(Named("Bowl_Top")->GetComponent<BoxCollider2D>());
  EXPECT_EQ(ladle->State(), Soup::Empty);
  EXPECT_FALSE(BrothShown("Ladle"));
  // A single report for the whole test: the empty ladle and the wrong things touched in between
  // added none.
  EXPECT_EQ(m_reports, std::vector<int>{3});
  // No pot gives chao long broth; poured anyway it finishes nothing.
  EXPECT_FALSE(ladle->MakeFood(TheBowl(), Soup::Liquid_ChaoLong));
}

TEST_F(DishKitchen, BrothCarriedFromThePotToTheBowlFinishesBunBo) {
  std::vector<std::string> things = IngredientsOf(BunBoMakerObj::k_ingredient);
  things.push_back(Bowl("Bowl", {0, -2}));
  things.push_back(Ladle({4, 0}));
  things.push_back(Pot("BunBoPot", "BunBoMakerObj", "Soup_Area_BunBo", {8, -1}));
  Room(things);
  // Put in out of recipe order. The ingredients skip the finger here because the ladle's way is
  // what is being tried.
  PutIn({"I4", "I2", "I0", "I3", "I1"});
  // Held by its handle, the tip goes into the broth and then into the bowl.
  Down({4, 0.3f});
  for (glm::vec2 p : {glm::vec2(6, 0.5f), glm::vec2(8, 0.4f), glm::vec2(8, 0.1f), glm::vec2(8, 0.4f)}) {
    // Each move is followed by two more frames, so the physics gets to see the tip at that place
    // before the finger goes on. The ladle is lowered into the soup and lifted straight up again
    // before it travels sideways.
    Move(p);
    Frames(2);
  }
  EXPECT_EQ(TheLadle()->State(), Soup::Liquid_BunBo);
  for (glm::vec2 p : {glm::vec2(4, 0.5f), glm::vec2(0, 0.5f), glm::vec2(0, -0.8f)}) {
    Move(p);
    Frames(2);
  }
  // Checked while the finger is still down: the broth is poured by touching the bowl, not by
  // letting the ladle go.
  EXPECT_EQ(TheLadle()->State(), Soup::Empty);
  Up({0, -0.8f});
  EXPECT_EQ(m_reports, std::vector<int>{3});
  EXPECT_EQ(Dump("Bowl")["finished"], true);
}

TEST_F(DishKitchen, ChaoLongIsReportedWhenItsThirdIngredientLandsInAnyOrder) {
  const Recipe& recipe = ChaoLongMaker::k_ingredient;
  std::vector<std::string> things = IngredientsOf(recipe);
  things.push_back(Bowl("Bowl", {0, -2}, 4));
  things.push_back(Ingredient("Extra", N::FT_Bread, {6, -2}));
  Room(things);
  std::vector<size_t> order{0, 1, 2};
  do {
    SCOPED_TRACE(::testing::PrintToString(order));
    m_reports.clear();
    // The bowl is not reset by a call here. With its foods gone it must count as unfinished by
    // itself, which the check after the next two foods proves from the second order on.
    for (const char* n : {"I0", "I1", "I2", "Extra"}) Named(n)->GetTransform().SetParent(nullptr, true);
    PutIn({"I" + std::to_string(order[0]), "I" + std::to_string(order[1])});
    EXPECT_TRUE(m_reports.empty());
    EXPECT_EQ(Dump("Bowl")["finished"], false);
    PutIn({"I" + std::to_string(order[2])});
    // The report comes with the third food and without a ladle, and its id is the quest 4 given to
    // this bowl when the room was built.
    EXPECT_EQ(m_reports, std::vector<int>{4});
    EXPECT_EQ(Dump("Bowl")["finished"], true);
    EXPECT_EQ(Dump("Bowl")["soup"], int(Soup::Liquid_ChaoLong));
    PutIn({"Extra"});
    EXPECT_EQ(m_reports, (std::vector<int>{4, 4})) << "a further food into a complete bowl reports again";
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(DishKitchen, ABowlHeldToAMouthForASecondIsEatenWhole) {
  struct Hold {
    const char* what;
    double seconds;
    bool pullAway;
    bool eaten;
  };
  // The two holds lie on either side of the one second that eating takes.
  const Hold cases[] = {{"held for a second", 1.1, false, true}, {"pulled away sooner", 0.6, true, false}};
  int room = 0;
  for (const Hold& h : cases) {
    SCOPED_TRACE(h.what);
    std::vector<std::string> things = IngredientsOf(ChaoLongMaker::k_ingredient);
    things.push_back(Bowl("Bowl", {-3, -2}));
    things.push_back(Kid({3, -2}));
    // Each case gets a room name of its own, "Eatery1" and "Eatery2". Under one name the second
    // case would come back to the saved room of the first, where the foods were already eaten.
    Room(things, "Eatery" + std::to_string(++room));
    PutIn({"I0", "I1", "I2"});
    Frames(1);
    Down({-3, -1.8f});
    for (int i = 1; i <= 6; ++i) Move(glm::vec2(-3, -1.8f) + (glm::vec2(3, -0.5f) - glm::vec2(-3, -1.8f)) * (float(i) / 6.0f));
    Seconds(h.seconds);
    if (h.pullAway) {
      Move({-2, -0.5f});
      // Together with the 0.6 before it this makes 1.6 seconds, so a timer that went on running
      // after the bowl left the mouth would be caught.
      Seconds(1.0);
    }
    EXPECT_EQ(Get<FoodObj>("I0")->IsEaten(), h.eaten);
    EXPECT_EQ(Get<FoodObj>("I2")->IsEaten(), h.eaten);
    Up({-2, -0.5f});
    Frames(2);
    // Has to stop the test here, since Dump uses the bowl without a null check.
    ASSERT_NE(Named("Bowl"), nullptr) << "the bowl stays";
    EXPECT_EQ(Dump("Bowl")["ingredients"].size(), h.eaten ? 0u : 3u);
  }
}

TEST_F(DishKitchen, AnEmptyBowlAtAMouthEatsNothing) {
  Room({Bowl("Bowl", {-3, -2}), Kid({3, -2})});
  TheBowl()->Despatch(EMsgType::Touch);
  // Both steps are called by hand, the touch first so that the bowl counts as held, then the
  // meeting with the mouth's circle.
  TheBowl()->OnTriggerEnter2D(Named("Kid")->GetComponent<CircleCollider2D>());
  EXPECT_FALSE(TheBowl()->IsEating());
}

// Every half-made and finished state is the room's own: it lasts across leaving the room and a
// restart of the game.
TEST_F(DishKitchen, HalfMadeAndFinishedBowlsAreKeptAcrossLeavingAndARestart) {
  // Builds the same room text on each call, with every food on the floor and both bowls empty.
  // What is found in a bowl after a return can therefore come from the save store alone.
  const auto kitchen = [&] {
    std::vector<std::string> things = IngredientsOf(ChaoLongMaker::k_ingredient);
    for (const Recipe* r : {&PhoMakerObj::k_ingredient}) {
      for (size_t i = 0; i < r->size(); ++i)
        things.push_back(Ingredient("P" + std::to_string(i), (*r)[i], {-3.5f + 0.6f * float(i), -2.0f}));
    }
    things.push_back(Table({3, -2}));
    things.push_back(Bowl("Bowl", {1, -1}));
    things.push_back(Bowl("PhoBowl", {4.5f, -1}));
    things.push_back(Ladle({-6, 1}));
    Room(things);
  };
  kitchen();
  // Two of three chao long ingredients, carried in by the finger.
  Carry({-8, -1.85f}, {1, -0.55f});
  // The bowl stands at y -1 with its inside at -0.7, so letting go at -0.55 drops the food just
  // over it. The finger takes each food at the middle of its 0.3 high box, 0.15 over the pivot.
  Carry({-7, -1.85f}, {1, -0.55f});
  ASSERT_EQ(Named("I0")->GetTransform().Parent(), &Named("Bowl")->GetTransform()) << log::LastLines();
  ASSERT_EQ(Named("I1")->GetTransform().Parent(), &Named("Bowl")->GetTransform());
  // The pho bowl finished with its broth.
  for (const char* p : {"P0", "P1", "P2"}) {
    // The place is read from the running room, not from the room text, so the finger finds the
    // food where it has settled.
    const glm::vec3 at = Named(p)->GetTransform().Position();
    Carry({at.x, at.y + 0.15f}, {4.5f, -0.55f});
  }
  TheLadle()->Despatch(EMsgType::Touch);
  TheLadle()->SetState(Soup::Liquid_Pho);
  TheLadle()->DoOnTriggerLiquidArea(Named("PhoBowl")->GetComponent<BoxCollider2D>());
  ASSERT_EQ(Dump("PhoBowl")["finished"], true);
  Frames(2);
  // Taken before the room is left, as the state that both later checks compare against.
  const nlohmann::json half = Dump("Bowl");
  EXPECT_EQ(half["ingredients"], nlohmann::json::array({int(N::FT_Quay), int(N::FT_Scallion)}));
  EXPECT_EQ(half["finished"], false);

  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Dump("Bowl")["ingredients"], half["ingredients"]);
    EXPECT_EQ(Dump("Bowl")["finished"], false);
    EXPECT_EQ(Dump("PhoBowl")["finished"], true) << Dump("PhoBowl").dump();
    EXPECT_EQ(Dump("PhoBowl")["soup"], int(Soup::Liquid_Pho));
    EXPECT_TRUE(BrothShown("PhoBowl"));
    EXPECT_FALSE(BrothShown("Bowl"));
  };
  // Loading another room is what leaves the kitchen. The restart further down is the harder case,
  // since nothing held in memory survives it.
  Room({}, "Hall");
  kitchen();
  check("after leaving the room");
  Frames(2);
  Restart();
  kitchen();
  check("after a restart");
  // The third one still completes it.
  m_reports.clear();
  // Shows that the kept bowl is live and not just a look: the food brought after the restart
  // counts together with the two saved before it.
  Carry({-6, -1.85f}, {1, -0.55f});
  EXPECT_EQ(Dump("Bowl")["finished"], true);
}

// Sticky rice -------------------------------------------------------------------------------------

std::string XoiMaker(glm::vec2 pos) {
  // The surface line is at 0.4 and its band is 0.2 high, so the band's bottom is 0.2 over the
  // pivot. For a maker at y -2 that gives the -1.8 the packing test expects.
  return R"({"name": "XoiMaker", "id": "XoiMaker", "position": )" + At(pos) + R"(, "components": [
      {"type": "XoiMakerObj", "m_questIdentity": 23, "_surface": "XoiMaker_Top", "_makerPS": "XoiMaker_Ps"},
      {"type": "BoxCollider2D", "size": [1.4, 1], "offset": [0, 0.5]}], "children": [
      )" + Surfaces("XoiMaker", 1.2f, 0.4f) + R"(,
      {"name": "XoiMaker_Ps", "id": "XoiMaker_Ps", "components": [{"type": "ParticleSystem", "playOnAwake": false},
        {"type": "PlayableParticleSystem", "_particleSytem": "XoiMaker_Ps"}]}]})";
}

std::string XoiPack(const std::string& name, glm::vec2 pos, int initialState) {
  // State 0 is rice already packed and 1 is rice without its pack.
  return Ingredient(name, N::FP_Xoi, pos, "FoodPackObj", R"(, "_initialState": )" + std::to_string(initialState));
}

TEST_F(DishKitchen, UnpackedStickyRiceIsPackedASecondAfterLandingInTheMaker) {
  Room({XoiMaker({0, -2}), XoiPack("Open", {-5, -2}, 1), XoiPack("Packed", {-4, -2}, 0),
        Ingredient("Bun", N::FT_Bread, {-3, -2})});
  auto* maker = Get<XoiMakerObj>("XoiMaker");
  EXPECT_FALSE(maker->IsPutable(Get<KeloGameObj>("Bun")));
  EXPECT_TRUE(maker->IsPutable(Get<KeloGameObj>("Open")));
  EXPECT_NEAR(maker->GetPositionToPut(nullptr).y, -1.8f, 1e-4f) << "the bottom of its surface";
  // The packed one goes in first, and the maker must still start on the open one that follows.
  maker->AttachChild(Named("Packed")->GetTransform());
  maker->AttachChild(Named("Open")->GetTransform());
  EXPECT_TRUE(maker->IsPacking());
  // 0.9 seconds and then 0.3 more, 1.2 together, close in on the one second from both sides.
  Seconds(0.9);
  EXPECT_EQ(Get<FoodPackObj>("Open")->State(), FoodPackObj::EState::NoPack);
  EXPECT_TRUE(m_reports.empty());
  Seconds(0.3);
  EXPECT_EQ(Get<FoodPackObj>("Open")->State(), FoodPackObj::EState::Pack);
  EXPECT_EQ(Get<FoodPackObj>("Packed")->State(), FoodPackObj::EState::Pack);
  EXPECT_EQ(m_reports, std::vector<int>{23}) << "packed rice is accepted but not packed again";
  nlohmann::json out;
  maker->DumpState(out);
  EXPECT_EQ(out["packed"], 1);
  EXPECT_EQ(out["packing"], false);
}

TEST_F(DishKitchen, RiceLeftInTheMakerBeforeItWasPackedIsPackedWhenTheRoomOpensAgain) {
  const auto stall = [&] { Room({Table({0, -2}), XoiMaker({1, -1}), XoiPack("Open", {-2, -1}, 1)}); };
  stall();
  // Carry itself waits 1.6 seconds after letting go, longer than packing takes, so the rice is
  // already packed when it returns.
  Carry({-2, -0.85f}, {1, -0.3f});
  ASSERT_EQ(Named("Open")->GetTransform().Parent(), &Named("XoiMaker")->GetTransform()) << log::LastLines();
  m_reports.clear();
  ASSERT_EQ(Get<FoodPackObj>("Open")->State(), FoodPackObj::EState::Pack) << "packed while the room was open";
  // Again, leaving before the second is over.
  Get<FoodPackObj>("Open")->SetState(FoodPackObj::EState::NoPack);
  // Starts the packing once more by hand, and the room is left 0.3 seconds later, well before it
  // is done.
  Get<XoiMakerObj>("XoiMaker")->MakeXoi(Named("Open"));
  Seconds(0.3);
  Room({}, "Hall");
  stall();
  EXPECT_EQ(Named("Open")->GetTransform().Parent(), &Named("XoiMaker")->GetTransform());
  // Long enough even if the full second starts over after the return.
  Seconds(1.3);
  EXPECT_EQ(Get<FoodPackObj>("Open")->State(), FoodPackObj::EState::Pack);
  // The reports were cleared after the first packing, so this one proves that the rice was packed
  // after the return, not merely found packed.
  EXPECT_EQ(m_reports, std::vector<int>{23});
}

// Food machines -----------------------------------------------------------------------------------

// A machine at x 0 whose window shows `looks` dishes, with its three buttons below it.
std::string Machine(const std::string& names, int looks, const std::string& counter, int type = 0,
                    const std::string& material = "") {
  std::string data;
  // `names`, `counter` and `material` are pasted as they come: `names` is a list of quoted JSON
  // strings and `counter` a whole JSON object, "{}" for none. The number of looks is given apart
  // from the names so that a test can make them disagree.
  for (int i = 0; i < looks; ++i) data += std::string(i ? ", " : "") + R"({"spritesToSwitch": "Dish)" + std::to_string(i) + R"("})";
  return R"({"name": "Machine", "id": "Machine", "position": [0, 0, 0], "components": [
      {"type": "FoodMachineObj", "m_questIdentity": 60, "_switchableFood": "Machine", "_prefabFoodNames": [)" + names +
         R"(], "_foodAmount": )" + counter + R"(, "m_machineType": )" + std::to_string(type) +
         (material.empty() ? "" : R"(, "_materialObj": ")" + material + R"(")") + R"(},
      {"type": "SpriteRenderer"}, {"type": "SwitchableSprite", "_isLooping": true,
       "_switchInfos": {"spriteTarget": "Machine", "data": [)" + data + R"(]}},
      {"type": "BoxCollider2D", "size": [2, 2], "offset": [0, 1]}, {"type": "Tap2D", "_keloGameObject": "Machine"}]},
    {"name": "Prev", "id": "Prev", "position": [-1, -1, 0], "components": [{"type": "FoodMachineButtonObj", "_type": 0,
      "_foodMachine": "Machine", "_sound": 27}, {"type": "BoxCollider2D", "size": [0.4, 0.4]}, {"type": "Tap2D", "_keloGameObject": "Prev"}]},
    {"name": "Next", "id": "Next", "position": [0, -1, 0], "components": [{"type": "FoodMachineButtonObj", "_type": 1,
      "_foodMachine": "Machine"}, {"type": "BoxCollider2D", "size": [0.4, 0.4]}, {"type": "Tap2D", "_keloGameObject": "Next"}]},
    {"name": "Enter", "id": "Enter", "position": [1, -1, 0], "components": [{"type": "FoodMachineButtonObj", "_type": 2,
      "_foodMachine": "Machine"}, {"type": "BoxCollider2D", "size": [0.4, 0.4]}, {"type": "Tap2D", "_keloGameObject": "Enter"}]})";
}

class FoodMachine : public DishKitchen {
 public:
  FoodMachine() {
    // The dishes are written as templates before any room is loaded, under the folder the machine
    // takes its names from. Crab and Che are foods, while Spoon is a plain thing that is neither
    // food nor bandage and so must be refused.
    for (const char* dish : {"Crab", "Che"})
      WriteTemplate(std::string("Prefabs/Foods/FastFoods/") + dish, Ingredient(dish, N::FT_Bread, {0, 0}));
    WriteTemplate("Prefabs/Foods/FastFoods/Spoon", R"({"name": "Spoon", "components": [{"type": "PlainObj"}]})");
    WriteTemplate("Prefabs/Bandages/Bandage", R"({"name": "Bandage", "components": [{"type": "PlainObj", "m_objectType": 58},
        {"type": "BoxCollider2D", "size": [0.4, 0.2]}, )" + Pickable("Bandage") + "]}");
  }
  FoodMachineObj* M() { return Get<FoodMachineObj>("Machine"); }
  void Tap(glm::vec2 at) {
    Down(at);
    Up(at);
    Frames(2);
  }
  // Touches the machine's front with the finger and lets go away from it.
  void Pull() {
    // Presses the middle of the machine's 2 by 2 box, then drags to x 5. What came out is dropped
    // well away from the three buttons at x -1, 0 and 1, where it could get in the way of later
    // taps.
    Down({0, 1});
    Frames(2);
    for (int i = 1; i <= 5; ++i) Move({float(i), 1.0f});
    Up({5, 1});
    Seconds(1.0);
  }
  int Made(const std::string& prefix) {
    int n = 0;
    // Counts living things whose name starts with the prefix and an underscore, so "Crab_..."
    // counts and a bare "Crab" does not. Objects already destroyed but still listed are skipped.
    for (GameObject* go : GetEngine().AllObjects())
      if (go->Name().rfind(prefix + "_", 0) == 0 && go->IsAlive()) ++n;
    return n;
  }
};

TEST_F(FoodMachine, PullsTheChosenDishOnlyAfterEnterAndPreviousOrNextCancel) {
  Room({Machine(R"("Crab", "Che")", 2, R"({"name": "Dishes", "m_maxAmount": 5})")});
  Pull();
  EXPECT_EQ(Made("Crab") + Made("Che"), 0) << "nothing before enter";
  Tap({1, -1});
  EXPECT_TRUE(M()->IsConfirmed());
  Pull();
  EXPECT_EQ(Made("Crab"), 1);
  EXPECT_EQ(m_reports, std::vector<int>{60});
  Pull();
  EXPECT_EQ(Made("Crab"), 2) << "a food machine stays confirmed";
  Tap({0, -1});
  EXPECT_FALSE(M()->IsConfirmed()) << "next cancels";
  // Dish numbers start at 0, so this is "Che".
  EXPECT_EQ(M()->Selected(), 1);
  Pull();
  EXPECT_EQ(Made("Che"), 0);
  Tap({1, -1});
  Pull();
  EXPECT_EQ(Made("Che"), 1);
  Tap({-1, -1});
  EXPECT_FALSE(M()->IsConfirmed()) << "previous cancels";
  EXPECT_EQ(M()->Selected(), 0);
  Tap({-1, -1});
  // From 0 one step back goes to 1, the last of the two dishes.
  EXPECT_EQ(M()->Selected(), 1) << "a looping window wraps";
  nlohmann::json out;
  M()->DumpState(out);
  EXPECT_EQ(out["dish"], "Che");
  // Two crabs and one che share the machine's one counter, which gives 3 of 5.
  EXPECT_EQ(out["amount"], nlohmann::json::array({3, 5}));
}

TEST_F(FoodMachine, AFullCounterStopsItAndNoCounterMeansNoLimit) {
  {
    SCOPED_TRACE("a counter of two");
    Room({Machine(R"("Crab")", 1, R"({"name": "Crabs", "m_maxAmount": 2})")});
    M()->OnEnterButton();
    // Four tries against a limit of two: the last two must make nothing and report nothing, as the
    // count of reports below confirms.
    for (int i = 0; i < 4; ++i) M()->TakeFood();
    EXPECT_EQ(Made("Crab"), 2);
    EXPECT_EQ(ObjectAmount::Find("Crabs")->CurrentAmount(), 2);
    EXPECT_EQ(m_reports.size(), 2u);
  }
  {
    SCOPED_TRACE("no counter");
    // Clears the log so that the warnings counted below come from this machine alone. Twelve pulls
    // must give twelve dishes but one warning.
    log::ClearCaptured();
    Room({Machine(R"("Che")", 1, "{}")}, "Market");
    M()->OnEnterButton();
    for (int i = 0; i < 12; ++i) M()->TakeFood();
    EXPECT_EQ(Made("Che"), 12);
    const std::vector<std::string> warned = Logged('W');
    EXPECT_EQ(std::count_if(warned.begin(), warned.end(),
                            [](const std::string& l) { return l.find("no amount counter") != std::string::npos; }),
              1)
        << log::LastLines();
  }
}

TEST_F(FoodMachine, WhatIsNotFoodNorABandageIsNotKeptAndMismatchedNamesAreReported) {
  // Two names against three looks is the mismatch that must be logged when the room opens.
  Room({Machine(R"("Spoon", "Crab")", 3, R"({"name": "Dishes", "m_maxAmount": 5})")});
  const std::vector<std::string> errors = Logged('E');
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "'Machine' FoodMachineObj: length of _prefabFoodNames and _switchableFood is not the same!"),
            errors.end())
      << log::LastLines();
  M()->OnEnterButton();
  EXPECT_EQ(M()->TakeFood(), nullptr);
  // Gives the refused spoon a frame to disappear before the count.
  Frames(1);
  EXPECT_EQ(Made("Spoon"), 0);
  EXPECT_TRUE(m_reports.empty());
  // The third look has no dish behind it.
  M()->OnNextButton();
  // The choice is now 2, while the names end at 1. Taking a dish must give null and not read past
  // the list.
  M()->OnNextButton();
  M()->OnEnterButton();
  EXPECT_EQ(M()->TakeFood(), nullptr);
}

TEST_F(FoodMachine, TheDishIsTheRoomsAfterLeavingIt) {
  Room({Machine(R"("Crab")", 1, R"({"name": "Crabs", "m_maxAmount": 3})")});
  Tap({1, -1});
  Pull();
  ASSERT_EQ(Made("Crab"), 1);
  Room({}, "Hall");
  // The room text holds just the machine, so the crab counted below can come only from the save.
  // The counter must be back at 1 too, or the machine would give more than its three.
  Room({Machine(R"("Crab")", 1, R"({"name": "Crabs", "m_maxAmount": 3})")});
  EXPECT_EQ(Made("Crab"), 1) << "made again from its template";
  EXPECT_EQ(ObjectAmount::Find("Crabs")->CurrentAmount(), 1);
  EXPECT_FALSE(M()->IsConfirmed()) << "the choice is not kept";
}

// The bandage machine ---------------------------------------------------------------------------

std::string Powder() {
  // The machine is given the parent "Material", and the powder is its child, at the same place (3,
  // -1). The first look is dry and the second wet, matching status 1 for wetted powder.
  return R"({"name": "Material", "id": "Material", "position": [3, -1, 0], "components": [], "children": [
      {"name": "Powder", "id": "Powder", "components": [{"type": "PowderObj", "switchableSprite": "Powder"},
        {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]},
        {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Powder", "data": [{"spritesToSwitch": "Dry"},
          {"spritesToSwitch": "Wet"}]}}]}]})";
}

TEST_F(FoodMachine, ABandageIsMadeOncePerWettingOfThePowder) {
  Room({Machine(R"("Bandage")", 1, "{}", 1, "Material"), Powder()});
  PowderObj* powder = Get<PowderObj>("Powder");
  EXPECT_EQ(powder->ObjectType(), EGameObjType::PowderObj);
  M()->OnEnterButton();
  EXPECT_EQ(M()->TakeFood(), nullptr) << "dry powder";
  powder->SetPowderStatus(1);
  EXPECT_TRUE(powder->isStartMakeMaterial());
  // Moved off its place so that the check for (3, -1) further down proves a real return.
  Named("Powder")->GetTransform().SetPosition({3.5f, -0.5f, 0});
  ASSERT_NE(M()->TakeFood(), nullptr);
  EXPECT_EQ(Made("Bandage"), 1);
  EXPECT_FALSE(M()->IsConfirmed()) << "one bandage per choice";
  EXPECT_EQ(m_reports, std::vector<int>{60});
  EXPECT_TRUE(powder->IsResetting());
  // The reset has two halves: after one second the used powder is hidden, and by 2.2 seconds it is
  // shown again, dry and at its place.
  Seconds(1.0);
  EXPECT_FALSE(Get<SpriteRenderer>("Powder")->Enabled());
  // Chosen again on purpose: making a bandage took the choice away, and without a new one the
  // refusal at the end would not show that the dry powder is the cause.
  M()->OnEnterButton();
  Seconds(1.2);
  EXPECT_TRUE(Get<SpriteRenderer>("Powder")->Enabled());
  EXPECT_FALSE(powder->isStartMakeMaterial()) << "dry again";
  EXPECT_EQ(glm::vec2(Named("Powder")->GetTransform().Position()), glm::vec2(3, -1)) << "back at its place";
  EXPECT_EQ(M()->TakeFood(), nullptr);
  EXPECT_EQ(Made("Bandage"), 1);
}

TEST_F(FoodMachine, ABandageMachineWithoutMaterialMakesNothingAndSaysSoOnce) {
  Room({Machine(R"("Bandage")", 1, "{}", 1)});
  M()->OnEnterButton();
  EXPECT_EQ(M()->TakeFood(), nullptr);
  // Asked twice, since the warning counted below must be given once and not at each try.
  EXPECT_EQ(M()->TakeFood(), nullptr);
  Frames(1);
  EXPECT_EQ(Made("Bandage"), 0);
  const std::vector<std::string> warned = Logged('W');
  EXPECT_EQ(std::count_if(warned.begin(), warned.end(),
                          [](const std::string& l) { return l.find("no _materialObj") != std::string::npos; }),
            1)
      << log::LastLines();
}

TEST_F(DishKitchen, AWettedPowderStaysWetAcrossLeavingTheRoom) {
  Room({Powder()});
  Get<PowderObj>("Powder")->SetPowderStatus(1);
  Frames(1);
  Room({}, "Hall");
  // The same text as the first time, which starts the powder dry, so a wet one here was restored
  // from the save.
  Room({Powder()});
  EXPECT_TRUE(Get<PowderObj>("Powder")->isStartMakeMaterial());
}

}  // namespace
}  // namespace pt::test
