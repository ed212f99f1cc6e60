#include "platform/anim/tween.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"

// tweeny's headers use the fixed-width integer types without including <cstdint> themselves.
#include <cstdint>
#include <tweeny.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace pt {
namespace {

// tweeny counts durations in 16-bit units, and its interpolation truncates the time to a whole
// unit. Every tween is therefore given the full range whatever its length in seconds: one unit is
// 1/65535 of the tween, so a long tween needs no splitting and a short one is not rounded to
// whole milliseconds.
constexpr uint16_t k_Units = std::numeric_limits<uint16_t>::max();

uint64_t g_nextTweenId = 1;

enum class Property { Position, Rotation, Scale, Color };

// Finishing within this much of the duration counts as finished, so a 0.1 s tween at 1/60 s frames
// ends on the sixth frame even when the float frame times add up a hair short.
double CompletionSlack(double duration) { return 1e-6 * std::max(1.0, duration); }

TweenSystem* FindSystem(const char* what) {
  Engine* engine = Engine::Current();
  TweenSystem* system = engine ? engine->GetSystem<TweenSystem>() : nullptr;
  if (!system) log::Error(std::string(what) + ": no TweenSystem was added to the engine");
  return system;
}

}  // namespace

// One tween, whatever it moves. The timing lives here in double seconds: tweeny's own stepping
// adds float fractions, which over a few thousand frames drifts by a frame, so each step seeks
// tweeny to the exact fraction instead.
struct TweenSystem::Record {
  virtual ~Record() = default;

  // True while the tween may still write: not ended, and its object (and source) not destroyed.
  bool Alive() const { return active && owner && (!hasSource || source); }

  // Reads the start value and prepares the interpolation.
  virtual void Begin() = 0;
  // Writes the value at `progress` in [0, 1).
  virtual void Seek(float progress) = 0;
  // Writes the target itself.
  virtual void Finish() = 0;

  uint64_t id = 0;
  Ref<GameObject> owner;
  Ref<Component> source;
  bool hasSource = false;
  Property property = Property::Position;
  double duration = 0.0;
  double elapsed = 0.0;
  bool started = false;
  bool active = true;
  TweenEvents events;
};

namespace {

// A tween of a value of type V read and written through two functions; tweeny interpolates it.
template <class V>
struct ValueRecord final : TweenSystem::Record {
  ValueRecord(std::function<V()> getter, std::function<void(const V&)> setter, const V& to)
      : get(std::move(getter)), set(std::move(setter)), target(to) {}

  void Begin() override {
    if (duration <= 0.0) return;  // completes at once; tweeny would divide by a zero duration
    tween = tweeny::from(get()).to(target).during(k_Units).via(tweeny::easing::linear);
  }
  void Seek(float progress) override { set(tween.seek(progress, true)); }
  void Finish() override { set(target); }

  std::function<V()> get;
  std::function<void(const V&)> set;
  V target;
  tweeny::tween<V> tween;
};

}  // namespace

// TweenHandle ------------------------------------------------------------------------------------

bool TweenHandle::IsActive() const {
  if (Empty()) return false;
  TweenSystem* system = FindSystem("TweenHandle::IsActive");
  return system && system->IsActive(*this);
}

bool TweenHandle::Kill() const {
  if (Empty()) return false;
  TweenSystem* system = FindSystem("TweenHandle::Kill");
  return system && system->Kill(*this);
}

// TweenSystem ------------------------------------------------------------------------------------

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

void TweenSystem::Animate(float dt) {
  const double step = std::isfinite(dt) && dt > 0.0f ? double(dt) : 0.0;
  m_stepping = true;
  // By index, and only over the tweens there at the start: callbacks may add (to m_incoming),
  // kill or destroy, but nothing is removed until the pass is over.
  for (size_t i = 0; i < m_tweens.size(); ++i) {
    Record& t = *m_tweens[i];
    if (!t.Alive()) {
      t.active = false;
      continue;
    }
    if (!t.started) {
      t.started = true;
      if (t.events.onStart) {
        auto onStart = std::move(t.events.onStart);
        onStart();
        if (!t.Alive()) {
          t.active = false;
          continue;
        }
      }
      t.Begin();
    }
    t.elapsed += step;
    if (t.elapsed + CompletionSlack(t.duration) >= t.duration) {
      t.Finish();
      const bool ownerAlive = t.Alive();
      t.active = false;
      if (ownerAlive && t.events.onComplete) {
        auto onComplete = std::move(t.events.onComplete);
        onComplete();
      }
    } else {
      t.Seek(static_cast<float>(t.elapsed / t.duration));
    }
  }
  m_stepping = false;
  std::erase_if(m_tweens, [](const std::unique_ptr<Record>& r) { return !r->active; });
  for (auto& r : m_incoming)
    if (r->active) m_tweens.push_back(std::move(r));
  m_incoming.clear();
}

