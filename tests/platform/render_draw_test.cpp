// Drawing with pixels: the sprite table, shapes turned into pixels, and whole frames drawn
// offscreen and read back from their screenshots.
#include "fixtures/engine_fixture.h"

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/shape_raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace pt::test {
namespace {

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The sprite table --------------------------------------------------------------------------------

TEST(SpriteTableLoad, ReadsEntriesAndLeavesOutTheBrokenOnesNamingThem) {
  log::ClearCaptured();
  SpriteTable table;
  ASSERT_TRUE(table.LoadText(R"({
    "Cup": {"shape": "roundbox", "size": [0.8, 1.0], "radius": 0.15, "fill": "#FFCC0080", "outline": "#8A5A00",
            "outlineWidth": 0.04, "pivot": [0.5, 0], "pixelsPerUnit": 50},
    "Roof": {"shape": "polygon", "points": [[-1, 0], [1, 0], [0, 2]], "fill": "#C0392B"},
    "Rope": {"shape": "line", "points": [[0, 0], [2, 1]]},
    "Blob": {"shape": "blob", "size": [1, 1]},
    "Flat": {"shape": "polygon", "points": [[0, 0], [1, 1]]},
    "Typo": {"shape": "box", "sise": [1, 1]},
    "Bad": {"shape": "box", "size": "big", "fill": "red"}
  })", "sprites.json"));

  EXPECT_EQ(table.Names(), (std::vector<std::string>{"Bad", "Cup", "Roof", "Rope", "Typo"}));
  const Sprite* cup = table.Find("Cup");
  ASSERT_NE(cup, nullptr);
  EXPECT_EQ(cup->shape.kind, ShapeKind::RoundBox);
  EXPECT_EQ(cup->size, glm::vec2(0.8f, 1.0f));
  EXPECT_EQ(cup->pivot, glm::vec2(0.5f, 0.0f));
  EXPECT_EQ(cup->pixelsPerUnit, 50.0f);
  EXPECT_FLOAT_EQ(cup->shape.fill.a, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(cup->shape.outlineWidth, 0.04f);
  EXPECT_EQ(cup->texture, nullptr);  // no renderer: metadata only

  // A polygon's size and pivot come from its points, so the points stay where they were written.
  const Sprite* roof = table.Find("Roof");
  ASSERT_NE(roof, nullptr);
  EXPECT_EQ(roof->LocalMin(), glm::vec2(-1, 0));
  EXPECT_EQ(roof->LocalMax(), glm::vec2(1, 2));
  // A line without a width gets a thin one, and its box reaches half of it past the points.
  const Sprite* rope = table.Find("Rope");
  ASSERT_NE(rope, nullptr);
  EXPECT_GT(rope->shape.outlineWidth, 0.0f);
  EXPECT_FLOAT_EQ(rope->LocalMin().x, -0.5f * rope->shape.outlineWidth);
  EXPECT_FLOAT_EQ(rope->LocalMax().y, 1.0f + 0.5f * rope->shape.outlineWidth);
  // A bad value keeps its default.
  EXPECT_EQ(table.Find("Bad")->size, glm::vec2(1.0f));
  EXPECT_EQ(table.Find("Bad")->shape.fill, glm::vec4(1.0f));

  const std::string lines = log::LastLines();
  for (const char* named : {"Blob", "Flat", "sise", "'Bad'.size", "'Bad'.fill"}) EXPECT_EQ(Count(lines, named), 1) << named << "\n" << lines;
  EXPECT_EQ(log::ErrorCount(), 5) << lines;  // Blob, Flat, sise, Bad's size, Bad's fill
}

TEST(SpriteTableLoad, AMissingNameGivesThePlaceholderAndIsLoggedOnce) {
  log::ClearCaptured();
  SpriteTable table;
  ASSERT_TRUE(table.LoadText(R"({"Cup": {"shape": "box"}})", "sprites.json"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(table.FindOrPlaceholder("Ghost").isPlaceholder);
    EXPECT_TRUE(table.FindOrPlaceholder("Other").isPlaceholder);
  }
  EXPECT_FALSE(table.FindOrPlaceholder("Cup").isPlaceholder);
  EXPECT_EQ(table.Find("Ghost"), nullptr);
  EXPECT_EQ(log::WarningCount(), 2) << log::LastLines();
  EXPECT_EQ(Count(log::LastLines(), "Ghost"), 1);
}

TEST(SpriteTableLoad, AnUnreadableTableIsLoggedAndEmpty) {
  log::ClearCaptured();
  SpriteTable table;
  const uint64_t before = table.Serial();
  EXPECT_FALSE(table.LoadFile("/nonexistent/sprites.json"));
  EXPECT_FALSE(table.LoadText("[1, 2]", "list.json"));
  EXPECT_FALSE(table.LoadText("{", "torn.json"));
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(log::ErrorCount(), 3);
  EXPECT_NE(table.Serial(), before);  // every load, even a failed one, invalidates cached sprites
}

// Shapes to pixels ----------------------------------------------------------------------------------

struct Probe {
  float u, v;         // 0..1 across the image, v from the top
  uint32_t expected;  // 0xRRGGBBAA
};

struct RasterCase {
  const char* name;
  const char* entry;
  int width, height;
  std::vector<Probe> probes;
};

void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

class ShapeRaster : public ::testing::TestWithParam<RasterCase> {};

bool CloseColour(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
  return true;
}

TEST_P(ShapeRaster, PaintsTheShape) {
  const RasterCase& c = GetParam();
  SpriteTable table;
  ASSERT_TRUE(table.LoadText(std::string(R"({"S": )") + c.entry + "}", "test"));
  ASSERT_NE(table.Find("S"), nullptr);
  const RasterImage img = RasteriseShape(*table.Find("S"));
  EXPECT_EQ(img.width, c.width);
  EXPECT_EQ(img.height, c.height);
  for (const Probe& p : c.probes) {
    const int x = std::min(int(p.u * float(img.width)), img.width - 1);
    const int y = std::min(int(p.v * float(img.height)), img.height - 1);
    char got[16];
    std::snprintf(got, sizeof got, "%08X", img.At(x, y));
    EXPECT_TRUE(CloseColour(img.At(x, y), p.expected)) << "at " << p.u << "," << p.v << ": " << got;
  }
}

const RasterCase kRasterCases[] = {
    {"BoxFillsToItsCorners", R"({"shape": "box", "size": [0.4, 0.2], "fill": "#FF0000"})", 40, 20,
     {{0.0f, 0.0f, 0xFF0000FF}, {0.99f, 0.99f, 0xFF0000FF}, {0.5f, 0.5f, 0xFF0000FF}}},
    {"CircleLeavesItsCornersClear", R"({"shape": "circle", "size": [0.5, 0.5], "fill": "#00FF00"})", 50, 50,
     {{0.5f, 0.5f, 0x00FF00FF}, {0.02f, 0.02f, 0x00FF0000}, {0.5f, 0.02f, 0x00FF00FF}}},
    {"CircleInAWideBoxIsTheLargestThatFits", R"({"shape": "circle", "size": [1, 0.5], "fill": "#00FF00"})", 100, 50,
     {{0.5f, 0.5f, 0x00FF00FF}, {0.2f, 0.5f, 0x00FF0000}}},
    {"EllipseTouchesItsBoxOnTheAxes", R"({"shape": "ellipse", "size": [1, 0.5], "fill": "#0000FF"})", 100, 50,
     {{0.02f, 0.5f, 0x0000FFFF}, {0.5f, 0.03f, 0x0000FFFF}, {0.05f, 0.05f, 0x0000FF00}}},
    {"OutlineLiesInsideTheEdge",
     R"({"shape": "box", "size": [1, 1], "fill": "#FFFFFF", "outline": "#000000", "outlineWidth": 0.1})", 100, 100,
     {{0.02f, 0.5f, 0x000000FF}, {0.5f, 0.08f, 0x000000FF}, {0.5f, 0.5f, 0xFFFFFFFF}, {0.15f, 0.5f, 0xFFFFFFFF}}},
    {"RoundBoxCutsOnlyItsCorners",
     R"({"shape": "roundbox", "size": [1, 1], "radius": 0.3, "fill": "#FFFF00", "pixelsPerUnit": 50})", 50, 50,
     {{0.02f, 0.02f, 0xFFFF0000}, {0.02f, 0.5f, 0xFFFF00FF}, {0.5f, 0.02f, 0xFFFF00FF}}},
    {"TranslucentFillKeepsItsColour", R"({"shape": "box", "size": [0.1, 0.1], "fill": "#20406080"})", 10, 10,
     {{0.5f, 0.5f, 0x20406080}}},
    {"PolygonFillsInsideItsPoints", R"({"shape": "polygon", "points": [[-1, 0], [1, 0], [0, 2]], "fill": "#FF00FF",
        "pixelsPerUnit": 20})", 40, 40,
     {{0.5f, 0.9f, 0xFF00FFFF}, {0.5f, 0.1f, 0xFF00FFFF}, {0.05f, 0.1f, 0xFF00FF00}, {0.95f, 0.1f, 0xFF00FF00}}},
    {"LineStrokesThroughItsPoints", R"({"shape": "line", "points": [[0, 0], [1, 0]], "outline": "#336699",
        "outlineWidth": 0.2})", 120, 20,
     // The ends are round: the corners of the box stay clear.
     {{0.5f, 0.5f, 0x336699FF}, {0.01f, 0.5f, 0x336699FF}, {0.01f, 0.01f, 0x33669900}}},
    {"HugeSpritesAreCappedAtTheLargestTexture", R"({"shape": "box", "size": [100, 10], "fill": "#FFFFFF"})", 4096,
     410, {{0.5f, 0.5f, 0xFFFFFFFF}}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRaster, ::testing::ValuesIn(kRasterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeRasterPlaceholder, IsAMagentaBoxWithADarkCross) {
  SpriteTable table;
  const RasterImage img = RasteriseShape(table.Placeholder());
  const int w = img.width, h = img.height;
  EXPECT_TRUE(CloseColour(img.At(w / 2, h / 2), 0x000000FF));        // where the arms cross
  EXPECT_TRUE(CloseColour(img.At(w / 2, h / 5), 0xFF00FFFF));        // between the arms
  EXPECT_TRUE(CloseColour(img.At(w / 8, h / 8), 0x000000FF));        // an arm near a corner
}

// Frames drawn offscreen --------------------------------------------------------------------------

constexpr const char* kSprites = R"({
  "Square": {"shape": "box", "size": [1, 1], "fill": "#FFFFFF"},
  "Red": {"shape": "box", "size": [3, 3], "fill": "#FF0000"},
  "Blue": {"shape": "box", "size": [3, 3], "fill": "#0000FF"},
  "Flag": {"shape": "box", "size": [2, 1], "pivot": [0, 0.5], "fill": "#00FF00"},
  "Bar": {"shape": "box", "size": [4, 0.5], "fill": "#FFFF00"}
})";

