// The real Sandbox room drawn offscreen through the game's components and the real sprite table:
// its screenshot shows each thing where the scene puts it, in the order the game sorts it.
// Probe points are found from the scene as loaded (objects, sprites, draw list), so the test
// follows the scene and the art as they change.
#include "app/game_components.h"
#include "platform/anim/tween.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/draw_order.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/shape_raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace pt::test {
namespace {

bool CloseColour(uint32_t a, uint32_t b, int tolerance = 6) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

std::string Hex(uint32_t c) {
  char s[16];
  std::snprintf(s, sizeof s, "%08X", c);
  return s;
}

class SandboxFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    log::ClearCaptured();
    RegisterGameComponents();
    m_engine = std::make_unique<Engine>(PLAYTOWN_ASSETS_DIR);
    m_engine->AddSystem(std::make_unique<PhysicsSystem>());
    m_engine->AddSystem(std::make_unique<TweenSystem>());
    RenderOptions options;
    options.mode = RenderMode::Offscreen;
    auto render = std::make_unique<RenderSystem>(options);
    m_render = render.get();
    m_engine->AddSystem(std::move(render));
    m_shot = (std::filesystem::temp_directory_path() / ("playtown-sandbox-" + std::to_string(::getpid()) + ".png")).string();
  }
  void TearDown() override {
    if (m_surface) SDL_FreeSurface(m_surface);
    std::error_code ec;
    std::filesystem::remove(m_shot, ec);
    m_engine.reset();
  }

  // Loads the room and lets the game sort it for a few frames.
  void LoadTheRoom() {
    ASSERT_EQ(m_render->Mode(), RenderMode::Offscreen) << log::LastLines();
    ASSERT_TRUE(m_engine->LoadScene("Sandbox")) << log::LastLines();
    for (int i = 0; i < 3; ++i) m_engine->Frame(1.0f / 60.0f);
    m_list = m_render->BuildDrawList();
  }

  // Draws a frame and reads its screenshot back.
  void Shoot() {
    m_engine->Frame(1.0f / 60.0f);
    ASSERT_TRUE(m_render->SaveScreenshot(m_shot)) << log::LastLines();
    if (m_surface) SDL_FreeSurface(m_surface);
    SDL_Surface* loaded = IMG_Load(m_shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(m_surface, nullptr);
    m_list = m_render->BuildDrawList();
  }

  void DrawTheRoom() {
    LoadTheRoom();
    Shoot();
  }

  // The screenshot's colour at a world point.
  uint32_t Shot(glm::vec2 world) const {
    const glm::vec3 s = Camera::Main()->WorldToScreenPoint(glm::vec3(world, 0.0f));
    const int x = int(s.x), row = m_surface->h - 1 - int(s.y);
    const auto* p = static_cast<const uint8_t*>(m_surface->pixels) + row * m_surface->pitch + x * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | 0xFFu;
  }

  // The colour `renderer`'s sprite picture has at a world point, or nothing outside it. The
  // picture is the sprite's own, made on the CPU, tinted by the renderer.
  std::optional<uint32_t> SpriteColourAt(const SpriteRenderer& renderer, glm::vec2 world) {
    const Sprite* sprite = renderer.SpriteData();
    if (!sprite) return std::nullopt;
    auto [it, made] = m_pictures.try_emplace(sprite);
    if (made) it->second = m_render->Sprites().Rasterise(sprite->name);
    const RasterImage& img = it->second;
    if (img.width <= 0) return std::nullopt;
    glm::vec2 local(glm::inverse(renderer.GetTransform().LocalToWorldMatrix()) * glm::vec4(world, 0.0f, 1.0f));
    if (renderer.FlipX()) local.x = -local.x;
    if (renderer.FlipY()) local.y = -local.y;
    const glm::vec2 uv = (local - sprite->LocalMin()) / sprite->size;
    if (uv.x < 0.0f || uv.y < 0.0f || uv.x >= 1.0f || uv.y >= 1.0f) return std::nullopt;
    uint32_t c = img.At(int(uv.x * float(img.width)), int((1.0f - uv.y) * float(img.height)));
    const glm::vec4 tint = renderer.Color();
    if (tint != glm::vec4(1.0f)) {
      uint32_t t = 0;
      for (int i = 0; i < 4; ++i) t |= uint32_t(std::lround(float((c >> (24 - 8 * i)) & 0xFF) * tint[i])) << (24 - 8 * i);
      c = t;
    }
    return c;
  }

  // The renderer drawn last at `world` with a fully opaque pixel there, and that pixel; nullptr
  // when something see-through lies on top (the screenshot's colour would be a blend).
  std::pair<const SpriteRenderer*, uint32_t> TopAt(glm::vec2 world) {
    for (auto e = m_list.entries.rbegin(); e != m_list.entries.rend(); ++e) {
      const auto* r = dynamic_cast<const SpriteRenderer*>(m_list.renderers[size_t(e->item)]);
      // Other renderers (a radio's resting particle effect) draw nothing over the props here.
      if (!r) continue;
      if (e->mask >= 0) return {nullptr, 0};
      const std::optional<uint32_t> c = SpriteColourAt(*r, world);
      if (!c || (*c & 0xFF) == 0) continue;
      if ((*c & 0xFF) < 255) return {nullptr, 0};
      return {r, *c};
    }
    return {nullptr, 0};
  }

  // Calls `look` for points on a grid over the renderer's bounds until it returns true.
  template <class F>
  bool Scan(const SpriteRenderer& r, F look) {
    const Bounds2D b = r.Bounds();
    for (float fy = 0.05f; fy < 1.0f; fy += 0.05f)
      for (float fx = 0.05f; fx < 1.0f; fx += 0.05f)
        if (look(b.min + glm::vec2(fx, fy) * b.Size())) return true;
    return false;
  }

  const SpriteRenderer* RendererOf(const std::string& name) const {
    GameObject* go = m_engine->Find(name);
    return go ? go->GetComponent<SpriteRenderer>() : nullptr;
  }

  std::unique_ptr<Engine> m_engine;
  RenderSystem* m_render = nullptr;
  std::string m_shot;
  SDL_Surface* m_surface = nullptr;
  DrawList m_list;
  std::unordered_map<const Sprite*, RasterImage> m_pictures;
};

