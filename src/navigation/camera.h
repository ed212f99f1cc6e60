#pragma once
// The room's camera behaviours: a registry of the current camera, and a camera that can pan the
// view itself — by dragging empty space, or towards a screen edge while an object is carried —
// always kept inside the room's bounds.
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"

#include <glm/glm.hpp>

namespace pt {

class BoxCollider2D;
class KeloCamera;

class CameraMgr : public Behaviour {
  PT_COMPONENT(CameraMgr)
 public:
  // The scene's registry; searched for when none is registered; logged and nullptr when absent.
  static CameraMgr* Instance();
  void Awake() override;
  void OnDestroy() override;
  void SetCameraTarget(KeloCamera* camera) { m_curCamera.Reset(camera); }
  KeloCamera* GetCurrentCamera() const { return m_curCamera.Get(); }

 private:
  static inline Ref<CameraMgr> s_instance;
  Ref<KeloCamera> m_curCamera;
};

class KeloCamera : public Behaviour {
 public:
  virtual void SetTarget(GameObject* object) { objectTarget.Reset(object); }
  GameObject* Target() const { return objectTarget.Get(); }
  void ReadFields(FieldReader& r) override;

 protected:
  Ref<BoxCollider2D> roomCollider;
  float dragSpeed = 2.0f;
  Ref<GameObject> objectTarget;
};

class CameraMovement : public KeloCamera {
  PT_COMPONENT(CameraMovement)
 public:
  void Start() override;
  void SetTarget(GameObject* object) override { objectTarget.Reset(object); }
  // Pans the view with a finger dragging empty space; nothing while an object is carried.
  void DragCamera();
  // Pans towards the screen edge the finger holds a carried object at; nothing otherwise.
  void MoveCamera();
  // Keeps the view inside the room: a room narrower than the view is centred, and a screen without
  // height changes nothing.
  void LimitMovementArea();

  bool IsPanning() const { return m_panning; }
  bool StartedMoving() const { return m_startedMoving; }

 private:
  bool m_startedMoving = false;
  float m_outerLeft = 0.1f;
  float m_outerRight = 0.9f;
  glm::vec2 m_clickPos{0.0f};
  bool m_panning = false;
};

}  // namespace pt
