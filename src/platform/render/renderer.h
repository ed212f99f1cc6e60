#pragma once
// What the game attaches to objects to be drawn: renderers with a sorting order (sprites and
// lines), sorting groups that draw a subtree as one unit, and sprite masks that show part of the
// picture only where they cover; and the DrawContext they draw through, which also draws in
// screen space for overlays (overlay.h). The order everything is drawn in is in draw_order.h.
#include "platform/engine/component_registry.h"
#include "platform/render/sprite_table.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace pt {

// An axis-aligned rectangle in world units.
struct Bounds2D {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 Center() const { return 0.5f * (min + max); }
  glm::vec2 Size() const { return max - min; }
  // True when `p` lies inside or on the edge.
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  // True when the two rectangles share any point.
  bool Intersects(const Bounds2D& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
};

// The world rectangle around `sprite` placed by `world` (the object's full transform), mirrored
// about the object's origin by the flips.
Bounds2D SpriteWorldBounds(const Sprite& sprite, const glm::mat4& world, bool flipX, bool flipY);

// One corner of a textured triangle: a world point and where it falls on the sprite's picture
// (0..1 across, v from the top).
struct SpriteVertex {
  glm::vec2 world{0.0f};
  glm::vec2 uv{0.0f};
};

// Where renderers draw during the render system's draw pass.
class DrawContext {
 public:
  virtual ~DrawContext() = default;
  // The table sprite names refer to.
  virtual const SpriteTable& Sprites() const = 0;
  // Draws `sprite` placed by `world`, tinted by `color` (with alpha), mirrored about the object's
  // origin by the flips.
  virtual void DrawSprite(const Sprite& sprite, const glm::mat4& world, const glm::vec4& color, bool flipX,
                          bool flipY) = 0;
  // Draws `sprite` stretched over the screen rectangle [minPx, maxPx] in reference pixels
  // (1280x720, bottom-left origin, y up), tinted by `color`. The sprite's pivot plays no part.
  virtual void DrawSpriteScreen(const Sprite& sprite, glm::vec2 minPx, glm::vec2 maxPx, const glm::vec4& color) = 0;
  // Clips what is drawn from now on to [minPx, maxPx] in reference pixels, intersected with the
  // clip already pushed; undone by PopScreenClip. Clips nest.
  virtual void PushScreenClip(glm::vec2 minPx, glm::vec2 maxPx) = 0;
  // Restores the clip in force before the matching PushScreenClip; does nothing when none is pushed.
  virtual void PopScreenClip() = 0;
  // Fills the triangles `worldTriangles` (three world points each; a trailing partial triangle is
  // ignored) with `color`. Used by the line renderer; the default draws nothing.
  virtual void DrawTriangles(const std::vector<glm::vec2>& worldTriangles, const glm::vec4& color) {
    (void)worldTriangles;
    (void)color;
  }
  // Draws triangles cut from `sprite`'s picture: every three `indices` pick the corners of one
  // triangle from `vertices` (a trailing partial triangle, or one naming a vertex that is not
  // there, is left out), tinted by `color`. Used by skeleton meshes; the default draws nothing.
  virtual void DrawSpriteTriangles(const Sprite& sprite, const std::vector<SpriteVertex>& vertices,
                                   const std::vector<int>& indices, const glm::vec4& color) {
    (void)sprite;
    (void)vertices;
    (void)indices;
    (void)color;
  }
};

// A sprite chosen by name, looked up in the table of the running render system and remembered
// until the name or the table changes.
class SpriteSlot {
 public:
  // The chosen sprite's name; "" when none.
  const std::string& Name() const { return m_name; }
  // Chooses a sprite by name; "" chooses none.
  void Set(std::string name);
  // Chooses a sprite that is not in the table (a writable texture's, a text sprite); it must
  // outlive its use here. nullptr goes back to the name.
  void SetDirect(const Sprite* sprite) { m_direct = sprite; }
  // The sprite drawn from `table`: the named one, the placeholder for a name the table lacks, or
  // nullptr when no name is set.
  const Sprite* Resolve(const SpriteTable& table) const;
  // The same from the current engine's render system; nullptr when there is none.
  const Sprite* Resolve() const;

 private:
  std::string m_name;
  const Sprite* m_direct = nullptr;
  mutable const Sprite* m_cached = nullptr;
  mutable uint64_t m_cachedSerial = 0;
};

// The base of everything drawn. A disabled renderer, or one on an inactive object, is not drawn.
class Renderer : public Component {
 public:
  // Order within its sorting group (or among ungrouped renderers): higher draws later, on top.
  int SortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }

  // Draws this renderer; called by the render system in sorted order.
  virtual void Draw(DrawContext& ctx) const = 0;

  // Reads "sortingOrder".
  void ReadFields(FieldReader& r) override;

 private:
  int m_sortingOrder = 0;
};

// Draws one sprite from the table at its object's transform.
class SpriteRenderer : public Renderer {
  PT_COMPONENT(SpriteRenderer)
 public:
  // The sprite's name; "" when none is set.
  const std::string& Sprite() const { return m_sprite.Name(); }
  // Chooses the sprite by name; an unknown name draws the placeholder.
  void SetSprite(std::string name) { m_sprite.Set(std::move(name)); }
  // Draws nothing from now on.
  void ClearSprite() {
    m_sprite.Set("");
    m_sprite.SetDirect(nullptr);
  }
  // Shows `sprite` itself, one not in the table (WritableTexture::AsSprite(), a text sprite),
  // over any name until cleared or given nullptr; it must outlive the renderer's use of it.
  void SetSpriteData(const pt::Sprite* sprite) { m_sprite.SetDirect(sprite); }
  // The sprite drawn: the named one, the placeholder for an unknown name, nullptr when no sprite is
  // set or no render system runs.
  const pt::Sprite* SpriteData() const { return m_sprite.Resolve(); }

