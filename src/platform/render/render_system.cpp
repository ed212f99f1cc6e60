#include "platform/render/render_system.h"

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/overlay.h"
#include "platform/render/writable_texture.h"
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace pt {
namespace {

Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Draws into the frame texture through one camera (or none: then only the screen calls draw):
// world units to the frame's pixels (top-left origin, y down, as SDL counts them).
class SdlDrawContext : public DrawContext {
 public:
  SdlDrawContext(SDL_Renderer* renderer, const SpriteTable& sprites, const Camera* camera)
      : m_renderer(renderer), m_sprites(sprites), m_hasCamera(camera != nullptr) {
    if (camera) {
      m_camera = glm::vec2(camera->GetTransform().Position());
      m_ppu = camera->PixelsPerUnit();
    }
  }
  ~SdlDrawContext() override { SDL_RenderSetClipRect(m_renderer, nullptr); }

  const SpriteTable& Sprites() const override { return m_sprites; }

  glm::vec2 ToPixels(glm::vec2 world) const {
    return {(world.x - m_camera.x) * m_ppu + 0.5f * float(kReferenceWidth),
            0.5f * float(kReferenceHeight) - (world.y - m_camera.y) * m_ppu};
  }

  void DrawSprite(const Sprite& sprite, const glm::mat4& world, const glm::vec4& color, bool flipX,
                  bool flipY) override {
    if (!m_hasCamera || m_clipEmpty) return;
    SDL_Texture* texture = m_sprites.TextureOf(sprite);
    if (!texture) return;
    const glm::vec2 lo = sprite.LocalMin(), hi = sprite.LocalMax();
    const glm::vec2 mirror(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
    // Texture corners: top-left, top-right, bottom-right, bottom-left.
    const glm::vec2 local[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
    glm::vec2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = ToPixels(glm::vec2(world * glm::vec4(local[i] * mirror, 0.0f, 1.0f)));
    DrawQuad(texture, px, color);
  }

  void DrawSpriteScreen(const Sprite& sprite, glm::vec2 minPx, glm::vec2 maxPx, const glm::vec4& color) override {
    if (m_clipEmpty) return;
    SDL_Texture* texture = m_sprites.TextureOf(sprite);
    if (!texture) return;
    const float h = float(kReferenceHeight);
    const glm::vec2 px[4] = {{minPx.x, h - maxPx.y}, {maxPx.x, h - maxPx.y}, {maxPx.x, h - minPx.y}, {minPx.x, h - minPx.y}};
    DrawQuad(texture, px, color);
  }

  void PushScreenClip(glm::vec2 minPx, glm::vec2 maxPx) override {
    const float h = float(kReferenceHeight);
    const int x0 = int(std::lround(std::min(minPx.x, maxPx.x))), x1 = int(std::lround(std::max(minPx.x, maxPx.x)));
    const int y0 = int(std::lround(h - std::max(minPx.y, maxPx.y))), y1 = int(std::lround(h - std::min(minPx.y, maxPx.y)));
    m_screenClips.push_back({x0, y0, x1 - x0, y1 - y0});
    ApplyClip();
  }

  void PopScreenClip() override {
    if (m_screenClips.empty()) return;
    m_screenClips.pop_back();
    ApplyClip();
  }

  void DrawTriangles(const std::vector<glm::vec2>& worldTriangles, const glm::vec4& color) override {
    if (!m_hasCamera || m_clipEmpty || worldTriangles.size() < 3) return;
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    m_vertices.clear();
    for (size_t i = 0; i < worldTriangles.size() / 3 * 3; ++i) {
      const glm::vec2 p = ToPixels(worldTriangles[i]);
      m_vertices.push_back(SDL_Vertex{{p.x, p.y}, tint, {0.0f, 0.0f}});
    }
    if (SDL_RenderGeometry(m_renderer, nullptr, m_vertices.data(), int(m_vertices.size()), nullptr, 0) != 0)
      ReportError();
  }

  void DrawSpriteTriangles(const Sprite& sprite, const std::vector<SpriteVertex>& vertices, const std::vector<int>& indices,
                           const glm::vec4& color) override {
    if (!m_hasCamera || m_clipEmpty || vertices.empty()) return;
    SDL_Texture* texture = m_sprites.TextureOf(sprite);
    if (!texture) return;
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    m_vertices.clear();
    for (const SpriteVertex& v : vertices) {
      const glm::vec2 p = ToPixels(v.world);
      m_vertices.push_back(SDL_Vertex{{p.x, p.y}, tint, {v.uv.x, v.uv.y}});
    }
    // SDL refuses the whole call for one bad index: keep only whole triangles that fit.
    m_indices.clear();
    const int count = int(vertices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      m_indices.insert(m_indices.end(), {a, b, c});
    }
    if (m_indices.empty()) return;
    if (SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), count, m_indices.data(), int(m_indices.size())) != 0)
      ReportError();
  }

  // Clips the world's draws to the frame rectangle covering `b` (a mask), or to nothing when
  // `b` is nullptr; the screen clips pushed still apply on top.
  void SetMaskClip(const Bounds2D* b) {
    m_hasMask = b != nullptr;
    if (b) {
      const glm::vec2 a = ToPixels(b->min), c = ToPixels(b->max);
      const int x0 = int(std::lround(std::max(std::min(a.x, c.x), -1.0f)));
      const int x1 = int(std::lround(std::min(std::max(a.x, c.x), float(kReferenceWidth) + 1.0f)));
      const int y0 = int(std::lround(std::max(std::min(a.y, c.y), -1.0f)));
      const int y1 = int(std::lround(std::min(std::max(a.y, c.y), float(kReferenceHeight) + 1.0f)));
      m_mask = {x0, y0, x1 - x0, y1 - y0};
    }
    ApplyClip();
  }

 private:
  void DrawQuad(SDL_Texture* texture, const glm::vec2 px[4], const glm::vec4& color) {
    glm::vec2 pmin(std::numeric_limits<float>::max()), pmax(std::numeric_limits<float>::lowest());
    for (int i = 0; i < 4; ++i) {
      pmin = glm::min(pmin, px[i]);
      pmax = glm::max(pmax, px[i]);
    }
    if (pmax.x < 0.0f || pmax.y < 0.0f || pmin.x > float(kReferenceWidth) || pmin.y > float(kReferenceHeight)) return;
    static const glm::vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{px[i].x, px[i].y}, tint, {kUv[i].x, kUv[i].y}};
    if (SDL_RenderGeometry(m_renderer, texture, v, 4, kIndices, 6) != 0) ReportError();
  }

  // The intersection of the mask and every pushed screen clip becomes SDL's clip rectangle.
  void ApplyClip() {
    const bool any = m_hasMask || !m_screenClips.empty();
    if (!any) {
      m_clipEmpty = false;
      SDL_RenderSetClipRect(m_renderer, nullptr);
      return;
    }
    SDL_Rect r{-1, -1, kReferenceWidth + 2, kReferenceHeight + 2};
    if (m_hasMask && !SDL_IntersectRect(&r, &m_mask, &r)) r = {0, 0, 0, 0};
    for (const SDL_Rect& c : m_screenClips)
      if (!SDL_IntersectRect(&r, &c, &r)) r = {0, 0, 0, 0};
    // SDL takes an empty clip rectangle as "no clip": skip the draws instead.
    m_clipEmpty = r.w <= 0 || r.h <= 0;
    if (!m_clipEmpty) SDL_RenderSetClipRect(m_renderer, &r);
  }

  void ReportError() {
    if (m_reportedError) return;
    m_reportedError = true;
    log::Error(std::string("drawing failed: ") + SDL_GetError());
  }

  SDL_Renderer* m_renderer;
  const SpriteTable& m_sprites;
  bool m_hasCamera = false;
  glm::vec2 m_camera{0.0f};
  float m_ppu = 1.0f;
  bool m_hasMask = false;
  SDL_Rect m_mask{0, 0, 0, 0};
  std::vector<SDL_Rect> m_screenClips;
  bool m_clipEmpty = false;
  std::vector<SDL_Vertex> m_vertices;
  std::vector<int> m_indices;
  bool m_reportedError = false;
};

}  // namespace

