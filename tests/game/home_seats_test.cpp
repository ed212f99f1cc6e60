// The home's furniture made from its own templates: characters carried by the finger onto chairs,
// the bench, beds, the cot and the hammock; tables and boxes refusing characters and chairs; the
// blanket let go over sleepers, awake characters and babies; and seats kept across a restart.
#include "audio/audio_manager.h"
#include "characters/character_obj.h"
#include "cli_fixture.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "fixtures/case_name.h"
#include "game_fixture.h"
#include "objects/home/baby_care.h"
#include "objects/home/seats.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/log.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace pt::test {
namespace {

using S = ECharacterStates;
using Blanket = BlanketObj::EState;

// A baby as the blanket sees it: asleep or awake, held or not, as the test says.
class TestBaby : public KeloGameObj, public ISleepingBaby {
  // The macro makes the class a component, and the fixture's constructor registers it, which lets
  // the JSON from Baby() name it as "TestBaby".
  PT_COMPONENT(TestBaby)
 public:
  void Awake() override { SetObjectType(EGameObjType::Baby); }
  void Despatch(const std::any&) override {}
  bool IsBabyAsleep() const override { return asleep; }
  bool IsBabyTouching() const override { return touching; }
  // Both flags start false, so a freshly loaded baby counts as awake and not held until a test
  // sets them, which it can do only once the room exists.
  bool asleep = false;
  bool touching = false;
};

std::string N(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// A template of the home placed at `at`; `components` (JSON) overrides its fields.
std::string Placed(const std::string& tmpl, const std::string& name, glm::vec2 at, const std::string& components = "") {
  // The "components" key is left out altogether when no override is given, so the template's own
  // fields stand. Placed("Chair", "Chair", {8, -4}) yields a position of [8, -4, 0] and nothing
  // more.
  return R"({"name": ")" + name + R"(", "template": "Prefabs/Home/)" + tmpl + R"(", "position": [)" + N(at.x) + ", " +
         N(at.y) + ", 0]" + (components.empty() ? "" : R"(, "components": )" + components) + "}";
}

// A thing of kind `kind` and width `width` that the finger can carry.
std::string Thing(const std::string& name, glm::vec2 at, float width, int kind) {
  // The name doubles as the id, because GroupSortingOrder refers to its renderer, sorting group
  // and collider by that id and here all three sit on the same object. The collider is 0.3 high
  // and raised by 0.15, so the object's position is the middle of its bottom edge and a finger has
  // to aim 0.15 higher to hit the centre.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": [)" + N(at.x) + ", " + N(at.y) +
         R"(, 0], "components": [{"type": "PlainObj", "m_objectType": )" + std::to_string(kind) +
         R"(}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [)" + N(width) +
         R"(, 0.3], "offset": [0, 0.15]}, {"type": "GroupSortingOrder", "_renderer": ")" + name +
         R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" + name + R"("}, {"type": "DragStuff"}]})";
}

// Built like Thing, with the id pointing back at the object itself, but without DragStuff. The
// collider is 0.8 high and raised by 0.4, so its middle lies 0.4 above the position, which is the
// height the blanket tests aim at.
std::string Baby(const std::string& name, glm::vec2 at) {
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": [)" + N(at.x) + ", " + N(at.y) +
         R"(, 0], "components": [{"type": "TestBaby"}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
            {"type": "BoxCollider2D", "size": [1.4, 0.8], "offset": [0, 0.4]},
            {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name +
         R"(", "_collider": ")" + name + R"("}]})";
}

