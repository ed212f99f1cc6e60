#pragma once
// The bike shop: bikes that get dirty two minutes after they were last cleaned, and what cleans
// them (the washing station, the hand washer filled at a tap); the bike on the work stand, whose
// frame the spray cans repaint and whose wheels the spare wheels replace; the air compressor that
// moves its hose from valve to valve; the petrol can that opens the saddle's tank lid; the ridable
// bike; and the old-style dirt that comes back after a set time. A mop cleans either dirt.
#include "core/object/kelo_game_obj.h"
#include "objects/home/cleaning.h"
#include "objects/home/painting.h"
#include "objects/kitchen/water_tap.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pt {

class Animator;
class Collider2D;
class ObjectMovingForward;
class PlayableAnim;
class PlayableParticleSystem;
class SpriteRenderer;
class BikeWasherObj;
class BikeUpgrade;
class HandBikeWasherObj;
class PetrolCanObj;

// The name a bike's part keeps its records under: the bike's own (the nearest work-stand bike or
// room object above it), so two bikes made from one template never share a record.
std::string BikeKeyOf(const GameObject* part);

// A bike's dirt layer. It starts clean with its images see-through, fades in 120 s later by the
// game's clock, and once cleaned fades out and waits 120 s again; a running washing station it
// stands in holds the wait back, and the wait starts afresh once the station stops. When it returns is kept under the bike's
// name, so leaving the room or quitting neither brings it back early nor keeps it away.
class BikeDirt : public Behaviour, public IMoppable {
  PT_COMPONENT(BikeDirt)
 public:
  enum class EState : int32_t { Clean = 0, Dirty = 1 };
  static constexpr double m_timeDuration = 120.0;
  static constexpr float k_FadeSeconds = 1.0f;

  // Clean, every image see-through (its colour kept).
  void Awake() override;
  // Dirty at once when the kept return has passed; otherwise waits for it (for 120 s when none
  // was kept).
  void Start() override;
  // A washing station's water area coming in is remembered; going out, forgotten.
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;

  // Dirty, the images fade in over a second.
  void Dirty();
  // Only when dirty: clean, the images fade out (sparkles as each fade ends) and the wait starts.
  void CLean();
  // A mop wiping it cleans it, as water does.
  void OnMopped() override { CLean(); }
  // The sparkles.
  void OnCleanComplete();
  // Waits (held back while a station washes it), then `seconds`, then Dirty.
  void DirtAfterEach(double seconds);

  EState State() const { return m_state; }
  bool IsDirty() const { return m_state == EState::Dirty; }
  // When it returns (clock ticks), while it waits; none while a station holds it back.
  std::optional<Ticks> ReturnsAt() const { return m_returnsAt; }
  // The station it stands in, or nullptr.
  BikeWasherObj* WasherInContact() const { return m_bikeWasherInContact.Get(); }

  void ReadFields(FieldReader& r) override;
  // {state, dirty, returnsAt, returnsIn, heldByWasher} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // Waits (held back while a station washes it) until `at`, then Dirty.
  void WaitUntil(Ticks at);
  Routine WaitToDirty(Ticks at);
  bool HeldByWasher() const;
  void Fade(float alpha, bool cleaning);
  std::string Key() const;

  std::vector<Ref<SpriteRenderer>> _dirtyRenderers;
  Ref<PlayableParticleSystem> _cleanPS;
  Ref<BikeWasherObj> m_bikeWasherInContact;
  EState m_state = EState::Clean;
  std::optional<Ticks> m_returnsAt;
  RoutineHandle m_wait;
};

// The washing station's trigger: the dirt layers inside it.
class BikeWashingCollision : public Behaviour {
  PT_COMPONENT(BikeWashingCollision)
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  // The dirt layers in the trigger (gone ones left out).
  std::vector<BikeDirt*> DirtsInContact() const;
  // {dirts} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  std::vector<Ref<BikeDirt>> m_bikeDirtsInContact;
};

// The washing station: a tap turns its water on and off; two seconds of water clean every dirt
// layer inside it. Whether it runs is kept and resumed.
class BikeWasherObj : public KeloGameObj {
  PT_COMPONENT(BikeWasherObj)
 public:
  enum class EState : int32_t { Idle = 0, Washing = 1 };
  static constexpr double k_WashSeconds = 2.0;

  // Idle; finds its collision child.
  void Awake() override;
  // Base start; the kept state, washing again when it was washing.
  void Start() override;
  // Tap: DoOnTap. Others are ignored.
  void Despatch(const std::any& msg) override;

