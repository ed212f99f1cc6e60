#pragma once
// Every piece of food in the rooms: held by the finger, eaten when let go on a character's or an
// animal's mouth, thrown away over a trash bin, stacked when let go on another topping. Eaten room
// food comes back where it first stood two seconds later; dispensed food is gone for good. Fruit
// and vegetables can be cut, packed food unwrapped.
#include "core/object/kelo_game_obj.h"
#include "economy/object_amount.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace pt {

class CharacterObj;
class Collider2D;
class PlayableParticleSystem;
class SpriteRenderer;
class SwitchableSprite;

// What food needs of an animal: its mouth and its eating effect. The outdoor animals implement it
// on the object of their mouth collider or above it.
class IFoodEater {
 public:
  virtual ~IFoodEater() = default;
  // True when `collider` is this eater's mouth.
  virtual bool IsMouth(const Collider2D* collider) const = 0;
  // Plays the eating effect and sound.
  virtual void SpawnEatingPS() = 0;
};

// What a fruit needs of a blender cup: it takes the fruit in. The blender cup implements it.
class IFruitTaker {
 public:
  virtual ~IFruitTaker() = default;
  // Puts one fruit into the cup.
  virtual void PutFruitInto() = 0;
};

class FoodObj : public KeloGameObj {
  PT_COMPONENT(FoodObj)
 public:
  enum class EType : int32_t { FastFood = 0, Fruit = 1, PackOfFood = 2, RawFood = 3, Vegetable = 4, FoodInTray = 5 };
  enum class EName : int32_t {
    None = 0, FT_Bacon = 1, FT_Beef = 2, FT_Noodle = 3, FT_Pork = 4, FT_Salad = 5, FT_Quay = 6, FT_Scallion = 7,
    FT_ChaoLong = 8, FT_Bread = 9, FT_Dumpling = 10, FT_BunThit_Meatball = 11, FT_BunThit_Tomato = 12,
    FT_BunThit_Bacon = 13, FT_BunThit_Noodle = 14, FT_BunThit_SaLad = 15, FT_Pho_Vegertable = 16, FT_Pho_Beef = 17,
    FT_Pho_Noodle = 18, FT_Rice = 19, FT_BanhBeo = 20, FT_BotLoc = 21, FP_Xoi = 100, FP_Ice = 500,
  };
  // How long an eaten room food stays away before it is back at its first place.
  static constexpr double k_ResetSeconds = 2.0;

  // Becomes a Food and remembers its world transform as its first place.
  void Awake() override;
  // Not held, not eating; the saved transform (when any) puts it where it was left.
  void Start() override;
  // Touch: held. Release: let go, then DoOnRelease. Everything else is ignored.
  void Despatch(const std::any& msg) override;
  // Makes `child` its child keeping the world position; true.
  bool AttachChild(Transform& child) override;
  // Hidden and switched off while away being reset: back at once, so it is not left invisible.
  void OnDisable() override;

  // While held: remembers a mouth, an animal's mouth or a trash bin, and a topping it could stack on.
  void OnTriggerEnter2D(Collider2D* other) override;
  // Forgets whatever of those leaves (and anything that has gone).
  void OnTriggerExit2D(Collider2D* other) override;

  // Whether it may stack on, and carry, another topping.
  virtual bool IsTopping() const { return _isTopping; }
  // Back at its first place (the parent is not restored) and saved there.
  virtual void MyReset();
  // Reports its quest goal.
  virtual void QuestComplete();
  using KeloGameObj::QuestComplete;

  // Which kind of food it is (set by the subclass) and which food it is. (Name() stays the
  // object's scene name, its save key.)
  EType Type() const { return m_type; }
  EName FoodName() const { return _name; }
  // True when a direct child carries a food (it has something stacked on it).
  bool HasFoodInChild() const;
  // Eats what is stacked on it first, then itself; nothing when it is already being eaten.
  void EatToppingByEater();
  // Eaten: a room food hides and comes back after k_ResetSeconds; a counted or not resettable
  // food leaves the room for good and counts its counter down. `inBowl` has no effect.
  void EatByEater(bool inBowl);
  // Puts `child` on top of this food, its collider's bottom on this food's collider centre.
  void AlignChildPosition(Transform& child) const;
  // True between being eaten and coming back (or going for good).
  bool IsEaten() const { return m_isResetting || !IsAlive(); }
  // The topping it would stack onto now, or nullptr.
  FoodObj* FoodInContact() const { return m_foodInContact.Get(); }
  // The counter it carries (enabled for the room being shown), or nullptr.
  ObjectAmount* Amount() const { return _objectAmount.Get(); }

  // Broth poured over it in a bowl: a raw piece turns cooked; any other food stays as it is.
  virtual void CookByBroth() {}
  // True when `collider` is a mouth food is eaten by: a character's or an animal's.
  static bool IsEatingMouth(const Collider2D* collider);

