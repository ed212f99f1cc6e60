#pragma once
// Drinks are colours: glasses and cups hold one liquid, filled by taps, standing water, bottles and
// the coffee makers, and emptied against a mouth or onto a powder. Also the bottled drink, which is
// drunk or poured and comes back full from the trash bin, and the spoons with their tip trigger.
#include "core/object/kelo_game_obj.h"
#include "core/object/sprite_switch.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/save/save_store.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace pt {

class Collider2D;
class GroupSortingOrder;

// What a glass or cup holds; stored as a 32-bit integer.
enum class ELiquid : int32_t {
  Empty = 0,
  White = 1,
  DarkBrown = 2,
  Blue = 3,  // water
  Brown = 4,  // white coffee
  Black = 5,  // black coffee
  Yellow = 6,
  Green = 7,
  Pink = 8,
};

// What a glass needs of a powder it is tipped onto. The powder object (kind PowderObj) lives with
// the food and implements this; the glass only sets its status.
class ILiquidPowder {
 public:
  virtual ~ILiquidPowder() = default;
  // Tells the powder that liquid was poured on it (status 1 = wetted).
  virtual void SetPowderStatus(int status) = 0;
};

// True when `collider` is a mouth a container can be drunk from: a character's or an animal's,
// the same mouths food is eaten by (FoodObj::IsEatingMouth).
bool IsDrinkingMouth(const Collider2D* collider);

// A glass or cup: one liquid, shown by its sprite switcher (whose saved index is all that is kept
// across visits), filled by sources and emptied by a mouth held to it for a second or a powder.
class GlassAndCupObj : public KeloGameObj {
  PT_COMPONENT(GlassAndCupObj)
 public:
  enum class EType : int32_t { Cup = 0, Glass = 1 };

  static constexpr const char* k_Prefab_Glass = "Glass";
  static constexpr const char* k_Prefab_Cup = "Cup";
  // How long a mouth must stay against the container before it is drunk.
  static constexpr double k_DrinkSeconds = 1.0;
  // How long the liquid takes to soak a powder.
  static constexpr double k_PowderSeconds = 0.5;

  // Kind Glass_Cup, liquid Empty.
  void Awake() override;
  // Base start, not held, and one frame on the liquid read back from the switcher's saved look.
  void Start() override;
  // Touch: held; Release: not held; everything else is ignored.
  void Despatch(const std::any& msg) override;
  // While held and not empty: a mouth starts the drink, a powder the pour onto it.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The remembered mouth leaving cancels the pending drink.
  void OnTriggerExit2D(Collider2D* other) override;

  // Fills with `liquid` when it differs from the current one: the look changes (and is saved) and
  // the effect plays. The same liquid again does nothing.
  virtual void FillLiquidBy(ELiquid liquid);
  // Empties the container with the munch sound and the effect. No quest is reported.
  virtual void DrinkByCharacter();
  // Shows (and saves) the look of the current liquid on the switcher; nothing without one.
  virtual void UpdateState();
  // The switcher index that shows `liquid`.
  virtual int GetLiquidSprite(ELiquid liquid) const;
  // The liquid a switcher index shows.
  virtual ELiquid GetLiquidFromSprite(int index) const;

  // The current content.
  ELiquid GetCurrentLiquid() const { return m_liquid; }
  // True when the content is Empty.
  bool IsEmpty() const { return m_liquid == ELiquid::Empty; }
  // Cup or glass.
  EType GetContainerType() const { return m_type; }
  // True while the finger holds it.
  bool IsTouching() const { return m_isTouching; }

  // Whether `go` has a glass or cup; the glass or cup of `go`, or nullptr.
  static bool IsSelf(const GameObject* go);
  static GlassAndCupObj* GetSelf(const GameObject* go);

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {liquid, type, touching, mouth} for --dump.
  void DumpState(nlohmann::json& out) const override;

 protected:
  Routine ReadBackLiquid();
  Routine Drinking();
  Routine PouringOnPowder(ILiquidPowder* powder, Ref<Component> powderRef);

  Ref<SwitchableSprite> _switchableSprite;
  Ref<PlayableParticleSystem> _playablePS;
  bool m_isTouching = false;
  Ref<Collider2D> m_characterInContact;
  ELiquid m_liquid = ELiquid::Empty;
  EType m_type = EType::Cup;
  RoutineHandle m_drinking;
};

// A glass: every liquid has a look of its own.
class GlassObj : public GlassAndCupObj {
  PT_COMPONENT(GlassObj)
 public:
  // The base's, then type Glass.
  void Awake() override;
  // The base's start.
  void Start() override;
  // The liquid's own value for every liquid.
  int GetLiquidSprite(ELiquid liquid) const override;
  // 1..8 give the same liquid, anything else Empty.
  ELiquid GetLiquidFromSprite(int index) const override;
};

