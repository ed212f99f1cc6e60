#pragma once
// Animator: plays the states of a controller on its object. A state steps sprite frames, moves the
// local transform through keys and raises named events at times; the game switches states with
// the integer parameter "Index" or by name. AnimationSystem advances animators and particle
// systems at step 6 of the frame (see engine.h).
//
// A controller is a JSON file under assets/animators/ ("controller": "animators/Cup.json", a
// path relative to the assets folder that must stay inside it) or given inline ("states", with
// an optional "default"):
//   {"states": [{"name": "Idle", "index": 0, "loop": true, "length": 1.0, "target": "Lid",
//                "frames": [{"time": 0, "sprite": "Cup_Red"}],
//                "keys": [{"time": 0, "position": [x, y, z], "rotationZ": 15, "scale": [x, y, z]}],
//                "events": [{"time": 0.5, "name": "End"}], "next": "Idle"}],
//    "default": "Idle"}
// Frames step (the last frame whose time has been reached shows); keys are interpolated linearly,
// each of position, rotationZ and scale among the keys that give it, and a state without keys of
// one kind leaves that part of the transform alone. "target" is a child path from the animator's
// object that frames and keys apply to (the object itself when absent). "length" defaults to the
// latest time in the state; "index" is optional; "next" is where a non-looping state goes when it
// ends; "default" defaults to the first state.
//
// Rules:
//  - the default state is entered when the animator starts, unless a state was entered before;
//  - "Index": setting it enters, at once and from any state, the state whose index equals the
//    value, unless that state is the current one (then nothing happens: the same index again does
//    not restart it). With no state of that index the animator stays where it is and logs a
//    warning, once per value. Before the animator starts, this also stands in for the default;
//  - Play(name or hash) enters that state from time 0, restarting it when it is the current one;
//  - every change of state tells the old state's exit, then the new state's enter, to the listener
//    components of the object (AnimatorStateListener) and then to StateExited/StateEntered. A
//    change asked for from inside those callbacks happens right after them;
//  - entering a state shows its pose at time 0 at once;
//  - events fire in time order when a frame's step passes them, an event at 0 in the first step
//    of the state, in every loop of a looping state, and exactly once in a non-looping state, the
//    one at its end included; a change of state from an event handler drops the rest of that step;
//  - a disabled animator, or one on an inactive object, does not advance (it keeps its state and
//    time); Index and Play still change its state at once. Negative speeds count as 0;
//  - a controller that cannot be read, or a state that makes no sense, is one logged error naming
//    the file; the animator then does nothing.
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/events.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

class Animator;
class BoneFollower;
class ParticleSystem;
class SkeletonAnimation;

// Components on an Animator's object that derive from this are told when a state is left and
// when a state is entered (exit of the old state always comes before enter of the new one).
class AnimatorStateListener {
 public:
  virtual ~AnimatorStateListener() = default;
  // Called after `state` has been entered on `animator`.
  virtual void OnStateEnter(Animator& /*animator*/, const std::string& /*state*/) {}
  // Called when `state` is being left on `animator`, before the next state is entered.
  virtual void OnStateExit(Animator& /*animator*/, const std::string& /*state*/) {}
};

// Enabled components on an Animator's object that derive from this receive its named events.
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  // Called with the event's name when the state's time passes it (or FireEvent is called).
  virtual void OnAnimationEvent(const std::string& name) = 0;
};

// One state of a controller, as read and checked.
struct AnimatorState {
  struct Frame {
    float time = 0.0f;
    std::string sprite;
  };
  struct Key {
    float time = 0.0f;
    bool hasPosition = false, hasRotationZ = false, hasScale = false;
    glm::vec3 position{0.0f};
    float rotationZ = 0.0f;
    glm::vec3 scale{1.0f};
  };
  struct TimedEvent {
    float time = 0.0f;
    std::string name;
  };
  std::string name;
  int hash = 0;
  bool hasIndex = false;
  int index = 0;
  bool loop = false;
  float length = 0.0f;
  std::string target;             // child path, "" for the animator's own object
  std::vector<Frame> frames;      // sorted by time
  std::vector<Key> keys;          // sorted by time
  std::vector<TimedEvent> events; // sorted by time (equal times keep their written order)
  int next = -1;                  // state to go to when a non-looping state ends, -1 for none
};

// A checked controller: states and the default one. Shared by every animator that uses the file.
struct AnimatorController {
  std::string source;  // the file (or scene) it came from, for messages
  std::vector<AnimatorState> states;
  int defaultState = 0;
};

class Animator : public Component {
  PT_COMPONENT(Animator)
 public:
  Animator();
  ~Animator() override;

  // FNV-1a (32 bits) of the UTF-8 name, as a signed int: the stable hash states are known by.
  static int StringToHash(std::string_view name);

  // Loads the controller file at `path` (relative to the assets folder) in place of the current
  // one. Returns false (logged, naming the file) when it cannot be read or is not sound; the
  // animator then does nothing. The old state is dropped without its exit; a started animator
  // enters the new default state at once.
  bool SetController(const std::string& path);
  // The same from JSON text; `sourceName` names it in messages.
  bool SetControllerText(std::string_view jsonText, const std::string& sourceName);
  // The controller in use, or nullptr when there is none (missing or refused).
  const AnimatorController* Controller() const { return m_controller.get(); }

  // Integer parameters; "Index" selects the state (see the rules above). Unknown names read 0.
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;

