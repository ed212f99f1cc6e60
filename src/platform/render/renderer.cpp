/*
 * Turns the fields of sprites, lines and masks into draw calls and world rectangles. Sprite names
 * pass through SpriteSlot, which looks them up in a table and keeps the pointer until the table's
 * serial changes. Drawing takes the table from the DrawContext, while bounds asked for outside a
 * draw take it from the current render system and shrink to a point when there is none. Lines need
 * no table: their points become world triangles in a buffer that Draw refills on each call.
 */
#include "platform/render/renderer.h"

#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pt {
namespace {
const SpriteTable* CurrentTable() {
  const RenderSystem* system = RenderSystem::Current();
  return system ? &system->Sprites() : nullptr;
}

// Zero size but not void: Bounds2D counts its edges, so this rectangle still contains its own
// point and intersects a rectangle lying over it.
Bounds2D EmptyAt(const Transform& t) {
  const glm::vec2 p(t.Position());
  return {p, p};
}
}  // namespace

Bounds2D SpriteWorldBounds(const Sprite& sprite, const glm::mat4& world, bool flipX, bool flipY) {
  const glm::vec2 lo = sprite.LocalMin(), hi = sprite.LocalMax();
  // Mirroring happens before the world matrix and about the local origin, not the sprite's middle:
  // a sprite spanning x 0..2 flips to -2..0.
  const glm::vec2 mirror(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
  Bounds2D b{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
  // All four corners are needed, since under rotation any of them can be the extreme. A square
  // from -1 to 1 turned by 45 degrees reaches about 1.41 each way.
  for (const glm::vec2 corner : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
    const glm::vec2 w(world * glm::vec4(corner * mirror, 0.0f, 1.0f));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

// SpriteSlot --------------------------------------------------------------------------------------

void SpriteSlot::Set(std::string name) {
  m_name = std::move(name);
  // The cached pointer belongs to the old name. Serial 0 marks it as stale, so the next Resolve
  // searches again for a table whose serial is not 0. A direct sprite stays in force and still
  // wins over the new name.
  m_cached = nullptr;
  m_cachedSerial = 0;
}

const Sprite* SpriteSlot::Resolve(const SpriteTable& table) const {
  if (m_direct) return m_direct;
  if (m_cachedSerial != table.Serial()) {
    m_cached = m_name.empty() ? nullptr : &table.FindOrPlaceholder(m_name);
    m_cachedSerial = table.Serial();
  }
  return m_cached;
}

const Sprite* SpriteSlot::Resolve() const {
  // Checked before the table, so a direct sprite resolves even with no render system running.
  if (m_direct) return m_direct;
  const SpriteTable* table = CurrentTable();
  return table ? Resolve(*table) : nullptr;
}

// Renderers ---------------------------------------------------------------------------------------

void Renderer::ReadFields(FieldReader& r) { r.Field("sortingOrder", m_sortingOrder); }

Bounds2D SpriteRenderer::Bounds() const {
  const pt::Sprite* sprite = SpriteData();
  if (!sprite) return EmptyAt(GetTransform());
  return SpriteWorldBounds(*sprite, GetTransform().LocalToWorldMatrix(), m_flipX, m_flipY);
}

void SpriteRenderer::Draw(DrawContext& ctx) const {
  const pt::Sprite* sprite = m_sprite.Resolve(ctx.Sprites());
  if (!sprite || m_color.a <= 0.0f) return;
  ctx.DrawSprite(*sprite, GetTransform().LocalToWorldMatrix(), m_color, m_flipX, m_flipY);
}

void SpriteRenderer::ReadFields(FieldReader& r) {
  Renderer::ReadFields(r);
  std::string sprite = m_sprite.Name();
  r.Field("sprite", sprite);
  // Goes through Set so that the sprite cached for the previous name is dropped with it.
  m_sprite.Set(std::move(sprite));
  r.Field("color", m_color);
  r.Field("flipX", m_flipX);
  r.Field("flipY", m_flipY);
}

std::vector<glm::vec2> LineRenderer::WorldTriangles() const {
  std::vector<glm::vec2> out;
  WorldTriangles(out);
  return out;
}

void LineRenderer::WorldTriangles(std::vector<glm::vec2>& out) const {
  out.clear();
  const size_t n = m_points.size();
  if (n < 2 || m_width <= 0.0f) return;
  const glm::mat4 world = GetTransform().LocalToWorldMatrix();
  const auto toWorld = [&](glm::vec2 p) { return glm::vec2(world * glm::vec4(p, 0.0f, 1.0f)); };
  const float half = 0.5f * m_width;
  // Four points give three segments, or four when looped. Looping two points would only retrace
  // the same segment, so it counts as open.
  const size_t segments = m_loop && n > 2 ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const glm::vec2 a = m_points[i], b = m_points[(i + 1) % n];
    const glm::vec2 d = b - a;
    const float len = glm::length(d);
    // Repeated points have no direction, and dividing by their length below would fail.
    if (len <= 1e-6f) continue;
    // The normal is scaled to half the width in local space, before the transform, so the stroke
    // scales with the object. From (0,0) to (4,0) with width 2, side is (0,1) and the quad spans y
    // -1 to 1.
    const glm::vec2 side = glm::vec2(-d.y, d.x) / len * half;
    const glm::vec2 q[4] = {toWorld(a + side), toWorld(b + side), toWorld(b - side), toWorld(a - side)};
    out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
  // Round joints: a small fan at every point where two segments meet, so bends have no notch.
  constexpr int kFan = 8;
  // An open line of four points has joints at 1 and 2 only, leaving its ends square; a loop has
  // one at every point.
  const size_t firstJoint = m_loop && n > 2 ? 0 : 1, lastJoint = m_loop && n > 2 ? n : n - 1;
  for (size_t j = firstJoint; j < lastJoint; ++j) {
    const glm::vec2 c = m_points[j];
    for (int k = 0; k < kFan; ++k) {
      const float t0 = 6.2831853f * float(k) / kFan, t1 = 6.2831853f * float(k + 1) / kFan;
      out.insert(out.end(), {toWorld(c), toWorld(c + half * glm::vec2(std::cos(t0), std::sin(t0))),
                             toWorld(c + half * glm::vec2(std::cos(t1), std::sin(t1)))});
    }
  }
}

void LineRenderer::Draw(DrawContext& ctx) const {
  if (m_color.a <= 0.0f) return;
  WorldTriangles(m_triangles);
  if (!m_triangles.empty()) ctx.DrawTriangles(m_triangles, m_color);
}

void LineRenderer::ReadFields(FieldReader& r) {
  Renderer::ReadFields(r);
  r.Field("points", m_points);
  float width = m_width;
  r.Field("width", width);
  // SetWidth turns a negative value into 0, which WorldTriangles relies on to mean nothing to
  // draw.
  SetWidth(width);
  r.Field("color", m_color);
  r.Field("loop", m_loop);
}

void SortingGroup::ReadFields(FieldReader& r) { r.Field("sortingOrder", m_sortingOrder); }

// Masks -------------------------------------------------------------------------------------------

Bounds2D SpriteMask::Bounds() const {
  const SpriteTable* table = CurrentTable();
  return table ? Bounds(*table) : EmptyAt(GetTransform());
}

Bounds2D SpriteMask::Bounds(const SpriteTable& table) const {
  const pt::Sprite* sprite = m_sprite.Resolve(table);
  if (!sprite) return EmptyAt(GetTransform());
  return SpriteWorldBounds(*sprite, GetTransform().LocalToWorldMatrix(), false, false);
}

void SpriteMask::ReadFields(FieldReader& r) {
  std::string sprite = m_sprite.Name();
  r.Field("sprite", sprite);
  m_sprite.Set(std::move(sprite));
  r.Field("isCustomRangeActive", m_customRange);
  r.Field("frontSortingOrder", m_frontOrder);
  r.Field("backSortingOrder", m_backOrder);
}

}  // namespace pt
