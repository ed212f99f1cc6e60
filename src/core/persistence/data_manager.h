#pragma once
// The keeper of the player's progress outside the rooms: the heart balance, the unlocked rooms, the
// sound on/off flag, the first-launch flag and the bookkeeping of the missions' 24-hour deal, each
// stored in the default save file under its Constant key. It tells listeners when the balance
// changes and keeps the screen awake while the game runs.
//
// Stored forms: "Hearts" and "RMS_LAST_ROOM_UNLOCK" int32, "MapRoom" an array of 8 booleans, the
// flags booleans, "RMS_TIME_INIT_MISSION" int64 ticks of local time (100 ns since 0001-01-01, the
// engine clock's, so --clock applies), "RMS_LIST_MISSION_TODO" and "RMS_LIST_MISSION_DONE" lists of
// mission records.
// Without a save store (some unit tests) the values live in memory only: loads keep what is in
// memory and saves do nothing (logged once).
#include "core/object/constant.h"
#include "core/object/singleton.h"
#include "core/persistence/mission_data.h"
#include "platform/engine/events.h"
#include "platform/engine/time.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pt {

class SaveStore;

// One flag per room, index i for the scene "Room" + (i + 1).
using RoomFlags = std::array<bool, 8>;

class DataManager : public Singleton<DataManager>, public IDataMission {
  PT_COMPONENT(DataManager)

 public:
  // Index of "Room5", the free room, unlocked from the start.
  static constexpr int k_FreeRoomIndex = 4;

  // Survives scene changes unless the scene data says otherwise ("dontDestroy": false), so a store
  // made on first use keeps the run's values. The mission deal time starts as now.
  DataManager();

  // Called after every change of the balance (the heart display and the shop listen).
  Event<> heartAction;
  // Called when a spend is larger than the balance.
  Event<> heartActionNotEnoughToUse;
  // Whether this run has already read or written "FIRST_TIME_PLAY" (shared by every store of the
  // run).
  static inline bool isLaunchedGame = false;
  // Index 0..7 of the last unlocked room ("RMS_LAST_ROOM_UNLOCK").
  int lastIDRoomUnlock = k_FreeRoomIndex;
  // A room was unlocked since the missions were last dealt ("RMS_NEED_FORCE_INIT_MISSION"); the
  // mission manager clears it once it has dealt anew.
  bool needReInitMissionByUnlockRoom = false;
  // The previous and current scene names, set by the scene change; not saved.
  std::string m_PreviousScene;
  std::string m_CurrentScene;

  // The heart balance.
  int HeartsAmount() const { return heartAmount; }
  // The unlocked-room flags as last loaded or set.
  const RoomFlags& MapRoomUnlock() const { return m_MapRoomUnlock; }
  // Replaces the flags in memory (not saved; SaveDataMap saves).
  void SetMapRoomUnlock(const RoomFlags& rooms) { m_MapRoomUnlock = rooms; }
  // The sound flag: true when sound is on.
  bool IsSoundOn() const { return _IsSoundOn; }

  // The most hearts a balance holds: what the heart counter can show.
  static constexpr int k_MaxHearts = 999'999;
  // `hearts` brought into 0..k_MaxHearts; a value outside is logged, naming `where` it was read.
  static int CheckedHearts(int64_t hearts, const std::string& where);

