/*
 * Plays sprite frames, transform keys and timed events from JSON controllers, and moves all
 * animation on once a frame. Text or inline fields become raw states, which are checked and turned
 * into a shared controller that animators read but do not change. An animator enters a state
 * through one path that tells listeners and applies the first pose; each later step advances the
 * time, poses the target, fires the events passed and may go on to the next state. Callbacks may
 * change the state or the controller at any point, so a change serial and local controller
 * references guard the code that runs after them. The system steps animators first, then
 * skeletons, followers and particles.
 */
#include "platform/anim/animator.h"

#include "platform/anim/bone_follower.h"
#include "platform/anim/particles.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/render/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pt {
namespace {

using json = nlohmann::json;

// Times written as decimals and times summed from float frame steps differ in the last bits; a
// frame or event this close counts as reached, so 30 steps of 1/60 s reach 0.5.
constexpr double kTimeEpsilon = 1e-5;
// A frame step that spans more loops than this fires the events of the last ones only.
constexpr int kMaxLoopsPerStep = 64;
// Callbacks that keep changing the state from inside each other are stopped after this many.
constexpr int kMaxChainedChanges = 32;

// The tolerance works towards early arrival only: a time of 0.499995 counts as having reached 0.5,
// while 0.4999 does not.
bool Reached(double eventTime, double now) { return eventTime <= now + kTimeEpsilon; }

// The controller as written, before it is checked.
struct RawFrame {
  float time = 0.0f;
  std::string sprite;
  bool hasSprite = false;
  void ReadFields(FieldReader& r) {
    // Presence is kept apart from the value because an empty sprite name is allowed and means no
    // sprite, while a frame without the field is refused.
    hasSprite = r.Has("sprite");
    r.Field("time", time);
    r.Field("sprite", sprite);
  }
};

// A key may set only some channels. The three flags record which ones were written, so that
// sampling skips this key for the others instead of pulling them towards default values.
struct RawKey {
  AnimatorState::Key key;
  void ReadFields(FieldReader& r) {
    key.hasPosition = r.Has("position");
    key.hasRotationZ = r.Has("rotationZ");
    key.hasScale = r.Has("scale");
    r.Field("time", key.time);
    r.Field("position", key.position);
    r.Field("rotationZ", key.rotationZ);
    r.Field("scale", key.scale);
  }
};

struct RawEvent {
  float time = 0.0f;
  std::string name;
  void ReadFields(FieldReader& r) {
    r.Field("time", time);
    r.Field("name", name);
  }
};

// The state as it stands in the JSON. "next" stays a name here, because it may point to a state
// that is listed further down and has no position yet.
struct RawState {
  std::string name;
  bool hasIndex = false;
  int index = 0;
  bool loop = false;
  bool hasLength = false;
  float length = 0.0f;
  std::string target;
  std::vector<RawFrame> frames;
  std::vector<RawKey> keys;
  std::vector<RawEvent> events;
  std::string next;
  void ReadFields(FieldReader& r) {
    // Index 0 is a valid index, so a state without one needs its own flag; otherwise setting
    // "Index" to 0 could pick a state that never asked for it.
    hasIndex = r.Has("index");
    hasLength = r.Has("length");
    r.Field("name", name);
    r.Field("index", index);
    r.Field("loop", loop);
    r.Field("length", length);
    r.Field("target", target);
    r.Field("frames", frames);
    r.Field("keys", keys);
    r.Field("events", events);
    r.Field("next", next);
  }
};

// Checks the raw states and builds the controller; on a mistake returns nullptr and sets `error`.
std::shared_ptr<AnimatorController> BuildController(std::vector<RawState>& raw, const std::string& defaultName,
                                                    const std::string& source, std::string& error) {
  if (raw.empty()) {
    error = "an animator controller needs at least one state in \"states\"";
    return nullptr;
  }
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->source = source;
  for (size_t i = 0; i < raw.size(); ++i) {
    RawState& r = raw[i];
    // The start of the error messages, for example: state 2 "walk". The name is left out when it
    // is the missing part.
    const std::string which = "state " + std::to_string(i) + (r.name.empty() ? "" : " \"" + r.name + "\"");
    if (r.name.empty()) {
      error = which + " has no \"name\"";
      return nullptr;
    }
    for (size_t j = 0; j < i; ++j)
      if (raw[j].name == r.name) {
        error = "two states are named \"" + r.name + "\"";
        return nullptr;
      }
    // Only states that were given an index are compared, so any number of states may go without
    // one.
    if (r.hasIndex)
      for (size_t j = 0; j < i; ++j)
        if (raw[j].hasIndex && raw[j].index == r.index) {
          error = "states \"" + raw[j].name + "\" and \"" + r.name + "\" share the index " + std::to_string(r.index);
          return nullptr;
        }
    AnimatorState s;
    s.name = r.name;
    s.hash = Animator::StringToHash(r.name);
    s.hasIndex = r.hasIndex;
    s.index = r.index;
    s.loop = r.loop;
    s.target = r.target;
    // The latest time among frames, keys and events. It serves as the length when none is given,
    // and as the lower bound for a length that is given.
    float latest = 0.0f;
    bool negative = false;
    for (const RawFrame& f : r.frames) {
      if (!f.hasSprite) {
        error = which + ": a frame needs a \"sprite\" (\"\" for none)";
        return nullptr;
      }
      s.frames.push_back({f.time, f.sprite});
      latest = std::max(latest, f.time);
      negative |= f.time < 0.0f;
    }
    for (const RawKey& k : r.keys) {
      s.keys.push_back(k.key);
      latest = std::max(latest, k.key.time);
      negative |= k.key.time < 0.0f;
    }
    for (const RawEvent& e : r.events) {
      if (e.name.empty()) {
        error = which + ": an event needs a \"name\"";
        return nullptr;
      }
      s.events.push_back({e.time, e.name});
      latest = std::max(latest, e.time);
      negative |= e.time < 0.0f;
    }
    if (negative) {
      error = which + ": times cannot be negative";
      return nullptr;
    }
    if (r.hasLength && r.length < 0.0f) {
      error = which + ": \"length\" cannot be negative";
      return nullptr;
    }
    // Without "length" a state ends at its last written time. For a loop with frames at 0, 0.1 and
    // 0.2 that gives 0.2, and the last frame never shows, because 0.2 is already the start of the
    // next loop. A length of 0.3 shows it for 0.1 s.
    s.length = r.hasLength ? r.length : latest;
    if (latest > s.length + float(kTimeEpsilon)) {
      error = which + ": a time lies past the state's length " + std::to_string(s.length);
      return nullptr;
    }
    // Posing and event firing divide by the length of a looping state, so this check is what keeps
    // a zero divisor out of both.
    if (s.loop && s.length <= 0.0f) {
      error = which + ": a looping state needs a \"length\" above 0";
      return nullptr;
    }
    // Sampling, frame choice and event order all rely on ascending times. The sort is stable, so
    // entries with equal times keep their written order: the later of two frames at one time is
    // shown, and events at one time fire as listed.
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(s.frames.begin(), s.frames.end(), byTime);
    std::stable_sort(s.keys.begin(), s.keys.end(), byTime);
    std::stable_sort(s.events.begin(), s.events.end(), byTime);
    ctrl->states.push_back(std::move(s));
  }
  // Looks a name up among the finished states; names are unique by now, so the first match is the
  // only one.
  auto find = [&](const std::string& name) {
    for (size_t i = 0; i < ctrl->states.size(); ++i)
      if (ctrl->states[i].name == name) return int(i);
    return -1;
  };
  // Links are resolved in a second pass, once every state has its place, so "next" can name a
  // later state or the state itself. States are stored in the order of the raw list, so index i
  // means the same in both.
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i].next.empty()) continue;
    ctrl->states[i].next = find(raw[i].next);
    if (ctrl->states[i].next < 0) {
      error = "state \"" + raw[i].name + "\": \"next\" names no state: \"" + raw[i].next + "\"";
      return nullptr;
    }
  }
  // An empty default name is no mistake: the controller then keeps the default state it was
  // constructed with.
  if (!defaultName.empty()) {
    ctrl->defaultState = find(defaultName);
    if (ctrl->defaultState < 0) {
      error = "\"default\" names no state: \"" + defaultName + "\"";
      return nullptr;
    }
  }
  return ctrl;
}

