#pragma once
// Scenery life: clouds drifting left across the sky and coming back in from the right, and the
// river, which puts a wave ring under everything resting in it.
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"

#include <glm/glm.hpp>

#include <string>

namespace pt {

class Collider2D;
class DragStuff;
class GameObject;
class KeloGameObj;
class Transform;

// A cloud: drifts left at `_speed` world units a second; once it has left the screen on the left it
// comes back in just outside the right edge, at the height it started at.
class CloudAnimation : public Behaviour {
  PT_COMPONENT(CloudAnimation)
 public:
  // Measures its sprite and the point at which it has just left the screen.
  void Start() override;
  // One step left; back to the right once it is out.
  void Update() override;

  glm::vec3 EndPosition() const { return _endPosition; }
  glm::vec3 StartPosition() const { return _startPosition; }

  void ReadFields(FieldReader& r) override;
  // {x, endX, speed} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  glm::vec3 _startPosition{0.0f};
  glm::vec3 _endPosition{0.0f};
  glm::vec2 _boundsSize{0.0f};
  float _speed = 0.5f;
  float m_startY = 0.0f;
};

// A wave ring under something resting in the river. A static one, placed in the scene, stays.
class RiverWaveObj : public Behaviour {
  PT_COMPONENT(RiverWaveObj)
 public:
  bool isStaticObj = false;

  // The first wave among the children of `go`, or nullptr.
  static RiverWaveObj* Of(const GameObject& go);

  void ReadFields(FieldReader& r) override;
  // {owner, static}: the name of the thing it rings, for --dump.
  void DumpState(nlohmann::json& out) const override;
};

// The river's trigger area: everything resting in it gets a wave, which goes when it is picked up
// or leaves the river. What rests in it is told by each thing's shape upright where it lies: a
// ball rocking on the bank dips a corner into the water and out again with every rock, and is no
// more in the river for that, nor is a thing rocking in the water ever out of it.
class RiverManager : public Behaviour {
  PT_COMPONENT(RiverManager)
 public:
  static constexpr const char* k_riverPath = "Prefabs/River/";
  static constexpr const char* k_riveWave = "River_Wave";

  // Measures the top of the river.
  void Start() override;
  // SetingWave for what stays in the river.
  void OnTriggerStay2D(Collider2D* other) override;
  // What leaves loses its wave.
  void OnTriggerExit2D(Collider2D* other) override;

  // A wave under what rests there; none under what is carried.
  void SetingWave(Collider2D* other);
  // Whether `c`'s shape, upright where its object lies, reaches into the water (true for a river
  // without a box of its own).
  bool ReachesIn(const Collider2D& c) const;
  // Parents a transform to the river, or back to the scene's root (for scene bindings).
  void SetParent(Transform* child);
  void RemoveParent(Transform* child);

  float MaxY() const { return _maxY; }

  // {maxY} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // The object-base object a collider stands for when it is not carried by another one.
  static KeloGameObj* LooseObjectOf(Collider2D* other);
  static void RemoveWave(KeloGameObj& obj);
  // Let go on a hit surface and hung there, no longer moving.
  static bool HangsAtRest(const DragStuff& drag);

  float _maxY = 0.0f;
};

// Registers the clouds and the river.
void RegisterAmbientComponents();

}  // namespace pt
