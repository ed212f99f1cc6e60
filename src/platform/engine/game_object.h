#pragma once
// A game object: name, tag, layer, active flag, a Transform and components in attachment order.
// It belongs to one scene, or to the scene that survives scene changes.
#include "platform/engine/component.h"
#include "platform/engine/transform.h"

#include <array>
#include <memory>
#include <typeinfo>
#include <string>
#include <type_traits>
#include <vector>

namespace pt {

class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& Name() const { return m_name; }
  void SetName(std::string name) { m_name = std::move(name); }
  const std::string& Tag() const { return m_tag; }
  void SetTag(std::string tag) {
    m_tag = std::move(tag);
    StructureChanged();
  }
  bool CompareTag(std::string_view tag) const { return m_tag == tag; }
  int Layer() const { return m_layer; }
  void SetLayer(int layer) { m_layer = layer; }

  bool ActiveSelf() const { return m_activeSelf; }
  bool ActiveInHierarchy() const { return m_activeInHierarchy; }
  // Runs Awake (first activation), OnEnable and OnDisable on the subtree as needed.
  void SetActive(bool active);

  Transform& GetTransform() { return m_transform; }
  const Transform& GetTransform() const { return m_transform; }
  Scene* GetScene() const { return m_scene; }
  // "Table/Tray/Cup_1": the names from the root down.
  std::string Path() const;

  // Adds a component of type T (a registered engine or game component). On an active object its
  // Awake and OnEnable run at once; its Start comes before its first Update.
  template <class T>
  T* AddComponent() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // Adds a component by its registered type name; nullptr (logged) when the name is unknown.
  Component* AddComponent(std::string_view typeName);

  // Lookups are polymorphic and skip destroyed components. Disabled components are found.
  template <class T>
  T* GetComponent() const {
    // Lookups repeat a lot (picking asks every object under the finger the same questions), so
    // the last few answers, misses included, are remembered until the component list changes.
    const std::type_info* type = &typeid(T);
    for (const LookupCache& e : m_lookup)
      if (e.type == type && (!e.component || e.component->IsAlive())) return static_cast<T*>(e.result);
    T* found = nullptr;
    Component* owner = nullptr;
    for (auto& c : m_components)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) {
          found = t;
          owner = c.get();
          break;
        }
    LookupCache& slot = m_lookup[m_lookupNext++ % m_lookup.size()];
    slot = {type, owner, found};
    return found;
  }
  // Forgets remembered lookups; the engine calls it whenever the component list changes.
  void ForgetLookups() const {
    m_lookup.fill({});
    StructureChanged();
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    CollectComponents(out);
    return out;
  }
  template <class T>
  bool HasComponent() const {
    return GetComponent<T>() != nullptr;
  }
  // This object or its nearest ancestor that has a T.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &m_transform; t; t = t->Parent())
      if (T* c = t->GetGameObject()->template GetComponent<T>()) return c;
    return nullptr;
  }
  // This object, then its active descendants depth first in child order (all of them when
  // includeInactive).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (T* c = GetComponent<T>()) return c;
    for (Transform* child : m_transform.Children()) {
      GameObject* go = child->GetGameObject();
      if (!go->IsAlive() || (!includeInactive && !go->ActiveSelf())) continue;
      if (T* c = go->template GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // Calls visit(T*) for each component GetComponentsInChildren lists, in its order, without making
  // the list; visit must leave the objects and their components as they are.
  template <class T, class F>
  void ForEachComponentInChildren(F&& visit, bool includeInactive = false) const {
    for (auto& c : m_components)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) visit(t);
    for (Transform* child : m_transform.Children()) {
      GameObject* go = child->GetGameObject();
      if (!go->IsAlive() || (!includeInactive && !go->ActiveSelf())) continue;
      go->template ForEachComponentInChildren<T>(visit, includeInactive);
    }
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

  // Creation order of the object (its InstanceId is unique and increasing too, but scene moves
  // keep this one).
  uint64_t Sequence() const { return InstanceId(); }

  // Internal (the scene builder): while set, hooks wait until the whole tree exists.
  void SetConstructing(bool constructing) { m_constructing = constructing; }
  bool Constructing() const { return m_constructing; }
  // Internal: recomputes ActiveInHierarchy for the subtree, waking and enabling as needed.
  void RefreshActiveState() { RefreshActive(); }

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;
  GameObject(std::string name, Scene* scene);

  void Attach(std::unique_ptr<Component> component);
  template <class T>
  void CollectComponents(std::vector<T*>& out) const {
    for (auto& c : m_components)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    CollectComponents(out);
    for (Transform* child : m_transform.Children()) {
      GameObject* go = child->GetGameObject();
      if (!go->IsAlive() || (!includeInactive && !go->ActiveSelf())) continue;
      go->CollectInChildren(out, includeInactive);
    }
  }
  void OnParentChanged(bool wasUnderParent);
  void RefreshActive();
  void MarkDestroyedRecursive();
  void SetSceneRecursive(Scene* scene);

  std::string m_name;
  std::string m_tag = "Untagged";
  int m_layer = 0;
  bool m_activeSelf = true;
  bool m_activeInHierarchy = false;
  // While a scene or template is being built, hooks wait until the whole tree exists.
  bool m_constructing = false;
  bool m_destroyQueued = false;
  Transform m_transform{this};
  Scene* m_scene = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
  struct LookupCache {
    const std::type_info* type = nullptr;
    Component* component = nullptr;
    void* result = nullptr;
  };
  mutable std::array<LookupCache, 6> m_lookup{};
  mutable uint8_t m_lookupNext = 0;
};

}  // namespace pt
