// The room's quest giver: the bubble over a character of the room 5 s after entering, the reward
// paid at completion with the hearts flying after it, the 20 s until the next quest, what a
// refused report does, the triggers' answers, and a room without characters.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "characters/character_manager.h"
#include "characters/character_obj.h"
#include "core/object/constant.h"
#include "core/object/plain_obj.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/data_manager.h"
#include "economy/heart.h"
#include "game/game_fixture.h"
#include "navigation/pop_up_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event_system.h"
#include "quests/quest_giver.h"
#include "quests/quest_mgr.h"
#include "quests/quest_triggers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Sounds = AudioManager::Sounds;

// Differs from the 2500 of a first launch, so a balance that was not read from the store is
// noticed.
constexpr int kStartHearts = 100;

// A character of the play set: `place` is its EPlaceOn number (0 the bar, 1 Room1, 2 Room2 ...).
std::string Character(const std::string& name, glm::vec2 at, int place) {
  // The name serves as the id too, and the sorting component refers to its own object by it three
  // times, so names have to be unique within a scene.
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "id": ")" << name << R"(", "tag": "Character", "position": [)" << at.x
    << ", " << at.y << R"(, 0], "components": [{"type": "CharacterObj", "m_Place": )" << place
    << R"(}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [1, 2.4], "offset": [0, 1.2]},
      {"type": "GroupSortingOrder", "_renderer": ")" << name << R"(", "_sortingGroup": ")" << name
    << R"(", "_collider": ")" << name << R"("}]})";
  return o.str();
}

// Two of the game's own spoken quests, for the catalogue below.
const std::string k_FirstVoice = "Quest_TurnOnRedRadio";
// The first quest gets the other voice and all later ones share this one, so a test can tell quest
// 0 by what is spoken.
const std::string k_LaterVoice = "Quest_SweepFloor";

// Room1 quests with these rewards, in this order (ids 0, 1, 2 ...): Room1 is dealt them in turn.
std::string Catalogue(const std::vector<int>& rewards) {
  // Rooms are counted from 0 here, so roomId 0 is Room1, while a character's m_Place gives Room1
  // the number 1. Catalogue({3, 0, 5}) makes Quest 0 to Quest 2 with rewards 3, 0 and 5; id, title
  // and icon share the index, so a bubble's icon tells which quest it shows.
  nlohmann::json infos = nlohmann::json::array();
  for (size_t i = 0; i < rewards.size(); ++i)
    infos.push_back({{"id", int(i)}, {"title", "Quest " + std::to_string(i)}, {"description", "Do " + std::to_string(i)},
                     {"heartReward", rewards[i]}, {"icon", "Quest_Icon" + std::to_string(i)}, {"roomId", 0},
                     {"voice", i == 0 ? k_FirstVoice : k_LaterVoice}});
  return infos.dump();
}

