/*
 * Reads a JSON table of sprites and turns each entry into pixels and SDL textures on demand.
 * Loading builds every entry first and then resolves compositions, because a part may name an
 * entry that comes later. Drawing goes from a sprite through RasteriseSprite, which makes RGBA
 * pixels on the CPU, to UploadPixels, which makes the texture; the results are cached in the
 * sprite itself. BeginFrame has to run once a frame, since the frame counter and pixel budget it
 * keeps decide when resized and turned copies are made and when unused textures go. Rasterising
 * can run on several threads, while textures are made on the calling thread.
 */
#include "platform/render/sprite_table.h"

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/render/fonts.h"
#include "platform/render/shape_raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace pt {
namespace {
using json = nlohmann::json;

// Source of the serials: a table takes a fresh one when built and again on each Clear, so a
// changed serial means the sprites behind it were replaced. It is atomic because it is shared by
// all tables.
std::atomic<uint64_t> g_nextSerial{1};

constexpr float kDefaultLineWidth = 0.05f;

// One part of a composition as written in the file.
struct PartEntry {
  std::string sprite;
  glm::vec2 offset{0.0f};
  glm::vec2 scale{1.0f};
  float rotation = 0.0f;
  glm::vec4 tint{1.0f};

  void ReadFields(FieldReader& r) {
    r.Field("sprite", sprite);
    r.Field("offset", offset);
    r.Field("scale", scale);
    r.Field("rotation", rotation);
    r.Field("tint", tint);
  }
};

// One entry as written in the file, read with the same field reader scenes use.
struct SpriteEntry {
  std::string shape;
  std::string emoji;
  std::string text;
  std::string file;
  std::vector<PartEntry> parts;
  glm::vec2 size{1.0f};
  float height = 0.5f;
  float radius = 0.0f;
  std::vector<glm::vec2> points;
  glm::vec4 fill{1.0f};
  glm::vec4 outline{0.0f};
  glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
  // In world units. For a line this is the width of the stroke itself, and zero or less is
  // replaced by kDefaultLineWidth.
  float outlineWidth = 0.0f;
  // A fraction of the size, counted from the low corner, so 0.5 puts the local origin in the
  // middle. Polygons and lines ignore it and work out their own.
  glm::vec2 pivot{0.5f};
  float pixelsPerUnit = 100.0f;

  void ReadFields(FieldReader& r) {
    r.Field("shape", shape);
    r.Field("emoji", emoji);
    r.Field("text", text);
    r.Field("file", file);
    r.Field("parts", parts);
    r.Field("size", size);
    r.Field("height", height);
    r.Field("radius", radius);
    r.Field("points", points);
    r.Field("fill", fill);
    r.Field("outline", outline);
    r.Field("color", color);
    r.Field("outlineWidth", outlineWidth);
    r.Field("pivot", pivot);
    r.Field("pixelsPerUnit", pixelsPerUnit);
  }
};

// Matches the exact lower-case name. On no match `out` keeps its old value and the caller has to
// refuse the entry.
bool ParseShape(const std::string& text, ShapeKind& out) {
  static const std::pair<const char*, ShapeKind> kNames[] = {
      {"roundbox", ShapeKind::RoundBox}, {"box", ShapeKind::Box},         {"circle", ShapeKind::Circle},
      {"ellipse", ShapeKind::Ellipse},   {"polygon", ShapeKind::Polygon}, {"line", ShapeKind::Line}};
  for (const auto& [name, kind] : kNames)
    if (text == name) {
      out = kind;
      return true;
    }
  return false;
}

// The texture size of a sprite, as the shape rasteriser counts it.
glm::ivec2 PixelSize(const Sprite& sprite) {
  // Rounds to the nearest pixel and then clamps: 2.5 x 1 units at 100 pixels a unit give 250 x
  // 100, and a side of 0.001 units rounds to 0 and becomes 1. Because of the clamp, pixels divided
  // by size can differ from pixelsPerUnit.
  return {std::clamp(int(std::lround(sprite.size.x * sprite.pixelsPerUnit)), 1, kMaxRasterSide),
          std::clamp(int(std::lround(sprite.size.y * sprite.pixelsPerUnit)), 1, kMaxRasterSide)};
}

// `img` scaled to fit inside width x height keeping its shape, centred.
RasterImage FitInto(const RasterImage& img, int width, int height) {
  if (img.width == width && img.height == height) return img;
  RasterImage out = BlankImage(width, height);
  if (img.width <= 0 || img.height <= 0) return out;
  // The smaller ratio makes the whole picture fit, and the translation splits the leftover space
  // evenly. A 40 x 20 picture in 100 x 100 gets scale 2.5, covers 100 x 50 and starts 25 pixels
  // down.
  const float scale = std::min(float(width) / float(img.width), float(height) / float(img.height));
  glm::mat3 m(1.0f);
  m[0][0] = scale;
  m[1][1] = scale;
  m[2] = glm::vec3(0.5f * (float(width) - scale * float(img.width)), 0.5f * (float(height) - scale * float(img.height)), 1.0f);
  PaintImage(out, img, m, glm::vec4(1.0f));
  return out;
}

// The picture file's pixels; empty (logged) when it cannot be read.
RasterImage LoadPicture(const std::string& path, const std::string& where) {
  RasterImage img;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    log::Error(where + ": cannot read the picture \"" + path + "\": " + IMG_GetError());
    return img;
  }
  img = ImageFromSurface(loaded);
  // ImageFromSurface has already produced its own pixel rows, so the surface is released here
  // whether or not the conversion worked.
  SDL_FreeSurface(loaded);
  if (img.width == 0) log::Error(where + ": cannot convert the picture \"" + path + "\": " + SDL_GetError());
  return img;
}

// A composition part's placement: part-local world units to composition-local world units.
glm::mat3 PartTransform(const SpritePart& part) {
  // Scales first, then rotates, then moves; the columns are the images of the part's x axis, y
  // axis and origin. With scale (2, 1), rotation 90 and offset (1, 0), the part's point (1, 0)
  // becomes (0, 2) and lands at (1, 2).
  const float r = glm::radians(part.rotation);
  const float c = std::cos(r), s = std::sin(r);
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(c * part.scale.x, s * part.scale.x, 0.0f);
  m[1] = glm::vec3(-s * part.scale.y, c * part.scale.y, 0.0f);
  m[2] = glm::vec3(part.offset, 1.0f);
  return m;
}

