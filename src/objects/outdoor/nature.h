#pragma once
// The river bank and the garden: the fishing rod that bites and hands its catch to the finger, the
// fish trap that makes a raw food when tapped, the float ring a character sits on, trees whose
// flowers grow when watered and are picked as decorations, the watering can filled at the tap,
// the water pot that pours into a cup, and the animals fed from their bowls.
#include "core/object/kelo_game_obj.h"
#include "economy/object_amount.h"
#include "objects/kitchen/containers.h"
#include "objects/kitchen/food.h"
#include "objects/kitchen/water_tap.h"
#include "platform/anim/animator.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pt {

class Collider2D;
class PlayableAnim;
class PlayableParticleSystem;
class RotatableObj;
class SwitchableSprite;

// A fishing rod: it waits `_timeToBite` seconds, then shows a catch on its line; touching it then
// hands the catch to the finger and the wait begins again. Its state is kept under its name.
class FishingRodObj : public KeloGameObj {
  PT_COMPONENT(FishingRodObj)
 public:
  enum class EState : int32_t { Fishing = 0, Biting = 1 };
  // What each sprite index of the line shows.
  enum class EBitter : int32_t { None = 0, Fish = 1, UsedBottle = 2, Shrimp = 3 };

  // Fishing, then the kept state.
  void Awake() override;
  // Base start; a rod kept biting bites again (a new catch), a fishing rod starts its wait.
  void Start() override;
  // Touch while biting: TakeBitter. Everything else is ignored.
  void Despatch(const std::any& msg) override;
  // Makes `child` its child keeping the world position; true.
  bool AttachChild(Transform& child) override;

  // Empty line, waiting pose, a new wait to the bite; kept.
  void StartFishing();
  // A catch drawn from the run's random source among the sprites 1 .. n - 1, the biting pose; a
  // fish reports the rod's quest. Kept. Nothing (logged once) without two catch sprites.
  void Bite();
  // Unless its counter is full: the catch shown is made, counted, put into the finger and
  // registered with the room, and the rod fishes again. The catch, or nullptr.
  GameObject* TakeBitter();

  EState State() const { return m_state; }
  // The catch on the line (a sprite index, 0 for none).
  int Bitter() const;

  void ReadFields(FieldReader& r) override;
  // {state, bitter, taken} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine WaitToBite();
  void Serialize() const;
  void Deserialize();
  void LogOnce(bool& logged, const std::string& what) const;

  Ref<PlayableAnim> _playableAnim;
  Ref<SwitchableSprite> _switchableSprite;
  float _timeToBite = 10.0f;
  std::vector<TemplateRef> _bitterPrefabs;
  ObjectAmountRef _bitterAmount;
  EState m_state = EState::Fishing;
  RoutineHandle m_wait;
  int m_taken = 0;
  mutable bool m_loggedNoSprites = false;
  mutable bool m_loggedNoPrefab = false;
};

// A fish trap: every tap shakes it and, five seconds later, a random raw food comes out at its
// top right corner (two quick taps, two foods). Each tap reports its quest.
class FishCageObj : public KeloGameObj {
  PT_COMPONENT(FishCageObj)
 public:
  static constexpr const char* k_RawFoodPath = "Prefabs/Foods/RawFoods/";
  static constexpr double k_MakeSeconds = 5.0;

  // A decoration.
  void Awake() override;
  // Tap: MakeRandomItems and the quest at once. Everything else is ignored.
  void Despatch(const std::any& msg) override;
  // Makes the raw food `name` at `position`, named and registered as made things are; nullptr
  // when it is no food (it does not stay).
  GameObject* LoadRefab(const std::string& name, glm::vec3 position);

  void ReadFields(FieldReader& r) override;
  // {pending, made} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine MakeRandomItems();

  Ref<PlayableAnim> _playableAnim;
  std::vector<std::string> _bitterPrefabs;
  int m_pending = 0;
  int m_made = 0;
  bool m_loggedNoPrefabs = false;
};

// A float ring: a character let go on it sits at the middle of its seat. On the water (any carrier
// above it with a hit surface) it shows its floating look and hides its stand.
class FloaterObj : public KeloGameObj {
  PT_COMPONENT(FloaterObj)
 public:
  // Kind Chair; characters are what it takes.
  void Awake() override;
  // Base start, then the look for where it is.
  void Start() override;
  // The floater does nothing with its messages.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  bool IsPutable(KeloGameObj* other) override;
  // A character: the middle of the seat; anything else (or no seat): no place.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  bool AttachChild(Transform& child) override;
  // A new carrier: the look for where it is now.
  void OnTransformParentChanged() override;

  bool IsOnWater() const;

  void ReadFields(FieldReader& r) override;
  // {onWater} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void UpdateLook();

  Ref<Collider2D> _surface;
  Ref<SwitchableSprite> _switchableSprite;
  Ref<GameObject> _stand;
  std::vector<EGameObjType> m_putableObjs;
};

class FlowerObj;

