/*
 * Gives each object its life token and its number, counting up from 1.
 */
#include "platform/engine/ref.h"

namespace pt {
namespace {
uint64_t g_nextInstanceId = 1;
}

Object::Object() : m_life(std::make_shared<LifeToken>()), m_instanceId(g_nextInstanceId++) {}

Object::~Object() {
  m_life->alive = false;
  StructureChanged();
}

}  // namespace pt