// A composition's local world units to its picture's pixels (y down).
glm::mat3 PixelsFromLocal(const Sprite& sprite) {
  const glm::ivec2 px = PixelSize(sprite);
  // Taken from the clamped pixel count and not from pixelsPerUnit, so the sprite fills its picture
  // exactly even when its density was lowered to fit kMaxRasterSide.
  const glm::vec2 scale(float(px.x) / sprite.size.x, float(px.y) / sprite.size.y);
  glm::mat3 m(1.0f);
  m[0][0] = scale.x;
  m[1][1] = -scale.y;
  // Puts the left edge at column 0 and the top edge at row 0. With LocalMax().y = 0.5 and 100
  // pixels a unit, a point at y = 0.5 gives -50 + 50 = 0, and one at y = -0.5 gives row 100.
  m[2] = glm::vec3(-sprite.LocalMin().x * scale.x, sprite.LocalMax().y * scale.y, 1.0f);
  return m;
}

// Whether every part of the composition is an upright shape, painted straight into its pixels
// row by row: such a picture can be painted in bands, side by side.
bool AllUprightShapes(const SpriteTable& table, const Sprite& sprite) {
  // An empty composition gives false as well. The checks matter because PaintShapeBand
  // dereferences each part's Find result and ignores what PaintShape returns, so a missing or
  // rotated part must be ruled out here.
  if (sprite.source != SpriteSource::Composition || sprite.parts.empty()) return false;
  for (const SpritePart& part : sprite.parts) {
    const Sprite* child = table.Find(part.sprite);
    if (!child || child->source != SpriteSource::Shape || part.rotation != 0.0f) return false;
  }
  return true;
}

// The rows [rowFrom, rowTo) of such a composition, painted into `out` (its whole picture).
void PaintShapeBand(const SpriteTable& table, const Sprite& sprite, RasterImage& out, int rowFrom, int rowTo) {
  // Every band uses the same mapping for the full picture and only limits the rows it writes, so
  // neighbouring bands meet without a seam.
  const glm::mat3 pixelsFromLocal = PixelsFromLocal(sprite);
  for (const SpritePart& part : sprite.parts)
    PaintShape(out, *table.Find(part.sprite), pixelsFromLocal * PartTransform(part), part.tint, rowFrom, rowTo);
}

// Builds the sprite from its entry; nullptr (logged) when it cannot be drawn at all. `fonts`
// measures text; `assetsDir` roots picture files.
std::unique_ptr<Sprite> MakeSprite(const std::string& name, const json& node, LoadContext& ctx, Fonts& fonts,
                                   const std::string& assetsDir) {
  // Exactly one of the five kind keys must be present, and each kind has its own branch that
  // returns. Bad optional values are logged and replaced by defaults, while a bad kind, an empty
  // emoji, an unreadable picture of unknown size or too few points refuses the entry with nullptr.
  const std::string where = "sprite '" + name + "'";
  if (!node.is_object()) {
    log::Error(ctx.file + ": " + where + ": expected an object");
    return nullptr;
  }
  SpriteEntry entry;
  FieldReader reader(&node, &ctx, where);
  entry.ReadFields(reader);
  reader.ReportUnknown("");

  auto sprite = std::make_unique<Sprite>();
  sprite->name = name;
  if (entry.pixelsPerUnit > 0.0f) sprite->pixelsPerUnit = entry.pixelsPerUnit;
  else log::Error(ctx.file + ": " + where + ": \"pixelsPerUnit\" must be above 0");
  const bool sizeGiven = reader.Has("size");
  // A bad size is logged and the sprite keeps the size it was created with; the pivot is taken
  // either way.
  const auto takeSize = [&] {
    if (entry.size.x > 0.0f && entry.size.y > 0.0f) sprite->size = entry.size;
    else log::Error(ctx.file + ": " + where + ": \"size\" must be above 0 on both axes");
    sprite->pivot = entry.pivot;
  };

  // Counts which keys are present, not whether they hold anything, so an empty \"text\" is still a
  // text sprite. After this check the last branch can assume that \"shape\" is the one given.
  const int kinds = int(reader.Has("shape")) + int(reader.Has("emoji")) + int(reader.Has("text")) +
                    int(reader.Has("file")) + int(reader.Has("parts"));
  if (kinds != 1) {
    log::Error(ctx.file + ": " + where + ": needs exactly one of \"shape\", \"emoji\", \"text\", \"file\", \"parts\"");
    return nullptr;
  }

  if (reader.Has("emoji")) {
    if (entry.emoji.empty()) {
      log::Error(ctx.file + ": " + where + ": \"emoji\" is empty");
      return nullptr;
    }
    sprite->source = SpriteSource::Emoji;
    sprite->text = entry.emoji;
    takeSize();
    return sprite;
  }
  if (reader.Has("text")) {
    sprite->source = SpriteSource::Text;
    sprite->text = entry.text;
    sprite->textColor = entry.color;
    if (sizeGiven) {
      takeSize();
      sprite->textPixelHeight = sprite->size.y * sprite->pixelsPerUnit;
    } else {
      if (entry.height <= 0.0f) {
        log::Error(ctx.file + ": " + where + ": \"height\" must be above 0");
        entry.height = 0.5f;
      }
      sprite->textPixelHeight = entry.height * sprite->pixelsPerUnit;
      const glm::ivec2 px = fonts.MeasureText(entry.text, sprite->textPixelHeight);
      // Measured pixels go back to world units: 120 x 50 pixels at 100 a unit become 1.2 x 0.5.
      // The floor of one pixel per axis keeps the size above zero, as later code divides by it and
      // MakeTexture refuses a zero size.
      sprite->size = glm::max(glm::vec2(px) / sprite->pixelsPerUnit, glm::vec2(1.0f / sprite->pixelsPerUnit));
      sprite->pivot = entry.pivot;
    }
    return sprite;
  }
  if (reader.Has("file")) {
    sprite->source = SpriteSource::File;
    sprite->file = (std::filesystem::path(assetsDir) / entry.file).string();
    if (sizeGiven) {
      takeSize();
    } else {
      // The picture is opened here only to learn its size, and its pixels are dropped;
      // RasteriseSprite reads the file again. With a size given the file is not touched at load,
      // so an unreadable one shows up only when it is drawn, as a placeholder.
      const RasterImage img = LoadPicture(sprite->file, ctx.file + ": " + where);
      if (img.width <= 0) return nullptr;
      sprite->size = glm::vec2(float(img.width), float(img.height)) / sprite->pixelsPerUnit;
      sprite->pivot = entry.pivot;
    }
    return sprite;
  }
  if (reader.Has("parts")) {
    sprite->source = SpriteSource::Composition;
    for (const PartEntry& p : entry.parts) {
      if (p.sprite.empty()) {
        log::Error(ctx.file + ": " + where + ": a part without a \"sprite\" is left out");
        continue;
      }
      sprite->parts.push_back({p.sprite, p.offset, p.scale, p.rotation, p.tint});
    }
    // The size comes from the parts once every entry is read, unless given.
    if (sizeGiven) takeSize();
    else sprite->size = glm::vec2(0.0f);
    return sprite;
  }

  ShapeStyle& style = sprite->shape;
  if (!ParseShape(entry.shape, style.kind)) {
    log::Error(ctx.file + ": " + where + ": \"shape\" must be roundbox, box, circle, ellipse, polygon or line" +
               (entry.shape.empty() ? std::string() : " (not \"" + entry.shape + "\")"));
    return nullptr;
  }
  style.radius = std::max(entry.radius, 0.0f);
  style.fill = entry.fill;
  style.outline = entry.outline;
  style.outlineWidth = std::max(entry.outlineWidth, 0.0f);
  style.points = entry.points;

  if (style.kind == ShapeKind::Polygon || style.kind == ShapeKind::Line) {
    // One point is enough for a line, because its stroke width still gives it an extent.
    const size_t needed = style.kind == ShapeKind::Polygon ? 3 : 1;
    if (style.points.size() < needed) {
      log::Error(ctx.file + ": " + where + ": a " + entry.shape + " needs at least " + std::to_string(needed) +
                 " \"points\"");
      return nullptr;
    }
    if (reader.Has("size") || reader.Has("pivot"))
      log::Warning(ctx.file + ": " + where + ": a " + entry.shape + " takes its size and pivot from its points");
    if (style.kind == ShapeKind::Line && style.outlineWidth <= 0.0f) style.outlineWidth = kDefaultLineWidth;
    glm::vec2 lo = style.points[0], hi = style.points[0];
    for (const glm::vec2& p : style.points) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // A line's stroke reaches half its width past the points; the one-pixel edge needs room too.
    const float margin = style.kind == ShapeKind::Line ? 0.5f * style.outlineWidth : 0.0f;
    lo -= glm::vec2(margin);
    hi += glm::vec2(margin);
    // The floor keeps the division below from dividing by zero when the points all share one x or
    // y.
    sprite->size = glm::max(hi - lo, glm::vec2(1e-3f));
    // Chosen so that the local origin stays at the points' own (0, 0). A line from (0, 0) to (1,
    // 0) of width 0.1 has lo (-0.05, -0.05) and size (1.1, 0.1), hence pivot (0.045, 0.5).
    sprite->pivot = -lo / sprite->size;
  } else {
    takeSize();
  }
  return sprite;
}

