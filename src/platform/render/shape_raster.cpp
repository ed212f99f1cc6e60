/*
 * Paints shape sprites and images into RGBA byte buffers on the CPU. For a shape, ShadeShape
 * measures each pixel's signed distance to the outline, turns it into coverage and hands the
 * colour to a callback; RasteriseShape stores the result in a new image, PaintShape blends it into
 * an existing one. Images are resized, transformed and blended by separate routines. Buffers hold
 * straight alpha, top row first, while filtering and blending work on premultiplied floats and
 * convert back on storing.
 */
#include "platform/render/shape_raster.h"

#include <SDL.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pt {
namespace {

// Signed distances in pixels: negative inside.

float BoxDistance(glm::vec2 p, glm::vec2 half) {
  // Folding by abs leaves one quadrant to solve. The first term is the distance outside, the
  // second the depth inside, and one of them is zero. With half (4,2), point (7,6) gives q (3,4)
  // and distance 5; point (3,0) gives q (-1,-2) and distance -1.
  const glm::vec2 q = glm::abs(p) - half;
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

float RoundBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
  // Shrinks the box by the radius and grows the result back, which rounds the corners. The radius
  // must not exceed the smaller half side; ShadeShape clamps it so.
  return BoxDistance(p, half - glm::vec2(radius)) - radius;
}

// A close estimate (exact on the axes), good enough for one-pixel edges and thin outlines.
float EllipseDistance(glm::vec2 p, glm::vec2 radii) {
  radii = glm::max(radii, glm::vec2(1e-4f));
  const float k0 = glm::length(p / radii);
  // k0 is 1 on the outline, and k1 scales the difference from 1 back to pixels. With radii (4,2)
  // and point (6,0), k0 is 1.5 and k1 is 0.375, giving 2. Near the centre k1 vanishes, so the
  // depth there is taken as the smaller radius.
  const float k1 = glm::length(p / (radii * radii));
  if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
  return k0 * (k0 - 1.0f) / k1;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 pa = p - a;
  const glm::vec2 ba = b - a;
  const float len2 = glm::dot(ba, ba);
  // Clamping the projection to 0..1 keeps the nearest point on the segment, so its ends are round.
  // A segment of no length is measured as its point a.
  const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(pa - ba * h);
}

// Even-odd inside test with the distance to the nearest edge.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
  const size_t n = v.size();
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  // j trails i and starts at the last point, so the closing edge is tested too.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    best = std::min(best, SegmentDistance(p, v[j], v[i]));
    // Counts the edges crossed by a ray going right from p. The comparison is strict on one side
    // only, so a vertex exactly at p's height is not counted for both edges passing through it,
    // and a horizontal edge never reaches the division below.
    if ((v[i].y > p.y) != (v[j].y > p.y)) {
      const float x = v[j].x + (p.y - v[j].y) * (v[i].x - v[j].x) / (v[i].y - v[j].y);
      if (p.x < x) inside = !inside;
    }
  }
  return inside ? -best : best;
}

float PolylineDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
  if (v.size() == 1) return glm::length(p - v[0]);
  float best = std::numeric_limits<float>::max();
  for (size_t i = 1; i < v.size(); ++i) best = std::min(best, SegmentDistance(p, v[i - 1], v[i]));
  return best;
}

// Fades over one pixel centred on the outline: distance -0.5 or less is full, 0 is half, 0.25 is a
// quarter, 0.5 or more is nothing.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

