/*
 * Holds hearts, unlocked rooms, the sound flag and the mission state in memory and mirrors them to
 * the save store. Awake either loads the saved progress or, on a first launch, writes the start
 * balance. Loads and saves of these fields pass through Read and Put, which leave memory as it is
 * when no store runs, so the fields alone then carry the run. Balance changes are clamped, handed
 * to the store and only then announced, so a listener that asks for the balance gets the new one.
 * The mission state is saved and loaded as one group.
 */
#include "core/persistence/data_manager.h"

#include "audio/audio_manager.h"
#include "platform/engine/log.h"
#include "platform/render/screen.h"
#include "platform/save/save_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pt {
namespace {

// Room names count from 1 while flags count from 0, so index 4 gives "Room5".
std::string RoomName(int index) { return "Room" + std::to_string(index + 1); }

}  // namespace

DataManager::DataManager() {
  dontDestroy = true;
  // Without a running engine there is no clock to ask, and the deal time stays 0.
  if (Engine* engine = Engine::Current()) timeInitMission = engine->GetClock().Now();
}

SaveStore* DataManager::Store() {
  SaveStore* store = SaveSystem::Current();
  static bool reported = false;
  if (!store && !reported) {
    reported = true;
    log::Info("DataManager: no save store runs; progress is kept in memory only");
  }
  return store;
}

template <class T>
void DataManager::Put(std::string_view key, const T& value) {
  if (SaveStore* store = Store()) store->Save(std::string(key), value);
}

template <class T>
void DataManager::Read(std::string_view key, T& field, const T& fallback) {
  if (SaveStore* store = Store()) field = store->Load(std::string(key), fallback);
}

int DataManager::CheckedHearts(int64_t hearts, const std::string& where) {
  // Both ends are allowed: 0 and 999,999 pass unlogged, while -5 becomes 0 and 1,200,000 becomes
  // 999,999.
  if (hearts >= 0 && hearts <= k_MaxHearts) return static_cast<int>(hearts);
  const int fixed = static_cast<int>(std::clamp<int64_t>(hearts, 0, k_MaxHearts));
  log::Warning("DataManager: " + where + " held " + std::to_string(hearts) + " hearts, outside 0.." +
               std::to_string(k_MaxHearts) + "; the balance is " + std::to_string(fixed));
  return fixed;
}

int DataManager::LoadHeart() {
  // Starting from the balance in memory matters when no store runs: Read then leaves it alone and
  // the balance survives the load.
  int stored = heartAmount;
  Read(Constant::RMS_HEARTS, stored, Constant::HEART_BEGIN);
  heartAmount = CheckedHearts(stored, "\"" + std::string(Constant::RMS_HEARTS) + "\"");
  // The save is mended, so the next launch reads a balance it can show.
  if (heartAmount != stored) Put(Constant::RMS_HEARTS, heartAmount);
  // Raised on every load, even when the balance did not change.
  heartAction.Raise();
  return heartAmount;
}

RoomFlags DataManager::LoadDataMap() {
  m_MapRoomUnlock[k_FreeRoomIndex] = true;
  // Read assigns to the live flags, so the fallback is a separate copy that already has the free
  // room marked.
  const RoomFlags current = m_MapRoomUnlock;
  Read(Constant::RMS_MAP_ROOM, m_MapRoomUnlock, current);
  return m_MapRoomUnlock;
}

void DataManager::LoadSoundStatus() {
  bool on = _IsSoundOn;
  Read(Constant::IS_SOUND_ON, on, true);
  // Passing false means listeners hear of a load only when it flips the flag.
  SetSoundFlag(on, false);
}

void DataManager::AddHeart(int n) {
  // The sum is taken in 64 bits so a large n cannot overflow int before the clamp: 999,990 + 20
  // gives 1,000,010, stored as 999,999.
  heartAmount = static_cast<int>(std::clamp<int64_t>(int64_t(heartAmount) + n, 0, k_MaxHearts));
  Put(Constant::RMS_HEARTS, heartAmount);
  heartAction.Raise();
}