TweenHandle TweenSystem::Add(std::unique_ptr<Record> record, float duration, const char* what) {
  GameObject* go = record->owner.Get();
  if (!go) {
    log::Error(std::string(what) + ": no object (null or destroyed)");
    return {};
  }
  if (record->hasSource && !record->source) {
    log::Error(go->Name() + ": " + what + ": the colour's component is destroyed");
    return {};
  }
  if (!std::isfinite(duration)) {
    log::Error(go->Name() + ": " + what + ": the duration is not a finite number");
    return {};
  }
  if (duration < 0.0f) {
    log::Warning(go->Name() + ": " + what + ": negative duration " + std::to_string(duration) + ", played as 0");
    duration = 0.0f;
  }
  record->duration = duration;
  record->id = g_nextTweenId++;

  Component* source = record->source.Get();
  for (auto* list : {&m_tweens, &m_incoming})
    for (auto& other : *list)
      if (other->active && other->property == record->property && other->owner == go &&
          other->source.Get() == source)
        other->active = false;

  const TweenHandle handle(record->id);
  (m_stepping ? m_incoming : m_tweens).push_back(std::move(record));
  return handle;
}

TweenSystem::Record* TweenSystem::FindActive(uint64_t id) const {
  if (id == 0) return nullptr;
  for (auto* list : {&m_tweens, &m_incoming})
    for (auto& r : *list)
      if (r->id == id) return r->Alive() ? r.get() : nullptr;
  return nullptr;
}

namespace {

template <class V>
std::unique_ptr<TweenSystem::Record> MakeRecord(GameObject* go, Property property, std::function<V()> get,
                                                std::function<void(const V&)> set, const V& target,
                                                TweenEvents events) {
  auto record = std::make_unique<ValueRecord<V>>(std::move(get), std::move(set), target);
  record->owner.Reset(go && go->IsAlive() ? go : nullptr);
  record->property = property;
  record->events = std::move(events);
  return record;
}

// The transform of a live object, for the getters and setters below. They run only while the
// owner is alive, which the system checks before every call.
Transform* TransformOf(GameObject* go) { return go ? &go->GetTransform() : nullptr; }

}  // namespace

TweenHandle TweenSystem::TweenLocalPosition(GameObject* go, const glm::vec3& target, float duration,
                                            TweenEvents events) {
  Transform* t = TransformOf(go);
  return Add(MakeRecord<glm::vec3>(
                 go, Property::Position, [t] { return t->LocalPosition(); },
                 [t](const glm::vec3& v) { t->SetLocalPosition(v); }, target, std::move(events)),
             duration, "TweenLocalPosition");
}

TweenHandle TweenSystem::TweenLocalPositionX(GameObject* go, float x, float duration, TweenEvents events) {
  Transform* t = TransformOf(go);
  return Add(MakeRecord<float>(
                 go, Property::Position, [t] { return t->LocalPosition().x; },
                 [t](const float& v) {
                   glm::vec3 p = t->LocalPosition();
                   p.x = v;
                   t->SetLocalPosition(p);
                 },
                 x, std::move(events)),
             duration, "TweenLocalPositionX");
}

TweenHandle TweenSystem::TweenPosition(GameObject* go, const glm::vec3& target, float duration, TweenEvents events) {
  Transform* t = TransformOf(go);
  return Add(MakeRecord<glm::vec3>(
                 go, Property::Position, [t] { return t->Position(); },
                 [t](const glm::vec3& v) { t->SetPosition(v); }, target, std::move(events)),
             duration, "TweenPosition");
}

TweenHandle TweenSystem::TweenLocalRotationZ(GameObject* go, float degrees, float duration, TweenEvents events) {
  Transform* t = TransformOf(go);
  return Add(MakeRecord<float>(
                 go, Property::Rotation, [t] { return t->LocalEulerAngles().z; },
                 [t](const float& v) {
                   glm::vec3 e = t->LocalEulerAngles();
                   e.z = v;
                   t->SetLocalEulerAngles(e);
                 },
                 degrees, std::move(events)),
             duration, "TweenLocalRotationZ");
}

TweenHandle TweenSystem::TweenLocalEulerAngles(GameObject* go, const glm::vec3& degrees, float duration,
                                               TweenEvents events) {
  Transform* t = TransformOf(go);
  return Add(MakeRecord<glm::vec3>(
                 go, Property::Rotation, [t] { return t->LocalEulerAngles(); },
                 [t](const glm::vec3& v) { t->SetLocalEulerAngles(v); }, degrees, std::move(events)),
             duration, "TweenLocalEulerAngles");
}