// One of these per table stands in for every unknown name, and its picture also replaces a file
// that cannot be read. At 1 unit and 64 pixels a unit it comes out as 64 x 64 pixels.
std::unique_ptr<Sprite> MakePlaceholder() {
  auto p = std::make_unique<Sprite>();
  p->name = "(missing)";
  p->size = glm::vec2(1.0f);
  p->pixelsPerUnit = 64.0f;
  p->isPlaceholder = true;
  p->shape.kind = ShapeKind::Box;
  p->shape.fill = glm::vec4(1.0f, 0.0f, 1.0f, 1.0f);
  p->shape.outline = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  p->shape.outlineWidth = 0.05f;
  p->shape.placeholderCross = true;
  return p;
}

// The zero byte separates the text from the numbers, so text ending in digits cannot run into the
// height. Colours are rounded to 0..255 per channel, so two colours that differ by less than a
// step can share a key, and with it the sprite made for the first.
std::string TextKey(std::string_view utf8, float pixelHeight, const glm::vec4& color) {
  std::string key(utf8);
  key += '\0';
  key += std::to_string(pixelHeight);
  for (int i = 0; i < 4; ++i) key += "," + std::to_string(std::lround(std::clamp(color[i], 0.0f, 1.0f) * 255.0f));
  return key;
}

// How deep compositions may nest; cycles are refused at load, this only bounds the recursion.
constexpr int kMaxCompositionDepth = 16;
}  // namespace

SpriteTable::SpriteTable() : m_placeholder(MakePlaceholder()), m_serial(g_nextSerial++) {}

SpriteTable::~SpriteTable() {
  // Destroys every texture the table made, so the renderer has to be still alive when the table
  // goes.
  SetRenderer(nullptr);
}

// Created on first use, so a table that needs no text or emoji measured or drawn may do without
// it. The creation itself is unguarded, which is why PrepareTextures forces it before starting
// threads.
Fonts& SpriteTable::GetFonts() const {
  if (!m_fonts) m_fonts = std::make_unique<Fonts>();
  return *m_fonts;
}

void SpriteTable::Clear() {
  // Must come before the sprites are dropped: they hold plain SDL pointers, which would leak.
  // Sprites made by TextSprite stay in place and lose only their textures, whereas pointers from
  // Find become invalid.
  FreeTextures();
  m_sprites.clear();
  m_reportedMissing.clear();
  m_serial = g_nextSerial++;
}

bool SpriteTable::LoadFile(const std::string& path) {
  // Picture files are rooted two levels above the table, so \"assets/data/sprites.json\" gives
  // \"assets\". It is set before LoadText because MakeSprite uses it; calling LoadText directly
  // keeps the previous root.
  m_assetsDir = std::filesystem::path(path).parent_path().parent_path().string();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Clear();
    m_source = path;
    log::Error("cannot read the sprite table \"" + path + "\"");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str(), path);
}