TEST_F(SandboxFrame, TheTableShowsItsOwnColourWhereNothingStandsOnIt) {
  DrawTheRoom();
  const SpriteRenderer* table = RendererOf("Table");
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->SpriteData()->isPlaceholder) << table->Sprite();
  int checked = 0;
  Scan(*table, [&](glm::vec2 p) {
    const auto [top, colour] = TopAt(p);
    if (top != table) return false;
    EXPECT_TRUE(CloseColour(Shot(p), colour)) << "at (" << p.x << ", " << p.y << "): " << Hex(Shot(p)) << " for " << Hex(colour);
    return ++checked == 5;
  });
  EXPECT_EQ(checked, 5) << "too few points where the table shows";
}

TEST_F(SandboxFrame, ACupOnTheTableDrawsOverTheTable) {
  LoadTheRoom();
  const SpriteRenderer* table = RendererOf("Table");
  ASSERT_NE(table, nullptr);
  // The cups carried by the table: in its subtree, their groups nested in its group.
  std::vector<const SpriteRenderer*> cups;
  for (GameObject* go : m_engine->AllObjects()) {
    const SpriteRenderer* r = go->GetComponent<SpriteRenderer>();
    if (!r || r == table || go->Name().rfind("Cup", 0) != 0) continue;
    for (Transform* t = go->GetTransform().Parent(); t; t = t->Parent())
      if (t->GetGameObject() == table->GetGameObject()) cups.push_back(r);
  }
  ASSERT_FALSE(cups.empty()) << "the table carries no cup";
  // Where a carried cup covers the table, if it does.
  const auto overlap = [&](const SpriteRenderer& cup, glm::vec2& at) {
    return Scan(cup, [&](glm::vec2 p) {
      const std::optional<uint32_t> under = SpriteColourAt(*table, p), over = SpriteColourAt(cup, p);
      if (!under || !over || (*under & 0xFF) < 255 || (*over & 0xFF) < 255 || CloseColour(*under, *over, 20)) return false;
      at = p;
      return true;
    });
  };
  const SpriteRenderer* cup = nullptr;
  glm::vec2 at(0.0f);
  for (const SpriteRenderer* c : cups)
    if (!cup && overlap(*c, at)) cup = c;
  if (!cup) {
    // The cups stand above the table's picture: bring one down in front of it, staying carried.
    cup = cups.front();
    glm::vec2 onTable(0.0f);
    ASSERT_TRUE(Scan(*table, [&](glm::vec2 p) {
      const std::optional<uint32_t> c = SpriteColourAt(*table, p);
      onTable = p;
      return c && (*c & 0xFF) == 255 && p.y > table->Bounds().Center().y;
    }));
    Transform& t = cup->GetGameObject()->GetTransform();
    const glm::vec2 shift = onTable - cup->Bounds().Center();
    t.SetPosition(t.Position() + glm::vec3(shift, 0.0f));
    for (int i = 0; i < 2; ++i) m_engine->Frame(1.0f / 60.0f);
    ASSERT_TRUE(overlap(*cup, at));
  }
  Shoot();
  const auto [top, colour] = TopAt(at);
  EXPECT_EQ(top, cup) << "the draw list does not put the cup over the table";
  EXPECT_TRUE(CloseColour(Shot(at), *SpriteColourAt(*cup, at)))
      << cup->GetGameObject()->Name() << " at (" << at.x << ", " << at.y << "): " << Hex(Shot(at));
  EXPECT_FALSE(CloseColour(Shot(at), *SpriteColourAt(*table, at), 20)) << "the table's colour shows through";
}

