#pragma once
// A manager with one instance: found in the loaded scenes or made on first use, and optionally kept
// across scene changes. A second copy that wakes later (its scene loaded again) destroys itself.
// Subclasses that override Awake call Singleton<T>::Awake() first and stop when !IsAlive().
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"

namespace pt {

template <class T>
class Singleton : public Behaviour {
 public:
  // The recorded instance; searched for, or made on an object named after T, when none is.
  static T* Instance() {
    if (T* t = s_instance.Get()) return t;
    Engine& engine = Engine::Get();
    if (T* found = engine.FindObjectOfType<T>()) {
      s_instance.Reset(found);
      return found;
    }
    GameObject* go = engine.CreateGameObject(std::string(T::kTypeName));
    T* made = go->AddComponent<T>();
    s_instance.Reset(made);
    return made;
  }
  static bool HasInstance() { return static_cast<bool>(s_instance); }

  void Awake() override {
    if (T* existing = s_instance.Get(); existing && existing != static_cast<T*>(this)) {
      Engine::Get().Destroy(GetGameObject());
      return;
    }
    s_instance.Reset(static_cast<T*>(this));
    if (dontDestroy) {
      GetTransform().SetParent(nullptr);
      Engine::Get().DontDestroyOnLoad(GetGameObject());
    }
  }

  void ReadFields(FieldReader& r) override { r.Field("dontDestroy", dontDestroy); }

 protected:
  bool dontDestroy = false;

 private:
  static inline Ref<T> s_instance;
};

}  // namespace pt
