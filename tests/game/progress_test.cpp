// The progress store (hearts, rooms, sound flag, mission bookkeeping) on a real save folder, across
// launches, and the start-up check of a cloud backup against it with a cloud that moves files on
// disk.
#include "audio/audio_manager.h"
#include "audio/sound_components.h"
#include "audio/sound_flag.h"
#include "core/object/constant.h"
#include "core/persistence/compare_data.h"
#include "core/persistence/data_manager.h"
#include "game/game_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/render/screen.h"
#include "platform/save/save_store.h"
#include "platform/ui/graphic.h"
#include "services/cloud_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pt::test {
namespace {

namespace fs = std::filesystem;

// Keys that many tests share are turned into std::string once here; keys that only one or two
// tests need are converted where they are used.
const std::string k_Hearts(Constant::RMS_HEARTS);
const std::string k_MapRoom(Constant::RMS_MAP_ROOM);
const std::string k_SoundOn(Constant::IS_SOUND_ON);

// Rooms are numbered from 0 here while their names count from 1: Rooms({0, 4}) unlocks Room1 and
// Room5. Index 4 is the free room that the store marks by itself when no rooms are stored.
RoomFlags Rooms(std::initializer_list<int> unlocked) {
  RoomFlags flags{};
  for (int i : unlocked) flags[size_t(i)] = true;
  return flags;
}

// A mission state to hand to SaveMissionData, as the mission manager would.
struct MissionState : IDataMission {
  std::string LastRoomUnlock() const override { return last; }
  // What is set here is kept and handed back, unlike the room list below, which reads as empty and
  // drops what it is given: a mission state in these tests carries no rooms of its own.
  void SetLastRoomUnlock(const std::string& room) override { last = room; }
  std::vector<std::string> ListRoomUnlock() const override { return {}; }
  void SetListRoomUnlock(const std::vector<std::string>&) override {}
  Ticks TimeStartInitMission() const override { return time; }
  void SetTimeStartInitMission(Ticks t) override { time = t; }
  bool IsInitIn24h() const override { return dealt; }
  void SetIsInitIn24h(bool d) override { dealt = d; }
  const MissionList& ListMissionTodoOn24H() const override { return missions; }
  void SetListMissionTodoOn24H(const MissionList& m) override { missions = m; }

  std::string last = "Room5";
  Ticks time = 0;
  bool dealt = false;
  MissionList missions;
};

// A cloud that keeps its downloaded copies in the data folder, as the real one does, and moves
// them onto the device's files.
class FakeCloud : public CloudFiles {
 public:
  explicit FakeCloud(fs::path dataDir) : m_dir(std::move(dataDir)) {}

