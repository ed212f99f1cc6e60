#pragma once
// Outdoor toys and props: the ball and the basketball hoop, the see-saw, the paper plane, the toy
// boat, the drawbridge, the camp fire (which the skewer over it asks whether it burns), the
// sugar-cane press and the mop.
#include "core/object/kelo_game_obj.h"
#include "economy/object_amount.h"
#include "objects/kitchen/cooking.h"
#include "platform/anim/animator.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace pt {

class Animator;
class CharacterObj;
class Collider2D;
class DragStuff;
class FlatSurface;
class MoveForwardAndBack;
class PlayableAnim;
class PlayableParticleSystem;
class ShoesCollider;
class StaticSurfaceCharacterObj;
class SwitchableSprite;
class Tap2D;

// What the cane press asks of the power switch it is plugged into. A switch that does not offer it
// is read by its look: sprite step 1 is on.
class IPowerSwitch {
 public:
  virtual ~IPowerSwitch() = default;
  virtual bool IsPowerOn() const = 0;
};

// A ball: kicked by a shoe, bouncing on a surface it is dropped on, still in a hand.
class ShootableObj : public KeloGameObj {
  PT_COMPONENT(ShootableObj)
 public:
  enum EAnim : int { Still = 0, Kicked = 1, Bouncing = 2 };

  // Kind Shootable.
  void Awake() override;
  // Still.
  void Start() override;
  // Touch: held; Release: let go.
  void Despatch(const std::any& msg) override;
  // A hand stills it; a shoe kicks it and a surface bounces it once it is let go.
  void OnTriggerStay2D(Collider2D* other) override;
  // Still again.
  void OnTriggerExit2D(Collider2D* other) override;

  bool IsReleased() const { return m_isTouchRelase; }
  int Anim() const;

  void ReadFields(FieldReader& r) override;
  // {anim, released} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void PlayAnim(int id);

  Ref<PlayableAnim> playableAnim;
  bool m_isTouchRelase = true;
  Ref<ShoesCollider> shoesCollider;
  Ref<FlatSurface> flatSurface;
};

// A basketball hoop: a ball let go through its rim is a basket; the third basket of a visit opens
// its secret (a tap behaviour kept off until then). The score is not kept.
class BasketballObj : public KeloGameObj {
  PT_COMPONENT(BasketballObj)
 public:
  static constexpr float k_ScoreShowSeconds = 2.0f;

  // A decoration.
  void Awake() override;
  // Idle, no score, the secret shut, the score text hidden.
  void Start() override;
  // Touch/Release: held or not.
  void Despatch(const std::any& msg) override;
  // A let-go ball in the hoop: the net moves.
  void OnTriggerStay2D(Collider2D* other) override;
  // A ball leaving: idle; a let-go ball that went through inside the rim scores.
  void OnTriggerExit2D(Collider2D* other) override;

  // The ball passed inside the rim: its centre is nearer the hoop's than the half-widths differ.
  bool IsGoals(const ShootableObj& ball) const;
  // Lets the secret be tapped.
  void OpenSecretObj();
  int Score() const { return m_CurrentScore; }
  bool IsSecretOpen() const;

  void ReadFields(FieldReader& r) override;
  // {anim, score, secretOpen} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine ShowScore();

  Ref<PlayableAnim> playableAnim;
  Ref<GameObject> _ScoreText;
  Ref<Tap2D> _SecretObj;
  bool m_isTouchRelase = true;
  int m_CurrentScore = 0;
  int m_scoreShows = 0;
};

// A see-saw that tips towards the seat a character sits on, and balances under two.
class SeeSawObj : public KeloGameObj {
  PT_COMPONENT(SeeSawObj)
 public:
  enum class ESeeSawState : int32_t { None = 0, Balance = 1, InLeft = 2, InRight = 3 };

  // Kind SeeSaw, balanced.
  void Awake() override;
  // Finds its riders, tips, and reports its quest goal while one rides alone.
  void Update() override;
  // The see-saw does nothing with its messages.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }

  ESeeSawState State() const { return m_State; }
  CharacterObj* Left() const { return CharacterInLeft.Get(); }
  CharacterObj* Right() const { return CharacterInRight.Get(); }

  void ReadFields(FieldReader& r) override;
  // {state, left, right}: the riders' names or null, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void UpdateCharater();
  void UpdateSeeSawState();
  void PlayState(std::string_view state);

  Ref<GameObject> SeatSurfaceL;
  Ref<GameObject> SeatSurfaceR;
  Ref<Animator> animator;
  ESeeSawState m_State = ESeeSawState::Balance;
  Ref<CharacterObj> CharacterInLeft;
  Ref<CharacterObj> CharacterInRight;
};

// A sheet of paper that, once folded, flies an arc when flung: a fast horizontal swipe arms an arc
// of 8 units peaking 5 up, flown in a second once the finger lets go; then it falls.
class PaperPlaneObj : public KeloGameObj {
  PT_COMPONENT(PaperPlaneObj)
 public:
  static constexpr float k_FlightLength = 8.0f;
  static constexpr float k_FlightHeight = 5.0f;
  static constexpr uint64_t k_SampleFrames = 20;

  // A decoration that falls and completes its rotations.
  void Awake() override;
  void Start() override;
  // Flies, samples the finger and arms flights while folded; sent back from the room's edges.
  void Update() override;
  // The plane does nothing with its messages.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }

