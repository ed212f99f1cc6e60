// Cooking with the scripted finger: raw food and packs carried onto stoves, into pans and onto a
// skewer over a fixture camp fire; gas stoves lit and put out by taps; what was cooked and the lit
// stove kept across leaving the room and a restart. Rooms over a real save store.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_state_save.h"
#include "game_fixture.h"
#include "objects/kitchen/cooking.h"
#include "objects/kitchen/food.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <sstream>

namespace pt::test {
namespace {

std::string Num(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
std::string Pos3(glm::vec2 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", 0]"; }

// A camp fire stand-in: burns when told to.
class TestFire : public Behaviour, public ICampFire {
  PT_COMPONENT(TestFire)
 public:
  bool IsFiring() const override { return firing; }
  void ReadFields(FieldReader& r) override { r.Field("firing", firing); }
  bool firing = false;
};

// The snapping band and the falling area over a carrier's top line at local height `line`.
std::string Surfaces(const std::string& name, float width, float line) {
  return R"({"name": ")" + name + R"(_Top", "id": ")" + name + R"(_Top", "layer": "FlatSurfaceOfObject", "components": [
      {"type": "BoxCollider2D", "size": [)" + Num(width) + R"(, 0.2], "offset": [0, )" + Num(line - 0.1f) + R"(]},
      {"type": "ObjectSurface", "_keloGameObject": ")" + name + R"("}]},
    {"name": ")" + name + R"(_Above", "layer": "TriggerAreaOfObject_Above", "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [)" + Num(width) + R"(, 2.1], "offset": [0, )" +
         Num(line + 0.95f) + R"(]}]})";
}

// A particle effect that can be played and stopped.
std::string Effect(const std::string& name) {
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "components": [
      {"type": "ParticleSystem", "playOnAwake": false, "loop": true, "rate": 5},
      {"type": "PlayableParticleSystem", "_particleSytem": ")" + name + R"("}]})";
}

// The sorted, drawn and touchable parts every thing has, with box `size` standing on its pivot.
std::string Body(const std::string& name, glm::vec2 size) {
  return R"({"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [)" + Num(size.x) + ", " + Num(size.y) + R"(], "offset": [0, )" + Num(size.y / 2) + R"(]},
      {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" +
         name + R"("})";
}

// A stove 3 wide with its top at 1 over its pivot, an unlit and a lit look stepped by a tap, and
// smoke. `switcherFirst` puts the switcher before the stove in the component list.
std::string Stove(glm::vec2 pos, int type = 0, const std::string& children = "", bool switcherFirst = false) {
  const std::string switcher = R"({"type": "SwitchableSprite", "_isLooping": true, "_switchInfos": {"spriteTarget": "Stove",
      "data": [{"spritesToSwitch": "Stove_Off"}, {"spritesToSwitch": "Stove_On"}]}})";
  const std::string stove = R"({"type": "StoveObj", "_type": )" + std::to_string(type) +
                            R"(, "_switchableSprite": "Stove", "_smokePS": "Stove_Smoke", "_surface": "Stove_Top"})";
  return R"({"name": "Stove", "id": "Stove", "position": )" + Pos3(pos) + R"(, "components": [)" +
         (switcherFirst ? switcher + ", " + stove : stove + ", " + switcher) + ", " + Body("Stove", {3, 1}) +
         R"(, {"type": "Tap2D", "_switchable": "Stove", "_keloGameObject": "Stove"}], "children": [)" +
         Surfaces("Stove", 3, 1) + ", " + Effect("Stove_Smoke") + (children.empty() ? "" : ", " + children) + "]}";
}

// A frying pan 1.2 wide, its inside 0.2 over its pivot, with a sizzle.
std::string Pan(const std::string& name, glm::vec2 pos) {
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + Pos3(pos) + R"(, "components": [
      {"type": "CookwareObj", "_type": 1, "_surface": ")" + name + R"(_Top", "_playablePS": ")" + name + R"(_Sizzle"}, )" +
         Body(name, {1.2f, 0.3f}) + R"(, {"type": "DragStuff"}], "children": [)" + Surfaces(name, 1.2f, 0.2f) + ", " +
         Effect(name + "_Sizzle") + "]}";
}