// Reads a controller object ({"states": [...], "default": "..."}) through a field reader.
std::shared_ptr<const AnimatorController> ReadController(FieldReader& r, const std::string& source) {
  std::vector<RawState> raw;
  std::string defaultName;
  r.Field("states", raw);
  r.Field("default", defaultName);
  r.ReportUnknown("");
  std::string error;
  auto ctrl = BuildController(raw, defaultName, source, error);
  // The mistake is reported through the reader, and callers see only the nullptr.
  if (!ctrl) r.Error(error);
  return ctrl;
}

// The full path of the controller file at `relative` under the assets folder; false (logged)
// when the path leaves the folder.
bool ControllerPath(const std::string& relative, const std::string& who, std::filesystem::path& full) {
  // The path is normalised as text before it is judged: "a/../b.json" becomes "b.json" and passes,
  // while "a/../../b.json" becomes "../b.json" and is refused. `full` is written only on success.
  const std::filesystem::path rel(relative);
  const std::filesystem::path normal = rel.lexically_normal();
  if (relative.empty() || rel.is_absolute() || rel.has_root_name() || normal.empty() ||
      *normal.begin() == "..") {
    log::Error(relative + ": an animator controller must be a path inside the assets folder (" + who + ")");
    return false;
  }
  Engine* engine = Engine::Current();
  // Without a running engine the assets folder is an empty path, so the file is looked for
  // relative to the working directory.
  full = std::filesystem::path(engine ? engine->AssetsDir() : std::string()) / normal;
  return true;
}

