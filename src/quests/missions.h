#pragma once
// The missions: beside the quests, a day's list of things to find. Every 24 hours (and again at the
// first start after a room is bought) the manager deals 10 missions, each naming an object of an
// unlocked room; the list is kept in the progress store. A mission is found when the child touches
// (taps or picks up) that object in the room it lives in: it is ticked off, kept in the day's found
// list and pays k_Reward hearts, with the flying hearts when the room has a quest giver.
//
// The per-room name lists ("listMissionNameRoom1".."8") and the picture of each named object
// ("pictures", name → sprite) are scene data, written by tools/make_missions.py from the room
// scenes. A room whose list is empty gets no missions (logged once per deal).
#include "core/object/singleton.h"
#include "core/persistence/mission_data.h"
#include "platform/engine/events.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pt {

class KeloGameObj;

// One named object's picture, as the board shows it.
struct MissionPicture {
  std::string name;
  std::string sprite;
  void ReadFields(FieldReader& r);
};

// A mission as a scene behaviour: the board's slots carry one each, filled from the day's list.
class MissionObject : public Behaviour, public IMission {
  PT_COMPONENT(MissionObject)
 public:
  enum class ROOM : int32_t { ROOM1 = 0, ROOM2 = 1, ROOM3 = 2, ROOM4 = 3, ROOM5 = 4, ROOM6 = 5, ROOM7 = 6, ROOM8 = 7 };

  std::string ObjectName() const override { return _ObjectName; }
  void SetObjectName(const std::string& name) override { _ObjectName = name; }
  // "Room1".."Room8" for ROOM1..ROOM8, "Room5" for any other value.
  std::string BelongRoomName() const override { return RoomText(belongToRoom); }
  // "Room1".."Room8" set ROOM1..ROOM8, any other text ROOM5.
  void SetBelongRoomName(const std::string& room) override { belongToRoom = RoomOf(room); }
  std::string LiveInRoomName() const override { return RoomText(liveInRoom); }
  void SetLiveInRoomName(const std::string& room) override { liveInRoom = RoomOf(room); }

  static std::string RoomText(ROOM room);
  static ROOM RoomOf(const std::string& room);

  // Reads "belongToRoom", "liveInRoom", "_ObjectName".
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  ROOM belongToRoom = ROOM::ROOM5;
  ROOM liveInRoom = ROOM::ROOM5;
  std::string _ObjectName;
};

class MissionManager : public Singleton<MissionManager>, public IDataMission {
  PT_COMPONENT(MissionManager)
 public:
  static constexpr const char* ROOM1 = "Room1";
  static constexpr const char* ROOM8 = "Room8";
  static constexpr int SECOND_ON_24H = 86400;
  static constexpr int MAX_MISSION = 350;
  static constexpr int MAX_MISSION_PER_DAY = 10;
  static constexpr int MAX_MISSION_4_OLD_ROOM_WHEN_UNLOCK_ROOM = 8;
  static constexpr int MAX_MISSION_4_NEW_ROOM_WHEN_UNLOCK_ROOM = 2;
  // Hearts a found mission pays.
  static constexpr int k_Reward = 20;
  // The template the manager is made from when no scene holds one: it carries the name lists.
  static constexpr const char* k_TemplatePath = "Prefabs/Mission/MissionManager";

  MissionManager();
  // The one manager: the recorded or a found one, else made from k_TemplatePath, else an empty
  // one that deals nothing.
  static MissionManager* Instance();

  void Awake() override;
  // Loads the mission state from the progress store and deals a new day when none was dealt, the
  // last deal is more than 24 hours old, or a room was bought since it.
  void Start() override;
  void OnDestroy() override;
  // Reads "listMissionNameRoom1".."8", "pictures" (and "dontDestroy").
  void ReadFields(FieldReader& r) override;
  // The day's missions with their found flags, the deal time, the unlocked rooms.
  void DumpState(nlohmann::json& out) const override;

  // Ticks `mission` off when this very object (not one with the same texts) is in the day's list:
  // removed from it, kept in the found list, counted; true. Otherwise false. Saves either way.
  bool SetDoneMission(const std::shared_ptr<IMission>& mission);
  // The day's missions still to find.
  const MissionList& GetListMissionTodo() const { return listMissionTodoOn24H; }
  // The day's missions already found.
  const MissionList& GetListMissionDone() const { return m_done; }
  // The first mission of the day's list with `mission`'s object name now lives in `room`; saves.
  void UpdateMission(const IMission& mission, const std::string& room);
  // Deals a new day: after a room was bought, 2 missions in it and 8 over the others; else 10
  // over all unlocked rooms, as evenly as possible and the rest at random. Saves.
  void InitMission(bool isUnlockRoom);
  std::string GetLastUnlockRoom() const { return _LastRoomUnlock; }
  // A copy of `room`'s name list ("Room1".."Room8"; any other text: empty).
  std::vector<std::string> GetListItemMissionOfRoom(const std::string& room) const;
  // The picture of a named object ("" when the scene data has none).
  std::string PictureOf(const std::string& objectName) const;
  // Missions ticked off since the program started (not saved).
  int CurrentMissionNumber() const { return currentMissionNumber; }

  // The child touched `object` in the scene `room`: a mission of the day naming it there is found
  // and paid. Returns whether one was.
  bool ObjectFound(const std::string& objectName, const std::string& room, glm::vec3 where);

  // Replaces the name lists (tests).
  void SetNameLists(const std::array<std::vector<std::string>, 8>& lists) { m_names = lists; }

  // IDataMission
  std::string LastRoomUnlock() const override { return _LastRoomUnlock; }
  void SetLastRoomUnlock(const std::string& room) override { _LastRoomUnlock = room; }
  std::vector<std::string> ListRoomUnlock() const override { return listRoomUnlock; }
  void SetListRoomUnlock(const std::vector<std::string>& rooms) override { listRoomUnlock = rooms; }
  Ticks TimeStartInitMission() const override { return startTimeInitMission; }
  void SetTimeStartInitMission(Ticks time) override { startTimeInitMission = time; }
  bool IsInitIn24h() const override { return isInitOn24h; }
  void SetIsInitIn24h(bool dealt) override { isInitOn24h = dealt; }
  const MissionList& ListMissionTodoOn24H() const override { return listMissionTodoOn24H; }
  void SetListMissionTodoOn24H(const MissionList& missions) override { listMissionTodoOn24H = missions; }

 private:
  void Save();
  void AddMissions(int n, const std::string& room);
  void AddMission(std::vector<std::string>& names, const std::string& room);
  void DistributeMission(int each, bool isUnlockRoom);
  void DistributeRandomlyMission(int rest, bool isUnlockRoom);
  // The unlocked rooms that take missions in this deal.
  std::vector<std::string> DealtRooms(bool isUnlockRoom) const;

  bool isInitOn24h = false;
  int numUnlockRoom = 1;
  int currentMissionNumber = 0;
  int TotalMissionNumber = MAX_MISSION;
  std::vector<std::string> listRoomUnlock;
  MissionList listMissionTodoOn24H;
  MissionList m_done;
  std::array<std::vector<std::string>, 8> m_names;
  std::vector<MissionPicture> m_pictures;
  std::string _LastRoomUnlock = "Room5";
  Ticks startTimeInitMission = 0;
  CallbackId m_touchId = 0;
  bool m_subscribed = false;
};

}  // namespace pt
