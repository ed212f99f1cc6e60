/*
 * Deals a catalogue of quest entries out into per-room lists of goals, tracks which are done and
 * keeps the result in the save store. Start drives the day: the last date is compared with now,
 * saved goals and unlocked rooms are loaded, and a fresh deal follows when a day has passed or
 * nothing was loaded. A room's lists are read front to back, so completing the current goal is
 * what brings up the next. The save holds just ids and flags, so the catalogue must be in place
 * before goals are loaded. Without a current SaveStore the manager works from memory alone.
 */
#include "quests/quest_mgr.h"

#include "characters/character_obj.h"
#include "core/object/utils.h"
#include "core/persistence/data_manager.h"
#include "platform/engine/log.h"
#include "platform/save/save_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace pt {
namespace {

using json = nlohmann::json;

bool IsRoom(int value) { return value >= int(EQuestRoomId::R1) && value <= int(EQuestRoomId::R8); }

std::string RoomName(EQuestRoomId room) { return "R" + std::to_string(int(room) + 1); }

// Can be null, so the saving and loading methods below test it on each use instead of keeping it.
SaveStore* Store() { return SaveSystem::Current(); }

}  // namespace

QuestMgr::QuestMgr() { dontDestroy = true; }

QuestMgr* QuestMgr::Instance() {
  if (HasInstance()) return Singleton<QuestMgr>::Instance();
  Engine& engine = Engine::Get();
  // An object that exists but is not recorded yet must be found first, or the template would
  // produce a second manager.
  if (engine.FindObjectOfType<QuestMgr>()) return Singleton<QuestMgr>::Instance();
  // The template names the component; registering here keeps it loadable in any program.
  ComponentRegistry::Register<QuestMgr>();
  if (engine.TemplateExists(k_TemplatePath)) {
    CreateParams params;
    params.name = std::string(kTypeName);
    if (GameObject* go = engine.Instantiate(k_TemplatePath, params)) {
      if (go->GetComponent<QuestMgr>()) return Singleton<QuestMgr>::Instance();
      log::Warning(std::string("QuestMgr: the template ") + k_TemplatePath + " has no QuestMgr; an empty one is made");
      // The made object carries no manager, so it is removed before the fallback at the end takes
      // over.
      engine.Destroy(go);
    }
  } else {
    log::Warning(std::string("QuestMgr: no template ") + k_TemplatePath + "; the quest catalogue is empty");
  }
  return Singleton<QuestMgr>::Instance();
}

void QuestMgr::Awake() {
  Singleton<QuestMgr>::Awake();
  // The base Awake can leave this component no longer alive; it must then not go on to load state.
  if (!IsAlive()) return;
  m_questCompleteAmount = LoadQuestCompleteAmount();
}

void QuestMgr::Start() { UpdateQuestForDay(); }

void QuestMgr::ReadFields(FieldReader& r) {
  Singleton<QuestMgr>::ReadFields(r);
  r.Field("m_questInfos", m_questInfos);
}

// Algorithms ---------------------------------------------------------------------------------------

void QuestMgr::UpdateQuestForDay() {
  // This return also protects the save: with no catalogue, LoadQuestGoal would drop each saved
  // goal as unknown and then write the emptied map back.
  if (m_questInfos.empty()) return;
  // With no stored date both arguments are practically the same moment, so the result is 0 and the
  // deal depends on `loaded` alone.
  const int64_t days = DaysSince(LoadQuestDate(), GetCurrentDateTime());
  log::Info("Spend Days: " + std::to_string(days));
  const bool loaded = LoadQuestGoal();
  // Must come before GenerateQuestForDay, which shares the goals out over m_unlockedRooms. Loading
  // the goals does not use that list.
  UpdateUnlockedRoomFromSave();
  if (days > 0 || !loaded) GenerateQuestForDay();
}

