#include "platform/render/renderer.h"

#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/render/render_system.h"

#include <algorithm>
#include <limits>

namespace pt {
namespace {
const SpriteTable* CurrentTable() {
  Engine* engine = Engine::Current();
  const RenderSystem* system = engine ? engine->GetSystem<RenderSystem>() : nullptr;
  return system ? &system->Sprites() : nullptr;
}

Bounds2D EmptyAt(const Transform& t) {
  const glm::vec2 p(t.Position());
  return {p, p};
}
}  // namespace

Bounds2D SpriteWorldBounds(const Sprite& sprite, const glm::mat4& world, bool flipX, bool flipY) {
  const glm::vec2 lo = sprite.LocalMin(), hi = sprite.LocalMax();
  const glm::vec2 mirror(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
  Bounds2D b{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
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
  m_cached = nullptr;
  m_cachedSerial = 0;
}

const Sprite* SpriteSlot::Resolve(const SpriteTable& table) const {
  if (m_cachedSerial != table.Serial()) {
    m_cached = m_name.empty() ? nullptr : &table.FindOrPlaceholder(m_name);
    m_cachedSerial = table.Serial();
  }
  return m_cached;
}

const Sprite* SpriteSlot::Resolve() const {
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
  m_sprite.Set(std::move(sprite));
  r.Field("color", m_color);
  r.Field("flipX", m_flipX);
  r.Field("flipY", m_flipY);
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