// Replaces the whole table, and a text that does not parse leaves it empty. The result is false
// only when the text as a whole is no JSON object; entries that fail on their own are logged and
// skipped, and the load still counts as a success.
bool SpriteTable::LoadText(std::string_view jsonText, const std::string& sourceName) {
  Clear();
  m_source = sourceName;
  const json parsed = json::parse(jsonText, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    log::Error("the sprite table \"" + sourceName + "\" is not a JSON object of sprites");
    return false;
  }
  LoadContext ctx;
  ctx.file = sourceName;
  for (auto it = parsed.begin(); it != parsed.end(); ++it)
    if (auto sprite = MakeSprite(it.key(), it.value(), ctx, GetFonts(), m_assetsDir))
      m_sprites.emplace(it.key(), std::move(sprite));
  ResolveCompositions();
  return true;
}

// Drops parts that cannot be drawn, gives unsized compositions a size and removes those that
// contain themselves. Children are resolved before their parent, because the parent's bounds need
// their final sizes. Sprites that are not compositions pass at once and get no mark.
void SpriteTable::ResolveCompositions() {
  // Depth-first over the parts: a composition reached again while still open closes a cycle.
  enum class Mark { Open, Done, Refused };
  std::unordered_map<const Sprite*, Mark> marks;
  std::function<bool(Sprite&)> resolve = [&](Sprite& sprite) -> bool {
    if (sprite.source != SpriteSource::Composition) return true;
    auto found = marks.find(&sprite);
    if (found != marks.end()) {
      if (found->second == Mark::Open) {
        // With A made of B and B made of A, resolving A opens A, then B, then meets A again: A is
        // marked refused, B continues without it, and A is erased at the end. A later visit finds
        // the mark and fails without logging again.
        log::Error(m_source + ": sprite '" + sprite.name + "' contains itself through its parts: refused");
        found->second = Mark::Refused;
        return false;
      }
      return found->second == Mark::Done;
    }
    marks[&sprite] = Mark::Open;
    std::vector<SpritePart> kept;
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const SpritePart& part : sprite.parts) {
      auto it = m_sprites.find(part.sprite);
      if (it == m_sprites.end()) {
        log::Error(m_source + ": sprite '" + sprite.name + "': no part sprite \"" + part.sprite + "\": left out");
        continue;
      }
      // A part that closes a cycle is refused on its own; this entry goes on without it.
      if (!resolve(*it->second)) continue;
      const Sprite& child = *it->second;
      const glm::mat3 m = PartTransform(part);
      const glm::vec2 a = child.LocalMin(), b = child.LocalMax();
      // All four corners are needed, since under rotation the lowest and highest points can come
      // from any of them.
      for (const glm::vec2 c : {a, glm::vec2(b.x, a.y), b, glm::vec2(a.x, b.y)}) {
        const glm::vec2 p(m * glm::vec3(c, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      kept.push_back(part);
    }
    // Looked up afresh, because a nested call may have refused this very sprite while its parts
    // were being resolved.
    if (marks[&sprite] == Mark::Refused) return false;
    sprite.parts = std::move(kept);
    if (sprite.size.x <= 0.0f || sprite.size.y <= 0.0f) {
      if (sprite.parts.empty()) {
        // Nothing is left to measure, and lo and hi still hold their extreme start values. A unit
        // size keeps later divisions valid, and the sprite draws as a transparent picture.
        sprite.size = glm::vec2(1.0f);
      } else {
        sprite.size = glm::max(hi - lo, glm::vec2(1e-3f));
        sprite.pivot = -lo / sprite.size;
      }
    }
    marks[&sprite] = Mark::Done;
    return true;
  };
  for (auto& [name, sprite] : m_sprites) resolve(*sprite);
  // Erasing waits until every sprite is resolved, as removing entries earlier would disturb the
  // loop above. No kept part can name an erased sprite, because only parts that resolved were
  // kept.
  for (auto it = m_sprites.begin(); it != m_sprites.end();) {
    auto mark = marks.find(it->second.get());
    if (mark != marks.end() && mark->second == Mark::Refused) it = m_sprites.erase(it);
    else ++it;
  }
}

RasterImage SpriteTable::Rasterise(std::string_view name) const {
  const Sprite* sprite = Find(name);
  return sprite ? RasteriseSprite(*sprite, 0) : RasterImage{};
}

// Makes the sprite's picture without touching the renderer, so the workers of PrepareTextures can
// call it at the same time. Font and picture loading go through m_libraryMutex one at a time,
// while scaling and painting run outside the lock. `depth` counts nested compositions.
RasterImage SpriteTable::RasteriseSprite(const Sprite& sprite, int depth) const {
  const glm::ivec2 px = PixelSize(sprite);
  switch (sprite.source) {
    case SpriteSource::Shape:
      return RasteriseShape(sprite);
    case SpriteSource::Emoji: {
      RasterImage glyph;
      {
        std::lock_guard lock(m_libraryMutex);
        glyph = GetFonts().EmojiGlyph(sprite.text);
      }
      return FitInto(Fonts::ScaleEmoji(glyph, float(px.y)), px.x, px.y);
    }
    case SpriteSource::Text: {
      RasterImage line;
      {
        std::lock_guard lock(m_libraryMutex);
        line = GetFonts().RenderText(sprite.text, sprite.textPixelHeight, sprite.textColor);
      }
      return FitInto(line, px.x, px.y);
    }
    case SpriteSource::File: {
      RasterImage img;
      {
        std::lock_guard lock(m_libraryMutex);
        img = LoadPicture(sprite.file, m_source + ": sprite '" + sprite.name + "'");
      }
      // The placeholder comes back at its own 64 x 64 and not at the size asked for, so callers
      // must go by the returned width and height.
      if (img.width <= 0) return RasteriseShape(*m_placeholder);
      return img.width == px.x && img.height == px.y ? img : ResizeImage(img, px.x, px.y);
    }
    case SpriteSource::Composition: {
      RasterImage out = BlankImage(px.x, px.y);
      if (depth >= kMaxCompositionDepth) return out;
      const glm::vec2 scale(float(px.x) / sprite.size.x, float(px.y) / sprite.size.y);
      const glm::mat3 pixelsFromLocal = PixelsFromLocal(sprite);
      for (const SpritePart& part : sprite.parts) {
        const Sprite* child = Find(part.sprite);
        if (!child) continue;
        // An upright shape is drawn straight into the composition's pixels.
        if (child->source == SpriteSource::Shape &&
            PaintShape(out, *child, pixelsFromLocal * PartTransform(part), part.tint))
          continue;
        // Shapes and compositions are drawn straight at the density they end up at, which is
        // sharper and far cheaper than drawing at their own density and resampling.
        RasterImage img;
        if (child->source == SpriteSource::Shape || child->source == SpriteSource::Composition) {
          Sprite atDensity = *child;
          const float partScale = std::max(std::abs(part.scale.x), std::abs(part.scale.y));
          // The larger axis decides, so neither direction loses detail. In a composition at 100
          // pixels a unit, a part scaled (0.5, 2) is drawn at 200; a 1 x 1 child becomes 200 x 200
          // pixels and lands on 50 x 200. The floor keeps the density above zero for a part scaled
          // to nothing.
          atDensity.pixelsPerUnit = std::max(scale.x, scale.y) * std::max(partScale, 1e-3f);
          img = RasteriseSprite(atDensity, depth + 1);
        } else {
          img = RasteriseSprite(*child, depth + 1);
        }
        if (img.width <= 0) continue;
        // The part's pixels to its local world units.
        glm::mat3 localFromPixels(1.0f);
        // Uses the picture's real width and height, since rounding, the side limit or a
        // placeholder can make them differ from size times density.
        localFromPixels[0][0] = child->size.x / float(img.width);
        localFromPixels[1][1] = -child->size.y / float(img.height);
        localFromPixels[2] = glm::vec3(child->LocalMin().x, child->LocalMax().y, 1.0f);
        // Read from right to left: picture pixels to the part's local units, then to the
        // composition's units, then to its pixels, where y points down again.
        PaintImage(out, img, pixelsFromLocal * PartTransform(part) * localFromPixels, part.tint);
      }
      return out;
    }
    case SpriteSource::Pixels:
      break;
  }
  return {};
}

namespace {
// `img`'s pixels in the frame's own format (ARGB8888), so drawing blends without converting
// every pixel; this touches nothing shared.
std::vector<uint8_t> TexturePixels(const RasterImage& img) {
  std::vector<uint8_t> argb(img.rgba.size());
  if (img.width > 0 && img.height > 0)
    SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), img.width * 4);
  return argb;
}
}  // namespace