  // Idle: Wash; washing: StopWashing.
  void DoOnTap();
  // Washing, the water runs; two seconds later, when it still runs, the dirt inside is cleaned.
  void Wash();
  // Idle, the water stops; a wash not yet two seconds old cleans nothing.
  void StopWashing();
  bool IsWashing() const { return m_state == EState::Washing; }
  EState State() const { return m_state; }

  // Saves and loads the state under the station's name.
  void Serialize() const;
  void Deserialize();

  void ReadFields(FieldReader& r) override;
  // {state, dirts} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine CleanAfterWashing();

  std::vector<Ref<PlayableParticleSystem>> _washingPSList;
  Ref<BikeWashingCollision> m_washingCollision;
  EState m_state = EState::Idle;
  RoutineHandle m_wash;
  int m_washes = 0;
};

// The hand washer's sponge: while its washer is held and full, a dirt layer coming in starts the
// washing; that layer going out stops it.
class HBW_WashingColl : public Behaviour {
  PT_COMPONENT(HBW_WashingColl)
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  BikeDirt* DirtInContact() const { return m_bikeDirtInContact.Get(); }
  void Forget() { m_bikeDirtInContact.Reset(); }
  void ReadFields(FieldReader& r) override;

 private:
  Ref<HandBikeWasherObj> m_hbWasher;
  Ref<BikeDirt> m_bikeDirtInContact;
};

// The hand washer's mouth: enabled only while the washer is held, it fills the washer in a running
// faucet's stream (the stream treats it as something to fill).
class HBW_WaterColl : public Behaviour, public IWaterFillable {
  PT_COMPONENT(HBW_WaterColl)
 public:
  void FillWater() override;
  void ReadFields(FieldReader& r) override;

 private:
  Ref<HandBikeWasherObj> m_hbWasher;
};

// The hand washer: filled at a tap while held, then rubbed on a dirty bike it washes until its
// washing animation ends, which cleans the dirt and leaves it empty. Its state is kept.
class HandBikeWasherObj : public KeloGameObj, public AnimationEventReceiver {
  PT_COMPONENT(HandBikeWasherObj)
 public:
  enum class EState : int32_t { Empty = 0, Full = 1, Washing = 2 };
  // The washing animation's last event.
  static constexpr const char* k_WashingCompleteEvent = "OnWashingComplete";

  // Kind HandBikeWasher, empty.
  void Awake() override;
  // Base start; the kept state (default empty), shown; not held, the mouth off.
  void Start() override;
  // Touch: held, the mouth on. Release: not held, the mouth off.
  void Despatch(const std::any& msg) override;
  // The washing animation's end calls OnWashingComplete.
  void OnAnimationEvent(const std::string& name) override;

  // From a faucet's running stream while held: full (unless already), the water splashes; kept.
  void FillWaterBy(const GameObject* tap);
  // Held and full: washing `dirt` (shown).
  void Washing(BikeDirt* dirt);
  // Washing: back to full, shown and kept.
  void StopWashing();
  // With a dirt layer under the sponge: empty, that layer cleaned; kept.
  void OnWashingComplete();
  // The state, shown by the animation (index = state).
  void UpdateState(EState state);
  bool IsPicking() const { return m_isPicking; }
  EState State() const { return m_state; }

  void ReadFields(FieldReader& r) override;
  // {state, picking} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Keep() const;

  Ref<PlayableAnim> _animState;
  Ref<HBW_WashingColl> _washingColl;
  Ref<PlayableParticleSystem> _waterPS;
  Ref<Collider2D> _waterColl2D;
  bool m_isPicking = false;
  EState m_state = EState::Empty;
};

// One wheel of the work-stand bike: the picture of the wheel fitted.
class BikeWheelPart : public Behaviour {
  PT_COMPONENT(BikeWheelPart)
 public:
  // Takes its object's sprite renderer.
  void Awake() override;
  // Shows `sprite`, when it differs from the one shown.
  void SetSprite(const std::string& sprite);
  std::string Sprite() const;
  // {sprite} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SpriteRenderer> m_wheelRenderer;
};

// The bike on the work stand: the wheel fitted is the spare wheel that is its child (kept out of
// sight); fitting another sends that one to the shelf.
class BikeUpgrade : public Behaviour {
  PT_COMPONENT(BikeUpgrade)
 public:
  // Where a fitted wheel waits, out of sight, in the bike's space.
  static constexpr glm::vec3 k_FittedWheelAt{0.0f, 15.0f, 0.0f};