// The controller file at `full`; nullptr after one error naming `relative`.
std::shared_ptr<const AnimatorController> ReadControllerFile(const std::filesystem::path& full,
                                                             const std::string& relative, const std::string& who) {
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    log::Error(relative + ": the animator controller cannot be read (" + who + ")");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseAnimatorController(text.str(), relative);
}

// The way without an AnimationSystem: the path is checked and the file read anew on each call,
// with nothing cached.
std::shared_ptr<const AnimatorController> ReadControllerFile(const std::string& relative, const std::string& who) {
  std::filesystem::path full;
  if (!ControllerPath(relative, who, full)) return nullptr;
  return ReadControllerFile(full, relative, who);
}

std::string Describe(const Component& c) {
  const GameObject* go = c.GetGameObject();
  return "Animator on '" + (go ? go->Path() : std::string("?")) + "'";
}

// The live components of `go` that are `Listener`s, listed before any callback can change the
// list (an object without one lists none, and allocates nothing).
template <class Listener>
std::vector<Component*> Snapshot(const GameObject* go) {
  // The list holds plain pointers, and a callback may destroy a component further down it. That is
  // why callers test IsAlive again before each call.
  std::vector<Component*> out;
  if (!go) return out;
  for (const auto& c : go->Components())
    if (c->IsAlive() && dynamic_cast<Listener*>(c.get())) out.push_back(c.get());
  return out;
}

// Linear interpolation of one channel of `keys` at `t`, among the keys that have it.
template <class V, class Has, class Get>
bool Sample(const std::vector<AnimatorState::Key>& keys, double t, Has has, Get get, V& out) {
  // Expects keys sorted by time. `before` ends as the last key at or before `t`, `after` as the
  // first one past it. Outside the keys the nearest value holds. Between a key at 0 with value 0
  // and one at 1 with value 10, t = 0.25 gives u = 0.25 and the result 2.5. Returns false and
  // leaves `out` alone when no key has the channel.
  const AnimatorState::Key* before = nullptr;
  const AnimatorState::Key* after = nullptr;
  for (const auto& k : keys) {
    if (!has(k)) continue;
    if (k.time <= t) before = &k;
    else if (!after) after = &k;
  }
  if (!before && !after) return false;
  if (!before) out = get(*after);
  else if (!after || after->time <= before->time) out = get(*before);
  else {
    const float u = float((t - before->time) / double(after->time - before->time));
    out = get(*before) + (get(*after) - get(*before)) * u;
  }
  return true;
}

}  // namespace

std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view jsonText, const std::string& source) {
  // The last argument turns exceptions off, so malformed text yields a discarded value that the
  // next test catches, together with valid JSON that is not an object.
  const json data = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
  if (data.is_discarded() || !data.is_object()) {
    log::Error(source + ": an animator controller must be a JSON object {\"states\": [...]}");
    return nullptr;
  }
  LoadContext ctx;
  ctx.file = source;
  FieldReader reader(&data, &ctx, "controller");
  return ReadController(reader, source);
}

// Animator ---------------------------------------------------------------------------------------

Animator::Animator() = default;
Animator::~Animator() = default;

// The 32-bit FNV-1a hash of the name's bytes. The uint8_t cast keeps characters above 127 from
// being sign-extended, which would change the result where char is signed.
int Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const char c : name) {
    h ^= uint8_t(c);
    h *= 16777619u;
  }
  return int(h);
}

// Can run over an animator that already has values from a template, so each branch looks at what
// is held as well as at what is written. A refused set of states leaves no controller and sets
// m_refused, which keeps Awake from loading a file in its place.
void Animator::ReadFields(FieldReader& r) {
  Component::ReadFields(r);
  r.Field("controller", m_controllerPath);
  float speed = m_speed;
  r.Field("speed", speed);
  // Goes through the setter so that a written speed gets the same limits as one set from code.
  SetSpeed(speed);
  const bool hasDefault = r.Has("default");
  r.Field("default", m_inlineDefault);
  if (r.Has("states")) {
    if (!m_controllerPath.empty()) {
      r.Error("give either \"controller\" or \"states\", not both");
      m_controller.reset();
      m_refused = true;
      return;
    }
    std::vector<RawState> raw;
    r.Field("states", raw);
    std::string error;
    m_controller = BuildController(raw, m_inlineDefault, r.Where(), error);
    m_refused = !m_controller;
    if (!m_controller) r.Error(error);
  } else if (hasDefault && m_controller) {
    // A template's inline states with the default chosen by the scene.
    auto copy = std::make_shared<AnimatorController>(*m_controller);
    // The default is changed on a copy, because the controller is read-only and may be shared with
    // others. The copy starts at -1 so that a name without a match is noticed.
    copy->defaultState = -1;
    for (size_t i = 0; i < copy->states.size(); ++i)
      if (copy->states[i].name == m_inlineDefault) copy->defaultState = int(i);
    if (copy->defaultState < 0) {
      r.Error("\"default\" names no state: \"" + m_inlineDefault + "\"");
      m_controller.reset();
      m_refused = true;
      return;
    }
    m_controller = std::move(copy);
  } else if (hasDefault && !m_controllerPath.empty()) {
    r.Error("\"default\" goes with inline \"states\"; a controller file names its own default");
  }
}