// A tree carrying flowers: watered, its buds grow, as many as its flower counter still allows.
class TreeObj : public KeloGameObj {
  PT_COMPONENT(TreeObj)
 public:
  // Kind Tree.
  void Awake() override;
  // The tree does nothing with its messages.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  // Every flower of the list that is not full grows, in list order, while the counter allows.
  void StartFlowering();

  static bool IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }
  static TreeObj* GetSelf(const GameObject* go);

  void ReadFields(FieldReader& r) override;
  // {flowers: [{name, state, full}], flowerings} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  std::vector<Ref<FlowerObj>> _flowersList;
  ObjectAmountRef _flowerAmount;
  int m_flowerings = 0;
};

// A flower on a tree: a bud until the tree is watered, then it grows to full size; a full flower
// touched becomes a decoration in the finger, and the flower is a bud again.
class FlowerObj : public KeloGameObj {
  PT_COMPONENT(FlowerObj)
 public:
  enum class EState : int32_t { Min = 0, Max = 1 };
  static constexpr const char* k_DecoPath = "Prefabs/Decos/";

  // A bud, then the kept state.
  void Awake() override;
  // Base start; the size of its state.
  void Start() override;
  // Touch on a full flower: TakeFlower. Everything else is ignored.
  void Despatch(const std::any& msg) override;

  // Grows to full size over k_FloweringTime (from the next frame on); kept as full.
  void Flower();
  // True when its size is within reach of full size (a growing flower is not).
  bool IsMaxSize() const;
  // Makes its decoration in the finger (registered with the room), shrinks back to a bud and
  // forgets its kept state. The decoration, or nullptr.
  GameObject* TakeFlower();

  EState State() const { return m_state; }
  // The key its state is kept under: its name, "_", its tree's name.
  std::string SaveKey() const;

  void ReadFields(FieldReader& r) override;
  // {state, full, scale} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Grow();

  std::string _prefabName;
  glm::vec3 k_Size_Min{0.1f, 0.1f, 1.0f};
  glm::vec3 k_Size_Max{1.0f, 1.0f, 1.0f};
  float k_FloweringTime = 1.0f;
  EState m_state = EState::Min;
  int m_picked = 0;
};

class WaterCan_Spray;

// A watering can: filled under the running tap, held over a tree it sprays, and when the spray
// has played through it is empty and the tree flowers. Its water is its switcher's kept index.
class WaterCanObj : public KeloGameObj, public IWaterFillable, public AnimationEventReceiver {
  PT_COMPONENT(WaterCanObj)
 public:
  enum class EWaterState : int32_t { Empty = 0, Full = 1 };
  enum class EAction : int32_t { Idle = 0, Spraying = 1 };
  // The animation event that ends a spray.
  static constexpr const char* k_CompleteEvent = "CompleteSpraying";

  // Kind WaterCan, empty.
  void Awake() override;
  // Base start; finds its spray among its children; idle, not held; at the end of the frame its
  // water as its switcher shows it.
  void Start() override;
  // Touch: held. Release: not held, the spray stops.
  void Despatch(const std::any& msg) override;
  // The tap's stream: FillWaterBy.
  void FillWater() override { FillWaterBy(nullptr); }
  // CompleteSpraying at the spray animation's end.
  void OnAnimationEvent(const std::string& name) override;

  // Unless full: full, the full look and the splash.
  void FillWaterBy(GameObject* source);
  // Full and idle: spraying.
  void SprayOnto(GameObject* target);
  // Spraying: idle.
  void StopSprayingOnTo(GameObject* target);
  // The spray has played through: empty, the tree under the spray flowers, the quest is reported.
  void CompleteSpraying();

  bool HasWater() const { return m_waterState == EWaterState::Full; }
  void SetWaterState(EWaterState state) { m_waterState = state; }
  // Shows the look of its water.
  void UpdateWaterState();
  bool IsPicking() const { return m_isTouching; }
  EAction Action() const { return m_action; }

  static WaterCanObj* GetSelf(const GameObject* go);
  static WaterCanObj* GetSelfFromChild(const GameObject* go);

  void ReadFields(FieldReader& r) override;
  // {water, action, holding, sprays} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine ReadWaterAtEndOfFrame();

  Ref<PlayableAnim> _sprayAnim;
  Ref<SwitchableSprite> _waterSwitch;
  Ref<PlayableParticleSystem> _playablePS;
  Ref<WaterCan_Spray> m_sprayControl;
  bool m_isTouching = false;
  EWaterState m_waterState = EWaterState::Empty;
  EAction m_action = EAction::Idle;
  int m_sprays = 0;
};

// On the can's spout trigger: the tree it is held over.
class WaterCan_Spray : public Behaviour {
  PT_COMPONENT(WaterCan_Spray)
 public:
  // A tree coming in under a held full can: remembered, and the can sprays.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The tree leaving a held can: the spray stops, the tree is forgotten.
  void OnTriggerExit2D(Collider2D* other) override;
  // The remembered tree flowers.
  void CompleteSpraying();
  TreeObj* TreeInContact() const { return m_treeInContact.Get(); }

  void ReadFields(FieldReader& r) override;

 private:
  Ref<WaterCanObj> _waterCan;
  Ref<TreeObj> m_treeInContact;
};

