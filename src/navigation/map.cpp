/*
 * Keeps the map's houses in step with the stored unlock flags and decides what a tap on a house
 * does. On start the flags are copied from the store into a flag list, which from then on is what
 * every question about an open room is answered from. A tap goes from the house to the map, which
 * either enters the room or hands a purchase to the pop-ups. When that purchase is confirmed, its
 * action sets the flag, saves all flags and redraws the houses, in that order.
 */
#include "navigation/map.h"

#include "core/persistence/data_manager.h"
#include "navigation/grown_up_gate.h"
#include "navigation/change_scene.h"
#include "navigation/main_menu.h"
#include "navigation/pop_up_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/save/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "quests/quest_mgr.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {
namespace {

bool ValidRoom(int roomId) { return roomId >= 0 && roomId < Map::k_RoomCount; }

// Ids count from 0 and scene names from 1: id 0 is "Room1", id 4 is "Room5".
std::string RoomScene(int roomId) { return "Room" + std::to_string(roomId + 1); }

}  // namespace

// The flag list ----------------------------------------------------------------------------------------

bool RoomUnlockList::Get(int index) const {
  return index >= 0 && index < Size() && m_flags[static_cast<size_t>(index)];
}

// Setting index 9 on a list of eight makes it ten long, with index 8 false.
void RoomUnlockList::Set(int index, bool unlocked) {
  if (index < 0) return;
  if (index >= Size()) Resize(index + 1);
  m_flags[static_cast<size_t>(index)] = unlocked;
}

// Shrinking drops the flags past the new end; a negative size empties the list.
void RoomUnlockList::Resize(int size) { m_flags.resize(static_cast<size_t>(std::max(size, 0)), false); }

void RoomUnlockList::DumpState(nlohmann::json& out) const {
  nlohmann::json flags = nlohmann::json::array();
  for (bool f : m_flags) flags.push_back(f);
  out["flags"] = flags;
}

// A house ------------------------------------------------------------------------------------------------

void MapRoomButton::ShowLocked(bool locked) {
  m_locked = locked;
  if (Image* house = _house.Get()) house->SetColor(locked ? k_LockedTint : glm::vec4(1.0f));
  if (GameObject* look = _lockedLook.Get()) look->SetActive(locked);
}

// The map is looked up at the tap, not in Awake, so the house does not depend on the map having
// been set up first.
void MapRoomButton::OnClick() {
  Map* map = _map ? _map.Get() : Engine::Get().FindObjectOfType<Map>();
  if (!map) {
    log::Error(Name() + ": no Map for the house of room " + std::to_string(roomId));
    return;
  }
  map->OnRoomPicked(roomId, price);
}

void MapRoomButton::Awake() {
  if (Text* label = _priceText.Get()) label->SetText(std::to_string(price));
  Button* button = _button ? _button.Get() : GetGameObject()->GetComponent<Button>();
  if (!button) {
    log::Warning(Name() + ": MapRoomButton has no Button");
    return;
  }
  button->OnClick().Add([this] { OnClick(); }, this);
}

void MapRoomButton::ReadFields(FieldReader& r) {
  r.Field("roomId", roomId);
  r.Field("price", price);
  r.Field("_button", _button);
  r.Field("_house", _house);
  r.Field("_lockedLook", _lockedLook);
  r.Field("_priceText", _priceText);
  r.Field("_map", _map);
}

void MapRoomButton::DumpState(nlohmann::json& out) const {
  out["roomId"] = roomId;
  out["price"] = price;
  out["locked"] = m_locked;
}

// The map ------------------------------------------------------------------------------------------------

void Map::Start() {
  // The list must exist before anything below: the one set in the scene data wins, then one on
  // this object, and otherwise a new one is added.
  if (!arrayRoomUnlock) {
    RoomUnlockList* own = GetGameObject()->GetComponent<RoomUnlockList>();
    arrayRoomUnlock.Reset(own ? own : GetGameObject()->AddComponent<RoomUnlockList>());
  }
  RoomUnlockList& list = *arrayRoomUnlock.Get();
  // A shorter list is grown to eight; a longer one keeps its length.
  if (list.Size() < k_RoomCount) list.Resize(k_RoomCount);
  // Only the eight rooms there are: whatever else the stored flags may hold is not the map's.
  const RoomFlags stored = DataManager::Instance()->LoadDataMap();
  const int count = std::min<int>(k_RoomCount, static_cast<int>(stored.size()));
  for (int i = 0; i < count; ++i) list.Set(i, stored[static_cast<size_t>(i)]);

  // Without a save store the visit counts as not made, and the free button stays as the scene has
  // it.
  if (SaveStore* store = SaveSystem::Current()) is_GoToFreeRoom = store->Load(k_Key_GoToFreeRoom, false);
  if (is_GoToFreeRoom && _freeBtn) _freeBtn->SetActive(false);
  // Comes after the flags are copied in; earlier, the houses would show what the list held before
  // loading.
  RefreshHouses();
}

