#include "platform/render/shape_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pt {
namespace {

// Signed distances in pixels: negative inside.

float BoxDistance(glm::vec2 p, glm::vec2 half) {
  const glm::vec2 q = glm::abs(p) - half;
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f);
}

float RoundBoxDistance(glm::vec2 p, glm::vec2 half, float radius) {
  return BoxDistance(p, half - glm::vec2(radius)) - radius;
}

// A close estimate (exact on the axes), good enough for one-pixel edges and thin outlines.
float EllipseDistance(glm::vec2 p, glm::vec2 radii) {
  radii = glm::max(radii, glm::vec2(1e-4f));
  const float k0 = glm::length(p / radii);
  const float k1 = glm::length(p / (radii * radii));
  if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
  return k0 * (k0 - 1.0f) / k1;
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 pa = p - a;
  const glm::vec2 ba = b - a;
  const float len2 = glm::dot(ba, ba);
  const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(pa - ba * h);
}

// Even-odd inside test with the distance to the nearest edge.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& v) {
  const size_t n = v.size();
  float best = std::numeric_limits<float>::max();
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    best = std::min(best, SegmentDistance(p, v[j], v[i]));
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

float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

uint32_t RasterImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

RasterImage RasteriseShape(const Sprite& sprite) {
  const ShapeStyle& style = sprite.shape;
  const glm::vec2 size = glm::max(sprite.size, glm::vec2(1e-4f));
  float ppu = std::max(sprite.pixelsPerUnit, 1e-3f);
  const float longest = std::max(size.x, size.y) * ppu;
  if (longest > float(kMaxRasterSide)) ppu *= float(kMaxRasterSide) / longest;

  RasterImage img;
  img.width = std::clamp(int(std::lround(size.x * ppu)), 1, kMaxRasterSide);
  img.height = std::clamp(int(std::lround(size.y * ppu)), 1, kMaxRasterSide);
  img.rgba.assign(size_t(img.width) * size_t(img.height) * 4, 0);

  // Work in pixels; the rounding of the image size may stretch the axes a hair apart.
  const glm::vec2 scale(float(img.width) / size.x, float(img.height) / size.y);
  const float lengthScale = 0.5f * (scale.x + scale.y);
  const glm::vec2 localMin = sprite.LocalMin();
  const glm::vec2 halfPx = 0.5f * size * scale;
  const float outlinePx = std::max(style.outlineWidth, 0.0f) * lengthScale;

  std::vector<glm::vec2> pointsPx;
  pointsPx.reserve(style.points.size());
  for (const glm::vec2& q : style.points) pointsPx.push_back((q - localMin) * scale - halfPx);

  const bool isLine = style.kind == ShapeKind::Line;
  const bool polyShape = style.kind == ShapeKind::Polygon || isLine;
  if (polyShape && (pointsPx.empty() || (style.kind == ShapeKind::Polygon && pointsPx.size() < 3))) return img;

  const glm::vec4 strokeColour = style.outline.a > 0.0f ? style.outline : style.fill;
  const glm::vec4 edgeColour = isLine ? strokeColour : (outlinePx > 0.0f && style.outline.a > 0.0f ? style.outline : style.fill);
  const float crossHalfPx = 0.06f * std::min(halfPx.x, halfPx.y) * 2.0f;

  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      // Pixel centre, origin at the image centre, y up.
      const glm::vec2 p(float(x) + 0.5f - halfPx.x, halfPx.y - (float(y) + 0.5f));
      float d = 0.0f;
      switch (style.kind) {
        case ShapeKind::Box: d = BoxDistance(p, halfPx); break;
        case ShapeKind::RoundBox: {
          const float r = std::clamp(style.radius * lengthScale, 0.0f, std::min(halfPx.x, halfPx.y));
          d = RoundBoxDistance(p, halfPx, r);
          break;
        }
        case ShapeKind::Circle: d = glm::length(p) - std::min(halfPx.x, halfPx.y); break;
        case ShapeKind::Ellipse: d = EllipseDistance(p, halfPx); break;
        case ShapeKind::Polygon: d = PolygonDistance(p, pointsPx); break;
        case ShapeKind::Line: d = PolylineDistance(p, pointsPx) - 0.5f * outlinePx; break;
      }

      // Premultiplied colour of this pixel.
      glm::vec3 rgb(0.0f);
      float a = 0.0f;
      const float shapeCov = Coverage(d);
      if (isLine) {
        a = strokeColour.a * shapeCov;
        rgb = glm::vec3(strokeColour) * a;
      } else {
        const float innerCov = outlinePx > 0.0f ? Coverage(d + outlinePx) : shapeCov;
        a = style.fill.a * innerCov;
        rgb = glm::vec3(style.fill) * a;
        if (style.placeholderCross) {
          const glm::vec2 c0(-halfPx.x, -halfPx.y), c1(halfPx.x, halfPx.y);
          const float dc = std::min(SegmentDistance(p, c0, c1), SegmentDistance(p, {c0.x, c1.y}, {c1.x, c0.y}));
          const float crossCov = Coverage(dc - crossHalfPx) * innerCov;
          rgb *= 1.0f - crossCov;  // the cross is opaque black
          a = a * (1.0f - crossCov) + crossCov;
        }
        const float band = std::max(shapeCov - innerCov, 0.0f) * style.outline.a;
        rgb += glm::vec3(style.outline) * band;
        a += band;
      }

      uint8_t* out = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
      // Fully clear pixels keep the edge colour so filtering never darkens the rim.
      const glm::vec3 straight = a > 0.0f ? rgb / a : glm::vec3(edgeColour);
      out[0] = ToByte(straight.r);
      out[1] = ToByte(straight.g);
      out[2] = ToByte(straight.b);
      out[3] = ToByte(a);
    }
  }
  return img;
}

}  // namespace pt
