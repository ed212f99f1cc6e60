#pragma once
// The home's furniture that holds characters and things: chairs seat characters, beds and the
// hammock lay them down to sleep, tables and boxes carry things (never chairs or characters), and a
// blanket let go over a sleeper spreads over it. None keeps a record of its own: what they hold is
// kept by the held things and characters themselves.
#include "core/object/kelo_game_obj.h"
#include "platform/engine/ref.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pt {

class BoxCollider2D;
class CharacterObj;
class Collider2D;
class SwitchableSprite;

// What a baby blanket asks of the baby under it; the baby implements it.
class ISleepingBaby {
 public:
  virtual ~ISleepingBaby() = default;
  // True while the baby lies asleep in its cot.
  virtual bool IsBabyAsleep() const = 0;
  // True while a finger holds the baby.
  virtual bool IsBabyTouching() const = 0;
  // The baby behaviour on `go`, or nullptr.
  static const ISleepingBaby* Of(const GameObject* go);
};

// The characters sitting or lying on a piece of furniture: its direct children that are characters.
std::vector<CharacterObj*> CharactersOn(const KeloGameObj& furniture);

// What every piece of furniture shares: its kind, its seat, mattress or top (`_surface`), no use
// for messages, and taking what is put on it as its child.
class FurnitureObj : public KeloGameObj {
 public:
  void Start() override;
  // Furniture ignores messages.
  void Despatch(const std::any& msg) override;
  // Makes `child` its child; a character then takes the pose the furniture gives it (PutDown).
  // True.
  bool AttachChild(Transform& child) override;
  // Reads "_surface" and the base's fields; the kind stays the furniture's own.
  void ReadFields(FieldReader& r) override;
  // {occupants} for --dump: the characters on it.
  void DumpState(nlohmann::json& out) const override;

 protected:
  explicit FurnitureObj(EGameObjType kind);
  // What a character put on it does; nothing by default.
  virtual void PutDown(CharacterObj& character);
  // The surface is at least as wide as `other`'s collider.
  bool Fits(KeloGameObj* other) const;

  Ref<Collider2D> _surface;
};

// A chair: a short one seats one character in the middle of its seat, a long one (a bench) two,
// one on each half. Anything else goes on the seat when it is wide enough.
class ChairObj : public FurnitureObj {
  PT_COMPONENT(ChairObj)
 public:
  enum class EType : int32_t { Short = 0, Long = 1 };

  ChairObj();
  // A short chair refuses while a character sits on it; a long one with two, and with one it takes
  // only a newcomer coming from the other half. A character is accepted, anything else needs a
  // seat at least as wide as its collider.
  bool IsPutable(KeloGameObj* other) override;
  // A character goes to the middle of the seat (short) or of the half on its side (long);
  // anything else is left open.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  // Reads "m_type", "m_collider" and the base's fields.
  void ReadFields(FieldReader& r) override;
  // {type, occupants} for --dump.
  void DumpState(nlohmann::json& out) const override;

  EType GetChairType() const { return m_type; }

 private:
  // Sits it down (Sit).
  void PutDown(CharacterObj& character) override;

  EType m_type = EType::Short;
  Ref<Collider2D> m_collider;
  std::vector<EGameObjType> m_putableObjs{EGameObjType::Character};
};

// What a bed and a cot share: one sleeper at a time, lying on the mattress facing the bed's
// direction, and a blanket taken like a character.
class BedBase : public FurnitureObj {
 public:
  enum class EBedDirection : int32_t { Right = 0, Lefl = 1 };

  // Refused while a character lies there; a character or a blanket is accepted, anything else
  // needs a mattress at least as wide as its collider.
  bool IsPutable(KeloGameObj* other) override;
  // A character lies at the middle of the mattress, raised by its height; anything else is open.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  // Reads "bedDirection" and the base's fields.
  void ReadFields(FieldReader& r) override;
  // {direction, occupants} for --dump.
  void DumpState(nlohmann::json& out) const override;

  EBedDirection GetDirection() const { return bedDirection; }

 protected:
  explicit BedBase(EGameObjType kind) : FurnitureObj(kind) {}

 private:
  // Lays it down facing the bed's direction (SleepR for Right, SleepL for Lefl): the sleeping
  // sound starts.
  void PutDown(CharacterObj& character) override;

  EBedDirection bedDirection = EBedDirection::Right;
  std::vector<EGameObjType> m_putableObjs{EGameObjType::Character, EGameObjType::Blanket};
};

class BedObj : public BedBase {
  PT_COMPONENT(BedObj)
 public:
  BedObj() : BedBase(EGameObjType::Bed) {}
};

// The baby's cot: a bed of its own kind, which the baby knows to fall asleep in.
class BedBabyObj : public BedBase {
  PT_COMPONENT(BedBabyObj)
 public:
  BedBabyObj() : BedBase(EGameObjType::BedBabyObj) {}
};

