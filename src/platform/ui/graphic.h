#pragma once
// What UI elements draw: Image (a sprite stretched over the element's rectangle), Text (a line or
// more of UTF-8 text in DejaVu Sans, emoji inline) and LoadingBar (an image filled from the left).
// They are drawn by their canvas (screen mode) or as renderers in the world's draw list (world
// mode; see canvas.h). Hiding one is disabling the component or deactivating its object.
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

class Canvas;

// The base of drawn UI elements: colour, whether it blocks pointer rays, and the tint a button
// lays over it while pressed.
class Graphic : public Renderer {
 public:
  // The element's colour (with alpha), multiplied into what it draws.
  const glm::vec4& Color() const { return m_color; }
  void SetColor(const glm::vec4& color) { m_color = color; }
  // Whether the element catches the finger (and hides what is under it from it).
  bool RaycastTarget() const { return m_raycastTarget; }
  void SetRaycastTarget(bool value) { m_raycastTarget = value; }
  // An extra tint multiplied into Color() (a button's pressed look); white by default.
  const glm::vec4& Tint() const { return m_tint; }
  void SetTint(const glm::vec4& tint) { m_tint = tint; }

  // The RectTransform placing the element (see ElementRect), or nullptr.
  RectTransform* Rect() const { return ElementRect(*this); }
  // The canvas whose sorting the element follows, or nullptr outside every canvas.
  Canvas* GetCanvas() const;

  // Draws the element into `ctx` for its canvas, clipped to the scroll views around it.
  void DrawUi(DrawContext& ctx) const;
  // Renderer: draws the element when its canvas is in world mode; screen canvases draw their own.
  void Draw(DrawContext& ctx) const override;

  // Each takes the canvas's order again (see SyncSortingOrder).
  void OnEnable() override;
  void Start() override;
  void OnTransformParentChanged() override;
  // Takes the world-mode canvas's order as this renderer's order.
  void SyncSortingOrder();

 protected:
  // Draws the element itself; the clip is already in place.
  virtual void DrawContent(DrawContext& ctx, const Canvas& root) const = 0;
  // Reads "color", "raycastTarget".
  void ReadGraphicFields(FieldReader& r);
  // Draws `sprite` stretched over `canvasRect` (canvas units) of `root`, in `color`.
  static void DrawStretched(DrawContext& ctx, const Canvas& root, const Sprite& sprite, const UiRect& canvasRect,
                            const glm::vec4& color);
  glm::vec4 DrawColor() const { return m_color * m_tint; }

 private:
  glm::vec4 m_color{1.0f};
  glm::vec4 m_tint{1.0f};
  bool m_raycastTarget = true;
};

// A sprite from the table stretched over the element's rectangle, optionally filled only from the
// left up to FillAmount().
class Image : public Graphic {
  PT_COMPONENT(Image)
 public:
  // The sprite's name; "" when none (nothing is drawn, the rectangle still catches the finger).
  const std::string& Sprite() const { return m_sprite.Name(); }
  // Chooses the sprite by name; an unknown name draws the placeholder.
  void SetSprite(std::string name) { m_sprite.Set(std::move(name)); }
  // The sprite drawn, nullptr when none is set or no render system runs.
  const pt::Sprite* SpriteData() const { return m_sprite.Resolve(); }
  // Sizes the element to the sprite's own pixels (its world size times its pixels per unit).
  // Does nothing (logged) without a sprite or a RectTransform on the object.
  void SetNativeSize();

  // The part shown, from the left: 0 shows nothing, 1 (the default) everything.
  float FillAmount() const { return m_fillAmount; }
  // Sets the part shown, clamped to 0..1; a value that is not finite shows nothing (logged).
  void SetFillAmount(float amount);
  // The part of the rectangle drawn, in canvas units.
  UiRect FilledCanvasRect() const;