// Room1 in a few lines: the store, the quest manager with a catalogue, the heart counter, the
// dialogs, `characters`, and the quest giver with its bubble as the rooms carry them.
class QuestRoom : public GameFixture {
 protected:
  QuestRoom() : m_data(Dir() / "data") {
    DataManager::isLaunchedGame = false;
    SoundFlag::Set(true);
    for (const char* t : {"Prefabs/UI/HeartBar", "Prefabs/UI/PopUpManager", "Prefabs/Quests/QuestBubble",
                          "Prefabs/Mission/HeartCollection"})
      UseGameTemplate(t);
    // A fixed seed makes the random choices of a run repeatable.
    GetEngine().GetRandom().Seed(11);
    GetEngine().AddSystem(std::make_unique<UiEventSystem>());
    AudioOptions audio;
    audio.backend = AudioBackend::Silent;
    // The output is silent, but the sounds come from the game's own folder, so that checks on what
    // is playing or being spoken have real clips behind them.
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(audio));
    auto save = std::make_unique<SaveSystem>(m_data.string());
    m_store = &save->Store();
    GetEngine().AddSystem(std::move(save));
  }
  ~QuestRoom() override {
    DataManager::isLaunchedGame = false;
    SoundFlag::Set(true);
  }

  // Enters Room1 (unlocked) and runs its first frame: the giver's 5 s start counting then.
  // With `room1Unlocked` false Room1 is dealt nothing until it is unlocked. Without `rewards` the
  // room holds no quest manager: the giver makes the game's own from its template.
  void Open(const std::vector<int>& rewards, std::initializer_list<std::string> characters = {},
            bool room1Unlocked = true) {
    // All three values have to be stored before the scene is loaded, because its DataManager reads
    // them as it comes up. The first is the marker that a first launch leaves behind; with it this
    // counts as a later launch and the balance of 100 stands.
    m_store->Save("FIRST_TIME_PLAY", true);
    m_store->Save(std::string(Constant::RMS_HEARTS), kStartHearts);
    RoomFlags rooms{};
    rooms[0] = room1Unlocked;
    m_store->Save(std::string(Constant::RMS_MAP_ROOM), rooms);
    std::string s = R"({"objects": [)" + MainCamera() + R"(,
        {"name": "AudioManager", "components": [{"type": "AudioManager"}]},
        {"name": "TouchEventManager", "components": [{"type": "TouchEventManager"}]},
        {"name": "DataManager", "components": [{"type": "DataManager"}]},
        {"name": "HeartBar", "template": "Prefabs/UI/HeartBar"},
        {"name": "PopUpManager", "template": "Prefabs/UI/PopUpManager"})";
    if (!rewards.empty())
      s += R"(, {"name": "QuestMgr", "components": [{"type": "QuestMgr", "m_questInfos": )" + Catalogue(rewards) + "}]}";
    for (const std::string& c : characters) s += ", " + c;
    // The bubble starts inactive and is wired to the giver by id, as is the bar the hearts fly to.
    // Both are part of the scene, so the giver does not have to make them.
    s += R"(, {"name": "QuestGiver", "components": [{"type": "QuestGiver", "_questBubble": "QuestBubble",
                                                       "_heartBar": "HeartBar/Bar"}]},
              {"name": "QuestBubble", "template": "Prefabs/Quests/QuestBubble", "active": false})";
    // A failure ends this helper only, so the log is printed here to explain the checks that would
    // then fail in the test.
    ASSERT_TRUE(LoadScene("Room1", s + "]}")) << log::LastLines();
    Frames(1);
  }

  // Runs frames until `seconds` of game time have passed.
  void RunFor(double seconds) { Frames(int(std::lround(seconds / kFrame))); }

  QuestGiver* Giver() { return GetEngine().FindObjectOfType<QuestGiver>(); }
  QuestMgr* Quests() { return QuestMgr::Instance(); }
  // Null when the room has no open goal: either nothing was dealt because the room is locked, or
  // every goal is done.
  std::shared_ptr<QuestGoal> Current() { return Quests()->GetCurrentQuestGoal(EQuestRoomId::R1); }
  int Hearts() { return DataManager::Instance()->HeartsAmount(); }
  // Reads the store and not the DataManager, so it shows whether a reward was saved. The -1 cannot
  // be a balance and gives a missing key away.
  int StoredHearts() { return m_store->Load(std::string(Constant::RMS_HEARTS), -1); }
  Heart* Bar() { return GetEngine().FindObjectOfType<Heart>(); }
  bool Glowing() {
    auto* ps = Named("HeartSparkles")->GetComponent<PlayableParticleSystem>();
    return ps && ps->IsPlaying();
  }
  GameObject* BubbleObject() { return Named("QuestBubble"); }
  // Asks for active in the hierarchy, so a bubble under a hidden parent does not count as shown.
  // No bubble at all gives false and not a crash, which the tests that change rooms need.
  bool BubbleUp() {
    GameObject* b = BubbleObject();
    return b && b->ActiveInHierarchy();
  }
  std::string BubbleParent() {
    GameObject* b = BubbleObject();
    const Transform* p = b ? b->GetTransform().Parent() : nullptr;
    return p ? p->GetGameObject()->Name() : std::string();
  }
  // Needs an existing bubble, shown or hidden, so check BubbleUp() first when that is in doubt.
  std::string BubbleIcon() { return BubbleObject()->GetComponent<QuestBubble>()->Icon(); }
  // Taps the bubble where it hangs.
  void TapBubble() {
    // The tap goes through the pointer at the bubble's world position, so it also tests that the
    // bubble can be hit where it hangs over the character.
    const glm::vec2 at(BubbleObject()->GetTransform().Position());
    Down(at);
    Up(at);
  }
  // Waits for the room's first bubble and taps it: the quest dialog opens.
  void OpenQuestDialog() {
    // The wait of 5 s counts from the frame that Open() runs, so this has to be called straight
    // after it. The extra 0.1 s keeps the check clear of the exact frame.
    RunFor(5.1);
    ASSERT_TRUE(BubbleUp());
    TapBubble();
    ASSERT_TRUE(Named("Popup_QuestInfo")->ActiveSelf());
  }
  // The flying hearts alive now.
  std::vector<HeartCollection*> FlyingHearts() { return GetEngine().FindObjectsOfType<HeartCollection>(); }
  nlohmann::json Dump() {
    nlohmann::json out = nlohmann::json::object();
    Giver()->DumpState(out);
    return out;
  }

  std::filesystem::path m_data;
  SaveStore* m_store = nullptr;
};

