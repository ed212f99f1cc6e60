#pragma once
// The keeper of the day's quests: deals goals from the quest catalogue to every unlocked room,
// serves the current goal of the room the child is in, takes completion reports and saves it all.
//
// Stored in "Quest.save": "QuestGoals" a JSON object keyed by room number ("0".."7"), each an
// array of {"questId": int, "isCompleted": bool} in dealing order; "QuestDate" int64 ticks of
// local time (100 ns since 0001-01-01, the engine clock's, so --clock applies);
// "QuestCompleteAmount" int32.
//
// A new day is due when the local date-time now is at least 24 h past "QuestDate" (whole days of
// the difference, truncated toward zero; a clock set back gives no new day). Local wall times
// are compared, not elapsed time: across a daylight-saving change the day is 23 or 25 real hours
// long, which keeps the rule one subtraction of two stored clock readings that a test can set.
//
// Saved ids the catalogue no longer holds are dropped on loading; a room left without goals by
// that gets as many fresh goals as it had saved. A deal without unlocked rooms deals nothing,
// and a room without catalogue entries is skipped with a warning.
#include "core/object/singleton.h"
#include "platform/engine/time.h"
#include "quests/quest_info.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pt {

enum class EPlaceOn : int32_t;

// The persisted form of one dealt goal.
struct QuestGoalSave {
  EQuestId questId = EQuestId(0);
  bool isCompleted = false;
};

class QuestMgr : public Singleton<QuestMgr> {
  PT_COMPONENT(QuestMgr)

 public:
  // Goals dealt per generation, over all rooms together.
  static constexpr int MAX_QUEST_PER_DAY = 300;
  // Lifetime limit of completions (60 days of 300).
  static constexpr int MAX_QUEST = 18000;
  static constexpr const char* k_Save_FilePath = "Quest.save";
  static constexpr const char* k_Key_QuestGoal = "QuestGoals";
  static constexpr const char* k_Key_QuestDate = "QuestDate";
  static constexpr const char* k_Key_QuestCompleteAmount = "QuestCompleteAmount";
  // The template the manager is made from when none exists: it carries the whole catalogue.
  static constexpr const char* k_TemplatePath = "Prefabs/Quests/QuestMgr";

  // Survives scene changes unless the data says otherwise ("dontDestroy": false).
  QuestMgr();

  // The one manager: the recorded or a found one, else made from the template at k_TemplatePath,
  // else (no template, or one without a QuestMgr) an empty one that deals nothing.
  static QuestMgr* Instance();

  // Sets the room the child is in.
  void SetCurrentRoom(EQuestRoomId room) { m_currRoom = room; }
  // Returns the room the child is in (R1 until set).
  EQuestRoomId GetCurrentRoom() const { return m_currRoom; }

  // Loads the goals and the unlocked rooms, and deals a new day when a whole day has passed
  // since the last deal or no goals were saved. Does nothing with an empty catalogue.
  void UpdateQuestForDay();
  // Deals the day's 300 goals over the unlocked rooms (as evenly as possible, the rooms with one
  // more chosen at random), then saves the date and the goals. Does nothing with an empty
  // catalogue or no unlocked room.
  void GenerateQuestForDay();
  // Appends `amount` goals of `room`'s catalogue entries: distinct ones in random order when the
  // room has more entries than `amount`, else the catalogue order repeated. A room without
  // entries gets none (warning).
  void GenerateQuestInRoom(EQuestRoomId room, int amount);

  // Returns the rooms that receive quests, in order.
  const std::vector<EQuestRoomId>& GetUnLockedRoom() const { return m_unlockedRooms; }
  // Replaces the unlocked rooms by the given room numbers (0..7) in order; numbers out of range
  // and repeats are dropped (warning). Deals nothing.
  void UpdateUnlockedRoom(const std::vector<int>& rooms);
  // Adds a newly unlocked room and deals the whole day anew; a room already listed, or a value
  // out of range, is ignored (nothing is dealt).
  void AddUnlockedRoom(EQuestRoomId room);
  // Rebuilds the unlocked rooms from the progress store's room flags, in ascending order.
  void UpdateUnlockedRoomFromSave();

