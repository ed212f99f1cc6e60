// The salon's tools in a small room over a real save store: the hair cutting machine with its
// chair and hair-model board, and the comb, spray bottle and dryer held over a character's face.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "characters/character_obj.h"
#include "characters/character_stand_ins.h"
#include "objects/home/seats.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/placement/drag_stuff.h"
#include "fixtures/case_name.h"
#include "game_fixture.h"
#include "objects/salon/salon.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/audio/audio_system.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Sounds = AudioManager::Sounds;
using FaceState = EFaceToolState;

// The girl of the salon: three hair models, her hair-cutting particles, a sprayer effect, and a
// face area tagged like every character's. She stands with her feet at `at`; her face is 2 above.
std::string SalonGirl(glm::vec2 at) {
  return R"({"name": "Girl", "id": "Girl", "tag": "Character", "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + R"(, 0], "components": [
      {"type": "CharacterObj", "m_Place": 2, "_hairCuttingPS": "CutPS", "sprayerEffect": "Girl",
       "currentHairSprite": [{"hairSprite": ["Bob_F", "Bob_B"]}, {"hairSprite": ["Curls_F", "Curls_B"]},
                             {"hairSprite": ["Bun_F", "Bun_B"]}]},
      {"type": "Animator", "states": [{"name": "Still", "index": 0, "loop": true, "length": 1},
        {"name": "SalonSprayer_Play", "index": 1, "loop": false, "length": 1}]},
      {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [1, 2.4], "offset": [0, 1.2]},
      {"type": "GroupSortingOrder", "_renderer": "Girl", "_sortingGroup": "Girl", "_collider": "Girl"},
      {"type": "DragStuff"}],
    "children": [
      {"name": "CutPS", "id": "CutPS", "position": [0, 2, 0], "components": [{"type": "ParticleSystem", "playOnAwake": false},
        {"type": "PlayableParticleSystem", "_particleSytem": "CutPS"}]},
      {"name": "GirlFace", "tag": "Tap_Touch_Collider", "position": [0, 2, 0], "components": [
        {"type": "BoxCollider2D", "size": [0.6, 0.6]}]}]})";
}

// A piece of the salon a finger reaches: drawn and picked like the room's props, carrying
// `components` (JSON, each led by a comma) and its box of `size`.
std::string Piece(const std::string& name, glm::vec2 at, glm::vec2 size, const std::string& components) {
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + R"(, 0], "components": [{"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [)" + std::to_string(size.x) + ", " + std::to_string(size.y) + R"(]},
      {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" +
         name + R"("})" + components + "]}";
}

// The salon chair at x 0 with its seat, the machine over it, the board of three styles and its
// Next and Previous buttons. The machine's tap switches it on (and, running, off again).
std::string CuttingCorner() {
  return R"({"name": "SalonChair", "id": "SalonChair", "position": [0, -2, 0], "components": [
      {"type": "ChairObj", "_surface": "SalonSeat"}, {"type": "BoxCollider2D", "size": [1.4, 1.4], "offset": [0, 0.7]}],
      "children": [{"name": "SalonSeat", "id": "SalonSeat", "position": [0, 0.7, 0], "components": [
        {"type": "BoxCollider2D", "size": [1.4, 0.2]}]}]},
    )" + Piece("Machine", {0, 3}, {1, 1}, R"(,
      {"type": "HairCuttingMachine", "currentSprite": "Machine", "_Chair": "SalonChair", "currentHairModel": "Board",
       "_sound": 27, "m_questIdentity": 25},
      {"type": "SwitchableSprite", "_isLooping": true, "_switchInfos": {"spriteTarget": "Machine",
        "data": [{"spritesToSwitch": "Machine_Off"}, {"spritesToSwitch": "Machine_On"}]}},
      {"type": "SwitchableSpriteOnTap", "_switchable": "Machine"})") + R"(,
    {"name": "Board", "id": "Board", "position": [-4, 3, 0], "components": [
      {"type": "HairModel", "_switchableModel": "Board"}, {"type": "SpriteRenderer"},
      {"type": "SwitchableSprite", "_isLooping": true, "_switchInfos": {"spriteTarget": "Board",
        "data": [{"spritesToSwitch": "Style_Bob"}, {"spritesToSwitch": "Style_Curls"}, {"spritesToSwitch": "Style_Bun"}]}}]},
    )" + Piece("BoardNext", {-3, 2}, {0.6f, 0.6f}, R"(, {"type": "HaiCutingMachineBtn", "_type": 1, "_hairModel": "Board",
      "_sound": 2}, {"type": "Tap2D", "_keloGameObject": "BoardNext"})") + ", " +
         Piece("BoardPrevious", {-5, 2}, {0.6f, 0.6f}, R"(, {"type": "HaiCutingMachineBtn", "_type": 0, "_hairModel": "Board"},
      {"type": "Tap2D", "_keloGameObject": "BoardPrevious"})");
}

