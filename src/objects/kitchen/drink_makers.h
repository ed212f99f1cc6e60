#pragma once
// The two drink chains that end in a glass of colour. Coffee: a coffee pack held over an empty glass
// makes a black coffee maker in its place, condensed milk held over that makes it white, and a tap
// on a maker leaves a glass of coffee. Juice: fruit let go in the blender cup, the cup blended on
// the blender, and the juice poured from the cup's spout into a glass.
#include "core/object/kelo_game_obj.h"
#include "core/object/sprite_switch.h"
#include "objects/kitchen/containers.h"
#include "objects/kitchen/food.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/save/save_store.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>

namespace pt {

class Collider2D;
class GroupSortingOrder;
class PlayableAnim;
class RotatableObj;

class CoffeMakerObj;

// A coffee pack or a tin of condensed milk: used up on a glass or a black maker, drunk at a mouth,
// and full again where it first stood when let go over the trash bin.
class IngredientCoffeObj : public KeloGameObj {
  PT_COMPONENT(IngredientCoffeObj)
 public:
  enum class EType : int32_t { CoffePack = 0, CondensedMilk = 1 };
  enum class EState : int32_t { Empty = 0, Full = 1 };

  // How long the pack must stay over the glass (or the milk over the maker) before it is used.
  static constexpr double k_MakeSeconds = 1.0;

  // Kind BottledWater, full, and where it stands now as its first place.
  void Awake() override;
  // Base start, its sorting order, not held, no reset pending, the saved state (full when none).
  void Start() override;
  // Touch: held. Release: not held, and over the trash bin it is back full at its first place.
  void Despatch(const std::any& msg) override;
  // While held and full: a mouth drinks it, a pack starts on an empty glass, milk on a black maker.
  // The trash bin marks it for reset in any state.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The trash bin, the glass or the maker leaving is forgotten.
  void OnTriggerExit2D(Collider2D* other) override;

  // Replaces `glass` by a black coffee maker; the pack is then empty. Nothing when the maker's
  // template is missing.
  void MakeBlackCafe(GlassObj* glass);
  // Replaces the black maker by a white one; the milk is then empty.
  void MakeWhiteCafe(CoffeMakerObj* blackCoffeMaker);
  // Empty, with the munch sound and the effect.
  void DrinkByCharacter();
  // Back at its first place, full (saved).
  void MyReset();
  // Reports its quest goal.
  void QuestComplete();
  // Saves the state.
  void UpdateState();

  EType Type() const { return _type; }
  EState State() const { return m_state; }
  bool IsTouching() const { return m_isTouching; }

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {type, state, touching, needToReset, glass, maker} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine MakingBlack();
  Routine MakingWhite();
  // Puts `made` (of template `path`) where `replaced` stands and takes `replaced` out of the room
  // for good.
  void Replace(GameObject* made, const std::string& path, GameObject* replaced);

  Ref<PlayableParticleSystem> _playablePS;
  EType _type = EType::CoffePack;
  EState m_state = EState::Full;
  TransformRecord m_initialTrans;
  bool m_isTouching = false;
  bool m_needToReset = false;
  Ref<GlassObj> m_glassInContact;
  Ref<CoffeMakerObj> m_cafeMakerInContact;
  Ref<GroupSortingOrder> m_gsOrder;
  RoutineHandle m_making;
};

// A filter standing on a glass, black or white; a tap takes the filter off and leaves a glass of
// black or white coffee where the maker was last touched.
class CoffeMakerObj : public KeloGameObj {
  PT_COMPONENT(CoffeMakerObj)
 public:
  enum class EType : int32_t { Black = 0, White = 1 };

  static constexpr const char* k_Prefab_CoffeMaker_Black = "CoffeMaker_Black";
  static constexpr const char* k_Prefab_CoffeMaker_White = "CoffeMaker_White";

  // Where it was last touched, in world space.
  struct WorldPlace {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    static WorldPlace Of(const Transform& t);
    void ApplyTo(Transform& t) const;
  };

  // Base start; where it stands now is where a glass would come.
  void Start() override;
  // Touch: remembers where it stands. Tap: CompleteCoffe.
  void Despatch(const std::any& msg) override;

  // Leaves a glass of coffee (Black or Brown) in its place and leaves the room for good. Nothing
  // when the glass's template is missing.
  void CompleteCoffe();
  // Plays the effect of its making.
  void PlayEffect();

  EType Type() const { return _type; }

  // Whether `go` has a coffee maker; the coffee maker of `go`, or nullptr.
  static bool IsSelf(const GameObject* go);
  static CoffeMakerObj* GetSelf(const GameObject* go);

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {type, completing} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Completing(Ref<GameObject> glass);

