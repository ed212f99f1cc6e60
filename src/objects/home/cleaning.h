#pragma once
// Cleaning and laundry at home: dirt marks (a dirty toilet, cobwebs) that the right tool cleans and
// that come back two minutes later, the broom and the feather duster that puff dust while held, and
// the washing machine that washes the clothes dropped into it once the tap has filled it.
#include "core/object/kelo_game_obj.h"
#include "objects/kitchen/water_tap.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pt {

class Collider2D;
class PlayableParticleSystem;
class SpriteRenderer;

// What a mop held against a thing asks of it. Every dirt a mop cleans implements this, so the mop
// needs to know nothing of the things the dirt sits on.
class IMoppable {
 public:
  virtual ~IMoppable() = default;
  // The mop wiped it: dirt a mop cleans is cleaned; anything else (clean already, or dirt the mop
  // cannot take) stays as it is.
  virtual void OnMopped() = 0;
};

// A dirt mark. Cleaning hides its sprites; they come back 120 seconds later by the run's clock.
// When it comes back is kept under the dirt's name in the room's state records, so leaving the
// room or quitting does not make it come back early (or never).
class DirtObj : public KeloGameObj, public IMoppable {
  PT_COMPONENT(DirtObj)
 public:
  enum class EType : int32_t { DirtyToilet = 0, Cobweb = 1 };

  // Seconds until cleaned dirt returns.
  static constexpr double m_timeDuration = 120.0;

  // Kind DirtObj.
  void Awake() override;
  // Base start; collects its active sprites (its own and its children's); dirty, unless it was
  // cleaned less than 120 seconds ago, in which case it stays clean until then.
  void Start() override;
  // Dirt does nothing with its messages.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }

  EType Type() const { return _type; }
  // A mop cleans a toilet's dirt; cobwebs are the feather duster's.
  void OnMopped() override {
    if (_type == EType::DirtyToilet) Clean();
  }
  // Shows every collected sprite; forgets when it was to return.
  void Dirty();
  // Hides the collected sprites that show. When any showed: plays the clean effect, keeps when it
  // returns (now + 120 s), reports the dirt's quest goal. Clean dirt stays as it is.
  void Clean();
  // True while any collected sprite shows.
  bool IsDirty() const;
  // When it comes back (clock ticks), while it is clean.
  std::optional<Ticks> ReturnsAt() const { return m_returnsAt; }

  void ReadFields(FieldReader& r) override;
  // {type, dirty, returnsAt, returnsIn} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Show(bool dirty);
  void WaitToReturn(Ticks at);
  Routine Regrow();

  EType _type = EType::DirtyToilet;
  Ref<PlayableParticleSystem> _cleanPS;
  std::vector<Ref<SpriteRenderer>> m_dirtyRenderers;
  std::optional<Ticks> m_returnsAt;
};

// A broom: dust puffs while it is held; every release reports its quest goal. It removes no dirt.
class BroomObj : public KeloGameObj {
  PT_COMPONENT(BroomObj)
 public:
  // A decoration.
  void Awake() override;
  // The base's start.
  void Start() override;
  // Touch: the dust. Release: the dust stops, and the quest goal is reported.
  void Despatch(const std::any& msg) override;

  bool IsDusting() const;

  void ReadFields(FieldReader& r) override;
  // {dusting} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _PSDusty;
};

// A feather duster: dust puffs while it is held, and a cobweb that comes into its trigger then is
// cleaned. Every release reports its quest goal.
class FeatherDuster : public KeloGameObj {
  PT_COMPONENT(FeatherDuster)
 public:
  // A decoration.
  void Awake() override;
  // The base's start; not held.
  void Start() override;
  // Touch: held, the dust. Release: not held, the dust stops, and the quest goal is reported.
  void Despatch(const std::any& msg) override;
  // While held, a cobweb entering the trigger is cleaned.
  void OnTriggerEnter2D(Collider2D* other) override;

  bool IsPicking() const { return m_isPicking; }

  void ReadFields(FieldReader& r) override;
  // {picking, dusting} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _PSDusty;
  bool m_isPicking = false;
};

// The washing machine: the tap's running stream fills it; clothes dropped into its drum then are
// washed for `_washingTime` seconds, after which it drains and reports its quest goal. Clothes
// dropped into a dry machine are held but not washed. Its water and wash are not kept: a room
// always opens with it dry and idle (the clothes inside stay, as every carried thing does).
class WashingMachineObj : public KeloGameObj, public IWaterFillable {
  PT_COMPONENT(WashingMachineObj)
 public:
  enum class EMaterials : int32_t { None = 0, Water = 1, WashingPowder = 2 };
  enum class EState : int32_t { Idle = 0, Washing = 1 };

  // Kind WashingMachine, nothing in it, idle.
  void Awake() override;
  // Base start; it takes clothes.
  void Start() override;
  // The machine does nothing with its messages.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }

  // Takes `child` into the drum, then StartWashing. True: the child is placed in its local space.
  bool AttachChild(Transform& child) override;
  // Clothes only.
  bool IsPutable(KeloGameObj* other) override;
  // The centre of the drum.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;

  // Called every frame it stays in running tap water: the Water flag, and the water shows.
  void FillWater() override;
  // Clears the Water flag and hides the water.
  void RemoveWater();
  // Sets and clears material flags (bitwise).
  void AddMaterials(int32_t flags) { m_materials |= flags; }
  void RemoveMaterials(int32_t flags) { m_materials &= ~flags; }
  bool HasWater() const { return (m_materials & int32_t(EMaterials::Water)) != 0; }
  int32_t Materials() const { return m_materials; }

  // With water in it and not already washing: washing, the suds, and the wash routine. A garment
  // dropped in while a wash runs joins that wash.
  void StartWashing();
  // Idle and dry, the suds stop, the sparkle plays, and the quest goal is reported. The clothes stay
  // inside unchanged.
  void FinishWashing();

  EState State() const { return m_state; }
  // The clothes in the drum.
  std::vector<KeloGameObj*> Load() const;

  // The WashingMachineObj on `gameObject`, or nullptr.
  static WashingMachineObj* GetSelf(const GameObject* gameObject);

  void ReadFields(FieldReader& r) override;
  // {state, water, materials, load, washes} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Wash();
  void ShowWater(bool shown);

  std::vector<Ref<GameObject>> _waterObjs;
  Ref<PlayableParticleSystem> _soupBubbleVFX;
  Ref<PlayableParticleSystem> _cleanVFX;
  float _washingTime = 5.0f;
  Ref<Collider2D> _surface;
  std::vector<EGameObjType> m_putableObjs;
  int32_t m_materials = int32_t(EMaterials::None);
  EState m_state = EState::Idle;
  int m_washes = 0;
};

// Registers the cleaning and laundry components.
void RegisterCleaningComponents();

}  // namespace pt