// A skewer over the fixture fire: a stick 1.6 wide at 0.1 over its pivot.
std::string Skewer(glm::vec2 pos) {
  return R"({"name": "Skewer", "id": "Skewer", "position": )" + Pos3(pos) + R"(, "components": [
      {"type": "SkewerObj", "_surface": "Skewer_Top", "_campFireObj": "Fire"}, )" +
         Body("Skewer", {1.6f, 0.1f}) + R"(], "children": [)" + Surfaces("Skewer", 1.6f, 0.1f) + "]}";
}

std::string Fire(glm::vec2 pos, bool firing) {
  return R"({"name": "Fire", "id": "Fire", "position": )" + Pos3(pos) + R"(, "components": [{"type": "TestFire", "firing": )" +
         (firing ? "true" : "false") + "}]}";
}

// A raw piece (RawFoodObj, tinted brown when cooked) or a pack (FoodPackObj), 0.6 wide, draggable.
std::string Food(const std::string& name, glm::vec2 pos, bool pack = false, int packState = 0) {
  const std::string body = pack ? R"({"type": "FoodPackObj", "_initialState": )" + std::to_string(packState) +
                                      R"(, "_mainRenderer": ")" + name + R"(", "_cookedColor": [0.6, 0.4, 0.2, 1]})"
                                : R"({"type": "RawFoodObj", "m_questIdentity": 9, "_mainRenderer": ")" + name +
                                      R"(", "_cookedColor": [0.6, 0.4, 0.2, 1]})";
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + Pos3(pos) + R"(, "components": [)" +
         body + ", " + Body(name, {0.6f, 0.4f}) + R"(, {"type": "DragStuff"}]})";
}

const glm::vec2 k_StoveAt{0.0f, -2.0f};  // its top at y -1, from x -1.5 to 1.5
const glm::vec2 k_EggAt{-6.0f, -2.0f};
const glm::vec2 k_Grab{-6.0f, -1.8f};     // the finger on the egg
const glm::vec2 k_OnStove{-0.8f, -0.75f};  // the finger that lets the egg go on the stove's top
const glm::vec2 k_Knob{1.2f, -1.5f};       // a tap on the stove (beside where pans stand)

class Cooking : public GameFixture {
 protected:
  Cooking() : m_data(Dir() / "data") {
    SoundFlag::Set(true);
    ComponentRegistry::Register<TestFire>();
    AddSystems(GetEngine());
  }
  ~Cooking() override { m_next.reset(); }

  void AddSystems(Engine& engine) {
    auto save = std::make_unique<SaveSystem>(m_data.string());
    m_store = &save->Store();
    engine.AddSystem(std::move(save));
    AudioOptions audio;
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    engine.AddSystem(std::make_unique<AudioSystem>(audio));
  }

  void Room(std::initializer_list<std::string> objects, const std::string& name = "Kitchen") {
    ASSERT_TRUE(LoadScene(name, SmallRoomJson(objects))) << log::LastLines();
    Frames(3);
  }
  void Move(glm::vec2 world) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  void Carry(glm::vec2 from, glm::vec2 to) {
    Down(from);
    for (int i = 1; i <= 4; ++i) Move(from + (to - from) * (float(i) / 4.0f));
    Up(to);
  }
  void Tap(glm::vec2 at) {
    Down(at);
    Up(at);
    Frames(1);
  }
  void Seconds(double s) { Frames(int(s / kFrame + 0.5)); }

