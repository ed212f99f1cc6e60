#include "platform/render/render_system.h"

#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/render/overlay.h"
#include "platform/render/writable_texture.h"
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

namespace pt {

// A frame's draws, kept until the frame is drawn so that nothing hidden under an opaque picture
// covering the whole frame (a full-screen card) is drawn at all. Its buffers live as long as the
// render system, so a steady frame reuses them.
struct FrameRecorder {
  // Triangles of the sprite's picture (or of plain colour without a sprite); an upright one
  // (`sized`) is copied to `dst` from a texture made at that size when there is one. Textures are
  // looked up only when drawn, so nothing hidden is made.
  struct Command {
    const Sprite* sprite = nullptr;
    bool sized = false;
    bool flipX = false, flipY = false;
    bool coversFrame = false;  // an opaque copy over the whole frame: nothing before it shows
    SDL_Rect dst{0, 0, 0, 0};
    SDL_Color tint{255, 255, 255, 255};
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    int clip = -1;             // into `clips`; -1: not clipped
    SDL_Texture* texture = nullptr;  // what it is drawn from, looked up once it is known to show
    bool copy = false;               // `texture` is the sized one, copied to `dst`
    uint64_t pixelsVersion = 0;      // of a writable picture, when recorded
    SDL_Rect bounds{0, 0, 0, 0};     // the frame's pixels it may touch, once it is known to show
    // A sized picture (`dst`'s size) turned by `turn` steps (SpriteTable::TurnedTextureAt) about
    // `middle`; once its texture is known, `dst` is the texture's place.
    bool turned = false;
    int turn = 0;
    glm::vec2 middle{0.0f};
  };
  std::vector<Command> commands;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<SDL_Rect> clips;
  std::vector<SDL_Rect> screenClips;  // the screen clips pushed, while recording

  void Clear() {
    screenClips.clear();
    commands.clear();
    vertices.clear();
    indices.clear();
    clips.clear();
  }
  // The first command drawn: the last one covering the frame, or the first of all.
  size_t FirstShown() const {
    for (size_t i = commands.size(); i-- > 0;)
      if (commands[i].coversFrame) return i;
    return 0;
  }
  // Whether command `i` draws exactly what `other`'s command `j` draws: the same texture at the same
  // place, the same clip; a writable picture with no change to its pixels in between.
  bool SameDraw(size_t i, const FrameRecorder& other, size_t j) const {
    const Command& a = commands[i];
    const Command& b = other.commands[j];
    if (a.sprite != b.sprite || a.texture != b.texture || a.copy != b.copy || a.vertexCount != b.vertexCount ||
        a.indexCount != b.indexCount || (a.clip < 0) != (b.clip < 0))
      return false;
    if (a.pixelsVersion != b.pixelsVersion) return false;
    // A texture let go and another made at the same address: the picture it was made for differs.
    if (a.turned != b.turned || a.turn != b.turn || a.flipX != b.flipX || a.flipY != b.flipY ||
        std::memcmp(&a.tint, &b.tint, sizeof a.tint) != 0)
      return false;
    if (a.clip >= 0 && !SameRect(clips[size_t(a.clip)], other.clips[size_t(b.clip)])) return false;
    if (a.copy) return SameRect(a.dst, b.dst);
    return std::memcmp(vertices.data() + a.firstVertex, other.vertices.data() + b.firstVertex,
                       sizeof(SDL_Vertex) * size_t(a.vertexCount)) == 0 &&
           std::memcmp(indices.data() + a.firstIndex, other.indices.data() + b.firstIndex,
                       sizeof(int) * size_t(a.indexCount)) == 0;
  }
  // How many commands from the first draw the same as `other`'s.
  size_t SamePrefix(const FrameRecorder& other) const { return SamePrefixWith(other, commands.size()); }
  // Whether the first `count` commands draw the same as `other`'s.
  size_t SamePrefixWith(const FrameRecorder& other, size_t count) const {
    size_t i = 0;
    while (i < count && i < commands.size() && i < other.commands.size() && SameDraw(i, other, i)) ++i;
    return i;
  }
  // Becomes a copy of `other`'s first `count` commands (and the buffers they use).
  void CopyPrefix(const FrameRecorder& other, size_t count) {
    Clear();
    commands.assign(other.commands.begin(), other.commands.begin() + std::ptrdiff_t(count));
    size_t vertexEnd = 0, indexEnd = 0;
    for (const Command& c : commands) {
      vertexEnd = std::max(vertexEnd, size_t(c.firstVertex + c.vertexCount));
      indexEnd = std::max(indexEnd, size_t(c.firstIndex + c.indexCount));
    }
    vertices.assign(other.vertices.begin(), other.vertices.begin() + std::ptrdiff_t(vertexEnd));
    indices.assign(other.indices.begin(), other.indices.begin() + std::ptrdiff_t(indexEnd));
    clips.assign(other.clips.begin(), other.clips.end());
  }
  static bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  }
};