// Away from the characters the tests place, so a heart that starts here can only have its position
// from the report.
const glm::vec3 kDoneAt{1.5f, -2.0f, 0.0f};

// The bubble ------------------------------------------------------------------------------------------

TEST_F(QuestRoom, TheFirstQuestShowsAfterFiveSecondsOverACharacterOfTheRoom) {
  Open({3, 0, 5}, {Character("Cook", {-3, -4}, 1), Character("Guest", {3, -4}, 1), Character("Visitor", {6, -4}, 2),
                   Character("BarKid", {8, -4}, 0)});
  // At 60 frames a second this is 294 frames. The 5 s end at frame 300, and the 9 frames added
  // below reach 303, so the bubble has to appear in between.
  RunFor(4.9);
  EXPECT_FALSE(BubbleUp()) << "not before 5 s";
  EXPECT_FALSE(AudioManager::GetInstance()->IsPlaying(Sounds::Tap));
  RunFor(0.15);
  ASSERT_TRUE(BubbleUp());
  // The giver may pick either character of Room1, so both are accepted; the visitor of Room2 and
  // the bar's child stand there to be passed over.
  const std::set<std::string> room = {"Cook", "Guest"};
  EXPECT_TRUE(room.count(BubbleParent())) << "over " << BubbleParent() << ", not another room's or the bar's";
  const Transform& t = BubbleObject()->GetTransform();
  // The offset is measured from the character, so the bubble follows when the character moves. The
  // scale of 1 shows that it has finished appearing.
  EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f, 4.9f, 0.0f));
  EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(BubbleIcon(), "Quest_Icon0");
  EXPECT_EQ(Named("QuestTitle")->GetComponent<Text>()->GetText(), "Quest 0");
  EXPECT_EQ(Named("QuestDescription")->GetComponent<Text>()->GetText(), "Do 0");
  EXPECT_TRUE(AudioManager::GetInstance()->IsPlaying(Sounds::Tap)) << "the Tap sound, as music";

  const nlohmann::json dump = Dump();
  EXPECT_EQ(dump["shown"]["id"], 0);
  EXPECT_EQ(dump["shown"]["title"], "Quest 0");
  EXPECT_EQ(dump["bubbleUp"], true);
  EXPECT_EQ(dump["over"], BubbleParent());
}

