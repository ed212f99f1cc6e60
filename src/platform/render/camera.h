#pragma once
// The orthographic camera: which part of the world the screen shows, and conversions between
// world units and screen pixels. The screen is always the reference resolution (1280x720), origin
// at the bottom-left corner, y up, whatever the window's size or whether there is a window at all.
#include "platform/engine/component_registry.h"
#include "platform/render/renderer.h"

#include <glm/glm.hpp>

namespace pt {

// The fixed landscape screen the game is laid out for, in pixels.
constexpr int kReferenceWidth = 1280;
constexpr int kReferenceHeight = 720;

class Camera : public Component {
  PT_COMPONENT(Camera)
 public:
  // The camera on the first active object tagged "MainCamera" (surviving scene first, then the
  // active one, in creation order) whose Camera is enabled; nullptr when there is none. Remembered
  // until that camera goes away or a new scene becomes active.
  static Camera* Main();
  // Drops the remembered main camera so the next Main() looks again (the render system calls it
  // when a scene becomes active).
  static void ForgetMain();

  // Half the view's height in world units.
  float OrthographicSize() const { return m_orthographicSize; }
  // Sets half the view's height; a size that is not finite and above 0 is logged and ignored.
  void SetOrthographicSize(float size);
  // The colour the screen is cleared to before drawing.
  const glm::vec4& BackgroundColor() const { return m_backgroundColor; }
  void SetBackgroundColor(const glm::vec4& color) { m_backgroundColor = color; }

  // Screen pixels (bottom-left origin) to world units. The result's z is the camera's z plus the
  // input's z. Equal inputs give bit-identical results.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // World units to screen pixels; z is the point's z minus the camera's.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // Screen pixels to 0..1 of the screen on each axis; z passes through.
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  // 0..1 of the screen to world units; z as in ScreenToWorldPoint.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  // The screen's size in pixels: the reference resolution.
  int PixelWidth() const { return kReferenceWidth; }
  int PixelHeight() const { return kReferenceHeight; }
  // The world point at the middle of the screen (z as for a screen point at z 0).
  glm::vec3 ScreenCenterWorld() const;
  // The world rectangle the screen shows.
  Bounds2D ViewBounds() const;
  // Screen pixels per world unit at the current size.
  float PixelsPerUnit() const;

  // Reads "orthographicSize", "backgroundColor".
  void ReadFields(FieldReader& r) override;

 private:
  float m_orthographicSize = 5.0f;
  glm::vec4 m_backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace pt