uint32_t RasterImage::At(int x, int y) const {
  // Coordinates outside the image read as transparent black; inside, red lands in the highest byte
  // and alpha in the lowest.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

namespace {

// Shades `sprite`'s shape over the pixel rectangle [x0, x1) x [y0, y1), `scale` pixels a world
// unit on each axis, its centre at pixel `centre` (x right, y down), mirrored by the flips; `put`
// gets each pixel's straight RGBA bytes and `run` a row's run of pixels that all get the same.
template <class Put, class Run>
void ShadeShape(const Sprite& sprite, glm::vec2 scale, glm::vec2 centre, bool flipX, bool flipY, int x0, int x1,
                int y0, int y1, Put&& put, Run&& run) {
  const ShapeStyle& style = sprite.shape;
  const glm::vec2 size = glm::max(sprite.size, glm::vec2(1e-4f));
  // Radius and outline width are single lengths, so they use the mean of both axis scales: 10 and
  // 20 pixels a unit count as 15.
  const float lengthScale = 0.5f * (scale.x + scale.y);
  const glm::vec2 localMin = sprite.LocalMin();
  const glm::vec2 halfPx = 0.5f * size * scale;
  const float outlinePx = std::max(style.outlineWidth, 0.0f) * lengthScale;

  std::vector<glm::vec2> pointsPx;
  pointsPx.reserve(style.points.size());
  // Moves the points into the frame used for distances, in pixels from the shape's centre. For a
  // 2x2 shape with its minimum at (-1,-1) and scale 10, point (1,0) becomes (20,10) - (10,10) =
  // (10,0).
  for (const glm::vec2& q : style.points) pointsPx.push_back((q - localMin) * scale - halfPx);

  const bool isLine = style.kind == ShapeKind::Line;
  const bool polyShape = style.kind == ShapeKind::Polygon || isLine;
  // A polygon needs three points, a line only one, which draws a dot. Otherwise neither callback
  // runs and the target keeps what it had.
  if (polyShape && (pointsPx.empty() || (style.kind == ShapeKind::Polygon && pointsPx.size() < 3))) return;

  // A line has no interior to fill, so it takes the outline colour, or the fill when the outline
  // is clear.
  const glm::vec4 strokeColour = style.outline.a > 0.0f ? style.outline : style.fill;
  const glm::vec4 edgeColour = isLine ? strokeColour : (outlinePx > 0.0f && style.outline.a > 0.0f ? style.outline : style.fill);
  // Each arm's half width is 12% of the smaller half side: 6 pixels for a half side of 50.
  const float crossHalfPx = 0.06f * std::min(halfPx.x, halfPx.y) * 2.0f;
  const float radiusPx = std::clamp(style.radius * lengthScale, 0.0f, std::min(halfPx.x, halfPx.y));

  // Pixel centre, origin at the shape's centre, y up.
  const auto at = [&](int x, int y) {
    // Rows count downwards while shapes are measured with y up, hence the swapped subtraction. A
    // flip mirrors the sampled position, which mirrors the picture about the shape's centre.
    const float px = float(x) + 0.5f - centre.x, py = centre.y - (float(y) + 0.5f);
    return glm::vec2(flipX ? -px : px, flipY ? -py : py);
  };
  const auto distanceAt = [&](glm::vec2 p) {
    switch (style.kind) {
      case ShapeKind::Box: return BoxDistance(p, halfPx);
      case ShapeKind::RoundBox: return RoundBoxDistance(p, halfPx, radiusPx);
      case ShapeKind::Circle: return glm::length(p) - std::min(halfPx.x, halfPx.y);
      case ShapeKind::Ellipse: return EllipseDistance(p, halfPx);
      case ShapeKind::Polygon: return PolygonDistance(p, pointsPx);
      // For a line the outline width is the full stroke, half on either side of the path.
      case ShapeKind::Line: return PolylineDistance(p, pointsPx) - 0.5f * outlinePx;
    }
    return 0.0f;
  };
  const auto shade = [&](glm::vec2 p, float d, uint8_t* out) {
    // Premultiplied colour of this pixel.
    glm::vec3 rgb(0.0f);
    float a = 0.0f;
    const float shapeCov = Coverage(d);
    if (isLine) {
      a = strokeColour.a * shapeCov;
      rgb = glm::vec3(strokeColour) * a;
    } else {
      // The outline lies inside the shape, so the fill starts outlinePx further in. With a 3 pixel
      // outline, d = -1 gives shape coverage 1 and inner coverage 0, all outline; d = -5 gives 1
      // for both, all fill.
      const float innerCov = outlinePx > 0.0f ? Coverage(d + outlinePx) : shapeCov;
      a = style.fill.a * innerCov;
      rgb = glm::vec3(style.fill) * a;
      if (style.placeholderCross) {
        const glm::vec2 c0(-halfPx.x, -halfPx.y), c1(halfPx.x, halfPx.y);
        const float dc = std::min(SegmentDistance(p, c0, c1), SegmentDistance(p, {c0.x, c1.y}, {c1.x, c0.y}));
        // Multiplying by the inner coverage keeps the cross off the outline band.
        const float crossCov = Coverage(dc - crossHalfPx) * innerCov;
        rgb *= 1.0f - crossCov;  // the cross is opaque black
        a = a * (1.0f - crossCov) + crossCov;
      }
      const float band = std::max(shapeCov - innerCov, 0.0f) * style.outline.a;
      // Fill and outline share the pixel's area without overlapping, so their premultiplied
      // colours are added rather than blended over each other.
      rgb += glm::vec3(style.outline) * band;
      a += band;
    }
    // Fully clear pixels keep the edge colour so filtering never darkens the rim.
    const glm::vec3 straight = a > 0.0f ? rgb / a : glm::vec3(edgeColour);
    out[0] = ToByte(straight.r);
    out[1] = ToByte(straight.g);
    out[2] = ToByte(straight.b);
    out[3] = ToByte(a);
  };

  // A box, rounded box or circle is convex, so along a row the pixels lying well inside its
  // outline (where every coverage is whole) are one run: only its ends are worked out pixel by
  // pixel, the run between gets the one colour they all have.
  const bool runs = !style.placeholderCross && (style.kind == ShapeKind::Box || style.kind == ShapeKind::RoundBox ||
                                                style.kind == ShapeKind::Circle);
  // Coverage is already whole half a pixel inside the outline band, so stopping a full pixel
  // inside leaves a margin. A 3 pixel outline gives -4.
  const float deep = -1.0f - outlinePx;
  uint8_t inside[4];
  // The huge negative distance yields the plain interior colour. The position is used only by the
  // placeholder cross, and that switches runs off.
  shade(glm::vec2(0.0f), -1e6f, inside);
  uint8_t px[4];
  for (int y = y0; y < y1; ++y) {
    // A row may leave and enter a polygon several times, so these shapes get no single run and
    // every pixel is measured.
    if (!runs) {
      for (int x = x0; x < x1; ++x) {
        const glm::vec2 p = at(x, y);
        shade(p, distanceAt(p), px);
        put(x, y, px);
      }
      continue;
    }
    int left = x0;
    for (; left < x1; ++left) {
      const glm::vec2 p = at(left, y);
      const float d = distanceAt(p);
      if (d < deep) break;
      shade(p, d, px);
      put(left, y, px);
    }
    // No pixel in this row was deep enough, so the loop above has already put them all.
    if (left == x1) continue;
    int right = x1 - 1;
    // The pixel at left is known to be deep, so the scan can stop there and the run holds at least
    // one pixel. Without that bound, narrow runs would be put twice.
    for (; right > left; --right) {
      const glm::vec2 p = at(right, y);
      const float d = distanceAt(p);
      if (d < deep) break;
      shade(p, d, px);
      put(right, y, px);
    }
    // The run's end is exclusive, hence the added 1.
    run(left, right + 1, y, inside);
  }
}

}  // namespace

RasterImage RasteriseShape(const Sprite& sprite) {
  const glm::vec2 size = glm::max(sprite.size, glm::vec2(1e-4f));
  float ppu = std::max(sprite.pixelsPerUnit, 1e-3f);
  const float longest = std::max(size.x, size.y) * ppu;
  // Both axes share the reduced density, so an oversized shape loses detail but keeps its
  // proportions.
  if (longest > float(kMaxRasterSide)) ppu *= float(kMaxRasterSide) / longest;

  RasterImage img;
  // Rounding could give 0 for a thin shape; at least one pixel is kept on each axis.
  img.width = std::clamp(int(std::lround(size.x * ppu)), 1, kMaxRasterSide);
  img.height = std::clamp(int(std::lround(size.y * ppu)), 1, kMaxRasterSide);
  img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);

  // Work in pixels; the rounding of the image size may stretch the axes a hair apart.
  const glm::vec2 scale(float(img.width) / size.x, float(img.height) / size.y);
  const glm::vec2 centre = 0.5f * size * scale;
  const auto pixel = [&](int x, int y) { return &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4]; };
  // Pixels are copied, not blended, which preserves the edge colour that fully clear pixels carry;
  // BlendOver would skip them and leave black.
  ShadeShape(
      sprite, scale, centre, false, false, 0, img.width, 0, img.height,
      [&](int x, int y, const uint8_t* px) { std::memcpy(pixel(x, y), px, 4); },
      [&](int from, int to, int y, const uint8_t* px) {
        for (int x = from; x < to; ++x) std::memcpy(pixel(x, y), px, 4);
      });
  return img;
}

}  // namespace pt

