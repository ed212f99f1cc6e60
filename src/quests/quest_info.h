#pragma once
// One catalogue entry of the day's quests (QuestInfo), the room it is dealt in, and one dealt
// quest (QuestGoal) with its done flag.
#include <cstdint>
#include <string>
#include <utility>

#include "core/object/game_types.h"

namespace pt {

class FieldReader;

// The room a quest is dealt in; R1..R8 are the scenes "Room1".."Room8" and the indices 0..7 of
// the unlocked-rooms array. The numbers are stored in save files.
enum class EQuestRoomId : int32_t { R1 = 0, R2 = 1, R3 = 2, R4 = 3, R5 = 4, R6 = 5, R7 = 6, R8 = 7 };

// One quest of the catalogue. A default-constructed record is the all-zero one.
struct QuestInfo {
  EQuestId id = EQuestId(0);
  std::string title;        // shown in the quest pop-up
  std::string description;  // shown in the quest pop-up
  uint32_t heartReward = 0; // hearts paid on completion
  std::string icon;         // sprite name in the sprite table, shown in the quest bubble
  EQuestRoomId roomId = EQuestRoomId::R1;
  std::string voice;        // clip that speaks the description (sounds/<voice>.ogg); "" for none

  // Reads the record from scene data: "id" and "roomId" as numbers, "heartReward" a number from
  // 0 to 4294967295, "title", "description", "icon" and "voice" texts.
  void ReadFields(FieldReader& r);
};

// One dealt quest: a copy of its catalogue entry and whether the child has done it.
class QuestGoal {
 public:
  QuestGoal() = default;
  // Makes a not-yet-complete goal from a copy of its catalogue entry.
  explicit QuestGoal(QuestInfo info) : m_questInfo(std::move(info)) {}

  // Returns the catalogue entry this goal was dealt from.
  const QuestInfo& GetQuestInfo() const { return m_questInfo; }

  bool Complete = false;

 private:
  QuestInfo m_questInfo;
};

}  // namespace pt