TweenHandle TweenSystem::TweenLocalScale(GameObject* go, const glm::vec3& target, float duration,
                                         TweenEvents events) {
  Transform* t = TransformOf(go);
  return Add(MakeRecord<glm::vec3>(
                 go, Property::Scale, [t] { return t->LocalScale(); },
                 [t](const glm::vec3& v) { t->SetLocalScale(v); }, target, std::move(events)),
             duration, "TweenLocalScale");
}

TweenHandle TweenSystem::TweenColor(GameObject* owner, ColorGetter get, ColorSetter set, const glm::vec4& target,
                                    float duration, TweenEvents events, Component* source) {
  if (!get || !set) {
    log::Error("TweenColor: a colour getter and setter are both needed");
    return {};
  }
  auto record = MakeRecord<glm::vec4>(owner, Property::Color, std::move(get), std::move(set), target,
                                      std::move(events));
  if (source) {
    record->hasSource = true;
    record->source.Reset(source->IsAlive() ? source : nullptr);
  }
  return Add(std::move(record), duration, "TweenColor");
}

bool TweenSystem::Kill(TweenHandle handle) {
  Record* r = FindActive(handle.Id());
  if (!r) return false;
  r->active = false;
  return true;
}

int TweenSystem::KillTweens(GameObject* go) {
  if (!go) return 0;
  int killed = 0;
  for (auto* list : {&m_tweens, &m_incoming})
    for (auto& r : *list)
      if (r->owner.RawPtr() == go && r->Alive()) {
        r->active = false;
        ++killed;
      }
  return killed;
}

bool TweenSystem::IsActive(TweenHandle handle) const { return FindActive(handle.Id()) != nullptr; }

int TweenSystem::ActiveCount() const {
  int count = 0;
  for (auto* list : {&m_tweens, &m_incoming})
    for (auto& r : *list)
      if (r->Alive()) ++count;
  return count;
}

// Free functions ---------------------------------------------------------------------------------

TweenHandle TweenLocalPosition(GameObject* go, const glm::vec3& target, float duration, TweenEvents events) {
  TweenSystem* s = FindSystem("TweenLocalPosition");
  return s ? s->TweenLocalPosition(go, target, duration, std::move(events)) : TweenHandle{};
}

TweenHandle TweenLocalPositionX(GameObject* go, float x, float duration, TweenEvents events) {
  TweenSystem* s = FindSystem("TweenLocalPositionX");
  return s ? s->TweenLocalPositionX(go, x, duration, std::move(events)) : TweenHandle{};
}

TweenHandle TweenPosition(GameObject* go, const glm::vec3& target, float duration, TweenEvents events) {
  TweenSystem* s = FindSystem("TweenPosition");
  return s ? s->TweenPosition(go, target, duration, std::move(events)) : TweenHandle{};
}

TweenHandle TweenLocalRotationZ(GameObject* go, float degrees, float duration, TweenEvents events) {
  TweenSystem* s = FindSystem("TweenLocalRotationZ");
  return s ? s->TweenLocalRotationZ(go, degrees, duration, std::move(events)) : TweenHandle{};
}

TweenHandle TweenLocalEulerAngles(GameObject* go, const glm::vec3& degrees, float duration, TweenEvents events) {
  TweenSystem* s = FindSystem("TweenLocalEulerAngles");
  return s ? s->TweenLocalEulerAngles(go, degrees, duration, std::move(events)) : TweenHandle{};
}

TweenHandle TweenLocalScale(GameObject* go, const glm::vec3& target, float duration, TweenEvents events) {
  TweenSystem* s = FindSystem("TweenLocalScale");
  return s ? s->TweenLocalScale(go, target, duration, std::move(events)) : TweenHandle{};
}

TweenHandle TweenColor(GameObject* owner, ColorGetter get, ColorSetter set, const glm::vec4& target, float duration,
                       TweenEvents events, Component* source) {
  TweenSystem* s = FindSystem("TweenColor");
  return s ? s->TweenColor(owner, std::move(get), std::move(set), target, duration, std::move(events), source)
           : TweenHandle{};
}

bool KillTween(TweenHandle handle) {
  if (handle.Empty()) return false;
  TweenSystem* s = FindSystem("KillTween");
  return s && s->Kill(handle);
}

int KillTweens(GameObject* go) {
  TweenSystem* s = FindSystem("KillTweens");
  return s ? s->KillTweens(go) : 0;
}

}  // namespace pt
