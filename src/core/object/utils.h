#pragma once
// Small shared helpers: a transform snapshot, a shuffled deck, a nearly-equal test.
#include "platform/engine/game_object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace pt {

// A snapshot of position, rotation, scale and parent.
struct TransformStore {
  glm::vec3 _position{0.0f};
  glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _scale{1.0f};
  Ref<GameObject> _parent;

  // Position and rotation (local or world), the local scale and the parent.
  void CopyFrom(const Transform& src, bool isLocal);
  // Puts `dst` back: local values under the stored parent, world values then the stored parent
  // keeping the world position.
  void CopyTo(Transform& dst, bool isLocal) const;
};

namespace RandomExtention {
// The values in a uniformly random order, drawn from the run's random source.
template <class T>
std::vector<T> CreateShuffledDeck(const std::vector<T>& values);
}  // namespace RandomExtention

namespace VectorExtention {
inline constexpr float k_allowedDifference = 1e-4f;
// True when a and b are closer than 1e-4.
bool NearlyEqual(const glm::vec3& a, const glm::vec3& b);
}  // namespace VectorExtention

}  // namespace pt

#include "platform/engine/engine.h"

namespace pt::RandomExtention {
template <class T>
std::vector<T> CreateShuffledDeck(const std::vector<T>& values) {
  std::vector<T> work = values;
  std::vector<T> result;
  result.reserve(work.size());
  Random& random = Engine::Get().GetRandom();
  while (!work.empty()) {
    const int index = random.Range(static_cast<int>(work.size()));
    result.push_back(work[static_cast<size_t>(index)]);
    work.erase(work.begin() + index);
  }
  return result;
}
}  // namespace pt::RandomExtention
