#pragma once
// Garments and accessories: the outfit and shoe records a skeleton is dressed in, the outfits, shoes,
// hats, glasses and masks lying in rooms, the face-cream applicator, the salon cape, a character's
// two zones that take outfits and shoes, and the clothes store's shelves.
#include "core/object/kelo_game_obj.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

#include <string>
#include <vector>

namespace pt {

class CharacterObj;
class HitSurface;
class SwitchableSprite;

// The sprites of one outfit (sprite table names; empty: none). Set inline in scene data.
struct Clothes {
  std::string Shirt;
  std::string Trousers;
  std::string Hand;   // the left sleeve, and the right one when HandR is empty
  std::string Pant;
  std::string Fold;
  std::string HandR;  // the right sleeve

  // Each returns the sprite name of that piece ("" when unset).
  const std::string& GetShirt() const { return Shirt; }
  const std::string& GetTrousers() const { return Trousers; }
  const std::string& GetArmSleeve() const { return Hand; }
  const std::string& GetTrouserPant() const { return Pant; }
  const std::string& GetArmSleeveR() const { return HandR; }
  // Reads the fields of the same names.
  void ReadFields(FieldReader& r);
};

// The sprite of one pair of shoes. Set inline in scene data.
struct Shoes {
  std::string sprShoes;
  // The shoes' sprite name ("" when unset).
  const std::string& GetSpriteShoes() const { return sprShoes; }
  // Reads "sprShoes".
  void ReadFields(FieldReader& r);
};

// An outfit lying in a room; hangs on its hanger or rail when the room opens.
class ClothesObj : public KeloGameObj {
  PT_COMPONENT(ClothesObj)
 public:
  ClothesObj();
  // Base start, then hangs itself on the hit surface it overlaps, when its hit type asks for one.
  void Start() override;
  // Touch and Release keep m_isTouching; other messages are ignored.
  void Despatch(const std::any& msg) override;
  // A collider with a hit surface staying in its trigger: remembered, and the hanging look shown.
  void OnTriggerStay2D(Collider2D* other) override;
  // Such a collider leaving: the lying look.
  void OnTriggerExit2D(Collider2D* other) override;
  // The outfit's record.
  const Clothes& GetClothes() const { return clothes; }
  // Shows image `id` of the sprite switcher, when there is one.
  void SwitchSpriteRender(int id);
  // True between a touch and its release.
  bool IsTouching() const { return m_isTouching; }
  // Reads "clothes", "_SwitchSprite" and the base fields.
  void ReadFields(FieldReader& r) override;

 private:
  Clothes clothes;
  Ref<SwitchableSprite> _SwitchSprite;
  Ref<HitSurface> hitSurface;
  bool m_isTouching = false;
};

// A pair of shoes lying in a room. Ignores every message.
class ShoesObj : public KeloGameObj {
  PT_COMPONENT(ShoesObj)
 public:
  ShoesObj();
  // Ignored.
  void Despatch(const std::any& msg) override { (void)msg; }
  // The shoes' record.
  const Shoes& GetShoes() const { return shoes; }
  // Reads "shoes" and the base fields.
  void ReadFields(FieldReader& r) override;

 private:
  Shoes shoes;
};

// A hat. Ignores every message.
class HatObj : public KeloGameObj {
  PT_COMPONENT(HatObj)
 public:
  HatObj();
  // Ignored.
  void Despatch(const std::any& msg) override { (void)msg; }
  // Reads the base fields; the kind stays ChrHat.
  void ReadFields(FieldReader& r) override;
};

// A pair of glasses, or (with isFaceMask) a face cream, destroyed when taken off the character.
class GlassesObj : public KeloGameObj {
  PT_COMPONENT(GlassesObj)
 public:
  GlassesObj();
  // Ignored.
  void Despatch(const std::any& msg) override { (void)msg; }
  // True for a face cream.
  bool IsFaceMask() const { return isFaceMask; }
  // Reads "isFaceMask" and the base fields.
  void ReadFields(FieldReader& r) override;

