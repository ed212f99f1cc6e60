#include "platform/render/sprite_table.h"

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/render/shape_raster.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>

namespace pt {
namespace {
using json = nlohmann::json;

std::atomic<uint64_t> g_nextSerial{1};

constexpr float kDefaultLineWidth = 0.05f;

// One entry as written in the file, read with the same field reader scenes use.
struct SpriteEntry {
  std::string shape;
  glm::vec2 size{1.0f};
  float radius = 0.0f;
  std::vector<glm::vec2> points;
  glm::vec4 fill{1.0f};
  glm::vec4 outline{0.0f};
  float outlineWidth = 0.0f;
  glm::vec2 pivot{0.5f};
  float pixelsPerUnit = 100.0f;

  void ReadFields(FieldReader& r) {
    r.Field("shape", shape);
    r.Field("size", size);
    r.Field("radius", radius);
    r.Field("points", points);
    r.Field("fill", fill);
    r.Field("outline", outline);
    r.Field("outlineWidth", outlineWidth);
    r.Field("pivot", pivot);
    r.Field("pixelsPerUnit", pixelsPerUnit);
  }
};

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

// Builds the sprite from its entry; nullptr (logged) when it cannot be drawn at all.
std::unique_ptr<Sprite> MakeSprite(const std::string& name, const json& node, LoadContext& ctx) {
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
  if (entry.pixelsPerUnit > 0.0f) sprite->pixelsPerUnit = entry.pixelsPerUnit;
  else log::Error(ctx.file + ": " + where + ": \"pixelsPerUnit\" must be above 0");

  if (style.kind == ShapeKind::Polygon || style.kind == ShapeKind::Line) {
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
    sprite->size = glm::max(hi - lo, glm::vec2(1e-3f));
    sprite->pivot = -lo / sprite->size;
  } else {
    if (entry.size.x > 0.0f && entry.size.y > 0.0f) sprite->size = entry.size;
    else log::Error(ctx.file + ": " + where + ": \"size\" must be above 0 on both axes");
    sprite->pivot = entry.pivot;
  }
  return sprite;
}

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

SDL_Texture* MakeTexture(SDL_Renderer* renderer, const Sprite& sprite) {
  RasterImage img = RasteriseShape(sprite);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!texture) {
    log::Error("sprite '" + sprite.name + "': cannot make a texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, img.rgba.data(), img.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}
}  // namespace

SpriteTable::SpriteTable() : m_placeholder(MakePlaceholder()), m_serial(g_nextSerial++) {}

SpriteTable::~SpriteTable() {
  FreeTextures();
  if (m_placeholder && m_placeholder->texture) SDL_DestroyTexture(m_placeholder->texture);
}

void SpriteTable::Clear() {
  FreeTextures();
  m_sprites.clear();
  m_reportedMissing.clear();
  m_serial = g_nextSerial++;
}

bool SpriteTable::LoadFile(const std::string& path) {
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
    if (auto sprite = MakeSprite(it.key(), it.value(), ctx)) m_sprites.emplace(it.key(), std::move(sprite));
  if (m_renderer) MakeTextures();
  return true;
}

void SpriteTable::SetRenderer(SDL_Renderer* renderer) {
  FreeTextures();
  if (m_placeholder->texture) {
    SDL_DestroyTexture(m_placeholder->texture);
    m_placeholder->texture = nullptr;
  }
  m_renderer = renderer;
  if (!m_renderer) return;
  m_placeholder->texture = MakeTexture(m_renderer, *m_placeholder);
  MakeTextures();
}

void SpriteTable::MakeTextures() {
  for (auto& [name, sprite] : m_sprites)
    if (!sprite->texture) sprite->texture = MakeTexture(m_renderer, *sprite);
}

void SpriteTable::FreeTextures() {
  for (auto& [name, sprite] : m_sprites)
    if (sprite->texture) {
      SDL_DestroyTexture(sprite->texture);
      sprite->texture = nullptr;
    }
}

const Sprite* SpriteTable::Find(std::string_view name) const {
  auto it = m_sprites.find(name);
  return it == m_sprites.end() ? nullptr : it->second.get();
}

const Sprite& SpriteTable::FindOrPlaceholder(std::string_view name) const {
  if (const Sprite* s = Find(name)) return *s;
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