void QuestMgr::GenerateQuestForDay() {
  if (m_questInfos.empty()) return;
  log::Info("-------GenerateQuestForDay------------");
  const int n = int(m_unlockedRooms.size());
  // Guards the division below. The date is not saved here, so a deal that was due stays due.
  if (n == 0) {
    log::Warning("QuestMgr: no unlocked room; no quests are dealt");
    return;
  }
  // With 7 rooms base is 42 and extra is 300 - 294 = 6, so six rooms get 43 goals and one gets 42.
  // With 8 rooms it is 37 and 4.
  const int base = MAX_QUEST_PER_DAY / n;
  const int extra = MAX_QUEST_PER_DAY - n * base;
  std::map<EQuestRoomId, int> amounts;
  for (EQuestRoomId room : m_unlockedRooms) amounts[room] = base;
  if (extra > 0) {
    // `extra` is a remainder and so smaller than n. Taking the first cards of a shuffled deck
    // therefore stays in bounds and gives no room two extra goals, as long as m_unlockedRooms
    // holds no repeats.
    const std::vector<EQuestRoomId> deck = RandomExtention::CreateShuffledDeck(m_unlockedRooms);
    for (int i = 0; i < extra; ++i) amounts[deck[size_t(i)]] += 1;
  }
  // DealEntries appends, so yesterday's goals must go first, finished or not.
  m_questGoalDic.clear();
  for (EQuestRoomId room : m_unlockedRooms) GenerateQuestInRoom(room, amounts[room]);
  SaveQuestDate(GetCurrentDateTime());
  SaveQuestGoal();
}

void QuestMgr::GenerateQuestInRoom(EQuestRoomId room, int amount) {
  if (amount <= 0) return;
  const std::vector<QuestInfo> infos = GetQuestInfos(room);
  if (infos.empty()) {
    // Dealing round an empty catalogue would never end; the room simply has no quests.
    log::Warning("QuestMgr: " + RoomName(room) + " has no quests in the catalogue; it gets none");
    return;
  }
  DealEntries(infos, amount);
}

void QuestMgr::DealEntries(const std::vector<QuestInfo>& infos, int amount) {
  // Must not be 0, as it is the divisor in the repeating branch; GenerateQuestInRoom returns early
  // for an empty list.
  const int size = int(infos.size());
  // Makes a separate goal on each call, so an entry dealt twice has two independent Complete
  // flags.
  auto deal = [this](const QuestInfo& info) {
    m_questGoalDic[info.roomId].push_back(std::make_shared<QuestGoal>(info));
  };
  if (amount < size) {
    const std::vector<QuestInfo> deck = RandomExtention::CreateShuffledDeck(infos);
    for (int i = 0; i < amount; ++i) deal(deck[size_t(i)]);
  } else {
    // With 5 entries and an amount of 12 the indices run 0..4, 0..4, 0, 1. When the amount equals
    // the size, each entry comes once, in catalogue order.
    for (int i = 0; i < amount; ++i) deal(infos[size_t(i % size)]);
  }
}

bool QuestMgr::SetGoalComplete(EQuestId questId) {
  // The last report accepted is the one that finds the count at 17999 and raises it to 18000.
  if (m_questCompleteAmount > MAX_QUEST - 1) return false;
  // The room is the manager's current one, not one named by the reporter, so SetCurrentRoom has to
  // be right before reports arrive.
  std::shared_ptr<QuestGoal> goal = GetCurrentQuestGoal(m_currRoom);
  if (!goal || goal->GetQuestInfo().id != questId) return false;
  // The pointer is shared with the room's list, so this flag changes the list itself:
  // SaveQuestGoal writes it and GetCurrentQuestGoal moves on to the next goal.
  goal->Complete = true;
  SaveQuestGoal();
  m_questCompleteAmount += 1;
  SaveQuestCompleteAmount(m_questCompleteAmount);
  return true;
}

// Rooms ----------------------------------------------------------------------------------------------