constexpr uint32_t kBackground = 0x102030FF;

// The screenshot's pixels, read back from the PNG.
class Picture {
 public:
  explicit Picture(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
      m_surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() {
    if (m_surface) SDL_FreeSurface(m_surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool Loaded() const { return m_surface != nullptr; }
  int Width() const { return m_surface->w; }
  int Height() const { return m_surface->h; }
  // 0xRRGGBBAA at screen pixel (x, y), bottom-left origin as the game counts.
  uint32_t AtScreen(int x, int y) const {
    const int row = m_surface->h - 1 - y;
    const auto* p = static_cast<const uint8_t*>(m_surface->pixels) + row * m_surface->pitch + x * 4;
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  }

 private:
  SDL_Surface* m_surface = nullptr;
};

class Offscreen : public EngineFixture {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

  RenderSystem& StartRendering(RenderMode mode = RenderMode::Offscreen, int windowWidth = 1280,
                               int windowHeight = 720) {
    WriteFile("sprites/sprites.json", kSprites);
    RenderOptions options;
    options.mode = mode;
    options.windowWidth = windowWidth;
    options.windowHeight = windowHeight;
    auto system = std::make_unique<RenderSystem>(options);
    RenderSystem& ref = *system;
    GetEngine().AddSystem(std::move(system));
    return ref;
  }

  // A scene with the main camera at the origin (72 pixels a world unit) and these objects.
  bool LoadRoom(const std::string& objects) {
    return LoadScene("Room", R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#102030"}]}, )" + objects + "]}");
  }

  // The colour at a world point in the last screenshot.
  uint32_t At(const Picture& picture, glm::vec2 world) const {
    const glm::vec3 s = Camera::Main()->WorldToScreenPoint(glm::vec3(world, 0.0f));
    return picture.AtScreen(int(s.x), int(s.y));
  }

  std::string ShotPath() const { return (Dir() / "shots" / "frame.png").string(); }
};

struct Look {
  glm::vec2 world;
  uint32_t colour;
};

struct FrameCase {
  const char* name;
  std::string objects;
  std::vector<Look> looks;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class OffscreenFrame : public Offscreen, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(OffscreenFrame, ShowsWhatTheSceneDraws) {
  RenderSystem& render = StartRendering();
  ASSERT_EQ(render.Mode(), RenderMode::Offscreen) << log::LastLines();
  ASSERT_NE(render.NativeWindow(), nullptr);
  ASSERT_TRUE(LoadRoom(GetParam().objects)) << log::LastLines();
  Frames(1);
  EXPECT_EQ(render.FramesDrawn(), 1u);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath())) << log::LastLines();
  const Picture picture(ShotPath());
  ASSERT_TRUE(picture.Loaded()) << IMG_GetError();
  ASSERT_EQ(picture.Width(), 1280);
  ASSERT_EQ(picture.Height(), 720);
  for (const Look& look : GetParam().looks) {
    char got[16];
    std::snprintf(got, sizeof got, "%08X", At(picture, look.world));
    EXPECT_TRUE(CloseColour(At(picture, look.world), look.colour))
        << "at (" << look.world.x << ", " << look.world.y << "): " << got;
  }
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

std::vector<FrameCase> FrameCases() {
  // Red spans x -2.5..0.5 and blue -0.5..2.5: they overlap around x = 0.
  const std::string red = R"({"name": "R", "position": [-1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Red", "sortingOrder": )";
  const std::string blue = R"({"name": "B", "position": [1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Blue", "sortingOrder": )";
  return {
      {"TheHigherOrderDrawsOnTop", blue + "1}]}, " + red + "0}]}",
       {{{0, 0}, 0x0000FFFF}, {{-2, 0}, 0xFF0000FF}, {{2, 1}, 0x0000FFFF}, {{4, 0}, kBackground}, {{0, 2}, kBackground}}},
      {"SwappedOrdersSwapTheOverlap", blue + "0}]}, " + red + "1}]}",
       {{{0, 0}, 0xFF0000FF}, {{-2, 0}, 0xFF0000FF}, {{2, 1}, 0x0000FFFF}}},
      {"FlipXMirrorsAboutThePivot",
       R"({"name": "F", "position": [1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Flag", "flipX": true}]})",
       {{{0.5f, 0}, 0x00FF00FF}, {{-0.5f, 0}, 0x00FF00FF}, {{1.5f, 0}, kBackground}}},
      {"RotationAndScaleComeFromTheWorldTransform",
       // Under a parent turned a quarter, the 4 x 0.5 bar stands upright, twice as thick.
       R"({"name": "P", "rotation": [0, 0, 90], "children": [{"name": "Bar", "scale": [1, 2, 1],
           "components": [{"type": "SpriteRenderer", "sprite": "Bar"}]}]})",
       {{{0, 1.8f}, 0xFFFF00FF}, {{0.4f, -1.5f}, 0xFFFF00FF}, {{1.5f, 0}, kBackground}, {{0, 2.3f}, kBackground}}},
      {"TintMultipliesTheSpriteAndAlphaBlends",
       R"({"name": "T", "components": [{"type": "SpriteRenderer", "sprite": "Square", "color": "#FF800080"}]})",
       // Half of (255, 128, 0) over (16, 32, 48).
       {{{0, 0}, 0x885018FF}}},
      {"AMaskShowsItsRangeOnlyWhereItCovers",
       R"({"name": "Window", "scale": [2, 2, 1], "components": [{"type": "SpriteMask", "sprite": "Square",
           "isCustomRangeActive": true, "backSortingOrder": 0, "frontSortingOrder": 5}]},
          {"name": "Inside", "position": [-1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Red", "sortingOrder": 3}]},
          {"name": "Outside", "position": [3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Blue", "sortingOrder": 9}]})",
       {{{-0.5f, 0.5f}, 0xFF0000FF}, {{-1.5f, 0}, kBackground}, {{-0.5f, 1.5f}, kBackground}, {{3, 1}, 0x0000FFFF}}},
      {"ADisabledRendererDrawsNothing",
       R"({"name": "Off", "components": [{"type": "SpriteRenderer", "sprite": "Red", "enabled": false}]})",
       {{{0, 0}, kBackground}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Scenes, OffscreenFrame, ::testing::ValuesIn(FrameCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Offscreen, AMissingSpriteDrawsThePlaceholderAndIsLoggedOnce) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "Lost", "scale": [2, 2, 1],
      "components": [{"type": "SpriteRenderer", "sprite": "NoSuchSprite"}]})"));
  Frames(3);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  ASSERT_TRUE(picture.Loaded());
  EXPECT_TRUE(CloseColour(At(picture, {0.0f, 0.5f}), 0xFF00FFFF));  // between the arms of the cross
  EXPECT_TRUE(CloseColour(At(picture, {0.0f, 0.0f}), 0x000000FF));  // the middle of the cross
  EXPECT_EQ(Count(log::LastLines(), "NoSuchSprite"), 1) << log::LastLines();
  EXPECT_EQ(log::WarningCount(), 1) << log::LastLines();
}

TEST_F(Offscreen, TheScreenStaysAtTheReferenceSizeInAnyWindow) {
  // Software drawing all the way down: the GL stack behind the offscreen driver leaks inside the
  // driver, which the sanitizer build would report.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  RenderSystem& render = StartRendering(RenderMode::Window, 1000, 1000);
  unsetenv("SDL_RENDER_DRIVER");
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  ASSERT_EQ(render.Mode(), RenderMode::Window) << log::LastLines();
  ASSERT_TRUE(LoadRoom(R"({"name": "B", "position": [1, 0, 0],
      "components": [{"type": "SpriteRenderer", "sprite": "Blue"}]})"));
  Frames(1);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  ASSERT_TRUE(picture.Loaded());
  EXPECT_EQ(picture.Width(), 1280);
  EXPECT_EQ(picture.Height(), 720);
  EXPECT_TRUE(CloseColour(At(picture, {2.4f, 1.4f}), 0x0000FFFF));
  EXPECT_TRUE(CloseColour(At(picture, {-0.6f, 0.0f}), kBackground));
}

TEST_F(Offscreen, NoScreenshotBeforeTheFirstFrameOrToAnUnwritablePlace) {
  RenderSystem& render = StartRendering();
  EXPECT_FALSE(render.SaveScreenshot(ShotPath()));
  ASSERT_TRUE(LoadRoom(R"({"name": "Empty"})"));
  Frames(1);
  WriteFile("blocker", "a file where a folder should be");
  EXPECT_FALSE(render.SaveScreenshot((Dir() / "blocker" / "shot.png").string()));
  EXPECT_EQ(log::ErrorCount(), 2) << log::LastLines();
}

TEST_F(Offscreen, WithoutACameraOnlyTheBackgroundIsDrawnAndThatIsLoggedOnce) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadScene("Room", R"({"objects": [{"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "Red"}]}]})"));
  Frames(3);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  ASSERT_TRUE(picture.Loaded());
  EXPECT_TRUE(CloseColour(picture.AtScreen(640, 360), 0x000000FF));
  EXPECT_EQ(log::WarningCount(), 1) << log::LastLines();
}

}  // namespace
}  // namespace pt::test
