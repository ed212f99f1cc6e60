/*
 * Removes from the room the objects that lie still inside this object's box collider, looked for
 * anew at every Update. The work runs in two passes: the first filters the physics overlaps into a
 * local list, the second removes what is on it, so nothing is removed while the overlaps are being
 * walked. Without an enabled box collider nothing happens.
 */
#include "objects/kitchen/trash_corner.h"

#include "core/object/kelo_game_obj.h"
#include "core/persistence/object_save_mgr.h"
#include "core/placement/drag_stuff.h"
#include "platform/anim/particles.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

namespace pt {

void TrashCorner::ReadFields(FieldReader& r) {
  r.Field("_effect", _effect);
  r.Field("_sound", _sound);
}

void TrashCorner::Update() {
  auto* area = GetGameObject()->GetComponent<BoxCollider2D>();
  if (!area || !area->IsActiveAndEnabled()) return;
  std::vector<GameObject*> resting;
  Physics2D::OverlapCollider(area, m_overlaps);
  for (Collider2D* c : m_overlaps) {
    GameObject* go = c->GetGameObject();
    auto* drag = go->GetComponent<DragStuff>();
    // Only a thing let go here and come to rest, its middle inside the corner: a finger passing
    // over with a cup, or a cup falling through, keeps it.
    if (!drag || drag->Pressed() || drag->GetState() != DragStuff::EState::Idle) continue;
    auto* obj = go->GetComponent<KeloGameObj>();
    if (!obj || obj->ObjectType() == EGameObjType::Character) continue;
    if (!area->OverlapPoint(glm::vec2(go->GetTransform().Position()))) continue;
    resting.push_back(go);
  }
  m_overlaps.clear();
  for (GameObject* go : resting) {
    // Removing one object takes along what it carries, so a later entry may already be gone by its
    // turn; it is then neither counted nor given a puff.
    if (!go->IsAlive()) continue;
    const glm::vec3 at = go->GetTransform().Position();
    ObjectSaveMgr::RemoveFromRoom(go);
    ++m_thrown;
    if (_effect) {
      _effect->GetTransform().SetPosition(at);
      _effect->Play();
    }
    if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(_sound);
  }
}

void TrashCorner::DumpState(nlohmann::json& out) const { out["thrownAway"] = m_thrown; }

}  // namespace pt