void Animator::Awake() {
  Register();
  // Loads only when nothing was read inline and nothing was refused, so a mistake already reported
  // is not followed by a second attempt.
  if (!m_controller && !m_refused && !m_controllerPath.empty()) {
    AnimationSystem* sys = Engine::Current() ? Engine::Current()->GetSystem<AnimationSystem>() : nullptr;
    m_controller = sys ? sys->LoadController(m_controllerPath, Describe(*this))
                       : ReadControllerFile(m_controllerPath, Describe(*this));
    m_refused = !m_controller;
  }
}

void Animator::Start() {
  // A state entered before Start, by Play or SetInteger, stands; the default is used only when
  // there is none.
  if (m_controller && m_state < 0) ChangeState(m_controller->defaultState);
}

void Animator::Register() {
  if (Engine* engine = Engine::Current())
    if (AnimationSystem* sys = engine->GetSystem<AnimationSystem>()) sys->Add(this);
}

// Replaces the controller even when loading fails, which leaves the animator with none. The state
// is set to -1 first, so the old state gets no exit callback, and the raised serial stops a step
// or event run in progress. Before Start no state is entered here; Start does that.
bool Animator::SetController(const std::string& path) {
  AnimationSystem* sys = Engine::Current() ? Engine::Current()->GetSystem<AnimationSystem>() : nullptr;
  auto ctrl = sys ? sys->LoadController(path, Describe(*this)) : ReadControllerFile(path, Describe(*this));
  m_controllerPath = path;
  m_controller = ctrl;
  m_refused = !ctrl;
  m_state = -1;
  ++m_changeSerial;
  if (m_controller && IsStarted()) ChangeState(m_controller->defaultState);
  return m_controller != nullptr;
}

bool Animator::SetControllerText(std::string_view jsonText, const std::string& sourceName) {
  // The path is cleared so that a later Awake does not load the old file when this text is
  // refused.
  m_controllerPath.clear();
  m_controller = ParseAnimatorController(jsonText, sourceName);
  m_refused = !m_controller;
  m_state = -1;
  ++m_changeSerial;
  if (m_controller && IsStarted()) ChangeState(m_controller->defaultState);
  return m_controller != nullptr;
}

// Zero, negative and non-finite speeds all become 0, which freezes the time in the state; playing
// backwards is not supported.
void Animator::SetSpeed(float speed) { m_speed = (std::isfinite(speed) && speed > 0.0f) ? speed : 0.0f; }

// Calls for other layers are refused, and the warning comes once per animator whatever the layer.
bool Animator::OnlyLayer(int layer) {
  if (layer == 0) return true;
  if (m_warnedLayer) return false;
  m_warnedLayer = true;
  log::Warning(Describe(*this) + ": there is no layer " + std::to_string(layer) + "; animators have layer 0 only");
  return false;
}

int Animator::FindState(std::string_view name) const {
  if (!m_controller) return -1;
  for (size_t i = 0; i < m_controller->states.size(); ++i)
    if (m_controller->states[i].name == name) return int(i);
  return -1;
}

// Every value is stored, but only "Index" changes the state. Setting the index of the current
// state does nothing, so it can be set every frame without restarting the animation. An index no
// state has leaves the state alone and warns once per value.
void Animator::SetInteger(const std::string& name, int value) {
  m_params[name] = value;
  if (name != "Index" || !m_controller) return;
  const auto& states = m_controller->states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].hasIndex && states[i].index == value) {
      if (int(i) != m_state) ChangeState(int(i));
      return;
    }
  if (m_warnedIndices.insert(value).second)
    log::Warning(Describe(*this) + ": no state has the index " + std::to_string(value) + " in " +
                 m_controller->source + "; it stays in \"" + CurrentStateName() + "\"");
}

int Animator::GetInteger(const std::string& name) const {
  const auto it = m_params.find(name);
  return it == m_params.end() ? 0 : it->second;
}

