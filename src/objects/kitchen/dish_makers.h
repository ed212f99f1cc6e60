#pragma once
// Dishes put together in bowls and machines that hand them out. A noodle soup (bun bo, bun thit,
// pho) is finished by broth carried from its pot with the ladle to a bowl holding every ingredient;
// chao long by its last ingredient landing in the bowl. A bowl held to a mouth is eaten whole. The
// sticky-rice maker packs the rice dropped into it. A food machine lets the child choose a dish with
// previous / next / enter and pull it out with a touch; set to Bandage it makes bandages from a
// wetted powder.
#include "audio/audio_manager.h"
#include "core/object/kelo_game_obj.h"
#include "economy/object_amount.h"
#include "objects/kitchen/containers.h"
#include "objects/kitchen/food.h"
#include "platform/engine/routine.h"
#include "platform/save/save_store.h"

#include <string>
#include <vector>

namespace pt {

class BowlObj;
class Collider2D;
class PlayableParticleSystem;
class SpriteRenderer;
class SwitchableSprite;

using Recipe = std::vector<FoodObj::EName>;

// The bun bo pot. Its broth is taken from the collider tagged "Soup_Area_BunBo"; it also holds the
// ingredient test every dish shares.
class BunBoMakerObj : public KeloGameObj {
  PT_COMPONENT(BunBoMakerObj)
 public:
  static const Recipe k_ingredient;

  // Kind BunBoMaker.
  void Awake() override;
  // A pot does nothing when touched.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }

  // True when `collider` is a bun bo pot's soup area.
  static bool IsSoupArea(const Collider2D* collider);
  // True when every food of `ingredient` is carried by an active food at any depth below `bowl`
  // (an empty list always is; extra foods do not matter).
  static bool CheckEnoughIngredient(const BowlObj* bowl, const Recipe& ingredient);
  static BunBoMakerObj* GetSelf(const GameObject* go);
  static bool IsSelf(const GameObject* go) { return GetSelf(go) != nullptr; }

  // The pot's kind and recipe for --dump.
  void DumpState(nlohmann::json& out) const override;
};

// The bun thit pot; its soup area is tagged "Soup_Area_BunThit".
class BunThitMakerObj : public KeloGameObj {
  PT_COMPONENT(BunThitMakerObj)
 public:
  static const Recipe k_ingredient;
  // Kind BunThitMaker.
  void Awake() override;
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  static bool IsSoupArea(const Collider2D* collider);
  void DumpState(nlohmann::json& out) const override;
};

// The pho pot; its soup area is tagged "Soup_Area_Pho".
class PhoMakerObj : public KeloGameObj {
  PT_COMPONENT(PhoMakerObj)
 public:
  static const Recipe k_ingredient;
  // Kind PhoMaker.
  void Awake() override;
  // Falls when let go and starts turned, instead of the base start.
  void Start() override;
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  static bool IsSoupArea(const Collider2D* collider);
  void DumpState(nlohmann::json& out) const override;
};

// Marks a collider as the chao long pot; chao long needs no broth, so the mark only names the recipe.
class ChaoLongMaker : public Behaviour {
  PT_COMPONENT(ChaoLongMaker)
 public:
  static const Recipe k_ingredient;
  // True when `collider`'s object carries a ChaoLongMaker.
  static bool IsSoupArea(const Collider2D* collider);
};

// The ladle: dipped into a pot's soup area it fills with that pot's broth, which finishes the bowl
// it then touches when the bowl holds the whole recipe. Either way the broth is gone after a bowl.
class LadleObj : public BaseSpoonObj {
  PT_COMPONENT(LadleObj)
 public:
  enum class EState : int32_t { Empty = 0, Liquid_BunBo = 1, Liquid_ChaoLong = 2, Liquid_BunThit = 3, Liquid_Pho = 4 };

  // The base's, then type Ladle.
  void Awake() override;
  // Base start, empty, the broth hidden.
  void Start() override;
  // While held: a soup area fills it; a bowl, when it is filled, gets MakeFood and empties it.
  void DoOnTriggerLiquidArea(Collider2D* other) override;

