#include "platform/render/render_system.h"

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace pt {
namespace {

Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Draws into the frame texture through one camera: world units to the frame's pixels (top-left
// origin, y down, as SDL counts them).
class SdlDrawContext : public DrawContext {
 public:
  SdlDrawContext(SDL_Renderer* renderer, const SpriteTable& sprites, const Camera& camera)
      : m_renderer(renderer), m_sprites(sprites) {
    const glm::vec3 c = camera.GetTransform().Position();
    m_camera = glm::vec2(c);
    m_ppu = camera.PixelsPerUnit();
  }

  const SpriteTable& Sprites() const override { return m_sprites; }

  glm::vec2 ToPixels(glm::vec2 world) const {
    return {(world.x - m_camera.x) * m_ppu + 0.5f * float(kReferenceWidth),
            0.5f * float(kReferenceHeight) - (world.y - m_camera.y) * m_ppu};
  }

  void DrawSprite(const Sprite& sprite, const glm::mat4& world, const glm::vec4& color, bool flipX,
                  bool flipY) override {
    if (!sprite.texture) return;
    const glm::vec2 lo = sprite.LocalMin(), hi = sprite.LocalMax();
    const glm::vec2 mirror(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
    // Texture corners: top-left, top-right, bottom-right, bottom-left.
    const glm::vec2 local[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    SDL_Vertex v[4];
    glm::vec2 pmin(std::numeric_limits<float>::max()), pmax(std::numeric_limits<float>::lowest());
    for (int i = 0; i < 4; ++i) {
      const glm::vec2 w(world * glm::vec4(local[i] * mirror, 0.0f, 1.0f));
      const glm::vec2 p = ToPixels(w);
      pmin = glm::min(pmin, p);
      pmax = glm::max(pmax, p);
      v[i].position = {p.x, p.y};
      v[i].color = tint;
      v[i].tex_coord = {uv[i].x, uv[i].y};
    }
    if (pmax.x < 0.0f || pmax.y < 0.0f || pmin.x > float(kReferenceWidth) || pmin.y > float(kReferenceHeight)) return;
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    if (SDL_RenderGeometry(m_renderer, sprite.texture, v, 4, kIndices, 6) != 0 && !m_reportedError) {
      m_reportedError = true;
      log::Error(std::string("drawing a sprite failed: ") + SDL_GetError());
    }
  }

  // The frame's pixel rectangle covering `b`; false when it covers no pixel.
  bool ClipFor(const Bounds2D& b, SDL_Rect& out) const {
    const glm::vec2 a = ToPixels(b.min), c = ToPixels(b.max);
    const int x0 = int(std::lround(std::max(std::min(a.x, c.x), -1.0f)));
    const int x1 = int(std::lround(std::min(std::max(a.x, c.x), float(kReferenceWidth) + 1.0f)));
    const int y0 = int(std::lround(std::max(std::min(a.y, c.y), -1.0f)));
    const int y1 = int(std::lround(std::min(std::max(a.y, c.y), float(kReferenceHeight) + 1.0f)));
    out = {x0, y0, x1 - x0, y1 - y0};
    return out.w > 0 && out.h > 0;
  }

 private:
  SDL_Renderer* m_renderer;
  const SpriteTable& m_sprites;
  glm::vec2 m_camera{0.0f};
  float m_ppu = 1.0f;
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

RenderSystem::~RenderSystem() { StopSdl(); }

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
  m_window = SDL_CreateWindow(options.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              windowFlags);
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

  if (camera) {
    SdlDrawContext ctx(m_renderer, m_sprites, *camera);
    const DrawList list = BuildDrawList();
    int clippedTo = -1;
    bool clipVisible = true;
    for (const DrawEntry& e : list.entries) {
      if (e.mask != clippedTo) {
        clippedTo = e.mask;
        if (e.mask < 0) {
          SDL_RenderSetClipRect(m_renderer, nullptr);
          clipVisible = true;
        } else {
          SDL_Rect rect;
          clipVisible = ctx.ClipFor(list.masks[size_t(e.mask)]->Bounds(m_sprites), rect);
          if (clipVisible) SDL_RenderSetClipRect(m_renderer, &rect);
        }
      }
      if (clipVisible) list.renderers[size_t(e.item)]->Draw(ctx);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
  } else if (!m_reportedNoCamera) {
    m_reportedNoCamera = true;
    log::Warning("no active camera tagged MainCamera: drawing only the background");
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