class HomeSeats : public GameFixture {
 protected:
  HomeSeats() {
    // The type exists only in this test, so it has to be registered before a scene that names it
    // is loaded.
    ComponentRegistry::Register<TestBaby>();
    // The home's own pictures: a spread blanket's colliders take the shape of its picture.
    nlohmann::json home = nlohmann::json::object();
    std::ifstream table(std::string(PLAYTOWN_ASSETS_DIR) + "/sprites/sprites.json");
    const nlohmann::json all = nlohmann::json::parse(table);
    // rfind with a start position of 0 can match only at the beginning of the key, so this keeps
    // the entries whose names start with "Home_" and leaves the rest of the game's table out.
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it.key().rfind("Home_", 0) == 0) home[it.key()] = it.value();
    WriteFile("sprites/sprites.json", home.dump());
    AddSystems();
    for (const char* t : {"Chair", "Bench", "BedRight", "BedLeft", "BabyCot", "Hammock", "Table", "ToyBox", "Blanket",
                          "BabyBlanket", "Baby"})
      UseGameTemplate(std::string("Prefabs/Home/") + t);
    // Reports are collected in the order they arrive, so a test can check both which quests were
    // reported and how often.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { reports.push_back(id); });
  }
  // The reporter captures this fixture, so it is replaced by an empty one before the fixture goes
  // away. Left in place, a later report would write into a destroyed vector.
  ~HomeSeats() override { SetQuestReporter({}); }

  // Called by the constructor and again by RestartIn, because the restarted engine needs its
  // systems added anew. The save folder is the same each time, which is how the second launch
  // finds what the first one wrote.
  void AddSystems() {
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    GetEngine().AddSystem(std::make_unique<RenderSystem>());
    auto save = std::make_unique<SaveSystem>((Dir() / "data").string());
    // The address is taken while the local pointer still owns the system, since the move below
    // empties it. Each call overwrites m_store, so after a restart it refers to the new launch's
    // store.
    m_store = &save->Store();
    GetEngine().AddSystem(std::move(save));
    AudioOptions audio;
    // Nothing is heard, yet the audio manager can still be asked whether a sound is playing, as
    // the seating test does.
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(audio));
  }

  // A room with a camera, the touch dispatcher, a floor band (y -6 .. -4), the sound and list
  // managers and `objects`; two frames run.
  void Room(std::initializer_list<std::string> objects) {
    // The fixed objects come first, so each entry of `objects` can simply be appended with a
    // leading comma and an empty list still gives valid JSON. The floor's collider is 30 wide and
    // centred on 0, so things must be placed and dropped between x -15 and 15 to be above it.
    std::string s = R"({"objects": [)" + MainCamera() +
                    R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
                       {"name": "Floor", "layer": "Floor", "position": [0, -4, 0], "components": [
                          {"type": "BoxCollider2D", "size": [30, 2], "offset": [0, -1]},
                          {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]},
                       {"name": "Audio", "components": [{"type": "AudioManager"}]},
                       {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
                       {"name": "--- ELEMENTs ---"})";
    for (const std::string& o : objects) s += ", " + o;
    ASSERT_TRUE(LoadScene("Room1", s + "]}")) << log::LastLines();
    Frames(2);
  }

  // Ends this launch once what was done is saved and starts the next, in the room `room` makes.
  template <class MakeRoom>
  void RestartIn(const MakeRoom& room) {
    // The order matters: the frames let pending changes reach the store, EndLaunch then uses the
    // store of the running engine, and only after that is the engine replaced. The systems must be
    // back before `room` loads its scene.
    Frames(3);
    ASSERT_TRUE(EndLaunch(*m_store));
    RestartEngine();
    AddSystems();
    room();
    Frames(3);
  }

  void Move(glm::vec2 world) {
    // World positions are turned into screen positions through the camera, so a room must be
    // loaded before a finger can be used.
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  // The finger takes what is at `from`, carries it to `to`, lets it go and waits for it to settle.
  void Carry(glm::vec2 from, glm::vec2 to) {
    // The way is cut into six equal moves, one frame each, so the thing travels past what lies
    // between instead of jumping. From x -6 to -0.6 that is 0.9 a move. The cast to float is
    // needed, as i / 6 in integers would stay 0 until the last step.
    Down(from);
    for (int i = 1; i <= 6; ++i) Move(from + (to - from) * (float(i) / 6.0f));
    Up(to);
    Frames(90);
  }

  // Gives null when no object has that name. Most callers use the result unchecked, so ask for
  // things the test itself has put in the room.
  template <class T>
  T* Get(const std::string& name) {
    GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  CharacterObj* C(const std::string& name) { return Get<CharacterObj>(name); }
  // An empty name stands for having no parent, which is how the tests recognise that a thing has
  // been refused or let go. The object itself must exist.
  std::string ParentOf(const std::string& name) {
    const Transform* p = Named(name)->GetTransform().Parent();
    return p ? p->GetGameObject()->Name() : "";
  }
  glm::vec2 At(const std::string& name) { return glm::vec2(Named(name)->GetTransform().Position()); }
  glm::vec2 Local(const std::string& name) { return glm::vec2(Named(name)->GetTransform().LocalPosition()); }
  int Sprite(const std::string& name) { return Get<SwitchableSprite>(name)->GetCurrentId(); }
  // Picks the component by its type name and returns the state it writes out. If none matches, the
  // result stays null, so a comparison on one of its fields fails instead of passing by accident.
  nlohmann::json Dumped(const std::string& name, const std::string& component) {
    nlohmann::json out;
    for (const auto& c : Named(name)->Components())
      if (c->TypeName() == component) c->DumpState(out);
    return out;
  }

  // Belongs to the fixture and not to the engine, so it keeps its contents across RestartIn. A
  // test that wants only the second launch's reports has to clear it.
  std::vector<EQuestId> reports;
  SaveStore* m_store = nullptr;
};

// Seating and lying ------------------------------------------------------------------------------

struct Seating {
  // Characters are picked up one unit above their feet, so the finger lets go at -3 + top + 1. For
  // the short chair, with top 0.9, that is -1.1, which brings the feet to about -2.1, just above
  // their resting place at -2.2.
  std::string label;
  std::string furniture;  // template, placed at (0, -3)
  float top;              // local height the character is let go at
  S state;
  glm::vec2 rest;          // where the character's feet come to rest (world)
  std::vector<EQuestId> reported;
};

class SeatingAndLying : public HomeSeats, public ::testing::WithParamInterface<Seating> {};

TEST_P(SeatingAndLying, ACharacterLetGoOverItTakesItsPlaceAndASecondIsRefused) {
  const Seating& row = GetParam();
  // The two characters wait at different distances on the left, so that each can be picked up
  // without touching the other.
  Room({Placed(row.furniture, "Seat", {0, -3}), BareCharacter("Kid", {-6, -4}, 1),
        BareCharacter("Other", {-9, -4}, 1)});
  // The bench's first comes from the left, onto the left half.
  Carry({-6, -3}, {-0.6f, -3 + row.top + 1.0f});
  EXPECT_EQ(ParentOf("Kid"), "Seat");
  EXPECT_EQ(C("Kid")->GetCharacterState(), row.state);
  EXPECT_NEAR(At("Kid").x, row.rest.x, 1e-3f);
  EXPECT_NEAR(At("Kid").y, row.rest.y, 1e-3f);
  // The sound is compared with the character's own flag, so one check serves the rows that sit and
  // those that lie: it must play when the flag is set and be silent when it is not.
  EXPECT_EQ(AudioManager::GetInstance()->IsPlaying(AudioManager::Sounds::All_sleep), C("Kid")->isGoingtoSleep())
      << "lying down starts the sleeping sound";
  EXPECT_EQ(reports, row.reported);
  // The furniture's component differs by template, and both beds fall through to BedObj. Its list
  // must hold the first character alone.
  EXPECT_EQ(Dumped("Seat", row.furniture == "Chair" || row.furniture == "Bench" ? "ChairObj"
                           : row.furniture == "Hammock"                          ? "HammockObj"
                           : row.furniture == "BabyCot"                          ? "BedBabyObj"
                                                                                 : "BedObj")["occupants"],
            nlohmann::json::array({"Kid"}));

  // A second from the same side finds the place taken: it falls to the floor in front.
  Carry({-9, -3}, {-0.6f, -3 + row.top + 1.0f});
  // Refusal shows in the second character itself, which has no parent and is in no special state.
  // On the bench this holds although the right half is free, because it was let go over the taken
  // left half.
  EXPECT_EQ(ParentOf("Other"), "");
  EXPECT_EQ(C("Other")->GetCharacterState(), S::None);
  EXPECT_EQ(reports, row.reported) << "nothing more reported";
}

// The resting heights are measured from the furniture's position at y -3: 0.8 above it for chair
// and bench, 0.05 above for the beds, 0.35 below for the cot and 0.65 below for the hammock. The
// bench row rests at x -0.625, the middle of its left half, and the hammock is the one row that
// reports a quest.
INSTANTIATE_TEST_SUITE_P(
    Home, SeatingAndLying,
    ::testing::Values(Seating{"short chair", "Chair", 0.9f, S::Sit, {0.0f, -2.2f}, {}},
                      Seating{"long chair left half", "Bench", 0.9f, S::Sit, {-0.625f, -2.2f}, {}},
                      Seating{"bed facing right", "BedRight", 1.1f, S::SleepR, {0.0f, -2.95f}, {}},
                      Seating{"bed facing left", "BedLeft", 1.1f, S::SleepL, {0.0f, -2.95f}, {}},
                      Seating{"baby cot", "BabyCot", 0.7f, S::SleepR, {0.0f, -3.35f}, {}},
                      Seating{"hammock", "Hammock", 0.5f, S::SleepR, {0.0f, -3.65f}, {EQuestId::LieOnHammock}}),
    [](const auto& info) { return CaseName(info.param.label); });

TEST_F(HomeSeats, TheBenchSeatsTwoEachOnTheHalfItCameFrom) {
  Room({Placed("Bench", "Bench", {0, -3}), BareCharacter("Left", {-6, -4}, 1), BareCharacter("Right", {6, -4}, 1),
        BareCharacter("Third", {-9, -4}, 1)});
  // Let go at x 0.4 but expected at 0.625, so the check tells a real snap to the seat from merely
  // staying where the finger left it.
  Carry({6, -3}, {0.4f, -1.1f});
  EXPECT_EQ(ParentOf("Right"), "Bench");
  EXPECT_NEAR(At("Right").x, 0.625f, 1e-3f) << "the middle of the right half";
  Carry({-6, -3}, {-0.4f, -1.1f});
  EXPECT_EQ(ParentOf("Left"), "Bench");
  EXPECT_NEAR(At("Left").x, -0.625f, 1e-3f);
  EXPECT_EQ(C("Left")->GetCharacterState(), S::Sit);
  EXPECT_EQ(C("Right")->GetCharacterState(), S::Sit);
  // The third character is never dragged. IsPutable is asked directly, which shows the bench's
  // answer without a drop changing anything.
  EXPECT_FALSE(Get<ChairObj>("Bench")->IsPutable(C("Third"))) << "two is full";

  // With one left on it, a newcomer from the side still taken is refused, from the free side taken.
  Carry({-0.625f, -1.5f}, {-6, -3});
  // The rest relies on the left half being free again, so the test stops here if the sitter did
  // not come off.
  ASSERT_EQ(ParentOf("Left"), "");
  // The half is chosen by where the character stands relative to the bench at x 0, so moving it to
  // 3 and then to -3 asks about the right and the left half in turn.
  C("Third")->GetTransform().SetPosition({3, -4, 0});
  EXPECT_FALSE(Get<ChairObj>("Bench")->IsPutable(C("Third"))) << "the right half is taken";
  C("Third")->GetTransform().SetPosition({-3, -4, 0});
  EXPECT_TRUE(Get<ChairObj>("Bench")->IsPutable(C("Third")));
}

// Tables and boxes -------------------------------------------------------------------------------

struct Offer {
  // The carrier and thing of a row are looked up by name in the room the test builds, so they must
  // match the names used there.
  std::string label;
  std::string carrier;
  std::string thing;
  bool accepted;
};

class TopsTake : public HomeSeats, public ::testing::WithParamInterface<Offer> {};

TEST_P(TopsTake, ThingsThatFitButNeverChairsOrCharacters) {
  const Offer& row = GetParam();
  // One room serves all the rows. The plate is 1.2 wide and the board 3.2, the latter being the
  // width the table and the box are expected to refuse.
  Room({Placed("Table", "Table", {-4, -4}), Placed("ToyBox", "ToyBox", {4, -4}), BareCharacter("Kid", {0, -4}, 1),
        Placed("Chair", "Chair", {8, -4}), Thing("Plate", {0, -5}, 1.2f, 15), Thing("Board", {0, -5.5f}, 3.2f, 8)});
  // Everything is fetched as KeloGameObj, because a row may offer a character, a chair or a plain
  // thing. Only the answer is tested here, and nothing is moved.
  EXPECT_EQ(Get<KeloGameObj>(row.carrier)->IsPutable(Get<KeloGameObj>(row.thing)), row.accepted);
}

INSTANTIATE_TEST_SUITE_P(Home, TopsTake,
                         ::testing::Values(Offer{"table takes a plate", "Table", "Plate", true},
                                           Offer{"table refuses a character", "Table", "Kid", false},
                                           Offer{"table refuses a chair", "Table", "Chair", false},
                                           Offer{"table refuses what is wider", "Table", "Board", false},
                                           Offer{"box takes a plate", "ToyBox", "Plate", true},
                                           Offer{"box refuses a character", "ToyBox", "Kid", false},
                                           Offer{"box refuses a chair", "ToyBox", "Chair", false},
                                           Offer{"box refuses what is wider", "ToyBox", "Board", false}),
                         [](const auto& info) { return CaseName(info.param.label); });

TEST_F(HomeSeats, ACharacterDroppedOnATableOrBoxIsRefusedAndAPlateRestsOnTheTop) {
  Room({Placed("Table", "Table", {-4, -4}), Placed("ToyBox", "ToyBox", {4, -4}), BareCharacter("Kid", {0, -5}, 1),
        Thing("Plate", {0, -5.8f}, 1.2f, 15)});
  EXPECT_EQ(Get<KeloGameObj>("ToyBox")->ObjectType(), EGameObjType::Box);
  for (const char* carrier : {"Table", "ToyBox"}) {
    // The finger ends 2 above the carrier's position, at y -2. As the character is held one unit
    // above its feet, the feet are let go at about -3. Its position is read afresh on each round,
    // since it lies wherever the previous refusal left it.
    const glm::vec2 over = At(carrier) + glm::vec2(0, 2.0f);
    Carry(At("Kid") + glm::vec2(0, 1), over);
    EXPECT_EQ(ParentOf("Kid"), "") << carrier;
    EXPECT_EQ(C("Kid")->GetCharacterState(), S::None) << carrier;
  }
  // The plate is taken by its centre, 0.15 above its base, and let go with the finger at -2.3, so
  // the base starts near -2.45 and has to come down to the top at -2.8, which is 1.2 above the
  // table's position.
  Carry(At("Plate") + glm::vec2(0, 0.15f), {-4, -2.3f});
  EXPECT_EQ(ParentOf("Plate"), "Table");
  EXPECT_NEAR(At("Plate").y, -2.8f, 1e-3f) << "standing on the table's top";
  EXPECT_EQ(Dumped("Table", "TableObj")["holds"], nlohmann::json::array({"Plate"}));
}

TEST_F(HomeSeats, ABoxLinedUpOnItsMiddleGivesTheTopsHeightAndLeavesXOpen) {
  // The override sets the alignment on one box alone. The other keeps the template's value, so the
  // two can be compared in the same room.
  Room({Placed("ToyBox", "Lined", {4, -4}, R"([{"type": "BoxObj", "_aligning": 2}])"),
        Placed("ToyBox", "Loose", {-4, -4}), Placed("Table", "Table", {0, -4}), Thing("Plate", {0, -5}, 1.2f, 15)});
  auto* plate = Get<KeloGameObj>("Plate");
  const glm::vec2 lined = Get<KeloGameObj>("Lined")->GetPositionToPut(plate);
  // An infinite coordinate means the carrier does not fix that axis. The aligned box leaves x open
  // but gives a height, 0.9 above its position at y -4.
  EXPECT_TRUE(std::isinf(lined.x));
  EXPECT_NEAR(lined.y, -3.1f, 1e-4f) << "the middle of the top band";
  for (const char* open : {"Loose", "Table"}) {
    const glm::vec2 p = Get<KeloGameObj>(open)->GetPositionToPut(plate);
    EXPECT_TRUE(std::isinf(p.x) && std::isinf(p.y)) << open;
  }
}

// The blanket ------------------------------------------------------------------------------------

struct Covering {
  // For the rows that end in Idle the blanket never gets a parent, so their `local` is left empty
  // and is not checked.
  std::string label;
  std::string blanket;  // template
  std::string under;    // "Kid" or "Baby"
  S state;              // the character's
  bool babyAsleep, babyHeld;
  Blanket expected;
  glm::vec2 local;  // under the sleeper, when spread
  int sprite;
  int reports;
};

class BlanketOver : public HomeSeats, public ::testing::WithParamInterface<Covering> {};

TEST_P(BlanketOver, ItSpreadsOnlyOverASleeperItMayCoverAndReportsOnce) {
  const Covering& row = GetParam();
  Room({BareCharacter("Kid", {0, -4}, 1), Baby("Baby", {5, -4}), Placed(row.blanket, "Blanket", {-6, -4.5f})});
  // The state is set directly, so no bed is needed and the blanket's choice depends on the
  // character's state alone.
  C("Kid")->SetCharacterState(row.state);
  // The flags are set after the room has loaded and before the blanket arrives, so they already
  // hold when it is let go.
  Get<TestBaby>("Baby")->asleep = row.babyAsleep;
  Get<TestBaby>("Baby")->touching = row.babyHeld;
  const glm::vec2 over = At(row.under) + glm::vec2(0, row.under == "Kid" ? 1.2f : 0.4f);
  Carry({-6, -4.5f}, over);
  // Carry has already waited 90 frames. The extra 30 give a covering that reports repeatedly more
  // time to show itself in the count.
  Frames(30);
  auto* blanket = Get<BlanketObj>("Blanket");
  EXPECT_EQ(blanket->GetState(), row.expected);
  EXPECT_EQ(Sprite("Blanket"), row.sprite);
  EXPECT_EQ(int(reports.size()), row.reports) << "reported once, however long it stays";
  if (row.reports) {
    EXPECT_EQ(reports.front(), EQuestId::UserBlanket);
  }
  if (row.expected == Blanket::Idle) {
    // The blanket is picked up exactly at its own position, so when it is refused it must end
    // exactly at the point where the finger let go.
    EXPECT_EQ(ParentOf("Blanket"), "");
    EXPECT_NEAR(At("Blanket").x, over.x, 1e-3f) << "it stays where it was let go, without falling";
    EXPECT_NEAR(At("Blanket").y, over.y, 1e-3f);
    EXPECT_EQ(Dumped("Blanket", "BlanketObj")["covers"], "");
  } else {
    EXPECT_EQ(ParentOf("Blanket"), row.under);
    EXPECT_NEAR(Local("Blanket").x, row.local.x, 1e-4f);
    EXPECT_NEAR(Local("Blanket").y, row.local.y, 1e-4f);
    EXPECT_EQ(Dumped("Blanket", "BlanketObj")["covers"], row.under);
  }
}

// Sprite 0 is the folded blanket. The plain one shows 1 or 2 and shifts by 0.8 to the left or
// right, depending on which way the sleeper faces, while the baby blanket shows 1 and drops by
// 1.3. Each kind refuses the other's sleeper, and covering a baby reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Home, BlanketOver,
    ::testing::Values(
        Covering{"sleeper facing right", "Blanket", "Kid", S::SleepR, false, false, Blanket::Extend_Right, {-0.8f, 0}, 1, 1},
        Covering{"sleeper facing left", "Blanket", "Kid", S::SleepL, false, false, Blanket::Extend_Left, {0.8f, 0}, 2, 1},
        Covering{"seated character", "Blanket", "Kid", S::Sit, false, false, Blanket::Idle, {}, 0, 0},
        Covering{"standing character", "Blanket", "Kid", S::None, false, false, Blanket::Idle, {}, 0, 0},
        Covering{"baby blanket on a sleeper", "BabyBlanket", "Kid", S::SleepR, false, false, Blanket::Idle, {}, 0, 0},
        Covering{"baby blanket on a sleeping baby", "BabyBlanket", "Baby", S::None, true, false, Blanket::BabyExtend,
                 {0, -1.3f}, 1, 0},
        Covering{"baby blanket on an awake baby", "BabyBlanket", "Baby", S::None, false, false, Blanket::Idle, {}, 0, 0},
        Covering{"baby blanket on a held baby", "BabyBlanket", "Baby", S::None, true, true, Blanket::Idle, {}, 0, 0},
        Covering{"blanket on a sleeping baby", "Blanket", "Baby", S::None, true, false, Blanket::Idle, {}, 0, 0}),
    [](const auto& info) { return CaseName(info.param.label); });

TEST_F(HomeSeats, ABlanketTakenOffASleeperFoldsAndCoveringAgainReportsAgain) {
  Room({Placed("BedRight", "Bed", {0, -4}), BareCharacter("Kid", {-6, -4}, 1), Placed("Blanket", "Blanket", {-9, -4.5f})});
  Carry({-6, -3}, {0, -1.5f});
  ASSERT_EQ(C("Kid")->GetCharacterState(), S::SleepR);
  const glm::vec2 body = At("Kid") + glm::vec2(0, 1.2f);
  Carry({-9, -4.5f}, body);
  ASSERT_EQ(Get<BlanketObj>("Blanket")->GetState(), Blanket::Extend_Right);
  EXPECT_EQ(reports.size(), 1u);

  // Spread, it is taken anywhere over the sleeper; held there it folds, and let go there it
  // spreads again.
  const glm::vec2 held = body + glm::vec2(-0.8f, 0);
  // The finger goes down 0.8 left of the body, where the blanket spread over a right-facing
  // sleeper has its position, so it takes the blanket and not the sleeper.
  Down(held);
  Move(held + glm::vec2(0.1f, 0));
  Frames(3);
  // Still over the sleeper, but held, the blanket must already be folded and free of its parent.
  // Spreading happens on letting go.
  EXPECT_EQ(Get<BlanketObj>("Blanket")->GetState(), Blanket::Idle);
  EXPECT_EQ(ParentOf("Blanket"), "");
  EXPECT_EQ(Sprite("Blanket"), 0);
  Move(body);
  Frames(3);
  Up(body);
  Frames(30);
  EXPECT_EQ(Get<BlanketObj>("Blanket")->GetState(), Blanket::Extend_Right);
  EXPECT_EQ(reports.size(), 2u) << "each covering is reported once";

  // Taken off again and thrown away, it is gone for good: still a thing of the scene, not one the
  // sleeper handed back as made during play.
  Down(held);
  Move(held + glm::vec2(0.1f, 0));
  // Spreading made the blanket a child of the sleeper, and taking it off must not mark it as newly
  // created. Removing it should then leave a record that a scene object is destroyed.
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsCreated("Blanket"));
  Up(held + glm::vec2(0.1f, 0));
  ObjectSaveMgr::RemoveFromRoom(Named("Blanket"));
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsDestroyed("Blanket"));
}