// Images -----------------------------------------------------------------------------------------

namespace pt {
namespace {
// Scales colour by alpha so that clear pixels add no colour to sums: bytes (255,0,0,128) become
// about (0.5,0,0,0.5).
glm::vec4 Premultiplied(const uint8_t* p) {
  const float a = float(p[3]) / 255.0f;
  return {float(p[0]) / 255.0f * a, float(p[1]) / 255.0f * a, float(p[2]) / 255.0f * a, a};
}

void StoreStraight(uint8_t* out, glm::vec4 pm) {
  const float a = std::clamp(pm.a, 0.0f, 1.0f);
  // Undoes the premultiplication; with no alpha there is no colour to recover, so black is stored.
  const glm::vec3 c = a > 0.0f ? glm::vec3(pm) / a : glm::vec3(0.0f);
  out[0] = uint8_t(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f));
  out[1] = uint8_t(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f));
  out[2] = uint8_t(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f));
  out[3] = uint8_t(std::lround(a * 255.0f));
}

// Blends the straight-alpha pixel `in`, tinted by `tintPm` (premultiplied), over `out`. An opaque
// pixel untinted (`white`) lands as it is: what the blend gives it, without the sums.
void BlendOver(uint8_t* out, const uint8_t* in, const glm::vec4& tintPm, bool white) {
  if (in[3] == 255 && white) {
    std::memcpy(out, in, 4);
    return;
  }
  // The product of two premultiplied colours is premultiplied as well, so the tint's alpha fades
  // colour and alpha together.
  const glm::vec4 sp = Premultiplied(in) * tintPm;
  if (sp.a <= 0.0f) return;
  // An opaque source hides what is below and a clear target adds nothing, so both cases store the
  // source directly. Otherwise half-clear red over opaque blue gives (0.5,0,0,0.5) + 0.5 *
  // (0,0,1,1) = (0.5,0,0.5,1).
  if (sp.a >= 1.0f || out[3] == 0) StoreStraight(out, sp);
  else StoreStraight(out, sp + Premultiplied(out) * (1.0f - sp.a));
}

