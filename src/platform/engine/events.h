#pragma once
// Multicast callback lists. A raise calls a snapshot of the list: entries removed during the raise
// are skipped, entries added during it wait for the next raise. An entry bound to an owner is
// dropped once the owner is destroyed, so lists that outlive scenes never call into a dead object.
#include "platform/engine/ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace pt {

using CallbackId = uint64_t;

template <class... Args>
class Event {
 public:
  using Fn = std::function<void(Args...)>;

  // Adds a callback; returns an id for Remove. With an owner, the entry dies with it.
  CallbackId Add(Fn fn, const Object* owner = nullptr) {
    auto e = std::make_shared<Entry>();
    e->id = ++m_nextId;
    e->fn = std::move(fn);
    if (owner) e->owner = owner->Life();
    m_entries.push_back(e);
    return e->id;
  }
  // Removes the entry with this id; unknown ids are ignored.
  void Remove(CallbackId id) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
      if ((*it)->id == id) {
        (*it)->removed = true;
        m_entries.erase(it);
        return;
      }
  }
  // Removes every entry bound to this owner.
  void RemoveOwner(const Object* owner) {
    std::erase_if(m_entries, [&](const std::shared_ptr<Entry>& e) {
      const bool match = e->owner == owner->Life();
      if (match) e->removed = true;
      return match;
    });
  }
  void Clear() {
    for (auto& e : m_entries) e->removed = true;
    m_entries.clear();
  }
  // How many live entries the list holds.
  size_t Count() const {
    size_t n = 0;
    for (auto& e : m_entries) n += e->Live() ? 1 : 0;
    return n;
  }
  // True when no live entry remains.
  bool Empty() const {
    for (auto& e : m_entries)
      if (e->Live()) return false;
    return true;
  }
  // Calls every live entry as the list stood when the raise began.
  void Raise(Args... args) {
    std::erase_if(m_entries, [](const std::shared_ptr<Entry>& e) { return !e->Live(); });
    if (m_entries.empty()) return;
    const auto snapshot = m_entries;
    for (auto& e : snapshot)
      if (e->Live()) e->fn(args...);
  }

 private:
  struct Entry {
    CallbackId id = 0;
    Fn fn;
    std::shared_ptr<LifeToken> owner;
    bool removed = false;
    bool Live() const { return !removed && (!owner || owner->alive); }
  };
  std::vector<std::shared_ptr<Entry>> m_entries;
  CallbackId m_nextId = 0;
};

}  // namespace pt