RenderSystem::RenderSystem(RenderOptions options) : m_spriteFile(std::move(options.spriteFile)) {
  if (m_spriteFile.empty()) {
    const Engine* engine = Engine::Current();
    m_spriteFile = (std::filesystem::path(engine ? engine->AssetsDir() : std::string()) / "sprites" / "sprites.json").string();
  }
  if (options.mode != RenderMode::Headless) {
    if (StartSdl(options)) {
      m_mode = options.mode;
      m_sprites.SetRenderer(m_renderer);
    } else {
      StopSdl();
      log::Error("drawing is off: running headless");
    }
  }
  m_sprites.LoadFile(m_spriteFile);
}

RenderSystem::~RenderSystem() {
  // Writable textures may outlive the system: their textures go with its renderer.
  for (WritableTexture* t : std::vector<WritableTexture*>(m_writables)) t->DetachRenderer();
  m_writables.clear();
  StopSdl();
}

RenderSystem* RenderSystem::Current() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::AttachWritable(WritableTexture* texture) {
  if (texture && std::find(m_writables.begin(), m_writables.end(), texture) == m_writables.end())
    m_writables.push_back(texture);
}

void RenderSystem::DetachWritable(WritableTexture* texture) {
  m_writables.erase(std::remove(m_writables.begin(), m_writables.end(), texture), m_writables.end());
}

