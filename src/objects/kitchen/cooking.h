#pragma once
// Cooking: raw food becomes cooked on a lit stove, in a pan or pot standing on a lit stove, or on a
// skewer over a burning camp fire. Cooking only changes the food's state (raw pieces are tinted,
// opened packs turn cooked); nothing burns and nothing goes back to raw but a food's own reset.
#include "core/object/kelo_game_obj.h"
#include "objects/kitchen/food.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

#include <vector>

namespace pt {

class Collider2D;
class PlayableAnim;
class PlayableParticleSystem;
class SpriteRenderer;
class SwitchableSprite;

// What a skewer needs of the camp fire it hangs over: whether it burns. The outdoor camp fire
// implements it on its object.
class ICampFire {
 public:
  virtual ~ICampFire() = default;
  // True while the fire burns.
  virtual bool IsFiring() const = 0;
};

// A stove: a gas one is lit and put out by taps, a charcoal one is always lit. Food or a pan put on
// it while it is lit is cooked; its lit look is its sprite switcher's step, which is also how the
// lit state comes back after leaving the room.
class StoveObj : public KeloGameObj {
  PT_COMPONENT(StoveObj)
 public:
  enum class EType : int32_t { Gas = 0, Charcoal = 1 };
  enum class EState : int32_t { Off = 0, On = 1 };

  // Becomes a Stove with nothing to cook.
  void Awake() override;
  // Takes pans without measuring them; lit when its switcher shows step 1 (charcoal: always), then
  // UpdateState.
  void Start() override;
  // Cooks what arrived while lit (from the frame after it arrived); with no food on it, no smoke.
  void Update() override;
  // Tap on a gas stove: lights it and cooks, or puts it out. The look is left to the template's
  // tap switcher. Everything else is ignored.
  void Despatch(const std::any& msg) override;
  // Makes `child` its child; when lit, it is cooked from the next frame. True.
  bool AttachChild(Transform& child) override;
  // A pan or pot always; anything else when the cooking top is at least as wide as it.
  bool IsPutable(KeloGameObj* other) override;
  // A pan or pot: the middle of the cooking top; anything else: x left open, y the top's middle.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;

  // A pan on it cooks what it holds; otherwise the food on it is cooked at the end of the frame,
  // with smoke.
  void Cook();
  // The pan stops its effect and the smoke stops; the food stays cooked.
  void StopCooking();
  // True when some food is on it (or in a pan on it).
  bool ExistAnyFoodsInChild() const;
  // Lit or not.
  EState State() const { return m_state; }
  EType Type() const { return _type; }
  // Lit: the lit look and Cook(); out: the unlit look.
  void UpdateState();

  // The StoveObj on `go`, or nullptr; IsSelf is true when there is one.
  static StoveObj* GetSelf(const GameObject* go);
  static bool IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }

  void ReadFields(FieldReader& r) override;
  // Its type, whether it is lit, cooking pending, smoke, and what it holds.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine IECook();

  EType _type = EType::Gas;
  Ref<SwitchableSprite> _switchableSprite;
  Ref<PlayableAnim> _playable;
  Ref<PlayableParticleSystem> _smokePS;
  Ref<Collider2D> _surface;
  std::vector<EGameObjType> m_putableObjs;
  bool m_needToCook = false;
  EState m_state = EState::Off;
};

// A pan or pot: what is put in it is cooked while it stands on a lit stove.
class CookwareObj : public KeloGameObj {
  PT_COMPONENT(CookwareObj)
 public:
  enum class EType : int32_t { RedPot = 0, FryingPan = 1 };

  // Becomes Cookware.
  void Awake() override;
  // Standing on a lit stove already (back in the room): cooks what it holds.
  void Start() override;
  // With no food in it, its effect stops.
  void Update() override;
  // Pans ignore every message.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  // Makes `child` its child; on a lit stove, cooks it at the end of the frame. True.
  bool AttachChild(Transform& child) override;
  // When its inside is at least as wide as the other.
  bool IsPutable(KeloGameObj* other) override;
  // x left open, y the middle of its inside.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;

