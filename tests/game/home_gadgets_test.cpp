// The home's music and gadgets in small rooms over a real save store, made from the game's own
// templates: the radio and the disco corner kept across visits (and reporting only the child's
// switch), the dance floor, phones, the camera and its photos, books, the guitar, the power switch,
// and decorations thrown in the bin for good. The real program plays the Sandbox's radio.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "characters/character_obj.h"
#include "cli_fixture.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "economy/object_amount.h"
#include "game_fixture.h"
#include "objects/home/gadgets.h"
#include "objects/kitchen/trash_bin.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Sounds = AudioManager::Sounds;

// Four of these numbers appear again by hand as m_questIdentity in the rooms' JSON below (0, 120,
// 106 and 5), so a change has to be made in both places. No room here sets 46.
constexpr int kRadioQuest = 0, kDiscoQuest = 46, kPhoneQuest = 120, kPhotoQuest = 106, kBookQuest = 5;

// Every Prefabs/Home path that a room below names is in this list. The Deco_Pic entries are named
// by no room: they match the photo names the camera cases expect.
constexpr const char* kTemplates[] = {
    "Prefabs/Home/Radio",  "Prefabs/Home/DanceRug", "Prefabs/Home/DiscoCorner", "Prefabs/Home/Phone_Landline",
    "Prefabs/Home/Phone_Mobile", "Prefabs/Home/Camera", "Prefabs/Home/Book", "Prefabs/Home/Guitar",
    "Prefabs/Home/PowerSwitch", "Prefabs/Home/Vase", "Prefabs/Home/BottleDeco",
    "Prefabs/Decos/Deco_Pic4", "Prefabs/Decos/Deco_Pic5", "Prefabs/Decos/Deco_Pic6", "Prefabs/Decos/Deco_Pic7",
    "Prefabs/Decos/Deco_Pic8",
};

// Keeps the JSON of the current room and all quest reports of one test, so that a room can be left
// and loaded again and its reports compared before and after.
class Gadgets : public GameFixture {
 protected:
  Gadgets() : m_data(Dir() / "data") {
    SoundFlag::Set(true);
    for (const char* path : kTemplates) UseGameTemplate(path);
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    m_store = AddStoreAndSound(GetEngine(), m_data);
    // The callback holds `this` and writes into m_reports, so it must not outlive the fixture. Ids
    // are stored as plain ints to compare directly with the constants above.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { m_reports.push_back(int(id)); });
    // Shared counters are reached by name through a static call, so they are dropped here and
    // again in the destructor to keep one test's amounts out of the next.
    ObjectAmount::ForgetAllShared();
  }
  ~Gadgets() override {
    // Runs before m_reports is destroyed and before the base class tears down, so a report made
    // during that teardown cannot write into a vector that is gone.
    SetQuestReporter({});
    ObjectAmount::ForgetAllShared();
  }

  // Loads the room always as "Room6" and keeps its JSON for ReEnter. ASSERT_TRUE needs a function
  // returning void, so the loading helpers hand nothing back.
  void Room(std::initializer_list<std::string> objects) {
    m_room = SmallRoomJson(objects);
    ASSERT_TRUE(LoadScene("Room6", m_room)) << log::LastLines();
    Frames(3);
  }
  // Leaves for another room and comes back.
  void ReEnter() {
    // The room is loaded again from the same JSON, so whatever differs from that JSON afterwards
    // must have been kept elsewhere. All objects are new after this call: pointers taken before it
    // must be looked up again.
    ASSERT_TRUE(LoadScene("Room5", SceneOf({MainCamera(), R"({"name": "Audio", "components": [{"type": "AudioManager"}]})"})));
    Frames(2);
    ASSERT_TRUE(LoadScene("Room6", m_room));
    Frames(3);
  }