// The still background: the longest run of draws from the bottom of the frame that has drawn the
// same for a while, composed into one frame-sized texture and then copied as one. Any change to
// one of them (a move, another picture, shown or hidden, a texture made at a new size) differs
// from the draws it was composed from, and the frame is drawn in full until a run has stayed
// still again.
struct StillBackground {
  // Frames a run must stay the same before it is composed, and the fewest draws worth a texture.
  static constexpr int kFramesStill = 30;
  static constexpr size_t kFewestDraws = 4;

  SDL_Texture* texture = nullptr;
  FrameRecorder composed;        // the draws in `texture` (valid when `count` > 0)
  size_t count = 0;
  uint32_t background = 0;       // the colour it was cleared to
  uint64_t serial = 0;           // of the sprite table it was drawn from
  std::array<size_t, kFramesStill> stillRuns{};  // the last frames' runs drawn as in the frame before
  size_t frames = 0;

  // The run that has drawn the same in each of the last kFramesStill frames, given this frame's.
  size_t Still(size_t run) {
    stillRuns[frames++ % kFramesStill] = run;
    if (frames < size_t(kFramesStill)) return 0;
    return *std::min_element(stillRuns.begin(), stillRuns.end());
  }
  void Forget() {
    count = 0;
    frames = 0;
  }
};

// The parts of the frame that differ from the last frame drawn: a few rectangles, overlapping ones
// joined. Fixed in size, so working it out every frame makes nothing.
struct Damage {
  static constexpr size_t kMost = 16;
  std::array<SDL_Rect, kMost> rects{};
  size_t count = 0;

  void Clear() { count = 0; }
  void Add(const SDL_Rect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    SDL_Rect joined = r;
    // Whatever it overlaps (or touches) is joined into it, again until nothing more does.
    for (bool again = true; again;) {
      again = false;
      for (size_t i = 0; i < count; ++i)
        if (Touch(rects[i], joined)) {
          SDL_UnionRect(&rects[i], &joined, &joined);
          rects[i] = rects[--count];
          again = true;
          break;
        }
    }
    if (count == kMost) {
      for (size_t i = 0; i < count; ++i) SDL_UnionRect(&rects[i], &joined, &joined);
      count = 0;
    }
    rects[count++] = joined;
  }
  long long Area() const {
    long long a = 0;
    for (size_t i = 0; i < count; ++i) a += (long long)rects[i].w * rects[i].h;
    return a;
  }
  static bool Touch(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
  }
};

// Adds to `out` what differs between the shown draws of `now` (from `nowFirst` on) and of `last`
// (from `lastFirst` on): both places of every draw that moved, changed, came or went. The draws the
// two frames share at their start and at their end are left out; between those, draws are compared
// pair by pair when there are as many as before, and otherwise all of them count. A pixel outside
// the damage is then covered by exactly the same draws, in the same order, as in the last frame.
void FindDamage(const FrameRecorder& now, size_t nowFirst, const FrameRecorder& last, size_t lastFirst, Damage& out) {
  const size_t n = now.commands.size() - nowFirst, m = last.commands.size() - lastFirst;
  size_t head = 0;
  while (head < n && head < m && now.SameDraw(nowFirst + head, last, lastFirst + head)) ++head;
  size_t tail = 0;
  while (tail < n - head && tail < m - head &&
         now.SameDraw(now.commands.size() - 1 - tail, last, last.commands.size() - 1 - tail))
    ++tail;
  const size_t nowMid = n - head - tail, lastMid = m - head - tail;
  for (size_t k = 0; k < std::max(nowMid, lastMid); ++k) {
    const size_t i = nowFirst + head + k, j = lastFirst + head + k;
    if (nowMid == lastMid && now.SameDraw(i, last, j)) continue;
    if (k < nowMid) out.Add(now.commands[i].bounds);
    if (k < lastMid) out.Add(last.commands[j].bounds);
  }
}