void QuestMgr::UpdateUnlockedRoom(const std::vector<int>& rooms) {
  // Goals already dealt stay in m_questGoalDic, even those of a room that drops out of the list
  // here.
  m_unlockedRooms.clear();
  for (int value : rooms) {
    const EQuestRoomId room = EQuestRoomId(value);
    if (!IsRoom(value)) {
      log::Warning("QuestMgr: " + std::to_string(value) + " is no room number (0..7); left out");
    } else if (std::find(m_unlockedRooms.begin(), m_unlockedRooms.end(), room) != m_unlockedRooms.end()) {
      // A room listed twice would be dealt two shares into one list.
      log::Warning("QuestMgr: room " + std::to_string(value) + " is listed twice; kept once");
    } else {
      m_unlockedRooms.push_back(room);
    }
  }
}

void QuestMgr::AddUnlockedRoom(EQuestRoomId room) {
  if (!IsRoom(int(room))) {
    log::Warning("QuestMgr: " + std::to_string(int(room)) + " is no room number (0..7); not unlocked");
    return;
  }
  if (std::find(m_unlockedRooms.begin(), m_unlockedRooms.end(), room) != m_unlockedRooms.end()) {
    // A repeated confirm must neither list the room twice nor throw away the day's progress.
    log::Info("QuestMgr: " + RoomName(room) + " is already unlocked; the day's quests are kept");
    return;
  }
  // Listed before dealing so that the new room gets its share. The deal replaces the goals of the
  // other rooms too, with their progress, while the lifetime count is kept.
  m_unlockedRooms.push_back(room);
  GenerateQuestForDay();
}

// The index of a set flag is the room number: flags 0 and 2 set give R1 and R3. The list is
// replaced, so a room added by AddUnlockedRoom stays only if its flag is set as well.
void QuestMgr::UpdateUnlockedRoomFromSave() {
  const RoomFlags flags = DataManager::Instance()->LoadDataMap();
  std::vector<int> rooms;
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags[i]) rooms.push_back(int(i));
  UpdateUnlockedRoom(rooms);
}

// Catalogue ------------------------------------------------------------------------------------------

int QuestMgr::GetQuestInfoAmount(EQuestRoomId room) const {
  return int(std::count_if(m_questInfos.begin(), m_questInfos.end(),
                           [room](const QuestInfo& q) { return q.roomId == room; }));
}

std::vector<QuestInfo> QuestMgr::GetQuestInfos(EQuestRoomId room) const {
  std::vector<QuestInfo> out;
  for (const QuestInfo& q : m_questInfos)
    if (q.roomId == room) out.push_back(q);
  return out;
}

// The all-zero record cannot be told from a real entry by its id when that id is 0; ask
// HasQuestInfo first, as LoadQuestGoal does.
QuestInfo QuestMgr::GetQuestInfo(EQuestId id) const {
  for (const QuestInfo& q : m_questInfos)
    if (q.id == id) return q;
  return QuestInfo{};
}

bool QuestMgr::HasQuestInfo(EQuestId id) const {
  return std::any_of(m_questInfos.begin(), m_questInfos.end(), [id](const QuestInfo& q) { return q.id == id; });
}

std::shared_ptr<QuestGoal> QuestMgr::GetCurrentQuestGoal(EQuestRoomId room) const {
  // Looks up with find because operator[] would add an empty list for the room and is not
  // available in a const method.
  auto it = m_questGoalDic.find(room);
  if (it == m_questGoalDic.end()) return nullptr;
  for (const std::shared_ptr<QuestGoal>& goal : it->second)
    if (!goal->Complete) return goal;
  return nullptr;
}

std::vector<std::shared_ptr<QuestGoal>> QuestMgr::GetQuestGoals(EQuestRoomId room) const {
  auto it = m_questGoalDic.find(room);
  return it == m_questGoalDic.end() ? std::vector<std::shared_ptr<QuestGoal>>{} : it->second;
}