SDL_Texture* SpriteTable::UploadTexture(const RasterImage& img, const std::string& name, bool opaque) const {
  if (img.width <= 0 || img.height <= 0) return nullptr;
  return UploadPixels(img.width, img.height, TexturePixels(img), name, opaque);
}

// `argb` must hold height rows of width * 4 bytes. The new texture passes to the caller, which
// stores it in the sprite; LetGo or FreeTextures destroys it later.
SDL_Texture* SpriteTable::UploadPixels(int width, int height, const std::vector<uint8_t>& argb, const std::string& name,
                                       bool opaque) const {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) {
    log::Error("sprite '" + name + "': cannot make a texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, argb.data(), width * 4);
  // A picture without any transparency is copied rather than blended, which looks the same and
  // costs less.
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

SDL_Texture* SpriteTable::MakeTexture(const Sprite& sprite) const {
  if (sprite.size.x <= 0.0f || sprite.size.y <= 0.0f) return nullptr;
  return UploadTexture(RasteriseSprite(sprite, 0), sprite.name);
}

namespace {
// How many sizes of one sprite are kept, and how many pixels of new sizes one frame makes.
constexpr size_t kSizesKept = 8;
// Frames in a row a size must be drawn at before it is made: a thing growing, shrinking or
// wobbling by a pixel stays stretched rather than be rasterised again and again.
constexpr uint64_t kFramesToStay = 8;
// How often, and after how many frames undrawn, sizes are let go.
constexpr uint64_t kSweepFrames = 120;
// 921600 pixels, enough for nine new pictures of 320 x 320 in one frame. What does not fit is
// tried again in a later frame, so many new sizes at once do not stall a single one.
constexpr int64_t kSizedPixelsPerFrame = 1280 * 720;
}  // namespace

void SpriteTable::BeginFrame() {
  // TextureAt counts frames in a row with this number, so skipping a call or making two in one
  // frame upsets its count.
  ++m_frame;
  m_sizedPixelsLeft = kSizedPixelsPerFrame;
  // Now and then, the textures not drawn for a while (a room left behind) give their memory back.
  if (m_frame % kSweepFrames == 0) LetGo(m_frame - kSweepFrames, false);
}

// Works in two ways. Without `wholeSprites` each texture is judged by its own last use; with it, a
// sprite drawn since then keeps everything and any other loses everything. Textures of Pixels
// sprites are left alone, as they could not be made again from here.
void SpriteTable::LetGo(uint64_t since, bool wholeSprites) const {
  const auto sweep = [since, wholeSprites](const Sprite& s) {
    if (wholeSprites && s.lastDrawn >= since) return;
    if (s.texture && s.source != SpriteSource::Pixels && s.lastDrawn < since) {
      SDL_DestroyTexture(s.texture);
      s.texture = nullptr;
      // Lets TextureOf make the texture again when the sprite is next drawn. A sprite whose
      // texture could not be made has none to drop, so it keeps its flag and is not retried.
      s.textureTried = false;
    }
    const auto sweepMade = [&](auto& made) {
      for (auto it = made.begin(); it != made.end();) {
        if (wholeSprites || it->lastFrame < since) {
          if (it->texture) SDL_DestroyTexture(it->texture);
          it = made.erase(it);
        } else {
          ++it;
        }
      }
    };
    sweepMade(s.sized);
    sweepMade(s.turned);
    if (s.turned.empty()) ForgetTurnBase(s);
  };
  for (const auto& [name, sprite] : m_sprites) sweep(*sprite);
  for (const auto& [key, sprite] : m_textSprites) sweep(*sprite);
  if (m_placeholder) sweep(*m_placeholder);
}

void SpriteTable::KeepOnly(const std::vector<const Sprite*>& drawn) const {
  // Stamps the listed sprites first so that the sweep, which drops whatever was last drawn before
  // this frame, passes over them. Sprites already drawn this frame survive too.
  for (const Sprite* s : drawn) s->lastDrawn = m_frame;
  LetGo(m_frame, true);
}

// Makes the missing base textures of many sprites at once: pixels on up to eight threads, textures
// afterwards on the calling thread. Sprites that are null, already tried, without size or listed
// twice are passed over. It returns only when all threads have finished.
void SpriteTable::PrepareTextures(const std::vector<const Sprite*>& sprites) const {
  if (!m_renderer) return;
  struct Job {
    const Sprite* sprite;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // in the textures' format
    RasterImage banded;           // the picture painted band by band
  };
  std::vector<Job> jobs;
  for (const Sprite* s : sprites)
    if (s && !s->texture && !s->textureTried && s->source != SpriteSource::Pixels && s->size.x > 0.0f &&
        s->size.y > 0.0f && std::none_of(jobs.begin(), jobs.end(), [s](const Job& j) { return j.sprite == s; }))
      jobs.emplace_back().sprite = s;
  if (jobs.empty()) return;
  // The largest first, so no worker is left with a big picture at the end.
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
    // Widened to 64 bits, so the product cannot overflow whatever the side limit is.
    const glm::ivec2 pa = PixelSize(*a.sprite), pb = PixelSize(*b.sprite);
    return int64_t(pa.x) * pa.y > int64_t(pb.x) * pb.y;
  });
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
  // thread, and banding is then skipped.
  const size_t threadCount = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  // A big picture of upright shapes only (a room's wall) is painted in bands of rows, side by side.
  struct Task {
    size_t job;
    int rowFrom = 0, rowTo = 0;  // a band; none: the whole picture
  };
  std::vector<Task> tasks;
  constexpr int64_t kBandedPixels = 512 * 512;
  for (size_t j = 0; j < jobs.size(); ++j) {
    Job& job = jobs[j];
    const glm::ivec2 px = PixelSize(*job.sprite);
    if (threadCount < 2 || int64_t(px.x) * px.y < kBandedPixels || !AllUprightShapes(*this, *job.sprite)) {
      tasks.push_back({j});
      continue;
    }
    job.width = px.x;
    job.height = px.y;
    job.banded = BlankImage(px.x, px.y);
    job.pixels.resize(job.banded.rgba.size());
    // Rounds up to about two bands per thread, so a thread that finishes early finds more to do.
    // For 1080 rows and 8 threads this is (1080 + 15) / 16 = 68 rows: fifteen full bands and a
    // last one of 60.
    const int rows = (px.y + int(threadCount) * 2 - 1) / (int(threadCount) * 2);
    for (int from = 0; from < px.y; from += rows) tasks.push_back({j, from, std::min(px.y, from + rows)});
  }
  GetFonts();  // made here, not by a worker
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands each task to exactly one thread, so no lock is needed.
    // Whole-picture jobs have a single writer, and the bands of one job write to separate rows of
    // buffers sized beforehand.
    for (size_t i = next++; i < tasks.size(); i = next++) {
      const Task& task = tasks[i];
      Job& job = jobs[task.job];
      if (task.rowTo > task.rowFrom) {
        PaintShapeBand(*this, *job.sprite, job.banded, task.rowFrom, task.rowTo);
        const size_t at = size_t(task.rowFrom) * size_t(job.width) * 4;
        // Each band converts its own rows as soon as they are painted; the byte offset is the same
        // in both buffers because both formats take 4 bytes a pixel.
        SDL_ConvertPixels(job.width, task.rowTo - task.rowFrom, SDL_PIXELFORMAT_RGBA32, job.banded.rgba.data() + at,
                          job.width * 4, SDL_PIXELFORMAT_ARGB8888, job.pixels.data() + at, job.width * 4);
        continue;
      }
      const RasterImage image = RasteriseSprite(*job.sprite, 0);
      job.width = image.width;
      job.height = image.height;
      job.pixels = TexturePixels(image);
    }
  };
  // The calling thread works as well, hence one less. There is at least one task here, so this
  // cannot drop below zero.
  const size_t workers = std::min(tasks.size(), threadCount) - 1;
  std::vector<std::thread> threads;
  threads.reserve(workers);
  for (size_t i = 0; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (Job& job : jobs) {
    job.sprite->textureTried = true;
    job.sprite->texture = UploadPixels(job.width, job.height, job.pixels, job.sprite->name);
    job.sprite->lastDrawn = m_frame;
    // Swapping with an empty vector gives the memory back at once, so the buffers of finished jobs
    // do not pile up during the remaining uploads.
    std::vector<uint8_t>().swap(job.pixels);
    job.banded = RasterImage{};
  }
}