// Enters the state even when it is the current one, which restarts it from time 0, unlike setting
// "Index". An unknown name changes nothing and is warned about once.
bool Animator::Play(std::string_view stateName, int layer) {
  if (!m_controller || !OnlyLayer(layer)) return false;
  const int state = FindState(stateName);
  if (state < 0) {
    if (m_warnedNames.emplace(stateName).second)
      log::Warning(Describe(*this) + ": no state \"" + std::string(stateName) + "\" in " + m_controller->source);
    return false;
  }
  ChangeState(state);
  return true;
}

bool Animator::Play(int stateHash, int layer) {
  if (!m_controller || !OnlyLayer(layer)) return false;
  const auto& states = m_controller->states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].hash == stateHash) {
      ChangeState(int(i));
      return true;
    }
  if (m_warnedHashes.insert(stateHash).second)
    log::Warning(Describe(*this) + ": no state has the hash " + std::to_string(stateHash) + " in " +
                 m_controller->source);
  return false;
}

// Returns a reference, so the case without a state needs a static empty string to refer to. It
// lasts only as long as the controller; code that runs callbacks copies the name first.
const std::string& Animator::CurrentStateName() const {
  static const std::string kNone;
  if (!m_controller || m_state < 0 || size_t(m_state) >= m_controller->states.size()) return kNone;
  return m_controller->states[size_t(m_state)].name;
}

int Animator::CurrentStateHash() const {
  const std::string& name = CurrentStateName();
  return name.empty() ? 0 : StringToHash(name);
}

// The state is tested first because the name is empty without one, and an empty argument would
// then count as a match.
bool Animator::IsInState(std::string_view stateName) const {
  return m_state >= 0 && CurrentStateName() == stateName;
}

float Animator::NormalizedTime() const {
  if (!m_controller || m_state < 0) return 0.0f;
  const AnimatorState& s = m_controller->states[size_t(m_state)];
  // A state without length cannot be divided by; it jumps from 0 to 1 once a step has ended it.
  if (s.length <= 0.0f) return m_ended ? 1.0f : 0.0f;
  // Loops count on past 1: a length of 2 and a time of 5 give 2.5, halfway through the third loop.
  // Other states stop at 1.
  const double n = m_time / s.length;
  return float(s.loop ? n : std::min(n, 1.0));
}

// The single way into a state. A request made from a state callback is only noted, and runs after
// the current change has told its listeners; if several are made, the last one wins. The loop here
// then works off such requests without recursion, up to the limit, after which the waiting request
// is dropped.
void Animator::ChangeState(int state) {
  if (!IsAlive()) return;  // destroyed from a callback: its states no longer matter
  if (m_notifying) {
    m_hasPending = true;
    m_pending = state;
    return;
  }
  for (int chained = 0;; ++chained) {
    EnterNow(state);
    if (!m_hasPending) return;
    m_hasPending = false;
    state = m_pending;
    if (chained >= kMaxChainedChanges) {
      log::Error(Describe(*this) + ": state callbacks keep changing the state; stopped in \"" + CurrentStateName() +
                 "\"");
      return;
    }
  }
}

// Runs one change in a fixed order: exit callbacks while the old state is still current, then the
// switch, the pose at time 0, and the enter callbacks. While m_notifying is set, any further
// change waits in ChangeState. A state outside the controller's range is ignored.
void Animator::EnterNow(int state) {
  // This reference keeps the controller and its states alive even if a callback replaces the
  // animator's own.
  const std::shared_ptr<const AnimatorController> ctrl = m_controller;
  if (!ctrl || state < 0 || size_t(state) >= ctrl->states.size()) return;
  m_notifying = true;
  if (m_state >= 0) {
    // Copied because a callback may replace the controller that owns the name.
    const std::string old = CurrentStateName();
    for (Component* c : Snapshot<AnimatorStateListener>(GetGameObject()))
      if (auto* listener = dynamic_cast<AnimatorStateListener*>(c); listener && c->IsAlive())
        listener->OnStateExit(*this, old);
    m_stateExited.Raise(old);
  }
  if (m_controller != ctrl) {  // replaced from a callback: that controller's own start stands
    m_notifying = false;
    return;
  }
  m_state = state;
  m_time = 0.0;
  // Marks that no step has run yet, so that the first one also fires events at time 0, which the
  // usual interval leaves out.
  m_firstStep = true;
  m_ended = false;
  m_shownFrame = -1;
  // Entering the same state again also raises the serial, so running code notices a restart that
  // comparing state indices would miss.
  ++m_changeSerial;
  const AnimatorState& s = ctrl->states[size_t(state)];
  ApplyPose(s, 0.0);
  const std::string name = s.name;
  for (Component* c : Snapshot<AnimatorStateListener>(GetGameObject()))
    if (auto* listener = dynamic_cast<AnimatorStateListener*>(c); listener && c->IsAlive())
      listener->OnStateEnter(*this, name);
  m_stateEntered.Raise(name);
  m_notifying = false;
}

