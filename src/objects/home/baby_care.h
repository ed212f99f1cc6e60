#pragma once
// The baby and its things, and the bathroom: the baby sleeps while held into its cot, drinks from
// its bottle and uses its potty; a character seated on the toilet leaves a dropping a moment
// later, which the flush or the trash bin takes away; tissue boxes and toilet-paper rolls hand
// out sheets that crumple on a character; a towel hangs flat on its hook and goes loose off it.
#include "core/object/kelo_game_obj.h"
#include "objects/home/seats.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

#include <string>

namespace pt {

class BoxCollider2D;
class Collider2D;
class PlayableParticleSystem;
class SwitchableSprite;
class TrashBinObj;

// Registers the classes of this file so scene data can name them.
void RegisterBabyCareComponents();

// The baby: carried by the finger or a character's hand; held into its cot it lies asleep, held
// over its potty it leaves a dropping there. Its first child is its body (and its mouth point).
class BabyObj : public KeloGameObj, public ISleepingBaby {
  PT_COMPONENT(BabyObj)
 public:
  // What a baby blanket asks before it spreads over the baby.
  bool IsBabyAsleep() const override { return m_isSleep; }
  bool IsBabyTouching() const override { return m_isTouching; }
  // Becomes a Baby.
  void Awake() override;
  // The base's start; not held.
  void Start() override;
  // Touch: held, and the baby's voice unless it is already heard. Release: not held.
  void Despatch(const std::any& msg) override;
  // While held: a cot in the trigger puts it to sleep, a potty makes it leave a dropping there.
  // Resting in its cot (the cot's child) it sleeps, held or not.
  void OnTriggerStay2D(Collider2D* other) override;
  // A cot leaving the trigger wakes it.
  void OnTriggerExit2D(Collider2D* other) override;

  // Asleep: lying (turned −90 degrees about z); awake: upright.
  void SetBabyToSleep(bool sleep);
  // Moves the body (the first child) by `delta` in local space; nothing without one.
  void UpdatePosition(const glm::vec3& delta);
  // Puts the body back at local zero.
  void ResetPosition();

  bool IsTouching() const { return m_isTouching; }
  bool IsSleep() const { return m_isSleep; }
  // The BabyObj on `gameObject`, or nullptr.
  static BabyObj* GetSelf(const GameObject* gameObject);

  // Held, asleep, its rotation, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  bool m_isTouching = false;
  bool m_isSleep = false;
};

// The baby's milk bottle: let go on the baby it sticks at its mouth, tilted to drink, and reports
// its quest goal; held over the baby again it straightens up. Its kind comes from its template.
class BabyMilkObj : public KeloGameObj {
  PT_COMPONENT(BabyMilkObj)
 public:
  static constexpr float k_DrinkAngle = 145.0f;

  // The base's start.
  void Start() override;
  // The bottle does nothing with its messages.
  void Despatch(const std::any& msg) override;
  // Over the baby: held, it straightens up; let go, it goes to the baby's mouth.
  void OnTriggerStay2D(Collider2D* other) override;
  // Taken away from the baby, it may fall again when let go.
  void OnTriggerExit2D(Collider2D* other) override;

  // The baby it is given to, or nullptr.
  BabyObj* Baby() const { return m_baby.Get(); }
  // The rotation and whom it is given to, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<BabyObj> m_baby;
};

// The baby's potty: holds at most one dropping at a time, made when the baby is held over it.
class JerryObj : public KeloGameObj {
  PT_COMPONENT(JerryObj)
 public:
  static constexpr const char* k_BabyShitPath = "Prefabs/BabyShit/";
  static constexpr const char* k_BabyShitName = "Baby_Shit";

  // Becomes a JerryObj.
  void Awake() override;
  // Falling and rotation ready, without the base's start.
  void Start() override;
  // Touch / Release: the finger holds it / has let go.
  void Despatch(const std::any& msg) override;

  // When the potty holds no dropping: one, named "Baby_Shit", the potty's collider height above
  // `position`, the potty's child; the effect plays. It is not the room's: it vanishes when the
  // room is left. Returns it, or nullptr when none was made.
  GameObject* MakeBabyShit(const glm::vec3& position);