  // Works straight on the files, behind the back of any store that is open on the folder. The
  // count goes up before the check, so replaced tells how often the call was made, even when there
  // was no copy to move. Removing a default file that does not exist is no error, so a device
  // without one simply receives the copy.
  void ReplaceFile() override {
    ++replaced;
    const fs::path copy = m_dir / kDownloadedSaveFile;
    if (!fs::exists(copy)) return;
    fs::remove(m_dir / SaveStore::kDefaultFile);
    fs::rename(copy, m_dir / SaveStore::kDefaultFile);
  }
  // Reads the file and not the store, so a value that was saved but not yet flushed is missing
  // from the recorded text. The dialog test relies on that to see that the progress reached the
  // disk before the upload.
  void UploadStorage() override {
    std::ifstream in(m_dir / SaveStore::kDefaultFile, std::ios::binary);
    uploaded.push_back(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  bool IsDownloadFirebase() const override { return due; }
  void SetDownloadFirebase(bool d) override { due = d; }

  int replaced = 0;
  std::vector<std::string> uploaded;  // the default file's text at each upload
  bool due = true;

 private:
  fs::path m_dir;
};

// A game on a save folder. The fixture's engine is the first launch; Relaunch() starts another
// engine and store on the same folder, as the next start of the app would.
class Progress : public GameFixture {
 protected:
  Progress() : m_data(Dir() / "data") {
    // The launch flag is static and outlives the engine, so it is lowered before each test as well
    // as after it; left up, the first DataManager would not take this for a new launch. The screen
    // setting is cleared so that a test can see the DataManager turn it on.
    DataManager::isLaunchedGame = false;
    SetScreenKeptAwake(false);
    GetEngine().GetClock().UseFixedStart(ToTicks(DateTime{2024, 5, 1, 9, 0, 0}));
    auto save = std::make_unique<SaveSystem>(m_data.string());
    // The pointer is taken before the system is moved into the engine, which owns it from then on.
    // It stays the first launch's store, even after Relaunch() has opened another one on the
    // folder.
    m_store = &save->Store();
    GetEngine().AddSystem(std::move(save));
    RegisterAudioGameComponents();
  }
  ~Progress() override {
    // The later engine goes first, while the process-wide settings still stand; these are then
    // reset so that the next test in the same process starts without them.
    m_next.reset();
    CloudFiles::Install(nullptr);
    AudioManager::MuteThisRun(false);
    DataManager::isLaunchedGame = false;
  }

  // After a Relaunch() the current store is the new engine's; m_store is the answer when no save
  // system is current. Tests go through here so that the same line works in either launch.
  SaveStore& Store() { return SaveSystem::Current() ? *SaveSystem::Current() : *m_store; }
  DataManager* Data() { return DataManager::Instance(); }

  // Ends this launch (every object goes, everything reaches the disk) and starts the next: a new
  // engine and store on the same folder, in a new run.
  void Relaunch() {
    // Destroying the roots is enough, since children go with their parent. The frame and the flush
    // come before the engine is released, so what was saved up to then is in the files when the
    // new store opens the folder. The fixture's own engine is emptied but stays alive, which is
    // why code after a relaunch uses Engine::Get() and not GetEngine().
    for (GameObject* go : Engine::Get().AllObjects())
      if (!go->GetTransform().Parent()) Engine::Get().Destroy(go);
    Engine::Get().Frame(kFrame);
    // A failed assertion leaves this helper but not the test that called it, which would carry on
    // in the old launch.
    ASSERT_TRUE(Store().Flush());
    m_next.reset();
    DataManager::isLaunchedGame = false;
    m_next = std::make_unique<Engine>(Dir().string());
    m_next->AddSystem(std::make_unique<SaveSystem>(m_data.string()));
  }
  // Back to the first launch of a fresh installation: no files, nothing cached.
  void Fresh() {
    // The order matters. The second engine's store is closed before the folder is removed, so that
    // it cannot write its files again, and the first store then forgets both files, since it would
    // otherwise still answer with values cached from an earlier case.
    m_next.reset();
    fs::remove_all(m_data);
    m_store->Forget(SaveStore::kDefaultFile);
    m_store->Forget(CloudFiles::kDownloadedSaveFile);
    DataManager::isLaunchedGame = false;
  }
  // Adds an audio system and a manager to the running engine.
  AudioManager* AddAudio() {
    AudioOptions options;
    options.backend = AudioBackend::Silent;
    Engine::Get().AddSystem(std::make_unique<AudioSystem>(options));
    return Engine::Get().CreateGameObject("Audio")->AddComponent<AudioManager>();
  }
  // The value under `key` as the disk has it now (read by a store of its own).
  template <class T>
  std::optional<T> OnDisk(const std::string& key, const std::string& file = SaveStore::kDefaultFile) {
    // Flushing here means the result tells what was saved, not whether the code under test flushed
    // by itself. A missing key gives nullopt, which tests compare with to show that a value was
    // not written.
    EXPECT_TRUE(Store().Flush());
    SaveStore reader(m_data.string());
    return reader.TryLoad<T>(key, file);
  }
  // Writes a downloaded backup as the cloud would have left it.
  void WriteBackup(int hearts, const RoomFlags& rooms, bool soundOn) {
    // A separate store writes the backup, so the running one has not seen the file and must find
    // it on disk, as it would find a real download.
    SaveStore writer((m_data).string());
    writer.Save(k_Hearts, hearts, CloudFiles::kDownloadedSaveFile);
    writer.Save(k_MapRoom, rooms, CloudFiles::kDownloadedSaveFile);
    writer.Save(k_SoundOn, soundOn, CloudFiles::kDownloadedSaveFile);
    ASSERT_TRUE(writer.Flush());
  }

  fs::path m_data;
  SaveStore* m_store = nullptr;
  std::unique_ptr<Engine> m_next;
};

TEST_F(Progress, FirstLaunchWritesTheStartBalanceAndTheNextLaunchReadsItBack) {
  DataManager* first = Data();
  EXPECT_EQ(first->HeartsAmount(), 2500);
  EXPECT_EQ(OnDisk<int>(k_Hearts), 2500);
  EXPECT_EQ(OnDisk<bool>(std::string(Constant::FIRST_TIME_PLAY)), true);
  EXPECT_TRUE(ScreenKeptAwake());
  // 2500 + 40 = 2540 is what the next launch has to show. Were the second start taken for a first
  // one, the balance would be back at 2500.
  first->AddHeart(40);

  Relaunch();
  DataManager* second = Data();
  EXPECT_EQ(second->HeartsAmount(), 2540);
  EXPECT_EQ(second->MapRoomUnlock(), Rooms({4}));  // loaded: the free room is set
  EXPECT_TRUE(DataManager::isLaunchedGame);
}

TEST_F(Progress, LoadDataMapMarksTheFreeRoomOnlyWhenNothingIsStored) {
  struct Case {
    const char* name;
    std::optional<RoomFlags> stored;
    RoomFlags inMemory;
    RoomFlags expected;
  };
  // Without a stored value the free room is added to what is in memory, so {2} becomes {2, 4}.
  // With a stored value the memory is replaced and not merged: room 1 is gone in the last case.
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, Rooms({}), Rooms({4})},
      {"nothing stored, rooms in memory", std::nullopt, Rooms({2}), Rooms({2, 4})},
      {"stored", Rooms({0, 4, 7}), Rooms({1}), Rooms({0, 4, 7})},
  };
  DataManager* data = Data();
  for (const Case& c : cases) {
    // The cases share one store, so the key has to be deleted for the cases with nothing stored;
    // an earlier save would otherwise be loaded.
    if (c.stored) Store().Save(k_MapRoom, *c.stored);
    else Store().DeleteKey(k_MapRoom);
    data->SetMapRoomUnlock(c.inMemory);
    EXPECT_EQ(data->LoadDataMap(), c.expected) << c.name;
    EXPECT_EQ(data->MapRoomUnlock(), c.expected) << c.name;
  }
}

TEST_F(Progress, SpendsAndGiftsMoveTheBalanceSaveItAndTellTheListeners) {
  struct Case {
    const char* name;
    bool spend;
    int n;
    int expected;
    int notEnoughCalls;
  };
  const int max = std::numeric_limits<int>::max();
  // Each case starts from a balance of 50. Spending 100 is refused as a whole and leaves 50, while
  // spending exactly 50 is allowed and leaves 0. The last gift would overflow an int, as 50 plus
  // the largest int does not fit, so the balance has to stop at k_MaxHearts.
  const std::vector<Case> cases = {
      {"spend more than the balance", true, 100, 50, 1},
      {"spend all of it", true, 50, 0, 0},
      {"spend some", true, 20, 30, 0},
      {"gift", false, 30, 80, 0},
      {"gift past the most a balance holds", false, max, DataManager::k_MaxHearts, 0},
  };
  DataManager* data = Data();
  int changed = 0;
  int notEnough = 0;
  data->heartAction.Add([&] { ++changed; });
  data->heartActionNotEnoughToUse.Add([&] { ++notEnough; });
  for (const Case& c : cases) {
    Store().Save(k_Hearts, 50);
    data->LoadHeart();
    // Cleared after the load, so that only the spend or gift itself is counted. The change
    // listeners are told once even when the spend is refused and the balance stays as it was.
    changed = notEnough = 0;
    EXPECT_EQ(data->IsEnoughHeart(c.n), c.n <= 50) << c.name;
    if (c.spend) data->SubHeart(c.n);
    else data->AddHeart(c.n);
    EXPECT_EQ(data->HeartsAmount(), c.expected) << c.name;
    EXPECT_EQ(Store().Load(k_Hearts, -1), c.expected) << c.name;
    EXPECT_EQ(changed, 1) << c.name;
    EXPECT_EQ(notEnough, c.notEnoughCalls) << c.name;
  }
}

TEST_F(Progress, SaveDataMapAsksForANewMissionDealOnlyForAnotherRoom) {
  struct Case {
    int room;
    bool newDeal;
  };
  // Index 4 is the free room and asks for no new deal; index 2 does. Both passes use the same
  // DataManager, so the quiet case goes first, before the other one raises the flag.
  for (const Case c : {Case{4, false}, Case{2, true}}) {
    Store().DeleteKey(std::string(Constant::RMS_LAST_ROOM_UNLOCK));
    Store().DeleteKey(std::string(Constant::RMS_NEED_FORCE_INIT_MISSION));
    DataManager* data = Data();
    const RoomFlags rooms = Rooms({4, c.room});
    data->SaveDataMap(rooms, c.room);
    EXPECT_EQ(Store().TryLoad<RoomFlags>(k_MapRoom), rooms) << c.room;
    EXPECT_EQ(data->MapRoomUnlock(), rooms);
    EXPECT_EQ(data->needReInitMissionByUnlockRoom, c.newDeal) << c.room;
    // The room is remembered in memory in both cases, but its key reaches the store only together
    // with a new deal, as the checks below show.
    EXPECT_EQ(data->lastIDRoomUnlock, c.room);
    EXPECT_EQ(Store().KeyExists(std::string(Constant::RMS_NEED_FORCE_INIT_MISSION)), c.newDeal) << c.room;
    EXPECT_EQ(Store().TryLoad<int>(std::string(Constant::RMS_LAST_ROOM_UNLOCK)),
              c.newDeal ? std::optional<int>(c.room) : std::nullopt)
        << c.room;
  }
}

TEST_F(Progress, ListRoomUnlockNamesEveryUnlockedRoomTheRiverBankTooAndCannotBeWritten) {
  DataManager* data = Data();
  data->SetMapRoomUnlock(Rooms({0, 4, 7}));
  // Index i is named Room(i+1), so 0, 4 and 7 give Room1, Room5 and Room8, in index order.
  EXPECT_EQ(data->ListRoomUnlock(), (std::vector<std::string>{"Room1", "Room5", "Room8"}));
  log::ClearCaptured();
  // The list is derived from the room flags, so setting it is answered with one logged error and
  // changes nothing. To change the list, set the flags.
  data->SetListRoomUnlock({"Room2"});
  EXPECT_EQ(log::ErrorCount(), 1);
  EXPECT_EQ(data->ListRoomUnlock(), (std::vector<std::string>{"Room1", "Room5", "Room8"}));
}

TEST_F(Progress, MissionStateHasItsDefaultsUntilSavedAndComesBackOnTheNextLaunch) {
  DataManager* data = Data();
  EXPECT_EQ(data->LastRoomUnlock(), "Room5");
  // The stored number is an index: 1 stands for Room2. The name in memory stays Room5 until
  // LoadMissionData() reads it.
  Store().Save(std::string(Constant::RMS_LAST_ROOM_UNLOCK), 1);
  EXPECT_EQ(data->LastRoomUnlock(), "Room5");  // derived only when the mission data is loaded
  const Ticks before = GetEngine().GetClock().Now();
  // The loaded state is the DataManager itself seen through the interface, not a copy, so the
  // reference shows later changes and is good only as long as that object lives.
  IDataMission& loaded = data->LoadMissionData();
  EXPECT_EQ(&loaded, static_cast<IDataMission*>(data));
  EXPECT_EQ(loaded.LastRoomUnlock(), "Room2");
  EXPECT_FALSE(loaded.IsInitIn24h());
  EXPECT_FALSE(data->needReInitMissionByUnlockRoom);
  EXPECT_GT(loaded.TimeStartInitMission(), before);  // nothing stored: now
  EXPECT_LT(Clock::SecondsBetween(before, loaded.TimeStartInitMission()), 1.0);
  EXPECT_TRUE(loaded.ListMissionTodoOn24H().empty());

  MissionState state;
  // 10 hours and 45 minutes before the clock's fixed start, so after the relaunch a time that was
  // read back cannot be mistaken for the current time that stands in when nothing is stored.
  state.time = ToTicks(DateTime{2024, 4, 30, 22, 15, 0});
  state.dealt = true;
  state.missions = {std::make_shared<Mission>("Teapot", "Room1", "Room3"),
                    std::make_shared<Mission>("Ball", "Room5", "Room5")};
  // The flag for a new deal is not part of the state handed over. SaveMissionData() takes it from
  // the DataManager, so it has to be set there before the call.
  data->needReInitMissionByUnlockRoom = true;
  data->SaveMissionData(state);

  Relaunch();
  IDataMission& back = Data()->LoadMissionData();
  // The saved state named Room5, yet Room2 comes back: the name is derived from the stored room
  // index, still 1, and saving the missions does not overwrite that index.
  EXPECT_EQ(back.LastRoomUnlock(), "Room2");
  EXPECT_TRUE(Data()->needReInitMissionByUnlockRoom);
  EXPECT_TRUE(back.IsInitIn24h());
  EXPECT_EQ(back.TimeStartInitMission(), state.time);
  ASSERT_EQ(back.ListMissionTodoOn24H().size(), 2u);
  const IMission& teapot = *back.ListMissionTodoOn24H()[0];
  EXPECT_EQ(teapot.ObjectName(), "Teapot");
  EXPECT_EQ(teapot.BelongRoomName(), "Room1");
  EXPECT_EQ(teapot.LiveInRoomName(), "Room3");
  EXPECT_EQ(back.ListMissionTodoOn24H()[1]->ObjectName(), "Ball");
  EXPECT_EQ(Data()->MapRoomUnlock(), Rooms({4}));  // the rooms are loaded with it
}

TEST_F(Progress, DamagedMissionListKeepsTheListInMemory) {
  DataManager* data = Data();
  MissionState state;
  state.missions = {std::make_shared<Mission>("Teapot", "Room1", "Room1")};
  data->SaveMissionData(state);
  // Saving also puts the list into memory, which is why the mission can be fetched without a load.
  // Keeping the pointer lets the end of the test tell the same object from an equal one read
  // again.
  const std::shared_ptr<IMission> kept = data->ListMissionTodoOn24H().at(0);
  // A plain number where a list belongs makes the load fail at reading the list, with the key
  // present. That differs from a missing key, which gives an empty list.
  Store().Save(std::string(Constant::RMS_LIST_MISSION_TODO), 7);
  log::ClearCaptured();
  data->LoadMissionData();
  EXPECT_EQ(log::ErrorCount(), 1);
  ASSERT_EQ(data->ListMissionTodoOn24H().size(), 1u);
  EXPECT_EQ(data->ListMissionTodoOn24H()[0], kept);
}

TEST_F(Progress, SoundFlagIsStoredAppliedToTheAudioAndReadBackOnTheNextLaunch) {
  AudioManager* audio = AddAudio();
  DataManager* data = Data();
  std::vector<bool> raised;
  // The listener is tied to the DataManager as its owner. One entry in raised shows that the
  // change is announced once and not again by each part that applies it.
  SoundFlag::Changed().Add([&](bool on) { raised.push_back(on); }, data);
  data->SetSoundStatus(false);
  EXPECT_FALSE(data->IsSoundOn());
  EXPECT_FALSE(SoundFlag::Get());
  EXPECT_FALSE(audio->hasMisic());
  EXPECT_FALSE(audio->hasSFX());
  EXPECT_EQ(Store().TryLoad<bool>(k_SoundOn), false);
  EXPECT_EQ(raised, std::vector<bool>{false});

  Relaunch();
  // The manager wakes before the store and already reads the stored flag.
  AudioManager* next = AddAudio();
  EXPECT_FALSE(next->hasMisic());
  Data();
  next->SetAudioStatus(true);  // as if something had switched it on meanwhile
  Engine::Get().Frame(kFrame);  // the store's Start applies the player's flag
  EXPECT_FALSE(Data()->IsSoundOn());
  EXPECT_FALSE(next->hasMisic());
}

TEST_F(Progress, MuteSilencesTheRunWithoutTouchingThePlayersFlag) {
  AudioManager* audio = AddAudio();
  // The mute and the player's flag are separate. The flag still reads on and its key is never
  // written, so lifting the mute brings music and effects back without a load.
  AudioManager::MuteThisRun(true);
  EXPECT_FALSE(audio->hasMisic());
  EXPECT_FALSE(audio->hasSFX());
  Data();
  Engine::Get().Frame(kFrame);  // the store's Start applies the flag: still muted
  EXPECT_FALSE(audio->hasMisic());
  EXPECT_TRUE(SoundFlag::Get());
  EXPECT_FALSE(Store().KeyExists(k_SoundOn));
  AudioManager::MuteThisRun(false);
  EXPECT_TRUE(audio->hasMisic());
  EXPECT_TRUE(audio->hasSFX());
}

// Without a save store (the plain game fixture) the progress lives in memory.
class ProgressInMemory : public GameFixture {
 protected:
  ProgressInMemory() { DataManager::isLaunchedGame = false; }
  ~ProgressInMemory() override { DataManager::isLaunchedGame = false; }
};

TEST_F(ProgressInMemory, LoadsKeepWhatIsInMemory) {
  DataManager* data = DataManager::Instance();
  EXPECT_EQ(data->HeartsAmount(), 2500);
  data->AddHeart(5);
  data->SetSoundStatus(false);
  data->SetMapRoomUnlock(Rooms({1}));
  // With no store to read from, a load gives back the value in memory, 2500 + 5 = 2505, and not
  // the start balance. The rooms behave as they do when nothing is stored: {1} gains the free room
  // and becomes {1, 4}.
  EXPECT_EQ(data->LoadHeart(), 2505);
  data->LoadSoundStatus();
  EXPECT_FALSE(data->IsSoundOn());
  EXPECT_EQ(data->LoadDataMap(), Rooms({1, 4}));
  // Survives a scene change, so the flag set before a room loads still holds in it.
  ASSERT_TRUE(LoadScene("Room", R"({"objects": []})"));
  EXPECT_FALSE(SoundFlag::Get());
  EXPECT_EQ(DataManager::Instance(), data);
}

// The start-up scene: a CompareData with its dialog and texts, the progress store, and the cloud.
class CloudCheck : public Progress {
 protected:
  // The base class is built first, so m_data is already set when the cloud takes its folder from
  // it.
  CloudCheck() : m_cloud(m_data) { CloudFiles::Install(&m_cloud); }
  // The cloud is a member of this class and is gone before the base destructor closes the last
  // engine, so it has to be uninstalled here; the base's own call would come too late.
  ~CloudCheck() override { CloudFiles::Install(nullptr); }