  EState State() const { return m_state; }
  void SetState(EState state) { m_state = state; }
  // Shows the broth unless empty.
  void UpdateState();
  // Finishes `bowl` with the broth `state` when it holds that soup's whole recipe: the quest (bun
  // bo, bun thit), the log line and the cooked ingredients. True when it was finished.
  bool MakeFood(BowlObj* bowl, EState state);
  // The recipe of a broth (empty for any other state).
  static const Recipe& RecipeOf(EState state);

  void ReadFields(FieldReader& r) override;
  // The base's, and {state}.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SpriteRenderer> _liquid;
  EState m_state = EState::Empty;
};

// A bowl: foods put into it are its children; a mouth it is held to for a second eats them all.
class BowlObj : public KeloGameObj {
  PT_COMPONENT(BowlObj)
 public:
  // How long a mouth must stay at the bowl before its food is eaten.
  static constexpr double k_EatSeconds = 1.0;

  // Kind Bowl; the soup it was finished with read back.
  void Awake() override;
  // Base start, not picking, not eating, the broth shown as the bowl was left.
  void Start() override;
  // Touch: picking. Release: neither picking nor eating.
  void Despatch(const std::any& msg) override;
  // Makes `child` its child; chao long complete then reports the bowl's quest. True.
  bool AttachChild(Transform& child) override;
  // Anything no wider than the inside.
  bool IsPutable(KeloGameObj* other) override;
  // x left open, y the centre of the inside.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  // While held and holding food: a mouth starts the eating wait.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The mouth leaving stops it.
  void OnTriggerExit2D(Collider2D* other) override;

  // Cooks every food of `ingredient` among its children (a raw piece turns cooked).
  void UpdateFoodInTrayState(const Recipe& ingredient);
  // True when an active food is among its children at any depth.
  bool ExistAnyFoodsInChild() const;
  // Every food in it is eaten (a room food goes back where it started); the bowl stays.
  void EatByCharacter();
  // True when it holds quay, scallion and chao long.
  bool CheckChaoLongComplete() const;
  // Reports the bowl's own quest.
  void QuestComplete();

  // Remembers (and saves) the broth that finished it; Empty forgets it.
  void SetSoup(LadleObj::EState soup);
  // The finished soup: the broth that finished it while its recipe is still all there, chao long
  // when that is complete, else Empty.
  LadleObj::EState FinishedSoup() const;
  bool IsPicking() const { return m_isPicking; }
  bool IsEating() const { return m_isEating; }

  static BowlObj* GetSelf(const GameObject* go);
  static bool IsSelft(const GameObject* go) { return GetSelf(go) != nullptr; }

  void ReadFields(FieldReader& r) override;
  // {ingredients (food names), finished, soup, broth shown, picking, eating} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Eating();
  void ShowBroth();

  Ref<Collider2D> _surface;
  Ref<PlayableParticleSystem> _eatingPs;
  Ref<SpriteRenderer> _broth;  // the soup's look once finished; optional
  bool m_isPicking = false;
  bool m_isEating = false;
  Ref<Collider2D> m_mouth;
  LadleObj::EState m_soup = LadleObj::EState::Empty;
};

// The sticky-rice maker: unpacked sticky rice dropped into it is packed a second later.
class XoiMakerObj : public KeloGameObj {
  PT_COMPONENT(XoiMakerObj)
 public:
  static constexpr double k_PackSeconds = 1.0;

  // Base start; sticky rice is all it takes, and rice left in it unpacked is packed.
  void Start() override;
  // Makes `child` its child, then MakeXoi. True.
  bool AttachChild(Transform& child) override;
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  // Only a food of its list.
  bool IsPutable(KeloGameObj* other) override;
  // The bottom centre of its surface.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;

  // Unpacked sticky rice on `go` is packed after k_PackSeconds, and the maker's quest reported.
  void MakeXoi(GameObject* go);
  void QuestComplete();