// A face tool of component `type` at `at`: a box the finger takes it by, a trigger box of the same
// size, and, when `draggable`, the drag behaviour the room's tools have (at rest it does not count
// as held).
std::string Tool(const std::string& name, const std::string& type, glm::vec2 at, bool draggable,
                 const std::string& fields = "") {
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
         std::to_string(at.y) + R"(, 0], "components": [
      {"type": ")" + type + R"(", ")" + (type == "CombObj" ? "playableAnim" : "playAbleAnim") + R"(": ")" + name + "\"" + fields + R"(},
      {"type": "Animator", "states": [{"name": "S0", "index": 0, "loop": true, "length": 1},
        {"name": "S1", "index": 1, "loop": true, "length": 1}, {"name": "S2", "index": 2, "loop": true, "length": 1},
        {"name": "S3", "index": 3, "loop": true, "length": 1}, {"name": "S4", "index": 4, "loop": true, "length": 1},
        {"name": "S5", "index": 5, "loop": true, "length": 1}, {"name": "S6", "index": 6, "loop": true, "length": 1}]},
      {"type": "PlayableAnim", "_animator": ")" + name + R"(", "_stateCount": 7},
      {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [0.4, 0.4]}, {"type": "BoxCollider2D", "isTrigger": true, "size": [0.4, 0.4]},
      {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" +
         name + R"("})" + (draggable ? R"(, {"type": "DragStuff"})" : "") + "]}";
}

std::string DryerAir() {
  return R"({"name": "Air", "id": "Air", "components": [{"type": "ParticleSystem", "playOnAwake": false},
      {"type": "PlayableParticleSystem", "_particleSytem": "Air"}]})";
}

class Salon : public GameFixture {
 protected:
  Salon() : m_data(Dir() / "data") {
    SoundFlag::Set(true);
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    m_store = AddStoreAndSound(GetEngine(), m_data);
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
  }
  ~Salon() override {
    SetQuestReporter({});
    m_next.reset();
  }


  void Room(std::initializer_list<std::string> objects) {
    ASSERT_TRUE(LoadScene("Room2", SmallRoomJson(objects))) << log::LastLines();
    Frames(3);
  }

  // The first live object of that name in the running launch (the fixture's, or the next one).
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
  static CharacterObj* Girl() { return Get<CharacterObj>("Girl"); }
  static HairCuttingMachine* Machine() { return Get<HairCuttingMachine>("Machine"); }
  static bool Cutting() { return Get<PlayableParticleSystem>("CutPS")->IsPlaying(); }
  static bool Playing(Sounds sound) { return AudioManager::GetInstance()->IsPlaying(sound); }

  void Seat() {
    Get<ChairObj>("SalonChair")->AttachChild(Girl()->GetTransform());
    Frames(1);
  }
  void SwitchOn() {
    Get<SwitchableSprite>("Machine")->Switch(1, false);
    Frames(1);
  }
  // The salon with the girl seated, the board on `style` and the machine switched on.
  void CuttingTo(int style) {
    Room({SalonGirl({4, -2}), CuttingCorner()});
    for (int i = 0; i < style; ++i) Get<HairModel>("Board")->OnNextButton();
    Seat();
    SwitchOn();
  }
  void Seconds(double s) { Frames(int(s / kFrame + 0.5)); }
  void MoveTo(const std::string& name, glm::vec2 at) {
    Obj(name)->GetTransform().SetPosition(glm::vec3(at, 0.0f));
    Frames(2);
  }
  void Tap(glm::vec2 at) {
    Down(at);
    Up(at);
    Frames(1);
  }

  // Ends this launch and starts the next on the same save folder, in the same room.
  void Relaunch() { ASSERT_TRUE(GameFixture::Relaunch(m_next, m_store, m_data, "Room2")); }

  std::filesystem::path m_data;
  SaveStore* m_store = nullptr;
  std::unique_ptr<Engine> m_next;
  std::vector<int> m_reports;  // the quest goals reported, by identity
};

// Cutting -----------------------------------------------------------------------------------------