  // The dropping it holds, or nullptr.
  GameObject* BabyShit() const { return m_BabyShit.Get(); }
  // The JerryObj on `gameObject`, or nullptr.
  static JerryObj* GetSelf(const GameObject* gameObject);

  void ReadFields(FieldReader& r) override;
  // Whether it holds a dropping, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PlayableParticleSystem> _playablePS;
  Ref<GameObject> m_BabyShit;
  bool m_isTouchRelease = true;
};

// A dropping: carried to the trash bin, it leaves the room for good.
class BabyShit : public KeloGameObj {
  PT_COMPONENT(BabyShit)
 public:
  // Becomes a Shit.
  void Awake() override;
  // The base's start; not held.
  void Start() override;
  // Touch: held. Release: not held, and thrown away into a bin it was let go over.
  void Despatch(const std::any& msg) override;
  // A bin coming in while held is remembered.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The remembered bin leaving is forgotten.
  void OnTriggerExit2D(Collider2D* other) override;

  bool IsTouching() const { return m_isTouching; }
  // Made by a potty: the room never lists it, and throwing it away leaves no trace in its lists.
  void SetNotTheRooms() { m_notTheRooms = true; }
  // The BabyShit on `gameObject`, or nullptr.
  static BabyShit* GetSelf(const GameObject* gameObject);
  // Held, and over a bin, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  bool m_isTouching = false;
  bool m_notTheRooms = false;
  Ref<TrashBinObj> m_trashBinInContact;
};

// The toilet: a seat that takes any character; a moment after a character sits down it farts and
// leaves a dropping in the bowl, which is the room's until flushed or thrown away.
class ChairToilet : public KeloGameObj {
  PT_COMPONENT(ChairToilet)
 public:
  enum class EType : int32_t { Short = 0, Long = 1 };
  static constexpr const char* k_BabyShitPath = "Prefabs/BabyShit/";
  static constexpr const char* k_BabyShitName = "Baby_Shit";
  // How long after sitting down the dropping comes.
  static constexpr double k_FartDelay = 1.5;

  ChairToilet();
  // The base's start.
  void Start() override;
  // The toilet ignores messages.
  void Despatch(const std::any& msg) override;
  // A character always (even a second one); anything else needs a seat at least as wide as it.
  bool IsPutable(KeloGameObj* other) override;
  // A character goes to the centre of the seat; anything else is left open.
  glm::vec2 GetPositionToPut(KeloGameObj* other) override;
  // Makes `child` its child; a character sits (Sit) and, 1.5 s later, farts and leaves a
  // dropping on the seat, unless it is only put back on this seat, where it sat already, as its
  // room opens again. True.
  bool AttachChild(Transform& child) override;

  // A dropping half the seat's height above `position`, named "Baby_Shit_<ticks>", the toilet's
  // child, and the room's (kept with its transform until it is flushed or thrown away). Returns
  // it, or nullptr when the template is missing.
  GameObject* MakeBabyShit(const glm::vec3& position);

  // The ChairToilet on `gameObject`, or nullptr.
  static ChairToilet* GetSelf(const GameObject* gameObject);

  void ReadFields(FieldReader& r) override;
  // Who sits on it and how many droppings it holds, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Fart();

  Ref<Collider2D> _surface;
  EType m_type = EType::Short;
  std::vector<EGameObjType> m_putableObjs{EGameObjType::Character};
};

// The flush: a tap flushes every dropping on its toilet away for good.
class ToiletSwitchObj : public KeloGameObj {
  PT_COMPONENT(ToiletSwitchObj)
 public:
  // Becomes a Deco.
  void Awake() override;
  // The base's start.
  void Start() override;
  // Tap: the pouring water, then every dropping on the toilet is gone.
  void Despatch(const std::any& msg) override;

  // Takes every dropping among `gameObject`'s children out of the room for good; returns how many.
  static int DestroyShit(GameObject* gameObject);
  // The ToiletSwitchObj on `gameObject`, or nullptr.
  static ToiletSwitchObj* GetSelf(const GameObject* gameObject);