TEST_F(HomeSeats, ABlanketCarriedPastACharacterAndLetGoElsewhereFalls) {
  Room({BareCharacter("Kid", {0, -4}, 1), Placed("Blanket", "Blanket", {-6, -4.5f})});
  Down({-6, -4.5f});
  Move({-3, -3});
  // This is 1.2 above the character's feet, the same spot the covering tests use, so the blanket
  // is certain to have met the character before moving on.
  Move({0, -2.8f});
  Frames(5);  // held over the character a while
  for (glm::vec2 p : {glm::vec2(3, -2.5f), glm::vec2(6, -1)}) Move(p);
  Frames(3);
  Up({6, -1});
  Frames(120);
  // The resting height is 0.175 above the floor's upper edge at -4. The blanket was let go at -1,
  // away from the character, so it must fall, unlike one refused while over somebody.
  EXPECT_NEAR(At("Blanket").y, -3.825f, 1e-3f) << "on the floor, not hanging where it was let go";
  EXPECT_EQ(Get<BlanketObj>("Blanket")->GetState(), Blanket::Idle);
}

// Kept across a restart --------------------------------------------------------------------------

TEST_F(HomeSeats, SittersAndSleepersAreBackInTheirPlacesAfterARestart) {
  // The same starting places are used in both launches, so whatever is found seated after the
  // restart can only come from the saved state.
  const auto room = [this] {
    Room({Placed("Bench", "Bench", {0, -3}), Placed("BedLeft", "Bed", {-8, -3}), BareCharacter("Left", {-4, -4}, 1),
          BareCharacter("Right", {-5, -4}, 1), BareCharacter("Sleeper", {-11, -4}, 1)});
  };
  room();
  // It starts left of the bench but is let go at x 0.4, over the right half. After the restart its
  // starting place would suggest the wrong half, which makes it the telling case.
  Carry({-5, -3}, {0.4f, -1.1f});
  Carry({-4, -3}, {-0.4f, -1.1f});
  Carry({-11, -3}, {-8, -1.5f});
  ASSERT_EQ(ParentOf("Right"), "Bench");
  ASSERT_EQ(ParentOf("Left"), "Bench");
  ASSERT_EQ(C("Sleeper")->GetCharacterState(), S::SleepL);
  RestartIn(room);
  // A failed ASSERT inside RestartIn leaves only that helper, so the test has to stop itself
  // before it looks up objects in a room that may not have loaded.
  if (HasFatalFailure()) return;
  EXPECT_EQ(ParentOf("Right"), "Bench") << "the right-hand sitter, put in the room left of the bench";
  EXPECT_NEAR(At("Right").x, 0.625f, 1e-3f);
  EXPECT_EQ(ParentOf("Left"), "Bench");
  EXPECT_NEAR(At("Left").x, -0.625f, 1e-3f);
  EXPECT_EQ(C("Right")->GetCharacterState(), S::Sit);
  EXPECT_EQ(ParentOf("Sleeper"), "Bed");
  EXPECT_EQ(C("Sleeper")->GetCharacterState(), S::SleepL);
}