namespace {

Uint8 ToByte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// The frame's pixels a command may touch: its copy's rectangle, or its triangles' box with a pixel to
// spare, within its clip and the frame.
SDL_Rect BoundsOf(const FrameRecorder& rec, const FrameRecorder::Command& c) {
  SDL_Rect r{0, 0, 0, 0};
  if (c.copy) {
    r = c.dst;
  } else if (c.vertexCount > 0) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    for (int v = c.firstVertex; v < c.firstVertex + c.vertexCount; ++v) {
      const SDL_FPoint& p = rec.vertices[size_t(v)].position;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    // Far outside the frame, a box is the frame's own (and stays an int).
    const float lo = -2.0f, hiX = float(kReferenceWidth) + 2.0f, hiY = float(kReferenceHeight) + 2.0f;
    const int ix0 = int(std::floor(std::clamp(x0, lo, hiX))) - 1, iy0 = int(std::floor(std::clamp(y0, lo, hiY))) - 1;
    const int ix1 = int(std::ceil(std::clamp(x1, lo, hiX))) + 1, iy1 = int(std::ceil(std::clamp(y1, lo, hiY))) + 1;
    r = {ix0, iy0, ix1 - ix0, iy1 - iy0};
  }
  const SDL_Rect frame{0, 0, kReferenceWidth, kReferenceHeight};
  if (!SDL_IntersectRect(&r, &frame, &r)) return {0, 0, 0, 0};
  if (c.clip >= 0 && !SDL_IntersectRect(&r, &rec.clips[size_t(c.clip)], &r)) return {0, 0, 0, 0};
  return r;
}
uint32_t Packed(SDL_Color c) { return (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8) | c.a; }

// Draws into the frame texture through one camera (or none: then only the screen calls draw):
// world units to the frame's pixels (top-left origin, y down, as SDL counts them).
class SdlDrawContext : public DrawContext {
 public:
  SdlDrawContext(FrameRecorder& out, const SpriteTable& sprites, const Camera* camera)
      : m_out(out), m_sprites(sprites), m_hasCamera(camera != nullptr) {
    if (camera) {
      m_camera = glm::vec2(camera->GetTransform().Position());
      m_ppu = camera->PixelsPerUnit();
    }
  }

  const SpriteTable& Sprites() const override { return m_sprites; }

  glm::vec2 ToPixels(glm::vec2 world) const {
    return {(world.x - m_camera.x) * m_ppu + 0.5f * float(kReferenceWidth),
            0.5f * float(kReferenceHeight) - (world.y - m_camera.y) * m_ppu};
  }

  void DrawSprite(const Sprite& sprite, const glm::mat4& world, const glm::vec4& color, bool flipX,
                  bool flipY) override {
    if (!m_hasCamera || m_clipEmpty) return;
    const glm::vec2 lo = sprite.LocalMin(), hi = sprite.LocalMax();
    const glm::vec2 mirror(flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f);
    // Texture corners: top-left, top-right, bottom-right, bottom-left.
    const glm::vec2 local[4] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
    glm::vec2 px[4];
    for (int i = 0; i < 4; ++i) px[i] = ToPixels(glm::vec2(world * glm::vec4(local[i] * mirror, 0.0f, 1.0f)));
    DrawQuad(sprite, px, color);
  }

  void DrawSpriteScreen(const Sprite& sprite, glm::vec2 minPx, glm::vec2 maxPx, const glm::vec4& color) override {
    if (m_clipEmpty) return;
    const float h = float(kReferenceHeight);
    const glm::vec2 px[4] = {{minPx.x, h - maxPx.y}, {maxPx.x, h - maxPx.y}, {maxPx.x, h - minPx.y}, {minPx.x, h - minPx.y}};
    DrawQuad(sprite, px, color);
  }

  void PushScreenClip(glm::vec2 minPx, glm::vec2 maxPx) override {
    const float h = float(kReferenceHeight);
    const int x0 = int(std::lround(std::min(minPx.x, maxPx.x))), x1 = int(std::lround(std::max(minPx.x, maxPx.x)));
    const int y0 = int(std::lround(h - std::max(minPx.y, maxPx.y))), y1 = int(std::lround(h - std::min(minPx.y, maxPx.y)));
    m_out.screenClips.push_back({x0, y0, x1 - x0, y1 - y0});
    ApplyClip();
  }

  void PopScreenClip() override {
    if (m_out.screenClips.empty()) return;
    m_out.screenClips.pop_back();
    ApplyClip();
  }