  // Tint, multiplied into the sprite's colours, with alpha.
  const glm::vec4& Color() const { return m_color; }
  void SetColor(const glm::vec4& color) { m_color = color; }
  // Mirrors the sprite about the object's origin.
  bool FlipX() const { return m_flipX; }
  void SetFlipX(bool flip) { m_flipX = flip; }
  bool FlipY() const { return m_flipY; }
  void SetFlipY(bool flip) { m_flipY = flip; }

  // The world rectangle the sprite covers; an empty rectangle at the object's position when there
  // is nothing to draw.
  Bounds2D Bounds() const;

  void Draw(DrawContext& ctx) const override;
  // Reads "sprite", "color", "sortingOrder", "flipX", "flipY".
  void ReadFields(FieldReader& r) override;

 private:
  SpriteSlot m_sprite;
  glm::vec4 m_color{1.0f};
  bool m_flipX = false;
  bool m_flipY = false;
};

// Draws a polyline through "points" (the object's local space, world units), "width" wide, in
// "color", closed back to the first point when "loop" is set. Each segment is a quad, with the
// joints filled so bends show no gap.
class LineRenderer : public Renderer {
  PT_COMPONENT(LineRenderer)
 public:
  // The points in the object's space.
  const std::vector<glm::vec2>& Points() const { return m_points; }
  void SetPoints(std::vector<glm::vec2> points) { m_points = std::move(points); }
  // The stroke's full width in world units (before the object's scale).
  float Width() const { return m_width; }
  // Sets the width; a negative width is taken as 0 (nothing drawn).
  void SetWidth(float width) { m_width = width > 0.0f ? width : 0.0f; }
  const glm::vec4& Color() const { return m_color; }
  void SetColor(const glm::vec4& color) { m_color = color; }
  // Whether the last point joins back to the first.
  bool Loop() const { return m_loop; }
  void SetLoop(bool loop) { m_loop = loop; }

  // The triangles of the stroke in world space, three points each; empty when there is nothing
  // to draw (fewer than two points, or no width).
  std::vector<glm::vec2> WorldTriangles() const;
  // The same into `out`, reusing its memory.
  void WorldTriangles(std::vector<glm::vec2>& out) const;

  void Draw(DrawContext& ctx) const override;
  // Reads "points", "width", "color", "loop", "sortingOrder".
  void ReadFields(FieldReader& r) override;

 private:
  std::vector<glm::vec2> m_points;
  float m_width = 0.05f;
  glm::vec4 m_color{1.0f};
  bool m_loop = false;
  mutable std::vector<glm::vec2> m_triangles;  // scratch for Draw, kept between frames
};

// Makes its object's subtree draw as one unit at this order among its siblings: everything inside
// sorts only against the rest of the inside.
class SortingGroup : public Component {
  PT_COMPONENT(SortingGroup)
 public:
  // The unit's order among the items of the enclosing group (or the top level).
  int SortingOrder() const { return m_sortingOrder; }
  void SetSortingOrder(int order) { m_sortingOrder = order; }

  // Reads "sortingOrder".
  void ReadFields(FieldReader& r) override;

 private:
  int m_sortingOrder = 0;
};

// A sprite used as a window: items of its own sorting level (the renderers and nested groups of
// its nearest sorting group, or the ungrouped ones) whose order lies in (BackOrder, FrontOrder]
// show only where it covers. Without the custom range it hides nothing. The cover is the mask's
// bounding rectangle on screen, not its exact outline: the game's masks are rectangular windows.
class SpriteMask : public Component {
  PT_COMPONENT(SpriteMask)
 public:
  // The name of the sprite whose rectangle is the window; "" when none (the window covers nothing).
  const std::string& Sprite() const { return m_sprite.Name(); }
  void SetSprite(std::string name) { m_sprite.Set(std::move(name)); }
  // The sprite that gives the covered area; see SpriteRenderer::SpriteData.
  const pt::Sprite* SpriteData() const { return m_sprite.Resolve(); }

  // Whether the (BackOrder, FrontOrder] range is on; without it the mask clips nothing.
  bool IsCustomRangeActive() const { return m_customRange; }
  // Turns the (BackOrder, FrontOrder] range on or off.
  void SetCustomRange(bool active) { m_customRange = active; }
  // The highest order clipped, and the order just below the lowest clipped.
  int FrontOrder() const { return m_frontOrder; }
  void SetFrontOrder(int order) { m_frontOrder = order; }
  int BackOrder() const { return m_backOrder; }
  void SetBackOrder(int order) { m_backOrder = order; }

  // The world rectangle covered; empty at the object's position when there is no sprite.
  Bounds2D Bounds() const;
  // The same with sprites from `table`.
  Bounds2D Bounds(const SpriteTable& table) const;

  // Reads "sprite", "isCustomRangeActive", "frontSortingOrder", "backSortingOrder".
  void ReadFields(FieldReader& r) override;

 private:
  SpriteSlot m_sprite;
  bool m_customRange = false;
  int m_frontOrder = 0;
  int m_backOrder = 0;
};

}  // namespace pt