// Nobody holds a blanket or the baby as a room opens: the blanket lying over its sleeper covers
// it again, and the baby resting in its cot sleeps under its own, as they were left.
TEST_F(HomeSeats, SleepersUnderTheirBlanketsAndTheBabyInItsCotAreFoundSoAfterARestart) {
  const auto room = [this] {
    Room({Placed("BedLeft", "Bed", {-6, -3}), BareCharacter("Sleeper", {-1, -4}, 1),
          Placed("Blanket", "Blanket", {2, -4.5f}), Placed("BabyCot", "Cot", {8, -3}), Placed("Baby", "Baby", {4.5f, -4}),
          Placed("BabyBlanket", "BabyBlanket", {11, -4.5f})});
  };
  room();
  Carry({-1, -3}, {-6, -1.5f});
  ASSERT_EQ(C("Sleeper")->GetCharacterState(), S::SleepL);
  Carry({2, -4.5f}, At("Sleeper") + glm::vec2(0, 1.2f));
  ASSERT_EQ(Get<BlanketObj>("Blanket")->GetState(), Blanket::Extend_Left);
  // The baby is taken 0.3 above its position and let go with the finger at y -1.9, so it comes
  // down into the cot from about -2.2.
  Carry({4.5f, -3.7f}, {8, -1.9f});
  ASSERT_EQ(ParentOf("Baby"), "Cot");
  ASSERT_TRUE(Get<BabyObj>("Baby")->IsSleep());
  // The sleeping baby lies turned on its side; its blanket goes down over it all the same.
  Carry({11, -4.5f}, At("Baby") + glm::vec2(0, 0.4f));
  ASSERT_EQ(Get<BlanketObj>("BabyBlanket")->GetState(), Blanket::BabyExtend);
  // Compared in world coordinates, because the baby is turned and the blanket's local position
  // would be turned with it.
  EXPECT_NEAR(At("BabyBlanket").x, At("Baby").x, 1e-3f);
  EXPECT_NEAR(At("BabyBlanket").y, At("Baby").y + BlanketObj::k_BabySpreadY, 1e-3f);
  // Two coverings have taken place, but just the one over the character is reported.
  ASSERT_EQ(reports, std::vector<EQuestId>{EQuestId::UserBlanket});
  // Emptied so that a report made while the room is being restored would show up below.
  reports.clear();
  RestartIn(room);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Get<BlanketObj>("Blanket")->GetState(), Blanket::Extend_Left);
  EXPECT_EQ(ParentOf("Blanket"), "Sleeper");
  EXPECT_EQ(Sprite("Blanket"), 2);
  EXPECT_TRUE(reports.empty()) << "covered as it was left, not covered anew";
  EXPECT_EQ(ParentOf("Baby"), "Cot");
  EXPECT_TRUE(Get<BabyObj>("Baby")->IsSleep()) << "asleep in its cot though nobody holds it";
  EXPECT_EQ(Get<BlanketObj>("BabyBlanket")->GetState(), Blanket::BabyExtend);
  EXPECT_NEAR(At("BabyBlanket").y, At("Baby").y + BlanketObj::k_BabySpreadY, 1e-3f);

  // Taken off and given again, the covering is the child's own once more.
  const glm::vec2 over = At("Sleeper") + glm::vec2(0, 1.2f);
  // `over` was worked out beforehand from the sleeper, so the second covering aims at the same
  // height as the first, whatever happens to the blanket in between.
  Carry(At("Blanket") + glm::vec2(0.0f, 0.05f), {2, -4.5f});
  ASSERT_EQ(Get<BlanketObj>("Blanket")->GetState(), Blanket::Idle);
  Carry({2, -4.5f}, over);
  EXPECT_EQ(Get<BlanketObj>("Blanket")->GetState(), Blanket::Extend_Left);
  // One report in all since the list was cleared: none from the restart and one from this fresh
  // covering.
  EXPECT_EQ(reports, std::vector<EQuestId>{EQuestId::UserBlanket});
}

// In the real program ----------------------------------------------------------------------------

class HomeSeatsPlay : public GameRun {};

TEST_F(HomeSeatsPlay, TheSandboxChairShowsWhoSitsOnIt) {
  // The script is played in the program itself, and the state it leaves comes back as JSON, so the
  // chair's occupants are checked without this fixture's room or systems.
  const json d = Play(
      "wait 5\n"
      "drag -0.5 3.5 -12.5 3.5 30\n"
      "wait 20\n"
      "drag 10.0 -3.8 11.4 -1.6 20\n"
      "wait 60\n");
  const json* chair = Named(d, "Chair");
  // The lookup gives null when the dump holds no such object, so the test stops here before the
  // pointer is used.
  ASSERT_NE(chair, nullptr);
  EXPECT_EQ((*chair)["state"]["ChairObj"]["occupants"], json::array({"Boy"}));
  EXPECT_EQ((*chair)["state"]["ChairObj"]["type"], "Short");
}

}  // namespace
}  // namespace pt::test
