#include "quests/quest_info.h"

#include "platform/engine/fields.h"

#include <algorithm>
#include <limits>
#include <string>

namespace pt {

void QuestInfo::ReadFields(FieldReader& r) {
  r.Field("id", id);
  r.Field("title", title);
  r.Field("description", description);
  // The reader has no unsigned type; read wide and keep the value inside 32 bits.
  int64_t reward = heartReward;
  r.Field("heartReward", reward);
  if (reward < 0 || reward > int64_t(std::numeric_limits<uint32_t>::max()))
    r.Error("heartReward out of range 0..4294967295");
  heartReward = uint32_t(std::clamp<int64_t>(reward, 0, std::numeric_limits<uint32_t>::max()));
  r.Field("icon", icon);
  r.Field("roomId", roomId);
  r.Field("voice", voice);
  // A quest of no room is never dealt; say so rather than let it vanish from the game unseen.
  if (int(roomId) < int(EQuestRoomId::R1) || int(roomId) > int(EQuestRoomId::R8))
    r.Error("roomId " + std::to_string(int(roomId)) + " is no room (0..7); the quest is never dealt");
}

}  // namespace pt