// An empty target means the animator's own object. A path that is not found gives nullptr and one
// warning per state, and the state then plays without a visible pose.
GameObject* Animator::TargetOf(const AnimatorState& state) {
  GameObject* go = GetGameObject();
  if (state.target.empty() || !go) return go;
  if (Transform* t = go->GetTransform().Find(state.target)) return t->GetGameObject();
  if (m_warnedTargets.insert(m_state).second)
    log::Warning(Describe(*this) + ": state \"" + state.name + "\" targets \"" + state.target +
                 "\", which is not a child path of the object");
  return nullptr;
}

void Animator::ApplyPose(const AnimatorState& s, double timeInState) {
  if (s.frames.empty() && s.keys.empty()) return;
  GameObject* target = TargetOf(s);
  if (!target) return;
  double t = std::min(timeInState, double(s.length));
  if (s.loop) {
    // A time a hair short of a loop's end is the next loop's start, as for events.
    const double loops = std::floor((timeInState + kTimeEpsilon) / s.length);
    // With a length of 1, a time of 2.5 gives 2 loops and t = 0.5. A time of 0.999995 counts as
    // one full loop, and the small negative rest becomes 0.
    t = std::max(0.0, timeInState - loops * s.length);
  }

  if (!s.frames.empty()) {
    // Picks the last frame reached. Before the first frame's time nothing is set and the sprite
    // shown so far stays, also after a loop has wrapped.
    int shown = -1;
    for (size_t i = 0; i < s.frames.size() && Reached(s.frames[i].time, t); ++i) shown = int(i);
    // The sprite is set only when the frame changes, so a sprite set by other code stays until the
    // next frame is due.
    if (shown >= 0 && shown != m_shownFrame) {
      m_shownFrame = shown;
      if (auto* sprite = target->GetComponent<SpriteRenderer>()) {
        sprite->SetSprite(s.frames[size_t(shown)].sprite);
      } else if (m_warnedTargets.insert(-1 - m_state).second) {
        log::Warning(Describe(*this) + ": state \"" + s.name + "\" shows sprites but '" + target->Name() +
                     "' has no SpriteRenderer");
      }
    }
  }

  // Each channel is sampled by itself and written only when it differs from the transform's value;
  // a channel without keys is left to other code.
  if (!s.keys.empty()) {
    Transform& tr = target->GetTransform();
    glm::vec3 position, scale;
    float rotation = 0.0f;
    if (Sample(s.keys, t, [](const auto& k) { return k.hasPosition; }, [](const auto& k) { return k.position; }, position) &&
        position != tr.LocalPosition())
      tr.SetLocalPosition(position);
    if (Sample(s.keys, t, [](const auto& k) { return k.hasRotationZ; }, [](const auto& k) { return k.rotationZ; }, rotation)) {
      // Only the z angle is animated; x and y are written back as they were read.
      const glm::vec3 euler = tr.LocalEulerAngles();
      if (euler.z != rotation) tr.SetLocalEulerAngles({euler.x, euler.y, rotation});
    }
    if (Sample(s.keys, t, [](const auto& k) { return k.hasScale; }, [](const auto& k) { return k.scale; }, scale) &&
        scale != tr.LocalScale())
      tr.SetLocalScale(scale);
  }
}

// Fires the events after `from` up to and including `to`, so steps that meet at a time fire its
// event once. `includeFrom` adds the start itself for a state's first step.
void Animator::FireEventsIn(const AnimatorState& s, double from, double to, bool includeFrom) {
  if (s.events.empty()) return;
  const uint64_t serial = m_changeSerial;
  auto due = [&](double at) { return Reached(at, to) && (includeFrom ? at >= from - kTimeEpsilon : !Reached(at, from)); };
  if (!s.loop) {
    for (const auto& e : s.events) {
      if (due(e.time)) FireEvent(e.name);
      // Checked after each event, because a handler may have changed the state or destroyed the
      // animator; the remaining events of the old state are then dropped.
      if (serial != m_changeSerial || !IsAlive()) return;
    }
    return;
  }
  const double length = s.length;
  // Time in a looping state is not wrapped, so event times are shifted by whole loops. With length
  // 1, an event at 0.5 and a step from 0.9 to 2.6, loops 0 to 2 are tried: 0.5 lies before the
  // step, 1.5 and 2.5 fire.
  int64_t first = int64_t(std::floor((from - kTimeEpsilon) / length));
  const int64_t last = int64_t(std::floor((to + kTimeEpsilon) / length));
  first = std::max({first, last - kMaxLoopsPerStep, int64_t(0)});
  for (int64_t loop = first; loop <= last; ++loop)
    for (const auto& e : s.events) {
      if (due(double(loop) * length + e.time)) FireEvent(e.name);
      if (serial != m_changeSerial || !IsAlive()) return;
    }
}