  // Finds the first live object of that name, parts inside a template included, such as
  // DiscoCorner_Switch. Dead objects are skipped, so null also means "destroyed", which the bin
  // tests rely on.
  static GameObject* Obj(const std::string& name) {
    for (GameObject* go : Engine::Get().AllObjects())
      if (go->Name() == name && go->IsAlive()) return go;
    return nullptr;
  }
  // Gives null when no live object has the name. Most callers use the result at once without a
  // check, so the name must exist in the room.
  template <class T>
  static T* Get(const std::string& name) {
    GameObject* go = Obj(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Hands the message straight to the object, past the finger and any hit test, so it shows how a
  // gadget answers but not that it can be touched. TapAt and CarryTo are used where the finger
  // matters.
  static void Tell(const std::string& name, EMsgType msg) { Get<KeloGameObj>(name)->Despatch(msg); }
  static bool Playing(Sounds sound) { return AudioManager::GetInstance()->IsPlaying(sound); }
  // Sets the position directly, with no finger involved, then lets two frames pass so that the
  // caller sees what the new place has caused.
  void MoveTo(const std::string& name, glm::vec2 at) {
    Obj(name)->GetTransform().SetPosition(glm::vec3(at, 0.0f));
    Frames(2);
  }
  static ObjectSaveMgr* Lists() { return ObjectSaveMgr::Instance(); }

  std::filesystem::path m_data;
  SaveStore* m_store = nullptr;
  // Never cleared during a test, so an unchanged content or size after ReEnter proves that
  // restoring a gadget sent no report.
  std::vector<int> m_reports;
  std::string m_room;
};

// The radio ----------------------------------------------------------------------------------------

TEST_F(Gadgets, TheRadioPlaysWhenTappedOnAndReportsOnlyTheChildsSwitch) {
  Room({FromGameTemplate("Radio", "Prefabs/Home/Radio", {0, -2}, R"({"type": "RadioObj", "m_questIdentity": 0})")});
  EXPECT_EQ(Get<RadioObj>("Radio")->State(), RadioObj::EState::Off);
  EXPECT_FALSE(Playing(Sounds::Radio));
  TapAt({0, -1.4f});
  EXPECT_EQ(Get<RadioObj>("Radio")->State(), RadioObj::EState::On);
  EXPECT_TRUE(Playing(Sounds::Radio));
  EXPECT_EQ(Get<PlayableAnim>("Radio")->GetCurrentId(), 1);
  // Comparing the whole vector checks the id and the count together: a second report or a foreign
  // one would fail here too.
  EXPECT_EQ(m_reports, std::vector<int>{kRadioQuest});

  // Coming back to it: playing again, as it was left, and no second report.
  ReEnter();
  EXPECT_EQ(Get<RadioObj>("Radio")->State(), RadioObj::EState::On);
  EXPECT_TRUE(Playing(Sounds::Radio));
  EXPECT_EQ(Get<PlayableAnim>("Radio")->GetCurrentId(), 1);
  EXPECT_EQ(m_reports, std::vector<int>{kRadioQuest}) << "restored without a report";

  TapAt({0, -1.4f});
  EXPECT_FALSE(Playing(Sounds::Radio));
  EXPECT_EQ(Get<PlayableAnim>("Radio")->GetCurrentId(), 0);
  EXPECT_EQ(m_reports, std::vector<int>{kRadioQuest}) << "switching off reports nothing";
  ReEnter();
  EXPECT_EQ(Get<RadioObj>("Radio")->State(), RadioObj::EState::Off);
  EXPECT_FALSE(Playing(Sounds::Radio));
  nlohmann::json dump;
  Get<RadioObj>("Radio")->DumpState(dump);
  EXPECT_EQ(dump["state"], "Off");
}

// A radio left on when only its animation's step was kept is still on, and reports nothing.
TEST_F(Gadgets, ARadioKeptByItsOldAnimationStepIsStillOn) {
  // The step is written while an empty Room6 is loaded; Room then loads Room6 with the radio in
  // it. The test itself saves no State, so the radio has just the AnimId of 1 to go by.
  ASSERT_TRUE(LoadScene("Room6", SceneOf({MainCamera()})));
  ObjectStateSave::Save("Radio", 1, ESaveType::AnimId);
  Frames(1);
  Room({FromGameTemplate("Radio", "Prefabs/Home/Radio", {0, -2})});
  EXPECT_EQ(Get<RadioObj>("Radio")->State(), RadioObj::EState::On);
  EXPECT_TRUE(Playing(Sounds::Radio));
  EXPECT_TRUE(m_reports.empty());
  // Starts at 0 so that the 1 expected below can come only from what the radio itself has saved
  // under State while it was restored.
  int state = 0;
  EXPECT_TRUE(ObjectStateSave::Load("Radio", state, 0, ESaveType::State));
  EXPECT_EQ(state, 1) << "kept the new way from now on";
}

// The Room5 loaded here holds just a camera, without the Audio object that ReEnter adds, so the
// radio's sound has to end with its own room.
TEST_F(Gadgets, LeavingTheRoomSilencesTheRadio) {
  Room({FromGameTemplate("Radio", "Prefabs/Home/Radio", {0, -2})});
  Tell("Radio", EMsgType::Tap);
  ASSERT_TRUE(Playing(Sounds::Radio));
  ASSERT_TRUE(LoadScene("Room5", SceneOf({MainCamera()})));
  Frames(2);
  EXPECT_FALSE(Playing(Sounds::Radio));
}

// The disco corner ---------------------------------------------------------------------------------

TEST_F(Gadgets, TheDiscoSwitchStepsTheLevelsAndTheFloorDancesOnlyAboveZero) {
  // The kid stands at the same point as the disco corner and so is on its floor from the start;
  // the check for None before the first tap shows that being there is not enough to dance.
  Room({FromGameTemplate("Disco", "Prefabs/Home/DiscoCorner", {0, -2}), KidWithFace("Kid", {0, -2})});
  auto* disco = Get<DiscoBallControllerObj>("DiscoCorner_Switch");
  ASSERT_NE(disco, nullptr);
  auto* kid = Get<CharacterObj>("Kid");
  Frames(3);
  EXPECT_EQ(kid->GetCharacterState(), ECharacterStates::None);

  struct Step {
    int level;
    const char* music;
    bool turning;
    bool dancing;
  };
  // The rows depend on their order, as each is one tap after the row before: the level goes 0, 1,
  // 2 and back to 0. The expected report count runs 1, 2, 2.
  const Step steps[] = {{1, "Dance1", true, true}, {2, "Dance2", true, true}, {0, "", false, false}};
  int reports = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("level " + std::to_string(s.level));
    disco->Despatch(EMsgType::Tap);
    Frames(3);
    EXPECT_EQ(disco->Level(), s.level);
    EXPECT_EQ(Get<SwitchableSprite>("DiscoCorner_Switch")->GetCurrentId(), s.level);
    nlohmann::json ball;
    Get<DiscoBallObj>("DiscoCorner_Ball")->DumpState(ball);
    EXPECT_EQ(ball["music"], s.music);
    EXPECT_EQ(ball["turning"], s.turning);
    // Compares two truth values, so the row with level 0 also demands that the kid has stopped
    // dancing.
    EXPECT_EQ(kid->GetCharacterState() == ECharacterStates::Dancing, s.dancing);
    if (s.level > 0) ++reports;
    EXPECT_EQ(std::count(m_reports.begin(), m_reports.end(), kDiscoQuest), reports) << "a step above 0 reports, the step back to 0 does not";
  }
}

// Two taps give level 2 and two reports. A restore that tapped its way up again would add reports,
// so the size staying 2 shows the level is set directly.
TEST_F(Gadgets, TheDiscoLevelIsKeptAndComesBackWithoutAReport) {
  Room({FromGameTemplate("Disco", "Prefabs/Home/DiscoCorner", {0, -2})});
  Tell("DiscoCorner_Switch", EMsgType::Tap);
  Tell("DiscoCorner_Switch", EMsgType::Tap);
  ASSERT_EQ(m_reports.size(), 2u);
  ReEnter();
  EXPECT_EQ(Get<DiscoBallControllerObj>("DiscoCorner_Switch")->Level(), 2);
  EXPECT_TRUE(Playing(Sounds::Dance2));
  EXPECT_FALSE(Playing(Sounds::Dance1));
  EXPECT_EQ(m_reports.size(), 2u) << "restored without a report";
  nlohmann::json dump;
  Get<DiscoBallControllerObj>("DiscoCorner_Switch")->DumpState(dump);
  EXPECT_EQ(dump["level"], 2);
}

TEST_F(Gadgets, OnlyAStandingUntouchedCharacterInTheRoomDances) {
  // The rug's _discoController names the radio, so the radio's switch decides the dancing here and
  // no disco corner is needed. The radio stands at x 6, away from the kid on the rug.
  Room({FromGameTemplate("Radio", "Prefabs/Home/Radio", {6, -2}),
        FromGameTemplate("Rug", "Prefabs/Home/DanceRug", {0, -2}, R"({"type": "DancingArea", "_discoController": "Radio"})"),
        KidWithFace("Kid", {0, -2})});
  auto* kid = Get<CharacterObj>("Kid");
  // The touch comes before the radio is switched on, so the kid is already held at the first
  // moment there is something to dance to.
  kid->Despatch(EMsgType::Touch);
  Tell("Radio", EMsgType::Tap);
  Frames(3);
  EXPECT_NE(kid->GetCharacterState(), ECharacterStates::Dancing) << "held by the finger";
  kid->Despatch(EMsgType::Release);
  Frames(30);
  EXPECT_EQ(kid->GetCharacterState(), ECharacterStates::Dancing);
  Tell("Radio", EMsgType::Tap);
  Frames(3);
  EXPECT_EQ(kid->GetCharacterState(), ECharacterStates::None);
}

// Phones ------------------------------------------------------------------------------------------

TEST_F(Gadgets, ALandlineTalksWhileHeldAndReportsEveryHangUpAMobileNever) {
  // Both phones carry the same quest id, so a report from the mobile would show up as a third
  // entry in m_reports.
  Room({FromGameTemplate("Landline", "Prefabs/Home/Phone_Landline", {-4, -2}, R"({"type": "PhoneObj", "m_questIdentity": 120})"),
        FromGameTemplate("Mobile", "Prefabs/Home/Phone_Mobile", {4, -2}, R"({"type": "PhoneObj", "m_questIdentity": 120})")});
  // Two rounds, because one alone could not tell a report at every hang-up from a report made just
  // once.
  for (int i = 0; i < 2; ++i) {
    Tell("Landline", EMsgType::Touch);
    EXPECT_TRUE(Playing(Sounds::Phonevoice));
    Tell("Landline", EMsgType::Release);
    EXPECT_FALSE(Playing(Sounds::Phonevoice));
  }
  EXPECT_EQ(m_reports, (std::vector<int>{kPhoneQuest, kPhoneQuest}));

  // The mobile's tap lights its screen; it talks from the next frame, and stops when put out.
  TapAt({4, -1.6f});
  Frames(1);
  EXPECT_EQ(Get<SwitchableSprite>("Mobile")->GetCurrentId(), 1);
  EXPECT_TRUE(Playing(Sounds::Phonevoice));
  // The same pair of messages that made the landline report is sent to the lit mobile; the size
  // still being 2 at the end shows that it stays quiet.
  Tell("Mobile", EMsgType::Touch);
  Tell("Mobile", EMsgType::Release);
  TapAt({4, -1.6f});
  Frames(1);
  EXPECT_EQ(Get<SwitchableSprite>("Mobile")->GetCurrentId(), 0);
  EXPECT_FALSE(Playing(Sounds::Phonevoice));
  EXPECT_EQ(m_reports.size(), 2u) << "a mobile never reports";
}

// The camera --------------------------------------------------------------------------------------

struct PicCase {
  // Becomes the suffix of the test's name, so it may hold only characters that GoogleTest accepts
  // there, such as letters and digits.
  const char* name;
  // Upper end of the draw, itself left out: 6 gives pictures 4 and 5. From 5 downwards, zero and
  // negative numbers included, Deco_Pic4 is the one photo left.
  int numberPic;
  std::set<std::string> photos;
};

class CameraPics : public Gadgets, public ::testing::WithParamInterface<PicCase> {};

TEST_P(CameraPics, APhotoIsDrawnFromFourUpToTheNumberOfPictures) {
  Room({FromGameTemplate("Camera", "Prefabs/Home/Camera", {0, -2},
               R"({"type": "CameraObj", "m_numberPic": )" + std::to_string(GetParam().numberPic) + "}")});
  std::set<std::string> seen;
  // With five photos drawn evenly, the chance that 200 draws miss one of them is about 5 *
  // 0.8^200, or 2e-19. Comparing sets then catches both a photo never drawn and one outside the
  // range.
  for (int i = 0; i < 200; ++i) seen.insert(Get<CameraObj>("Camera")->GetRandomPic());
  EXPECT_EQ(seen, GetParam().photos);
}

INSTANTIATE_TEST_SUITE_P(
    Gadgets, CameraPics,
    ::testing::Values(PicCase{"Default", 8, {"Deco_Pic4", "Deco_Pic5", "Deco_Pic6", "Deco_Pic7"}},
                      PicCase{"Nine", 9, {"Deco_Pic4", "Deco_Pic5", "Deco_Pic6", "Deco_Pic7", "Deco_Pic8"}},
                      PicCase{"Six", 6, {"Deco_Pic4", "Deco_Pic5"}},
                      PicCase{"Five", 5, {"Deco_Pic4"}},
                      PicCase{"Four", 4, {"Deco_Pic4"}},
                      PicCase{"Zero", 0, {"Deco_Pic4"}},
                      PicCase{"Negative", -3, {"Deco_Pic4"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gadgets, TheCameraDraggedAgainstAFacePrintsAPhotoBelowItself) {
  Room({FromGameTemplate("Camera", "Prefabs/Home/Camera", {-5, -2}, R"({"type": "CameraObj", "m_questIdentity": 106})"),
        KidWithFace("Kid", {3, -2})});
  // Moved onto the face without the finger: a camera that can be dragged prints only while dragged.
  MoveTo("Camera", {3, -0.45f});
  EXPECT_EQ(Get<CameraObj>("Camera")->Photo(), nullptr);
  // Back to the start, away from the face, so that the drag below brings the camera to it afresh.
  MoveTo("Camera", {-5, -2});
  // The finger takes the camera 0.4 above its position and ends 0.4 above (3, -0.45), so the
  // camera arrives at the very place where MoveTo printed nothing. The drag is the only
  // difference.
  CarryTo({-5, -1.6f}, {3, -0.05f});
  CameraObj* camera = Get<CameraObj>("Camera");
  ASSERT_NE(camera->Photo(), nullptr) << log::LastLines();
  EXPECT_EQ(camera->Photo()->GetTransform().Parent(), &camera->GetTransform()) << "the camera's own";
  // rfind from position 0 can match only at the start, so this checks the beginning of the name
  // and leaves open what follows the underscore.
  EXPECT_EQ(camera->Photo()->Name().rfind(camera->PhotoName() + "_", 0), 0u) << camera->Photo()->Name();
  // The photo is the camera's child, so its local position is measured from the camera and holds
  // wherever the drag ended.
  EXPECT_NEAR(camera->Photo()->GetTransform().LocalPosition().y, -0.35f, 1e-3f) << "half the camera's box below";
  EXPECT_TRUE(Playing(Sounds::Printer));
  EXPECT_EQ(m_reports, std::vector<int>{kPhotoQuest});
  EXPECT_FALSE(Lists()->IsCreated(camera->Photo()->Name())) << "no thing of the room's lists";
  // Taken away from the face, the flash ends.
  CarryTo(glm::vec2(Obj("Camera")->GetTransform().Position()) + glm::vec2(0, 0.4f), {-5, -1.6f});
  EXPECT_EQ(Get<PlayableAnim>("Camera")->GetCurrentId(), 0);
}

// Books, the guitar and the bottle -------------------------------------------------------------------

TEST_F(Gadgets, HandHeldGadgetsAnswerACharactersHand) {
  Room({FromGameTemplate("Book", "Prefabs/Home/Book", {-4, -2}, R"({"type": "BookObj", "m_questIdentity": 5})"),
        FromGameTemplate("Guitar", "Prefabs/Home/Guitar", {4, -2})});
  // No character is in the room: the messages of a hand are sent directly, so the test covers the
  // gadget's answer and not the grabbing.
  Tell("Book", EMsgType::CharacterPickUp);
  EXPECT_EQ(Get<SwitchableSprite>("Book")->GetCurrentId(), 1) << "open";
  EXPECT_EQ(m_reports, std::vector<int>{kBookQuest});
  Tell("Book", EMsgType::CharacterPickDown);
  EXPECT_EQ(Get<SwitchableSprite>("Book")->GetCurrentId(), 0) << "closed";

  Tell("Guitar", EMsgType::CharacterPickUp);
  Tell("Guitar", EMsgType::CharacterPickUp);
  EXPECT_TRUE(Playing(Sounds::Guitar1));
  int guitars = 0;
  // IsPlaying would be true for one source or for two, so the sources themselves are counted. One
  // pick-down must then be enough to stop the sound after two pick-ups.
  for (const AudioSourceData& s : AudioManager::GetInstance()->AudioSources())
    if (s.soundEnum == Sounds::Guitar1) ++guitars;
  EXPECT_EQ(guitars, 1) << "not started twice";
  Tell("Guitar", EMsgType::CharacterPickDown);
  EXPECT_FALSE(Playing(Sounds::Guitar1));
}

// The power switch --------------------------------------------------------------------------------

TEST_F(Gadgets, ThePowerSwitchFlipsAndIsKept) {
  Room({FromGameTemplate("Switch", "Prefabs/Home/PowerSwitch", {0, -2})});
  EXPECT_EQ(Get<PowerSwitchObj>("Switch")->State(), PowerSwitchObj::EState::Off);
  TapAt({0, -1.65f});
  EXPECT_EQ(Get<PowerSwitchObj>("Switch")->State(), PowerSwitchObj::EState::On);
  EXPECT_EQ(Get<SwitchableSprite>("Switch")->GetCurrentId(), 1);
  EXPECT_TRUE(Playing(Sounds::Button_machines));
  ReEnter();
  EXPECT_EQ(Get<PowerSwitchObj>("Switch")->State(), PowerSwitchObj::EState::On);
  EXPECT_EQ(Get<SwitchableSprite>("Switch")->GetCurrentId(), 1);
  // A tap after coming back shows that the restored switch turns from On to Off, and that its
  // picture follows.
  TapAt({0, -1.65f});
  EXPECT_EQ(Get<PowerSwitchObj>("Switch")->State(), PowerSwitchObj::EState::Off);
  EXPECT_EQ(Get<SwitchableSprite>("Switch")->GetCurrentId(), 0);
}

// Decorations -------------------------------------------------------------------------------------

// A removable decoration let go over the bin is gone for good, whether it is the scene's own or was
// made during play, and its counter goes down by one.
class DecoInTheBin : public Gadgets, public ::testing::WithParamInterface<bool> {};

TEST_P(DecoInTheBin, IsGoneForGoodAndCountedDown) {
  const bool madeInPlay = GetParam();
  // For the case made in play the room's JSON holds an empty "Spare" object and no vase, so a vase
  // found after ReEnter can come only from the created-object lists.
  Room({BinAt({5, -2}), madeInPlay ? std::string(R"({"name": "Spare", "components": []})")
                                 : FromGameTemplate("Vase", "Prefabs/Home/Vase", {-4, -2},
                                          R"({"type": "DecoObj", "_objectAmount": {"name": "Vases", "m_maxAmount": 3}})")});
  if (madeInPlay) {
    const glm::vec3 at(-4.0f, -2.0f, 0.0f);
    GameObject* made = ObjectCreatorMgr::CreateNamed("Prefabs/Home/Vase", "Vase", &at);
    ASSERT_NE(made, nullptr);
    // CreateNamed makes the object; this call enters it in the lists. The room's JSON knows
    // nothing of this vase, so ReEnter has no other source to make it from.
    Lists()->AddCreatedObj("Vase", "Prefabs/Home/Vase", &made->GetTransform());
    Frames(3);
    ReEnter();
    ASSERT_NE(Obj("Vase"), nullptr) << "made again with the room";
  }
  // Same name and maximum as the _objectAmount in the scene's own vase, so both reach one counter.
  // The vase made in play is given no such counter here, which is why its amount is not compared.
  ObjectAmount* vases = ObjectAmount::Shared("Vases", 3);
  // Raises the amount first so that it has room to go down. The value is read back afterwards
  // instead of being taken as 2.
  vases->Plus(2);
  const int before = vases->CurrentAmount();
  CarryTo({-4, -1.6f}, {5, -1.5f});
  Frames(3);
  EXPECT_EQ(Obj("Vase"), nullptr);
  EXPECT_TRUE(Playing(Sounds::Trash));
  EXPECT_EQ(Get<TrashBinObj>("Bin")->ThrownCount(), 1);
  if (!madeInPlay) {
    EXPECT_EQ(vases->CurrentAmount(), before - 1);
  }
  EXPECT_FALSE(Lists()->IsCreated("Vase"));
  // For the scene's own vase the JSON still contains it, so its absence now proves that the
  // removal was remembered and not merely that the object was destroyed.
  ReEnter();
  EXPECT_EQ(Obj("Vase"), nullptr) << "gone for good";
}

INSTANTIATE_TEST_SUITE_P(Gadgets, DecoInTheBin, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "MadeInPlay" : "TheScenesOwn"); });

// The same carry as in the test above, but with _removeable false: the vase must survive and the
// bin must count nothing.
TEST_F(Gadgets, AFixedDecorationLetGoOverTheBinStays) {
  Room({BinAt({5, -2}), FromGameTemplate("Vase", "Prefabs/Home/Vase", {-4, -2}, R"({"type": "DecoObj", "_removeable": false})")});
  CarryTo({-4, -1.6f}, {5, -1.5f});
  Frames(3);
  EXPECT_NE(Obj("Vase"), nullptr);
  EXPECT_EQ(Get<TrashBinObj>("Bin")->ThrownCount(), 0);
}

TEST_F(Gadgets, TheBottleTiltsAndBubblesWhileHeld) {
  Room({FromGameTemplate("Bottle", "Prefabs/Home/BottleDeco", {0, -2})});
  Tell("Bottle", EMsgType::Touch);
  Frames(30);
  // The size of the angle is checked, not its sign, so a tilt to either side passes.
  EXPECT_GT(std::abs(Obj("Bottle")->GetTransform().LocalEulerAngles().z), 20.0f);
  EXPECT_TRUE(Get<PlayableParticleSystem>("BottleDeco_Bubbles")->IsPlaying());
  Tell("Bottle", EMsgType::Release);
  Frames(30);
  EXPECT_NEAR(Obj("Bottle")->GetTransform().LocalEulerAngles().z, 0.0f, 1e-3f);
  EXPECT_FALSE(Get<PlayableParticleSystem>("BottleDeco_Bubbles")->IsPlaying());
}

// The real program --------------------------------------------------------------------------------

class GadgetsRun : public GameRun {};

// The Sandbox's radio switched on makes the girl let go on the rug dance; the program started again
// finds it on, and the dump shows it.
TEST_F(GadgetsRun, TheSandboxRadioPlaysForTheRugAndIsKept) {
  // Switches the radio on first and then drags the girl from (8.6, -3.6) to (7.6, -4.6), so that
  // music is already playing when she is let go.
  json d = Play("wait 10\ntap 7.5 -2.8\nwait 30\ndrag 8.6 -3.6 7.6 -4.6 20\nwait 60\n");
  ASSERT_FALSE(d.is_discarded());
  const json* radio = Named(d, "SB_Radio");
  ASSERT_NE(radio, nullptr);
  EXPECT_EQ((*radio)["state"]["RadioObj"]["state"], "On");
  EXPECT_EQ((*radio)["state"]["PlayableAnim"]["curId"], 1);
  EXPECT_EQ((*Named(d, "Girl"))["state"]["CharacterObj"]["state"], "Dancing");
  // This script only waits and touches nothing, so an "On" here can come only from what the first
  // run saved.
  d = Play("wait 10\n");
  EXPECT_EQ((*Named(d, "SB_Radio"))["state"]["RadioObj"]["state"], "On") << "after a restart";
  EXPECT_EQ((*Named(d, "SB_Radio"))["state"]["PlayableAnim"]["curId"], 1);
}

}  // namespace
}  // namespace pt::test
