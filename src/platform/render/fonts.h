#pragma once
// Text as pixels: DejaVu Sans for letters, Noto Color Emoji for every code point DejaVu lacks,
// drawn inline and scaled to the line height. Works without video (SDL_ttf needs none). A missing
// font is logged once per path and its text measures and draws as nothing.
#include "platform/render/shape_raster.h"

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace pt {

constexpr const char* kTextFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kEmojiFontPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

class Fonts {
 public:
  // Opens the fonts lazily, on first use.
  explicit Fonts(std::string textFontPath = kTextFontPath, std::string emojiFontPath = kEmojiFontPath);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The pixel size of `utf8` drawn on one line `pixelHeight` high: (0, 0) for empty text, a
  // height of at most 0, or a missing text font.
  glm::ivec2 MeasureText(std::string_view utf8, float pixelHeight);
  // `utf8` drawn in `color` on one line `pixelHeight` high, MeasureText's size; emoji keep their
  // own colours (only the alpha of `color` applies to them). Empty when MeasureText is (0, 0).
  RasterImage RenderText(std::string_view utf8, float pixelHeight, const glm::vec4& color);
  // The colour glyph of the first code point of `utf8` from the emoji font, scaled to
  // `pixelHeight` high (keeping its shape); empty when the font or the glyph is missing.
  RasterImage RenderEmoji(std::string_view utf8, float pixelHeight);
  // RenderEmoji in two steps: the glyph at the font's own size, then scaled to `pixelHeight` high.
  // Only the first uses the font; the second touches nothing shared and may run on any thread.
  RasterImage EmojiGlyph(std::string_view utf8);
  static RasterImage ScaleEmoji(const RasterImage& glyph, float pixelHeight);

  // Whether the text font (DejaVu Sans) and the emoji font could be opened.
  bool HasTextFont();
  bool HasEmojiFont();

 private:
  struct Run;
  TTF_Font* TextFont(int ptSize);
  TTF_Font* EmojiFont();
  bool Start();
  int PointSizeFor(float pixelHeight);

  std::string m_textPath;
  std::string m_emojiPath;
  bool m_started = false;
  bool m_startFailed = false;
  bool m_textMissing = false;
  bool m_emojiMissing = false;
  float m_heightPerPoint = 0.0f;       // the text font's line height per point size
  std::map<int, TTF_Font*> m_textFonts;  // by point size
  TTF_Font* m_emojiFont = nullptr;
};

}  // namespace pt