  // The device's progress: `hearts`, rooms 1 and 5, sound on, from an earlier launch.
  void DeviceProgress(int hearts) {
    // AddHeart() gets the difference, which is negative from a fresh start: 100 - 2500 = -2400.
    // The relaunch then makes this the stored progress of an earlier run.
    Data()->AddHeart(hearts - Data()->HeartsAmount());
    Data()->SaveDataMap(Rooms({0, 4}), 0);
    Relaunch();
  }
  CompareData* StartUpScene() {
    const std::string scene = R"({"objects": [
        {"name": "Popup", "id": "Popup", "active": false},
        {"name": "Local", "id": "Local", "components": [{"type": "Text"}]},
        {"name": "Remote", "id": "Remote", "components": [{"type": "Text"}]},
        {"name": "Compare", "components": [{"type": "CompareData", "popupChoiseData": "Popup",
                                            "numberHeartLocal": "Local", "numberHeartRemote": "Remote"}]}]})";
    WriteScene("StartUp", scene);
    EXPECT_TRUE(Engine::Get().LoadScene("StartUp"));
    return Engine::Get().Find("Compare")->GetComponent<CompareData>();
  }
  static GameObject* Popup() {
    // Goes through all objects, which include the hidden dialog, so a null result means that it is
    // not in the scene at all and not merely inactive.
    for (GameObject* go : Engine::Get().AllObjects())
      if (go->Name() == "Popup") return go;
    return nullptr;
  }
  static std::string TextOf(const char* name) { return Engine::Get().Find(name)->GetComponent<Text>()->GetText(); }

  FakeCloud m_cloud;
};