TEST_F(QuestRoom, TheFirstQuestWaitsForAQuestManagerMadeAsTheRoomOpens) {
  UseGameTemplate(QuestMgr::k_TemplatePath);
  Open({}, {Character("Cook", {0, -4}, 1)});
  RunFor(5.1);
  ASSERT_TRUE(BubbleUp()) << "the manager deals the day after the giver has started";
  EXPECT_EQ(BubbleIcon(), "Quest_TurnOnRedRadio");
}

TEST_F(QuestRoom, WithoutRoomCharactersTheBubbleHangsOverAnUnlockedBarCharacter) {
  // The visitor belongs to Room2 and is not used, although it is in the scene. With nobody of
  // Room1 present the choice falls back to the bar, which is place 0.
  Open({3}, {Character("Visitor", {6, -4}, 2), Character("BarKid", {8, -4}, 0)});
  RunFor(5.1);
  ASSERT_TRUE(BubbleUp());
  EXPECT_EQ(BubbleParent(), "BarKid");
}

TEST_F(QuestRoom, ATapOnTheBubbleOpensTheQuestDialog) {
  Open({3}, {Character("Cook", {0, -4}, 1)});
  RunFor(5.1);
  ASSERT_TRUE(BubbleUp());
  ASSERT_FALSE(Named("Popup_QuestInfo")->ActiveSelf());
  // The position is read once, before the press, so that press and release fall on the same point
  // and count as a tap.
  const glm::vec2 at(BubbleObject()->GetTransform().Position());
  Down(at);
  Up(at);
  EXPECT_TRUE(Named("Popup_QuestInfo")->ActiveSelf());
  EXPECT_EQ(Named("QuestTitle")->GetComponent<Text>()->GetText(), "Quest 0");
}

// A child who cannot read hears the quest: the dialog reads it out as it opens, through the audio
// manager, shows the thing to find large, stops reading when closed and reads again on the
// speaker button; with the sound off it stays quiet.
TEST_F(QuestRoom, TheQuestDialogReadsItsQuestOutAsItOpens) {
  Open({3, 4}, {Character("Cook", {0, -4}, 1)});
  OpenQuestDialog();
  AudioManager* audio = AudioManager::GetInstance();
  EXPECT_EQ(audio->SpeakingVoice(), k_FirstVoice);
  EXPECT_EQ(Named("QuestPicture")->GetComponent<Image>()->Sprite(), "Quest_Icon0");

  Named("Btn_QuestClose")->GetComponent<Button>()->Press();
  EXPECT_FALSE(Named("Popup_QuestInfo")->ActiveSelf());
  EXPECT_EQ(audio->SpeakingVoice(), "") << "closing the dialog ends the reading";

  // Closing the dialog did not take the bubble away, so it can be tapped again while the quest is
  // open.
  TapBubble();
  EXPECT_EQ(audio->SpeakingVoice(), k_FirstVoice) << "opened again, it reads again";
  Frames(30);
  Named("Btn_QuestSpeak")->GetComponent<Button>()->Press();
  EXPECT_EQ(audio->SpeakingVoice(), k_FirstVoice) << "the speaker button reads it again";
  // The voice has a source of its own. Taken from the pool, it could be cut off by other sounds or
  // take the place of one.
  for (const AudioSourceData& pooled : audio->AudioSources())
    EXPECT_NE(pooled.source->Clip(), k_FirstVoice) << "the voice takes no source of the sound pool";
}