TEST_F(SandboxFrame, OfTwoOverlappingFloorCupsTheLowerOneIsInFront) {
  DrawTheRoom();
  // Cups standing on the floor: roots whose pictures overlap.
  std::vector<const SpriteRenderer*> floorCups;
  for (GameObject* go : m_engine->ActiveScene()->RootObjects())
    if (go->Name().rfind("Cup", 0) == 0)
      if (const SpriteRenderer* r = go->GetComponent<SpriteRenderer>()) floorCups.push_back(r);
  int checked = 0;
  for (size_t i = 0; i < floorCups.size(); ++i)
    for (size_t j = i + 1; j < floorCups.size(); ++j) {
      const SpriteRenderer* a = floorCups[i];
      const SpriteRenderer* b = floorCups[j];
      if (!a->Bounds().Intersects(b->Bounds())) continue;
      const SpriteRenderer* front = a->Bounds().min.y < b->Bounds().min.y ? a : b;
      const SpriteRenderer* back = front == a ? b : a;
      Scan(*front, [&](glm::vec2 p) {
        const std::optional<uint32_t> f = SpriteColourAt(*front, p), k = SpriteColourAt(*back, p);
        if (!f || !k || (*f & 0xFF) < 255 || (*k & 0xFF) < 255 || CloseColour(*f, *k, 20)) return false;
        EXPECT_TRUE(CloseColour(Shot(p), *f)) << front->GetGameObject()->Name() << " should be in front of "
                                              << back->GetGameObject()->Name() << " at (" << p.x << ", " << p.y
                                              << "): " << Hex(Shot(p)) << " for " << Hex(*f);
        ++checked;
        return true;
      });
    }
  EXPECT_GE(checked, 1) << "no two floor cups overlap in the scene";
}

}  // namespace
}  // namespace pt::test
