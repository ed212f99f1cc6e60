#pragma once
// A movable object with a flat top that carries others (a tray, a board): it takes anything but
// chairs and characters that is no wider than its surface, and ignores every message. Objects
// with behaviours of their own bring their own carrier rules.
#include "core/placement/static_surfaces.h"

#include <vector>

namespace pt {

class CarrierObj : public StaticSurfaceObj {
  PT_COMPONENT(CarrierObj)
 public:
  // Moves with the finger like any prop, so it hears every message and ignores them.
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
};

}  // namespace pt
