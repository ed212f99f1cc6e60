/*
 * Deals a day's missions from the per-room name lists, keeps them in a to-do and a found list, and
 * pays when a touched object matches one. Start restores the saved state and calls InitMission
 * when a new deal is due; that splits the day's count over the unlocked rooms, and AddMission
 * draws the names. Awake subscribes to touches, which run through ObjectFound to SetDoneMission.
 * Start's load replaces the lists in memory, so changes made before it do not last there.
 */
#include "quests/missions.h"

#include "core/input/touch_event_manager.h"
#include "core/object/kelo_game_obj.h"
#include "core/persistence/data_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "quests/quest_giver.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {

using json = nlohmann::json;

namespace {

// The position is the key: index i matches ROOM value i and m_names[i], so "Room3" is 2 in all
// three. Reordering these would attach name lists to the wrong rooms.
constexpr const char* k_Rooms[8] = {"Room1", "Room2", "Room3", "Room4", "Room5", "Room6", "Room7", "Room8"};

int RoomIndex(const std::string& room) {
  for (int i = 0; i < 8; ++i)
    if (room == k_Rooms[i]) return i;
  return -1;
}

Ticks Now() { return Engine::Current() ? Engine::Current()->GetClock().Now() : 0; }

json MissionJson(const IMission& m, bool found) {
  return {{"object", m.ObjectName()}, {"belongs", m.BelongRoomName()}, {"livesIn", m.LiveInRoomName()},
          {"done", found}};
}

}  // namespace

// The board's missions ---------------------------------------------------------------------------------

std::string MissionObject::RoomText(ROOM room) {
  const int i = int(room);
  return i >= 0 && i < 8 ? k_Rooms[i] : "Room5";
}

MissionObject::ROOM MissionObject::RoomOf(const std::string& room) {
  const int i = RoomIndex(room);
  return i < 0 ? ROOM::ROOM5 : ROOM(i);
}

void MissionObject::ReadFields(FieldReader& r) {
  Behaviour::ReadFields(r);
  r.Field("belongToRoom", belongToRoom);
  r.Field("liveInRoom", liveInRoom);
  r.Field("_ObjectName", _ObjectName);
}

void MissionObject::DumpState(json& out) const {
  out["object"] = _ObjectName;
  out["belongs"] = BelongRoomName();
  out["livesIn"] = LiveInRoomName();
}

void MissionPicture::ReadFields(FieldReader& r) {
  r.Field("name", name);
  r.Field("sprite", sprite);
}

// The manager ----------------------------------------------------------------------------------------

MissionManager::MissionManager() { dontDestroy = true; }

MissionManager* MissionManager::Instance() {
  if (HasInstance()) return Singleton<MissionManager>::Instance();
  Engine& engine = Engine::Get();
  // A manager can sit in a scene without being recorded yet; looking for it first avoids making a
  // second one from the template.
  if (engine.FindObjectOfType<MissionManager>()) return Singleton<MissionManager>::Instance();
  ComponentRegistry::Register<MissionManager>();
  if (engine.TemplateExists(k_TemplatePath)) {
    CreateParams params;
    params.name = std::string(kTypeName);
    if (GameObject* go = engine.Instantiate(k_TemplatePath, params)) {
      if (go->GetComponent<MissionManager>()) return Singleton<MissionManager>::Instance();
      log::Warning(std::string("MissionManager: the template ") + k_TemplatePath + " has no MissionManager");
      // Removed before the fallback below, so no stray copy of the template stays behind.
      engine.Destroy(go);
    }
  } else {
    log::Warning(std::string("MissionManager: no template ") + k_TemplatePath + "; no missions are dealt");
  }
  return Singleton<MissionManager>::Instance();
}

void MissionManager::Awake() {
  Singleton<MissionManager>::Awake();
  // The base Awake can leave this component dead; it must then not listen to touches.
  if (!IsAlive()) return;
  startTimeInitMission = Now();
  m_touchId = TouchEventManager::ObjectTouched().Add(
      [this](KeloGameObj& k) {
        // The scene's name serves as the room, so it has to equal a mission's LiveInRoomName for
        // the touch to count.
        const Scene* scene = Engine::Get().ActiveScene();
        ObjectFound(k.Name(), scene ? scene->Name() : "", k.GetTransform().Position());
      },
      this);
  m_subscribed = true;
}

void MissionManager::OnDestroy() {
  // An instance that left Awake early holds no subscription, and its m_touchId is still the
  // initial 0; the flag tells the two cases apart.
  if (m_subscribed) TouchEventManager::ObjectTouched().Remove(m_touchId);
  m_subscribed = false;
}