  // Reads the balance from "Hearts" (2500 when missing), tells heartAction, and answers it. A
  // stored balance below 0 or above k_MaxHearts (a damaged or edited save) is brought into range,
  // logged and saved so; it is never shown.
  int LoadHeart();
  // Marks the free room unlocked, then replaces the flags by the stored "MapRoom" (the flags in
  // memory when missing); answers them.
  RoomFlags LoadDataMap();
  // Reads the sound flag from "IS_SOUND_ON" (on when missing). The audio manager is not told.
  void LoadSoundStatus();
  // Adds `n` hearts (the balance stops at k_MaxHearts), saves "Hearts", tells heartAction.
  void AddHeart(int n);
  // Spends `n` hearts when the balance allows; otherwise tells heartActionNotEnoughToUse and
  // leaves the balance. Either way saves "Hearts" and tells heartAction.
  void SubHeart(int n);
  // Whether nothing of the player's progress shows yet: the first balance and only the free room.
  bool IsProgressUntouched() const;
  // Whether the balance covers `n` hearts.
  bool IsEnoughHeart(int n) const;
  // A room was bought: when `unlockRoomID` is another room than the last one, remembers it and
  // asks for a new mission deal (both saved); then saves `data` as the unlocked rooms.
  void SaveDataMap(const RoomFlags& data, int unlockRoomID);
  // Sets the sound flag, applies it to the audio manager when there is one, saves "IS_SOUND_ON"
  // and raises SoundStatusChanged().
  void SetSoundStatus(bool on);

  // Takes the mission state of `data` (deal time, dealt flag, the day's list) and saves it together
  // with the force flag and the last unlocked room.
  void SaveMissionData(const IDataMission& data);
  // Reads the rooms and the whole mission state back (missing values: no force, room 5, not dealt,
  // dealt now, the list in memory) and answers the store itself.
  IDataMission& LoadMissionData();

  // IDataMission
  std::string LastRoomUnlock() const override { return _LastRoomUnlock; }
  void SetLastRoomUnlock(const std::string& room) override { _LastRoomUnlock = room; }
  // "Room" + (i + 1) for each unlocked flag i, in order, the river bank (Room8) included.
  std::vector<std::string> ListRoomUnlock() const override;
  // Not supported: logs an error and changes nothing.
  void SetListRoomUnlock(const std::vector<std::string>& rooms) override;
  Ticks TimeStartInitMission() const override { return timeInitMission; }
  void SetTimeStartInitMission(Ticks time) override { timeInitMission = time; }
  bool IsInitIn24h() const override { return isInitMissionOn24h; }
  void SetIsInitIn24h(bool dealt) override { isInitMissionOn24h = dealt; }
  const MissionList& ListMissionTodoOn24H() const override { return listMissionTodoOn24H; }
  // Null entries are dropped.
  void SetListMissionTodoOn24H(const MissionList& missions) override;
  // The day's missions already found, kept beside the list still to do so a board can show them
  // ticked off; saved and loaded with the rest of the mission state.
  const MissionList& ListMissionDone() const { return listMissionDone; }
  void SetListMissionDone(const MissionList& missions);

  // The sound flag as the game sees it: the store's when one runs, else the stored "IS_SOUND_ON"
  // (on when there is none). Never makes a store.
  static bool CurrentSoundStatus();
  // Raised with the new value whenever SetSoundStatus runs, and when a load changes the flag.
  static Event<bool>& SoundStatusChanged();

  // Registers as the one store, keeps the screen awake, and reads the progress (or, on the very
  // first launch, writes the start balance and the first-launch flag).
  void Awake() override;
  // Applies the sound flag to the audio manager when there is one.
  void Start() override;
  // Drops the room flags and both balance listener lists.
  void OnDestroy() override;
  // The balance, the unlocked rooms (Room1..Room8), the sound flag and the scene history, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // The running save store, or nullptr (logged once).
  static SaveStore* Store();
  // Stores `value` under `key` in the default file; nothing without a store.
  template <class T>
  void Put(std::string_view key, const T& value);
  // `field` = the stored value under `key`, or `fallback` when missing; untouched without a store.
  template <class T>
  void Read(std::string_view key, T& field, const T& fallback);
  void SetSoundFlag(bool on, bool alwaysRaise);

  int heartAmount = Constant::HEART_BEGIN;
  RoomFlags m_MapRoomUnlock{};
  bool _IsSoundOn = true;
  std::string _LastRoomUnlock = "Room5";
  Ticks timeInitMission = 0;
  bool isInitMissionOn24h = false;
  MissionList listMissionTodoOn24H;
  MissionList listMissionDone;
};

}  // namespace pt