  EType _type = EType::Black;
  Ref<PlayableParticleSystem> _playablePS;
  WorldPlace m_transStore;
  bool m_completing = false;
};

class BlenderCupObj;

// The blender: carries its cup on its base; a tap blends what the cup holds, a second tap stops.
class BlenderObj : public KeloGameObj {
  PT_COMPONENT(BlenderObj)
 public:
  enum class EState : int32_t { Off = 0, On = 1 };

  // Off.
  void Awake() override;
  // Base start and the saved state (off when none). A blender left running is shown running
  // again, its cup held fast, without reporting its goal a second time.
  void Start() override;
  // Tap: on to off and off to on; everything else is ignored.
  void Despatch(const std::any& msg) override;
  // Makes `child` its child keeping the world position; true.
  bool AttachChild(Transform& child) override;
  // The base removal, then off (saved).
  void RemoveChild(Transform& child) override;
  // Only a blender cup goes on it.
  bool IsPutable(KeloGameObj* other) override;
  // Exactly where the surface's transform is.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;

  // With a cup on it: on, the cup's fruit blending, the cup held fast; reports the goal.
  void Blend();
  // Off; the cup's blend becomes juice and the cup can be lifted again.
  void StopBlending();
  // The first blender cup among its children, or nullptr.
  BlenderCupObj* GetBlenderCup() const;
  // Reports its quest goal.
  void QuestComplete();

  EState State() const { return m_state; }

  // The blender of `go`, or nullptr.
  static BlenderObj* GetSelf(const GameObject* go);

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {state, cup} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // Switch shown and state saved.
  void UpdateState();
  // Whether the cup can be lifted.
  static void SetCupDragable(BlenderCupObj* cup, bool dragable);
  Routine RestoreRunning();

  Ref<SwitchableSprite> _controlSprite;
  Ref<Collider2D> _surface;
  EState m_state = EState::Off;
};

// The blender's jug: fruit let go in it becomes pieces, the blender turns them into juice of a
// random colour, and its spout held over a glass pours the juice.
class BlenderCupObj : public KeloGameObj, public IFruitTaker {
  PT_COMPONENT(BlenderCupObj)
 public:
  enum class ELiquidSpriteId : int32_t { Empty = 0, FruitPieces = 1, Green = 2, Red = 3, Yellow = 4, Count = 5 };
  enum class EState : int32_t { Empty = 0, FruitPieces = 1, Blending = 2, Liquid = 3 };
  enum class EAction : int32_t { Idle = 0, Pouring = 1 };

  // How long the spout must stay over a glass before it pours.
  static constexpr double k_PourSeconds = 0.5;

  // Idle, kind BlenderCup, empty.
  void Awake() override;
  // Base start and the saved state (empty when none); a cup of juice reads its juice back from
  // its look once every start of the frame has run.
  void Start() override;
  // Touch: held. Release: not held, and a pour under way stops.
  void Despatch(const std::any& msg) override;

  // Fruit pieces from any state.
  void PutFruitInto() override;
  // Fruit pieces start blending.
  void Blend();
  // A blend becomes juice of a colour drawn from the run's random source.
  void StopBlending();
  // With juice: tilts, and after half a second still pouring, pours into `glass`.
  void StartPouringWater(GlassAndCupObj* glass);
  // `glass` gets the juice (whatever it held); the cup is empty.
  void PourWaterInto(GlassAndCupObj* glass);
  // Idle, tilted back.
  void StopPourigWater();
  // The juice a look shows: Green, Pink or Yellow; Empty for any other look.
  static ELiquid GetLiquid(int spriteId);

  EState State() const { return m_state; }
  EAction Action() const { return m_action; }
  ELiquid Liquid() const { return m_liquid; }
  bool IsPicking() const { return m_isTouching; }

  // The blender cup of `go`, or nullptr.
  static BlenderCupObj* GetSelf(const GameObject* go);

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {state, action, liquid, touching} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // Shows the state (a new juice colour when `newJuice`) and saves it.
  void UpdateState(bool newJuice = false);
  void SetState(EState state, bool newJuice = false);
  Routine ReadBackJuice();
  Routine Pouring(Ref<GlassAndCupObj> glass);

  Ref<PlayableAnim> _blendingAnim;
  Ref<SwitchableSprite> _switchableSprite;
  Ref<RotatableObj> _rotatableObj;
  EState m_state = EState::Empty;
  ELiquid m_liquid = ELiquid::Empty;
  EAction m_action = EAction::Idle;
  bool m_isTouching = false;
};

// On the blender cup's spout trigger: a glass staying under it while the cup is held starts the
// pour; the glass leaving stops it.
class BlenderCup_Spout : public Behaviour {
  PT_COMPONENT(BlenderCup_Spout)
 public:
  void OnTriggerStay2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;

  // Reads the scene fields of the same names.
  void ReadFields(FieldReader& r) override;
  // {glass} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<BlenderCupObj> _blenderCup;
  Ref<Collider2D> m_glassInContact;
};

}  // namespace pt
