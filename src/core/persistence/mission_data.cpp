#include "core/persistence/mission_data.h"

namespace pt {

void to_json(nlohmann::json& j, const IMission& m) {
  j = nlohmann::json{{"_ObjectName", m.ObjectName()},
                     {"_BelongRoomName", m.BelongRoomName()},
                     {"_LiveInRoomName", m.LiveInRoomName()}};
}

void from_json(const nlohmann::json& j, Mission& m) {
  // value() throws for anything but an object, so a damaged list is reported by the store.
  m._ObjectName = j.value("_ObjectName", std::string());
  m._BelongRoomName = j.value("_BelongRoomName", std::string());
  m._LiveInRoomName = j.value("_LiveInRoomName", std::string());
}

}  // namespace pt