  bool IsPacking() const { return m_packing > 0; }

  void ReadFields(FieldReader& r) override;
  // {packing, packed} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Packing(Ref<FoodPackObj> pack);
  Routine PackWhatWasLeft();

  Ref<Collider2D> _surface;
  Ref<PlayableParticleSystem> _makerPS;
  std::vector<FoodObj::EName> m_putableObjs;
  int m_packing = 0;
  int m_packed = 0;
};

class PowderObj;

// A machine whose window shows the dish chosen with its buttons; once entered, every touch pulls one
// out into the finger until its counter is full. A Bandage machine makes one bandage per wetting of
// its powder.
class FoodMachineObj : public KeloGameObj {
  PT_COMPONENT(FoodMachineObj)
 public:
  enum class MachineType : int32_t { Default = 0, Bandage = 1 };

  // Base start, the names checked against the looks, not confirmed.
  void Start() override;
  // Touch while confirmed: TakeFood.
  void Despatch(const std::any& msg) override;

  // The choice is cancelled and the window steps back / on.
  void OnPreviousButton();
  void OnNextButton();
  // The choice is confirmed, with the effect.
  void OnEnterButton();
  // Pulls the chosen dish (or bandage) out into the finger; the object made, or nullptr.
  GameObject* TakeFood();
  void QuestComplete();

  bool IsConfirmed() const { return m_isConfirmed; }
  int Selected() const;

  void ReadFields(FieldReader& r) override;
  // {type, selected, dish, confirmed, amount} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // The wetted powder of the material, or nullptr.
  PowderObj* ReadyPowder() const;
  // Logs `what` once in this machine's life.
  void LogOnce(bool& logged, const std::string& what) const;

  Ref<SwitchableSprite> _switchableFood;
  std::vector<std::string> _prefabFoodNames;
  ObjectAmountRef _foodAmount;
  Ref<PlayableParticleSystem> _playablePS;
  Ref<GameObject> _materialObj;
  MachineType m_machineType = MachineType::Default;
  bool m_isConfirmed = false;
  int m_madeCount = 0;
  mutable bool m_loggedNoCounter = false;
  mutable bool m_loggedNoMaterial = false;
};

// A button of a food machine: a tap steps its choice or confirms it.
class FoodMachineButtonObj : public KeloGameObj {
  PT_COMPONENT(FoodMachineButtonObj)
 public:
  enum class EType : int32_t { Previous = 0, Next = 1, Enter = 2 };

  // The base's start.
  void Start() override;
  // Tap: the machine's previous, next or enter, then the sound.
  void Despatch(const std::any& msg) override;

  void ReadFields(FieldReader& r) override;

 private:
  EType _type = EType::Previous;
  Ref<FoodMachineObj> _foodMachine;
  AudioManager::Sounds _sound = AudioManager::Sounds::None;
};

// The bandage machine's powder: dry (look 0) until a glass pours liquid on it, mixed (any look
// above 0) until a bandage is made, then hidden for two seconds and dry again at its first place.
class PowderObj : public KeloGameObj, public ILiquidPowder {
  PT_COMPONENT(PowderObj)
 public:
  static constexpr double k_ResetSeconds = 2.0;

  // Kind PowderObj; remembers where it stands, then takes its saved place.
  void Awake() override;
  void Start() override;
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }

  // Shows look `status` (sprite and collider).
  void SetPowderStatus(int status) override;
  // True when wetted.
  bool isStartMakeMaterial() const;
  // Hides, and two seconds later is dry again at its first place.
  void ResetPowder();
  // Back at its first place, saved there.
  virtual void MyReset();

  bool IsResetting() const { return m_resetting; }

  void ReadFields(FieldReader& r) override;
  // {status, resetting} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Resetting();

  Ref<SwitchableSprite> switchableSprite;
  TransformRecord m_initialTrans;
  bool m_resetting = false;
};

// Registers the dish makers' components.
void RegisterDishMakerComponents();

}  // namespace pt
