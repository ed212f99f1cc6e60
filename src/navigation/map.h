#pragma once
// The town map: eight houses, one per room, each shown open or locked (greyed, a padlock and its
// price in hearts) from the unlocked-room flags of the progress store. Tapping a locked house
// offers to buy it through the scene's pop-ups; tapping an open one walks into its room. The
// free room's own button disappears for good once the child has been in the free room.
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pt {

class Button;
class ChangeScene;
class Image;
class Text;

// The map's unlock flags, Room1..Room8 in order: what the houses show. The map fills it on start.
class RoomUnlockList : public Behaviour {
  PT_COMPONENT(RoomUnlockList)
 public:
  // The number of flags held.
  int Size() const { return static_cast<int>(m_flags.size()); }
  // Flag `index`; false outside the list.
  bool Get(int index) const;
  // Sets flag `index`, growing the list as needed; a negative index is ignored.
  void Set(int index, bool unlocked);
  // Makes the list `size` flags long (new flags false).
  void Resize(int size);

  // The flags, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  std::vector<bool> m_flags;
};

class Map;

// One house of the map. "roomId" (0..7) is its room, "price" the hearts it costs while locked.
// "_button" (else the Button on its object) is tapped; while locked "_house" (an Image) is
// greyed, "_lockedLook" is shown and "_priceText" shows the price in digits. "_map" is the map
// (else the first one in the scene).
class MapRoomButton : public Behaviour {
  PT_COMPONENT(MapRoomButton)
 public:
  // The tint of a locked house.
  static constexpr glm::vec4 k_LockedTint{0.55f, 0.55f, 0.6f, 1.0f};

  // The room (0..7) and its price in hearts.
  int RoomId() const { return roomId; }
  int Price() const { return price; }
  // Whether the house shows locked now.
  bool ShowsLocked() const { return m_locked; }
  // Shows the house open or locked.
  void ShowLocked(bool locked);
  // The tap: hands the house to the map.
  void OnClick();

  // Listens to the button and shows the price.
  void Awake() override;
  // Reads "roomId", "price", "_button", "_house", "_lockedLook", "_priceText", "_map".
  void ReadFields(FieldReader& r) override;
  // Room, price and look, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  int roomId = 0;
  int price = 0;
  Ref<Button> _button;
  Ref<Image> _house;
  Ref<GameObject> _lockedLook;
  Ref<Text> _priceText;
  Ref<Map> _map;
  bool m_locked = false;
};

class Map : public Behaviour {
  PT_COMPONENT(Map)
 public:
  // The number of rooms.
  static constexpr int k_RoomCount = 8;
  // The saved flag of a visit to the free room (default save file).
  static constexpr const char* k_Key_GoToFreeRoom = "is_GoToFreeRoom";

  // Index of the free room, "Room5".
  int m_FreeRoom = 4;

  // A room has been unlocked: logs "SaveMapToRMS:" and the id, saves the flags with the room as
  // the last unlocked one, and tells the quest manager (the room gets quests, the day is dealt
  // anew).
  void SaveMapToRMS(int unlockRoomID);
  // The child picks room `roomId` (0..7): it becomes the quest manager's current room, and the
  // free room's visit is saved. The scene is not changed here. Other ids are logged and ignored.
  void OnLoadLevel(int roomId);
  // A house was tapped: an open room is entered ("Room" + (id + 1)); a locked one is offered for
  // `price` hearts through the scene's pop-ups, and unlocked when bought.
  void OnRoomPicked(int roomId, int price);
  // Whether room `roomId` is open on the map.
  bool IsUnlocked(int roomId) const;
  // Shows every house of the scene as its flag says.
  void RefreshHouses();

  // The flag list in use, or nullptr before Start.
  RoomUnlockList* UnlockList() const { return arrayRoomUnlock.Get(); }
  // The free room's button, or nullptr.
  GameObject* FreeButton() const { return _freeBtn.Get(); }
  // Whether the child has been in the free room.
  bool IsGoToFreeRoom() const { return is_GoToFreeRoom; }

  // Reads the flags and the free-room visit, hides the free button after a visit, shows the
  // houses.
  void Start() override;
  // Reads "_freeBtn", "arrayRoomUnlock", "_changeScene".
  void ReadFields(FieldReader& r) override;
  // The flags and the free-room visit, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<GameObject> _freeBtn;
  Ref<RoomUnlockList> arrayRoomUnlock;
  Ref<ChangeScene> _changeScene;
  bool is_GoToFreeRoom = false;
};

// Registers the map's components, the scene changer and the main menu's by name.
void RegisterNavigationComponents();

}  // namespace pt
