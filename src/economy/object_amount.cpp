#include "economy/object_amount.h"

#include "core/persistence/object_state_save.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>

namespace pt {
namespace {

struct SharedEntry {
  std::unique_ptr<ObjectAmount> amount;
  // The engine whose room the counter is enabled for: a counter enabled under an engine that is
  // gone counts as disabled.
  const Engine* enabledIn = nullptr;
};

std::map<std::string, SharedEntry>& SharedCounters() {
  static std::map<std::string, SharedEntry> counters;
  return counters;
}

// The room record of a counter's number. No object is named with a colon, so it meets none of
// theirs.
std::string CountKey(const std::string& name) { return "ObjectAmount:" + name; }

}  // namespace

ObjectAmount::ObjectAmount(std::string name, int maxAmount) : m_name(std::move(name)), m_maxAmount(maxAmount) {
  if (m_maxAmount < 0) {
    log::Warning("ObjectAmount " + m_name + ": a negative maximum counts as 0");
    m_maxAmount = 0;
  }
}

void ObjectAmount::OnEnable() {
  m_enabled = true;
  if (!ObjectStateSave::FileExists(ESaveType::AddingdObjList)) {
    m_currentAmount = 0;
    return;
  }
  // The things it counted are still in the room after a restart: so is their number.
  int saved = m_currentAmount;
  if (ObjectStateSave::Load(CountKey(m_name), saved, m_currentAmount, ESaveType::State))
    m_currentAmount = std::clamp(saved, 0, m_maxAmount);
}

void ObjectAmount::SaveCount() const {
  if (m_enabled && !m_name.empty()) ObjectStateSave::Save(CountKey(m_name), m_currentAmount, ESaveType::State);
}

void ObjectAmount::Plus(int n) {
  if (n < 0) {
    log::Warning("ObjectAmount " + m_name + ": Plus(" + std::to_string(n) + ") ignored");
    return;
  }
  // Added as 64 bits so that a huge n cannot wrap round below the maximum.
  m_currentAmount = static_cast<int>(std::min<int64_t>(int64_t{m_currentAmount} + n, m_maxAmount));
  SaveCount();
}

void ObjectAmount::Subtract(int n) {
  if (n < 0) {
    log::Warning("ObjectAmount " + m_name + ": Subtract(" + std::to_string(n) + ") ignored");
    return;
  }
  m_currentAmount = static_cast<int>(std::max<int64_t>(0, int64_t{m_currentAmount} - n));
  SaveCount();
}

ObjectAmount* ObjectAmount::Shared(const std::string& name, int maxAmount) {
  if (name.empty()) return nullptr;
  SharedEntry& e = SharedCounters()[name];
  if (!e.amount) e.amount = std::make_unique<ObjectAmount>(name, maxAmount);
  ObjectAmount* amount = e.amount.get();
  Engine* engine = Engine::Current();
  if (amount->m_enabled && e.enabledIn == engine) return amount;
  amount->OnEnable();
  e.enabledIn = engine;
  if (engine) {
    // The counter stays loaded as long as the room that first used it: the next room to use it
    // loads it again and checks that room's list of added objects.
    auto id = std::make_shared<CallbackId>(0);
    *id = engine->SceneUnloaded().Add([name, id, engine](Scene*) {
      if (ObjectAmount* a = Find(name)) a->OnDisable();
      engine->SceneUnloaded().Remove(*id);
    });
  }
  return amount;
}

ObjectAmount* ObjectAmount::Find(const std::string& name) {
  auto& counters = SharedCounters();
  auto it = counters.find(name);
  return it == counters.end() ? nullptr : it->second.amount.get();
}

void ObjectAmount::ForgetAllShared() { SharedCounters().clear(); }

void ObjectAmount::DumpState(nlohmann::json& out) const {
  out["name"] = m_name;
  out["maxAmount"] = m_maxAmount;
  out["currentAmount"] = m_currentAmount;
  out["enabled"] = m_enabled;
}

void ObjectAmountRef::ReadFields(FieldReader& r) {
  r.Field("name", name);
  r.Field("m_maxAmount", m_maxAmount);
}

}  // namespace pt