 private:
  bool isFaceMask = false;
};

// A mask. Ignores every message.
class MaskObj : public KeloGameObj {
  PT_COMPONENT(MaskObj)
 public:
  MaskObj();
  // Ignored.
  void Despatch(const std::any& msg) override { (void)msg; }
  // The base start: falling enabled, rotation complete.
  void Start() override;
  // Reads the base fields; the kind stays ChrMask.
  void ReadFields(FieldReader& r) override;
};

// The face-cream applicator (a jar carried by the finger). Dragged over a face's tap area, it
// puts a cream made from its template on that character, unless the character wears glasses or
// a cream already, and reports its quest goal.
class FaceMaskObj : public KeloGameObj {
  PT_COMPONENT(FaceMaskObj)
 public:
  // Where the cream templates live: "Prefabs/" + this + the template's name.
  static constexpr const char* k_CreamFolder = "FaceMask/";

  FaceMaskObj();
  // Ignored.
  void Despatch(const std::any& msg) override { (void)msg; }
  // While dragged over a character's face tap area, as above.
  void OnTriggerStay2D(Collider2D* other) override;
  // The cream made last, while it exists.
  GameObject* GetCurrentCream() const { return currentCreamObj.Get(); }
  // Reads "creamPrefabObj" and the base fields; the kind stays Deco.
  void ReadFields(FieldReader& r) override;

 private:
  // The cream to put on: the one made last while it lies unworn, else a new one at the applicator.
  GameObject* Cream();

  TemplateRef creamPrefabObj;
  Ref<GameObject> currentCreamObj;
};

// The salon cape: put on a character's shirt bone by the outfit zone; shows its worn look (image
// 1 of "_switchable") while on a character and its folded look (image 0) otherwise. Ignores messages.
class SalonCloth : public KeloGameObj {
  PT_COMPONENT(SalonCloth)
 public:
  SalonCloth();
  // Ignored.
  void Despatch(const std::any& msg) override { (void)msg; }
  // The look, as above.
  void Update() override;
  // True while it follows a character's bone.
  bool IsWorn() const;
  // Reads "_switchable" and the base fields; the kind stays SalonCloth.
  void ReadFields(FieldReader& r) override;

 private:
  Ref<SwitchableSprite> _switchable;
};

// A character's outfit zone (a trigger): an outfit let go on it is put on; the salon cape is put
// on or, when dragged away, taken off.
class ClothesCollider : public Behaviour {
  PT_COMPONENT(ClothesCollider)
 public:
  // The outfit or cape staying in the zone, as above.
  void OnTriggerStay2D(Collider2D* other) override;
};

// A character's shoes zone (a trigger): shoes let go on it are put on.
class ShoesCollider : public Behaviour {
  PT_COMPONENT(ShoesCollider)
 public:
  // The shoes staying in the zone, as above.
  void OnTriggerStay2D(Collider2D* other) override;
};

// The clothes store's shelf switcher: one shelf of "shelvesObjs" is shown at a time; the store's
// arrow buttons move it one shelf left or right.
class ClotheStoreManager : public Behaviour {
  PT_COMPONENT(ClotheStoreManager)
 public:
  // Shows the shelf at currentShelves.
  void Awake() override;
  // After a change, shows the current shelf and hides the others.
  void Update() override;
  // Makes shelf `id`, clamped to the shelves there are, the current one; the shown one until now
  // becomes the previous. Shown at the next frame.
  void SetShelves(int id);
  // The current shelf's index.
  int GetShelves() const { return currentShelves; }
  // The shelf objects.
  const std::vector<Ref<GameObject>>& Shelves() const { return shelvesObjs; }
  // Reads "shelvesObjs", "currentShelves", "previousShelvel".
  void ReadFields(FieldReader& r) override;
  // {currentShelves, previousShelvel} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  int Clamped(int id) const;

  std::vector<Ref<GameObject>> shelvesObjs;
  int currentShelves = 0;
  int previousShelvel = 0;
  bool m_shownOnce = false;
};

}  // namespace pt