  // At the end of the frame, both wheel parts show the fitted wheel.
  void Start() override;

  // `wheel` is fitted: the old one goes to the shelf and both parts show the new one.
  void ChangeWheels(class BikeWheelObj* wheel);
  // Both wheel parts show `sprite`.
  void SetWheelsSprite(const std::string& sprite);
  // Sends the fitted wheel to the shelf, where it settles.
  void MoveWheelToShelf();
  // The fitted wheel, or nullptr.
  BikeWheelObj* GetCurrentWheel() const;

  void ReadFields(FieldReader& r) override;
  // {wheel, front, back} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine ShowFittedWheel();
  Routine SettleOnShelf(Ref<BikeWheelObj> wheel);

  Ref<GameObject> _frameTarget;
  std::vector<std::string> _frameSpriteList;
  Ref<BikeWheelPart> _frontWheel;
  Ref<BikeWheelPart> _backWheel;
  Ref<GameObject> _shelfPosition;
};

// A frame picture of one colour.
struct FrameData {
  EBikeFrameClolor id = EBikeFrameClolor::Black;
  std::string sprite;
  void ReadFields(FieldReader& r);
};

// The frame of the work-stand bike: the spray cans repaint it; its colour is kept under the bike's
// name, and the fresh paint shows for two seconds before the painting counts.
class BikeFramePart : public Behaviour, public IPaintableFrame {
  PT_COMPONENT(BikeFramePart)
 public:
  static constexpr float k_timeToComplete = 2.0f;

  // Finds its renderer and bike; shows the kept colour.
  void Start() override;

  // The frame shows `color`; the paint fades from half to full in two seconds, then the
  // painting counts.
  void ChangeColor(EBikeFrameClolor color) override;
  // The frame shows the picture of `color` (when it has one) and keeps the colour.
  void SetFrameSprite(EBikeFrameClolor color);
  // Logs and reports the painting.
  void OnChangeColorComplete();
  EBikeFrameClolor CurrentColor() const { return m_currentFrame; }

  void ReadFields(FieldReader& r) override;
  // {color, colorName, sprite} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  std::string Key() const;

  std::vector<FrameData> _frameList;
  Ref<SpriteRenderer> m_frameRenderer;
  glm::vec4 m_initialColor{1.0f};
  EBikeFrameClolor m_currentFrame = EBikeFrameClolor::Black;
  Ref<BikeUpgrade> m_bikeUpgrade;
  TweenHandle m_fade;
};

// A spare wheel: let go over a wheel of the work-stand bike, it is fitted there.
class BikeWheelObj : public KeloGameObj {
  PT_COMPONENT(BikeWheelObj)
 public:
  // A decoration.
  void Awake() override;
  // Base start; takes its first sprite renderer.
  void Start() override;
  // Release: over a wheel part of a work-stand bike, fitted (and its goal reported).
  void Despatch(const std::any& msg) override;
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;

  // Its picture.
  std::string WheelSprite() const;

  void ReadFields(FieldReader& r) override;
  // {sprite, fitted, touching} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SpriteRenderer> m_wheelSprite;
  // The wheel parts it is over, the latest last: it can be over both wheels at once.
  std::vector<Ref<BikeWheelPart>> m_wheelPartInContact;
};

// The saddle's tank lid: opens for the petrol can and, closing, counts the refuelling.
class BikeSaddlePart : public Behaviour {
  PT_COMPONENT(BikeSaddlePart)
 public:
  static constexpr float k_timeToRotate = 0.5f;
  static constexpr float k_openAngle = -45.0f;
  static constexpr float k_closeAngle = 0.0f;

  // The lid turns open.
  void Open();
  // An open lid turns shut and then reports the refuelling; a shut lid stays as it is.
  void Close();
  bool IsOpen() const { return m_isOpen; }

  // {open} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  bool m_isOpen = false;
};

// The petrol can's spout: while the can is held, a saddle coming in opens, and going out closes.
class PetrolDropCollision : public Behaviour {
  PT_COMPONENT(PetrolDropCollision)
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  BikeSaddlePart* SaddleInContact() const { return m_saddleInContact.Get(); }
  void Forget() { m_saddleInContact.Reset(); }
  void ReadFields(FieldReader& r) override;

 private:
  Ref<PetrolCanObj> _petrolCan;
  Ref<BikeSaddlePart> m_saddleInContact;
};

