#pragma once
// Drawing: once a frame, builds and sorts the draw list (draw_order.h) and draws it through the
// main camera into a frame of the reference resolution, then shows it. Three modes:
//  - Window: a resizable SDL window; the frame is letterboxed into it, so the game's screen space
//    stays 1280x720 pixels whatever the window's size;
//  - Offscreen: the same drawing with no visible window (SDL's offscreen video driver and the
//    software renderer), for screenshots on machines without a display;
//  - Headless: no SDL at all; nothing is drawn and drawing costs nothing. Cameras still convert
//    with the reference resolution.
// The program handles SDL events itself; with the letterbox SDL reports mouse and touch positions
// in reference pixels, so pass ReferenceWidth() and ReferenceHeight() to Input::HandleSdlEvent.
#include "platform/engine/engine.h"
#include "platform/render/draw_order.h"
#include "platform/render/sprite_table.h"

#include <glm/glm.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
union SDL_Event;

namespace pt {

class DrawContext;
class WritableTexture;
struct FrameRecorder;
struct StillBackground;
struct Damage;

enum class RenderMode { Window, Offscreen, Headless };

struct RenderOptions {
  RenderMode mode = RenderMode::Headless;
  // The sprite table; empty: sprites/sprites.json in the current engine's assets folder.
  std::string spriteFile;
  std::string windowTitle = "Playtown";
  // The window's first size in pixels (Window mode only).
  int windowWidth = 1280;
  int windowHeight = 720;
  // Starts filling the screen (Window mode only).
  bool fullscreen = false;
  // Draws the frame time in the top-left corner, over everything.
  bool showFrameTime = false;
  // Composes what stays still into one texture drawn as one (see RenderSystem::Draw).
  bool stillBackground = true;
  // Draws again only the parts of the frame that differ from the last one (see RenderSystem::Draw).
  bool redrawChangedOnly = true;
};

class RenderSystem : public EngineSystem {
 public:
  // Starts SDL for the mode and loads the sprite table. When the window or renderer cannot be made
  // the failure is logged and the system runs headless (see Mode()).
  explicit RenderSystem(RenderOptions options = {});
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The render system of the current engine, or nullptr.
  static RenderSystem* Current();

  // The mode actually running.
  RenderMode Mode() const { return m_mode; }
  // SDL's name of the renderer drawing ("software", "opengl", ...), logged at start; "none"
  // headless.
  const std::string& RendererName() const { return m_rendererName; }
  // The game's screen in pixels, whatever the window.
  int ReferenceWidth() const;
  int ReferenceHeight() const;
  // The SDL_Window for the program's event loop, or nullptr in headless mode.
  void* NativeWindow() const { return m_window; }

  // The window: the room is drawn at the reference size and scaled to fit it with its aspect
  // kept (bars at the sides or the top and bottom, never stretched).
  // Its size in window points, or the reference size without a window.
  glm::ivec2 WindowSize() const;
  // Resizes it (not while filling the screen).
  void SetWindowSize(int width, int height);
  // Fills the screen with it (the desktop's own mode) or gives it back its window size.
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  // A point of the window, in points from its top-left corner, as a point of the reference frame
  // (also from the top-left): what a touch or a click there lands on. Points over the bars fall
  // outside 0..reference size.
  glm::vec2 WindowToReference(glm::vec2 windowPoint) const;

  SpriteTable& Sprites() { return m_sprites; }
  const SpriteTable& Sprites() const { return m_sprites; }
  // The SDL_Renderer drawing the frames, or nullptr in headless mode.
  SDL_Renderer* NativeRenderer() const { return m_renderer; }
  // Writable textures made with this system's renderer; it frees their textures when it stops.
  void AttachWritable(WritableTexture* texture);
  void DetachWritable(WritableTexture* texture);

  // Reads the sprite table again from its file; false (logged) when it cannot be read.
  bool ReloadSprites();

  // Builds this frame's draw list from the current engine's objects (in every mode; used by Draw).
  DrawList BuildDrawList() const;