  // Enters the named state from time 0. Returns false when there is no controller, and false with
  // a warning (once per name) when there is no such state or `layer` is not 0, the only layer.
  bool Play(std::string_view stateName, int layer = 0);
  // The same with the state's hash (StringToHash of its name).
  bool Play(int stateHash, int layer = 0);

  // The current state's name; "" before any state was entered or without a controller.
  const std::string& CurrentStateName() const;
  // StringToHash of the current state's name; 0 when there is no current state.
  int CurrentStateHash() const;
  // True when the current state has this name.
  bool IsInState(std::string_view stateName) const;
  // Time in the state over its length: 0..1 in one playthrough, whole loops counted for looping
  // states (2.5 is half-way through the third loop), 1 once a non-looping state has ended (also
  // for a state of length 0). 0 without a current state.
  float NormalizedTime() const;
  // Seconds since the current state was entered, counted at the animator's speed.
  double StateTime() const { return m_time; }

  // Playback speed (1 = as written). Negative values are taken as 0.
  float Speed() const { return m_speed; }
  void SetSpeed(float speed);

  // Raises the named event now, as if a state had reached it: receivers on the object, then
  // EventFired(). Works whether or not the animator is enabled.
  void FireEvent(const std::string& name);

  // C++ callbacks for code that is not a component on the object.
  Event<const std::string&>& StateEntered() { return m_stateEntered; }
  Event<const std::string&>& StateExited() { return m_stateExited; }
  Event<const std::string&>& EventFired() { return m_eventFired; }

  // Advances the current state by `dt` seconds (times the speed): pose, events, the end of a
  // non-looping state. Called by AnimationSystem; does nothing unless started, active and enabled.
  void Step(float dt);

  // Joins the AnimationSystem and reads the controller file named by "controller".
  void Awake() override;
  // Enters the default state, unless Play or "Index" already chose one.
  void Start() override;
  // Reads "controller", "states", "default" and "speed".
  void ReadFields(FieldReader& r) override;

 private:
  int FindState(std::string_view name) const;
  bool OnlyLayer(int layer);
  void ChangeState(int state);
  void EnterNow(int state);
  void ApplyPose(const AnimatorState& state, double timeInState);
  void FireEventsIn(const AnimatorState& state, double from, double to, bool includeFrom);
  void Register();
  GameObject* TargetOf(const AnimatorState& state);

  std::string m_controllerPath;
  std::shared_ptr<const AnimatorController> m_controller;
  bool m_refused = false;         // a controller was asked for and could not be used
  std::string m_inlineDefault;
  float m_speed = 1.0f;

  int m_state = -1;
  double m_time = 0.0;            // seconds in the state, loops not folded
  bool m_firstStep = true;        // the next step includes time 0
  bool m_ended = false;           // a non-looping state reached its end
  int m_shownFrame = -1;          // frame index last shown, -1 when none yet in this state
  uint64_t m_changeSerial = 0;    // bumped at every change of state

  bool m_notifying = false;
  bool m_hasPending = false;
  int m_pending = -1;

  std::map<std::string, int, std::less<>> m_params;
  std::set<int> m_warnedIndices;
  std::set<int> m_warnedTargets;  // states whose target or sprite renderer was missing
  std::set<std::string, std::less<>> m_warnedNames;  // unknown names given to Play
  std::set<int> m_warnedHashes;
  bool m_warnedLayer = false;

  Event<const std::string&> m_stateEntered;
  Event<const std::string&> m_stateExited;
  Event<const std::string&> m_eventFired;
};

// At step 6, in this order: advances every Animator (creation order), poses every
// SkeletonAnimation (creation order), moves every BoneFollower onto its bone (shallowest object
// first, then creation order), then advances every ParticleSystem (so emitters on followed
// objects emit from this frame's place). The program adds one:
// engine.AddSystem(std::make_unique<AnimationSystem>()).
class AnimationSystem final : public EngineSystem {
 public:
  AnimationSystem();
  ~AnimationSystem() override;

  // Steps animators and particle systems by `dt` (negative or non-finite dt counts as zero).
  void Animate(float dt) override;

  // Internal: components join when they wake; those already awake when the system was added are
  // found at its first step.
  void Add(Animator* animator);
  void Add(ParticleSystem* particles);
  void Add(SkeletonAnimation* skeleton);
  void Add(BoneFollower* follower);
  // A controller file read once per run and shared; nullptr (logged) when it cannot be used.
  std::shared_ptr<const AnimatorController> LoadController(const std::string& path, const std::string& who);

 private:
  void FindExisting();

  std::vector<Ref<Animator>> m_animators;
  std::vector<Ref<ParticleSystem>> m_particles;
  std::vector<Ref<SkeletonAnimation>> m_skeletons;
  std::vector<Ref<BoneFollower>> m_followers;
  std::vector<BoneFollower*> m_followOrder;  // scratch: this frame's followers, sorted
  struct CachedController {
    bool read = false;
    int64_t stamp = 0;
    int64_t bytes = 0;
    std::shared_ptr<const AnimatorController> controller;
  };
  std::map<std::string, CachedController> m_controllers;
  bool m_sortAnimators = false;
  bool m_sortParticles = false;
  bool m_sortSkeletons = false;
  bool m_sortFollowers = false;
  bool m_scanned = false;
};

// Reads and checks a controller from JSON text; nullptr after logging one error naming `source`.
std::shared_ptr<const AnimatorController> ParseAnimatorController(std::string_view jsonText, const std::string& source);

}  // namespace pt