  // Ends this launch and starts the next on the same save folder, in room `name` written before.
  void Relaunch(const std::string& name = "Kitchen") {
    ASSERT_TRUE(EndLaunch(*m_store));
    m_next.reset();
    m_next = std::make_unique<Engine>(Dir().string());
    m_next->AddSystem(std::make_unique<PhysicsSystem>());
    m_next->AddSystem(std::make_unique<TweenSystem>());
    AddSystems(*m_next);
    ASSERT_TRUE(m_next->LoadScene(name));
    for (int i = 0; i < 3; ++i) m_next->Frame(kFrame);
  }

  // The first live object of that name in the running launch.
  static GameObject* Obj(const std::string& name) {
    for (GameObject* go : Engine::Get().AllObjects())
      if (go->Name() == name && go->IsAlive()) return go;
    ADD_FAILURE() << "no object named " << name;
    return Engine::Get().CreateGameObject("missing " + name);
  }
  template <class T>
  static T* Get(const std::string& name) {
    return Obj(name)->GetComponent<T>();
  }
  static StoveObj* TheStove() { return Get<StoveObj>("Stove"); }
  static bool Cooked(const std::string& name) { return Get<RawFoodObj>(name)->State() == RawFoodObj::EState::Cooked; }
  static bool Playing(const std::string& effect) { return Get<PlayableParticleSystem>(effect)->IsPlaying(); }
  static glm::vec4 Tint(const std::string& name) { return Get<SpriteRenderer>(name)->Color(); }

  std::filesystem::path m_data;
  SaveStore* m_store = nullptr;
  std::unique_ptr<Engine> m_next;
};

// Where a raw egg is carried and how long it is left there.
struct Heat {
  const char* name;
  bool litStove;
  bool fireBurning;
  const char* onto;  // "Stove", "Pan" (standing on the stove), "PanBeside" (the stove's top next to a pan), "Skewer"
  double seconds;
  bool cooked;
};

class CookingTable : public Cooking, public ::testing::WithParamInterface<Heat> {};

TEST_P(CookingTable, RawFoodIsCookedOnlyByHeat) {
  const Heat& h = GetParam();
  const std::string onto = h.onto;
  const bool pan = onto == "Pan" || onto == "PanBeside";
  Room({Stove(k_StoveAt, 0, pan ? Pan("Pan", {0.7f, 1.0f}) : ""), Fire({8, -2}, h.fireBurning), Skewer({8, -1}),
        Food("Egg", k_EggAt)});
  if (h.litStove) Tap(k_Knob);
  ASSERT_EQ(TheStove()->State(), h.litStove ? StoveObj::EState::On : StoveObj::EState::Off);
  const glm::vec2 to = onto == "Skewer" ? glm::vec2(8.0f, -0.8f) : onto == "Pan" ? glm::vec2(0.7f, -0.45f) : k_OnStove;
  Carry(k_Grab, to);
  Seconds(h.seconds);
  const std::string carrier = onto == "Pan" ? "Pan" : onto == "Skewer" ? "Skewer" : "Stove";
  ASSERT_EQ(Obj("Egg")->GetTransform().Parent(), &Obj(carrier)->GetTransform()) << "the egg rests on the " << carrier;
  EXPECT_EQ(Cooked("Egg"), h.cooked);
  EXPECT_EQ(Tint("Egg"), h.cooked ? glm::vec4(0.6f, 0.4f, 0.2f, 1.0f) : glm::vec4(1.0f));
  int saved = -1;
  ObjectStateSave::Load("Egg", saved, -1, ESaveType::State);
  EXPECT_EQ(saved, h.cooked ? 1 : 0) << "the state is saved as it is";
}