// A cup: no brown or black look, so it takes no coffee (a coffee it could not show would be
// drunk from an empty-looking cup and be gone after leaving the room).
class CupObj : public GlassAndCupObj {
  PT_COMPONENT(CupObj)
 public:
  // The base's, then type Cup.
  void Awake() override;
  // The base's start.
  void Start() override;
  // The base's, except that Brown and Black are refused: the cup keeps what it holds.
  void FillLiquidBy(ELiquid liquid) override;
  // Empty 0, White 1, DarkBrown 2, Blue 3, Yellow 4, Green 5, Pink 6; Brown and Black 0.
  int GetLiquidSprite(ELiquid liquid) const override;
  // The reverse of GetLiquidSprite; anything else Empty.
  ELiquid GetLiquidFromSprite(int index) const override;
};

// A bottled drink: drunk from, or poured into an empty glass, once; thrown in the trash bin it
// disappears for two seconds and comes back full where it first stood.
class BottledWaterObj : public KeloGameObj {
  PT_COMPONENT(BottledWaterObj)
 public:
  enum class EState : int32_t { Empty = 0, Liquid = 1 };
  enum class EAction : int32_t { None = 0, Resetting = 1, Drinking = 2, Pouring = 3 };

  static constexpr double k_DrinkSeconds = 1.0;
  static constexpr double k_PourSeconds = 1.0;
  static constexpr double k_HiddenSeconds = 2.0;

  // Kind BottledWater, full; remembers where it stands, then loads its saved state and transform.
  void Awake() override;
  // Base start, its sorting order, not held, no action, the drink shown as the state says.
  void Start() override;
  // Touch: held. Release: not held, and over the trash bin the reset begins.
  void Despatch(const std::any& msg) override;
  // While held and idle: a mouth or an empty glass starts drinking or pouring (when full); the
  // trash bin marks the bottle for reset.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The collider the action belongs to leaving ends the action.
  void OnTriggerExit2D(Collider2D* other) override;

  // Reports the bottle's quest goal (after it has been drunk).
  virtual void QuestComplete();

  // Empties the bottle into `glass` (which gets the bottle's liquid). Nothing when already empty.
  void PourLiquidInto(GlassAndCupObj* glass);
  // Empties the bottle with the munch sound and the effect, and reports the quest goal. Nothing
  // when already empty.
  void DrinkByCharacter();
  // Back where it first stood, full, idle; the transform saved.
  void MyReset();

  EState GetState() const { return m_state; }
  EAction GetAction() const { return m_action; }
  bool IsTouching() const { return m_isTouching; }
  ELiquid GetLiquid() const { return _liquid; }

  // The bottle of `go`, or nullptr.
  static BottledWaterObj* GetSelf(const GameObject* go);

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {state, action, liquid, touching, contact} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void UpdateState();
  void SetState(EState state);
  Routine Drinking();
  Routine Pouring();
  Routine Resetting();

  ELiquid _liquid = ELiquid::Blue;
  Ref<GameObject> _liquidObj;
  Ref<PlayableParticleSystem> _playablePS;
  EState m_state = EState::Liquid;
  TransformRecord m_initialTrans;
  bool m_isTouching = false;
  Ref<GroupSortingOrder> m_gsOrder;
  EAction m_action = EAction::None;
  Ref<Collider2D> m_colliderInContact;
};

// A held spoon with a trigger at its tip and a point it hangs by.
class BaseSpoonObj : public KeloGameObj {
  PT_COMPONENT(BaseSpoonObj)
 public:
  enum class EType : int32_t { Spoon = 0, Ladle = 1 };

  // The hang point in world space.
  virtual glm::vec3 GetPositionToHang() const final;
  // Kind Spoon.
  void Awake() override;
  // Base start, not held.
  void Start() override;
  // Called with every collider entering the tip's trigger; the plain spoon does nothing.
  virtual void DoOnTriggerLiquidArea(Collider2D* other);
  // Touch: held; Release: not held.
  void Despatch(const std::any& msg) override;

  EType Type() const { return m_type; }
  bool IsPicking() const { return m_isPicking; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {type, picking} for --dump.
  void DumpState(nlohmann::json& out) const override;

 protected:
  glm::vec3 _positionToHang{0.0f};
  EType m_type = EType::Spoon;
  bool m_isPicking = false;
};

// The plain spoon.
class SpoonObj : public BaseSpoonObj {
  PT_COMPONENT(SpoonObj)
 public:
  // The base's, then type Spoon.
  void Awake() override;
};

// On a spoon's tip trigger: hands every collider entering it to the spoon.
class SpoonLiquidArea : public Behaviour {
  PT_COMPONENT(SpoonLiquidArea)
 public:
  // _spoon.DoOnTriggerLiquidArea(other), when the spoon is set.
  void OnTriggerEnter2D(Collider2D* other) override;
  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;

 private:
  Ref<BaseSpoonObj> _spoon;
};

}  // namespace pt