TEST_F(QuestRoom, WithTheSoundOffTheQuestDialogStaysQuiet) {
  // Set before the room opens, so the dialog meets a sound that is already off when it would start
  // to read.
  SoundFlag::Set(false);
  Open({3}, {Character("Cook", {0, -4}, 1)});
  OpenQuestDialog();
  Named("Btn_QuestSpeak")->GetComponent<Button>()->Press();
  EXPECT_EQ(AudioManager::GetInstance()->SpeakingVoice(), "");

  // Switched on while the dialog is open: the speaker button reads it out; off again, it stops.
  SoundFlag::Set(true);
  Named("Btn_QuestSpeak")->GetComponent<Button>()->Press();
  EXPECT_EQ(AudioManager::GetInstance()->SpeakingVoice(), k_FirstVoice);
  SoundFlag::Set(false);
  EXPECT_EQ(AudioManager::GetInstance()->SpeakingVoice(), "") << "sound off stops the voice at once";
}

TEST_F(QuestRoom, TheBubbleGoesWithTheRoomAndNotWithTheCharacterItHangsOn) {
  Open({3}, {Character("Cook", {0, -4}, 1)});
  RunFor(5.1);
  ASSERT_EQ(BubbleParent(), "Cook");
  // The bubble is a child of the character, and the character survives the change of room. It
  // would be carried along unless it is taken away from there, and would then hang in a room whose
  // quest it does not show.
  ASSERT_TRUE(LoadScene("Room2", R"({"objects": [)" + MainCamera() + "]}"));
  Frames(1);
  EXPECT_NE(Named("Cook"), nullptr) << "the character is carried into the next room";
  EXPECT_EQ(BubbleObject(), nullptr);
}

// Completion ------------------------------------------------------------------------------------------

TEST_F(QuestRoom, CompletingBeforeTheBubbleShowsPaysAtOnceAndTheNextQuestComesTwentySecondsLater) {
  Open({3, 0, 5}, {Character("Cook", {0, -4}, 1)});
  RunFor(1.0);
  // The report comes 1 s after entering, so the next bubble is due at 21 s. The checks fall at 5.2
  // s, when the first wait has run out, at 20.9 s and at 21.1 s.
  ReportQuestGoal(EQuestId(0), kDoneAt);
  EXPECT_EQ(Hearts(), kStartHearts + 3) << "paid at the report";
  EXPECT_EQ(Dump()["handedOut"]["id"], 1) << "the next goal is handed out and waits";

  RunFor(4.2);  // the first wait ends here, its quest done
  EXPECT_FALSE(BubbleUp()) << "no bubble for a quest already done, nor early for the next one";
  RunFor(15.7);
  EXPECT_FALSE(BubbleUp()) << "19.9 s after the completion";
  RunFor(0.2);
  ASSERT_TRUE(BubbleUp());
  EXPECT_EQ(BubbleIcon(), "Quest_Icon1");
  EXPECT_EQ(Dump()["shown"]["id"], 1);
}

TEST_F(QuestRoom, ARewardOfThreeFliesThreeHeartsAndIsPaidOnceAtCompletion) {
  Open({3, 0}, {Character("Cook", {0, -4}, 1)});
  RunFor(5.1);
  ASSERT_TRUE(BubbleUp());
  // The counter is compared before and after, since the bar may already have been shown when the
  // room opened.
  const int shown = Bar()->TimesShown();
  ReportQuestGoal(EQuestId(0), kDoneAt);
  EXPECT_EQ(Hearts(), kStartHearts + 3);
  EXPECT_EQ(StoredHearts(), kStartHearts + 3) << "saved with the completion";
  EXPECT_TRUE(Glowing());
  EXPECT_FALSE(BubbleUp());

  // The frame (counted from the report) at which each heart appeared, and where it flies.
  std::vector<int> launched;
  std::set<uint64_t> seen;  // by instance id: a new heart may reuse a gone one's address
  // The three launches fall near frames 19, 37 and 55, so 80 frames cover the last one and leave
  // room to notice a fourth. The balance is checked in each frame, so hearts that pay again as
  // they arrive would be caught.
  for (int frame = 1; frame <= 80; ++frame) {
    Frames(1);
    for (HeartCollection* h : FlyingHearts())
      if (seen.insert(h->InstanceId()).second) {
        launched.push_back(frame);
        EXPECT_EQ(glm::vec2(h->PositionTarget()), glm::vec2(Bar()->WorldPoint()));
        // Read in the frame in which the heart is first seen, before it has moved.
        EXPECT_EQ(h->GetTransform().Position(), kDoneAt) << "launched from where the quest was done";
        EXPECT_EQ(h->GetGameObject()->Name(), "HeartCollection");
      }
    EXPECT_EQ(Hearts(), kStartHearts + 3) << "frame " << frame;
  }
  ASSERT_EQ(launched.size(), 3u);
  // One frame for the glow to start, then one heart every 0.3 s (18 frames).
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(launched[i], 1 + 18 * int(i + 1), 1) << "heart " << i;
  EXPECT_FALSE(Glowing()) << "the glow stops after the last launch";
  EXPECT_EQ(Bar()->TimesShown(), shown + 1) << "the balance changed once";
}

