#pragma once
// A picture the game paints into at run time (a colouring page, a drawing board): pixels kept in
// memory and, when something is drawn, in one texture of the running render system, shown as a
// sprite a SpriteRenderer or UI image can draw.
#include "platform/render/sprite_table.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace pt {

class RenderSystem;

class WritableTexture {
 public:
  // A width x height picture (each at least 1) filled with `clear` (straight alpha), shown at
  // `pixelsPerUnit` pixels per world unit, pivot in the middle. Uses the current engine's render
  // system for its texture; headless (or without one) it keeps the pixels in memory only.
  WritableTexture(int width, int height, const glm::vec4& clear, float pixelsPerUnit = 100.0f);
  ~WritableTexture();
  WritableTexture(const WritableTexture&) = delete;
  WritableTexture& operator=(const WritableTexture&) = delete;

  // A colour (straight alpha, each channel clamped to 0..1) as the pixels hold it: 0xRRGGBBAA.
  static uint32_t Pack(const glm::vec4& colour);

  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // The w x h pixels from (x, y), rows from the bottom, as 0xRRGGBBAA; pixel (0, 0) is the
  // bottom-left one. Pixels outside the picture read as 0.
  std::vector<uint32_t> GetPixels(int x, int y, int w, int h) const;
  // Writes w x h pixels (0xRRGGBBAA, rows from the bottom) at (x, y), clipped to the picture; the
  // texture shows them when the call returns. Does nothing for a null `rgba` or an empty rectangle.
  void SetPixels(int x, int y, int w, int h, const uint32_t* rgba);

  // The sprite showing the picture; valid while this object lives.
  const Sprite& AsSprite() const { return m_sprite; }

  // The render system calls this when its renderer goes away: frees the texture.
  void DetachRenderer();

 private:
  void Upload(int x, int y, int w, int h);

  int m_width = 1;
  int m_height = 1;
  std::vector<uint32_t> m_pixels;  // rows from the bottom
  Sprite m_sprite;
  RenderSystem* m_system = nullptr;
};

}  // namespace pt