void MissionManager::Start() {
  if (!IsAlive()) return;
  DataManager* store = DataManager::Instance();
  IDataMission& saved = store->LoadMissionData();
  isInitOn24h = saved.IsInitIn24h();
  listRoomUnlock = saved.ListRoomUnlock();
  startTimeInitMission = saved.TimeStartInitMission();
  _LastRoomUnlock = saved.LastRoomUnlock();
  listMissionTodoOn24H = saved.ListMissionTodoOn24H();
  m_done = store->ListMissionDone();
  // The window runs from the deal, not from midnight: a list dealt at 15:00 still holds at exactly
  // 15:00 the next day and expires one tick later.
  const bool expired = Now() > startTimeInitMission + Ticks(SECOND_ON_24H) * k_TicksPerSecond;
  // Tested before the expiry, so a bought room gets its special deal even when the day has run out
  // as well.
  if (store->needReInitMissionByUnlockRoom) InitMission(true);
  else if (!isInitOn24h || expired) InitMission(false);
}

void MissionManager::ReadFields(FieldReader& r) {
  Singleton<MissionManager>::ReadFields(r);
  for (int i = 0; i < 8; ++i) {
    // Keys count from 1 and the array from 0: "listMissionNameRoom1" fills m_names[0].
    const std::string key = "listMissionNameRoom" + std::to_string(i + 1);
    r.Field(key.c_str(), m_names[size_t(i)]);
  }
  r.Field("pictures", m_pictures);
}

void MissionManager::Save() {
  DataManager* store = DataManager::Instance();
  // Handed over separately, because the IDataMission accessors of this class offer the to-do list
  // but not the found one.
  store->SetListMissionDone(m_done);
  store->SaveMissionData(*this);
}

bool MissionManager::SetDoneMission(const std::shared_ptr<IMission>& mission) {
  bool done = false;
  if (!listMissionTodoOn24H.empty()) {
    auto it = std::find(listMissionTodoOn24H.begin(), listMissionTodoOn24H.end(), mission);
    if (it != listMissionTodoOn24H.end()) {
      listMissionTodoOn24H.erase(it);
      m_done.push_back(mission);
      ++currentMissionNumber;
      done = true;
    }
  }
  Save();
  return done;
}

// Matches by object name, not by identity as SetDoneMission does. From then on ObjectFound accepts
// the object only in the new room; the room it belongs to stays as dealt.
void MissionManager::UpdateMission(const IMission& mission, const std::string& room) {
  for (const std::shared_ptr<IMission>& m : listMissionTodoOn24H)
    if (m && m->ObjectName() == mission.ObjectName()) {
      m->SetLiveInRoomName(room);
      break;
    }
  Save();
}

bool MissionManager::ObjectFound(const std::string& objectName, const std::string& room, glm::vec3 where) {
  // A copy of the pointer, not a reference into the list: SetDoneMission erases the entry before
  // it stores its argument in the found list. If an object was dealt twice, one touch ticks off
  // the first entry only.
  std::shared_ptr<IMission> found;
  for (const std::shared_ptr<IMission>& m : listMissionTodoOn24H)
    if (m && m->ObjectName() == objectName && m->LiveInRoomName() == room) {
      found = m;
      break;
    }
  // The mission is moved and saved before any hearts are paid, so a repeated touch finds no entry
  // and earns nothing.
  if (!found || !SetDoneMission(found)) return false;
  log::Info("Mission found: " + objectName + " in " + room);
  DataManager::Instance()->AddHeart(k_Reward);
  if (QuestGiver::HasInstance()) {
    QuestGiver* giver = QuestGiver::Instance();
    // Run on the giver because the routine uses its members; the hearts were already paid above.
    StartRoutine(giver, giver->CollectHearts(k_Reward, where));
  }
  return true;
}

std::vector<std::string> MissionManager::DealtRooms(bool isUnlockRoom) const {
  std::vector<std::string> rooms;
  for (const std::string& room : listRoomUnlock) {
    // The bought room has had its own missions from InitMission and takes no part in sharing out
    // the others.
    if (isUnlockRoom && room == _LastRoomUnlock) continue;
    if (GetListItemMissionOfRoom(room).empty()) {
      log::Warning("MissionManager: " + room + " has no mission names; it gets no missions");
      continue;
    }
    rooms.push_back(room);
  }
  return rooms;
}