  // The FoodObj on `go`, or nullptr; IsSelf is true when there is one.
  static FoodObj* GetSelf(const GameObject* go);
  static bool IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }

  void ReadFields(FieldReader& r) override;
  // Held, eating, the contacts and whether it is away being reset.
  void DumpState(nlohmann::json& out) const override;

 protected:
  // What happens when the finger lets go; true when the food was eaten or thrown away.
  virtual bool DoOnRelease();
  void SetType(EType type) { m_type = type; }
  // The food's own sprite switcher step `id`, drawn at once (nothing without one).
  static void ShowSprite(SwitchableSprite* sprite, int id);
  // The food's second state (cut, unpacked, cooked) as its State record holds it, or `fallback`.
  int LoadedState(int fallback) const;
  // Records that state under the food's name.
  void SaveState(int state) const;

  EName _name = EName::None;
  bool _isTopping = false;
  bool _resettable = true;
  ObjectAmountRef _objectAmount;
  EType m_type = EType::FoodInTray;
  bool m_isTouching = false;
  bool m_isEating = false;

 private:
  struct InitialTransform {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
  };
  // Refreshes m_isEating from the contacts still alive.
  void RefreshEating();
  // True when `other` is this food, above it or below it.
  bool IsInOwnStack(const GameObject* other) const;
  // Writes the first place as the saved transform without moving (the food is away).
  void SaveInitialRecord() const;
  Routine IEReset();
  // Shows it again and gives its colliders back after being away.
  void Reappear();

  InitialTransform m_initialTrans;
  Ref<FoodObj> m_foodInContact;
  Ref<CharacterObj> m_characterInContact;
  Ref<Component> m_animalObj;  // the IFoodEater whose mouth it touches
  Ref<KeloGameObj> m_trashBiInContact;
  bool m_isResetting = false;
  Ref<SpriteRenderer> m_hiddenRenderer;
  std::vector<Ref<Collider2D>> m_disabledColliders;
};

// Bread, fillings and other ready food. Something stacked on bread completes the bread's quest.
class FastFoodObj : public FoodObj {
  PT_COMPONENT(FastFoodObj)
 public:
  // A FastFood.
  void Awake() override;
  // Stacks `child` on it; on bread, reports the quest. True.
  bool AttachChild(Transform& child) override;
  // Reports the quest goal when this is bread; for object templates.
  void DoBreadQuest();
};

// A fruit: a tap cuts it, a blender cup takes it in, and only a cut fruit completes a quest.
class FruitObj : public FoodObj {
  PT_COMPONENT(FruitObj)
 public:
  enum class EState : int32_t { Original = 0, Cut = 1 };
  // A Fruit, uncut.
  void Awake() override;
  // Tap: cut (the look changes on reset or through the template's own tap switcher). Then as food.
  void Despatch(const std::any& msg) override;
  // As food, and remembers a blender cup while held.
  void OnTriggerEnter2D(Collider2D* other) override;
  // As food, and forgets a blender cup leaving.
  void OnTriggerExit2D(Collider2D* other) override;
  // Back at its first place, uncut and drawn uncut.
  void MyReset() override;
  // Reports only when cut.
  void QuestComplete() override;
  using KeloGameObj::QuestComplete;
  // Turned to the template's angles while held and while resting.
  glm::vec3 GetRotationInPicking() override { return {0.0f, 0.0f, _rotationData.Picking}; }
  glm::vec3 GetRotationOnSurface() override { return {0.0f, 0.0f, _rotationData.Surface}; }

  // Cut or not.
  EState State() const { return m_state; }
  // Draws the state: sprite 1 when cut, 0 otherwise.
  void UpdateState();

  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 protected:
  // As food; when it was not eaten and a blender cup is under it, the cup takes it.
  bool DoOnRelease() override;

 private:
  Ref<SwitchableSprite> _switchableSprite;
  ZRotationData _rotationData;
  Ref<Component> m_blenderCupInContact;  // the IFruitTaker under it
  EState m_state = EState::Original;
};

// A vegetable: a tap cuts it.
class VegetableObj : public FoodObj {
  PT_COMPONENT(VegetableObj)
 public:
  enum class EState : int32_t { Original = 0, Cut = 1 };
  // A Vegetable, uncut.
  void Awake() override;
  // Tap: cut, without redrawing. Then as food.
  void Despatch(const std::any& msg) override;
  // Back at its first place, uncut and drawn uncut.
  void MyReset() override;

  // Cut or not.
  EState State() const { return m_state; }
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchableSprite;
  EState m_state = EState::Original;
};

// Food in a wrapper: a tap opens it, heat cooks it; its state is saved.
class FoodPackObj : public FoodObj {
  PT_COMPONENT(FoodPackObj)
 public:
  enum class EState : int32_t { Pack = 0, NoPack = 1, Cooked = 2 };
  // A PackOfFood in its first state, then the saved state when there is one.
  void Awake() override;
  // As food, then draws the state.
  void Start() override;
  // Tap while packed: opened, drawn, with its effect. Then as food.
  void Despatch(const std::any& msg) override;
  // Only an opened (or cooked) topping stacks.
  bool IsTopping() const override;
  // Back at its first place, in its first state.
  void MyReset() override;
  // Reports only when opened and not cooked.
  void QuestComplete() override;
  using KeloGameObj::QuestComplete;

  // Packed, opened or cooked.
  EState State() const { return m_state; }
  // Sets the state and draws it (cooking, the sticky-rice maker).
  void SetState(EState state);
  // Draws the state (cooked: tinted; opened: sprite 1; packed: sprite 0, untinted), then saves it.
  void UpdateState();

  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> _switchableSprite;
  Ref<PlayableParticleSystem> _playablePS;
  glm::vec4 _cookedColor{1.0f};
  Ref<SpriteRenderer> _mainRenderer;
  EState _initialState = EState::Pack;
  EState m_state = EState::Pack;
};

}  // namespace pt