  void ReadFields(FieldReader& r) override;
  // Its toilet and how many it flushed, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<GameObject> m_surfaceObject;
  int m_flushed = 0;
};

// What tissue boxes and toilet-paper rolls share: a tap hands out one sheet standing on them.
class SheetGiver : public KeloGameObj {
 public:
  static constexpr const char* k_AToiletPaperPath = "Prefabs/AToiletPaper/";
  static constexpr const char* k_AToiletPaperName = "AToiletPaper";

  // Becomes a ToiletPaper.
  void Awake() override;
  // The base's start.
  void Start() override;
  // Tap: MakeAToiletPaper at its position.
  void Despatch(const std::any& msg) override;
  // A sheet half its collider height above `position`, named "AToiletPaper_<ticks>" and its child.
  // Sheets are not the room's: they vanish when the room is left. nullptr without the template.
  GameObject* MakeAToiletPaper(const glm::vec3& position);

  // How many sheets it handed out since the room opened.
  int MadeCount() const { return m_made; }
  void DumpState(nlohmann::json& out) const override;

 private:
  int m_made = 0;
};

// A box of tissues.
class TissueBoxObj : public SheetGiver {
  PT_COMPONENT(TissueBoxObj)
 public:
  static TissueBoxObj* GetSelf(const GameObject* gameObject);
};

// A roll of toilet paper.
class ToiletPaper : public SheetGiver {
  PT_COMPONENT(ToiletPaper)
 public:
  static ToiletPaper* GetSelf(const GameObject* gameObject);
};

// One sheet: rubbed on a character it crumples (kept by its switcher); a removable one let go over
// the trash bin is thrown away.
class AToiletPaper : public KeloGameObj {
  PT_COMPONENT(AToiletPaper)
 public:
  // Becomes an AToiletPaper.
  void Awake() override;
  // The base's start; not held.
  void Start() override;
  // Touch: held. Release: not held, and, when removable, thrown into a bin it was let go over.
  void Despatch(const std::any& msg) override;
  // Rubbed on a character while held (or when it cannot be dragged), it crumples.
  void OnTriggerStay2D(Collider2D* other) override;
  // A bin coming in while held is remembered.
  void OnTriggerEnter2D(Collider2D* other) override;
  // The remembered bin leaving is forgotten.
  void OnTriggerExit2D(Collider2D* other) override;

  bool IsTouching() const { return m_isTouching; }
  // True once crumpled.
  bool IsCrumpled() const;
  // Handed out by a box or roll: the room never lists it, and throwing it away leaves no trace in
  // its lists.
  void SetNotTheRooms() { m_notTheRooms = true; }
  static AToiletPaper* GetSelf(const GameObject* gameObject);

  void ReadFields(FieldReader& r) override;
  // Held, crumpled, over a bin, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<SwitchableSprite> m_kpaper;
  bool _removeable = false;
  bool m_isTouching = false;
  bool m_notTheRooms = false;
  Ref<TrashBinObj> m_trashBinInContact;
};

// A towel: flat (sprite 0) while it hangs on a hook or rail, loose (sprite 1) once off it.
class TowelObj : public KeloGameObj {
  PT_COMPONENT(TowelObj)
 public:
  // Becomes a TowelObj.
  void Awake() override;
  // The base's start; the hanging look.
  void Start() override;
  // Touch / Release: held or not.
  void Despatch(const std::any& msg) override;
  // On a hook or rail it hangs flat.
  void OnTriggerStay2D(Collider2D* other) override;
  // Off it, it goes loose.
  void OnTriggerExit2D(Collider2D* other) override;

  bool IsTouching() const { return m_isTouching; }
  static TowelObj* GetSelf(const GameObject* gameObject);

  void ReadFields(FieldReader& r) override;
  // Held and the look shown, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Show(int id);

  Ref<SwitchableSprite> _SwitchSprite;
  Ref<GameObject> hitSurface;
  bool m_isTouching = false;
};

}  // namespace pt