TEST_F(Salon, TheBoardsButtonsChooseTheStyleAndATapSwitchesTheMachineOn) {
  Room({SalonGirl({4, -2}), CuttingCorner()});
  HairModel* board = Get<HairModel>("Board");
  ASSERT_EQ(board->GetHairModel(), 0);
  Tap({-3, 2});
  EXPECT_EQ(board->GetHairModel(), 1) << "Next";
  Tap({-3, 2});
  EXPECT_EQ(board->GetHairModel(), 2);
  Tap({-3, 2});
  EXPECT_EQ(board->GetHairModel(), 0) << "the board goes round";
  Tap({-5, 2});
  EXPECT_EQ(board->GetHairModel(), 2) << "Previous, round the other way";
  Get<HaiCutingMachineBtn>("BoardNext")->Despatch(EMsgType::Touch);
  EXPECT_EQ(board->GetHairModel(), 2) << "only a tap moves the board";

  EXPECT_FALSE(Machine()->IsRunning());
  Tap({0, 3});
  EXPECT_TRUE(Machine()->IsRunning()) << "the machine's own switcher turns it on";
  EXPECT_FALSE(Cutting()) << "nobody in the chair";
}

TEST_F(Salon, ASeatedCharacterIsCutInTwoSecondsToTheBoardsStyle) {
  Room({SalonGirl({4, -2}), CuttingCorner()});
  Get<HairModel>("Board")->OnNextButton();
  Get<HairModel>("Board")->OnNextButton();
  Seat();
  EXPECT_FALSE(Cutting()) << "the machine is off";
  SwitchOn();
  EXPECT_TRUE(Cutting());
  EXPECT_TRUE(Playing(Sounds::Hair_cutting));
  EXPECT_EQ(Machine()->CuttingCharacter(), Girl());
  EXPECT_EQ(Girl()->GetHairStyle(), -1) << "not yet";

  Seconds(1.8);
  EXPECT_TRUE(Machine()->IsRunning()) << "still cutting before 2 s";
  Seconds(0.3);
  EXPECT_FALSE(Machine()->IsRunning()) << "switched itself off";
  EXPECT_EQ(Girl()->GetHairStyle(), 2) << "the board's style";
  EXPECT_EQ(m_reports, std::vector<int>{int(EQuestId::UseHairMachine)}) << "one goal for one cut";
  Frames(1);
  EXPECT_FALSE(Cutting()) << "the next frame stops the particles";
  EXPECT_FALSE(Playing(Sounds::Hair_cutting));
  EXPECT_EQ(Machine()->CuttingCharacter(), nullptr);

  // Switched on again with the same style chosen: a new cut, the same hair.
  Get<HairModel>("Board")->OnPreviousButton();
  SwitchOn();
  Seconds(2.1);
  EXPECT_EQ(Girl()->GetHairStyle(), 1);
}

TEST_F(Salon, AHattedCharacterIsNotCutEvenWithTheMachineRunning) {
  Room({SalonGirl({4, -2}), CuttingCorner(), Prop("Cap", {4, 1}, {0.5f, 0.3f})});
  Girl()->SetCharacterHat(Obj("Cap"));
  Seat();
  SwitchOn();
  EXPECT_FALSE(Cutting());
  EXPECT_FALSE(Playing(Sounds::Hair_cutting));
  Seconds(2.5);
  EXPECT_TRUE(Machine()->IsRunning()) << "it runs on, cutting nothing";
  EXPECT_EQ(Girl()->GetHairStyle(), -1);
  EXPECT_TRUE(m_reports.empty());

  // Hat off in the chair: the cut begins.
  Girl()->SetCharacterHat(nullptr);
  Frames(1);
  EXPECT_TRUE(Cutting());
}