TEST_F(QuestRoom, ARewardOfZeroPaysNothingAndTheGlowStopsAFrameLater) {
  Open({0, 4}, {Character("Cook", {0, -4}, 1)});
  const int shown = Bar()->TimesShown();
  ReportQuestGoal(EQuestId(0), kDoneAt);
  // A quest without a reward is completed like any other: the next goal is current right after the
  // report, before a frame has run. The balance and its bar are not touched.
  EXPECT_TRUE(Current() && Current()->GetQuestInfo().id == EQuestId(1)) << "the quest is done";
  EXPECT_EQ(Hearts(), kStartHearts);
  EXPECT_EQ(Bar()->TimesShown(), shown);
  EXPECT_TRUE(Glowing());
  Frames(1);
  EXPECT_FALSE(Glowing());
  RunFor(1.0);
  EXPECT_TRUE(FlyingHearts().empty());
}

TEST_F(QuestRoom, LeavingTheRoomWhileTheHeartsFlyKeepsTheReward) {
  Open({5}, {Character("Cook", {0, -4}, 1)});
  ReportQuestGoal(EQuestId(0), kDoneAt);
  // That is 24 frames, between the first launch near frame 19 and the second near 37, so exactly
  // one heart is in the air. The other four have not started when the room is left, yet all 5 are
  // paid, because the payment does not wait for them.
  RunFor(0.4);
  ASSERT_EQ(FlyingHearts().size(), 1u) << "mid-flight";
  ASSERT_TRUE(LoadScene("Room2", R"({"objects": [)" + MainCamera() + "]}"));
  Frames(2);
  EXPECT_EQ(Hearts(), kStartHearts + 5);
  EXPECT_EQ(StoredHearts(), kStartHearts + 5);
  EXPECT_TRUE(Quests()->GetQuestGoals(EQuestRoomId::R1).front()->Complete);
}

TEST_F(QuestRoom, AGoalDealtDuringTheVisitPaysItsOwnReward) {
  Open({7, 2}, {Character("Cook", {0, -4}, 1)}, false);
  // Longer than the 5 s wait, so the giver has already looked for a quest and found none by the
  // time the room is unlocked.
  RunFor(6.0);
  ASSERT_EQ(Current(), nullptr);
  EXPECT_FALSE(BubbleUp());
  Quests()->AddUnlockedRoom(EQuestRoomId::R1);  // bought on the map: the day is dealt anew
  ASSERT_NE(Current(), nullptr);
  // The reward has to come from the goal that was completed. Taken from a goal the giver had
  // handed out, there would be nothing to pay here.
  ReportQuestGoal(EQuestId(0), kDoneAt);
  EXPECT_EQ(Hearts(), kStartHearts + 7) << "no goal had been handed out; the one completed is paid";
  RunFor(20.1);
  ASSERT_TRUE(BubbleUp());
  EXPECT_EQ(BubbleIcon(), "Quest_Icon1");
}