void Animator::FireEvent(const std::string& name) {
  const std::string copy = name;  // a handler may change the state that owns `name`
  // Receivers must also be active and enabled, which state listeners need not be. The subscribers
  // of m_eventFired are told after the components.
  for (Component* c : Snapshot<AnimationEventReceiver>(GetGameObject()))
    if (auto* receiver = dynamic_cast<AnimationEventReceiver*>(c); receiver && c->IsAlive() && c->IsActiveAndEnabled())
      receiver->OnAnimationEvent(copy);
  m_eventFired.Raise(copy);
}

// Advances the state by one frame: time, pose, events, then the end of the state. A stopped or
// zero-time step still runs through, so events at time 0 fire even at speed 0.
void Animator::Step(float dt) {
  if (!IsStarted() || !IsActiveAndEnabled() || m_state < 0) return;
  const std::shared_ptr<const AnimatorController> ctrl = m_controller;
  if (!ctrl || size_t(m_state) >= ctrl->states.size() || m_ended) return;
  const AnimatorState& s = ctrl->states[size_t(m_state)];
  const double advance = (std::isfinite(dt) && dt > 0.0f) ? double(dt) * m_speed : 0.0;
  const double from = m_time;
  double to = from + advance;
  // The time stops at the end, so a long frame still fires the events there. What is left of the
  // frame is not carried into the next state, which starts at 0.
  if (!s.loop) to = std::min(to, double(s.length));
  m_time = to;
  const bool includeFrom = m_firstStep;
  m_firstStep = false;
  // Taken before the events run, so that a change made by a handler is noticed below and the old
  // state neither ends nor moves on to its own next state.
  const uint64_t serial = m_changeSerial;
  ApplyPose(s, to);
  FireEventsIn(s, from, to, includeFrom);
  if (serial != m_changeSerial || !IsAlive()) return;
  if (!s.loop && Reached(s.length, to)) {
    // Set before the change, so a state without a next one holds its last pose and later steps
    // return early instead of ending it again.
    m_ended = true;
    if (s.next >= 0) ChangeState(s.next);
  }
}

// AnimationSystem ---------------------------------------------------------------------------------

AnimationSystem::AnimationSystem() = default;
AnimationSystem::~AnimationSystem() = default;

// Joining only appends and asks for a sort, so it is cheap and may happen during a pass. Adding a
// component twice does no harm, since sorting removes duplicates.
void AnimationSystem::Add(Animator* animator) {
  m_animators.emplace_back(animator);
  m_sortAnimators = true;
}

void AnimationSystem::Add(ParticleSystem* particles) {
  m_particles.emplace_back(particles);
  m_sortParticles = true;
}

void AnimationSystem::Add(SkeletonAnimation* skeleton) {
  m_skeletons.emplace_back(skeleton);
  m_sortSkeletons = true;
}

void AnimationSystem::Add(BoneFollower* follower) {
  m_followers.emplace_back(follower);
  m_sortFollowers = true;
}

// Animators that name the same file share one controller while the file's time and size stay the
// same. A rewritten file gives a new controller to later callers; animators that hold the old one
// keep it.
std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(const std::string& path,
                                                                          const std::string& who) {
  std::filesystem::path full;
  if (!ControllerPath(path, who, full)) return nullptr;
  // The file's time and size tell a rewritten file (tools, tests) from the one read before.
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(full, ec);
  const int64_t stamp = ec ? -1 : int64_t(time.time_since_epoch().count());
  const auto size = std::filesystem::file_size(full, ec);
  const int64_t bytes = ec ? -1 : int64_t(size);
  // The `read` flag is needed because a nullptr controller is a valid cached answer for a file
  // that was refused.
  CachedController& cached = m_controllers[full.generic_string()];
  if (cached.read && cached.stamp == stamp && cached.bytes == bytes) return cached.controller;
  cached.read = true;
  cached.stamp = stamp;
  cached.bytes = bytes;
  cached.controller = ReadControllerFile(full, path, who);  // a refused file is refused once, not per animator
  return cached.controller;
}

// Collects components that woke before the system could be found, inactive ones included. Those
// not yet awake are left out, and any that had already joined are dropped as duplicates by the
// sort.
void AnimationSystem::FindExisting() {
  m_scanned = true;
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (Animator* a : engine->FindObjectsOfType<Animator>(true))
    if (a->IsAwake()) Add(a);
  for (ParticleSystem* p : engine->FindObjectsOfType<ParticleSystem>(true))
    if (p->IsAwake()) Add(p);
  for (SkeletonAnimation* s : engine->FindObjectsOfType<SkeletonAnimation>(true))
    if (s->IsAwake()) Add(s);
  for (BoneFollower* f : engine->FindObjectsOfType<BoneFollower>(true))
    if (f->IsAwake()) Add(f);
}

