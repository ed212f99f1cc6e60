#pragma once
// An interactive object with no behaviour of its own: props and decorations that can be picked,
// carried and sorted, but ignore every message.
#include "core/object/kelo_game_obj.h"

namespace pt {

class PlainObj : public KeloGameObj {
  PT_COMPONENT(PlainObj)
 public:
  void Despatch(const std::any& msg) override { (void)AsMsgType(msg); }
};

}  // namespace pt