INSTANTIATE_TEST_SUITE_P(
    Kitchen, CookingTable,
    ::testing::Values(Heat{"OnAColdStove", false, false, "Stove", 1.0, false},
                      Heat{"OnALitStove", true, false, "Stove", 0.1, true},
                      Heat{"InAPanOnALitStove", true, false, "Pan", 0.1, true},
                      Heat{"InAPanOnAColdStove", false, false, "Pan", 1.0, false},
                      Heat{"BesideAPanOnALitStove", true, false, "PanBeside", 0.1, true},
                      Heat{"OnASkewerOverAFireFor1_9s", false, true, "Skewer", 1.9, false},
                      Heat{"OnASkewerOverAFireFor2s", false, true, "Skewer", 2.05, true},
                      Heat{"OnASkewerOverAColdFire", false, false, "Skewer", 3.0, false}),
    [](const ::testing::TestParamInfo<Heat>& info) { return std::string(info.param.name); });

TEST_F(Cooking, FoodOnAStoveIsCookedOnceTheStoveIsLitAndStaysCookedWhenItGoesOut) {
  Room({Stove(k_StoveAt, 0, Pan("Pan", {0.7f, 1.0f})), Food("Egg", k_EggAt), Food("Fish", {-5, -2})});
  Carry(k_Grab, {0.7f, -0.45f});
  Carry({-5, -1.8f}, k_OnStove);
  Seconds(0.5);
  EXPECT_FALSE(Cooked("Egg"));
  EXPECT_FALSE(Cooked("Fish"));
  EXPECT_FALSE(Playing("Stove_Smoke"));
  Tap(k_Knob);
  EXPECT_EQ(TheStove()->State(), StoveObj::EState::On);
  EXPECT_EQ(Get<SwitchableSprite>("Stove")->GetCurrentId(), 1) << "the tap shows the lit look";
  EXPECT_TRUE(Cooked("Egg")) << "in the pan";
  EXPECT_TRUE(Cooked("Fish")) << "on the stove beside the pan";
  EXPECT_TRUE(Playing("Stove_Smoke"));
  EXPECT_TRUE(Playing("Pan_Sizzle"));
  Tap(k_Knob);
  EXPECT_EQ(TheStove()->State(), StoveObj::EState::Off);
  EXPECT_EQ(Get<SwitchableSprite>("Stove")->GetCurrentId(), 0);
  EXPECT_FALSE(Playing("Stove_Smoke"));
  EXPECT_FALSE(Playing("Pan_Sizzle"));
  EXPECT_TRUE(Cooked("Egg")) << "no way back to raw";
  EXPECT_TRUE(Cooked("Fish"));
}

// Heat works at the end of a frame, never at once: the stove from the frame after food arrives,
// a hot pan in the frame it arrives.
TEST_F(Cooking, CookingWaitsForTheEndOfTheFrame) {
  Room({Stove(k_StoveAt, 1, Pan("Pan", {0.7f, 1.0f})), Food("Egg", k_EggAt), Food("Fish", {-4, -2})});
  TheStove()->AttachChild(Obj("Egg")->GetTransform());
  Get<CookwareObj>("Pan")->AttachChild(Obj("Fish")->GetTransform());
  EXPECT_FALSE(Cooked("Egg"));
  EXPECT_FALSE(Cooked("Fish"));
  Frames(1);
  EXPECT_TRUE(Cooked("Egg"));
  EXPECT_TRUE(Cooked("Fish"));
}

TEST_F(Cooking, ACharcoalStoveIgnoresTapsAndCooksWhatArrives) {
  Room({Stove(k_StoveAt, 1), Food("Egg", k_EggAt)});
  EXPECT_EQ(TheStove()->State(), StoveObj::EState::On);
  EXPECT_EQ(Get<SwitchableSprite>("Stove")->GetCurrentId(), 1) << "lit from its start";
  TheStove()->Despatch(EMsgType::Tap);
  EXPECT_EQ(TheStove()->State(), StoveObj::EState::On);
  Carry(k_Grab, k_OnStove);
  Frames(2);
  EXPECT_TRUE(Cooked("Egg"));
}