bool RenderSystem::StartSdl(const RenderOptions& options) {
  const bool offscreen = options.mode == RenderMode::Offscreen;
  if (offscreen) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      const char* driver = SDL_GetCurrentVideoDriver();
      if (driver && std::string(driver) != "offscreen")
        log::Warning(std::string("video already runs on \"") + driver + "\": drawing offscreen into a hidden window there");
    } else {
      // Above the environment's choice, and only for this start.
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
  }
  const int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (initResult != 0) {
    log::Error(std::string("cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  m_videoStarted = true;

  const Uint32 windowFlags = offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  const int w = offscreen ? kReferenceWidth : std::max(options.windowWidth, 64);
  const int h = offscreen ? kReferenceHeight : std::max(options.windowHeight, 36);
  const Uint32 fullscreen = (!offscreen && options.fullscreen) ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  m_window = SDL_CreateWindow(options.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              windowFlags | fullscreen);
  if (!m_window) {
    log::Error(std::string("cannot make the window: ") + SDL_GetError());
    return false;
  }
  if (!offscreen)
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                      SDL_RENDERER_TARGETTEXTURE);
  if (!m_renderer) {
    // Offscreen, the window's pixels stay in memory: no GPU texture behind them (SDL would load
    // OpenGL for one otherwise).
    if (offscreen) SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (offscreen) SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  }
  if (!m_renderer) {
    log::Error(std::string("cannot make a renderer: ") + SDL_GetError());
    return false;
  }
  SDL_RenderSetLogicalSize(m_renderer, kReferenceWidth, kReferenceHeight);
  m_frame = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kReferenceWidth,
                              kReferenceHeight);
  if (!m_frame) {
    log::Error(std::string("cannot make the frame texture: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureScaleMode(m_frame, SDL_ScaleModeLinear);
  return true;
}

void RenderSystem::StopSdl() {
  m_sprites.SetRenderer(nullptr);
  if (m_frame) SDL_DestroyTexture(m_frame);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  m_frame = nullptr;
  m_renderer = nullptr;
  m_window = nullptr;
  m_videoStarted = false;
  m_mode = RenderMode::Headless;
}

glm::ivec2 RenderSystem::WindowSize() const {
  if (!m_window) return {kReferenceWidth, kReferenceHeight};
  int w = 0, h = 0;
  SDL_GetWindowSize(m_window, &w, &h);
  return {w, h};
}

void RenderSystem::SetWindowSize(int width, int height) {
  if (m_window && !IsFullscreen()) SDL_SetWindowSize(m_window, std::max(width, 64), std::max(height, 36));
}

void RenderSystem::SetFullscreen(bool fullscreen) {
  if (m_window && m_mode == RenderMode::Window)
    SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool RenderSystem::IsFullscreen() const {
  return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

glm::vec2 RenderSystem::WindowToReference(glm::vec2 p) const {
  const glm::ivec2 size = WindowSize();
  if (size.x <= 0 || size.y <= 0) return p;
  // The frame fills the window's width or its height, whichever leaves it whole, and is centred.
  const float scale = std::min(float(size.x) / float(kReferenceWidth), float(size.y) / float(kReferenceHeight));
  const glm::vec2 drawn(float(kReferenceWidth) * scale, float(kReferenceHeight) * scale);
  const glm::vec2 offset = (glm::vec2(size) - drawn) * 0.5f;
  return (p - offset) / scale;
}

int RenderSystem::ReferenceWidth() const { return kReferenceWidth; }
int RenderSystem::ReferenceHeight() const { return kReferenceHeight; }

bool RenderSystem::ReloadSprites() { return m_sprites.LoadFile(m_spriteFile); }

DrawList RenderSystem::BuildDrawList() const {
  const Engine* engine = Engine::Current();
  return engine ? CollectDrawList(*engine) : DrawList{};
}

void RenderSystem::SceneActivated() {
  Camera::ForgetMain();
  m_reportedNoCamera = false;
}

void RenderSystem::Draw() {
  if (m_mode == RenderMode::Headless) return;
  SDL_SetRenderTarget(m_renderer, m_frame);
  Camera* camera = Camera::Main();
  const glm::vec4 bg = camera ? camera->BackgroundColor() : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  SDL_SetRenderDrawColor(m_renderer, ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255);
  SDL_RenderClear(m_renderer);

  {
    SdlDrawContext ctx(m_renderer, m_sprites, camera);
    if (camera) {
      const DrawList list = BuildDrawList();
      int clippedTo = -1;
      for (const DrawEntry& e : list.entries) {
        if (e.mask != clippedTo) {
          clippedTo = e.mask;
          if (e.mask < 0) {
            ctx.SetMaskClip(nullptr);
          } else {
            const Bounds2D b = list.masks[size_t(e.mask)]->Bounds(m_sprites);
            ctx.SetMaskClip(&b);
          }
        }
        list.renderers[size_t(e.item)]->Draw(ctx);
      }
      ctx.SetMaskClip(nullptr);
    } else if (!m_reportedNoCamera) {
      m_reportedNoCamera = true;
      log::Warning("no active camera tagged MainCamera: drawing only the background");
    }
    DrawScreenOverlays(ctx);
  }

  // Show the frame letterboxed in the window.
  SDL_SetRenderTarget(m_renderer, nullptr);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  SDL_RenderCopy(m_renderer, m_frame, nullptr, nullptr);
  SDL_RenderPresent(m_renderer);
  ++m_framesDrawn;
}

bool RenderSystem::SaveScreenshot(const std::string& pngPath) {
  if (m_mode == RenderMode::Headless) {
    log::Error("no screenshot \"" + pngPath + "\": nothing is drawn in headless mode");
    return false;
  }
  if (m_framesDrawn == 0) {
    log::Error("no screenshot \"" + pngPath + "\": no frame has been drawn yet");
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kReferenceWidth, kReferenceHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::Error("no screenshot \"" + pngPath + "\": " + SDL_GetError());
    return false;
  }
  SDL_SetRenderTarget(m_renderer, m_frame);
  const int read = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
  SDL_SetRenderTarget(m_renderer, nullptr);
  bool ok = read == 0;
  if (!ok) log::Error("no screenshot \"" + pngPath + "\": cannot read the frame: " + SDL_GetError());
  if (ok) {
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!ok) log::Error("cannot write the screenshot \"" + pngPath + "\": " + IMG_GetError());
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace pt
