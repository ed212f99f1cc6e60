/*
 * Draws the elements of a canvas: stretched pictures, partly filled pictures, and wrapped and
 * aligned text. Drawing reaches DrawUi from a screen canvas or, for a world canvas, through Draw;
 * DrawUi sets the scroll clip and calls the type's DrawContent, which ends in DrawStretched.
 * Rectangles stay in the root canvas's units until DrawStretched turns them into screen pixels or
 * a world matrix. Text keeps its measured lines in a cache that drawing and LineCanvasRects share,
 * and places them anew on each call.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/fonts.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/scroll_rect.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pt {

// Graphic ------------------------------------------------------------------------------------------

Canvas* Graphic::GetCanvas() const {
  Canvas* nearest = GetGameObject()->GetComponentInParent<Canvas>();
  // The nearest canvas may be nested without sorting on its own, so the answer is the sorting root
  // above it, which can differ from the root canvas that sets the units and the mode.
  return nearest ? nearest->SortingCanvas() : nullptr;
}

void Graphic::DrawUi(DrawContext& ctx) const {
  const Canvas* canvas = GetCanvas();
  if (!canvas || !Rect()) return;
  UiRect clip;
  const bool clipped = ScrollClipFor(*GetGameObject(), clip);
  if (clipped) {
    // Returning before the push keeps pushes and pops in balance; an element scrolled wholly out
    // of view costs no drawing.
    if (clip.Empty()) return;
    ctx.PushScreenClip(clip.min, clip.max);
  }
  // Layout is in the units of the outermost canvas, so that one is passed on, not the sorting
  // canvas.
  DrawContent(ctx, *canvas->RootCanvas());
  if (clipped) ctx.PopScreenClip();
}

void Graphic::Draw(DrawContext& ctx) const {
  const Canvas* canvas = GetCanvas();
  // Mode comes from the root canvas, enabled state from the sorting canvas. Screen-mode elements
  // stop here because their canvas draws them as an overlay; going on would draw them twice.
  if (!canvas || !canvas->IsActiveAndEnabled() || canvas->RootCanvas()->RenderMode() != CanvasRenderMode::World) return;
  DrawUi(ctx);
}

void Graphic::OnEnable() { SyncSortingOrder(); }
void Graphic::Start() { SyncSortingOrder(); }
void Graphic::OnTransformParentChanged() { SyncSortingOrder(); }

void Graphic::SyncSortingOrder() {
  const Canvas* canvas = GetCanvas();
  // In screen mode the renderer's order is left as it was. A nested canvas that overrides sorting
  // gives its own number here, though the mode is still the root's.
  if (canvas && canvas->RootCanvas()->RenderMode() == CanvasRenderMode::World) SetSortingOrder(canvas->SortingOrder());
}

void Graphic::ReadGraphicFields(FieldReader& r) {
  r.Field("color", m_color);
  r.Field("raycastTarget", m_raycastTarget);
}

void Graphic::DrawStretched(DrawContext& ctx, const Canvas& root, const Sprite& sprite, const UiRect& canvasRect,
                            const glm::vec4& color) {
  if (canvasRect.Empty()) return;
  if (root.RenderMode() == CanvasRenderMode::Screen) {
    ctx.DrawSpriteScreen(sprite, root.CanvasToScreen(canvasRect.min), root.CanvasToScreen(canvasRect.max), color);
    return;
  }
  // The scale below divides by the sprite's size, so a flat sprite must leave first.
  if (sprite.size.x <= 0.0f || sprite.size.y <= 0.0f) return;
  // The sprite's own rectangle, moved and stretched onto the canvas rectangle, then into the world.
  glm::mat4 m = root.CanvasToWorldMatrix();
  // The matrices apply to the sprite in reverse order: its lower-left corner moves to the origin,
  // it is scaled, then moved to the rectangle's corner. A 2 x 1 sprite on a 200 x 50 rectangle is
  // scaled by 100 and 50.
  m = glm::translate(m, glm::vec3(canvasRect.min, 0.0f));
  m = glm::scale(m, glm::vec3(canvasRect.Size() / sprite.size, 1.0f));
  m = glm::translate(m, glm::vec3(-sprite.LocalMin(), 0.0f));
  ctx.DrawSprite(sprite, m, color, false, false);
}

// Image --------------------------------------------------------------------------------------------

void Image::SetNativeSize() {
  const pt::Sprite* sprite = SpriteData();
  // Looks on the object itself, while Rect() also searches upwards; using Rect() here could resize
  // a parent.
  RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  if (!sprite || !rt) {
    log::Warning("Image '" + Name() + "': no native size without " + (sprite ? "a RectTransform" : "a sprite"));
    return;
  }
  // With a parent 400 wide, anchors 0 to 1 and a sizeDelta of -100, the width is 300. For a native
  // width of 64 the new sizeDelta is -100 + 64 - 300 = -336, and 400 - 336 gives 64.
  const glm::vec2 native = sprite->size * sprite->pixelsPerUnit;
  // Stretched anchors add the parent's share to sizeDelta, so change it by what is missing.
  rt->SetSizeDelta(rt->SizeDelta() + native - rt->Size());
}

void Image::SetFillAmount(float amount) {
  // Tested before the clamp, because std::clamp would hand a NaN through. Infinity also ends as 0
  // here, not as 1.
  if (!std::isfinite(amount)) {
    log::Warning("Image '" + Name() + "': a fill that is not finite shows nothing");
    amount = 0.0f;
  }
  m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

UiRect Image::FilledCanvasRect() const {
  const RectTransform* rt = Rect();
  if (!rt) return {};
  UiRect r = rt->CanvasRect();
  // Only the right edge moves: a rectangle from x = 100 to 300 with a fill of 0.25 ends at 150.
  r.max.x = r.min.x + (r.max.x - r.min.x) * m_fillAmount;
  return r;
}

void Image::DrawContent(DrawContext& ctx, const Canvas& root) const {
  const pt::Sprite* sprite = m_sprite.Resolve(ctx.Sprites());
  const RectTransform* rt = Rect();
  if (!sprite || !rt || m_fillAmount <= 0.0f) return;
  const UiRect whole = rt->CanvasRect();
  if (m_fillAmount >= 1.0f) {
    DrawStretched(ctx, root, *sprite, whole, DrawColor());
    return;
  }
  // The fill crops the picture rather than squeezing it.
  const UiRect shown = root.CanvasToScreenRect(FilledCanvasRect());
  // The sprite is still stretched over the whole rectangle and the clip hides the rest, so the
  // picture keeps its proportions as the fill changes.
  ctx.PushScreenClip(shown.min, shown.max);
  DrawStretched(ctx, root, *sprite, whole, DrawColor());
  ctx.PopScreenClip();
}

void Image::ReadFields(FieldReader& r) {
  ReadGraphicFields(r);
  std::string sprite = m_sprite.Name();
  r.Field("sprite", sprite);
  m_sprite.Set(sprite);
  // Goes through a local so that SetFillAmount checks and clamps what the data holds; starting
  // from the present fill keeps it when the reader leaves the local untouched.
  float fill = m_fillAmount;
  r.Field("fillAmount", fill);
  SetFillAmount(fill);
}

// Text ---------------------------------------------------------------------------------------------

Text::Text() { SetColor({0.196f, 0.196f, 0.196f, 1.0f}); }

void Text::SetFontSize(float size) {
  // A NaN compares false with 0, so the finite test is needed beside it.
  if (!std::isfinite(size) || size <= 0.0f) {
    log::Warning("Text '" + Name() + "': ignored a font size that is not above 0");
    return;
  }
  m_fontSize = size;
}

// Works in two stages: breaking and measuring the text, redone when a cache key changes, and
// placing the lines, done on each call because the rectangle can move without changing a key.
const std::vector<Text::Line>& Text::LayoutLines(const Canvas& root) const {
  m_lines.clear();
  RenderSystem* render = RenderSystem::Current();
  const RectTransform* rt = Rect();
  if (!render || !rt || m_text.empty()) return m_lines;
  SpriteTable& table = render->Sprites();
  // Screen canvases raster at the screen's pixels so scaled canvases stay sharp.
  const float pixelsPerUnit = root.RenderMode() == CanvasRenderMode::Screen ? root.ScaleFactor() : 1.0f;
  const RectTransform::Layout layout = rt->ComputeLayout();
  const glm::vec4 ink(glm::vec3(Color()), 1.0f);
  // Without wrapping the width is infinite, so resizing the rectangle does not invalidate the
  // cache.
  const float maxWidth = m_wrap ? layout.rect.max.x - layout.rect.min.x : std::numeric_limits<float>::infinity();

  LineCache& cache = m_lineCache;
  if (cache.table != &table || cache.text != m_text || cache.fontSize != m_fontSize ||
      cache.pixelsPerUnit != pixelsPerUnit || cache.maxWidth != maxWidth || cache.ink != ink) {
    const float pixelHeight = m_fontSize * pixelsPerUnit;
    const std::vector<std::string> texts = WrapLines(m_text, maxWidth, [&](std::string_view part) {
      // Fonts measure in pixels; dividing brings the width back to canvas units, the unit of
      // maxWidth.
      return float(table.GetFonts().MeasureText(part, pixelHeight).x) / pixelsPerUnit;
    });
    cache.sprites.clear();
    cache.sizes.clear();
    cache.total = 0.0f;
    for (const std::string& part : texts) {
      const pt::Sprite* sprite = part.empty() ? nullptr : table.TextSprite(part, pixelHeight, ink);
      // An empty line has no sprite but still takes the font size as its height, which keeps blank
      // lines visible as gaps.
      glm::vec2 size(0.0f, m_fontSize);
      if (sprite && sprite->size.y > 0.0f) size = sprite->size * sprite->pixelsPerUnit / pixelsPerUnit;
      cache.sprites.push_back(sprite);
      cache.sizes.push_back(size);
      cache.total += size.y;
    }
    cache.table = &table;
    cache.text = m_text;
    cache.fontSize = m_fontSize;
    cache.pixelsPerUnit = pixelsPerUnit;
    cache.maxWidth = maxWidth;
    cache.ink = ink;
  }

  const int column = int(m_alignment) % 3;  // left, centre, right
  const int row = int(m_alignment) / 3;     // upper, middle, lower
  const UiRect box = layout.rect;
  const float total = cache.total;
  // This is the top edge of the first line; y grows upwards and each line then lowers it. Two
  // lines of 32 in the middle of a box from 0 to 100 start at 50 + 32 = 82 and end at 18.
  float top = row == 0 ? box.max.y : row == 1 ? box.Center().y + 0.5f * total : box.min.y + total;
  for (size_t i = 0; i < cache.sprites.size(); ++i) {
    const glm::vec2 s = cache.sizes[i];
    const float x0 = column == 0 ? box.min.x : column == 1 ? box.Center().x - 0.5f * s.x : box.max.x - s.x;
    m_lines.push_back({cache.sprites[i], layout.toCanvas.Apply(UiRect{{x0, top - s.y}, {x0 + s.x, top}})});
    top -= s.y;
  }
  return m_lines;
}

std::vector<std::string> Text::WrapLines(std::string_view text, float maxWidth,
                                         const std::function<float(std::string_view)>& measure) {
  std::vector<std::string> out;
  size_t start = 0;
  // The test includes the end of the text, so "a\n" gives "a" and an empty line, and an empty text
  // gives one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view paragraph = text.substr(start, end - start);
    start = end + 1;
    // Paragraphs that need no break, or have no space to break at, are kept as they are, with
    // repeated spaces intact.
    if (!std::isfinite(maxWidth) || paragraph.find(' ') == std::string_view::npos || measure(paragraph) <= maxWidth) {
      out.emplace_back(paragraph);
      continue;
    }
    // Greedy: each word joins the line while the line still fits.
    std::string line;
    size_t w = 0;
    while (w < paragraph.size()) {
      size_t next = paragraph.find(' ', w);
      if (next == std::string_view::npos) next = paragraph.size();
      const std::string_view word = paragraph.substr(w, next - w);
      w = next + 1;
      // Runs of spaces give empty words; skipping them leaves single spaces between the words of a
      // broken paragraph.
      if (word.empty()) continue;
      std::string candidate = line.empty() ? std::string(word) : line + ' ' + std::string(word);
      // An empty line takes its word whatever the width, so an overlong word cannot cause an empty
      // line before it. With 10 units a character and a limit of 60, "aa bbb cccc" becomes "aa
      // bbb" (60) and "cccc".
      if (!line.empty() && measure(candidate) > maxWidth) {
        out.push_back(std::move(line));
        line = std::string(word);
      } else {
        line = std::move(candidate);
      }
    }
    out.push_back(std::move(line));
  }
  return out;
}

std::vector<UiRect> Text::LineCanvasRects() const {
  const Canvas* canvas = GetCanvas();
  std::vector<UiRect> out;
  if (!canvas) return out;
  for (const Line& l : LayoutLines(*canvas->RootCanvas()))
    if (l.sprite) out.push_back(l.rect);
  return out;
}

void Text::DrawContent(DrawContext& ctx, const Canvas& root) const {
  // The colour is in the text's picture; the tint and the alpha apply at drawing, so fades and a
  // button's pressed look make no new pictures.
  const glm::vec4 color(glm::vec3(Tint()), Color().a * Tint().a);
  for (const Line& l : LayoutLines(root))
    if (l.sprite) DrawStretched(ctx, root, *l.sprite, l.rect, color);
}

void Text::ReadFields(FieldReader& r) {
  ReadGraphicFields(r);
  r.Field("text", m_text);
  float size = m_fontSize;
  r.Field("fontSize", size);
  if (std::isfinite(size) && size > 0.0f) m_fontSize = size;
  else r.Error("fontSize must be above 0");
  int alignment = int(m_alignment);
  r.Field("alignment", alignment);
  // LayoutLines splits this number into column (% 3) and row (/ 3), so 5 is right and middle; a
  // number out of range is reported and the old alignment stays.
  if (alignment >= 0 && alignment <= 8) m_alignment = TextAlignment(alignment);
  else r.Error("alignment must be 0 (upper left) to 8 (lower right)");
  r.Field("wrap", m_wrap);
}

// LoadingBar ---------------------------------------------------------------------------------------

void LoadingBar::ReadFields(FieldReader& r) {
  Image::ReadFields(r);
  float progress = Progress();
  // Read after the Image fields, so "progress" wins over "fillAmount" when the data has both.
  r.Field("progress", progress);
  SetProgress(progress);
}

}  // namespace pt
