#pragma once
// Turns a shape sprite into RGBA pixels on the CPU, with smooth (one pixel wide) edges, so the
// same picture comes out under every SDL renderer, the software one included.
#include "platform/render/sprite_table.h"

#include <cstdint>
#include <vector>

namespace pt {

// Straight-alpha RGBA, 4 bytes a pixel, rows from the top.
struct RasterImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // The pixel at column x, row y (row 0 at the top) as 0xRRGGBBAA; 0 outside the image.
  uint32_t At(int x, int y) const;
};

// Rasterises `sprite` at its pixelsPerUnit: size * pixelsPerUnit pixels, at least 1x1, and at most
// kMaxRasterSide on a side (a larger sprite is drawn at a lower density).
RasterImage RasteriseShape(const Sprite& sprite);

constexpr int kMaxRasterSide = 4096;

}  // namespace pt
