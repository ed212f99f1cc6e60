#include "characters/clothes.h"

#include "characters/character_obj.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/placement/drag_stuff.h"
#include "core/placement/hit_surface.h"
#include "platform/anim/bone_follower.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {

namespace {

DragStuff* DragOf(GameObject* go) { return go ? go->GetComponent<DragStuff>() : nullptr; }

bool Dragged(GameObject* go) {
  const DragStuff* d = DragOf(go);
  return d && d->GetDragg();
}

// The character owning a zone, when the object in it may be handled at all.
CharacterObj* GrantingCharacter(const Behaviour& zone, const GameObject* other) {
  CharacterObj* c = zone.GetGameObject()->GetComponentInParent<CharacterObj>();
  if (!c || !CharacterObj::AttachIsGranted(other)) return nullptr;
  return c;
}

}  // namespace

// Records -----------------------------------------------------------------------------------------

void Clothes::ReadFields(FieldReader& r) {
  r.Field("Shirt", Shirt);
  r.Field("Trousers", Trousers);
  r.Field("Hand", Hand);
  r.Field("Pant", Pant);
  r.Field("Fold", Fold);
  r.Field("HandR", HandR);
}

void Shoes::ReadFields(FieldReader& r) { r.Field("sprShoes", sprShoes); }

// Outfit --------------------------------------------------------------------------------------------

ClothesObj::ClothesObj() { SetObjectType(EGameObjType::Clothes); }

void ClothesObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::Clothes);
  r.Field("clothes", clothes);
  r.Field("_SwitchSprite", _SwitchSprite);
}

void ClothesObj::Start() {
  KeloGameObj::Start();
  if (HitType == EHitSurfaceType::None) return;
  if (HitSurface* hit = HitSurface::FindHitSurface(this))
    if (DragStuff* drag = DragOf(GetGameObject())) drag->DoOnFoundHitSurface(hit);
}

void ClothesObj::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (m == EMsgType::Touch) m_isTouching = true;
  else if (m == EMsgType::Release) m_isTouching = false;
}

void ClothesObj::SwitchSpriteRender(int id) {
  if (SwitchableSprite* s = _SwitchSprite.Get()) s->Switch(id, false);
}

void ClothesObj::OnTriggerStay2D(Collider2D* other) {
  if (!other) return;
  HitSurface* hit = other->GetGameObject()->GetComponent<HitSurface>();
  if (!hit) return;
  hitSurface.Reset(hit);
  SwitchSpriteRender(1);
}

void ClothesObj::OnTriggerExit2D(Collider2D* other) {
  if (!other || !other->GetGameObject()->GetComponent<HitSurface>()) return;
  SwitchSpriteRender(0);
}

// Shoes and accessories -------------------------------------------------------------------------------

ShoesObj::ShoesObj() { SetObjectType(EGameObjType::Shoes); }

void ShoesObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::Shoes);
  r.Field("shoes", shoes);
}

HatObj::HatObj() { SetObjectType(EGameObjType::ChrHat); }

void HatObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::ChrHat);
}

GlassesObj::GlassesObj() { SetObjectType(EGameObjType::ChrGlasses); }

void GlassesObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::ChrGlasses);
  r.Field("isFaceMask", isFaceMask);
}

MaskObj::MaskObj() { SetObjectType(EGameObjType::ChrMask); }

void MaskObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::ChrMask);
}

void MaskObj::Start() { KeloGameObj::Start(); }

// Face cream ---------------------------------------------------------------------------------------------

FaceMaskObj::FaceMaskObj() { SetObjectType(EGameObjType::Deco); }

void FaceMaskObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::Deco);
  r.Field("creamPrefabObj", creamPrefabObj);
}

GameObject* FaceMaskObj::Cream() {
  // A cream on somebody's face stays there: the next face gets a cream of its own.
  if (GameObject* kept = currentCreamObj.Get(); kept && !kept->GetComponent<BoneFollower>()) return kept;
  if (creamPrefabObj.Empty()) {
    log::Warning(Name() + ": no cream template to apply");
    return nullptr;
  }
  const std::string path = std::string("Prefabs/") + k_CreamFolder + creamPrefabObj.Name();
  if (!Engine::Get().TemplateExists(path)) {
    log::Warning(Name() + ": no cream template at " + path);
    return nullptr;
  }
  // Every cream has a name of its own: the wearer's record brings it back under that name.
  const glm::vec3 at = GetTransform().Position();
  GameObject* cream = ObjectCreatorMgr::CreateNamed(path, ObjectCreatorMgr::CreatedName(creamPrefabObj.Name()), &at);
  currentCreamObj.Reset(cream);
  return cream;
}