TEST_F(CloudCheck, StartAppliesADueBackupToAnUntouchedDeviceAndOffersItToAPlayedOne) {
  struct Case {
    const char* name;
    bool backup;
    bool due;
    bool installed;
    bool played;
    bool applied;
    bool offered;
  };
  // The two cases with a due backup differ only in whether the device was played: an untouched one
  // takes the backup without asking, a played one keeps its 100 hearts and is asked. An applied
  // backup is not offered again, although its balance differs, and neither a missing file nor a
  // missing cloud leads to a dialog.
  const std::vector<Case> cases = {
      {"backup due, nothing played yet", true, true, true, false, true, false},
      {"backup due, the device played", true, true, true, true, false, true},
      {"backup already applied", true, false, true, true, false, false},
      {"no backup", false, true, true, true, false, false},
      {"no cloud", true, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    m_cloud.due = c.due;
    m_cloud.replaced = 0;
    CloudFiles::Install(c.installed ? &m_cloud : nullptr);
    // Without play the relaunch comes before any DataManager exists, so the folder holds no
    // progress at all. The backup is written after the relaunch in either case, so only the launch
    // under test can meet it.
    if (c.played) DeviceProgress(100);
    else Relaunch();
    if (c.backup) WriteBackup(3000, Rooms({0, 2, 4}), false);
    CompareData* compare = StartUpScene();
    Data();
    AudioManager* audio = AddAudio();
    Engine::Get().Frame(kFrame);
    // The second frame gives a scene that was opened again during the first one a frame of its
    // own.
    Engine::Get().Frame(kFrame);

    EXPECT_EQ(m_cloud.replaced, c.applied ? 1 : 0);
    if (c.played) {
      EXPECT_EQ(Data()->HeartsAmount(), 100);
      EXPECT_EQ(Data()->MapRoomUnlock(), Rooms({0, 4}));
      EXPECT_EQ(OnDisk<int>(k_Hearts), 100);
    } else {
      EXPECT_EQ(Data()->HeartsAmount(), 3000);
      EXPECT_EQ(Data()->MapRoomUnlock(), Rooms({0, 2, 4}));
      // What reaches the disk is the backup, with the flag next to it.
      EXPECT_EQ(OnDisk<int>(k_Hearts), 3000);
    }
    EXPECT_EQ(Data()->IsSoundOn(), !c.applied);
    // Applied, the scene opens again (every object reads the restored files): the audio manager made
    // for this launch goes with the old scene, and the sound flag tells what it would follow.
    if (!c.applied) {
      EXPECT_TRUE(audio->hasMisic());
    }
    // Only applying the backup settles it. A backup that is merely offered stays due and its file
    // stays in place, until the player has chosen.
    EXPECT_EQ(m_cloud.due, c.due && !c.applied);
    EXPECT_EQ(OnDisk<bool>(std::string(Constant::DOWNLOAD_FIREBASE)),
              c.applied ? std::optional<bool>(false) : std::nullopt);
    EXPECT_EQ(Store().FileExists(CloudFiles::kDownloadedSaveFile), c.backup && !c.applied);
    const GameObject* popup = Engine::Get().Find("Popup");
    EXPECT_EQ(popup && popup->ActiveSelf(), c.offered) << "a played device is asked";
    (void)compare;
    m_next.reset();
  }
}

TEST_F(CloudCheck, CompareOffersTheDialogOnlyWhenTheBackupDiffers) {
  struct Case {
    const char* name;
    int hearts;
    RoomFlags rooms;
    bool differs;
  };
  const std::vector<Case> cases = {
      {"same", 100, Rooms({0, 4}), false},
      {"other balance", 3000, Rooms({0, 4}), true},
      {"other rooms", 100, Rooms({0, 4, 6}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    DeviceProgress(100);
    WriteBackup(c.hearts, c.rooms, true);
    // With nothing due the start-up check leaves the backup alone, so the steps can be called by
    // hand: load both values, compare them, then show the dialog, which depends on the result of
    // the comparison.
    m_cloud.due = false;
    CompareData* compare = StartUpScene();
    Engine::Get().Frame(kFrame);
    compare->LoadHeart();
    compare->LoadDataMap();
    compare->Compare();
    compare->ShowPopup();
    EXPECT_EQ(compare->isShowPopupChoiseData, c.differs);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->ActiveSelf(), c.differs);
    // The texts are filled only when there is something to choose. When just the rooms differ,
    // both sides read 100.
    EXPECT_EQ(TextOf("Local"), c.differs ? "100" : "");
    EXPECT_EQ(TextOf("Remote"), c.differs ? std::to_string(c.hearts) : "");
    m_next.reset();
  }
}

TEST_F(CloudCheck, ReadingABackupThatIsNotThereGivesTheDefaults) {
  DeviceProgress(100);
  CompareData* compare = StartUpScene();
  log::ClearCaptured();
  compare->LoadHeart();
  compare->LoadDataMap();
  // A backup that cannot be read counts as a first launch: 2500 hearts and the free room.
  EXPECT_EQ(compare->heartAmount, 2500);
  EXPECT_EQ(compare->MapRoomUnlock, Rooms({4}));
  EXPECT_NE(std::string(log::LastLines()).find("loading is fail... "), std::string::npos);

  // The file turns up while the scene is running and the same object reads it, so the failed read
  // before must not be remembered.
  WriteBackup(700, Rooms({1, 4}), true);
  log::ClearCaptured();
  compare->LoadHeart();
  compare->LoadDataMap();
  EXPECT_EQ(compare->heartAmount, 700);
  EXPECT_EQ(compare->MapRoomUnlock, Rooms({1, 4}));
  EXPECT_NE(std::string(log::LastLines()).find("loading is ok... "), std::string::npos);
}

TEST_F(CloudCheck, EitherChoiceHidesTheDialogAndEndsTheRun) {
  for (bool remote : {true, false}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    Fresh();
    m_cloud.replaced = 0;
    m_cloud.uploaded.clear();
    DeviceProgress(100);
    WriteBackup(3000, Rooms({0, 4}), true);
    m_cloud.due = false;
    CompareData* compare = StartUpScene();
    Engine::Get().Frame(kFrame);
    compare->LoadHeart();
    compare->Compare();
    compare->ShowPopup();
    ASSERT_TRUE(Popup()->ActiveSelf());
    // The device now holds 105 in memory against 100 in its file. Choosing the device must upload
    // the 105; choosing the backup must drop it.
    Data()->AddHeart(5);  // not yet on disk when the player chooses

    if (remote) compare->ChoiseRemote();
    else compare->ChoiseLocal();
    EXPECT_FALSE(Popup()->ActiveSelf());
    EXPECT_TRUE(Engine::Get().QuitRequested());
    if (remote) {
      EXPECT_EQ(m_cloud.replaced, 1);
      // OnDisk() flushes the store before it reads, so a store still holding the old balance would
      // overwrite the 3000 at this point and show up here.
      EXPECT_EQ(OnDisk<int>(k_Hearts), 3000);  // the store's old copy is not written back
    } else {
      ASSERT_EQ(m_cloud.uploaded.size(), 1u);
      EXPECT_NE(m_cloud.uploaded[0].find("105"), std::string::npos) << m_cloud.uploaded[0];
    }
    m_next.reset();
  }
}

}  // namespace
}  // namespace pt::test
