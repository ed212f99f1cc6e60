/*
 * Answers name lookups, lock checks and requests for the current bar through static functions; the
 * lock query and the bar are shared state, empty until set.
 */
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
  // The manager's answer is final: a nullptr from it does not fall through to the scene search.
  if (CharacterManager::HasInstance()) return CharacterManager::GetInstance()->GetCharacterObjByName(name);
  // With matches of sequence 7, 3 and 5, 7 is taken first, 3 replaces it and 5 does not.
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
  // The Ref is empty both for a bar that is no Object and for a destroyed one; this flag lets Get
  // return the first and refuse the second.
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
  // Calling an empty std::function throws, so it is tested first.
  return q && q(go);
}

}  // namespace pt