TEST_F(QuestRoom, ARefusedReportPaysNothingAndTheBubbleStays) {
  Open({3, 4}, {Character("Cook", {0, -4}, 1)});
  RunFor(5.1);
  ASSERT_TRUE(BubbleUp());
  struct Refused {
    const char* what;
    EQuestId id;
  };
  // Each report misses the current goal in another way: right room but wrong quest, wrong room,
  // and no quest at all.
  const Refused cases[] = {
      {"a quest of the room that is not the current one", EQuestId(1)},
      {"another room's quest", EQuestId::UseSewingMachine},
      {"no quest", EQuestId::None},
  };
  for (const Refused& c : cases) {
    ReportQuestGoal(c.id, kDoneAt);
    // Half a second is enough for a wrongly paid reward to show itself, since the first heart
    // would start after about 19 frames.
    Frames(30);
    EXPECT_EQ(Hearts(), kStartHearts) << c.what;
    EXPECT_TRUE(BubbleUp()) << c.what;
    EXPECT_EQ(BubbleIcon(), "Quest_Icon0") << c.what;
    EXPECT_TRUE(FlyingHearts().empty()) << c.what;
    EXPECT_FALSE(Glowing()) << c.what;
    EXPECT_EQ(Current()->GetQuestInfo().id, EQuestId(0)) << c.what;
  }
}

TEST_F(QuestRoom, WithNoCharacterAnywhereNoBubbleShowsButTheQuestIsStillPaid) {
  Open({3, 4});
  RunFor(5.1);
  EXPECT_FALSE(BubbleUp());
  EXPECT_EQ(Dump()["bubbleUp"], false);
  EXPECT_EQ(Dump()["handedOut"]["id"], 0);
  ReportQuestGoal(EQuestId(0), kDoneAt);
  EXPECT_EQ(Hearts(), kStartHearts + 3);
  // Past the 20 s wait after the completion. The next goal is handed out on time even though there
  // is nobody to hang a bubble on.
  RunFor(21.0);
  EXPECT_FALSE(BubbleUp());
  EXPECT_EQ(Dump()["handedOut"]["id"], 1);
}

TEST_F(QuestRoom, WhenTheRoomsLastQuestIsDoneTheBubbleStaysHidden) {
  Open({0}, {Character("Cook", {0, -4}, 1)});
  // One catalogue entry dealt over and over: finish every goal of the room.
  const size_t goals = Quests()->GetQuestGoals(EQuestRoomId::R1).size();
  // No frame runs between the reports: each one completes its goal at once and makes the next one
  // current, which has id 0 again.
  for (size_t i = 0; i < goals; ++i) ReportQuestGoal(EQuestId(0), kDoneAt);
  ASSERT_EQ(Current(), nullptr);
  RunFor(25.0);
  EXPECT_FALSE(BubbleUp());
}

// Triggers --------------------------------------------------------------------------------------------

TEST_F(QuestRoom, ATapOnAQuestOnTapWithoutAQuestDoesNothingButIsHandled) {
  Open({3}, {Character("Cook", {0, -4}, 1)});
  GameObject* go = GetEngine().CreateGameObject("Radio");
  // Added without a quest id. The tap is still answered as handled, so it does not pass on to
  // something else, but the quest in progress stays open.
  auto* trigger = go->AddComponent<QuestOnTap>();
  EXPECT_TRUE(trigger->OnTap());
  Frames(2);
  EXPECT_EQ(Hearts(), kStartHearts);
  EXPECT_EQ(Current()->GetQuestInfo().id, EQuestId(0));
}

TEST_F(QuestRoom, AQuestOnTapInTheRoomCompletesTheQuest) {
  Open({3}, {Character("Cook", {0, -4}, 1),
             Prop("Radio", {-4, 0}, {1, 1}, "", R"(, {"type": "QuestOnTap", "m_questIdentity": 0})")});
  // A real tap on the prop and not a call to OnTap(), so its collider and the way from pointer to
  // component are tested too. The character stands lower down, out of the tap's reach.
  Down({-4, 0});
  Up({-4, 0});
  EXPECT_EQ(Hearts(), kStartHearts + 3);
}