  // The fling test between the finger now and its last sample (zero: none).
  void DraggedObjectUpdate(glm::vec3 current, glm::vec3 last);
  bool IsFolded() const;
  bool IsFlying() const { return m_Count < 1.0f; }
  glm::vec3 EndPosition() const { return m_EndPosition; }

  void ReadFields(FieldReader& r) override;
  // {folded, flying, progress, start, end, curve} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  DragStuff* Drag() const;

  Ref<SwitchableSprite> _switchable;
  Ref<DragStuff> m_DragStuff;
  glm::vec3 m_StartPosition{0.0f};
  glm::vec3 m_EndPosition{0.0f};
  glm::vec3 m_Curve{0.0f};
  glm::vec3 m_LastInputPosition{0.0f};
  float m_Count = 1.0f;
  bool m_IsAllowFallDown = false;
};

// A toy boat that sails back and forth once unlocked, carrying a character on its seat; a tap
// stops it or lets it sail on.
class BoatMiniObj : public KeloGameObj {
  PT_COMPONENT(BoatMiniObj)
 public:
  // A decoration.
  void Awake() override;
  // Once it has no lock or its lock is open: its seat and its sailing come on.
  void Update() override;
  // Tap: stops or sails on.
  void Despatch(const std::any& msg) override;
  // A passenger aboard: the passenger look, and the quest goal.
  void OnTriggerEnter2D(Collider2D* other) override;
  // Nobody aboard: empty.
  void OnTriggerExit2D(Collider2D* other) override;

  bool HasPassenger() const;

  void ReadFields(FieldReader& r) override;
  // {anim, unlocked, passenger} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableAnim> playableAnim;
  Ref<StaticSurfaceCharacterObj> _surface;
  Ref<MoveForwardAndBack> _ObjMove;
  bool m_IsUpdateUnlocked = false;
};

// A drawbridge whose walkway exists only while it is lowered (its animation off step 0).
class BridgeObj : public KeloGameObj {
  PT_COMPONENT(BridgeObj)
 public:
  static constexpr float k_SurfaceDelay = 0.2f;

  // A decoration.
  void Awake() override;
  // The walkway follows the bridge a moment later.
  void Start() override;
  // Tap: the walkway follows the bridge a moment later.
  void Despatch(const std::any& msg) override;

  bool IsWalkwayShown() const;

  void ReadFields(FieldReader& r) override;
  // {anim, walkway} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine UpdateSurface();

  Ref<PlayableAnim> playableAnim;
  Ref<GameObject> m_Bridge_Surface;
};

// A camp fire, lit and put out by taps. A fire is not kept: a room opens with it out.
class CampFireObj : public KeloGameObj, public ICampFire {
  PT_COMPONENT(CampFireObj)
 public:
  // A decoration, out.
  void Awake() override;
  // Tap: lights it or puts it out, and reports the quest goal either way.
  void Despatch(const std::any& msg) override;
  bool IsFiring() const override { return m_Is_Firing; }

  void ReadFields(FieldReader& r) override;
  // {firing, flames} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _playablePS;
  bool m_Is_Firing = false;
};

// A sugar-cane press: a tap (with its power on) steps the press; when the press has played through
// it hands out a glass of cane juice, one at a time and as many as its counter allows.
class CaneMachineObj : public KeloGameObj, public AnimationEventReceiver {
  PT_COMPONENT(CaneMachineObj)
 public:
  static constexpr const char* k_CompleteEvent = "CompleteCaneJuice";

  // A decoration.
  void Awake() override;
  // Reads its glass count from the room's state records.
  void Start() override;
  // Tap: with no switch or the switch on, the press steps on.
  void Despatch(const std::any& msg) override;
  // "CompleteCaneJuice" from the press animation.
  void OnAnimationEvent(const std::string& name) override;

  // The press is back at rest; a glass is made unless one waits on it or the counter is full.
  void CompleteCaneJuice();
  // Makes, places and registers a glass of juice; nullptr when the template is no fast food.
  GameObject* CreateCaneJuiceGlass();
  bool IsPowerOn() const;
  // The glass waiting on the press, or nullptr.
  GameObject* Glass() const;

  void ReadFields(FieldReader& r) override;
  // {anim, power, glass, amount} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableAnim> _playableAnim;
  Ref<PlayableParticleSystem> _playablePS;
  std::string _prefabCaneJuice;
  Ref<GameObject> _transCaneGlass;
  Ref<GameObject> _power;
  ObjectAmountRef _caneGlassAmount;
  int m_currCaneGlassAmount = 0;
};

// A mop: dust puffs while held, and whatever dirt it is held against that a mop cleans (IMoppable:
// a toilet's dirt, a bike's mud) is cleaned.
class Mob : public KeloGameObj {
  PT_COMPONENT(Mob)
 public:
  // Kind Mob.
  void Awake() override;
  // Touch: held, the dust; Release: not held, the dust stops.
  void Despatch(const std::any& msg) override;
  // While held: the dirt it touches (on the collider's object or above it) is mopped.
  void OnTriggerEnter2D(Collider2D* other) override;

  bool IsTouching() const { return m_isTouching; }

  void ReadFields(FieldReader& r) override;
  // {touching, dusting} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _PSDusty;
  bool m_isTouching = false;
};

// Registers the outdoor toys' and props' components.
void RegisterOutdoorPropComponents();

}  // namespace pt
