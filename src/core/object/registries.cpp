/*
 * Fills the named prefab and object lists from scene fields, finds objects by name and marks an
 * object to outlive scene changes.
 */
#include "core/object/registries.h"

namespace pt {

void PrefabManager::ReadFields(FieldReader& r) {
  // The base reads dontDestroy, which Singleton::Awake uses; skipping this call would leave it at
  // false.
  Singleton::ReadFields(r);
  r.Field("prefabs", prefabs);
}

void ReferrenceObjsManager::ReadFields(FieldReader& r) {
  Singleton::ReadFields(r);
  r.Field("refObjects", refObjects);
}

GameObject* ReferrenceObjsManager::Find(const std::string& name) const {
  for (const NamedRefObj& e : refObjects)
    if (e.name == name) return e.go.Get();
  return nullptr;
}

void DonDesTroyOnLoad::Awake() { Engine::Get().DontDestroyOnLoad(GetGameObject()); }

}  // namespace pt