// The petrol can: held, it tips and pours; let go, it closes the saddle it poured into and rights
// itself.
class PetrolCanObj : public KeloGameObj {
  PT_COMPONENT(PetrolCanObj)
 public:
  static constexpr float k_timeToRotate = 0.2f;
  static constexpr float k_idleAngle = 0.0f;

  // Base start; not held.
  void Start() override;
  // Touch: held, Refuel. Release: not held, StopRefueling.
  void Despatch(const std::any& msg) override;
  // The can turns itself: the finger's pick-up and the landing do not turn it.
  glm::vec3 GetRotationInPicking() override { return k_NoRotation; }
  glm::vec3 GetRotationOnSurface() override { return k_NoRotation; }

  // Tips to the refuelling angle, then the drops.
  void Refuel();
  // Closes the saddle poured into, stops the drops and rights the can.
  void StopRefueling();
  bool IsPicking() const { return m_isPicking; }

  void ReadFields(FieldReader& r) override;
  // {picking, pouring, saddle} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _petrolDropPS;
  Ref<PetrolDropCollision> m_dropCollision;
  bool m_isPicking = false;
  float k_refuelingAngle = -45.0f;
};

// The air compressor: each tap moves its hose head to the next valve (pumping there) and, after the
// last, back to where it stands. The valve it serves is kept.
class AirCompressorObj : public KeloGameObj {
  PT_COMPONENT(AirCompressorObj)
 public:
  static constexpr float k_MoveSeconds = 1.0f;

  // Parked where it stands.
  void Awake() override;
  // Base start; the kept valve (default parked): pumping there, or idle.
  void Start() override;
  // Tap: DoOnTap. Others are ignored.
  void Despatch(const std::any& msg) override;

  // The next valve, or parked after the last; kept.
  void DoOnTap();
  // Moves so that the hose head reaches the valve chosen; pumps once there.
  void Pump();
  // Idle, back to where it stood.
  void StopPumping();
  // Moves along x so that the hose head reaches `target`.
  void MoveToWheel(const GameObject* target);
  // The valve served, −1 when parked.
  int CurrentWheelId() const { return m_currentWheelId; }
  bool IsPumping() const;

  void ReadFields(FieldReader& r) override;
  // {wheel, pumping, moving} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void MoveToX(float x);
  void OnMoveComplete();

  std::vector<Ref<GameObject>> _wheelTransList;
  Ref<GameObject> _hoseHead;
  Ref<PlayableAnim> _pumpAnim;
  glm::vec3 m_initialPos{0.0f};
  int m_currentWheelId = -1;
  TweenHandle m_move;
};

// A ridable bike: each tap plays its next animation step; it rolls on while the step is above 0.
class BikeObj : public KeloGameObj {
  PT_COMPONENT(BikeObj)
 public:
  static constexpr const char* k_AnimIndexName = "Index";

  // Kind Bike.
  void Awake() override;
  void Start() override;
  // Tap: the next step. Others are ignored.
  void Despatch(const std::any& msg) override;
  int AnimIndex() const { return m_animIndex; }

  void ReadFields(FieldReader& r) override;
  // {index, moving} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<Animator> m_anim;
  int stateCount = 2;
  Ref<ObjectMovingForward> m_moveObject;
  int m_animIndex = 0;
};

// Dirt that shows on a bike once `NumberTimeToDirt` seconds of play have passed since it started
// or was last reset (by a mop). Not kept.
class BikeDirtObject : public KeloGameObj, public IMoppable {
  PT_COMPONENT(BikeDirtObject)
 public:
  enum class EState : int32_t { s_Bike_Clean = 0, s_Bike_Dirt = 1 };

  // Kind BikeDirt, clean.
  void Awake() override;
  // Base start; the time starts.
  void Start() override;
  // Dirty once the time is up.
  void Update() override;
  // Messages are ignored.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  // Only when dirty: clean, and the time starts again.
  void ResetIdle() override;
  // A mop wiping it resets it.
  void OnMopped() override { ResetIdle(); }
  EState State() const { return m_state; }

  // The BikeDirtObject on or above `collider`, or nullptr.
  static BikeDirtObject* GetSelf(const Collider2D* collider);

  void ReadFields(FieldReader& r) override;
  // {state, dirtyIn} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  EState m_state = EState::s_Bike_Clean;
  Ref<PlayableAnim> playAbleAnim;
  float NumberTimeToDirt = 120.0f;
  double startTime = 0.0;
};

// Registers the bike shop's components.
void RegisterBikeComponents();

}  // namespace pt