// Bilinear sample in premultiplied alpha at pixel coordinates (centres at +0.5); transparent
// outside the image.
glm::vec4 SampleBilinear(const RasterImage& img, glm::vec2 p) {
  // Shifts so that whole numbers fall on pixel centres: x 2.75 becomes 2.25, weighing column 2 by
  // 0.75 and column 3 by 0.25.
  const float fx = p.x - 0.5f, fy = p.y - 0.5f;
  // Uses floor because a plain cast rounds towards zero and would turn -0.25 into 0 instead of -1.
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  glm::vec4 acc(0.0f);
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      const int x = x0 + dx, y = y0 + dy;
      // Skipped taps are not made up for in the weights, so samples fade out across the border.
      // Callers wanting firm edges clamp the position first.
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const float w = (dx ? tx : 1.0f - tx) * (dy ? ty : 1.0f - ty);
      acc += w * Premultiplied(&img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4]);
    }
  return acc;
}
}  // namespace

RasterImage BlankImage(int width, int height) {
  RasterImage img;
  // Sizes are forced into 0..kMaxRasterSide, so callers must read the size from the result rather
  // than assume the one requested.
  img.width = std::clamp(width, 0, kMaxRasterSide);
  img.height = std::clamp(height, 0, kMaxRasterSide);
  img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);
  return img;
}

RasterImage ResizeImage(const RasterImage& src, int width, int height) {
  RasterImage dst = BlankImage(width, height);
  if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return dst;
  const float sx = float(src.width) / float(dst.width), sy = float(src.height) / float(dst.height);
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x) {
      glm::vec4 acc(0.0f);
      // Bilinear sampling serves only when neither axis shrinks; otherwise every source pixel
      // under the target pixel is averaged, so none is missed.
      if (sx <= 1.0f && sy <= 1.0f) {
        // Bilinear fades to transparent past the outermost centres; clamp instead at the edges.
        const glm::vec2 c = glm::clamp(glm::vec2((float(x) + 0.5f) * sx, (float(y) + 0.5f) * sy), glm::vec2(0.5f),
                                       glm::vec2(float(src.width) - 0.5f, float(src.height) - 0.5f));
        acc = SampleBilinear(src, c);
      } else {
        // The source rectangle this pixel covers, weighted by overlap.
        const float x0 = float(x) * sx, x1 = x0 + sx, y0 = float(y) * sy, y1 = y0 + sy;
        float total = 0.0f;
        for (int v = int(y0); v < std::min(int(std::ceil(y1)), src.height); ++v) {
          const float wy = std::min(y1, float(v + 1)) - std::max(y0, float(v));
          for (int u = int(x0); u < std::min(int(std::ceil(x1)), src.width); ++u) {
            const float w = wy * (std::min(x1, float(u + 1)) - std::max(x0, float(u)));
            if (w <= 0.0f) continue;
            acc += w * Premultiplied(&src.rgba[(size_t(v) * size_t(src.width) + size_t(u)) * 4]);
            total += w;
          }
        }
        // Divides by the weight actually gathered, so a rectangle cut short at the source's edge
        // does not come out fainter.
        if (total > 0.0f) acc /= total;
      }
      StoreStraight(&dst.rgba[(size_t(y) * size_t(dst.width) + size_t(x)) * 4], acc);
    }
  return dst;
}