bool SpriteTable::CanMakeAt(const Sprite& sprite, int width, int height) const {
  return m_renderer && sprite.source != SpriteSource::Pixels && width > 0 && height > 0 && width <= kMaxRasterSide &&
         height <= kMaxRasterSide;
}

// Gives a texture of exactly this pixel size, mirroring and tint, or nullptr while there is none,
// in which case the caller has to draw the sprite another way. Each call also counts as a use, so
// a size must be asked for in every frame to get past the waiting time.
SDL_Texture* SpriteTable::TextureAt(const Sprite& sprite, int width, int height, bool flipX, bool flipY,
                                    uint32_t tint, bool* opaque) const {
  if (opaque) *opaque = false;
  if (!CanMakeAt(sprite, width, height)) return nullptr;
  sprite.lastDrawn = m_frame;
  auto& sizes = sprite.sized;
  auto it = std::find_if(sizes.begin(), sizes.end(), [&](const Sprite::SizedTexture& s) {
    return s.width == width && s.height == height && s.flipX == flipX && s.flipY == flipY && s.tint == tint;
  });
  if (it == sizes.end()) {
    // A size seen for the first time may be a step of an animation: wait for it to stay.
    if (sizes.size() >= kSizesKept) {
      auto oldest = std::min_element(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return a.lastFrame < b.lastFrame;
      });
      // Every size kept is drawn this frame: this one stays stretched rather than make and drop
      // textures every frame.
      if (oldest->lastFrame >= m_frame) return nullptr;
      if (oldest->texture) SDL_DestroyTexture(oldest->texture);
      sizes.erase(oldest);
    }
    sizes.push_back({width, height, flipX, flipY, tint, nullptr, false, m_frame, m_frame});
    return nullptr;
  }
  if (it->lastFrame + 1 < m_frame) it->firstFrame = m_frame;  // a gap: counting starts again
  it->lastFrame = m_frame;
  if (opaque) *opaque = it->opaque;
  // A size first asked for in frame 10 is made in frame 17 at the earliest, as 17 - 10 + 1 reaches
  // 8. One that failed is not tried again while its entry lasts.
  if (it->texture || it->failed || m_frame - it->firstFrame + 1 < kFramesToStay) return it->texture;
  const int64_t pixels = int64_t(width) * int64_t(height);
  // One picture larger than a frame's budget is made alone in its frame.
  if (pixels > m_sizedPixelsLeft && m_sizedPixelsLeft < kSizedPixelsPerFrame) return nullptr;
  m_sizedPixelsLeft -= pixels;
  RasterImage img = SizedPicture(sprite, width, height, flipX, flipY, tint);
  if (img.width <= 0 || img.height <= 0) {
    it->failed = true;
    return nullptr;
  }
  it->opaque = true;
  // Looks at the alpha bytes only and stops at the first that is not 255. The texture is then made
  // without blending, and the caller learns of it through `opaque`.
  for (size_t i = 3; i < img.rgba.size() && it->opaque; i += 4) it->opaque = img.rgba[i] == 255;
  if (opaque) *opaque = it->opaque;
  it->texture = UploadTexture(img, sprite.name, it->opaque);
  return it->texture;
}