void FaceMaskObj::OnTriggerStay2D(Collider2D* other) {
  if (!other) return;
  if (const DragStuff* drag = DragOf(GetGameObject()); drag && !drag->GetDragg()) return;
  GameObject* go = other->GetGameObject();
  if (!go->CompareTag("Tap_Touch_Collider")) return;
  CharacterObj* c = go->GetComponentInParent<CharacterObj>();
  // A locked character takes nothing, and does no quest: no cream is made to lie about unworn.
  if (!c || c->GetCharaterGlasses() || c->IsLocked()) return;
  if (GameObject* cream = Cream()) c->AttachObjToCharacter(cream, "");
  if (QuestIndentity() != EQuestId::None) QuestComplete(GetTransform().Position());
}

// Salon cape ----------------------------------------------------------------------------------------------

SalonCloth::SalonCloth() { SetObjectType(EGameObjType::SalonCloth); }

void SalonCloth::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  SetObjectType(EGameObjType::SalonCloth);
  r.Field("_switchable", _switchable);
}

bool SalonCloth::IsWorn() const { return GetGameObject()->GetComponent<BoneFollower>() != nullptr; }

void SalonCloth::Update() {
  KeloGameObj::Update();
  if (SwitchableSprite* s = _switchable.Get()) s->Switch(IsWorn() ? 1 : 0, false);
}

// The zones -----------------------------------------------------------------------------------------------

void ClothesCollider::OnTriggerStay2D(Collider2D* other) {
  if (!other) return;
  GameObject* go = other->GetGameObject();
  CharacterObj* c = GrantingCharacter(*this, go);
  if (!c) return;
  KeloGameObj* k = go->GetComponent<KeloGameObj>();
  if (!k) return;
  if (k->ObjectType() == EGameObjType::Clothes) {
    auto* outfit = dynamic_cast<ClothesObj*>(k);
    // A garment the character would refuse stays where it was let go, in sight, and settles
    // there like any release.
    if (!outfit || Dragged(go) || !c->AcceptsGarment(go, true)) return;
    if (DragStuff* drag = DragOf(go)) drag->StopAllRoutines();
    go->GetTransform().SetLocalPosition({0.0f, -10.0f, 0.0f});
    c->ChangeClothers(outfit->GetClothes(), go);
  } else if (k->ObjectType() == EGameObjType::SalonCloth) {
    if (Dragged(go))
      c->RemoveAttachObject(go);
    else
      c->AttachObjToCharacter(go, "");
  }
}

void ShoesCollider::OnTriggerStay2D(Collider2D* other) {
  if (!other) return;
  GameObject* go = other->GetGameObject();
  CharacterObj* c = GrantingCharacter(*this, go);
  if (!c) return;
  auto* shoes = go->GetComponent<ShoesObj>();
  if (!shoes || shoes->ObjectType() != EGameObjType::Shoes || Dragged(go) || !c->AcceptsGarment(go, false)) return;
  if (DragStuff* drag = DragOf(go)) drag->StopAllRoutines();
  go->GetTransform().SetPosition({0.0f, -10.0f, 0.0f});
  c->ChangeShoes(shoes->GetShoes(), go);
}

// The clothes store ------------------------------------------------------------------------------------------

void ClotheStoreManager::ReadFields(FieldReader& r) {
  r.Field("shelvesObjs", shelvesObjs);
  r.Field("currentShelves", currentShelves);
  r.Field("previousShelvel", previousShelvel);
}

int ClotheStoreManager::Clamped(int id) const {
  if (shelvesObjs.empty()) return 0;
  return std::clamp(id, 0, int(shelvesObjs.size()) - 1);
}

void ClotheStoreManager::Awake() {
  currentShelves = Clamped(currentShelves);
  previousShelvel = Clamped(previousShelvel);
  if (shelvesObjs.empty()) return;
  if (GameObject* shelf = shelvesObjs[size_t(currentShelves)].Get()) shelf->SetActive(true);
}

void ClotheStoreManager::SetShelves(int id) {
  previousShelvel = currentShelves;
  currentShelves = Clamped(id);
}

void ClotheStoreManager::Update() {
  // The room is authored with every shelf showing, so each thing on them starts and finds the
  // place it was left in, even one taken off a shelf that is not the current one; the first
  // frame then hides all but the current shelf.
  const bool first = !m_shownOnce;
  m_shownOnce = true;
  if ((!first && currentShelves == previousShelvel) || shelvesObjs.empty()) return;
  // Every other shelf is hidden, not only the previous one: two arrow taps within one frame
  // must not leave the first shelf showing behind the third.
  for (size_t i = 0; i < shelvesObjs.size(); ++i)
    if (GameObject* shelf = shelvesObjs[i].Get()) shelf->SetActive(int(i) == currentShelves);
}

void ClotheStoreManager::DumpState(nlohmann::json& out) const {
  out["currentShelves"] = currentShelves;
  out["previousShelvel"] = previousShelvel;
}

}  // namespace pt
