#include "characters/character_stand_ins.h"

#include "characters/character_manager.h"
#include "characters/character_obj.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <algorithm>

namespace pt {

namespace {
ItemLock::Query& LockQuery() {
  static ItemLock::Query query;
  return query;
}
}  // namespace

// Character lookup --------------------------------------------------------------------------------

CharacterObj* CharacterLookup::GetCharacterObjByName(const std::string& name) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (CharacterManager::HasInstance()) return CharacterManager::GetInstance()->GetCharacterObjByName(name);
  CharacterObj* first = nullptr;
  // AllObjects lists the surviving scene first; the oldest character is the one that counts.
  for (CharacterObj* c : engine->FindObjectsOfType<CharacterObj>(true))
    if (c->IsAlive() && c->GetGameObject()->Name() == name &&
        (!first || c->GetGameObject()->Sequence() < first->GetGameObject()->Sequence()))
      first = c;
  return first;
}

// Character bar ------------------------------------------------------------------------------------

void CharacterBar::Set(CharacterBar* bar) {
  s_bar = bar;
  s_barObject.Reset(dynamic_cast<Object*>(bar));
  s_barIsObject = s_barObject.RawPtr() != nullptr;
}

CharacterBar* CharacterBar::Get() {
  if (s_barIsObject && !s_barObject) return nullptr;
  return s_bar;
}

// Item lock ----------------------------------------------------------------------------------------

void ItemLock::SetQuery(Query query) { LockQuery() = std::move(query); }

bool ItemLock::IsLocked(const GameObject& go) {
  const Query& q = LockQuery();
  return q && q(go);
}

// Dance floor ----------------------------------------------------------------------------------------

void DancingArea::ReadFields(FieldReader& r) { r.Field("_discoController", _discoController); }

bool DancingArea::IsMusicOn() const {
  GameObject* go = _discoController.Get();
  if (!go) return false;
  for (const auto& c : go->Components())
    if (c->IsAlive())
      if (const auto* music = dynamic_cast<const IDanceMusic*>(c.get())) return music->IsTurningOn();
  return false;
}

void DancingArea::Dance(CharacterObj& character) {
  if (character.GetCharacterState() != ECharacterStates::None || character.IsTouching() ||
      character.GetPlaceOn() == EPlaceOn::Inventory)
    return;
  log::Info("DancingArea is dancing");
  character.SetCharacterState(ECharacterStates::Dancing);
}

void DancingArea::StopDancing(CharacterObj& character) {
  if (character.GetCharacterState() == ECharacterStates::Dancing) character.SetCharacterState(ECharacterStates::None);
}

void DancingArea::OnTriggerStay2D(Collider2D* other) {
  if (!other || !other->GetGameObject()->CompareTag("Character")) return;
  CharacterObj* c = CharacterObj::GetSelf(other->GetGameObject());
  if (!c) return;
  if (IsMusicOn())
    Dance(*c);
  else
    StopDancing(*c);
}

}  // namespace pt
