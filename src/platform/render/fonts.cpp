/*
 * Measures and rasterises single lines of text through SDL_ttf, mixing a text font with an emoji
 * font. Fonts open on first use and stay open until the destructor, and a failed open is
 * remembered rather than retried. MeasureText fixes the image size, then RenderText walks the same
 * code points again and paints text runs and scaled emoji from left to right, so both must sort
 * code points between the fonts by the same rule. Text needs the text font; lacking the emoji
 * font, its characters fall back to the text font.
 */
#include "platform/render/fonts.h"

#include "platform/engine/log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace pt {
namespace {
// The size the emoji font opens at: its bitmaps come in this one size only.
constexpr int kEmojiPointSize = 109;
// The point size the text font's line height is measured at.
constexpr int kProbePointSize = 100;

// Each missing font is worth one message for the whole run, however many Fonts there are.
void ReportMissingOnce(const std::string& path, const std::string& why) {
  // Shared by all Fonts objects, hence the lock around the set.
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> lock(mutex);
  if (!reported.insert(path).second) return;
  log::Error("cannot open the font \"" + path + "\" (" + why + "): its text draws as nothing");
}

// Decodes UTF-8; a malformed byte reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = uint8_t(s[i]);
    // The lead byte's top bits give the number of bytes to follow: 0xC3 >> 5 is 6, so one. A stray
    // continuation byte such as 0x80 matches nothing and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + size_t(extra) >= s.size())) {  // a cut-off sequence too
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const uint8_t cc = uint8_t(s[i + size_t(k)]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips just the lead byte, so a good character after it survives: C3 41 reads as U+FFFD and
      // then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

// The reverse of DecodeUtf8, with the length chosen by the code point's size: 0x20AC is below
// 0x10000 and becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Selectors and joiners shape emoji; drawn glyph by glyph they would show as boxes.
bool IsInvisibleJoiner(uint32_t cp) { return cp == 0xFE0E || cp == 0xFE0F || cp == 0x200D; }

// Copies `src` into `dst` with its top-left at (x, y), "over" what is there.
void Place(RasterImage& dst, const RasterImage& src, int x, int y) {
  glm::mat3 m(1.0f);
  // glm matrices are column-major, so the third column is the translation.
  m[2] = glm::vec3(float(x), float(y), 1.0f);
  PaintImage(dst, src, m, glm::vec4(1.0f));
}
}  // namespace

// A stretch of one line drawn with one font.
struct Fonts::Run {
  bool emoji = false;
  std::string utf8;     // text runs
  uint32_t codePoint = 0;  // emoji runs: one glyph each
  // In pixels. An emoji's is set when its run is made, a text run's once the run is complete and
  // can be measured as a whole.
  int width = 0;
};

Fonts::Fonts(std::string textFontPath, std::string emojiFontPath)
    : m_textPath(std::move(textFontPath)), m_emojiPath(std::move(emojiFontPath)) {}

Fonts::~Fonts() {
  // Fonts must be closed before TTF_Quit shuts the library down.
  for (auto& [size, font] : m_textFonts) TTF_CloseFont(font);
  if (m_emojiFont) TTF_CloseFont(m_emojiFont);
  // TTF_Init and TTF_Quit count: this undoes only our own start.
  if (m_started) TTF_Quit();
}

bool Fonts::Start() {
  if (m_started) return true;
  // A failed start is final for this object, so it is logged once and not tried on every draw.
  if (m_startFailed) return false;
  if (TTF_Init() != 0) {
    m_startFailed = true;
    log::Error(std::string("cannot start SDL_ttf: ") + TTF_GetError() + ": text draws as nothing");
    return false;
  }
  m_started = true;
  return true;
}

TTF_Font* Fonts::TextFont(int ptSize) {
  // One failed open turns the text font off at every size, not just the one asked for.
  if (m_textMissing || !Start()) return nullptr;
  auto it = m_textFonts.find(ptSize);
  if (it != m_textFonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(m_textPath.c_str(), ptSize);
  if (!font) {
    m_textMissing = true;
    ReportMissingOnce(m_textPath, TTF_GetError());
    return nullptr;
  }
  m_textFonts.emplace(ptSize, font);
  return font;
}

TTF_Font* Fonts::EmojiFont() {
  if (m_emojiFont) return m_emojiFont;
  if (m_emojiMissing || !Start()) return nullptr;
  m_emojiFont = TTF_OpenFont(m_emojiPath.c_str(), kEmojiPointSize);
  if (!m_emojiFont) {
    m_emojiMissing = true;
    ReportMissingOnce(m_emojiPath, TTF_GetError());
  }
  return m_emojiFont;
}

// Answers by really opening the font, so the first call may read the file and log a failure.
bool Fonts::HasTextFont() { return TextFont(kProbePointSize) != nullptr; }
bool Fonts::HasEmojiFont() { return EmojiFont() != nullptr; }

int Fonts::PointSizeFor(float pixelHeight) {
  if (m_heightPerPoint <= 0.0f) {
    TTF_Font* probe = TextFont(kProbePointSize);
    if (!probe) return 0;
    // Pixels of line height per point, measured once. A font 120 pixels high at 100 points gives
    // 1.2, so a 48 pixel line asks for 40 points. The floor of 1 keeps the ratio above zero for
    // the division below.
    m_heightPerPoint = std::max(float(TTF_FontHeight(probe)), 1.0f) / float(kProbePointSize);
  }
  // Never below 1, which leaves 0 to mean that there is no text font.
  return std::max(1, int(std::lround(pixelHeight / m_heightPerPoint)));
}

glm::ivec2 Fonts::MeasureText(std::string_view utf8, float pixelHeight) {
  const int lineHeight = int(std::lround(pixelHeight));
  if (utf8.empty() || lineHeight <= 0 || lineHeight > kMaxRasterSide) return {0, 0};
  const int ptSize = PointSizeFor(pixelHeight);
  TTF_Font* text = ptSize > 0 ? TextFont(ptSize) : nullptr;
  if (!text) return {0, 0};
  TTF_Font* emoji = nullptr;
  bool emojiLooked = false;

  std::vector<Run> runs;
  for (uint32_t cp : DecodeUtf8(utf8)) {
    if (IsInvisibleJoiner(cp)) continue;
    // The text font comes first. The emoji font is opened only when a glyph is missing there, and
    // a character neither font has stays in the text run.
    bool asEmoji = !TTF_GlyphIsProvided32(text, cp);
    if (asEmoji) {
      if (!emojiLooked) {
        emoji = EmojiFont();
        emojiLooked = true;
      }
      asEmoji = emoji && TTF_GlyphIsProvided32(emoji, cp);
    }
    if (asEmoji) {
      Run run;
      run.emoji = true;
      run.codePoint = cp;
      int advance = 0;
      TTF_GlyphMetrics32(emoji, cp, nullptr, nullptr, nullptr, nullptr, &advance);
      // The emoji font has one fixed size, so its advance is scaled to the line: an advance of 136
      // at font height 128 becomes 34 on a 32 pixel line.
      run.width = int(std::lround(float(advance) * float(lineHeight) / float(std::max(TTF_FontHeight(emoji), 1))));
      runs.push_back(std::move(run));
    } else {
      // Neighbouring text characters share a run and an emoji ends it, so two letters, an emoji
      // and a letter make three runs.
      if (runs.empty() || runs.back().emoji) runs.emplace_back();
      AppendUtf8(runs.back().utf8, cp);
    }
  }
  int width = 0;
  for (Run& run : runs) {
    if (!run.emoji) {
      int w = 0, h = 0;
      TTF_SizeUTF8(text, run.utf8.c_str(), &w, &h);
      run.width = w;
    }
    width += run.width;
  }
  // A line that is too wide is cut at the limit, not shrunk, while a line that is too high was
  // already refused above.
  width = std::min(width, kMaxRasterSide);
  return width > 0 ? glm::ivec2(width, lineHeight) : glm::ivec2(0, 0);
}

RasterImage Fonts::RenderText(std::string_view utf8, float pixelHeight, const glm::vec4& color) {
  const glm::ivec2 size = MeasureText(utf8, pixelHeight);
  if (size.x <= 0) return {};
  // MeasureText opened the fonts and proved the text font is there.
  TTF_Font* text = TextFont(PointSizeFor(pixelHeight));
  TTF_Font* emoji = nullptr;
  RasterImage out = BlankImage(size.x, size.y);
  const auto toByte = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  // The ink is opaque; the colour's alpha is applied to the finished image, so emoji fade along
  // with the text.
  const SDL_Color ink{toByte(color.r), toByte(color.g), toByte(color.b), 255};

  int x = 0;
  std::string pending;
  // Paints the collected text at x and moves x past it. The rounded point size can leave the run a
  // little higher or lower than the line, so it is centred: a 46 pixel run on a 50 pixel line
  // starts at y 2.
  const auto flushText = [&] {
    if (pending.empty()) return;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(text, pending.c_str(), ink);
    RasterImage run = ImageFromSurface(surface);
    if (surface) SDL_FreeSurface(surface);
    Place(out, run, x, (size.y - run.height) / 2);
    x += run.width;
    pending.clear();
  };
  for (uint32_t cp : DecodeUtf8(utf8)) {
    if (IsInvisibleJoiner(cp)) continue;
    // The order matters: the emoji font is fetched only when the text font lacks the glyph, and a
    // null one stops the test before it is queried.
    if (TTF_GlyphIsProvided32(text, cp) || !(emoji = EmojiFont()) || !TTF_GlyphIsProvided32(emoji, cp)) {
      AppendUtf8(pending, cp);
      continue;
    }
    // Text before the emoji has to be painted first, since x does not yet include its width.
    flushText();
    std::string one;
    AppendUtf8(one, cp);
    RasterImage glyph = RenderEmoji(one, float(size.y));
    Place(out, glyph, x, 0);
    x += glyph.width;
  }
  // Text after the last emoji is still waiting here.
  flushText();
  // Alpha is every fourth byte from index 3; a colour alpha of 0.5 turns 200 into 100, and a
  // negative one gives 0.
  if (color.a < 1.0f)
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = uint8_t(std::lround(float(out.rgba[i]) * std::max(color.a, 0.0f)));
  return out;
}

RasterImage Fonts::RenderEmoji(std::string_view utf8, float pixelHeight) {
  const int height = int(std::lround(pixelHeight));
  // Checked before the glyph is drawn, so an unusable height costs no rasterising.
  if (height <= 0 || height > kMaxRasterSide) return {};
  return ScaleEmoji(EmojiGlyph(utf8), pixelHeight);
}

// Returns the glyph at the font's own size. The first code point that is not a selector or joiner
// decides it, and later ones are ignored.
RasterImage Fonts::EmojiGlyph(std::string_view utf8) {
  TTF_Font* emoji = EmojiFont();
  if (!emoji) return {};
  uint32_t cp = 0;
  for (uint32_t c : DecodeUtf8(utf8))
    if (!IsInvisibleJoiner(c)) {
      cp = c;
      break;
    }
  if (cp == 0 || !TTF_GlyphIsProvided32(emoji, cp)) return {};
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(emoji, cp, SDL_Color{255, 255, 255, 255});
  RasterImage glyph = ImageFromSurface(surface);
  if (surface) SDL_FreeSurface(surface);
  return glyph;
}

RasterImage Fonts::ScaleEmoji(const RasterImage& glyph, float pixelHeight) {
  const int height = int(std::lround(pixelHeight));
  if (height <= 0 || height > kMaxRasterSide || glyph.width <= 0 || glyph.height <= 0) return {};
  // Keeps the proportions: a 136 by 128 glyph at height 64 becomes 68 wide. The floor of 1 stops a
  // very narrow glyph from vanishing.
  const int width = std::max(1, int(std::lround(float(glyph.width) * float(height) / float(glyph.height))));
  return ResizeImage(glyph, width, height);
}

}  // namespace pt