namespace {
// Creation order as the engine runs objects: the surviving scene first, then by object, then by
// the component's place (components made later come later).
template <class T>
void SortAndPrune(std::vector<Ref<T>>& list) {
  // Dead references must go first, because the sort key below reads the object of every entry.
  std::erase_if(list, [](const Ref<T>& r) { return !r; });
  Engine* engine = Engine::Current();
  const Scene* persistent = engine ? engine->PersistentScene() : nullptr;
  auto key = [persistent](const Ref<T>& r) {
    const GameObject* go = r->GetGameObject();
    return std::tuple(go->GetScene() == persistent ? 0 : 1, go->Sequence(), r->InstanceId());
  };
  // The instance id ends the key, so two entries for one component are equal and land side by
  // side, which std::unique needs to remove them.
  std::sort(list.begin(), list.end(), [&](const Ref<T>& a, const Ref<T>& b) { return key(a) < key(b); });
  list.erase(std::unique(list.begin(), list.end(), [](const Ref<T>& a, const Ref<T>& b) { return a.Get() == b.Get(); }),
             list.end());
}
}  // namespace

void AnimationSystem::Animate(float dt) {
  // An invalid or negative frame time counts as 0 and the pass still runs, so followers are placed
  // and first-step events fire.
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  if (!m_scanned) FindExisting();
  if (m_sortAnimators) {
    SortAndPrune(m_animators);
    m_sortAnimators = false;
  }
  // Components that join during the pass (made from an event) wait for the next frame.
  const size_t animatorCount = m_animators.size();
  bool dead = false;
  for (size_t i = 0; i < animatorCount; ++i) {
    if (Animator* a = m_animators[i].Get()) a->Step(dt);
    else dead = true;
  }
  // Sorted and counted only after the animators have stepped, so a skeleton that joined during
  // their events is stepped in this same frame. The particles below work the same way.
  if (m_sortSkeletons) {
    SortAndPrune(m_skeletons);
    m_sortSkeletons = false;
  }
  const size_t skeletonCount = m_skeletons.size();
  for (size_t i = 0; i < skeletonCount; ++i) {
    if (SkeletonAnimation* s = m_skeletons[i].Get()) s->Step(dt);
    else dead = true;
  }
  // Followers run after every skeleton has stepped and before the particles are simulated.
  if (m_sortFollowers) {
    SortAndPrune(m_followers);
    m_sortFollowers = false;
  }
  if (!m_followers.empty()) {
    // Depth can change with any reparenting, so it is looked at every frame; followers are few.
    m_followOrder.clear();
    for (const Ref<BoneFollower>& f : m_followers) {
      if (BoneFollower* follower = f.Get()) m_followOrder.push_back(follower);
      else dead = true;
    }
    // Counts the parents above the follower: 0 for a root object, 2 for a grandchild. Running in
    // this order moves a follower before any follower that hangs beneath it.
    auto depth = [](const BoneFollower* f) {
      int d = 0;
      for (const Transform* t = f->GetTransform().Parent(); t; t = t->Parent()) ++d;
      return d;
    };
    // Stably by depth, in place: std::stable_sort would take a buffer every frame.
    for (size_t i = 1; i < m_followOrder.size(); ++i)
      for (size_t j = i; j > 0 && depth(m_followOrder[j]) < depth(m_followOrder[j - 1]); --j)
        std::swap(m_followOrder[j], m_followOrder[j - 1]);
    for (BoneFollower* f : m_followOrder)
      if (f->IsAlive()) f->Follow();
  }
  if (m_sortParticles) {
    SortAndPrune(m_particles);
    m_sortParticles = false;
  }
  const size_t particleCount = m_particles.size();
  for (size_t i = 0; i < particleCount; ++i) {
    if (ParticleSystem* p = m_particles[i].Get()) p->Simulate(dt);
    else dead = true;
  }
  // Dead entries are erased only after all passes, since erasing inside the loops would shift the
  // indices they run over. The order of the rest is kept, so no new sort is needed.
  if (dead) {
    std::erase_if(m_animators, [](const Ref<Animator>& r) { return !r; });
    std::erase_if(m_particles, [](const Ref<ParticleSystem>& r) { return !r; });
    std::erase_if(m_skeletons, [](const Ref<SkeletonAnimation>& r) { return !r; });
    std::erase_if(m_followers, [](const Ref<BoneFollower>& r) { return !r; });
  }
}

}  // namespace pt