void DataManager::SubHeart(int n) {
  if (!IsEnoughHeart(n)) {
    heartActionNotEnoughToUse.Raise();
  } else {
    // A negative n passes the check above and raises the balance, so the upper limit is needed
    // here as well.
    heartAmount = static_cast<int>(std::clamp<int64_t>(int64_t(heartAmount) - n, 0, k_MaxHearts));
  }
  Put(Constant::RMS_HEARTS, heartAmount);
  heartAction.Raise();
}

// Spending the exact balance is allowed: 100 hearts cover 100 but not 101. The 64-bit subtraction
// keeps an extreme n from overflowing.
bool DataManager::IsEnoughHeart(int n) const { return int64_t(heartAmount) - n >= 0; }

void DataManager::SaveDataMap(const RoomFlags& data, int unlockRoomID) {
  // Saving the same room again does not ask for another deal, but the flags below are stored
  // either way.
  if (unlockRoomID != lastIDRoomUnlock) {
    lastIDRoomUnlock = unlockRoomID;
    needReInitMissionByUnlockRoom = true;
    Put(Constant::RMS_LAST_ROOM_UNLOCK, lastIDRoomUnlock);
    Put(Constant::RMS_NEED_FORCE_INIT_MISSION, needReInitMissionByUnlockRoom);
  }
  m_MapRoomUnlock = data;
  Put(Constant::RMS_MAP_ROOM, m_MapRoomUnlock);
}

void DataManager::SetSoundStatus(bool on) {
  _IsSoundOn = on;
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->SetAudioStatus(on);
  Put(Constant::IS_SOUND_ON, on);
  // Raised last, so a listener that reads the flag or the audio manager finds the change already
  // applied.
  SoundStatusChanged().Raise(on);
}

void DataManager::SetSoundFlag(bool on, bool alwaysRaise) {
  const bool changed = _IsSoundOn != on;
  _IsSoundOn = on;
  if (changed || alwaysRaise) SoundStatusChanged().Raise(on);
}

void DataManager::SaveMissionData(const IDataMission& data) {
  // Taking the values keeps this store answering what it saved (and, without a save store, is the
  // only place they are kept).
  if (&data != static_cast<const IDataMission*>(this)) {
    timeInitMission = data.TimeStartInitMission();
    isInitMissionOn24h = data.IsInitIn24h();
    // Only these three values come from data; the force flag, the last room and the done list
    // saved below are this store's own.
    SetListMissionTodoOn24H(data.ListMissionTodoOn24H());
  }
  Put(Constant::RMS_NEED_FORCE_INIT_MISSION, needReInitMissionByUnlockRoom);
  Put(Constant::RMS_LAST_ROOM_UNLOCK, lastIDRoomUnlock);
  Put(Constant::RMS_TIME_INIT_MISSION, timeInitMission);
  Put(Constant::RMS_IS_INIT_MISSION_24H, isInitMissionOn24h);
  Put(Constant::RMS_LIST_MISSION_TODO, listMissionTodoOn24H);
  Put(Constant::RMS_LIST_MISSION_DONE, listMissionDone);
}

IDataMission& DataManager::LoadMissionData() {
  LoadDataMap();
  Read(Constant::RMS_NEED_FORCE_INIT_MISSION, needReInitMissionByUnlockRoom, false);
  Read(Constant::RMS_LAST_ROOM_UNLOCK, lastIDRoomUnlock, int(k_FreeRoomIndex));
  // Only the index is saved, so the name is rebuilt from it after each load.
  _LastRoomUnlock = RoomName(lastIDRoomUnlock);
  Read(Constant::RMS_IS_INIT_MISSION_24H, isInitMissionOn24h, false);
  // A save without a deal time counts as dealt at this moment; with no engine the value in memory
  // serves as the fallback.
  const Ticks now = Engine::Current() ? Engine::Current()->GetClock().Now() : timeInitMission;
  Read(Constant::RMS_TIME_INIT_MISSION, timeInitMission, now);
  // The list is read into a local and passed through the setter, so null entries in the save never
  // reach the member.
  MissionList loaded = listMissionTodoOn24H;
  Read(Constant::RMS_LIST_MISSION_TODO, loaded, listMissionTodoOn24H);
  SetListMissionTodoOn24H(loaded);
  MissionList done = listMissionDone;
  Read(Constant::RMS_LIST_MISSION_DONE, done, listMissionDone);
  SetListMissionDone(done);
  return *this;
}