// Lifted out of the chair by the finger during the cut: the particles and the sound stop that
// frame, and the cut started for her still ends: the machine goes off and she has the new hair.
TEST_F(Salon, ACharacterLiftedOutOfTheChairMidCutStopsAtOnceAndIsStillCut) {
  CuttingTo(1);
  Seconds(0.5);
  ASSERT_TRUE(Cutting());
  const glm::vec2 body(Girl()->GetTransform().Position() + glm::vec3(0.0f, 0.8f, 0.0f));
  Down(body);
  ASSERT_EQ(Girl()->GetTransform().Parent(), nullptr) << "the finger took her off the chair";
  Frames(1);
  EXPECT_FALSE(Cutting()) << "particles stopped at once";
  EXPECT_FALSE(Playing(Sounds::Hair_cutting)) << "sound stopped at once";
  EXPECT_EQ(Machine()->CuttingCharacter(), nullptr);
  EXPECT_TRUE(Machine()->IsRunning()) << "the machine itself runs on until the cut's end";

  for (int i = 1; i <= 4; ++i) {
    const glm::vec2 s = Screen(body + glm::vec2(1.0f * float(i), 0.0f));
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  Up(body + glm::vec2(4.0f, 0.0f));
  Seconds(1.6);
  EXPECT_FALSE(Machine()->IsRunning()) << "switched off 2 s after it started";
  EXPECT_EQ(Girl()->GetHairStyle(), 1) << "the girl it started for has the new hair";
  EXPECT_FALSE(Cutting());
}

TEST_F(Salon, ACharacterGoneBeforeTheCutEndsStillSwitchesTheMachineOff) {
  CuttingTo(0);
  Seconds(0.5);
  Engine::Get().Destroy(Obj("Girl"));
  Seconds(1.7);
  EXPECT_FALSE(Machine()->IsRunning());
}

// Hidden mid-cut (its routines end with it), the machine cuts again once shown.
TEST_F(Salon, AMachineHiddenMidCutCutsAgainOnceShown) {
  CuttingTo(1);
  Seconds(0.5);
  Obj("Machine")->SetActive(false);
  Seconds(2.0);
  EXPECT_EQ(Girl()->GetHairStyle(), -1) << "the hidden machine's cut ended with it";
  Obj("Machine")->SetActive(true);
  Frames(1);
  ASSERT_TRUE(Machine()->IsRunning());
  Seconds(2.1);
  EXPECT_FALSE(Machine()->IsRunning());
  EXPECT_EQ(Girl()->GetHairStyle(), 1);
}

TEST_F(Salon, ACutIsKeptWhenTheRoomIsLeftAndAcrossARestart) {
  CuttingTo(2);
  Seconds(2.2);
  ASSERT_EQ(Girl()->GetHairStyle(), 2);

  ASSERT_TRUE(LoadScene("Hall", SmallRoomJson({})));
  Frames(2);
  ASSERT_TRUE(GetEngine().LoadScene("Room2"));
  Frames(3);
  EXPECT_EQ(Girl()->GetHairStyle(), 2) << "back in the room";
  EXPECT_FALSE(Machine()->IsRunning()) << "the machine came back off";

  Relaunch();
  EXPECT_EQ(Girl()->GetHairStyle(), 2) << "after a restart";
  EXPECT_FALSE(Get<HairCuttingMachine>("Machine")->IsRunning());
}

TEST_F(Salon, AStoredHairModelTheCharacterNoLongerHasIsForgotten) {
  Room({SalonGirl({4, -2})});
  CharacterObj::SaveData kept;
  kept.hairIndex = 7;
  m_store->Save("Girl", kept, "Deleteable/CharacterState.save");
  ASSERT_TRUE(GetEngine().LoadScene("Room2"));
  Frames(3);
  EXPECT_EQ(Girl()->GetHairStyle(), -1);
  Girl()->ChangeHairModel(5);
  EXPECT_EQ(Girl()->GetHairStyle(), -1) << "no such model: nothing changes";
}

// Face tools --------------------------------------------------------------------------------------

// The girl's face is at (0, 0); the tools' places beside it, and one away from her.
const glm::vec2 k_LeftOfFace{-0.35f, 0.0f};
const glm::vec2 k_RightOfFace{0.35f, 0.0f};
const glm::vec2 k_Away{8.0f, 3.0f};

struct DryerMove {
  std::string label;
  std::vector<glm::vec2> path;  // from k_Away
  FaceState state;              // after the last step
  int index;                    // the animation index the last step plays
};

class DryerMoves : public Salon, public ::testing::WithParamInterface<DryerMove> {};

TEST_P(DryerMoves, PlayTheTransitionsAnimation) {
  const DryerMove& m = GetParam();
  Room({SalonGirl({0, -2}), Tool("Dryer", "DrayerObj", k_Away, false, R"(, "_PSDusty": "Air")"), DryerAir()});
  for (const glm::vec2& at : m.path) MoveTo("Dryer", at);
  DrayerObj* dryer = Get<DrayerObj>("Dryer");
  EXPECT_EQ(dryer->GetState(), m.state);
  EXPECT_EQ(Get<PlayableAnim>("Dryer")->GetCurrentId(), m.index);
  EXPECT_EQ(Playing(Sounds::Hair_drying), m.state != FaceState::Idle);
  EXPECT_EQ(Get<PlayableParticleSystem>("Air")->IsPlaying(), m.state != FaceState::Idle);
}

INSTANTIATE_TEST_SUITE_P(
    Salon, DryerMoves,
    ::testing::Values(DryerMove{"idle to right", {k_RightOfFace}, FaceState::Right, 1},
                      DryerMove{"left to right", {k_LeftOfFace, k_RightOfFace}, FaceState::Right, 6},
                      DryerMove{"idle to left", {k_LeftOfFace}, FaceState::Left, 3},
                      DryerMove{"right to left", {k_RightOfFace, k_LeftOfFace}, FaceState::Left, 5},
                      DryerMove{"right to idle", {k_RightOfFace, k_Away}, FaceState::Idle, 2},
                      DryerMove{"left to idle", {k_LeftOfFace, k_Away}, FaceState::Idle, 4}),
    [](const auto& info) { return CaseName(info.param.label); });

TEST_F(Salon, ADryerLyingStillOnAFaceDoesNothingUntilTheFingerHoldsIt) {
  Room({SalonGirl({0, -2}), Tool("Dryer", "DrayerObj", k_RightOfFace, true)});
  Frames(3);
  EXPECT_EQ(Get<DrayerObj>("Dryer")->GetState(), FaceState::Idle);
  EXPECT_FALSE(Playing(Sounds::Hair_drying));

  // The finger takes it off her face (by its end clear of her body) and brings it back: a held
  // dryer follows the finger's point.
  const glm::vec2 grip = k_RightOfFace + glm::vec2(0.17f, 0.0f);
  Down(grip);
  for (const glm::vec2 at : {grip + glm::vec2(1, 0), grip + glm::vec2(2, 0), grip + glm::vec2(1, 0), k_RightOfFace, k_RightOfFace})
    FrameWith([&](Input& in) { in.FingerMove(0, Screen(at)); });
  Frames(1);
  EXPECT_EQ(Get<DrayerObj>("Dryer")->GetState(), FaceState::Right) << "held on the face's right";
  EXPECT_TRUE(Playing(Sounds::Hair_drying));
}

TEST_F(Salon, ASprayerSpraysTowardsTheFaceAndTheCharacterPlaysItsEffect) {
  Room({SalonGirl({0, -2}), Tool("Sprayer", "SprayerObj", k_Away, false)});
  SprayerObj* sprayer = Get<SprayerObj>("Sprayer");
  MoveTo("Sprayer", k_LeftOfFace);
  EXPECT_EQ(sprayer->GetState(), FaceState::Left);
  EXPECT_EQ(Obj("Sprayer")->GetTransform().LocalEulerAngles(), glm::vec3(0, 180, 0)) << "mirrored, facing her";
  EXPECT_TRUE(Playing(Sounds::Spray2));
  EXPECT_TRUE(Get<Animator>("Girl")->IsInState(CharacterObj::k_SprayerEffectName));

  MoveTo("Sprayer", k_RightOfFace);
  EXPECT_EQ(sprayer->GetState(), FaceState::Right);
  EXPECT_EQ(Obj("Sprayer")->GetTransform().LocalEulerAngles(), glm::vec3(0));

  MoveTo("Sprayer", k_Away);
  EXPECT_EQ(sprayer->GetState(), FaceState::Idle);
  EXPECT_FALSE(Playing(Sounds::Spray2));
}

TEST_F(Salon, ASprayerAtRestIsIdleEvenOnAFace) {
  Room({SalonGirl({0, -2}), Tool("Sprayer", "SprayerObj", k_LeftOfFace, true)});
  Frames(3);
  EXPECT_EQ(Get<SprayerObj>("Sprayer")->GetState(), FaceState::Idle);
  EXPECT_FALSE(Playing(Sounds::Spray2));
}

TEST_F(Salon, ACombCombsOnlyWhileHeldOnAFace) {
  Room({SalonGirl({0, -2}), Tool("Comb", "CombObj", k_Away, false)});
  CombObj* comb = Get<CombObj>("Comb");
  PlayableAnim* anim = Get<PlayableAnim>("Comb");
  comb->Despatch(EMsgType::Touch);
  Frames(2);
  EXPECT_EQ(anim->GetCurrentId(), 0) << "held, but no face";
  MoveTo("Comb", k_RightOfFace);
  EXPECT_EQ(anim->GetCurrentId(), 1) << "held on the face";
  comb->Despatch(EMsgType::Release);
  Frames(2);
  EXPECT_EQ(anim->GetCurrentId(), 0) << "let go on the face";
  comb->Despatch(EMsgType::Touch);
  Frames(2);
  ASSERT_EQ(anim->GetCurrentId(), 1);
  MoveTo("Comb", k_Away);
  EXPECT_EQ(anim->GetCurrentId(), 0) << "off the face";
}

}  // namespace
}  // namespace pt::test