// Draws the sprite at its own density, resizes, mirrors and then multiplies by the tint, packed as
// 0xRRGGBBAA. The result is empty when the sprite gives no pixels; otherwise it is exactly width x
// height, which the index arithmetic below relies on.
RasterImage SpriteTable::SizedPicture(const Sprite& sprite, int width, int height, bool flipX, bool flipY,
                                      uint32_t tint) const {
  RasterImage img = RasteriseSprite(sprite, 0);
  if (img.width <= 0 || img.height <= 0) return {};
  if (img.width != width || img.height != height) img = ResizeImage(img, width, height);
  if (flipX || flipY) {
    RasterImage mirrored = BlankImage(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const int sx = flipX ? width - 1 - x : x, sy = flipY ? height - 1 - y : y;
        std::memcpy(&mirrored.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4],
                    &img.rgba[(size_t(sy) * size_t(width) + size_t(sx)) * 4], 4);
      }
    img = std::move(mirrored);
  }
  if (tint != 0xFFFFFFFF) {
    const uint32_t mul[4] = {tint >> 24, (tint >> 16) & 0xFF, (tint >> 8) & 0xFF, tint & 0xFF};
    // i % 4 picks the channel, and adding 127 rounds to nearest: 200 times 128 is 25600, and
    // (25600 + 127) / 255 gives 100. A factor of 255 leaves the value as it was.
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = uint8_t((img.rgba[i] * mul[i % 4] + 127) / 255);
  }
  return img;
}

// The swap frees the buffer, where clear() would keep its capacity. An empty turnBase is also how
// TurnedTextureAt knows that it must make the base again.
void SpriteTable::ForgetTurnBase(const Sprite& s) {
  std::vector<uint8_t>().swap(s.turnBase);
  s.turnBaseWidth = s.turnBaseHeight = 0;
}

// Like TextureAt, but for a picture rotated by `turn` steps of kTurnStep degrees, and made on
// first request without the waiting time. The upright picture is kept as turnBase, so further
// angles of the same size, mirroring and tint skip rasterising. On nullptr the output sizes are
// left unset.
SDL_Texture* SpriteTable::TurnedTextureAt(const Sprite& sprite, int width, int height, bool flipX, bool flipY,
                                          uint32_t tint, int turn, int* turnedWidth, int* turnedHeight) const {
  if (!CanMakeAt(sprite, width, height)) return nullptr;
  sprite.lastDrawn = m_frame;
  auto& turns = sprite.turned;
  auto it = std::find_if(turns.begin(), turns.end(), [&](const Sprite::TurnedTexture& t) {
    return t.width == width && t.height == height && t.flipX == flipX && t.flipY == flipY && t.tint == tint &&
           t.turn == turn;
  });
  if (it == turns.end()) {
    // The turned picture's box: the corners turned, with a pixel to spare for its smoothed edges.
    const double radians = double(turn) * kTurnStep * (3.14159265358979323846 / 180.0);
    const double c = std::cos(radians), s = std::sin(radians);
    // A 100 x 50 picture turned by 45 degrees needs 70.7 + 35.4 = 106.1 pixels each way, rounded
    // up to 107 plus 2, so its box is 109 x 109.
    const int tw = int(std::ceil(std::abs(double(width) * c) + std::abs(double(height) * s))) + 2;
    const int th = int(std::ceil(std::abs(double(width) * s) + std::abs(double(height) * c))) + 2;
    if (tw > kMaxRasterSide || th > kMaxRasterSide) return nullptr;
    const bool sameBase = !sprite.turnBase.empty() && sprite.turnBaseWidth == width && sprite.turnBaseHeight == height &&
                          sprite.turnBaseFlipX == flipX && sprite.turnBaseFlipY == flipY && sprite.turnBaseTint == tint;
    // The base is charged only when it has to be made: the 109 x 109 box costs 11881 pixels, and
    // 5000 more for a fresh 100 x 50 base.
    const int64_t pixels = int64_t(tw) * int64_t(th) + (sameBase ? 0 : int64_t(width) * int64_t(height));
    if (pixels > m_sizedPixelsLeft && m_sizedPixelsLeft < kSizedPixelsPerFrame) return nullptr;
    m_sizedPixelsLeft -= pixels;
    if (!sameBase) {
      RasterImage base = SizedPicture(sprite, width, height, flipX, flipY, tint);
      if (base.width <= 0 || base.height <= 0) return nullptr;
      sprite.turnBase = std::move(base.rgba);
      sprite.turnBaseWidth = width;
      sprite.turnBaseHeight = height;
      sprite.turnBaseFlipX = flipX;
      sprite.turnBaseFlipY = flipY;
      sprite.turnBaseTint = tint;
    }
    RasterImage base;
    base.width = width;
    base.height = height;
    base.rgba = std::move(sprite.turnBase);  // lent to the painting, then kept again
    // The picture's middle onto the box's, turned clockwise on the screen (y down).
    const glm::mat3 toOrigin(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, -0.5f * float(width), -0.5f * float(height), 1.0f);
    const glm::mat3 turnBy(float(c), float(s), 0.0f, -float(s), float(c), 0.0f, 0.0f, 0.0f, 1.0f);
    const glm::mat3 toBox(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f * float(tw), 0.5f * float(th), 1.0f);
    RasterImage img = BlankImage(tw, th);
    PaintImage(img, base, toBox * turnBy * toOrigin, glm::vec4(1.0f));
    // Has to follow the painting before any of the returns below, or the sprite would lose its
    // base and have to rasterise it for the next angle.
    sprite.turnBase = std::move(base.rgba);
    // A sprite keeps its latest kTurnsKept turns, and more while they fit in kTurnPixelsKept (a
    // small hand swinging through many turns keeps them all, rather than make them again and again).
    int64_t kept = 0;
    for (const Sprite::TurnedTexture& t : turns) kept += int64_t(t.turnedWidth) * int64_t(t.turnedHeight);
    // Both limits must be exceeded before the least recently drawn turn goes. Erasing makes `it`
    // invalid, which is harmless as it is set anew after the push.
    while (turns.size() >= kTurnsKept && kept + int64_t(tw) * int64_t(th) > kTurnPixelsKept) {
      auto oldest = std::min_element(turns.begin(), turns.end(),
                                     [](const auto& a, const auto& b) { return a.lastFrame < b.lastFrame; });
      // Every turn kept is drawn this frame: this one is drawn as triangles rather than made and dropped.
      if (oldest->lastFrame >= m_frame) return nullptr;
      kept -= int64_t(oldest->turnedWidth) * int64_t(oldest->turnedHeight);
      if (oldest->texture) SDL_DestroyTexture(oldest->texture);
      turns.erase(oldest);
    }
    SDL_Texture* texture = UploadTexture(img, sprite.name, false);
    if (!texture) return nullptr;
    turns.push_back({width, height, flipX, flipY, tint, turn, tw, th, texture, m_frame});
    it = turns.end() - 1;
  }
  it->lastFrame = m_frame;
  *turnedWidth = it->turnedWidth;
  *turnedHeight = it->turnedHeight;
  return it->texture;
}

