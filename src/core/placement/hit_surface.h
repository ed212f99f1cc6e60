#pragma once
// Places where a released object hangs instead of standing: a hook (HitPoint) holds one object by
// its top edge, a rail (HitRect) holds any number. A LimitArea sends an object dropped into it
// back where it was picked up.
#include "core/object/kelo_game_obj.h"

namespace pt {

class HitSurface : public Behaviour {
  PT_COMPONENT(HitSurface)
 public:
  // Point (a hook), Rect (a rail) or None for the plain surface.
  EHitSurfaceType HitType() const { return m_hitType; }
  // Changes the kind.
  void SetHitType(EHitSurfaceType type) { m_hitType = type; }
  // Takes `child` as its own child; true when it did. The plain surface takes nothing.
  virtual bool AttachChild(Transform& child);
  void ReadFields(FieldReader& r) override;

  // The hit surface the object hangs on: of those overlapping its box collider on the
  // "HitSurface" layer, the highest (later ones win ties). nullptr for a character, an object
  // holding one, or when none overlaps.
  static HitSurface* FindHitSurface(KeloGameObj* obj);

 protected:
  EHitSurfaceType m_hitType = EHitSurfaceType::None;
};

// A hook: one object hangs from it by the top edge of its collider.
class HitPoint : public HitSurface {
  PT_COMPONENT(HitPoint)
 public:
  HitPoint() { m_hitType = EHitSurfaceType::Point; }
  bool AttachChild(Transform& child) override;
};

// A rail or rectangle: objects stay wherever they are left on it.
class HitRect : public HitSurface {
  PT_COMPONENT(HitRect)
 public:
  HitRect() { m_hitType = EHitSurfaceType::Rect; }
  bool AttachChild(Transform& child) override;
};

// On a trigger collider: the most recently touched object, once let go inside, jumps back to
// where it was picked up.
class LimitArea : public Behaviour {
  PT_COMPONENT(LimitArea)
 public:
  // Sends back the most recently touched object once it is let go inside the area.
  void OnTriggerStay2D(Collider2D* other) override;
};

}  // namespace pt