  // Reads "sprite", "color", "raycastTarget", "fillAmount".
  void ReadFields(FieldReader& r) override;

 protected:
  void DrawContent(DrawContext& ctx, const Canvas& root) const override;

 private:
  SpriteSlot m_sprite;
  float m_fillAmount = 1.0f;
};

// Where text sits in its rectangle (values as in scene data).
enum class TextAlignment {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

// UTF-8 text, one line per "\n", each line "fontSize" canvas units high, aligned in the element's
// rectangle. Text wider than the rectangle runs over its sides, unless it wraps: then lines break
// at spaces to fit the rectangle's width. The first text among an object's children is
// GetComponentInChildren<Text>().
class Text : public Graphic {
  PT_COMPONENT(Text)
 public:
  // A dark grey text of 32 units, centred.
  Text();
  // The UTF-8 shown; "\n" starts a new line.
  const std::string& GetText() const { return m_text; }
  void SetText(std::string text) { m_text = std::move(text); }
  // The line height in canvas units.
  float FontSize() const { return m_fontSize; }
  // Sets the line height; a value that is not finite and above 0 is logged and ignored.
  void SetFontSize(float size);
  // Where the lines sit in the rectangle.
  TextAlignment Alignment() const { return m_alignment; }
  void SetAlignment(TextAlignment a) { m_alignment = a; }
  // Whether long lines break at spaces to fit the rectangle's width.
  bool Wrap() const { return m_wrap; }
  void SetWrap(bool wrap) { m_wrap = wrap; }

  // The lines of `text`: one per "\n", each broken at spaces into lines whose `width` (as
  // `measure` gives it) is at most `maxWidth`. A word wider than that has a line of its own.
  static std::vector<std::string> WrapLines(std::string_view text, float maxWidth,
                                            const std::function<float(std::string_view)>& measure);

  // Each line's rectangle in canvas units as drawn now, top line first (empty lines take their
  // height and have no rectangle). Empty without a canvas or a render system.
  std::vector<UiRect> LineCanvasRects() const;

  // Reads "text", "fontSize", "color", "alignment", "wrap", "raycastTarget".
  void ReadFields(FieldReader& r) override;

 protected:
  void DrawContent(DrawContext& ctx, const Canvas& root) const override;

 private:
  struct Line {
    const pt::Sprite* sprite;
    UiRect rect;
  };
  // The lines as drawn now; valid until the next call.
  const std::vector<Line>& LayoutLines(const Canvas& root) const;

  // What breaking the text into lines gave, kept until the text, its size, colour or wrapping
  // width changes, so a steady frame neither measures nor allocates.
  struct LineCache {
    const void* table = nullptr;  // the sprite table the pictures belong to
    std::string text;
    float fontSize = 0.0f;
    float pixelsPerUnit = 0.0f;
    float maxWidth = 0.0f;
    glm::vec4 ink{0.0f};
    std::vector<const pt::Sprite*> sprites;  // a line each; none for an empty line
    std::vector<glm::vec2> sizes;            // in canvas units
    float total = 0.0f;                      // the lines' height together
  };
  mutable LineCache m_lineCache;
  mutable std::vector<Line> m_lines;

  std::string m_text;
  float m_fontSize = 32.0f;
  TextAlignment m_alignment = TextAlignment::MiddleCenter;
  bool m_wrap = false;
};

// A bar that fills from the left as something loads: an Image whose fill is the progress.
class LoadingBar : public Image {
  PT_COMPONENT(LoadingBar)
 public:
  // An empty bar.
  LoadingBar() { SetFillAmount(0.0f); }
  // The progress shown, 0..1.
  float Progress() const { return FillAmount(); }
  // Shows `progress`, clamped to 0..1; a value that is not finite shows 0 (logged).
  void SetProgress(float progress) { SetFillAmount(progress); }

  // Reads the Image fields and "progress".
  void ReadFields(FieldReader& r) override;
};

}  // namespace pt