  // Clears to the main camera's background, draws the sorted list, then the screen overlays
  // (overlay.h), and shows the frame. Does nothing in headless mode. What lies under an opaque
  // picture covering the whole frame (a full-screen card) is left out. Upright sprites are
  // copied pixel for pixel from textures made at the size they are drawn at (SpriteTable::TextureAt).
  void Draw() override;
  // What does not change is drawn once: the longest run of draws from the bottom of the frame
  // (walls, floors, fixed furniture) that has drawn exactly the same for half a second is composed
  // into one texture, copied as one while none of it changes (moves, shows another picture, is
  // shown or hidden, is painted on).
  // The frame is kept between frames: only the parts where a draw moved, changed, came or went are
  // drawn again (from the still background up), each draw clipped to them; the whole frame when
  // they are more than half of it, on a new scene's first frame, and when the background or the
  // sprite table changed. A frame where nothing changed only shows the kept one.
  // What the last Draw did: the draws it showed, those of them copied pixel for pixel from a
  // texture of their size, those it left out under a picture covering the frame, those of the
  // shown ones that came from the still background, and the pixels it drew again.
  struct DrawStats {
    int drawn = 0;
    int copied = 0;
    int hidden = 0;
    int still = 0;
    long long redrawn = 0;
  };
  const DrawStats& LastDrawStats() const { return m_lastStats; }
  // Turns the still background on or off (off: every draw is made every frame; the frames look
  // the same).
  void SetStillBackground(bool on);
  bool UsesStillBackground() const { return m_useStill; }
  // Turns drawing again only what changed on or off (off: the whole frame every frame; the frames
  // look the same).
  void SetRedrawChangedOnly(bool on);
  bool RedrawsChangedOnly() const { return m_redrawChanged; }
  // Draws the frame time (the frame's own work, before waiting for the screen, and the frames a
  // second) in the top-left corner from the next frame on.
  void SetShowFrameTime(bool show) { m_showFrameTime = show; }
  bool ShowsFrameTime() const { return m_showFrameTime; }
  // Forgets the main camera so the new scene's is looked up.
  void SceneActivated() override;

  // Writes the last frame drawn to a PNG file (making its folder when needed). False (logged) in
  // headless mode, before the first frame, or when the file cannot be written.
  bool SaveScreenshot(const std::string& pngPath);
  // Frames drawn so far.
  uint64_t FramesDrawn() const { return m_framesDrawn; }

 private:
  bool StartSdl(const RenderOptions& options);
  // Notes a renderer that lost its textures' pixels (the kept frame with them).
  static int WatchEvents(void* self, SDL_Event* event);
  void StopSdl();
  void DrawFrameTime(DrawContext& ctx);
  // Draws the recorded commands [from, to) into the current target; false when SDL refused one.
  // Only what reaches into `within`, clipped to it, when it is given.
  bool DrawCommands(const FrameRecorder& rec, size_t from, size_t to, const SDL_Rect* within = nullptr);

  RenderMode m_mode = RenderMode::Headless;
  std::string m_spriteFile;
  SpriteTable m_sprites;
  bool m_videoStarted = false;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_frame = nullptr;  // the reference-resolution frame every draw goes into
  uint64_t m_framesDrawn = 0;
  bool m_reportedNoCamera = false;
  bool m_sceneChanged = false;  // the next frame is a new scene's first
  bool m_reportedDrawError = false;
  std::vector<WritableTexture*> m_writables;
  std::unique_ptr<FrameRecorder> m_recorder;  // the frame's draws, buffers kept between frames
  std::unique_ptr<FrameRecorder> m_lastRecorder;  // the last frame's
  std::unique_ptr<StillBackground> m_still;       // nullptr headless
  std::unique_ptr<Damage> m_damage;               // what this frame draws again
  bool m_redrawAll = true;                        // the next frame is drawn whole
  size_t m_lastFirst = 0;                         // the last frame's first shown draw
  uint32_t m_lastBackground = 0;                  // and its background colour
  uint64_t m_lastSerial = 0;                      // and the sprite table's serial then
  DrawListBuilder m_drawList;                     // the frame's draw list, buffers kept
  DrawStats m_lastStats;
  std::vector<const Sprite*> m_unmade;  // the frame's sprites to make textures for (to keep, after a scene change)
  std::string m_rendererName = "none";
  bool m_showFrameTime = false;
  bool m_useStill = true;
  bool m_redrawChanged = true;
  std::chrono::steady_clock::time_point m_lastStarted, m_lastShown;
  float m_workMs = 0.0f, m_intervalMs = 0.0f;
  char m_frameTimeText[48] = "";
  std::array<std::array<const Sprite*, 128>, 2> m_glyphs{};  // shadow and ink
};

}  // namespace pt