void PaintImage(RasterImage& dst, const RasterImage& srcIn, const glm::mat3& dstFromSrcIn, const glm::vec4& tint) {
  if (srcIn.width <= 0 || srcIn.height <= 0 || dst.width <= 0 || dst.height <= 0) return;
  // A whole-pixel shift needs no sampling: blend the rows straight (big backgrounds are painted so).
  const glm::mat3& m = dstFromSrcIn;
  // glm matrices are indexed by column first, so column 2 holds the translation.
  const float ox = m[2][0], oy = m[2][1];
  if (m[0][0] == 1.0f && m[1][1] == 1.0f && m[0][1] == 0.0f && m[1][0] == 0.0f && ox == std::round(ox) &&
      oy == std::round(oy)) {
    const int dx = int(ox), dy = int(oy);
    const glm::vec4 tintPm(glm::vec3(tint) * tint.a, tint.a);
    const bool white = tint == glm::vec4(1.0f);
    // Clips to both images at once. With dx = -3, painting starts at target column 0 and reads
    // source column 3.
    for (int y = std::max(0, dy); y < std::min(dst.height, dy + srcIn.height); ++y)
      for (int x = std::max(0, dx); x < std::min(dst.width, dx + srcIn.width); ++x) {
        const uint8_t* in = &srcIn.rgba[(size_t(y - dy) * size_t(srcIn.width) + size_t(x - dx)) * 4];
        if (in[3] == 0) continue;
        BlendOver(&dst.rgba[(size_t(y) * size_t(dst.width) + size_t(x)) * 4], in, tintPm, white);
      }
    return;
  }
  // Shrinking by more than half with bilinear taps would alias: shrink the source first.
  const float scaleX = glm::length(glm::vec2(dstFromSrcIn[0])), scaleY = glm::length(glm::vec2(dstFromSrcIn[1]));
  const RasterImage* src = &srcIn;
  RasterImage shrunk;
  glm::mat3 dstFromSrc = dstFromSrcIn;
  if (scaleX < 0.5f || scaleY < 0.5f) {
    // An axis that is being enlarged keeps its source size here; the sampling below does the
    // enlarging.
    const int w = std::max(1, int(std::lround(float(srcIn.width) * std::min(scaleX, 1.0f))));
    const int h = std::max(1, int(std::lround(float(srcIn.height) * std::min(scaleY, 1.0f))));
    shrunk = ResizeImage(srcIn, w, h);
    src = &shrunk;
    // Maps shrunk pixels back to source pixels so the picture lands in the same place. A width of
    // 100 at scale 0.3 shrinks to 30, the factor here is 3.33, and the remaining scale is 1.
    glm::mat3 srcFromShrunk(1.0f);
    srcFromShrunk[0][0] = float(srcIn.width) / float(w);
    srcFromShrunk[1][1] = float(srcIn.height) / float(h);
    dstFromSrc = dstFromSrcIn * srcFromShrunk;
  }
  const glm::mat3 srcFromDst = glm::inverse(dstFromSrc);
  // The destination rectangle the source covers.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const glm::vec2 c : {glm::vec2(0.0f), glm::vec2(float(src->width), 0.0f),
                            glm::vec2(0.0f, float(src->height)), glm::vec2(float(src->width), float(src->height))}) {
    const glm::vec2 d(dstFromSrc * glm::vec3(c, 1.0f));
    lo = glm::min(lo, d);
    hi = glm::max(hi, d);
  }
  const int x0 = std::max(0, int(std::floor(lo.x))), x1 = std::min(dst.width, int(std::ceil(hi.x)));
  const int y0 = std::max(0, int(std::floor(lo.y))), y1 = std::min(dst.height, int(std::ceil(hi.y)));
  const glm::vec4 tintPm(glm::vec3(tint) * tint.a, tint.a);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Works backwards from each target pixel's centre to the source, so no target pixel is left
      // as a hole.
      const glm::vec2 s(srcFromDst * glm::vec3(float(x) + 0.5f, float(y) + 0.5f, 1.0f));
      // Under rotation the covering rectangle also holds pixels beyond the image's slanted edges;
      // those are left alone.
      if (s.x < 0.0f || s.y < 0.0f || s.x > float(src->width) || s.y > float(src->height)) continue;
      // Holds the sample within the outermost pixel centres, where SampleBilinear would otherwise
      // start to fade.
      const glm::vec2 c = glm::clamp(s, glm::vec2(0.5f), glm::vec2(float(src->width) - 0.5f, float(src->height) - 0.5f));
      const glm::vec4 sp = SampleBilinear(*src, c) * tintPm;
      if (sp.a <= 0.0f) continue;
      uint8_t* out = &dst.rgba[(size_t(y) * size_t(dst.width) + size_t(x)) * 4];
      const glm::vec4 dp = Premultiplied(out);
      StoreStraight(out, sp + dp * (1.0f - sp.a));
    }
}

