#include "objects/kitchen/cup_dispenser.h"

#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/placement/drag_stuff.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"

#include <nlohmann/json.hpp>

namespace pt {

void CupDispenser::ReadFields(FieldReader& r) {
  r.Field("_cupTemplate", _cupTemplate);
  r.Field("_spout", _spout);
  r.Field("_maxCups", _maxCups);
  r.Field("_sound", _sound);
}

int CupDispenser::CupsInRoom() const {
  int n = 0;
  for (const auto& [name, path] : ObjectSaveMgr::Instance()->AddedObjList())
    if (path == _cupTemplate) ++n;
  return n;
}

bool CupDispenser::OnTap() {
  if (CupsInRoom() >= _maxCups) {
    // Full: the dispenser answers with a shake of its own instead of a cup.
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(AudioManager::Sounds::Button_machines);
    return true;
  }
  const size_t slash = _cupTemplate.find_last_of('/');
  const std::string base = slash == std::string::npos ? _cupTemplate : _cupTemplate.substr(slash + 1);
  // Cup after cup lands a little to the left or right, so a stack of taps shows as a row.
  static constexpr float kSideSteps[] = {0.0f, -0.4f, 0.4f};
  glm::vec3 at = (_spout ? _spout->GetTransform() : GetTransform()).Position();
  at.x += kSideSteps[CupsInRoom() % 3];
  GameObject* cup = ObjectCreatorMgr::CreateNamed(_cupTemplate, ObjectCreatorMgr::CreatedName(base), &at);
  if (!cup) return true;
  ObjectSaveMgr::Instance()->AddCreatedObj(cup->Name(), _cupTemplate, &cup->GetTransform());
  m_lastCup.Reset(cup);
  ++m_poured;
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(_sound);
  StartRoutine(this, SettleAfterStart(Ref<GameObject>(cup)));
  return true;
}

Routine CupDispenser::SettleAfterStart(Ref<GameObject> cup) {
  // The cup takes its collider and sorting order when it starts; then it can look for a surface.
  co_await NextFrame();
  if (!cup) co_return;
  if (auto* drag = cup->GetComponent<DragStuff>(); drag && drag->IsStarted() && !drag->Pressed())
    drag->SettleWhereItIs();
}

void CupDispenser::DumpState(nlohmann::json& out) const {
  out["poured"] = m_poured;
  out["cupsInRoom"] = CupsInRoom();
}

}  // namespace pt