// A hammock: one character lies in it, and lying down is its quest goal.
class HammockObj : public FurnitureObj {
  PT_COMPONENT(HammockObj)
 public:
  HammockObj() : FurnitureObj(EGameObjType::Hammock) {}
  // Refused while a character lies in it; otherwise only a character is accepted.
  bool IsPutable(KeloGameObj* other) override;
  // A character lies at the middle of the hammock; anything else is open.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;

 private:
  // Lays it down (SleepR) and reports the quest goal.
  void PutDown(CharacterObj& character) override;

  std::vector<EGameObjType> m_putableObjs{EGameObjType::Character};
};

// What a table and a box share: things of any kind but chairs and characters, on a top at least
// as wide.
class TopCarrier : public FurnitureObj {
 public:
  // Refused for chairs and characters and without a top; otherwise the width test.
  bool IsPutable(KeloGameObj* other) override;
  // {holds} for --dump: the names of the things on it.
  void DumpState(nlohmann::json& out) const override;

 protected:
  explicit TopCarrier(EGameObjType kind) : FurnitureObj(kind) {}

  std::vector<EGameObjType> m_unputnableObjs;
};

// A table: what is put on it rests where the table's top says.
class TableObj : public TopCarrier {
  PT_COMPONENT(TableObj)
 public:
  TableObj();
};

// A box carrying things on its top, optionally lined up on the middle of it.
class BoxObj : public TopCarrier {
  PT_COMPONENT(BoxObj)
 public:
  enum class EAligning : int32_t { None = 0, CenterX = 1, CenterY = 2, Center = 3 };

  BoxObj() : TopCarrier(EGameObjType::None) {}
  // The base's start, then the kind and the refused kinds.
  void Start() override;
  // CenterY: at the middle height of the top, x open; otherwise both open.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  // Reads "_aligning" and the base's fields.
  void ReadFields(FieldReader& r) override;

 private:
  EAligning _aligning = EAligning::None;
};

// A blanket: let go over a sleeping character it spreads over it (left or right, as the sleeper
// lies) and reports its quest goal; a baby blanket spreads over a sleeping baby instead. Picked up
// again it folds.
class BlanketObj : public KeloGameObj {
  PT_COMPONENT(BlanketObj)
 public:
  enum class EState : int32_t { None = 0, Idle = 1, Extend_Left = 2, Extend_Right = 3, BabyExtend = 4 };
  static constexpr float k_SpreadX = 0.8f;
  static constexpr float k_BabySpreadY = -1.3f;

  BlanketObj();
  // Remembers its colliders' folded shapes.
  void Awake() override;
  // The base's start, not held; the first frame then applies Idle, or spreads it again over the
  // sleeper it lies on.
  void Start() override;
  // Applies the state set since the last frame.
  void Update() override;
  // Touch: held; Release: let go.
  void Despatch(const std::any& msg) override;
  // A character or a baby staying under it: it stops falling, folds while held, and once let go
  // spreads over a sleeper it may cover.
  void OnTriggerStay2D(Collider2D* other) override;
  // A character or baby leaving while it lies folded lets it fall again where it is let go.
  void OnTriggerExit2D(Collider2D* other) override;
  // Sets the state applied at the next frame.
  void SetState(EState state);
  EState GetState() const { return _state; }
  // The sleeper it covers, or nullptr.
  GameObject* Covered() const;
  // Reads "_switchableSprite" and "isBabyBlanket".
  void ReadFields(FieldReader& r) override;
  // {state, isBabyBlanket, isRelease, covers, sprite} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // What one of its colliders is folded, to go back to.
  struct FoldedShape {
    Ref<BoxCollider2D> box;
    glm::vec2 size{0.0f};
    glm::vec2 offset{0.0f};
  };

  void Apply(EState state);
  // Over the sleeper, `offset` from it in the room, showing picture `sprite`.
  void Spread(int sprite, const glm::vec3& offset);
  // Spread, its colliders cover the picture it shows, so the finger finds it over the sleeper and
  // the sleeper stays in its trigger; folded, they take their own shapes again.
  void FitCollidersToPicture();
  void FoldColliders();

  Ref<SwitchableSprite> _switchableSprite;
  bool isBabyBlanket = false;
  bool m_isRelease = false;
  bool m_untouched = false;  // not taken since the room opened: a covering then is not reported
  Ref<GameObject> parentTransform;  // the sleeper covered
  EState _state = EState::Idle;
  EState _previous_State = EState::None;
  std::vector<FoldedShape> m_folded;
};

// Registers the home's seats, beds, tables, boxes and blankets.
void RegisterSeatComponents();

}  // namespace pt