bool DataManager::IsProgressUntouched() const {
  RoomFlags fresh{};
  fresh[size_t(k_FreeRoomIndex)] = true;
  RoomFlags rooms = m_MapRoomUnlock;
  // The free room is set in this copy too, so the answer does not depend on whether LoadDataMap
  // has marked it yet.
  rooms[size_t(k_FreeRoomIndex)] = true;
  return heartAmount == Constant::HEART_BEGIN && rooms == fresh;
}

std::vector<std::string> DataManager::ListRoomUnlock() const {
  std::vector<std::string> rooms;
  // The river bank takes part in the missions like every other room.
  for (int i = 0; i < int(m_MapRoomUnlock.size()); ++i)
    if (m_MapRoomUnlock[size_t(i)]) rooms.push_back(RoomName(i));
  return rooms;
}

void DataManager::SetListRoomUnlock(const std::vector<std::string>& /*rooms*/) {
  log::Error("DataManager: ListRoomUnlock cannot be written (not implemented); the unlocked rooms are unchanged");
}

namespace {
MissionList WithoutNulls(const MissionList& missions) {
  MissionList out;
  for (const std::shared_ptr<IMission>& m : missions)
    if (m) out.push_back(m);
  return out;
}
}  // namespace

void DataManager::SetListMissionTodoOn24H(const MissionList& missions) { listMissionTodoOn24H = WithoutNulls(missions); }

void DataManager::SetListMissionDone(const MissionList& missions) { listMissionDone = WithoutNulls(missions); }

bool DataManager::CurrentSoundStatus() {
  // HasInstance is asked before Instance, and the stored flag is read directly when no manager
  // exists.
  if (HasInstance()) return Instance()->IsSoundOn();
  SaveStore* store = Store();
  return store ? store->Load(std::string(Constant::IS_SOUND_ON), true) : true;
}

Event<bool>& DataManager::SoundStatusChanged() {
  // Created on first use and shared by the whole run; OnDestroy does not clear it, so its
  // listeners outlast a single manager.
  static Event<bool> changed;
  return changed;
}

void DataManager::Awake() {
  Singleton<DataManager>::Awake();
  // When the base Awake leaves this object no longer alive, it must not go on to read or write the
  // progress.
  if (!IsAlive()) return;
  SetScreenKeptAwake(true);
  // The flag is static, so a manager created later in the same run skips this read and goes
  // straight to loading.
  if (!isLaunchedGame) Read(Constant::FIRST_TIME_PLAY, isLaunchedGame, false);
  if (isLaunchedGame) {
    LoadDataMap();
    LoadSoundStatus();
    LoadHeart();
  } else {
    heartAmount = Constant::HEART_BEGIN;
    Put(Constant::RMS_HEARTS, heartAmount);
    isLaunchedGame = true;
    Put(Constant::FIRST_TIME_PLAY, isLaunchedGame);
  }
}

void DataManager::Start() {
  // LoadSoundStatus changes only the flag, so the audio manager receives the loaded value here.
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->SetAudioStatus(_IsSoundOn);
}

void DataManager::OnDestroy() {
  m_MapRoomUnlock = RoomFlags{};
  heartAction.Clear();
  heartActionNotEnoughToUse.Clear();
}

void DataManager::DumpState(nlohmann::json& out) const {
  out["hearts"] = heartAmount;
  nlohmann::json rooms = nlohmann::json::array();
  for (size_t i = 0; i < m_MapRoomUnlock.size(); ++i)
    if (m_MapRoomUnlock[i]) rooms.push_back("Room" + std::to_string(i + 1));
  out["unlockedRooms"] = rooms;
  out["soundOn"] = _IsSoundOn;
  out["previousScene"] = m_PreviousScene;
  out["currentScene"] = m_CurrentScene;
}

}  // namespace pt
