/*
 * Disposes of one object per ThrowAway call, and finds the bin for callers that hold only a
 * collider or a game object. IsSelf rests on GetSelf, which reads null as no bin. ThrowAway takes
 * one of two ways: an IResettable gets MyReset, everything else goes to ObjectSaveMgr. Both ways
 * raise m_thrown, which DumpState reports.
 */
#include "objects/kitchen/trash_bin.h"

#include "audio/audio_manager.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "economy/object_amount.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

namespace pt {

void TrashBinObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_playablePS", _playablePS);
}

void TrashBinObj::Awake() { SetObjectType(EGameObjType::TrashBin); }

void TrashBinObj::Start() { KeloGameObj::Start(); }

void TrashBinObj::Despatch(const std::any&) {}

bool TrashBinObj::IsSelf(const Collider2D* collider) {
  return collider && GetSelf(collider->GetGameObject()) != nullptr;
}

TrashBinObj* TrashBinObj::GetSelf(const GameObject* gameObject) {
  return gameObject ? gameObject->GetComponent<TrashBinObj>() : nullptr;
}

void TrashBinObj::PlayDestroyTrackEffect() {
  if (PlayableParticleSystem* ps = _playablePS.Get()) ps->Play();
}

bool TrashBinObj::ThrowAway(KeloGameObj& obj, ObjectAmount* amount, bool playEffect) {
  GameObject* go = obj.GetGameObject();
  if (!obj.IsAlive() || !go || !go->IsAlive()) return false;
  obj.SetActiveFall(false);
  if (playEffect) PlayDestroyTrackEffect();
  ++m_thrown;
  // The cast picks the way out: a thing that resets itself leaves `amount` as it was, while a
  // removed thing lowers it by one, say from 3 to 2. `obj` is not touched again after this branch.
  if (auto* resettable = dynamic_cast<IResettable*>(&obj)) {
    resettable->MyReset();
  } else {
    // Everything of ours happens before the removal: the removal deletes the records, and any
    // save after it would bring them back.
    if (amount) amount->Subtract(1);
    ObjectSaveMgr::RemoveFromRoom(go);
  }
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(AudioManager::Sounds::Trash);
  return true;
}

void TrashBinObj::DumpState(nlohmann::json& out) const {
  out["hasEffect"] = static_cast<bool>(_playablePS);
  out["thrown"] = m_thrown;
}

}  // namespace pt
