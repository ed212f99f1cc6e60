/*
 * Connects the board's buttons to its panel and copies the day's missions into a fixed set of
 * slots. A tap reaches Toggle, which calls Refresh before showing the panel; Refresh lines up the
 * found and the open missions and hands one to each slot through Show. The slots hold copies of
 * names and flags rather than links to the missions, so a mission found while the panel is open
 * shows its tick after the next Refresh.
 */
#include "quests/mission_board.h"

#include "audio/audio_manager.h"
#include "core/persistence/object_save_mgr.h"
#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "quests/missions.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {

using json = nlohmann::json;

namespace {
constexpr glm::vec4 k_White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 k_Greyed{0.45f, 0.45f, 0.45f, 0.45f};
}  // namespace

// A slot ---------------------------------------------------------------------------------------------

void MissionSlot::Show(const std::string& objectName, const std::string& room, const std::string& sprite, bool found,
                       bool missing) {
  m_found = found;
  m_missing = missing;
  if (MissionObject* m = _mission.Get()) {
    m->SetObjectName(objectName);
    m->SetBelongRoomName(room);
    m->SetLiveInRoomName(room);
  }
  if (Image* picture = _picture.Get()) {
    if (!sprite.empty()) picture->SetSprite(sprite);
    // Found wins over missing: an object that was ticked off and then thrown away keeps its full
    // colour, and only an unfound one is greyed.
    picture->SetColor(missing && !found ? k_Greyed : k_White);
  }
  // The room's number: "Room2" shows "2".
  if (Text* t = _room.Get()) t->SetText(room.size() > 4 ? room.substr(4) : room);
  if (GameObject* tick = _tick.Get()) tick->SetActive(found);
}

void MissionSlot::ReadFields(FieldReader& r) {
  Behaviour::ReadFields(r);
  r.Field("_mission", _mission);
  r.Field("_picture", _picture);
  r.Field("_room", _room);
  r.Field("_tick", _tick);
}

void MissionSlot::DumpState(json& out) const {
  if (const MissionObject* m = _mission.Get()) out["object"] = m->ObjectName();
  out["found"] = m_found;
  out["missing"] = m_missing;
}

// The board -------------------------------------------------------------------------------------------

void MissionBoard::Awake() {
  if (Button* b = _button.Get()) b->OnClick().Add([this] { Toggle(); }, this);
  if (Button* b = _close.Get()) b->OnClick().Add([this] {
    // This button may only close; without the test, a click arriving while the panel is hidden
    // would open it.
    if (IsOpen()) Toggle();
  }, this);
  if (GameObject* panel = _panel.Get()) panel->SetActive(false);
}

bool MissionBoard::IsOpen() const {
  const GameObject* panel = _panel.Get();
  return panel && panel->ActiveSelf();
}

void MissionBoard::Toggle() {
  GameObject* panel = _panel.Get();
  if (!panel) return;
  const bool open = !panel->ActiveSelf();
  // Filled while still hidden, so the panel does not appear with the slots of its last opening.
  if (open) Refresh();
  panel->SetActive(open);
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFXButonClick();
}

// Matches the exact name in this one room's list, so an object of the same name destroyed in
// another room does not count.
bool MissionBoard::IsMissing(const std::string& objectName, const std::string& room) {
  const std::vector<std::string> gone = ObjectSaveMgr::StoredDestroyedIn(room);
  return std::find(gone.begin(), gone.end(), objectName) != gone.end();
}

void MissionBoard::Refresh() {
  MissionManager* missions = MissionManager::Instance();
  struct Row {
    std::shared_ptr<IMission> mission;
    bool found;
  };
  // Found missions come first: with 3 found and 7 open, the ticks fill slots 0 to 2. When slots
  // run short, rows are cut from the end, so open missions go before found ones.
  std::vector<Row> rows;
  for (const auto& m : missions->GetListMissionDone())
    if (m) rows.push_back({m, true});
  for (const auto& m : missions->GetListMissionTodo())
    if (m) rows.push_back({m, false});
  if (rows.size() > _slots.size())
    log::Warning("MissionBoard: " + std::to_string(rows.size()) + " missions for " + std::to_string(_slots.size()) +
                 " slots; the rest are not shown");
  for (size_t i = 0; i < _slots.size(); ++i) {
    MissionSlot* slot = _slots[i].Get();
    if (!slot) continue;
    const bool used = i < rows.size();
    slot->GetGameObject()->SetActive(used);
    if (!used) continue;
    const IMission& m = *rows[i].mission;
    slot->Show(m.ObjectName(), m.LiveInRoomName(), missions->PictureOf(m.ObjectName()), rows[i].found,
               IsMissing(m.ObjectName(), m.LiveInRoomName()));
  }
}

void MissionBoard::ReadFields(FieldReader& r) {
  Behaviour::ReadFields(r);
  r.Field("_button", _button);
  r.Field("_close", _close);
  r.Field("_panel", _panel);
  r.Field("_slots", _slots);
}

void MissionBoard::DumpState(json& out) const { out["open"] = IsOpen(); }

}  // namespace pt