TEST_F(Cooking, PansGoInTheMiddleOfAnyStoveAndFoodKeepsItsX) {
  Room({Stove(k_StoveAt), Pan("Pan", {-6, -2}), Pan("Pan2", {6, -2}), Food("Egg", {-9, -2})});
  StoveObj* stove = TheStove();
  for (const char* pan : {"Pan", "Pan2"}) {
    auto* p = Get<CookwareObj>(pan);
    EXPECT_TRUE(stove->IsPutable(p)) << pan;
    const glm::vec2 at = stove->GetPositionToPut(p);
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y, -1.1f, 1e-5f) << "the middle of the cooking top";
  }
  const glm::vec2 egg = stove->GetPositionToPut(Get<RawFoodObj>("Egg"));
  EXPECT_TRUE(std::isinf(egg.x));
  EXPECT_NEAR(egg.y, -1.1f, 1e-5f);
  // A pan takes what fits in it; the skewer takes raw food only, hung by its middle.
  auto* pan = Get<CookwareObj>("Pan");
  EXPECT_TRUE(pan->IsPutable(Get<RawFoodObj>("Egg")));
  EXPECT_FALSE(pan->IsPutable(stove)) << "wider than the pan";
  EXPECT_TRUE(std::isinf(pan->GetPositionToPut(Get<RawFoodObj>("Egg")).x));
}

TEST_F(Cooking, TheSkewerTakesRawFoodOnlyAndWaitsForTheFire) {
  Room({Fire({0, -2}, false), Skewer({0, -1}), Food("Egg", k_EggAt), Food("Rice", {-4, -2}, true, 1)});
  auto* skewer = Get<SkewerObj>("Skewer");
  EXPECT_TRUE(skewer->IsPutable(Get<RawFoodObj>("Egg")));
  EXPECT_FALSE(skewer->IsPutable(Get<FoodPackObj>("Rice")));
  const glm::vec2 at = skewer->GetPositionToPut(Get<RawFoodObj>("Egg"));
  EXPECT_NEAR(at.y, -1.0f - 0.2f, 1e-5f) << "the piece hangs with its middle on the stick";
  Carry(k_Grab, {0, -0.8f});
  Seconds(3);
  EXPECT_FALSE(Cooked("Egg")) << "the fire is out";
  // Lit: two seconds later it is cooked, even when the fire goes out meanwhile.
  Get<TestFire>("Fire")->firing = true;
  Seconds(0.5);
  Get<TestFire>("Fire")->firing = false;
  Seconds(1.4);
  EXPECT_FALSE(Cooked("Egg"));
  Seconds(0.2);
  EXPECT_TRUE(Cooked("Egg"));
}

// Packs: lying in the pan when the stove is lit only an opened one is cooked; dropped into a hot
// pan a still wrapped one is cooked too.
TEST_F(Cooking, PacksAreCookedOpenedOrWhenDroppedIntoAHotPan) {
  Room({Stove(k_StoveAt, 0, Pan("Pan", {0.7f, 1.0f})), Food("Wrapped", {-6, -2}, true, 0),
        Food("Opened", {-4, -2}, true, 1), Food("Late", {-8, -2}, true, 0)});
  auto state = [&](const char* n) { return Get<FoodPackObj>(n)->State(); };
  Carry({-6, -1.8f}, {0.5f, -0.45f});
  Carry({-4, -1.8f}, {0.9f, -0.45f});
  Frames(30);
  ASSERT_EQ(Obj("Wrapped")->GetTransform().Parent(), &Obj("Pan")->GetTransform());
  ASSERT_EQ(Obj("Opened")->GetTransform().Parent(), &Obj("Pan")->GetTransform());
  Tap(k_Knob);
  EXPECT_EQ(state("Wrapped"), FoodPackObj::EState::Pack);
  EXPECT_EQ(state("Opened"), FoodPackObj::EState::Cooked);
  Carry({-8, -1.8f}, {0.7f, -0.45f});
  Frames(3);
  EXPECT_EQ(state("Late"), FoodPackObj::EState::Cooked);
  EXPECT_EQ(Tint("Late"), glm::vec4(0.6f, 0.4f, 0.2f, 1.0f));
}

