#pragma once
// Turns a shape sprite into RGBA pixels on the CPU, with smooth (one pixel wide) edges, so the
// same picture comes out under every SDL renderer, the software one included.
#include "platform/render/sprite_table.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

struct SDL_Surface;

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

// A transparent width x height image (sides clamped to 0..kMaxRasterSide).
RasterImage BlankImage(int width, int height);

// Paints the shape sprite `shape` over `dst` straight at the pixels it lands on, `dstFromLocal`
// mapping its local world units to destination pixel coordinates (x right, y down), each colour
// multiplied by `tint`: its edges are smoothed where they fall, with no picture in between to
// resample. Only for a mapping without rotation (mirrors and unequal axes are fine); false, with
// nothing painted, for any other. Only the rows [rowFrom, rowTo) are touched, so several threads
// may paint one picture band by band.
bool PaintShape(RasterImage& dst, const Sprite& shape, const glm::mat3& dstFromLocal, const glm::vec4& tint,
                int rowFrom = 0, int rowTo = kMaxRasterSide);

// An SDL surface's pixels as straight-alpha RGBA rows from the top; empty when it cannot be
// converted.
RasterImage ImageFromSurface(SDL_Surface* surface);

// `src` resized to width x height: averaged over the source area when shrinking, bilinear when
// growing, in premultiplied alpha so transparent pixels do not darken the edges.
RasterImage ResizeImage(const RasterImage& src, int width, int height);

// Paints `src` over `dst` ("over", straight alpha) with `dstFromSrc` mapping source pixel
// coordinates (x right, y down, pixel centres at +0.5) to destination pixel coordinates, each
// source colour multiplied by `tint`. Sampling is bilinear, with the source shrunk first when the
// mapping shrinks it a lot.
void PaintImage(RasterImage& dst, const RasterImage& src, const glm::mat3& dstFromSrc, const glm::vec4& tint);

}  // namespace pt
