#include "characters/clothes.h"

#include "characters/character_obj.h"
#include "core/object/sprite_switch.h"
#include "core/placement/drag_stuff.h"
#include "core/placement/hit_surface.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"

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

}  // namespace pt
