#pragma once
// A movable object with a flat top that carries others (a tray, a board): it takes anything but
// chairs and characters that is no wider than its surface, and ignores every message. Objects
// with behaviours of their own bring their own carrier rules.
#include "core/object/kelo_game_obj.h"

#include <vector>

namespace pt {

class CarrierObj : public KeloGameObj {
  PT_COMPONENT(CarrierObj)
 public:
  CarrierObj();
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
  // Not a refused kind, and the surface at least as wide as the other's collider.
  bool IsPutable(KeloGameObj* other) override;
  // Makes `child` its child keeping the world position; true.
  bool AttachChild(Transform& child) override;
  void ReadFields(FieldReader& r) override;

 private:
  Ref<Collider2D> _surface;
  std::vector<EGameObjType> m_unputnableObjs;
};

}  // namespace pt
