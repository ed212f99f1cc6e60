#pragma once
// A shared counter with which spawners (food machines and trays, the juice machine, the fishing
// rod, flowering trees) cap how many things of one kind they have made in a room; whatever eats or
// throws such a thing away counts it down. Counters are shared by name across the whole run, like
// an editor asset: every spawner and consumer naming the same counter sees the same numbers.
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace pt {

class Engine;
class FieldReader;

class ObjectAmount {
 public:
  static constexpr int k_DefaultMaxAmount = 5;

  explicit ObjectAmount(std::string name = "", int maxAmount = k_DefaultMaxAmount);

  // The counter is loaded for a room: when the room's list of added objects has no file (the room
  // is new or was reset), nothing it made survives, so the count starts again at 0; otherwise it
  // takes the number the room recorded, as the things it counted are there too.
  void OnEnable();
  // The counter is unloaded with the room it was loaded for.
  void OnDisable() { m_enabled = false; }
  bool IsEnabled() const { return m_enabled; }

  // Counts `n` made things, never above the maximum; a negative `n` is logged and ignored.
  void Plus(int n);
  // Counts `n` things gone, never below 0; a negative `n` is logged and ignored.
  void Subtract(int n);
  // The most things the counter allows.
  int MaxAmount() const { return m_maxAmount; }
  // The things counted now.
  int CurrentAmount() const { return m_currentAmount; }
  // True when a spawner must refuse to make another (current >= max).
  bool IsFull() const { return m_currentAmount >= m_maxAmount; }
  const std::string& Name() const { return m_name; }

  // True when a spawner with this counter may make one more: always without a counter.
  static bool CanMake(const ObjectAmount* amount) { return !amount || !amount->IsFull(); }

  // The run's counter of this name, made with `maxAmount` at its first use (later uses keep the
  // first maximum), and enabled for the active room when it is not yet: it is disabled again when
  // that room unloads. nullptr for an empty name, which means "no limit".
  static ObjectAmount* Shared(const std::string& name, int maxAmount = k_DefaultMaxAmount);
  // The counter of this name when one was made, without enabling it; nullptr otherwise.
  static ObjectAmount* Find(const std::string& name);
  // Forgets every shared counter (a new run; tests).
  static void ForgetAllShared();

  // The name, the numbers and whether it is enabled, for --dump.
  void DumpState(nlohmann::json& out) const;

 private:
  // Records the number in the room it is enabled for.
  void SaveCount() const;

  std::string m_name;
  int m_maxAmount = k_DefaultMaxAmount;
  int m_currentAmount = 0;
  bool m_enabled = false;
};

// A spawner's or consumer's field naming its shared counter: {"name": "Burgers", "m_maxAmount": 3}.
// Left out or with an empty name, the owner has no counter.
struct ObjectAmountRef {
  std::string name;
  int m_maxAmount = ObjectAmount::k_DefaultMaxAmount;

  // Reads the fields of the same names.
  void ReadFields(FieldReader& r);
  // The shared counter, enabled for the active room (see ObjectAmount::Shared); nullptr without one.
  ObjectAmount* Get() const { return ObjectAmount::Shared(name, m_maxAmount); }
};

}  // namespace pt