// Saving ---------------------------------------------------------------------------------------------

void QuestMgr::SaveQuestGoal() {
  // Starts as an object so that having no goals is saved as {}, which LoadQuestGoal reads as
  // nothing stored.
  json rooms = json::object();
  for (const auto& [room, goals] : m_questGoalDic) {
    json list = json::array();
    for (const std::shared_ptr<QuestGoal>& goal : goals)
      list.push_back({{"questId", int(goal->GetQuestInfo().id)}, {"isCompleted", goal->Complete}});
    rooms[std::to_string(int(room))] = std::move(list);
  }
  if (SaveStore* store = Store()) store->Save(k_Key_QuestGoal, rooms, k_Save_FilePath);
}

bool QuestMgr::LoadQuestGoal() {
  SaveStore* store = Store();
  if (!store) return false;
  const json saved = store->Load(k_Key_QuestGoal, k_Save_FilePath, json::object());
  if (!saved.is_object() || saved.empty()) {
    if (!saved.is_object()) log::Warning("QuestMgr: \"QuestGoals\" is not a map of rooms; ignored");
    return false;
  }
  // Filled aside, so the early returns leave the goals in use untouched.
  std::map<EQuestRoomId, std::vector<std::shared_ptr<QuestGoal>>> loaded;
  std::map<EQuestRoomId, int> emptied;  // rooms whose every saved goal was dropped, with their count
  for (auto it = saved.begin(); it != saved.end(); ++it) {
    int number = -1;
    try {
      size_t used = 0;
      number = std::stoi(it.key(), &used);
      // stoi stops at the first character that is no digit: "3x" yields 3 with one character used
      // out of two, and is refused here. A key with no number, or too large a one, throws instead.
      if (used != it.key().size()) number = -1;
    } catch (const std::exception&) {
      number = -1;
    }
    if (!IsRoom(number) || !it.value().is_array()) {
      log::Warning("QuestMgr: saved goals under \"" + it.key() + "\" are no room's; dropped");
      continue;
    }
    const EQuestRoomId room = EQuestRoomId(number);
    std::vector<std::shared_ptr<QuestGoal>> goals;
    int dropped = 0;
    for (const json& entry : it.value()) {
      // Indexing a const JSON object with a missing key is undefined behaviour, hence the contains
      // test first.
      const json* id = entry.is_object() && entry.contains("questId") ? &entry["questId"] : nullptr;
      const json* done = entry.is_object() && entry.contains("isCompleted") ? &entry["isCompleted"] : nullptr;
      if (!id || !id->is_number_integer() || !done || !done->is_boolean() ||
          !HasQuestInfo(EQuestId(id->get<int64_t>()))) {
        // A goal of no known quest could never be reported, so it would block the room all day.
        ++dropped;
        continue;
      }
      // Title, reward and icon come from today's catalogue, so edits to an entry reach goals dealt
      // earlier. The goal stays under the room it was saved in.
      auto goal = std::make_shared<QuestGoal>(GetQuestInfo(EQuestId(id->get<int64_t>())));
      goal->Complete = done->get<bool>();
      goals.push_back(std::move(goal));
    }
    if (dropped > 0)
      log::Warning("QuestMgr: " + std::to_string(dropped) + " saved goal(s) of " + RoomName(room) +
                   " are not in the catalogue; dropped");
    if (goals.empty() && dropped > 0) emptied[room] = dropped;
    else if (!goals.empty()) loaded[room] = std::move(goals);
  }
  if (loaded.empty() && emptied.empty()) return false;
  // Has to precede the fresh deals below, which append straight into m_questGoalDic and would
  // otherwise be overwritten.
  m_questGoalDic = std::move(loaded);
  if (!emptied.empty()) {
    // The room keeps its share of the day: as many fresh goals as it had saved.
    for (const auto& [room, count] : emptied) GenerateQuestInRoom(room, count);
    // Fresh goals may be picked at random; saving them now makes the next start load the same
    // ones.
    SaveQuestGoal();
  }
  return !m_questGoalDic.empty();
}

