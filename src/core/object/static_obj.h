#pragma once
// The object class for things that can be touched (and so carry tap behaviours, sort and pick like
// any other object) but do nothing themselves: every message is ignored.
#include "core/object/kelo_game_obj.h"

namespace pt {

class StaticObj : public KeloGameObj {
  PT_COMPONENT(StaticObj)
 public:
  // Ignores every message.
  void Despatch(const std::any& /*msg*/) override {}
};

}  // namespace pt