TEST_F(Cooking, ACookedEggReportsItsQuestARawOneDoesNot) {
  std::vector<int> reports;
  SetQuestReporter([&](EQuestId id, const glm::vec3&) { reports.push_back(int(id)); });
  Room({Food("Egg", k_EggAt)});
  auto* egg = Get<RawFoodObj>("Egg");
  egg->QuestComplete();
  EXPECT_TRUE(reports.empty()) << "a raw egg is no fried egg";
  egg->CookIt();
  egg->QuestComplete();
  EXPECT_EQ(reports, std::vector<int>{9});
  // Eaten and back at its place, it is raw again.
  egg->MyReset();
  EXPECT_FALSE(Cooked("Egg"));
  EXPECT_EQ(Tint("Egg"), glm::vec4(1.0f));
  SetQuestReporter({});
}

// A lit stove, an egg cooked in the pan and a fish half-way (on the cold skewer) are found again
// after leaving the room and after a restart; the stove is lit whichever of it and its switcher
// starts first.
class CookingKept : public Cooking, public ::testing::WithParamInterface<bool> {};

TEST_P(CookingKept, TheLitStoveAndTheCookedFoodAreKept) {
  const bool switcherFirst = GetParam();
  const std::string room = SmallRoomJson({Stove(k_StoveAt, 0, Pan("Pan", {0.7f, 1.0f}), switcherFirst),
                                     Fire({8, -2}, false), Skewer({8, -1}), Food("Egg", k_EggAt),
                                     Food("Fish", {-4, -2}), Food("Meat", {-8, -2})});
  ASSERT_TRUE(LoadScene("Kitchen", room));
  Frames(3);
  Tap(k_Knob);
  Carry(k_Grab, {0.7f, -0.45f});
  Carry({-4, -1.8f}, {8, -0.8f});
  Seconds(1.5);
  ASSERT_TRUE(Cooked("Egg"));
  ASSERT_FALSE(Cooked("Fish"));
  auto expectKept = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(TheStove()->State(), StoveObj::EState::On);
    EXPECT_EQ(Get<SwitchableSprite>("Stove")->GetCurrentId(), 1);
    EXPECT_TRUE(Cooked("Egg"));
    EXPECT_EQ(Tint("Egg"), glm::vec4(0.6f, 0.4f, 0.2f, 1.0f));
    EXPECT_EQ(Obj("Egg")->GetTransform().Parent(), &Obj("Pan")->GetTransform());
    EXPECT_FALSE(Cooked("Fish")) << "still waiting for the fire";
    EXPECT_EQ(Obj("Fish")->GetTransform().Parent(), &Obj("Skewer")->GetTransform());
    EXPECT_FALSE(Cooked("Meat"));
  };
  ASSERT_TRUE(LoadScene("Hall", SmallRoomJson({})));
  Frames(3);
  ASSERT_TRUE(LoadScene("Kitchen", room));
  Frames(3);
  expectKept("left and entered again");
  // The lit stove cooks what arrives after the return.
  Carry({-8, -1.8f}, k_OnStove);
  Frames(3);
  EXPECT_TRUE(Cooked("Meat"));
  Relaunch();
  EXPECT_EQ(TheStove()->State(), StoveObj::EState::On) << "after a restart";
  EXPECT_TRUE(Cooked("Egg"));
  EXPECT_TRUE(Cooked("Meat"));
  EXPECT_FALSE(Cooked("Fish"));
  // The fish left on the skewer still waits for the fire: lit, it is cooked two seconds later.
  Get<TestFire>("Fire")->firing = true;
  for (int i = 0; i < 130; ++i) m_next->Frame(kFrame);
  EXPECT_TRUE(Cooked("Fish"));
}

INSTANTIATE_TEST_SUITE_P(Kitchen, CookingKept, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
  return std::string(info.param ? "SwitcherStartsFirst" : "StoveStartsFirst");
});

}  // namespace
}  // namespace pt::test