bool PaintShape(RasterImage& dst, const Sprite& shape, const glm::mat3& dstFromLocal, const glm::vec4& tint,
                int rowFrom, int rowTo) {
  const glm::mat3& m = dstFromLocal;
  // Pixels are shaded along the target's axes, so rotation or shear cannot be handled. False means
  // nothing was painted and the caller must use another way; true also covers a shape with nothing
  // to show.
  if (m[0][1] != 0.0f || m[1][0] != 0.0f) return false;
  const glm::vec2 scale(std::abs(m[0][0]), std::abs(m[1][1]));
  if (dst.width <= 0 || dst.height <= 0 || scale.x < 1e-6f || scale.y < 1e-6f) return true;
  const glm::vec2 size = glm::max(shape.size, glm::vec2(1e-4f));
  const glm::vec2 centre(m * glm::vec3(shape.LocalMin() + 0.5f * size, 1.0f));
  const glm::vec2 halfPx = 0.5f * size * scale;
  // The one-pixel edge reaches half a pixel past the shape.
  const int x0 = std::max(0, int(std::floor(centre.x - halfPx.x)) - 1);
  const int x1 = std::min(dst.width, int(std::ceil(centre.x + halfPx.x)) + 1);
  // Only rows in [rowFrom, rowTo) are touched, so a picture can be painted in bands: a pixel's
  // shade depends on its position, not on where the band starts.
  const int y0 = std::max({0, rowFrom, int(std::floor(centre.y - halfPx.y)) - 1});
  const int y1 = std::min({dst.height, rowTo, int(std::ceil(centre.y + halfPx.y)) + 1});
  if (x0 >= x1 || y0 >= y1) return true;
  const glm::vec4 tintPm(glm::vec3(tint) * tint.a, tint.a);
  const bool white = tint == glm::vec4(1.0f);
  const auto put = [&](int x, int y, const uint8_t* in) {
    if (in[3] == 0) return;
    BlendOver(&dst.rgba[(size_t(y) * size_t(dst.width) + size_t(x)) * 4], in, tintPm, white);
  };
  // ShadeShape already takes local y as up and rows as going down, so a negative y scale is the
  // unflipped case and a positive one flips.
  ShadeShape(shape, scale, centre, m[0][0] < 0.0f, m[1][1] > 0.0f, x0, x1, y0, y1, put,
             [&](int from, int to, int y, const uint8_t* in) {
               for (int x = from; x < to; ++x) put(x, y, in);
             });
  return true;
}

RasterImage ImageFromSurface(SDL_Surface* surface) {
  RasterImage img;
  // A null surface or a failed conversion returns an image of size 0x0.
  if (!surface) return img;
  // RGBA32 means bytes in the order R, G, B, A whatever the machine's endianness, matching
  // RasterImage. The converted copy is freed below; the caller's surface is left to the caller.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return img;
  img = BlankImage(rgba->w, rgba->h);
  // Copied row by row because a surface's pitch may include padding. If BlankImage cut the size
  // down, only the top left part is kept.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&img.rgba[size_t(y) * size_t(img.width) * 4], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                size_t(img.width) * 4);
  SDL_FreeSurface(rgba);
  return img;
}

}  // namespace pt
