#pragma once
// The missions' persisted state: a mission record (IMission, and Mission, the plain one the mission
// manager deals), the state both the mission manager and the progress store expose (IDataMission),
// and the stored form of a list of missions.
#include "platform/engine/time.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pt {

// A mission: an object to find, the room it belongs to and the room it lives in now
// ("Room1".."Room8").
class IMission {
 public:
  virtual ~IMission() = default;
  // The object's mission name.
  virtual std::string ObjectName() const = 0;
  virtual void SetObjectName(const std::string& name) = 0;
  // The room the object belongs to.
  virtual std::string BelongRoomName() const = 0;
  virtual void SetBelongRoomName(const std::string& room) = 0;
  // The room the object is in.
  virtual std::string LiveInRoomName() const = 0;
  virtual void SetLiveInRoomName(const std::string& room) = 0;
};

// The plain mission record: what the mission manager deals and what a stored list loads back as.
class Mission : public IMission {
 public:
  Mission() = default;
  Mission(std::string objectName, std::string belongRoomName, std::string liveInRoomName)
      : _ObjectName(std::move(objectName)),
        _BelongRoomName(std::move(belongRoomName)),
        _LiveInRoomName(std::move(liveInRoomName)) {}

  std::string ObjectName() const override { return _ObjectName; }
  void SetObjectName(const std::string& name) override { _ObjectName = name; }
  std::string BelongRoomName() const override { return _BelongRoomName; }
  void SetBelongRoomName(const std::string& room) override { _BelongRoomName = room; }
  std::string LiveInRoomName() const override { return _LiveInRoomName; }
  void SetLiveInRoomName(const std::string& room) override { _LiveInRoomName = room; }

  std::string _ObjectName;
  std::string _BelongRoomName;
  std::string _LiveInRoomName;
};

// The day's missions. Entries are compared as objects (the same pointer), never by their texts.
using MissionList = std::vector<std::shared_ptr<IMission>>;

// A mission stored as {"_ObjectName": ..., "_BelongRoomName": ..., "_LiveInRoomName": ...},
// whatever its implementation; it loads back as a Mission. A missing field reads as "".
void to_json(nlohmann::json& j, const IMission& m);
void from_json(const nlohmann::json& j, Mission& m);

// The persisted mission state, as the mission manager and the progress store both expose it.
class IDataMission {
 public:
  virtual ~IDataMission() = default;
  // The last unlocked room's scene name ("Room5" before any other was unlocked).
  virtual std::string LastRoomUnlock() const = 0;
  virtual void SetLastRoomUnlock(const std::string& room) = 0;
  // The unlocked rooms' scene names, in room order.
  virtual std::vector<std::string> ListRoomUnlock() const = 0;
  virtual void SetListRoomUnlock(const std::vector<std::string>& rooms) = 0;
  // When the day's missions were dealt (local time, ticks).
  virtual Ticks TimeStartInitMission() const = 0;
  virtual void SetTimeStartInitMission(Ticks time) = 0;
  // Whether a day's missions have been dealt.
  virtual bool IsInitIn24h() const = 0;
  virtual void SetIsInitIn24h(bool dealt) = 0;
  // The day's missions.
  virtual const MissionList& ListMissionTodoOn24H() const = 0;
  virtual void SetListMissionTodoOn24H(const MissionList& missions) = 0;
};

}  // namespace pt

// A list of missions stores each entry as above (a null entry as null) and loads each back as a new
// Mission, so MissionList goes into the save store as it is.
template <>
struct nlohmann::adl_serializer<std::shared_ptr<pt::IMission>> {
  static void to_json(nlohmann::json& j, const std::shared_ptr<pt::IMission>& m) {
    if (m) pt::to_json(j, *m);
    else j = nullptr;
  }
  static void from_json(const nlohmann::json& j, std::shared_ptr<pt::IMission>& m) {
    if (j.is_null()) {
      m.reset();
      return;
    }
    auto mission = std::make_shared<pt::Mission>();
    pt::from_json(j, *mission);
    m = std::move(mission);
  }
};