bool Map::IsUnlocked(int roomId) const {
  const RoomUnlockList* list = arrayRoomUnlock.Get();
  return list && list->Get(roomId);
}

void Map::RefreshHouses() {
  for (MapRoomButton* house : Engine::Get().FindObjectsOfType<MapRoomButton>(true))
    house->ShowLocked(!IsUnlocked(house->RoomId()));
}

// Does not set the flag itself: the caller must have put it in the list first, because what is
// saved is gathered from there. Otherwise the room would be stored as the last unlocked one with
// its own flag still false.
void Map::SaveMapToRMS(int unlockRoomID) {
  log::Info("SaveMapToRMS:" + std::to_string(unlockRoomID));
  if (!ValidRoom(unlockRoomID)) {
    log::Warning("Map: no room " + std::to_string(unlockRoomID) + " to unlock");
    return;
  }
  RoomFlags flags{};
  for (int i = 0; i < k_RoomCount; ++i) flags[static_cast<size_t>(i)] = IsUnlocked(i);
  DataManager::Instance()->SaveDataMap(flags, unlockRoomID);
  QuestMgr::Instance()->AddUnlockedRoom(static_cast<EQuestRoomId>(unlockRoomID));
}

void Map::OnLoadLevel(int roomId) {
  if (!ValidRoom(roomId)) {
    log::Warning("Map: no room " + std::to_string(roomId) + " to enter");
    return;
  }
  QuestMgr::Instance()->SetCurrentRoom(static_cast<EQuestRoomId>(roomId));
  // The visit is remembered at once, but the free button is hidden by the next Start, not here.
  if (roomId == m_FreeRoom) {
    is_GoToFreeRoom = true;
    if (SaveStore* store = SaveSystem::Current()) store->Save(k_Key_GoToFreeRoom, true);
  }
}

void Map::OnRoomPicked(int roomId, int price) {
  if (!ValidRoom(roomId)) {
    log::Warning("Map: no room " + std::to_string(roomId));
    return;
  }
  if (IsUnlocked(roomId)) {
    // The changer is looked for before OnLoadLevel, so the quest manager's current room does not
    // change, nor is a free-room visit saved, when there is no way to enter.
    ChangeScene* changer = FindChangeScene(*this, _changeScene.Get());
    if (!changer) {
      log::Error("Map: no ChangeScene to enter " + RoomScene(roomId));
      return;
    }
    OnLoadLevel(roomId);
    changer->LoadSceneByName(RoomScene(roomId));
    return;
  }
  PopUpManager* popups = PopUpManager::GetInstance();
  if (!popups) {
    log::Warning("Map: no PopUpManager to sell " + RoomScene(roomId));
    return;
  }
  // The action runs only when the child confirms: by then the map is asked for again, not assumed.
  Ref<Map> self(this);
  // The action must be set before BuyObj: with too few hearts, or a negative price, BuyObj clears
  // it again. In the opposite order it would stay pending behind the not-enough dialog. When it
  // runs, BuyConfirmation has already taken the hearts. For room 2 it sets flag 2, saves all eight
  // flags and turns that house white.
  popups->SetBtnAction([self, roomId] {
    Map* map = self.Get();
    if (!map || !map->arrayRoomUnlock) return;
    map->arrayRoomUnlock->Set(roomId, true);
    map->SaveMapToRMS(roomId);
    map->RefreshHouses();
  });
  popups->BuyObj(price);
}

void Map::ReadFields(FieldReader& r) {
  r.Field("_freeBtn", _freeBtn);
  r.Field("arrayRoomUnlock", arrayRoomUnlock);
  r.Field("_changeScene", _changeScene);
}

void Map::DumpState(nlohmann::json& out) const {
  nlohmann::json rooms = nlohmann::json::array();
  for (int i = 0; i < k_RoomCount; ++i)
    if (IsUnlocked(i)) rooms.push_back(RoomScene(i));
  out["unlockedRooms"] = rooms;
  out["is_GoToFreeRoom"] = is_GoToFreeRoom;
}

// Also covers the main menu and the gate, but not the pop-ups, which have RegisterPopUpComponents.
void RegisterNavigationComponents() {
  ComponentRegistry::Register<ChangeScene>();
  ComponentRegistry::Register<ChangeSceneButton>();
  ComponentRegistry::Register<RoomUnlockList>();
  ComponentRegistry::Register<MapRoomButton>();
  ComponentRegistry::Register<Map>();
  RegisterMainMenuComponents();
  RegisterGrownUpGateComponents();
}

}  // namespace pt