void MissionManager::InitMission(bool isUnlockRoom) {
  isInitOn24h = true;
  startTimeInitMission = Now();
  DataManager::Instance()->needReInitMissionByUnlockRoom = false;
  // AddMission only appends, so the previous day's lists have to go first, unfound missions
  // included.
  listMissionTodoOn24H.clear();
  m_done.clear();
  listRoomUnlock = DataManager::Instance()->ListRoomUnlock();
  // A bought room that is not among the unlocked ones (a damaged save) would deal 2 missions
  // nowhere and 8 to each of the others: deal a plain day instead.
  if (isUnlockRoom && std::find(listRoomUnlock.begin(), listRoomUnlock.end(), _LastRoomUnlock) == listRoomUnlock.end()) {
    log::Warning("MissionManager: the room bought last, " + _LastRoomUnlock + ", is not unlocked; a plain day is dealt");
    isUnlockRoom = false;
  }
  // At least 1, since the plain deal divides by it even when no room is unlocked.
  const int size = std::max<int>(1, int(listRoomUnlock.size()));
  numUnlockRoom = size;
  int each = 0, rest = 0;
  if (isUnlockRoom) {
    AddMissions(MAX_MISSION_4_NEW_ROOM_WHEN_UNLOCK_ROOM, _LastRoomUnlock);
    // With 4 rooms unlocked, the 3 old ones get 8 / 3 = 2 each and the remaining 2 are dealt at
    // random. With a single room there is no old one to divide by.
    each = size != 1 ? MAX_MISSION_4_OLD_ROOM_WHEN_UNLOCK_ROOM / (size - 1) : 0;
    rest = MAX_MISSION_4_OLD_ROOM_WHEN_UNLOCK_ROOM - each * (size - 1);
  } else {
    // With 3 rooms, each gets 10 / 3 = 3 and the 1 left over goes to a random room.
    each = MAX_MISSION_PER_DAY / size;
    rest = MAX_MISSION_PER_DAY - size * each;
  }
  DistributeMission(each, isUnlockRoom);
  if (rest > 0) DistributeRandomlyMission(rest, isUnlockRoom);
  Save();
}

void MissionManager::DistributeMission(int each, bool isUnlockRoom) {
  log::Info("Distribute each room with :: " + std::to_string(each) + "mission");
  log::Info("Current Room Unlock is : " + std::to_string(listRoomUnlock.size()));
  for (const std::string& room : DealtRooms(isUnlockRoom)) AddMissions(each, room);
}

void MissionManager::DistributeRandomlyMission(int rest, bool isUnlockRoom) {
  log::Info(" ------------- PROCESS FOR REDUNTDANT ITEM ..... " + std::to_string(rest) + "mission");
  const std::vector<std::string> rooms = DealtRooms(isUnlockRoom);
  // Range below needs at least one room to choose from.
  if (rooms.empty()) return;
  for (int i = 0; i < rest; ++i) {
    log::Info("Randomly get room & distribute");
    const std::string& room = rooms[size_t(Engine::Get().GetRandom().Range(int(rooms.size())))];
    log::Info("+++++++++++ WILL ADD ROOM ;;;;;;; >>>>>>>>>>> " + room);
    std::vector<std::string> names = GetListItemMissionOfRoom(room);
    AddMission(names, room);
  }
}

void MissionManager::AddMissions(int n, const std::string& room) {
  log::Info("ROOM ------------------------------------- ::: " + room);
  // A working copy that AddMission shrinks with each draw, so names do not repeat within the room
  // until the list is used up.
  std::vector<std::string> names = GetListItemMissionOfRoom(room);
  if (names.empty()) {
    if (n > 0) log::Warning("MissionManager: " + room + " has no mission names; it gets no missions");
    return;
  }
  for (int i = 0; i < n; ++i) {
    // With 3 names and n = 5, the first three draws differ, then the full list is copied again for
    // the other two.
    if (names.empty()) names = GetListItemMissionOfRoom(room);
    AddMission(names, room);
  }
}

void MissionManager::AddMission(std::vector<std::string>& names, const std::string& room) {
  if (names.empty()) return;
  const size_t i = size_t(Engine::Get().GetRandom().Range(int(names.size())));
  // Copied out before the erase below, which shifts or removes the element at i.
  const std::string name = names[i];
  listMissionTodoOn24H.push_back(std::make_shared<Mission>(name, room, room));
  names.erase(names.begin() + std::ptrdiff_t(i));
  log::Info("Add mission : " + name + " to mission list : at Room : " + room);
}

// Returns a copy on purpose: the dealing code erases names from it, and m_names must stay whole
// for the next deal.
std::vector<std::string> MissionManager::GetListItemMissionOfRoom(const std::string& room) const {
  const int i = RoomIndex(room);
  return i < 0 ? std::vector<std::string>{} : m_names[size_t(i)];
}

std::string MissionManager::PictureOf(const std::string& objectName) const {
  // The first entry with the name wins if the scene data lists it twice.
  for (const MissionPicture& p : m_pictures)
    if (p.name == objectName) return p.sprite;
  return "";
}

void MissionManager::DumpState(json& out) const {
  json missions = json::array();
  for (const auto& m : m_done)
    if (m) missions.push_back(MissionJson(*m, true));
  for (const auto& m : listMissionTodoOn24H)
    if (m) missions.push_back(MissionJson(*m, false));
  out["missions"] = std::move(missions);
  out["dealtAt"] = FormatDateTime(FromTicks(startTimeInitMission));
  out["dealt"] = isInitOn24h;
  out["rooms"] = listRoomUnlock;
  out["lastRoomUnlock"] = _LastRoomUnlock;
  out["foundThisRun"] = currentMissionNumber;
}

}  // namespace pt
