/*
 * Holds a picture as packed pixels in memory and mirrors it into a static SDL texture when a
 * renderer is there at construction. SetPixels changes memory first, then Upload sends the changed
 * rectangle on, so GetPixels can answer from memory alone. Rows run from the bottom everywhere
 * except in Upload, which flips them for SDL.
 */
#include "platform/render/writable_texture.h"

#include "platform/engine/log.h"
#include "platform/render/render_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace pt {

uint32_t WritableTexture::Pack(const glm::vec4& c) {
  // Clamping comes before the scaling so that no channel can spill into its neighbour's bits; 0.5
  // gives 127.5, which rounds to 128.
  const auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return (b(c.r) << 24) | (b(c.g) << 16) | (b(c.b) << 8) | b(c.a);
}

WritableTexture::WritableTexture(int width, int height, const glm::vec4& clear, float pixelsPerUnit)
    : m_width(std::clamp(width, 1, 8192)), m_height(std::clamp(height, 1, 8192)) {
  if (width < 1 || height < 1 || width > 8192 || height > 8192)
    log::Warning("a writable texture of " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels is out of range: made " + std::to_string(m_width) + "x" + std::to_string(m_height));
  // Written as a negated comparison so that NaN is caught too, before the division below.
  if (!(pixelsPerUnit > 0.0f)) {
    log::Warning("a writable texture needs pixelsPerUnit above 0: using 100");
    pixelsPerUnit = 100.0f;
  }
  m_pixels.assign(size_t(m_width) * size_t(m_height), Pack(clear));
  m_sprite.name = "(writable texture)";
  m_sprite.source = SpriteSource::Pixels;
  m_sprite.pixelsPerUnit = pixelsPerUnit;
  m_sprite.size = glm::vec2(float(m_width), float(m_height)) / pixelsPerUnit;
  m_sprite.pivot = glm::vec2(0.5f);

  RenderSystem* system = RenderSystem::Current();
  SDL_Renderer* renderer = system ? system->NativeRenderer() : nullptr;
  // Leaving here keeps m_system null, so the destructor has no render system to detach from.
  if (!renderer) return;
  // RGBA8888 packs a pixel as 0xRRGGBBAA in a 32-bit word, the layout the pixels are kept in.
  m_sprite.texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, m_width, m_height);
  if (!m_sprite.texture) {
    log::Error(std::string("cannot make a writable texture: ") + SDL_GetError());
    return;
  }
  SDL_SetTextureBlendMode(m_sprite.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(m_sprite.texture, SDL_ScaleModeLinear);
  m_system = system;
  m_system->AttachWritable(this);
  Upload(0, 0, m_width, m_height);
}

WritableTexture::~WritableTexture() {
  if (m_system) m_system->DetachWritable(this);
  DetachRenderer();
}

// Clearing both pointers lets the destructor run this again after the render system has; later
// SetPixels calls then change memory only.
void WritableTexture::DetachRenderer() {
  if (m_sprite.texture) SDL_DestroyTexture(m_sprite.texture);
  m_sprite.texture = nullptr;
  m_system = nullptr;
}

std::vector<uint32_t> WritableTexture::GetPixels(int x, int y, int w, int h) const {
  if (w <= 0 || h <= 0) return {};
  std::vector<uint32_t> out(size_t(w) * size_t(h), 0u);
  for (int row = 0; row < h; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= m_height) continue;
    for (int col = 0; col < w; ++col) {
      const int sx = x + col;
      if (sx >= 0 && sx < m_width) out[size_t(row) * size_t(w) + size_t(col)] = m_pixels[size_t(sy) * size_t(m_width) + size_t(sx)];
    }
  }
  return out;
}

void WritableTexture::SetPixels(int x, int y, int w, int h, const uint32_t* rgba) {
  if (!rgba || w <= 0 || h <= 0) return;
  // Clips the target while the source keeps its stride of w: with x = -2 and w = 5, columns 0 to 2
  // are written from source columns 2 to 4.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, m_width), y1 = std::min(y + h, m_height);
  if (x0 >= x1 || y0 >= y1) return;
  for (int ty = y0; ty < y1; ++ty)
    std::copy_n(rgba + size_t(ty - y) * size_t(w) + size_t(x0 - x), size_t(x1 - x0),
                m_pixels.begin() + std::ptrdiff_t(size_t(ty) * size_t(m_width) + size_t(x0)));
  // Reached only when some pixels were written, so a rectangle wholly outside does not make
  // drawings of the sprite look old.
  ++m_sprite.pixelsVersion;
  Upload(x0, y0, x1 - x0, y1 - y0);
}

// Does no clipping: the rectangle must be non-empty and inside the picture, as both callers
// ensure.
void WritableTexture::Upload(int x, int y, int w, int h) {
  if (!m_sprite.texture) return;
  // The texture's rows run from the top, the pixels' from the bottom: upload the rectangle flipped.
  std::vector<uint32_t> flipped(size_t(w) * size_t(h));
  for (int row = 0; row < h; ++row)
    std::copy_n(&m_pixels[size_t(y + row) * size_t(m_width) + size_t(x)], size_t(w),
                flipped.begin() + std::ptrdiff_t(size_t(h - 1 - row) * size_t(w)));
  // In a picture 10 high, y = 2 and h = 3 give texture row 5, where memory row 4, the rectangle's
  // top, belongs.
  const SDL_Rect rect{x, m_height - y - h, w, h};
  if (SDL_UpdateTexture(m_sprite.texture, &rect, flipped.data(), w * int(sizeof(uint32_t))) != 0)
    log::Error(std::string("cannot update a writable texture: ") + SDL_GetError());
}

}  // namespace pt