  // Returns the number of catalogue entries of `room`.
  int GetQuestInfoAmount(EQuestRoomId room) const;
  // Returns the catalogue entries of `room`, in catalogue order.
  std::vector<QuestInfo> GetQuestInfos(EQuestRoomId room) const;
  // Returns the first catalogue entry with that id, or the all-zero record when there is none.
  QuestInfo GetQuestInfo(EQuestId id) const;
  // Whether the catalogue holds that id.
  bool HasQuestInfo(EQuestId id) const;
  // Returns the whole catalogue.
  const std::vector<QuestInfo>& GetAllQuestInfos() const { return m_questInfos; }
  // Replaces the catalogue (tests and tools; the game's comes from the template). Dealt goals are
  // left as they are.
  void SetQuestInfos(std::vector<QuestInfo> infos) { m_questInfos = std::move(infos); }

  // Returns the first not-complete goal of `room`; nullptr when the room has no goals or all are
  // complete. The goal is shared: it stays valid (and is no longer listed) after a new deal.
  std::shared_ptr<QuestGoal> GetCurrentQuestGoal(EQuestRoomId room) const;
  // Returns the dealt goals of `room` in dealing order (empty when it has none).
  std::vector<std::shared_ptr<QuestGoal>> GetQuestGoals(EQuestRoomId room) const;

  // A completion report: when `questId` is the current goal of the current room and the lifetime
  // limit is not reached, marks it complete, counts it, saves both and returns true; otherwise
  // returns false and saves nothing.
  bool SetGoalComplete(EQuestId questId);

  // Stores the ids and completion flags of every room's goals under "QuestGoals".
  void SaveQuestGoal();
  // Replaces the goals by the stored ones (titles, rewards and icons from the catalogue). Returns
  // false, leaving the goals as they are, when nothing usable is stored.
  bool LoadQuestGoal();
  // Stores the date-time of the last deal.
  void SaveQuestDate(Ticks when);
  // Returns the stored date-time of the last deal, or now when none is stored; a stored value that
  // is no date (before year 1 or after 9999) is logged and read as year 1, so a new day is dealt.
  Ticks LoadQuestDate();
  // Whole days from `then` to `now` (negative when the clock went back), without overflow.
  static int64_t DaysSince(Ticks then, Ticks now);
  // The last tick of the year 9999.
  static constexpr Ticks k_LastTicks = 3155378975999999999;
  // Stores the lifetime completion count.
  void SaveQuestCompleteAmount(int amount);
  // Returns the stored lifetime completion count (0 when none).
  int LoadQuestCompleteAmount();
  // Returns the lifetime completion count as held now.
  int GetQuestCompleteAmount() const { return m_questCompleteAmount; }

  // Returns the current local date and time from the engine's clock.
  static Ticks GetCurrentDateTime();
  // Returns the place of a room (R1..R8 → Room1..Room8); Inventory for any other value.
  static EPlaceOn ConvertToEPlaceOn(EQuestRoomId room);

  // Records itself as the manager and reads the lifetime count, so reports made before Start
  // are counted on top of the stored value.
  void Awake() override;
  // Loads the day's goals or deals a new day.
  void Start() override;
  void ReadFields(FieldReader& r) override;
  // Current room, unlocked rooms, each room's current goal (id, title, complete / total), the
  // lifetime count and the date of the last deal.
  void DumpState(nlohmann::json& out) const override;

 private:
  // Deals up to `amount` entries of `infos` into the goal lists (Algorithm of GenerateQuestInRoom).
  void DealEntries(const std::vector<QuestInfo>& infos, int amount);

  std::vector<QuestInfo> m_questInfos;
  std::map<EQuestRoomId, std::vector<std::shared_ptr<QuestGoal>>> m_questGoalDic;
  EQuestRoomId m_currRoom = EQuestRoomId::R1;
  std::vector<EQuestRoomId> m_unlockedRooms;
  int m_questCompleteAmount = 0;
  std::optional<Ticks> m_questDate;  // as last saved or loaded, for the dump
};

}  // namespace pt
