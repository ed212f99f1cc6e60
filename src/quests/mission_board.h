#pragma once
// The map's mission board: a button beside the shop opens a panel of the day's missions, each a
// slot showing the picture of the object to find, the number of its room, and a tick once found. A
// mission whose object is no longer in its room (taken away in the bag, thrown away) shows greyed.
// Slots left over (fewer missions than slots) are hidden. Tapping the button again, or the panel's
// close button, closes it.
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pt {

class Button;
class Image;
class MissionObject;
class Text;

// One slot of the board: its mission, the picture, the room's number and the tick.
class MissionSlot : public Behaviour {
  PT_COMPONENT(MissionSlot)
 public:
  // Shows `objectName` of `room` with `sprite`, found or not, greyed when `missing`.
  void Show(const std::string& objectName, const std::string& room, const std::string& sprite, bool found,
            bool missing);
  // Reads "_mission", "_picture", "_room", "_tick".
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<MissionObject> _mission;
  Ref<Image> _picture;
  Ref<Text> _room;
  Ref<GameObject> _tick;
  bool m_found = false;
  bool m_missing = false;
};

class MissionBoard : public Behaviour {
  PT_COMPONENT(MissionBoard)
 public:
  // Listens to the open and close buttons; the panel starts closed.
  void Awake() override;
  // Opens the panel filled with the day's missions, or closes it when open.
  void Toggle();
  // Fills the slots from the mission manager.
  void Refresh();
  bool IsOpen() const;
  // Reads "_button", "_close", "_panel", "_slots".
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

  // Whether `objectName` of `room` is gone from its room for good or for now: in the room's
  // destroyed or removed lists, or in the bag.
  static bool IsMissing(const std::string& objectName, const std::string& room);

 private:
  Ref<Button> _button;
  Ref<Button> _close;
  Ref<GameObject> _panel;
  std::vector<Ref<MissionSlot>> _slots;
};

}  // namespace pt
