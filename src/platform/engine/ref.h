#pragma once
// Object identity and Ref<T>: a handle that reads as empty once its target is destroyed,
// so a behaviour holding a reference to another object never dangles.
#include <cstdint>
#include <memory>

namespace pt {

// Shared between an object and every Ref to it. `alive` turns false at the Destroy call,
// long before the memory goes away at the end of the frame.
struct LifeToken {
  bool alive = true;
};

// Base of everything the engine owns and hands out references to (game objects and components).
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // False from the moment Destroy was called on this object or one of its owners.
  bool IsAlive() const { return m_life->alive; }
  // Increases with every object made in this run; creation order everywhere falls back to it.
  uint64_t InstanceId() const { return m_instanceId; }
  const std::shared_ptr<LifeToken>& Life() const { return m_life; }
  // Changes whenever any object's make-up changes: one dies, a component comes or goes, a parent
  // or a tag changes. What is worked out from the make-up (which object owns a collider, its root)
  // may be kept while this stays the same.
  static uint64_t StructureVersion() { return s_structureVersion; }
  static void StructureChanged() { ++s_structureVersion; }

 protected:
  friend class GameObject;
  friend class Engine;
  void MarkDead() {
    m_life->alive = false;
    StructureChanged();
  }

 private:
  std::shared_ptr<LifeToken> m_life;
  uint64_t m_instanceId;
  inline static uint64_t s_structureVersion = 0;
};

// A non-owning handle to an Object (or subclass). Reads as null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : m_life(other.LifeRef()), m_ptr(other.RawPtr()) {}

  void Reset(T* target = nullptr) {
    m_ptr = target;
    m_life = target ? static_cast<const Object*>(target)->Life() : nullptr;
  }
  // The target, or nullptr when none was set or it has been destroyed.
  T* Get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

  const std::shared_ptr<LifeToken>& LifeRef() const { return m_life; }
  T* RawPtr() const { return m_ptr; }

 private:
  std::shared_ptr<LifeToken> m_life;
  T* m_ptr = nullptr;
};

}  // namespace pt