  // Cooks everything in it at the end of the frame, with its effect.
  void StartCooking();
  // Cooks `go` at the end of the frame (a pack still wrapped too), with its effect.
  void StartCooking(GameObject* go);
  // Stops its effect.
  void StopCooking();
  // True when it stands on a lit stove.
  bool CheckCooking() const;
  // True when some food is in it.
  bool ExistAnyFoodsInChild() const;

  void ReadFields(FieldReader& r) override;
  // Its type, whether it stands on a lit stove, whether it holds food and its effect.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine IECookAll();
  Routine IECookOne(Ref<GameObject> go);

  EType _type = EType::RedPot;
  Ref<Collider2D> _surface;
  Ref<PlayableParticleSystem> _playablePS;
};

// A stick over a camp fire: raw food hung on it is cooked two seconds after the fire burns.
class SkewerObj : public KeloGameObj {
  PT_COMPONENT(SkewerObj)
 public:
  enum class EType : int32_t { Gas = 0, Charcoal = 1 };
  enum class EState : int32_t { Off = 0, On = 1 };
  // How long a piece hangs over the fire before it is cooked.
  static constexpr double k_CookSeconds = 2.0;

  // Becomes a Stove (a skewer is one) with nothing to cook.
  void Awake() override;
  // Takes raw food only; what hangs on it when the room opens waits for the fire again.
  void Start() override;
  // Once its fire burns, cooks what was hung on it.
  void Update() override;
  // Skewers ignore every message.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  // Makes `child` its child, to be cooked once the fire burns. True.
  bool AttachChild(Transform& child) override;
  // Raw food, whatever its size.
  bool IsPutable(KeloGameObj* other) override;
  // x left open; the piece hangs with its middle on the stick.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;

  // A pan on it cooks; otherwise the raw food on it is cooked k_CookSeconds later.
  void Cook();
  // A pan on it stops its effect.
  void StopCooking();
  // True when some food hangs on it.
  bool ExistAnyFoodsInChild() const;
  EState State() const { return m_state; }
  // The fire it hangs over, or nullptr.
  ICampFire* CampFire() const;

  void ReadFields(FieldReader& r) override;
  // Whether cooking waits for the fire, the fire, and whether food hangs on it.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine IECook();
  Routine IEKeepWaiting();

  Ref<Collider2D> _surface;
  Ref<GameObject> _campFireObj;
  std::vector<FoodObj::EType> m_putableObjs;
  bool m_needToCook = false;
  EState m_state = EState::Off;
};

// A raw piece of food (an egg, meat, fish): cooked by heat, which tints it; the state is saved.
class RawFoodObj : public FoodObj {
  PT_COMPONENT(RawFoodObj)
 public:
  enum class EState : int32_t { Raw = 0, Cooked = 1 };

  // RawFood, raw unless it was saved cooked.
  void Awake() override;
  // As food, then draws and saves the state.
  void Start() override;
  // Back at its first place, raw.
  void MyReset() override;
  // Only cooked food completes its quest: a raw egg eaten is no fried egg.
  void QuestComplete() override;
  using KeloGameObj::QuestComplete;
  // Turned to the template's angles while held, hung and resting.
  glm::vec3 GetRotationInPicking() override { return {0.0f, 0.0f, _rotationData.Picking}; }
  glm::vec3 GetRotationOnHitSurface() override { return {0.0f, 0.0f, _rotationData.HitSurface}; }
  glm::vec3 GetRotationOnSurface() override { return {0.0f, 0.0f, _rotationData.Surface}; }

  // Raw or cooked. Setting it does not redraw: UpdateState does.
  EState State() const { return m_state; }
  void SetState(EState state) { m_state = state; }
  // Cooked: the main sprite takes the cooked colour; raw: white. Then the state is saved.
  void UpdateState();
  // Cooks it (drawn and saved) unless it is cooked already.
  void CookIt();
  // Hot broth poured over it in a bowl cooks it too.
  void CookByBroth() override { CookIt(); }

  // The RawFoodObj on `go`, or nullptr; IsSelf is true when there is one.
  static RawFoodObj* GetSelf(const GameObject* go);
  static bool IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }

  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  glm::vec4 _cookedColor{1.0f};
  Ref<SpriteRenderer> _mainRenderer;
  ZRotationData _rotationData;
  EState m_state = EState::Raw;
};

}  // namespace pt