  void DrawTriangles(const std::vector<glm::vec2>& worldTriangles, const glm::vec4& color) override {
    if (!m_hasCamera || m_clipEmpty || worldTriangles.size() < 3) return;
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    FrameRecorder::Command c = Geometry(nullptr);
    for (size_t i = 0; i < worldTriangles.size() / 3 * 3; ++i) {
      const glm::vec2 p = ToPixels(worldTriangles[i]);
      m_out.vertices.push_back(SDL_Vertex{{p.x, p.y}, tint, {0.0f, 0.0f}});
    }
    c.vertexCount = int(m_out.vertices.size()) - c.firstVertex;
    m_out.commands.push_back(c);
  }

  void DrawSpriteTriangles(const Sprite& sprite, const std::vector<SpriteVertex>& vertices, const std::vector<int>& indices,
                           const glm::vec4& color) override {
    if (!m_hasCamera || m_clipEmpty || vertices.empty()) return;
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    FrameRecorder::Command cmd = Geometry(&sprite);
    // SDL refuses the whole call for one bad index: keep only whole triangles that fit.
    const int count = int(vertices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
      if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
      m_out.indices.insert(m_out.indices.end(), {a, b, c});
    }
    cmd.indexCount = int(m_out.indices.size()) - cmd.firstIndex;
    if (cmd.indexCount == 0) return;
    for (const SpriteVertex& v : vertices) {
      const glm::vec2 p = ToPixels(v.world);
      m_out.vertices.push_back(SDL_Vertex{{p.x, p.y}, tint, {v.uv.x, v.uv.y}});
    }
    cmd.vertexCount = count;
    m_out.commands.push_back(cmd);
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
  // Draws the sprite's picture with its corners (top-left, top-right, bottom-right, bottom-left of
  // the picture) at `px`. An upright rectangle is copied from a texture made at its size, pixel for
  // pixel; anything else, or a size not made yet, is drawn from the sprite's own texture.
  void DrawQuad(const Sprite& sprite, const glm::vec2 px[4], const glm::vec4& color) {
    glm::vec2 pmin(std::numeric_limits<float>::max()), pmax(std::numeric_limits<float>::lowest());
    for (int i = 0; i < 4; ++i) {
      pmin = glm::min(pmin, px[i]);
      pmax = glm::max(pmax, px[i]);
    }
    if (pmax.x < 0.0f || pmax.y < 0.0f || pmin.x > float(kReferenceWidth) || pmin.y > float(kReferenceHeight)) return;
    const SDL_Color tint{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    if (tint.a == 0) return;
    static const glm::vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    constexpr float kEps = 0.01f;
    const bool upright = std::abs(px[0].y - px[1].y) < kEps && std::abs(px[3].y - px[2].y) < kEps &&
                         std::abs(px[0].x - px[3].x) < kEps && std::abs(px[1].x - px[2].x) < kEps;
    FrameRecorder::Command c = Geometry(&sprite);
    for (int i = 0; i < 4; ++i) m_out.vertices.push_back(SDL_Vertex{{px[i].x, px[i].y}, tint, {kUv[i].x, kUv[i].y}});
    m_out.indices.insert(m_out.indices.end(), {0, 1, 2, 0, 2, 3});
    c.vertexCount = 4;
    c.indexCount = 6;
    if (upright) {
      const int x0 = int(std::lround(pmin.x)), x1 = int(std::lround(pmax.x));
      const int y0 = int(std::lround(pmin.y)), y1 = int(std::lround(pmax.y));
      if (x1 <= x0 || y1 <= y0) return;
      c.sized = true;
      c.dst = {x0, y0, x1 - x0, y1 - y0};
      c.flipX = px[1].x < px[0].x;
      c.flipY = px[3].y < px[0].y;
      c.tint = tint;
      // Only a picture over the whole frame needs its texture now, to know whether it hides the rest.
      if (tint.a == 255 && Covers(c.dst) && (m_clip < 0 || Covers(m_out.clips[size_t(m_clip)]))) {
        bool opaque = false;
        m_sprites.TextureAt(sprite, c.dst.w, c.dst.h, c.flipX, c.flipY, Packed(tint), &opaque);
        c.coversFrame = opaque;
      }
    } else if (TurnedRectangle(px)) {
      // A turned rectangle (a bone's picture): copied from a texture of it made turned, to the
      // nearest step; mirrored, the picture is mirrored before it is turned.
      const glm::vec2 u = px[1] - px[0], v = px[3] - px[0];
      const bool mirrored = u.x * v.y - u.y * v.x < 0.0f;
      const glm::vec2 across = mirrored ? -u : u;
      const int w = int(std::lround(glm::length(u))), h = int(std::lround(glm::length(v)));
      if (w > 0 && h > 0) {
        const double degrees = double(std::atan2(across.y, across.x)) * (180.0 / 3.14159265358979323846);
        const int steps = int(std::lround(360.0 / SpriteTable::kTurnStep));
        c.sized = true;
        c.turned = true;
        c.turn = int(std::lround(degrees / SpriteTable::kTurnStep)) % steps;
        c.middle = 0.5f * (px[0] + px[2]);
        c.dst = {0, 0, w, h};
        c.flipX = mirrored;
        c.tint = tint;
      }
    }
    m_out.commands.push_back(c);
  }

  // Whether the corners (top-left, top-right, bottom-right, bottom-left) are a rectangle turned by
  // some angle: opposite sides the same, meeting square to within half a pixel at the far corners
  // (a bone turned under a parent scaled unequally leans by a fraction of a pixel).
  static bool TurnedRectangle(const glm::vec2 px[4]) {
    const glm::vec2 u = px[1] - px[0], v = px[3] - px[0];
    const float uu = glm::dot(u, u), vv = glm::dot(v, v);
    if (uu < 1.0f || vv < 1.0f) return false;
    const glm::vec2 far = px[0] + u + v - px[2];
    const float lean = std::abs(glm::dot(u, v)) / std::sqrt(std::min(uu, vv));
    return lean <= 0.5f && glm::dot(far, far) < 0.01f;
  }

  // A triangles command starting at the ends of the buffers, clipped as now.
  FrameRecorder::Command Geometry(const Sprite* sprite) const {
    FrameRecorder::Command c;
    c.sprite = sprite;
    if (sprite) c.pixelsVersion = sprite->pixelsVersion;
    c.firstVertex = int(m_out.vertices.size());
    c.firstIndex = int(m_out.indices.size());
    c.clip = m_clip;
    return c;
  }
  static bool Covers(const SDL_Rect& r) {
    return r.x <= 0 && r.y <= 0 && r.x + r.w >= kReferenceWidth && r.y + r.h >= kReferenceHeight;
  }

  // The intersection of the mask and every pushed screen clip becomes SDL's clip rectangle.
  void ApplyClip() {
    const bool any = m_hasMask || !m_out.screenClips.empty();
    if (!any) {
      m_clipEmpty = false;
      m_clip = -1;
      return;
    }
    SDL_Rect r{-1, -1, kReferenceWidth + 2, kReferenceHeight + 2};
    if (m_hasMask && !SDL_IntersectRect(&r, &m_mask, &r)) r = {0, 0, 0, 0};
    for (const SDL_Rect& c : m_out.screenClips)
      if (!SDL_IntersectRect(&r, &c, &r)) r = {0, 0, 0, 0};
    // SDL takes an empty clip rectangle as "no clip": skip the draws instead.
    m_clipEmpty = r.w <= 0 || r.h <= 0;
    if (!m_clipEmpty) {
      m_clip = int(m_out.clips.size());
      m_out.clips.push_back(r);
    }
  }

  FrameRecorder& m_out;
  const SpriteTable& m_sprites;
  bool m_hasCamera = false;
  glm::vec2 m_camera{0.0f};
  float m_ppu = 1.0f;
  bool m_hasMask = false;
  SDL_Rect m_mask{0, 0, 0, 0};
  bool m_clipEmpty = false;
  int m_clip = -1;
};

}  // namespace

RenderSystem::RenderSystem(RenderOptions options)
    : m_spriteFile(std::move(options.spriteFile)),
      m_recorder(std::make_unique<FrameRecorder>()),
      m_lastRecorder(std::make_unique<FrameRecorder>()),
      m_damage(std::make_unique<Damage>()),
      m_showFrameTime(options.showFrameTime),
      m_useStill(options.stillBackground),
      m_redrawChanged(options.redrawChangedOnly) {
  if (m_spriteFile.empty()) {
    const Engine* engine = Engine::Current();
    m_spriteFile = (std::filesystem::path(engine ? engine->AssetsDir() : std::string()) / "sprites" / "sprites.json").string();
  }
  if (options.mode != RenderMode::Headless) {
    if (StartSdl(options)) {
      m_mode = options.mode;
      m_sprites.SetRenderer(m_renderer);
      SDL_RendererInfo info{};
      if (SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name) m_rendererName = info.name;
      const bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
      log::Info("drawing with SDL's \"" + m_rendererName + "\" renderer (" +
                (accelerated ? "accelerated" : "software") + ")");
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
  SDL_AddEventWatch(&RenderSystem::WatchEvents, this);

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
  // The frame is opaque and made in the window's own format when the renderer takes it, so showing
  // it is a straight copy (pictures blend onto it as fast as onto their own format).
  Uint32 frameFormat = SDL_PIXELFORMAT_ARGB8888;
  const Uint32 windowFormat = SDL_GetWindowPixelFormat(m_window);
  SDL_RendererInfo info{};
  if (SDL_PIXELTYPE(windowFormat) == SDL_PIXELTYPE_PACKED32 && SDL_PIXELLAYOUT(windowFormat) == SDL_PACKEDLAYOUT_8888 &&
      SDL_GetRendererInfo(m_renderer, &info) == 0)
    for (Uint32 i = 0; i < info.num_texture_formats; ++i)
      if (info.texture_formats[i] == windowFormat) frameFormat = windowFormat;
  m_frame = SDL_CreateTexture(m_renderer, frameFormat, SDL_TEXTUREACCESS_TARGET, kReferenceWidth, kReferenceHeight);
  if (!m_frame) {
    log::Error(std::string("cannot make the frame texture: ") + SDL_GetError());
    return false;
  }
  SDL_SetTextureScaleMode(m_frame, SDL_ScaleModeLinear);
  // The frame is opaque: shown as it is, not blended over the window.
  SDL_SetTextureBlendMode(m_frame, SDL_BLENDMODE_NONE);
  // The still background, copied over the whole frame as its first draw.
  m_still = std::make_unique<StillBackground>();
  m_still->texture = SDL_CreateTexture(m_renderer, frameFormat, SDL_TEXTUREACCESS_TARGET, kReferenceWidth, kReferenceHeight);
  if (m_still->texture) SDL_SetTextureBlendMode(m_still->texture, SDL_BLENDMODE_NONE);
  return true;
}

int RenderSystem::WatchEvents(void* self, SDL_Event* event) {
  if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
    static_cast<RenderSystem*>(self)->m_redrawAll = true;
  return 0;
}

void RenderSystem::StopSdl() {
  m_sprites.SetRenderer(nullptr);
  if (m_frame) SDL_DestroyTexture(m_frame);
  if (m_still && m_still->texture) SDL_DestroyTexture(m_still->texture);
  m_still.reset();
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_videoStarted) {
    SDL_DelEventWatch(&RenderSystem::WatchEvents, this);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  m_frame = nullptr;
  m_renderer = nullptr;
  m_window = nullptr;
  m_videoStarted = false;
  m_rendererName = "none";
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

void RenderSystem::SetStillBackground(bool on) {
  m_useStill = on;
  m_redrawAll = true;
  if (m_still) m_still->Forget();
}

void RenderSystem::SetRedrawChangedOnly(bool on) {
  m_redrawChanged = on;
  m_redrawAll = true;
}

void RenderSystem::SceneActivated() {
  Camera::ForgetMain();
  m_reportedNoCamera = false;
  m_sceneChanged = true;
  m_redrawAll = true;
}

void RenderSystem::Draw() {
  if (m_mode == RenderMode::Headless) return;
  const auto started = std::chrono::steady_clock::now();
  m_sprites.BeginFrame();
  Camera* camera = Camera::Main();
  FrameRecorder& rec = *m_recorder;
  rec.Clear();
  {
    SdlDrawContext ctx(rec, m_sprites, camera);
    const Engine* engine = Engine::Current();
    if (camera && engine) {
      const DrawList& list = m_drawList.Build(*engine);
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
    if (m_showFrameTime) DrawFrameTime(ctx);
  }

  const size_t first = rec.FirstShown();
  // A new scene's first frame lets go of what only the scene left behind drew, then makes its
  // own textures all at once, rasterised side by side.
  m_unmade.clear();
  for (size_t i = m_sceneChanged ? 0 : first; i < rec.commands.size(); ++i)
    if (const Sprite* s = rec.commands[i].sprite; s && (m_sceneChanged || (!s->texture && !s->textureTried)))
      m_unmade.push_back(s);
  if (m_sceneChanged) m_sprites.KeepOnly(m_unmade);
  m_sceneChanged = false;
  if (!m_unmade.empty()) m_sprites.PrepareTextures(m_unmade);

  // What each shown command is drawn from. A sized texture is asked for every frame, even when the
  // still background holds it, so it stays made.
  int copied = 0;
  for (size_t i = first; i < rec.commands.size(); ++i) {
    FrameRecorder::Command& c = rec.commands[i];
    c.texture = nullptr;
    c.copy = false;
    // The tint is in the sized texture's pixels: copied as they are.
    if (c.turned) {
      int w = 0, h = 0;
      c.texture = m_sprites.TurnedTextureAt(*c.sprite, c.dst.w, c.dst.h, c.flipX, false, Packed(c.tint), c.turn, &w, &h);
      if (c.texture)
        c.dst = {int(std::lround(c.middle.x - 0.5f * float(w))), int(std::lround(c.middle.y - 0.5f * float(h))), w, h};
    } else if (c.sized) {
      c.texture = m_sprites.TextureAt(*c.sprite, c.dst.w, c.dst.h, c.flipX, c.flipY, Packed(c.tint));
    }
    if (c.texture) {
      c.copy = true;
      ++copied;
    } else if (c.sprite) {
      c.texture = m_sprites.TextureOf(*c.sprite);
    }
  }
  for (size_t i = first; i < rec.commands.size(); ++i) rec.commands[i].bounds = BoundsOf(rec, rec.commands[i]);
  const bool cleared = first == 0 && (rec.commands.empty() || !rec.commands[0].coversFrame);
  const glm::vec4 bg = camera ? camera->BackgroundColor() : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const SDL_Color bgColour{ToByte(bg.r), ToByte(bg.g), ToByte(bg.b), 255};
  bool failed = false;
  size_t from = first;
  size_t still = 0;
  // Under a card nothing below it shows: the count starts again once it is gone.
  if (first > 0 && m_still) m_still->frames = 0;
  if (first == 0 && m_useStill && m_still && m_still->texture) {
    StillBackground& sb = *m_still;
    // The draws that drew the same as last frame's, from the bottom.
    const size_t run = m_lastRecorder->commands.empty() ? 0 : rec.SamePrefix(*m_lastRecorder);
    const size_t stillRun = sb.Still(run);
    const bool sameBase = Packed(bgColour) == sb.background && m_sprites.Serial() == sb.serial;
    if (sb.count > 0 && (!sameBase || rec.commands.size() < sb.count || rec.SamePrefixWith(sb.composed, sb.count) < sb.count))
      sb.count = 0;  // something in it changed
    if (stillRun > sb.count && stillRun >= StillBackground::kFewestDraws) {
      // Compose the longer still run.
      SDL_SetRenderTarget(m_renderer, sb.texture);
      SDL_SetRenderDrawColor(m_renderer, bgColour.r, bgColour.g, bgColour.b, 255);
      SDL_RenderClear(m_renderer);
      failed |= !DrawCommands(rec, 0, stillRun);
      sb.composed.CopyPrefix(rec, stillRun);
      sb.count = stillRun;
      sb.background = Packed(bgColour);
      sb.serial = m_sprites.Serial();
    }
    still = sb.count;
  }
  // The frame keeps what it showed last: when little of it differs, only that is drawn again, from
  // the still background or the background colour up, each draw clipped to it.
  Damage& damage = *m_damage;
  damage.Clear();
  bool whole = m_redrawAll || !m_redrawChanged || Packed(bgColour) != m_lastBackground || m_sprites.Serial() != m_lastSerial;
  if (!whole) {
    FindDamage(rec, first, *m_lastRecorder, m_lastFirst, damage);
    whole = damage.Area() * 2 > (long long)kReferenceWidth * kReferenceHeight;
  }
  if (whole) {
    damage.Clear();
    damage.Add({0, 0, kReferenceWidth, kReferenceHeight});
  }
  if (still > 0) from = still;
  SDL_SetRenderTarget(m_renderer, m_frame);
  for (size_t d = 0; d < damage.count; ++d) {
    const SDL_Rect& r = damage.rects[d];
    if (still > 0) {
      SDL_RenderCopy(m_renderer, m_still->texture, &r, &r);
    } else if (cleared) {
      SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(m_renderer, bgColour.r, bgColour.g, bgColour.b, 255);
      SDL_RenderFillRect(m_renderer, &r);
    }
    failed |= !DrawCommands(rec, from, rec.commands.size(), whole ? nullptr : &r);
  }
  if (failed && !m_reportedDrawError) {
    m_reportedDrawError = true;
    log::Error(std::string("drawing failed: ") + SDL_GetError());
  }
  m_lastStats = {int(rec.commands.size() - first), copied, int(first), int(still), damage.Area()};
  m_redrawAll = false;
  m_lastFirst = first;
  m_lastBackground = Packed(bgColour);
  m_lastSerial = m_sprites.Serial();
  // This frame's draws are the next one's to compare with; the buffers swap, so neither is made again.
  std::swap(m_recorder, m_lastRecorder);

  // Show the frame letterboxed in the window.
  SDL_SetRenderTarget(m_renderer, nullptr);
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
  // The bars are black; a window of the frame's own size has none.
  if (outW != kReferenceWidth || outH != kReferenceHeight) {
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
  }
  SDL_RenderCopy(m_renderer, m_frame, nullptr, nullptr);
  // The frame's own work: from the end of the last frame shown to now, before waiting for the screen.
  const auto drawn = std::chrono::steady_clock::now();
  if (m_framesDrawn > 0) {
    const float work = std::chrono::duration<float, std::milli>(drawn - m_lastShown).count();
    const float interval = std::chrono::duration<float, std::milli>(started - m_lastStarted).count();
    m_workMs = m_framesDrawn == 1 ? work : 0.9f * m_workMs + 0.1f * work;
    m_intervalMs = m_framesDrawn == 1 ? interval : 0.9f * m_intervalMs + 0.1f * interval;
  }
  m_lastStarted = started;
  SDL_RenderPresent(m_renderer);
  m_lastShown = std::chrono::steady_clock::now();
  ++m_framesDrawn;
}

bool RenderSystem::DrawCommands(const FrameRecorder& rec, size_t from, size_t to, const SDL_Rect* within) {
  int clip = -1;
  bool clipped = false;
  bool ok = true;
  for (size_t i = from; i < to; ++i) {
    const FrameRecorder::Command& c = rec.commands[i];
    if (within) {
      // Only what reaches into `within`, clipped to it.
      SDL_Rect r;
      if (!SDL_IntersectRect(&c.bounds, within, &r)) continue;
      if (!clipped || c.clip != clip) {
        clip = c.clip;
        clipped = true;
        // Not empty: the command's bounds lie inside its clip and reach into `within`.
        r = *within;
        if (clip >= 0) SDL_IntersectRect(&rec.clips[size_t(clip)], within, &r);
        SDL_RenderSetClipRect(m_renderer, &r);
      }
    } else if (c.clip != clip) {
      clip = c.clip;
      clipped = clip >= 0;
      SDL_RenderSetClipRect(m_renderer, clip < 0 ? nullptr : &rec.clips[size_t(clip)]);
    }
    if (c.copy) {
      ok &= SDL_RenderCopy(m_renderer, c.texture, nullptr, &c.dst) == 0;
    } else {
    if (c.sprite && !c.texture) continue;
    ok &= SDL_RenderGeometry(m_renderer, c.texture, rec.vertices.data() + c.firstVertex, c.vertexCount,
                             c.indexCount ? rec.indices.data() + c.firstIndex : nullptr, c.indexCount) == 0;
    }
  }
  if (clipped) SDL_RenderSetClipRect(m_renderer, nullptr);
  return ok;
}

void RenderSystem::DrawFrameTime(DrawContext& ctx) {
  // Redrawn a few times a second so it can be read; one glyph a character, so no text is made
  // while playing.
  if (m_framesDrawn % 15 == 0 || m_frameTimeText[0] == '\0') {
    const float fps = m_intervalMs > 0.0f ? 1000.0f / m_intervalMs : 0.0f;
    std::snprintf(m_frameTimeText, sizeof m_frameTimeText, "%.2f ms %.0f fps", double(m_workMs), double(fps));
  }
  constexpr float kHeight = 22.0f, kMargin = 8.0f;
  const glm::vec4 shadow(0.0f, 0.0f, 0.0f, 1.0f), ink(1.0f, 1.0f, 0.4f, 1.0f);
  for (int pass = 0; pass < 2; ++pass) {
    float x = kMargin + (pass == 0 ? 2.0f : 0.0f);
    const float top = float(kReferenceHeight) - kMargin - (pass == 0 ? 2.0f : 0.0f);
    for (const char* p = m_frameTimeText; *p; ++p) {
      const unsigned char ch = static_cast<unsigned char>(*p);
      if (ch >= 128) continue;
      const Sprite*& glyph = m_glyphs[size_t(pass)][ch];
      if (!glyph) glyph = m_sprites.TextSprite(std::string_view(p, 1), kHeight, pass == 0 ? shadow : ink);
      const glm::vec2 size = glyph->size * glyph->pixelsPerUnit;
      if (size.x > 0.0f && size.y > 0.0f)
        ctx.DrawSpriteScreen(*glyph, {x, top - size.y}, {x + size.x, top}, glm::vec4(1.0f));
      x += ch == ' ' ? 0.35f * kHeight : size.x;
    }
  }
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