void QuestMgr::SaveQuestDate(Ticks when) {
  m_questDate = when;
  if (SaveStore* store = Store()) store->Save(k_Key_QuestDate, when, k_Save_FilePath);
}

Ticks QuestMgr::LoadQuestDate() {
  SaveStore* store = Store();
  // The optional keeps a missing date apart from a stored 0, which is a valid tick and leads to a
  // new deal.
  std::optional<Ticks> stored = store ? store->TryLoad<Ticks>(k_Key_QuestDate, k_Save_FilePath) : std::nullopt;
  if (stored && (*stored < 0 || *stored > k_LastTicks)) {
    // Damage, not a day: counting days from it would overflow, and quests would never be dealt
    // again. A date from long ago deals a new day, which saves a sound one.
    log::Warning("QuestMgr: the stored quest date " + std::to_string(*stored) + " is no date; a new day is dealt");
    return 0;
  }
  if (stored) m_questDate = *stored;
  return stored ? *stored : GetCurrentDateTime();
}

// Integer division drops the part day: 23 hours give 0, 36 hours give 1, and a clock set back 36
// hours gives -1, which deals nothing.
int64_t QuestMgr::DaysSince(Ticks then, Ticks now) {
  // Both lie within [0, k_LastTicks], so the difference cannot overflow.
  return (std::clamp<Ticks>(now, 0, k_LastTicks) - std::clamp<Ticks>(then, 0, k_LastTicks)) / k_TicksPerDay;
}

void QuestMgr::SaveQuestCompleteAmount(int amount) {
  if (SaveStore* store = Store()) store->Save(k_Key_QuestCompleteAmount, int32_t(amount), k_Save_FilePath);
}

int QuestMgr::LoadQuestCompleteAmount() {
  SaveStore* store = Store();
  const int32_t amount = store ? store->Load(k_Key_QuestCompleteAmount, k_Save_FilePath, int32_t(0)) : 0;
  // The count only grows; a negative stored value is damage, read as none.
  return std::max<int32_t>(amount, 0);
}

Ticks QuestMgr::GetCurrentDateTime() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetClock().Now() : 0;
}

// Place numbers run one ahead of room numbers: R1 (0) becomes 1 and R8 (7) becomes 8. Both enums
// must keep that offset.
EPlaceOn QuestMgr::ConvertToEPlaceOn(EQuestRoomId room) {
  return IsRoom(int(room)) ? EPlaceOn(int(room) + 1) : EPlaceOn::Inventory;
}

void QuestMgr::DumpState(nlohmann::json& out) const {
  out["currentRoom"] = RoomName(m_currRoom);
  json unlocked = json::array();
  for (EQuestRoomId room : m_unlockedRooms) unlocked.push_back(RoomName(room));
  out["unlockedRooms"] = std::move(unlocked);
  json rooms = json::object();
  for (const auto& [room, goals] : m_questGoalDic) {
    const auto done = std::count_if(goals.begin(), goals.end(), [](const auto& g) { return g->Complete; });
    json r = {{"complete", done}, {"total", goals.size()}};
    // A room whose goals are all complete has no current goal; its id is then written as null and
    // the title is left out.
    if (std::shared_ptr<QuestGoal> goal = GetCurrentQuestGoal(room)) {
      r["id"] = int(goal->GetQuestInfo().id);
      r["title"] = goal->GetQuestInfo().title;
    } else {
      r["id"] = nullptr;
    }
    rooms[RoomName(room)] = std::move(r);
  }
  out["rooms"] = std::move(rooms);
  out["completed"] = m_questCompleteAmount;
  out["catalogue"] = m_questInfos.size();
  if (m_questDate) out["dealtAt"] = FormatDateTime(FromTicks(*m_questDate));
}

}  // namespace pt