// A teapot, kettle or tea mug: held with its spout over a glass or cup, it tilts and fills it.
class WaterpotObj : public KeloGameObj {
  PT_COMPONENT(WaterpotObj)
 public:
  enum class EType : int32_t { None = 0, Teapot = 1, Kettle = 2, TeaMug = 3 };
  enum class EState : int32_t { Idle = 0, Pouring = 1 };

  // Kind Waterpot.
  void Awake() override;
  // Base start; not held, idle.
  void Start() override;
  // Touch: held. Release: not held, and the pouring stops.
  void Despatch(const std::any& msg) override;

  // Pouring: it tilts, `glassCup` takes its liquid, the pouring sound plays.
  void PourWaterInto(GlassAndCupObj* glassCup);
  // Idle: it tilts back, the sound stops.
  void StopPourigWater();
  bool IsPicking() const { return m_isTouching; }
  EState State() const { return m_state; }

  void ReadFields(FieldReader& r) override;
  // {state, holding, liquid, pours} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  EType _type = EType::None;
  ELiquid _liquid = ELiquid::Blue;
  Ref<RotatableObj> _rotatableObj;
  bool m_isTouching = false;
  EState m_state = EState::Idle;
  int m_pours = 0;
};

// On the pot's spout trigger: pours into the glass or cup under it.
class Waterpot_Spout : public Behaviour {
  PT_COMPONENT(Waterpot_Spout)
 public:
  void OnTriggerStay2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
  void ReadFields(FieldReader& r) override;

 private:
  Ref<WaterpotObj> _waterpot;
};

// A pet or a bird. Its mouth (a round collider tagged "Slot", not locked) eats what is let go on
// it, with a munch and its effect, and that reports its feeding quest.
class AnimalObj : public KeloGameObj, public IFoodEater {
  PT_COMPONENT(AnimalObj)
 public:
  // Kind Animal.
  void Awake() override;
  // The animal does nothing with its messages.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }

  // True when `collider` is an animal's mouth: a circle on an object tagged "Slot" that no closed
  // lock holds.
  bool IsMouth(const Collider2D* collider) const override;
  // The effect (when it has one) and the munch.
  void PlayEatingEffect();
  // The effect and the munch, only when it has an effect.
  void SpawnEatingPS() override;
  // PlayEatingEffect, then the quest.
  void Eat();
  // The quest at the animal's position.
  void QuestComplete();

  static AnimalObj* GetSelf(const GameObject* go);
  int Eaten() const { return m_eaten; }

  void ReadFields(FieldReader& r) override;
  // {eaten} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _playablePS;
  int m_eaten = 0;
};

// An animal's bowl: it fills with pet food when the room opens and when a held food pack comes
// over it empty.
class AnimalBowl : public KeloGameObj {
  PT_COMPONENT(AnimalBowl)
 public:
  static constexpr const char* k_AnimalFoodPath = "Prefabs/Animals/";
  static constexpr const char* k_AnimalFoodName = "Cat_Food";

  // Kind AnimalFoodPack (the bowl shares the pack's kind).
  void Awake() override;
  // Base start, then food in it.
  void Start() override;
  // Touch and Release: whether it was let go.
  void Despatch(const std::any& msg) override;
  // Only when empty: a fresh food at `position` lifted by half the bowl's height, the bowl's child.
  void MakeFood(glm::vec3 position);
  // The creation of MakeFood; nullptr when none was made.
  GameObject* LoadRefab(const std::string& path, const std::string& name, glm::vec3 position);

  bool HasFood() const { return static_cast<bool>(m_AnimalFood); }
  // The name of this bowl's food: the bowl's name, "_", "Cat_Food".
  std::string FoodName() const;

  void ReadFields(FieldReader& r) override;
  // {food, fills} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _playablePS;
  Ref<GameObject> m_AnimalFood;
  bool m_isTouchRelease = false;
  int m_fills = 0;
};

// Pet food: let go on an animal, it is eaten.
class AnimalFood : public KeloGameObj {
  PT_COMPONENT(AnimalFood)
 public:
  // Kind AnimalFood; it falls and rests like any thing.
  void Awake() override;
  // Touch: held. Release: let go.
  void Despatch(const std::any& msg) override;
  // Let go and in contact with an animal: gone, and the animal eats.
  void OnTriggerStay2D(Collider2D* other) override;

  bool IsReleased() const { return m_isTouchRelease; }
  void DumpState(nlohmann::json& out) const override;

 private:
  bool m_isTouchRelease = true;
};

// A pack of pet food: held over an empty bowl, it fills it.
class AnimalFoodPack : public KeloGameObj {
  PT_COMPONENT(AnimalFoodPack)
 public:
  // Kind AnimalFoodPack.
  void Awake() override;
  // Touch: held. Release: not held.
  void Despatch(const std::any& msg) override;
  // Held over a bowl: the bowl makes food (an empty one only).
  void OnTriggerStay2D(Collider2D* other) override;

  bool IsTouching() const { return m_isTouching; }
  void DumpState(nlohmann::json& out) const override;

 private:
  bool m_isTouching = false;
};

// Registers the outdoor nature components.
void RegisterNatureComponents();

}  // namespace pt