void SpriteTable::SetRenderer(SDL_Renderer* renderer) {
  // The textures belong to the old renderer, so they are destroyed before the switch and while it
  // still exists. The sprites stay and get new textures when next drawn.
  FreeTextures();
  m_renderer = renderer;
}

SDL_Texture* SpriteTable::TextureOf(const Sprite& sprite) const {
  // Pixel sprites (writable textures) bring their own texture; the others are made once.
  sprite.lastDrawn = m_frame;
  if (sprite.texture || sprite.textureTried || !m_renderer || sprite.source == SpriteSource::Pixels)
    return sprite.texture;
  // Set before the attempt, so a sprite that cannot be made is tried, and its error logged, once
  // instead of at every draw.
  sprite.textureTried = true;
  sprite.texture = MakeTexture(sprite);
  return sprite.texture;
}

// Unlike LetGo this ignores when a sprite was last drawn, and it clears the tried flag in every
// case, so sprites that failed earlier get another chance.
void SpriteTable::FreeTextures() {
  const auto free = [](Sprite& s) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
    s.textureTried = false;
    for (Sprite::SizedTexture& sized : s.sized)
      if (sized.texture) SDL_DestroyTexture(sized.texture);
    s.sized.clear();
    for (Sprite::TurnedTexture& turned : s.turned)
      if (turned.texture) SDL_DestroyTexture(turned.texture);
    s.turned.clear();
    ForgetTurnBase(s);
  };
  for (auto& [name, sprite] : m_sprites) free(*sprite);
  for (auto& [key, sprite] : m_textSprites) free(*sprite);
  if (m_placeholder) free(*m_placeholder);
}

// Returns the same sprite for the same text, height and colour, so its texture is reused from
// frame to frame. The map holds the sprite by pointer, so the address stays valid as more are
// added, and Clear does not remove it.
const Sprite* SpriteTable::TextSprite(std::string_view utf8, float pixelHeight, const glm::vec4& color) {
  const std::string key = TextKey(utf8, pixelHeight, color);
  auto it = m_textSprites.find(key);
  if (it != m_textSprites.end()) return it->second.get();
  auto sprite = std::make_unique<Sprite>();
  sprite->name = "(text) " + std::string(utf8);
  sprite->source = SpriteSource::Text;
  sprite->text = std::string(utf8);
  sprite->textColor = color;
  sprite->textPixelHeight = pixelHeight;
  sprite->pixelsPerUnit = 100.0f;
  const glm::ivec2 px = GetFonts().MeasureText(utf8, pixelHeight);
  sprite->size = glm::vec2(px) / sprite->pixelsPerUnit;
  return m_textSprites.emplace(key, std::move(sprite)).first->second.get();
}

const Sprite* SpriteTable::Find(std::string_view name) const {
  auto it = m_sprites.find(name);
  return it == m_sprites.end() ? nullptr : it->second.get();
}

const Sprite& SpriteTable::FindOrPlaceholder(std::string_view name) const {
  if (const Sprite* s = Find(name)) return *s;
  // Each missing name is reported once, not at every draw; Clear empties the list, so a reloaded
  // table reports it again.
  if (m_reportedMissing.find(name) == m_reportedMissing.end()) {
    m_reportedMissing.emplace(name);
    log::Warning("no sprite \"" + std::string(name) + "\" in " + (m_source.empty() ? "the sprite table" : m_source) +
                 "; drawing a placeholder");
  }
  return *m_placeholder;
}

std::vector<std::string> SpriteTable::Names() const {
  std::vector<std::string> names;
  names.reserve(m_sprites.size());
  for (const auto& [name, sprite] : m_sprites) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pt