// Records what the triggers report.
class Triggers : public GameFixture {
 protected:
  Triggers() {
    // The recorder takes the place of the receiver of reports, so no quest manager is needed. It
    // holds a pointer to this fixture and has to be removed in the destructor, or a later report
    // would reach an object that is gone.
    SetQuestReporter([this](EQuestId id, const glm::vec3& at) { m_reports.push_back({id, at}); });
  }
  ~Triggers() override { SetQuestReporter({}); }

  struct Report {
    EQuestId id;
    glm::vec3 at;
  };
  std::vector<Report> m_reports;
};

TEST_F(Triggers, EachTriggerAnswersAndReportsAsItShould) {
  // A room object whose quest TapQuestAction reports, away from the triggers.
  ASSERT_TRUE(LoadScene("Room1", SceneOf({R"({"name": "Book", "id": "Book", "position": [5, 5, 0], "components": [
                                               {"type": "PlainObj", "m_questIdentity": 5}]})",
                                           R"({"name": "OnTap", "position": [1, 2, 0], "components": [
                                               {"type": "QuestOnTap", "m_questIdentity": 0}]})",
                                           R"({"name": "OnTouch", "position": [3, 4, 0], "components": [
                                               {"type": "QuestOnTouch", "m_questIdentity": 1}]})",
                                           R"({"name": "Action", "position": [-1, -2, 0], "components": [
                                               {"type": "TapQuestAction", "_keloGameObject": "Book"}]})"})));
  auto* onTap = Named("OnTap")->GetComponent<QuestOnTap>();
  auto* onTouch = Named("OnTouch")->GetComponent<QuestOnTouch>();
  auto* action = Named("Action")->GetComponent<TapQuestAction>();
  struct Case {
    const char* what;
    std::function<bool()> call;  // returns the handled answer (DoQuest: true)
    bool handled;
    bool reports;
    EQuestId id;
    glm::vec3 at;
  };
  // A touch on QuestOnTap is claimed but not reported, as it waits for the tap. QuestOnTouch
  // reports at the touch and yet answers false, so the touch stays open for other handlers.
  // TapQuestAction behaves like QuestOnTap with a borrowed id.
  const Case cases[] = {
      {"QuestOnTap touch", [&] { return onTap->OnTouch(); }, true, false, EQuestId::None, {}},
      {"QuestOnTap tap", [&] { return onTap->OnTap(); }, true, true, EQuestId(0), {1, 2, 0}},
      {"QuestOnTap DoQuest", [&] { onTap->DoQuest(); return true; }, true, true, EQuestId(0), {1, 2, 0}},
      {"QuestOnTouch touch", [&] { return onTouch->OnTouch(); }, false, true, EQuestId(1), {3, 4, 0}},
      {"QuestOnTouch DoQuest", [&] { onTouch->DoQuest(); return true; }, true, true, EQuestId(1), {3, 4, 0}},
      {"TapQuestAction touch", [&] { return action->OnTouch(); }, true, false, EQuestId::None, {}},
      {"TapQuestAction tap", [&] { return action->OnTap(); }, true, true, EQuestId(5), {-1, -2, 0}},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count below belongs to a single call and a trigger that
    // reports twice is noticed.
    m_reports.clear();
    EXPECT_EQ(c.call(), c.handled) << c.what;
    ASSERT_EQ(m_reports.size(), c.reports ? 1u : 0u) << c.what;
    // Nothing was recorded in this case, so there is no first entry to look at.
    if (!c.reports) continue;
    EXPECT_EQ(m_reports[0].id, c.id) << c.what;
    EXPECT_EQ(m_reports[0].at, c.at) << c.what << ": its own world position";
  }
}

}  // namespace
}  // namespace pt::test
