#pragma once
// Named templates and named scene objects set in a scene, and the marker that keeps an object
// across scene changes.
#include "core/object/singleton.h"

#include <string>
#include <vector>

namespace pt {

struct NamedPrefab {
  std::string name;
  TemplateRef prefab;
  void ReadFields(FieldReader& r) {
    r.Field("name", name);
    r.Field("prefab", prefab);
  }
};

class PrefabManager : public Singleton<PrefabManager> {
  PT_COMPONENT(PrefabManager)
 public:
  std::vector<NamedPrefab> prefabs;
  void ReadFields(FieldReader& r) override;
};

struct NamedRefObj {
  std::string name;
  Ref<GameObject> go;
  void ReadFields(FieldReader& r) {
    r.Field("name", name);
    r.Field("go", go);
  }
};

class ReferrenceObjsManager : public Singleton<ReferrenceObjsManager> {
  PT_COMPONENT(ReferrenceObjsManager)
 public:
  std::vector<NamedRefObj> refObjects;
  // The first entry with this name, or nullptr.
  GameObject* Find(const std::string& name) const;
  void ReadFields(FieldReader& r) override;
};

// Marks its object to survive scene changes when it wakes.
class DonDesTroyOnLoad : public Behaviour {
  PT_COMPONENT(DonDesTroyOnLoad)
 public:
  void Awake() override;
};

}  // namespace pt
