#pragma once
// Pan and zoom of the main camera by the finger, kept inside the room.
//
// Two switches the game flips while something is carried:
//  - pan by drag (on normally): a drag on empty space moves the view with the finger;
//  - pan by drag to edges (off normally): a finger held near the left or right screen edge pans
//    the view that way, even over UI.
// A drag pans only if, in the frame its finger went down (after that frame's Update, where the
// game's touch dispatch runs), pan by drag is still on, the finger is not over UI and no touch
// behaviour took it (the game plugs that test in with SetTouchTakenTest). The view is clamped to
// the bounds collider; a room narrower (or lower) than the view is centred on it. Releasing a
// drag leaves some inertia, which dies away. Runs after LateUpdate (PanZoomSystem).
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"

#include <glm/glm.hpp>

#include <vector>

#include <functional>

namespace pt {

class BoxCollider2D;
class Camera;

class PanZoomCamera : public Component {
  PT_COMPONENT(PanZoomCamera)
 public:
  bool PanByDrag() const { return m_panByDrag; }
  void SetPanByDrag(bool on) { m_panByDrag = on; }
  bool PanByDragToEdges() const { return m_panByDragToEdges; }
  void SetPanByDragToEdges(bool on) { m_panByDragToEdges = on; }

  // The one on the main camera, or nullptr.
  static PanZoomCamera* Main();
  // Asked in a finger's down frame: true when the game gave that touch to an object.
  static void SetTouchTakenTest(std::function<bool()> test);

  // Zoom: the orthographic size, clamped to the limits and then to the room.
  void SetZoom(float orthographicSize);
  // Moves the camera so its view stays inside the bounds; nothing when the screen has no height.
  void ClampToBounds();
  bool IsPanning() const { return m_dragging; }
  // The collider the view is kept inside (the room's box), or nullptr.
  const BoxCollider2D* BoundsCollider() const { return m_bounds.Get(); }

  // One step, called by PanZoomSystem after LateUpdate.
  void Step(float dt);

  void ReadFields(FieldReader& r) override;
  void Awake() override;

 private:
  Ref<BoxCollider2D> m_bounds;
  bool m_panByDrag = true;
  bool m_panByDragToEdges = false;
  bool m_panVertical = false;
  float m_minZoom = 2.0f;
  float m_maxZoom = 8.0f;
  float m_edgeWidth = 0.1f;     // viewport fraction counted as the edge
  float m_edgeSpeed = 6.0f;     // world units per second at the very edge
  float m_inertia = 0.9f;       // velocity kept per 1/60 s after a release (0: none)

  bool m_dragging = false;
  bool m_fingerIgnored = false;
  int m_lastFinger = -1;
  glm::vec2 m_grabWorld{0.0f};
  glm::vec2 m_velocity{0.0f};
  glm::vec3 m_lastCameraPos{0.0f};
};

// Steps every PanZoomCamera after LateUpdate.
class PanZoomSystem : public EngineSystem {
 public:
  void AfterLateUpdate() override;

 private:
  std::vector<PanZoomCamera*> m_cameras;  // the pass's list; its room is kept between frames
};

}  // namespace pt
