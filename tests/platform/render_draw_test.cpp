// Drawing with pixels: the sprite table (shapes, emoji, text, picture files, compositions),
// text, writable textures, screen overlays and lines, and whole frames drawn offscreen and read
// back from their screenshots.
#include "fixtures/engine_fixture.h"
#include "fixtures/picture.h"

#include "platform/render/camera.h"
#include "platform/render/fonts.h"
#include "platform/render/overlay.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/shape_raster.h"
#include "platform/render/writable_texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// Counts non-overlapping matches, since the search resumes just past the last one: "aa" occurs
// twice in "aaaa", not three times. `part` must not be empty, because the position would then stay
// where it is and the loop would not end.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The sprite table --------------------------------------------------------------------------------

TEST(SpriteTableLoad, ReadsEntriesAndLeavesOutTheBrokenOnesNamingThem) {
  // Tests without the engine fixture empty the captured log themselves, because the totals checked
  // below are exact and messages left by an earlier test in the same process would add to them.
  log::ClearCaptured();
  SpriteTable table;
  // The load succeeds although several entries are broken: trouble in one entry costs that entry
  // or that value, not the table.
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

  // Names come back in alphabetical order, not in file order. Blob has an unknown shape and Flat
  // too few points for a polygon, so both are gone; Typo and Bad stay, since an unknown key or an
  // unusable value is reported without losing the entry.
  EXPECT_EQ(table.Names(), (std::vector<std::string>{"Bad", "Cup", "Roof", "Rope", "Typo"}));
  const Sprite* cup = table.Find("Cup");
  ASSERT_NE(cup, nullptr);
  EXPECT_EQ(cup->shape.kind, ShapeKind::RoundBox);
  EXPECT_EQ(cup->size, glm::vec2(0.8f, 1.0f));
  EXPECT_EQ(cup->pivot, glm::vec2(0.5f, 0.0f));
  EXPECT_EQ(cup->pixelsPerUnit, 50.0f);
  // The last two hex digits of "#FFCC0080" are the alpha: 0x80 is 128, and 128 / 255 is about
  // 0.502.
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
  // The default width is left open, and the box is checked against whatever width the table chose.
  // The points span x 0..2 and y 0..1, so the stroke's box starts half a width below 0 and ends
  // half a width above 1.
  EXPECT_GT(rope->shape.outlineWidth, 0.0f);
  EXPECT_FLOAT_EQ(rope->LocalMin().x, -0.5f * rope->shape.outlineWidth);
  EXPECT_FLOAT_EQ(rope->LocalMax().y, 1.0f + 0.5f * rope->shape.outlineWidth);
  // A bad value keeps its default.
  EXPECT_EQ(table.Find("Bad")->size, glm::vec2(1.0f));
  // Without a usable fill the sprite is opaque white. The word "red" is refused as a colour, so it
  // must not turn up as one here.
  EXPECT_EQ(table.Find("Bad")->shape.fill, glm::vec4(1.0f));

  // Each complaint must name its culprit exactly once. The quoted forms 'Bad'.size and 'Bad'.fill
  // tie a message to one field of one entry, which a bare "size" would not.
  const std::string lines = log::LastLines();
  for (const char* named : {"Blob", "Flat", "sise", "'Bad'.size", "'Bad'.fill"}) EXPECT_EQ(Count(lines, named), 1) << named << "\n" << lines;
  EXPECT_EQ(log::ErrorCount(), 5) << lines;  // Blob, Flat, sise, Bad's size, Bad's fill
}

TEST(SpriteTableLoad, AMissingNameGivesThePlaceholderAndIsLoggedOnce) {
  log::ClearCaptured();
  SpriteTable table;
  ASSERT_TRUE(table.LoadText(R"({"Cup": {"shape": "box"}})", "sprites.json"));
  // Two missing names asked for three times each make six lookups but two warnings: the report is
  // remembered by name, so a sprite missing on every frame does not flood the log.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(table.FindOrPlaceholder("Ghost").isPlaceholder);
    EXPECT_TRUE(table.FindOrPlaceholder("Other").isPlaceholder);
  }
  EXPECT_FALSE(table.FindOrPlaceholder("Cup").isPlaceholder);
  // Being asked for through FindOrPlaceholder does not enter the name in the table; a plain Find
  // still tells the caller that it is missing.
  EXPECT_EQ(table.Find("Ghost"), nullptr);
  EXPECT_EQ(log::WarningCount(), 2) << log::LastLines();
  EXPECT_EQ(Count(log::LastLines(), "Ghost"), 1);
}

TEST(SpriteTableLoad, AnUnreadableTableIsLoggedAndEmpty) {
  log::ClearCaptured();
  SpriteTable table;
  // The serial is read before the first attempt, so that the check at the end covers loads that
  // all fail.
  const uint64_t before = table.Serial();
  // Three kinds of failure, one error each: a file that is not there, valid JSON whose top level
  // is a list instead of an object, and JSON that breaks off.
  EXPECT_FALSE(table.LoadFile("/nonexistent/sprites.json"));
  EXPECT_FALSE(table.LoadText("[1, 2]", "list.json"));
  EXPECT_FALSE(table.LoadText("{", "torn.json"));
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(log::ErrorCount(), 3);
  EXPECT_NE(table.Serial(), before);  // every load, even a failed one, invalidates cached sprites
}

// Shapes to pixels ----------------------------------------------------------------------------------

struct Probe {
  // Fractions let one probe work at whatever size the image comes out. The pixel is the
  // rounded-down product: u = 0.99 in a 40 pixel wide image is 39.6, so column 39.
  float u, v;         // 0..1 across the image, v from the top
  uint32_t expected;  // 0xRRGGBBAA
};

// One sprite entry as JSON, the pixel size it must come out at, and points to look at. Unless the
// entry says otherwise there are 100 pixels to a unit, so a size of [0.4, 0.2] makes 40 x 20.
struct RasterCase {
  const char* name;
  const char* entry;
  int width, height;
  std::vector<Probe> probes;
};

// GoogleTest finds PrintTo by argument lookup, so it has to stay in the namespace of its type.
// Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const RasterCase& c, std::ostream* os) { *os << c.name; }

class ShapeRaster : public ::testing::TestWithParam<RasterCase> {};

// Compares the four channels one by one and lets each be off by 2, which leaves room for rounding
// in blending. Alpha counts like the rest, so 0x00FF00FF and 0x00FF0000 differ. The channels
// become int before the subtraction, because an unsigned difference would wrap around below zero.
bool CloseColour(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
  return true;
}

TEST_P(ShapeRaster, PaintsTheShape) {
  const RasterCase& c = GetParam();
  SpriteTable table;
  // The entry is wrapped as the table's single sprite "S", so a case goes through the same parsing
  // as a sprite file. No renderer is needed, since the shape is rasterised in memory.
  ASSERT_TRUE(table.LoadText(std::string(R"({"S": )") + c.entry + "}", "test"));
  ASSERT_NE(table.Find("S"), nullptr);
  const RasterImage img = RasteriseShape(*table.Find("S"));
  EXPECT_EQ(img.width, c.width);
  EXPECT_EQ(img.height, c.height);
  for (const Probe& p : c.probes) {
    // The clamp keeps a probe at exactly 1.0 on the last column or row; without it the index would
    // be one past the end.
    const int x = std::min(int(p.u * float(img.width)), img.width - 1);
    const int y = std::min(int(p.v * float(img.height)), img.height - 1);
    char got[16];
    std::snprintf(got, sizeof got, "%08X", img.At(x, y));
    EXPECT_TRUE(CloseColour(img.At(x, y), p.expected)) << "at " << p.u << "," << p.v << ": " << got;
  }
}

// Pixels outside a shape keep its colour with alpha 0, as 0x00FF0000 for a green circle. The
// circle in a 100 x 50 box has radius 25, so column 20, 30 pixels from the middle, is clear. The
// line is 1 unit long plus half its 0.2 width at both ends: 1.2 units, 120 pixels. The huge box
// would be 10000 x 1000 pixels; 4096 / 10000 shrinks both sides alike, and 1000 becomes 409.6, so
// 410.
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

// The case names become part of the test names, so GoogleTest needs them to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRaster, ::testing::ValuesIn(kRasterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Boxes, rounded boxes and circles fill the run of pixels well inside them at once: every pixel
// must still come out as its own distance to the edge says.
struct RunCase {
  const char* name;
  ShapeKind kind;
  glm::vec2 size;
  // Radius and outline width are in world units, like the size; ReferencePixel turns them into
  // pixels before it measures anything.
  float radius, outlineWidth, pixelsPerUnit;
  glm::vec4 fill, outline;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class ShapeRuns : public ::testing::TestWithParam<RunCase> {};

// The pixel as the signed distance to the shape's edge gives it, worked out on its own.
uint32_t ReferencePixel(const RunCase& c, int width, int height, int x, int y) {
  // Everything below is in pixels measured from the middle of the image, so half the image is also
  // half the shape's box.
  const glm::vec2 half(0.5f * float(width), 0.5f * float(height));
  // The image has whole pixels, so its real scale can differ a little from pixelsPerUnit. A 0.8 x
  // 1.1 sprite drawn as 58 x 80 pixels has 72.5 and 72.73 pixels a unit, and the mean, about 72.6,
  // scales the radius and the outline.
  const float scale = 0.5f * (float(width) / c.size.x + float(height) / c.size.y);
  // The distance is taken at the pixel's centre, hence the half. In an image 40 wide, column 0
  // lies at 0.5 - 20 = -19.5, half a pixel inside the edge. Rows count downwards, so y is turned
  // over.
  const glm::vec2 p(float(x) + 0.5f - half.x, half.y - (float(y) + 0.5f));
  // Signed distance to a box of half size `h`: outside, the straight line to the nearest edge or
  // corner; inside, minus the distance to the nearest edge. For h = (20, 10) and q = (-19.5, 0.5),
  // d is (-0.5, -9.5); the first term is 0 and the second gives -0.5.
  const auto box = [](glm::vec2 q, glm::vec2 h) {
    const glm::vec2 d = glm::abs(q) - h;
    return glm::length(glm::max(d, glm::vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f);
  };
  // Covers the three kinds that the cases use. Another kind would leave the distance at 0, which
  // means half covered everywhere, so a new kind needs its own line here.
  float d = 0.0f;
  if (c.kind == ShapeKind::Box) d = box(p, half);
  if (c.kind == ShapeKind::Circle) d = glm::length(p) - std::min(half.x, half.y);
  if (c.kind == ShapeKind::RoundBox) {
    // The radius cannot pass half the shorter side. The case with radius 5 in a 0.6 x 0.2 box asks
    // for about 500 pixels and gets about 10, which rounds the short ends fully. The box is then
    // shrunk by that radius and its distance lowered by it, which rounds the corners without
    // moving the edges.
    const float r = std::clamp(c.radius * scale, 0.0f, std::min(half.x, half.y));
    d = box(p, half - glm::vec2(r)) - r;
  }
  // Coverage falls from 1 to 0 over one pixel centred on the edge: 1 at a distance of -0.5, 0.5 on
  // the edge itself and 0 at 0.5.
  const auto cover = [](float v) { return std::clamp(0.5f - v, 0.0f, 1.0f); };
  const float outline = c.outlineWidth * scale;
  // `inner` is the coverage of the same shape shrunk by the outline width, so the outline grows
  // inwards. What `shape` covers and `inner` does not is the outline's band. Without an outline
  // the two are equal and the band is 0.
  const float shape = cover(d), inner = outline > 0.0f ? cover(d + outline) : shape;
  float a = c.fill.a * inner;
  // Colours are summed weighted by their alpha, so that fill and outline mix properly in a pixel
  // both share; the weight is divided out again below.
  glm::vec3 rgb = glm::vec3(c.fill) * a;
  const float band = std::max(shape - inner, 0.0f) * c.outline.a;
  rgb += glm::vec3(c.outline) * band;
  a += band;
  // A fully clear pixel has no weight to divide by, so it takes the colour nearest to it: the
  // outline's if there is a visible one, otherwise the fill's. This is why clear corners carry a
  // colour at all.
  const glm::vec3 edge = outline > 0.0f && c.outline.a > 0.0f ? glm::vec3(c.outline) : glm::vec3(c.fill);
  // Back to a colour independent of alpha. A fill with alpha 0.4 that half covers a pixel gives a
  // = 0.2, and dividing the weighted colour by 0.2 restores the fill's own colour.
  const glm::vec3 straight = a > 0.0f ? rgb / a : edge;
  // Rounds to the nearest byte, halves away from zero: 0.4 becomes 102, and 0.5, which is 127.5,
  // becomes 128.
  const auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return byte(straight.r) << 24 | byte(straight.g) << 16 | byte(straight.b) << 8 | byte(a);
}

TEST_P(ShapeRuns, EveryPixelIsWhatItsDistanceGives) {
  const RunCase& c = GetParam();
  // The sprite is filled in by hand instead of parsed, so the numbers reach the rasteriser exactly
  // as the reference uses them.
  Sprite sprite;
  sprite.size = c.size;
  sprite.pixelsPerUnit = c.pixelsPerUnit;
  sprite.shape.kind = c.kind;
  sprite.shape.radius = c.radius;
  sprite.shape.outlineWidth = c.outlineWidth;
  sprite.shape.fill = c.fill;
  sprite.shape.outline = c.outline;
  const RasterImage img = RasteriseShape(sprite);
  // An empty image would leave the loops without a pixel to compare, and the test would pass
  // without having looked at anything.
  ASSERT_GT(img.width, 0);
  int wrong = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint32_t want = ReferencePixel(c, img.width, img.height, x, y);
      // The match is exact, without CloseColour's tolerance, because a shortcut over the inner
      // pixels must not change a single value. All mismatches are counted but just the first five
      // are printed; the counter moves only when the pixels differ, because && skips its right
      // side otherwise.
      if (img.At(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << img.At(x, y) << " not " << want;
    }
  EXPECT_EQ(wrong, 0);
}

const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f), kInk(0.1f, 0.2f, 0.3f, 1.0f), kGlass(0.2f, 0.6f, 0.9f, 0.4f);
// The awkward cases are the ones with little or no inner run. The tiny box is about 3 x 2 pixels,
// and the all-corner box is rounded across its whole height. The thick outline is about 30 pixels
// in a circle of radius 20, so at the middle the distance to the shrunk shape is about -20 + 30 =
// 10 and no fill shows. BoxTranslucent gives fill and outline one see-through colour, so a seam
// between them would show.
const RunCase kRunCases[] = {
    {"Box", ShapeKind::Box, {1.3f, 0.7f}, 0.0f, 0.0f, 100.0f, kRed, glm::vec4(0.0f)},
    {"BoxOutlined", ShapeKind::Box, {1.0f, 1.0f}, 0.0f, 0.08f, 100.0f, kRed, kInk},
    {"BoxTiny", ShapeKind::Box, {0.03f, 0.02f}, 0.0f, 0.0f, 100.0f, kRed, glm::vec4(0.0f)},
    {"BoxTranslucent", ShapeKind::Box, {0.5f, 0.5f}, 0.0f, 0.05f, 100.0f, kGlass, kGlass},
    {"RoundBox", ShapeKind::RoundBox, {1.5f, 0.6f}, 0.2f, 0.0f, 100.0f, kRed, glm::vec4(0.0f)},
    {"RoundBoxOutlined", ShapeKind::RoundBox, {0.8f, 1.1f}, 0.15f, 0.04f, 73.0f, kRed, kInk},
    {"RoundBoxAllCorner", ShapeKind::RoundBox, {0.6f, 0.2f}, 5.0f, 0.03f, 100.0f, kRed, kInk},
    {"Circle", ShapeKind::Circle, {0.9f, 0.9f}, 0.0f, 0.0f, 100.0f, kRed, glm::vec4(0.0f)},
    {"CircleOutlinedInAWideBox", ShapeKind::Circle, {1.2f, 0.5f}, 0.0f, 0.06f, 100.0f, kGlass, kInk},
    {"CircleThickOutline", ShapeKind::Circle, {0.4f, 0.4f}, 0.0f, 0.3f, 100.0f, kRed, kInk},
};
INSTANTIATE_TEST_SUITE_P(Shapes, ShapeRuns, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShapeRasterPlaceholder, IsAMagentaBoxWithADarkCross) {
  SpriteTable table;
  // The placeholder needs no loaded file: an empty table has it. The first and last probes lie on
  // a diagonal, where the arms run; the second, straight above the middle, is off both diagonals.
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
  "Bar": {"shape": "box", "size": [4, 0.5], "fill": "#FFFF00"},
  "Dot": {"shape": "circle", "size": [1, 1], "fill": "#FFFFFF"}
})";

// The same colour as the camera's "#102030" in LoadRoom, with full alpha; the two have to change
// together. A scene without a camera shows black instead.
constexpr uint32_t kBackground = 0x102030FF;

using pt::test::Picture;

// Tests built on this start a render system, load a room, run frames and then read a saved
// screenshot back. StartRendering comes first, because it writes the sprite file that the rooms'
// sprite names refer to.
class Offscreen : public EngineFixture {
 protected:
  // The last argument, 0, keeps a video driver already named in the environment, so a run can
  // choose another. It has to be set before SDL starts its video part.
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

  // Puts a sprite file in place, then hands a new render system to the engine, which owns it from
  // then on. The returned reference lives as long as the engine keeps the system.
  RenderSystem& StartRendering(RenderMode mode = RenderMode::Offscreen, int windowWidth = 1280,
                               int windowHeight = 720) {
    WriteFile("sprites/sprites.json", kSprites);
    RenderOptions options;
    options.mode = mode;
    options.windowWidth = windowWidth;
    options.windowHeight = windowHeight;
    auto system = std::make_unique<RenderSystem>(options);
    // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
    // object where it is, so the reference stays good afterwards.
    RenderSystem& ref = *system;
    GetEngine().AddSystem(std::move(system));
    return ref;
  }

  // A scene with the main camera at the origin (72 pixels a world unit) and these objects.
  bool LoadRoom(const std::string& objects) {
    // `objects` is pasted in after the camera and a comma, so it must hold at least one object and
    // no comma at its end. An orthographic size of 5 shows 10 units in height: 720 / 10 gives the
    // 72 pixels a unit, and x runs to about 8.9 on both sides.
    return LoadScene("Room", R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#102030"}]}, )" + objects + "]}");
  }

  // The colour at a world point in the last screenshot.
  uint32_t At(const Picture& picture, glm::vec2 world) const {
    // Needs a main camera in the scene; a test without one reads by screen position instead. World
    // (1, 2) is 72 pixels right of and 144 above the middle: (712, 504), counted from the bottom
    // left.
    const glm::vec3 s = Camera::Main()->WorldToScreenPoint(glm::vec3(world, 0.0f));
    return picture.AtScreen(int(s.x), int(s.y));
  }

  // One path for the shots of a test, so saving again replaces the picture there. A test that
  // needs two pictures at once reads the first before it saves the second.
  std::string ShotPath() const { return (Dir() / "shots" / "frame.png").string(); }

  // The last frame, then the same frame drawn again once `drawAnotherWay` has changed how it is
  // drawn: every pixel is the same.
  void ExpectSameFrameDrawnAnotherWay(RenderSystem& render, const std::function<void()>& drawAnotherWay) {
    // A failed ASSERT leaves just this helper, not the test that called it, so the checks after
    // the call still run.
    ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
    const Picture before(ShotPath());
    drawAnotherWay();
    // The scene itself is left alone between the two shots, so a difference can come only from the
    // other way of drawing.
    Frames(1);
    ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
    const Picture after(ShotPath());
    for (int y = 0; y < before.Height(); ++y)
      for (int x = 0; x < before.Width(); ++x)
        if (before.AtScreen(x, y) != after.AtScreen(x, y)) {
          // Stops at the first difference: a wholly different frame would otherwise report 921600
          // failures.
          ADD_FAILURE() << "first differs at (" << x << ", " << y << ")";
          return;
        }
  }
};

// Places are in world units, so the cases read like the scenes they test; At turns them into
// screen pixels.
struct Look {
  glm::vec2 world;
  uint32_t colour;
};

struct FrameCase {
  const char* name;
  // Pasted into the room by LoadRoom: one or more JSON objects separated by commas.
  std::string objects;
  std::vector<Look> looks;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from the engine fixture, and the two would clash.
class OffscreenFrame : public Offscreen, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(OffscreenFrame, ShowsWhatTheSceneDraws) {
  RenderSystem& render = StartRendering();
  ASSERT_EQ(render.Mode(), RenderMode::Offscreen) << log::LastLines();
  ASSERT_NE(render.NativeWindow(), nullptr);
  ASSERT_TRUE(LoadRoom(GetParam().objects)) << log::LastLines();
  Frames(1);
  // One call of Frames(1) draws one frame, and loading the room has not drawn any before it.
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

// Called while the tests are being registered, before a fixture or an engine exists, so it may
// build plain data and nothing more.
std::vector<FrameCase> FrameCases() {
  // Red spans x -2.5..0.5 and blue -0.5..2.5: they overlap around x = 0.
  const std::string red = R"({"name": "R", "position": [-1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Red", "sortingOrder": )";
  // Both strings stop right after the sortingOrder key. A case adds the number and the closing
  // brackets, and so picks the order without repeating the object.
  const std::string blue = R"({"name": "B", "position": [1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Blue", "sortingOrder": )";
  // The flipped flag hangs on its pivot at x = 1 and covers -1..1 instead of 1..3. The turned bar
  // is 4 x 1 after scaling, so it covers x -0.5..0.5 and y -2..2. In the tint case alpha is 128 /
  // 255, so red is 128 + 0.498 * 16 = 136, or 0x88. The mask covers -1..1 and limits orders 0 to
  // 5: the red square shows from -1 to 0.5, while the blue one with order 9 is untouched.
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
      {"ALineIsAStrokeOfItsWidthThroughItsPoints",
       R"({"name": "L", "position": [0, -1, 0], "components": [{"type": "LineRenderer", "width": 0.5,
           "color": "#00FF00", "points": [[-3, 0], [0, 0], [0, 3]]}]})",
       // Along both legs, at the bend's outer corner (filled by the joint) and just past the width.
       {{{-2, 0.2f - 1}, 0x00FF00FF}, {{0.2f, 2 - 1}, 0x00FF00FF}, {{-0.2f, -0.2f - 1}, 0x00FF00FF},
        {{-2, 0.4f - 1}, kBackground}, {{-0.5f, 1}, kBackground}}},
      {"ALoopedLineClosesBackToItsFirstPoint",
       R"({"name": "L", "components": [{"type": "LineRenderer", "width": 0.3, "color": "#FF0000", "loop": true,
           "points": [[-2, -2], [2, -2], [2, 2]]}]})",
       {{{0, 0}, 0xFF0000FF}, {{-1, 1}, kBackground}}},
      {"ATurnedThingIsCopiedTurned",
       // The 2 x 1 flag from its left middle, turned 30 degrees anticlockwise.
       R"({"name": "F", "rotation": [0, 0, 30], "components": [{"type": "SpriteRenderer", "sprite": "Flag"}]})",
       {{{1.3f, 0.75f}, 0x00FF00FF}, {{0.2f, 0.35f}, 0x00FF00FF}, {{1.5f, 0}, kBackground}, {{1.8f, 1.6f}, kBackground},
        {{-0.5f, 0}, kBackground}}},
      {"AMirroredTurnedThingIsMirroredBeforeItTurns",
       R"({"name": "F", "rotation": [0, 0, 30], "components": [{"type": "SpriteRenderer", "sprite": "Flag", "flipX": true}]})",
       {{{-1.3f, -0.75f}, 0x00FF00FF}, {{1.3f, 0.75f}, kBackground}, {{-1.5f, 0}, kBackground}}},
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
  // Three frames look the missing name up again and again, and the log must still hold a single
  // line about it.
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
  // Turns off SDL's accelerated window surface as well; otherwise a software renderer could still
  // present through the graphics driver.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  RenderSystem& render = StartRendering(RenderMode::Window, 1000, 1000);
  // The variables have done their work once the renderer exists. Left set, they would reach the
  // tests that run later in this process.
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
  // Blue spans x -0.5..2.5 and y -1.5..1.5. One probe lies just inside its top right corner and
  // one just past its left edge, so a picture stretched to the square window would miss at least
  // one of them.
  EXPECT_TRUE(CloseColour(At(picture, {2.4f, 1.4f}), 0x0000FFFF));
  EXPECT_TRUE(CloseColour(At(picture, {-0.6f, 0.0f}), kBackground));
}

TEST_F(Offscreen, NoScreenshotBeforeTheFirstFrameOrToAnUnwritablePlace) {
  RenderSystem& render = StartRendering();
  // The first of the two errors counted below: there is no frame to save yet, and that is reported
  // instead of writing an empty picture.
  EXPECT_FALSE(render.SaveScreenshot(ShotPath()));
  ASSERT_TRUE(LoadRoom(R"({"name": "Empty"})"));
  Frames(1);
  // A plain file in the place of a folder makes the path impossible for every user. A folder
  // without write permission would not stop a test run as root.
  WriteFile("blocker", "a file where a folder should be");
  EXPECT_FALSE(render.SaveScreenshot((Dir() / "blocker" / "shot.png").string()));
  EXPECT_EQ(log::ErrorCount(), 2) << log::LastLines();
}

TEST_F(Offscreen, WithoutACameraOnlyTheBackgroundIsDrawnAndThatIsLoggedOnce) {
  RenderSystem& render = StartRendering();
  // Loads the scene directly, because LoadRoom would add a camera.
  ASSERT_TRUE(LoadScene("Room", R"({"objects": [{"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "Red"}]}]})"));
  Frames(3);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  ASSERT_TRUE(picture.Loaded());
  // Read by screen position, since At asks the main camera and there is none. The middle is black:
  // kBackground belongs to LoadRoom's camera, and the red square at the origin is not drawn.
  EXPECT_TRUE(CloseColour(picture.AtScreen(640, 360), 0x000000FF));
  EXPECT_EQ(log::WarningCount(), 1) << log::LastLines();
}


// Sprites beyond shapes -----------------------------------------------------------------------------

// How far a pixel is from grey: emoji are coloured, text in one ink is not.
int Saturation(uint32_t rgba) {
  // The spread between the strongest and the weakest channel, 0 for any grey. The ink #203040 has
  // 64 - 32 = 32, well under the 80 that ColouredPixels asks for.
  const int r = int(rgba >> 24), g = int((rgba >> 16) & 0xFF), b = int((rgba >> 8) & 0xFF);
  return std::max({r, g, b}) - std::min({r, g, b});
}

// The number of opaque pixels that are clearly coloured in `img`'s columns [x0, x1).
int ColouredPixels(const RasterImage& img, int x0 = 0, int x1 = -1) {
  // A negative end means the whole width, since a default argument cannot refer to `img`. Pixels
  // with an alpha of 200 or less are left out, so the soft rims of glyphs do not count.
  if (x1 < 0) x1 = img.width;
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = x0; x < x1; ++x)
      if ((img.At(x, y) & 0xFF) > 200 && Saturation(img.At(x, y)) > 80) ++n;
  return n;
}

// Writes a w x h PNG of one colour (0xRRGGBBAA) with its top-left pixel white.
void WritePng(const std::string& path, int w, int h, uint32_t colour) {
  // SDL_PIXELFORMAT_RGBA32 means the bytes R, G, B, A in memory on any machine, so the four writes
  // below hold whatever its byte order.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are `pitch` bytes apart, which may be more than w * 4, so the row offset must not be
      // worked out from the width.
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      // The single white pixel marks the top left, which lets a reader of the file notice a
      // picture that was turned over or mirrored.
      const uint32_t c = x == 0 && y == 0 ? 0xFFFFFFFF : colour;
      p[0] = uint8_t(c >> 24), p[1] = uint8_t(c >> 16), p[2] = uint8_t(c >> 8), p[3] = uint8_t(c);
    }
  // IMG_SavePNG does not create folders, so the parent has to exist first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

// These tests start no render system. Rasterise gives pixels in memory, so what a sprite looks
// like can be checked without a texture.
class SpriteKinds : public EngineFixture {};

TEST_F(SpriteKinds, EmojiTextAndPictureFilesLoadWithTheirSizes) {
  // The picture has to be on disk before the table loads, because the load looks at it: a missing
  // file such as Lost's is an error at that point.
  WritePng((Dir() / "sprites" / "radio.png").string(), 40, 20, 0x3366CCFF);
  SpriteTable table;
  // File entries are relative to this folder, so it is set before the text is loaded.
  table.SetAssetsDir(Dir().string());
  ASSERT_TRUE(table.LoadText(R"({
    "Bowl": {"emoji": "🍜", "size": [1, 0.5], "pivot": [0.5, 0]},
    "Open": {"text": "Open", "color": "#203040", "height": 0.4},
    "Boxed": {"text": "Open", "size": [2, 0.5]},
    "Radio": {"file": "sprites/radio.png"},
    "Big": {"file": "sprites/radio.png", "size": [4, 1]},
    "Lost": {"file": "sprites/none.png"},
    "Both": {"shape": "box", "emoji": "🍜"},
    "Nothing": {"size": [1, 1]}
  })", "sprites.json"));
  // Left out are an entry whose file does not exist, one that names two sources at once and one
  // that names none.
  EXPECT_EQ(table.Names(), (std::vector<std::string>{"Big", "Bowl", "Boxed", "Open", "Radio"}));
  EXPECT_EQ(log::ErrorCount(), 3) << log::LastLines();  // Lost, Both, Nothing
  for (const char* named : {"'Lost'", "'Both'", "'Nothing'"}) EXPECT_EQ(Count(log::LastLines(), named), 1) << named;

  // An emoji is fitted into its size keeping its shape: a square glyph in the middle of a wide box.
  const Sprite& bowl = *table.Find("Bowl");
  EXPECT_EQ(bowl.source, SpriteSource::Emoji);
  EXPECT_EQ(bowl.size, glm::vec2(1.0f, 0.5f));
  const RasterImage bowlPixels = table.Rasterise("Bowl");
  ASSERT_EQ(bowlPixels.width, 100);
  // The box is 100 x 50 pixels and the glyph about 50 square, so it fills columns 25 to 75. The
  // check for empty sides below stays 5 pixels clear of that to allow for soft edges.
  EXPECT_GT(ColouredPixels(bowlPixels, 25, 75), 300);
  EXPECT_EQ(ColouredPixels(bowlPixels, 0, 20) + ColouredPixels(bowlPixels, 80, 100), 0);

  // Text by height takes its width from the words; text by size is fitted into it.
  const Sprite& open = *table.Find("Open");
  EXPECT_FLOAT_EQ(open.size.y, 0.4f);
  // The width depends on the font, so a range is checked: four letters 0.4 high must be wider than
  // 0.6 and narrower than 1.6.
  EXPECT_GT(open.size.x, 0.6f);
  EXPECT_LT(open.size.x, 1.6f);
  EXPECT_EQ(table.Find("Boxed")->size, glm::vec2(2.0f, 0.5f));
  const RasterImage openPixels = table.Rasterise("Open");
  // One pixel in the full ink colour is enough. It has to lie wholly inside a stroke, because
  // pixels on a letter's edge are partly clear.
  bool inked = false;
  for (int y = 0; y < openPixels.height; ++y)
    for (int x = 0; x < openPixels.width; ++x) inked |= CloseColour(openPixels.At(x, y), 0x203040FF);
  EXPECT_TRUE(inked);

  // A picture is its pixels at 100 a unit unless given a size; rows stay the right way up.
  EXPECT_EQ(table.Find("Radio")->size, glm::vec2(0.4f, 0.2f));
  EXPECT_EQ(table.Find("Big")->size, glm::vec2(4.0f, 1.0f));
  const RasterImage radio = table.Rasterise("Radio");
  ASSERT_EQ(radio.width, 40);
  // Exact colours, as PNG loses nothing. The white mark at (0, 0) and the plain colour at the far
  // corner show that rows and columns kept their order.
  EXPECT_EQ(radio.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(radio.At(39, 19), 0x3366CCFFu);
}

// Whole pixels here, unlike Probe's fractions: the compositions have known sizes, and the places
// are worked out from them.
struct CompositionProbe {
  int x, y;          // pixel, row 0 at the top
  uint32_t colour;
};

TEST_F(SpriteKinds, ACompositionPaintsItsPartsIntoOnePicture) {
  SpriteTable table;
  ASSERT_TRUE(table.LoadText(R"({
    "White": {"shape": "box", "size": [1, 1], "fill": "#FFFFFF"},
    "Bar": {"shape": "box", "size": [2, 0.2], "fill": "#000000"},
    "Pair": {"parts": [{"sprite": "White", "tint": "#FF0000"}, {"sprite": "White", "offset": [1, 0], "tint": "#0000FF"}]},
    "Framed": {"size": [3, 3], "parts": [{"sprite": "Pair", "offset": [-0.5, 0]},
                                          {"sprite": "Bar", "rotation": 90, "scale": [1, 2]}]}
  })", "sprites.json"));
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();

  // Without a size the parts' rectangle is the size, and the origin stays where the parts put it.
  const Sprite& pair = *table.Find("Pair");
  // The first square covers x -0.5..0.5 and the second, moved by 1, covers 0.5..1.5. Together that
  // is 2 x 1 starting at (-0.5, -0.5), so the origin is not in the middle of the picture.
  EXPECT_EQ(pair.size, glm::vec2(2.0f, 1.0f));
  EXPECT_EQ(pair.LocalMin(), glm::vec2(-0.5f, -0.5f));
  const RasterImage pairPixels = table.Rasterise("Pair");
  ASSERT_EQ(pairPixels.width, 200);
  EXPECT_TRUE(CloseColour(pairPixels.At(50, 50), 0xFF0000FF));
  EXPECT_TRUE(CloseColour(pairPixels.At(150, 50), 0x0000FFFF));

  // A composition of a composition, with a part turned upright and made twice as thick.
  const RasterImage framed = table.Rasterise("Framed");
  // 3 units at 100 pixels, with the origin at pixel (150, 150). Pair, moved by -0.5, covers
  // columns 50 to 250 and rows 100 to 200. The bar is 2 x 0.4 before it turns, so it stands on
  // columns 130 to 170 and rows 50 to 250: 165 is on it and 175 is not. It comes later in the list
  // and therefore lies on top.
  ASSERT_EQ(framed.width, 300);
  for (const CompositionProbe& p : std::vector<CompositionProbe>{
           {150, 60, 0x000000FF},    // the upright bar, above the pair
           {165, 60, 0x000000FF},    // 0.4 thick after scaling (0.2 before)
           {175, 60, 0x00000000},
           {110, 150, 0xFF0000FF},   // the red half, left of the bar
           {160, 150, 0x000000FF},   // the bar over the blue half
           {230, 150, 0x0000FFFF},
           {20, 20, 0x00000000}}) {
    char got[16];
    std::snprintf(got, sizeof got, "%08X", framed.At(p.x, p.y));
    // Where nothing is painted just the alpha has to be 0; the colour under it may be anything.
    EXPECT_TRUE(CloseColour(framed.At(p.x, p.y), p.colour) || (p.colour == 0 && (framed.At(p.x, p.y) & 0xFF) == 0))
        << "at " << p.x << "," << p.y << ": " << got;
  }
}

TEST_F(SpriteKinds, CyclesAndMissingPartsAreLoggedAndRefused) {
  SpriteTable table;
  ASSERT_TRUE(table.LoadText(R"({
    "Box": {"shape": "box", "size": [1, 1]},
    "Self": {"parts": [{"sprite": "Self"}]},
    "Ping": {"parts": [{"sprite": "Box"}, {"sprite": "Pong"}]},
    "Pong": {"parts": [{"sprite": "Ping"}]},
    "Holey": {"parts": [{"sprite": "Box"}, {"sprite": "Ghost"}]}
  })", "sprites.json"));
  // Of a two-entry cycle only the entry that closes it is refused; the other keeps its other parts.
  EXPECT_EQ(table.Find("Self"), nullptr);
  // Which of the two closes the circle depends on the order in which they are built, so the test
  // accepts either, but not both and not neither.
  EXPECT_EQ(int(table.Find("Ping") != nullptr) + int(table.Find("Pong") != nullptr), 1);
  ASSERT_NE(table.Find("Holey"), nullptr);
  // A missing part is dropped and the rest is kept, while an entry that contains itself is lost as
  // a whole.
  EXPECT_EQ(table.Find("Holey")->parts.size(), 1u);
  EXPECT_TRUE(table.FindOrPlaceholder("Self").isPlaceholder);
  // One error for Self, one for the pair and one for Ghost.
  EXPECT_EQ(log::ErrorCount(), 3) << log::LastLines();
  EXPECT_EQ(Count(log::LastLines(), "Ghost"), 1);
}

TEST(TextPixels, AnEmojiInsideTextIsDrawnInColourInline) {
  Fonts fonts;
  ASSERT_TRUE(fonts.HasTextFont());
  ASSERT_TRUE(fonts.HasEmojiFont());
  // The same words with and without the emoji: the difference in width is the emoji's own share,
  // 40 give or take 12 at this line height.
  const glm::ivec2 plain = fonts.MeasureText("ab", 40.0f);
  const glm::ivec2 mixed = fonts.MeasureText("ab🍜ab", 40.0f);
  EXPECT_EQ(plain.y, 40);
  EXPECT_EQ(mixed.y, 40);
  // The glyph is scaled to the line: roughly a line height wide, between the two words.
  EXPECT_NEAR(mixed.x - 2 * plain.x, 40, 12);
  const RasterImage img = fonts.RenderText("ab🍜ab", 40.0f, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  ASSERT_EQ(img.width, mixed.x);
  EXPECT_EQ(ColouredPixels(img, 0, plain.x), 0);  // black letters
  // The emoji's columns begin after the first "ab" and end where the second one starts, so colour
  // found there cannot come from the letters, which are black.
  EXPECT_GT(ColouredPixels(img, plain.x, mixed.x - plain.x), 200);
  // With no text or no height both sides are 0, not a strip of zero width and full height, so the
  // result can be tested for emptiness on either side.
  EXPECT_EQ(fonts.MeasureText("", 40.0f), glm::ivec2(0));
  EXPECT_EQ(fonts.MeasureText("ab", 0.0f), glm::ivec2(0));
}

TEST(TextPixels, AMissingFontIsLoggedOnceAndItsTextDrawsAsNothing) {
  log::ClearCaptured();
  // The process id keeps the path from matching a real file. Each pass builds a new Fonts on it,
  // so a single message in the end means that the report is remembered beyond one Fonts object.
  const std::string path = "/nonexistent/fonts/Gone-" + std::to_string(::getpid()) + ".ttf";
  for (int i = 0; i < 2; ++i) {
    Fonts fonts(path, path);
    EXPECT_EQ(fonts.MeasureText("Hello", 30.0f), glm::ivec2(0));
    EXPECT_EQ(fonts.RenderText("Hello 🍜", 30.0f, glm::vec4(1.0f)).width, 0);
    EXPECT_EQ(fonts.RenderEmoji("🍜", 30.0f).width, 0);
  }
  EXPECT_EQ(Count(log::LastLines(), "cannot open the font \"" + path), 1) << log::LastLines();
}

TEST_F(Offscreen, TextSpritesAreCachedByTextHeightAndColour) {
  // Headless first: measured, no texture.
  {
    // A table of its own, without a renderer, gives the measured size alone: 50 pixels high at 100
    // a unit is 0.5.
    SpriteTable table;
    const Sprite* hi = table.TextSprite("Hi", 50.0f, glm::vec4(1.0f));
    ASSERT_NE(hi, nullptr);
    EXPECT_EQ(hi->texture, nullptr);
    EXPECT_FLOAT_EQ(hi->size.y, 0.5f);
    EXPECT_EQ(hi->size.x, float(Fonts().MeasureText("Hi", 50.0f).x) / 100.0f);
    // The same pointer means the cached sprite was found. The next two checks change colour and
    // height one at a time, so each must be part of the key.
    EXPECT_EQ(table.TextSprite("Hi", 50.0f, glm::vec4(1.0f)), hi);
    EXPECT_NE(table.TextSprite("Hi", 50.0f, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)), hi);
    EXPECT_NE(table.TextSprite("Hi", 60.0f, glm::vec4(1.0f)), hi);
    EXPECT_EQ(table.TextSprite("", 50.0f, glm::vec4(1.0f))->size, glm::vec2(0.0f));
  }
  RenderSystem& render = StartRendering();
  ASSERT_EQ(RenderSystem::Current(), &render);
  const Sprite* hi = render.Sprites().TextSprite("Hi", 50.0f, glm::vec4(1.0f));
  EXPECT_NE(render.Sprites().TextureOf(*hi), nullptr);
  // Run-time sprites outlive a reload of the file.
  ASSERT_TRUE(render.ReloadSprites());
  // Text sprites are made at run time and not by the file, so the pointer held from before the
  // reload is still the cached one.
  EXPECT_EQ(render.Sprites().TextSprite("Hi", 50.0f, glm::vec4(1.0f)), hi);
  EXPECT_NE(render.Sprites().TextureOf(*hi), nullptr);
}

// A table of many rooms' pictures must not rasterise them all at start: each texture is made the
// first time its sprite is drawn, once.
TEST_F(Offscreen, ATextureIsMadeWhenItsSpriteIsFirstDrawnAndOnlyThen) {
  RenderSystem& render = StartRendering();
  // The table is const here, yet TextureOf fills in the sprite's texture: the texture is a cache
  // and not part of what the table says.
  const SpriteTable& table = render.Sprites();
  const Sprite* red = table.Find("Red");
  const Sprite* blue = table.Find("Blue");
  ASSERT_NE(red, nullptr);
  ASSERT_NE(blue, nullptr);
  EXPECT_EQ(red->texture, nullptr) << "nothing is made before it is drawn";
  // The sprite found earlier shows the new texture too, as the pointer leads to the table's own
  // entry.
  SDL_Texture* made = table.TextureOf(*red);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(table.TextureOf(*red), made) << "made once";
  EXPECT_EQ(blue->texture, nullptr) << "only what was drawn";
  ASSERT_TRUE(render.ReloadSprites());
  // Looked up again, because the reload builds the file's sprites anew and `red` should not be
  // relied on after it.
  EXPECT_EQ(table.Find("Red")->texture, nullptr) << "a reload frees what was made";
}

// A room's first frame rasterises what it shows side by side: every kind of picture comes out as
// made one by one, and only those asked for.
TEST_F(Offscreen, PreparedTexturesAreTheOnesAskedForEveryKindOfPicture) {
  WritePng((Dir() / "sprites" / "radio.png").string(), 40, 20, 0x3366CCFF);
  RenderSystem& render = StartRendering();
  // "Set" is composed of an emoji, a shape that the loop below defines and a picture file, so
  // preparing it draws on sprites that are in the same request.
  std::string entries = R"("Bowl": {"emoji": "🍜", "size": [1, 1]}, "Sign": {"text": "Open", "height": 0.4},
    "Radio": {"file": "sprites/radio.png"}, "Set": {"parts": [{"sprite": "Bowl"}, {"sprite": "S0", "offset": [1, 0]},
    {"sprite": "Radio", "offset": [0, 1]}]}, "Unused": {"shape": "box", "size": [1, 1]})";
  // Twenty-four entries that alternate between rounded boxes and circles, 1 to 5 units wide, give
  // enough work to spread out. For i = 7 the entry is a circle 1 + 7 % 5 = 3 wide.
  for (int i = 0; i < 24; ++i)
    entries += ", \"S" + std::to_string(i) + "\": {\"shape\": \"" + (i % 2 ? "circle" : "roundbox") +
               "\", \"size\": [" + std::to_string(1 + i % 5) + ", 2], \"radius\": 0.2, \"fill\": \"#336699\"}";
  // Replaces the file that StartRendering wrote, which is why the table has to be reloaded before
  // the names below can be found.
  WriteFile("sprites/sprites.json", "{" + entries + "}");
  ASSERT_TRUE(render.ReloadSprites());
  const SpriteTable& table = render.Sprites();
  std::vector<const Sprite*> asked;
  for (const char* name : {"Bowl", "Sign", "Radio", "Set"}) asked.push_back(table.Find(name));
  for (int i = 0; i < 24; ++i) asked.push_back(table.Find("S" + std::to_string(i)));
  asked.push_back(table.Find("Set"));  // twice is once
  for (const Sprite* s : asked) ASSERT_NE(s, nullptr);
  log::ClearCaptured();
  // 29 pointers for 28 sprites, since Set is in the list twice; the repeat must neither fail nor
  // make a second texture.
  table.PrepareTextures(asked);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  for (const Sprite* s : asked) {
    ASSERT_NE(s->texture, nullptr) << s->name;
    int w = 0, h = 0;
    SDL_QueryTexture(s->texture, nullptr, nullptr, &w, &h);
    // Compares sizes only. Whether the pixels agree as well is for the next test, which compares
    // whole frames.
    const RasterImage alone = table.Rasterise(s->name);
    EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(alone.width, alone.height)) << s->name;
    EXPECT_EQ(table.TextureOf(*s), s->texture) << s->name << " is not made again";
  }
  EXPECT_EQ(table.Find("Unused")->texture, nullptr);
}

// The pictures drawn side by side are those drawn one by one, a wall painted in bands too: the
// same frame either way.
TEST_F(Offscreen, AFirstFrameLooksTheSameWhicheverWayItsTexturesAreMade) {
  // Wall is 14 x 9 units, large enough to be painted in bands. Its stripes are half see-through,
  // so a band painted twice would come out darker or lighter than one painted once.
  RenderSystem& render = StartRendering();
  WriteFile("sprites/sprites.json", R"({
    "Red": {"shape": "box", "size": [3, 3], "fill": "#FF0000"},
    "Dot": {"shape": "circle", "size": [1, 1], "fill": "#FFFFFF"},
    "Flag": {"shape": "box", "size": [2, 1], "pivot": [0, 0.5], "fill": "#00FF00"},
    "Paper": {"shape": "box", "size": [14, 9], "fill": "#FFE8B0"},
    "Stripe": {"shape": "box", "size": [0.35, 9], "fill": "#FCDC9880"},
    "Tile": {"shape": "roundbox", "size": [0.6, 0.6], "radius": 0.1, "fill": "#7090C0", "outline": "#203040",
             "outlineWidth": 0.05},
    "Lamp": {"shape": "circle", "size": [1.3, 1.3], "fill": "#FFFFFF", "outline": "#806020", "outlineWidth": 0.1},
    "Wall": {"parts": [{"sprite": "Paper"}, {"sprite": "Stripe", "offset": [-3.13, 0]},
                       {"sprite": "Stripe", "offset": [2.71, 0], "scale": [-1, 1]}, {"sprite": "Tile", "offset": [-5.05, -3.3]},
                       {"sprite": "Tile", "offset": [4.4, 2.95], "tint": "#FFC0C0"}, {"sprite": "Lamp", "offset": [0.37, 3.1]}]}
  })");
  ASSERT_TRUE(render.ReloadSprites());
  ASSERT_TRUE(LoadRoom(R"({"name": "W", "components": [{"type": "SpriteRenderer", "sprite": "Wall"}]},
                          {"name": "R", "position": [-2, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Red"}]},
                          {"name": "D", "position": [2, 1, 0], "components": [{"type": "SpriteRenderer", "sprite": "Dot"}]},
                          {"name": "F", "position": [0, -3, 0], "components": [{"type": "SpriteRenderer", "sprite": "Flag"}]})"));
  // This one frame needs its textures at once and makes them together, since nothing has asked for
  // them before.
  Frames(1);
  const std::string first = (Dir() / "shots" / "together.png").string();
  ASSERT_TRUE(render.SaveScreenshot(first));
  ASSERT_TRUE(render.ReloadSprites());
  // The reload dropped the textures; asking for them one at a time now means that the next frame
  // finds them ready and makes none itself.
  for (const char* name : {"Wall", "Red", "Dot", "Flag"}) render.Sprites().TextureOf(*render.Sprites().Find(name));
  Frames(1);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture together(first), alone(ShotPath());
  ASSERT_TRUE(together.Loaded() && alone.Loaded());
  // Counts exact differences: one pixel that depends on how the work was split is already a
  // failure.
  int differ = 0;
  for (int y = 0; y < alone.Height(); ++y)
    for (int x = 0; x < alone.Width(); ++x) differ += together.AtScreen(x, y) != alone.AtScreen(x, y);
  EXPECT_EQ(differ, 0);
}

// A room left behind gives back its pictures' textures too; drawn again, they are made again.
TEST_F(Offscreen, TexturesNotDrawnForAWhileAreLetGoAndMadeAgainWhenDrawn) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "D", "components": [{"type": "SpriteRenderer", "sprite": "Dot"}]},
                          {"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "Red"}]})"));
  Frames(2);
  const Sprite* dot = render.Sprites().Find("Dot");
  const Sprite* red = render.Sprites().Find("Red");
  ASSERT_NE(dot->texture, nullptr);
  ASSERT_NE(red->texture, nullptr);
  GameObject* d = GetEngine().Find("D");
  // An inactive object is not drawn, so Dot goes without use while Red is drawn in each of the 300
  // frames. The pointers stay usable because no reload takes place in between.
  d->SetActive(false);
  Frames(300);
  EXPECT_EQ(dot->texture, nullptr);
  EXPECT_NE(red->texture, nullptr) << "what is still drawn keeps its texture";
  d->SetActive(true);
  Frames(1);
  EXPECT_NE(dot->texture, nullptr);
}

// Writable textures ---------------------------------------------------------------------------------

TEST(WritableTextureMemory, PixelsRoundTripFromTheBottomLeftAndClip) {
  // Width, height, starting colour and pixels a unit: 4 / 50 and 3 / 50 give the size of 0.08 x
  // 0.06.
  WritableTexture tex(4, 3, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), 50.0f);
  EXPECT_EQ(tex.Width(), 4);
  EXPECT_EQ(tex.Height(), 3);
  EXPECT_EQ(tex.AsSprite().size, glm::vec2(0.08f, 0.06f));
  EXPECT_EQ(tex.AsSprite().texture, nullptr);  // no render system: memory only
  EXPECT_EQ(tex.GetPixels(0, 0, 1, 1), std::vector<uint32_t>{0x0000FFFFu});

  // Row by row from the bottom: 0x11.. at (0, 0), 0x22.. at (1, 0), 0x33.. at (0, 1) and 0x44.. at
  // (1, 1). The clipping checks below depend on knowing which of the four lands where.
  const uint32_t two[] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};  // 2 x 2, bottom row first
  tex.SetPixels(0, 0, 2, 2, two);
  EXPECT_EQ(tex.GetPixels(0, 0, 2, 2), std::vector<uint32_t>(two, two + 4));
  EXPECT_EQ(tex.GetPixels(1, 1, 1, 1), std::vector<uint32_t>{0x44444444u});
  // Hanging over the top-right corner: only the pixel inside is written; outside reads as 0.
  tex.SetPixels(3, 2, 2, 2, two);
  // Just (3, 2) is inside the 4 x 3 picture, and it receives the first of the four values. Reading
  // the same rectangle still gives four values, so a caller can rely on w * h of them.
  EXPECT_EQ(tex.GetPixels(3, 2, 2, 2), (std::vector<uint32_t>{0x11111111u, 0, 0, 0}));
  // Hanging off the bottom-left: the rectangle's top-right pixel lands on (0, 0).
  tex.SetPixels(-1, -1, 2, 2, two);
  // Cell (0, 0) is the second column of the second row of the source, index 1 + 1 * 2 = 3.
  // Clipping has to skip source pixels as well as shorten the rectangle.
  EXPECT_EQ(tex.GetPixels(0, 0, 1, 1), std::vector<uint32_t>{0x44444444u});
  // A rectangle wholly outside, a null source and a zero width are accepted and do nothing; the
  // last gives back an empty list.
  tex.SetPixels(10, 10, 2, 2, two);
  tex.SetPixels(0, 0, 2, 2, nullptr);
  EXPECT_EQ(tex.GetPixels(0, 0, 0, 5), std::vector<uint32_t>{});
  // Colours pack as the pixels hold them, each channel clamped.
  EXPECT_EQ(WritableTexture::Pack(glm::vec4(1.0f, 0.0f, 0.5f, 1.0f)), 0xFF0080FFu);
  EXPECT_EQ(WritableTexture::Pack(glm::vec4(2.0f, -1.0f, 0.0f, 0.0f)), 0xFF000000u);
}

TEST_F(Offscreen, AWritableTextureShowsItsNewPixelsInTheNextFrame) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "Board", "components": [{"type": "SpriteRenderer"}]})"));
  // 4 x 2 pixels at one a world unit: covers x -2..2, y -1..1.
  WritableTexture board(4, 2, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
  // With a render system running the texture exists from the start, whereas the memory test above
  // has none.
  ASSERT_NE(board.AsSprite().texture, nullptr);
  Named("Board")->GetComponent<SpriteRenderer>()->SetSpriteData(&board.AsSprite());
  const uint32_t red = 0xFF0000FFu;
  // At one pixel a unit, pixel (0, 0) covers x -2..-1 and y -1..0, which holds the first point
  // looked at below.
  board.SetPixels(0, 0, 1, 1, &red);  // the bottom-left pixel
  Frames(1);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  {
    const Picture picture(ShotPath());
    ASSERT_TRUE(picture.Loaded());
    EXPECT_TRUE(CloseColour(At(picture, {-1.6f, -0.6f}), red));
    EXPECT_TRUE(CloseColour(At(picture, {-1.6f, 0.6f}), 0xFFFFFFFF));
    EXPECT_TRUE(CloseColour(At(picture, {1.6f, 0.6f}), 0xFFFFFFFF));
  }
  const uint32_t green = 0x00FF00FFu;
  // A second write after the texture has been drawn must reach the screen too and leave the red
  // pixel from the first one in place.
  board.SetPixels(3, 1, 1, 1, &green);  // the top-right pixel
  Frames(1);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  EXPECT_TRUE(CloseColour(At(picture, {1.6f, 0.6f}), green));
  EXPECT_TRUE(CloseColour(At(picture, {-1.6f, -0.6f}), red));
}

// Screen overlays -------------------------------------------------------------------------------

// Draws one sprite over a screen rectangle, optionally inside clips, and notes its name when drawn.
class TestOverlay : public ScreenOverlay {
 public:
  // Being registered lasts exactly as long as the object: the constructor adds it and the
  // destructor removes it, so an overlay that goes out of scope is no longer called. `drawn` may
  // be null; if given, it has to outlive the overlay.
  TestOverlay(std::string name, int order, std::vector<std::string>* drawn) : m_name(std::move(name)), m_order(order), m_drawn(drawn) {
    AddScreenOverlay(this);
  }
  ~TestOverlay() override { RemoveScreenOverlay(this); }
  int OverlayOrder() const override { return m_order; }
  void DrawOverlay(DrawContext& ctx) override {
    // Noted before anything is drawn, so an overlay without a sprite, or one that ends up hidden,
    // is still seen to have been called.
    if (m_drawn) m_drawn->push_back(m_name);
    for (const auto& [lo, hi] : m_clips) ctx.PushScreenClip(lo, hi);
    if (!m_sprite.empty()) ctx.DrawSpriteScreen(ctx.Sprites().FindOrPlaceholder(m_sprite), m_min, m_max, m_color);
    // Takes off as many clips as were pushed, so that the overlays drawn later are not cut by
    // them.
    for (size_t i = 0; i < m_clips.size(); ++i) ctx.PopScreenClip();
  }

  std::string m_name;
  int m_order;
  std::vector<std::string>* m_drawn;
  std::string m_sprite;
  // Screen pixels from the bottom left corner, in the same count as Picture::AtScreen.
  glm::vec2 m_min{0.0f}, m_max{0.0f};
  glm::vec4 m_color{1.0f};
  // Lower left and upper right corner of each clip, pushed in this order so that each one narrows
  // those before it.
  std::vector<std::pair<glm::vec2, glm::vec2>> m_clips;
};

TEST_F(Offscreen, OverlaysDrawOverTheWorldInAscendingOrderTiesInRegistrationOrder) {
  std::vector<std::string> drawn;
  RenderSystem& render = StartRendering();
  // The order of 32000 shows that overlays come after the whole world however high a sprite is
  // sorted; they are not sorted in among the sprites.
  ASSERT_TRUE(LoadRoom(R"({"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "Red", "sortingOrder": 32000}]})"));
  // Built in a different order from the one expected, so sorting by order is really needed. The
  // two ties are the exception: for them the order of registration decides.
  TestOverlay late("late", 5, &drawn), first("first", -3, &drawn), tieA("tieA", 0, &drawn), tieB("tieB", 0, &drawn);
  {
    // Registered and removed before the first frame. Its order of 1 would put it between the ties
    // and "late", so its absence from the list is noticed.
    TestOverlay gone("gone", 1, &drawn);
  }
  // The world's red square covers the middle of the screen: the overlay's blue shows over it.
  late.m_sprite = "Blue";
  late.m_min = {600, 320};
  late.m_max = {680, 400};
  Frames(1);
  EXPECT_EQ(drawn, (std::vector<std::string>{"first", "tieA", "tieB", "late"}));
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  EXPECT_TRUE(CloseColour(picture.AtScreen(640, 360), 0x0000FFFF));
  // Red covers 640 - 108 to 640 + 108, that is 532 to 748. Column 590 lies on it and just left of
  // the overlay's edge at 600.
  EXPECT_TRUE(CloseColour(picture.AtScreen(590, 360), 0xFF0000FF));
}

TEST_F(Offscreen, ScreenRectanglesCountFromTheBottomLeftAndNestedClipsIntersect) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "Nothing"})"));
  TestOverlay corner("corner", 0, nullptr), clipped("clipped", 1, nullptr), shut("shut", 2, nullptr);
  corner.m_sprite = "Red";
  corner.m_min = {0, 0};
  corner.m_max = {100, 50};
  // A sprite over 400..800 x 200..600, clipped to 300..600 x 300..500 and then to 500..900 x 0..400:
  // it shows only in 500..600 x 300..400.
  clipped.m_sprite = "Blue";
  clipped.m_min = {400, 200};
  clipped.m_max = {800, 600};
  clipped.m_clips = {{{300, 300}, {600, 500}}, {{500, 0}, {900, 400}}};
  // Clips that do not meet hide everything.
  shut.m_sprite = "Flag";
  shut.m_min = {0, 0};
  shut.m_max = {1280, 720};
  // The sprite spans the whole screen, so if these clips let anything through, the background
  // probes below would find green.
  shut.m_clips = {{{0, 0}, {100, 100}}, {{200, 200}, {300, 300}}};
  Frames(1);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  struct Spot {
    int x, y;
    uint32_t colour;
  };
  // Around the visible 500..600 x 300..400 there is one probe on each side, and each would show
  // blue if one of the two clips were ignored. (50, 60) lies just above the red corner, which is
  // 50 high.
  for (const Spot& s : std::vector<Spot>{{50, 25, 0xFF0000FF}, {50, 60, kBackground}, {110, 25, kBackground},
                                         {550, 350, 0x0000FFFF}, {450, 350, kBackground}, {650, 350, kBackground},
                                         {550, 450, kBackground}, {550, 250, kBackground}, {640, 700, kBackground}}) {
    char got[16];
    std::snprintf(got, sizeof got, "%08X", picture.AtScreen(s.x, s.y));
    EXPECT_TRUE(CloseColour(picture.AtScreen(s.x, s.y), s.colour)) << "at " << s.x << "," << s.y << ": " << got;
  }
  // A pop without a push is harmless.
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

TEST_F(Offscreen, HeadlessCallsNoOverlay) {
  std::vector<std::string> drawn;
  // Frames still run in this mode and the overlay is still registered; the drawing step that would
  // call it does not take place.
  StartRendering(RenderMode::Headless);
  ASSERT_TRUE(LoadRoom(R"({"name": "Nothing"})"));
  TestOverlay overlay("o", 0, &drawn);
  Frames(2);
  EXPECT_TRUE(drawn.empty());
}

// Drawing at the drawn size -----------------------------------------------------------------------

// The sizes a sprite has textures made at, with their flips.
struct MadeSize {
  int width, height;
  bool flipX, flipY;
  // Lets EXPECT_EQ compare whole lists of sizes, flips included, so a mirrored texture does not
  // pass for a plain one of the same size.
  bool operator==(const MadeSize&) const = default;
};
void PrintTo(const MadeSize& m, std::ostream* os) {
  *os << m.width << "x" << m.height << (m.flipX ? " flipX" : "") << (m.flipY ? " flipY" : "");
}
// Takes the sprite's entries in the order it keeps them and skips those without a texture, so the
// result lists sizes that were really made. On the way it checks that the size noted in an entry
// is the size of its texture.
std::vector<MadeSize> MadeSizes(const Sprite& sprite) {
  std::vector<MadeSize> out;
  for (const Sprite::SizedTexture& s : sprite.sized)
    if (s.texture) {
      int w = 0, h = 0;
      SDL_QueryTexture(s.texture, nullptr, nullptr, &w, &h);
      EXPECT_EQ(glm::ivec2(w, h), glm::ivec2(s.width, s.height));
      out.push_back({s.width, s.height, s.flipX, s.flipY});
    }
  return out;
}

struct SizedCase {
  const char* name;
  std::string object;            // one object drawing "Flag" (2 x 1, pivot at its left middle)
  // How long the object is shown before looking. The number matters: seven frames are too few for
  // a texture of the drawn size, eight are enough.
  int frames;
  std::vector<MadeSize> made;    // the sizes "Flag" has textures at afterwards
  std::vector<Look> looks;
};
void PrintTo(const SizedCase& c, std::ostream* os) { *os << c.name; }

class DrawnSize : public Offscreen, public ::testing::WithParamInterface<SizedCase> {};

// The camera shows 72 pixels a world unit: the 2 x 1 flag is 144 x 72 pixels at scale 1.
TEST_P(DrawnSize, AnUprightSpriteIsCopiedFromATextureOfItsDrawnSize) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(GetParam().object)) << log::LastLines();
  Frames(GetParam().frames);
  const Sprite* flag = render.Sprites().Find("Flag");
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(MadeSizes(*flag), GetParam().made);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  for (const Look& look : GetParam().looks) {
    char got[16];
    std::snprintf(got, sizeof got, "%08X", At(picture, look.world));
    EXPECT_TRUE(CloseColour(At(picture, look.world), look.colour)) << "at (" << look.world.x << ", " << look.world.y << "): " << got;
  }
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

std::vector<SizedCase> SizedCases() {
  const std::string flag = R"({"name": "F", "position": [1, 0, 0], )";
  const std::string sprite = R"("components": [{"type": "SpriteRenderer", "sprite": "Flag")";
  // The flag hangs on its left middle at x = 1, so it covers x 1..3. Scaled by 1.5 and 0.5 it is
  // 144 * 1.5 = 216 by 72 * 0.5 = 36 pixels and ends at x = 4. Flipped, it covers -1..1 and its
  // texture is recorded as mirrored. Turned by 30 degrees it gets no upright size, even after
  // eight frames.
  return {
      {"TheFirstFramesStretchTheSpritesOwnTexture", flag + sprite + "}]}", 7, {}, {{{2, 0}, 0x00FF00FF}}},
      {"TheEighthFrameInARowMakesItsSize", flag + sprite + "}]}", 8, {{144, 72, false, false}},
       {{{1.1f, 0}, 0x00FF00FF}, {{2.9f, 0.4f}, 0x00FF00FF}, {{3.1f, 0}, kBackground}, {{0.9f, 0}, kBackground}}},
      {"AScaledSpriteHasItsScaledSize", flag + R"("scale": [1.5, 0.5, 1], )" + sprite + "}]}", 8, {{216, 36, false, false}},
       {{{3.9f, 0}, 0x00FF00FF}, {{4.1f, 0}, kBackground}, {{2, 0.3f}, kBackground}}},
      {"AMirroredSpriteHasAMirroredTexture", flag + sprite + R"(, "flipX": true}]})", 8, {{144, 72, true, false}},
       {{{-0.9f, 0}, 0x00FF00FF}, {{1.1f, 0}, kBackground}}},
      {"ATurnedSpriteIsDrawnAsTriangles", flag + R"("rotation": [0, 0, 30], )" + sprite + "}]}", 8, {},
       {{{1.8f, 0.4f}, 0x00FF00FF}, {{2.8f, 0}, kBackground}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Sprites, DrawnSize, ::testing::ValuesIn(SizedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A size that changes every frame (a thing growing in a tween) is never made: it stays stretched
// rather than rasterised anew each frame; once it stays, it is made, and the few latest are kept.
TEST_F(Offscreen, ASizeIsMadeOnlyOnceItStays) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "F", "components": [{"type": "SpriteRenderer", "sprite": "Flag"}]})"));
  GameObject* f = GetEngine().Find("F");
  const Sprite* flag = render.Sprites().Find("Flag");
  for (int i = 0; i < 20; ++i) {
    // Widths grow from 144 by 7.2 pixels a frame, so each size is on show for one frame and none
    // reaches the eight in a row that it takes. The last scale, 1.95, gives 280.8, which is the
    // 281 found once it has stayed.
    f->GetTransform().SetLocalScale(glm::vec3(1.0f + 0.05f * float(i), 1.0f, 1.0f));
    Frames(1);
  }
  EXPECT_TRUE(MadeSizes(*flag).empty());
  Frames(8);
  EXPECT_EQ(MadeSizes(*flag), (std::vector<MadeSize>{{281, 72, false, false}}));
  // Many sizes at once: the latest few are kept, and none is made and dropped every frame.
  for (int i = 0; i < 12; ++i) {
    // Twelve widths, each shown long enough to be made. The last, at scale 1.6, is 230.4 and so
    // 230 pixels; it must be at the back of the list, with the older ones dropped from the front.
    f->GetTransform().SetLocalScale(glm::vec3(0.5f + 0.1f * float(i), 1.0f, 1.0f));
    Frames(8);
  }
  EXPECT_LE(flag->sized.size(), 8u);
  EXPECT_EQ(MadeSizes(*flag).back(), (MadeSize{230, 72, false, false}));
  ASSERT_TRUE(render.ReloadSprites());
  EXPECT_TRUE(render.Sprites().Find("Flag")->sized.empty()) << "a reload frees them";
}

// A room left behind gives back the textures made at its sizes; what is still drawn keeps them.
TEST_F(Offscreen, SizesNotDrawnForAWhileAreLetGo) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "F", "components": [{"type": "SpriteRenderer", "sprite": "Flag"}]},
                          {"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "Red"}]})"));
  // Eight frames bring both sprites to a texture of their drawn size, so there is something to let
  // go of later.
  Frames(8);
  const Sprite* flag = render.Sprites().Find("Flag");
  const Sprite* red = render.Sprites().Find("Red");
  ASSERT_EQ(MadeSizes(*flag).size(), 1u);
  ASSERT_EQ(MadeSizes(*red).size(), 1u);
  GetEngine().Find("F")->SetActive(false);
  // Flag goes undrawn for the whole stretch while Red is drawn each frame, so time alone does not
  // cost a size its texture; lack of use does.
  Frames(300);
  EXPECT_TRUE(flag->sized.empty());
  EXPECT_EQ(MadeSizes(*red).size(), 1u);
}

// A small thing swinging to and fro through many turns makes each turn once, not on every swing.
TEST_F(Offscreen, ASwingingThingMakesEachOfItsTurnsOnce) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "S", "scale": [0.5, 0.5, 1], "components": [{"type": "SpriteRenderer", "sprite": "Square"}]})"));
  GameObject* swinging = Named("S");
  // Sixty angles from 10 to 39.5 degrees. Steps of 0.5 are exact in a float, so the second swing
  // asks for precisely the same angles as the first.
  const auto swing = [&] {
    for (int i = 0; i < 60; ++i) {
      swinging->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 10.0f + 0.5f * float(i)));
      Frames(1);
    }
  };
  swing();
  const Sprite* square = render.Sprites().Find("Square");
  ASSERT_EQ(square->turned.size(), 60u);
  std::vector<SDL_Texture*> made;
  // The texture pointers are noted after the first swing. Finding the same ones in the same places
  // after the second means that nothing was dropped and made anew; the count alone would not show
  // that.
  for (const Sprite::TurnedTexture& t : square->turned) made.push_back(t.texture);
  swing();
  ASSERT_EQ(square->turned.size(), 60u);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(square->turned[i].texture, made[i]) << "turn " << i << " made again";
  EXPECT_EQ(render.LastDrawStats().copied, 1);
}

// Two rooms' pictures are never held at once: the next room's first frame lets go of the last's.
TEST_F(Offscreen, ANewRoomsFirstFrameLetsGoOfWhatOnlyTheRoomLeftBehindDrew) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "F", "components": [{"type": "SpriteRenderer", "sprite": "Flag"}]},
                          {"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "Red"}]})"));
  // Past the eighth frame, so Flag has both its own texture and one of its drawn size to give
  // back.
  Frames(10);
  const Sprite* flag = render.Sprites().Find("Flag");
  const Sprite* red = render.Sprites().Find("Red");
  ASSERT_NE(flag->texture, nullptr);
  ASSERT_EQ(MadeSizes(*flag).size(), 1u);
  ASSERT_TRUE(LoadRoom(R"({"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "Red"}]})"));
  // A single frame of the new room is enough here, while a sprite that merely stops being drawn
  // within a room is kept for a good while longer.
  Frames(1);
  EXPECT_EQ(flag->texture, nullptr);
  EXPECT_TRUE(flag->sized.empty());
  EXPECT_NE(red->texture, nullptr);
  EXPECT_EQ(MadeSizes(*red).size(), 1u) << "what the new room draws too is kept, its sizes with it";
}


// What stays still is drawn once --------------------------------------------------------------

struct StillCase {
  const char* name;
  // Changes the room, given a way to find its objects (active or not) by name.
  std::function<void(const std::function<GameObject*(const char*)>&, WritableTexture&)> change;
  std::vector<Look> looks;  // after the change
};
void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

class StillBackground : public Offscreen, public ::testing::WithParamInterface<StillCase> {};

// Still things under one that keeps moving: they are composed once and copied as one, and any
// change to one of them shows in the very next frame, exactly as drawn without the still background.
TEST_P(StillBackground, IsDrawnOnceAndRedrawnOnAnyChange) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "Board", "position": [0, 3, 0], "components": [{"type": "SpriteRenderer", "sortingOrder": -5}]},
      {"name": "R", "position": [-3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Red"}]},
      {"name": "B", "position": [3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Blue", "sortingOrder": 1}]},
      {"name": "Hidden", "active": false, "position": [0, -3, 0], "components": [{"type": "SpriteRenderer", "sprite": "Red", "sortingOrder": 2}]},
      {"name": "Bar", "position": [0, -1.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "Bar", "sortingOrder": 3}]},
      {"name": "L", "components": [{"type": "LineRenderer", "width": 0.3, "color": "#00FF00", "sortingOrder": 4,
          "points": [[-6, -4], [6, -4]]}]},
      {"name": "Mover", "components": [{"type": "SpriteRenderer", "sprite": "Square", "sortingOrder": 9}]})"));
  // 4 x 2 pixels at one a world unit: covers x -2..2, y 2..4.
  WritableTexture board(4, 2, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
  // The board is at the very bottom, order -5, which makes it the hardest test: a change there
  // touches what everything above is painted on.
  Named("Board")->GetComponent<SpriteRenderer>()->SetSpriteData(&board.AsSprite());
  GameObject* mover = Named("Mover");
  for (int i = 0; i < 60; ++i) {
    // Goes from x = -4 to 1.9 and changes place in each frame, so it cannot join the still things,
    // while those below it have 60 frames to settle.
    mover->GetTransform().SetLocalPosition(glm::vec3(-4.0f + 0.1f * float(i), 2.0f, 0.0f));
    Frames(1);
  }
  EXPECT_EQ(render.LastDrawStats().still, 5) << "the board, R, B, Bar and the line; not the moving square";
  // A board painted on every frame is not still, and nothing above it is.
  for (int i = 0; i < 60; ++i) {
    const uint32_t grey = 0x808080FFu;
    // One pixel is written each frame, in columns 0 to 3 by turns. Writing counts as a change even
    // when the grey is already there, as it is from the fifth frame on.
    board.SetPixels(i % 4, 0, 1, 1, &grey);
    Frames(1);
  }
  EXPECT_EQ(render.LastDrawStats().still, 0);
  // Paints all 4 x 2 pixels white again, so the cases start from an unmarked board.
  const uint32_t white[8] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  board.SetPixels(0, 0, 4, 2, white);
  for (int i = 0; i < 60; ++i) Frames(1);
  // The square has stopped and counts as well. Hidden is inactive and is not part of the six. The
  // change below therefore meets a background that has really been composed.
  ASSERT_EQ(render.LastDrawStats().still, 6) << "everything, once the square stays too";

  // Exactly one frame follows the change, so a background that is refreshed a frame late is
  // caught.
  GetParam().change([this](const char* name) { return Named(name); }, board);
  Frames(1);
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture withStill(ShotPath());
  for (const Look& look : GetParam().looks) {
    char got[16];
    std::snprintf(got, sizeof got, "%08X", At(withStill, look.world));
    EXPECT_TRUE(CloseColour(At(withStill, look.world), look.colour))
        << "at (" << look.world.x << ", " << look.world.y << "): " << got;
  }
  // Compares the frame built on the still background with the same scene drawn piece by piece,
  // over all pixels and not just at the places looked at above.
  ExpectSameFrameDrawnAnotherWay(render, [&] { render.SetStillBackground(false); });
  EXPECT_EQ(render.LastDrawStats().still, 0);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

std::vector<StillCase> StillCases() {
  using F = std::function<GameObject*(const char*)>;
  // Places are picked so that the old picture would fail. The line lies at y = -4: 0.3 wide it
  // reaches -3.85, and 1 wide it reaches -3.5, so -3.6 is green only after the change. Half grey
  // times blue gives 0x80. Board pixel (3, 1) covers x 1..2 and y 3..4.
  return {
      {"NothingChanges", [](const F&, WritableTexture&) {}, {{{-3, 0}, 0xFF0000FF}, {{3, 0}, 0x0000FFFF}}},
      {"AThingMoves", [](const F& f, WritableTexture&) { f("R")->GetTransform().SetLocalPosition(glm::vec3(-3, 2.5f, 0)); },
       {{{-3, 2.5f}, 0xFF0000FF}, {{-3, 0}, kBackground}}},
      {"AThingShowsAnotherPicture", [](const F& f, WritableTexture&) { f("R")->GetComponent<SpriteRenderer>()->SetSprite("Blue"); },
       {{{-3, 0}, 0x0000FFFF}}},
      {"AThingIsRecoloured",
       [](const F& f, WritableTexture&) { f("B")->GetComponent<SpriteRenderer>()->SetColor(glm::vec4(0.5f, 0.5f, 0.5f, 1)); },
       {{{3, 0}, 0x000080FF}}},
      {"AThingIsHidden", [](const F& f, WritableTexture&) { f("R")->SetActive(false); }, {{{-3, 0}, kBackground}}},
      {"ARendererIsTurnedOff", [](const F& f, WritableTexture&) { f("B")->GetComponent<SpriteRenderer>()->SetEnabled(false); },
       {{{3, 0}, kBackground}}},
      {"AHiddenThingIsShown", [](const F& f, WritableTexture&) { f("Hidden")->SetActive(true); }, {{{0, -3}, 0xFF0000FF}}},
      {"ALineIsRedrawn", [](const F& f, WritableTexture&) { f("L")->GetComponent<LineRenderer>()->SetWidth(1.0f); },
       {{{0, -3.6f}, 0x00FF00FF}}},
      {"TheBoardIsPaintedOn",
       [](const F&, WritableTexture& board) {
         const uint32_t red = 0xFF0000FFu;
         board.SetPixels(3, 1, 1, 1, &red);  // the top-right pixel
       },
       {{{1.6f, 3.6f}, 0xFF0000FF}, {{-1.6f, 3.6f}, 0xFFFFFFFF}}},
      {"TheBoardIsHidden", [](const F& f, WritableTexture&) { f("Board")->SetActive(false); }, {{{-1.6f, 3.6f}, kBackground}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Changes, StillBackground, ::testing::ValuesIn(StillCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Only what changed is drawn again --------------------------------------------------------------

struct RedrawCase {
  const char* name;
  // Changes the room at step `i` (1, 2, ...), given a way to find its objects by name.
  std::function<void(const std::function<GameObject*(const char*)>&, int i)> change;
  // When false, the amount redrawn is not checked, because the change may touch much of the frame;
  // the pixels are compared all the same.
  bool small;  // the change touches a small part of the frame
};
void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

class RedrawChanged : public Offscreen, public ::testing::WithParamInterface<RedrawCase> {};

// Frame after frame of changes drawn only where they are, then the same frame drawn whole: every
// pixel is the same.
TEST_P(RedrawChanged, ShowsExactlyWhatTheWholeFrameShows) {
  RenderSystem& render = StartRendering();
  // Nothing here switched it on: drawing just what changed is how a render system starts.
  ASSERT_TRUE(render.RedrawsChangedOnly());
  ASSERT_TRUE(LoadRoom(R"({"name": "R", "position": [-1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Red"}]},
      {"name": "B", "position": [1, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Blue", "sortingOrder": 1}]},
      {"name": "F", "position": [0, 2, 0], "rotation": [0, 0, 20], "components": [{"type": "SpriteRenderer", "sprite": "Flag", "sortingOrder": 2}]},
      {"name": "Window", "position": [4, -2, 0], "scale": [2, 2, 1], "components": [{"type": "SpriteMask", "sprite": "Square",
          "isCustomRangeActive": true, "backSortingOrder": 3, "frontSortingOrder": 5}]},
      {"name": "Masked", "position": [4, -2, 0], "components": [{"type": "SpriteRenderer", "sprite": "Red", "sortingOrder": 4}]},
      {"name": "L", "components": [{"type": "LineRenderer", "width": 0.3, "color": "#00FF00", "sortingOrder": 6,
          "points": [[-6, -3], [6, -3]]}]},
      {"name": "Mover", "position": [-4, 1, 0], "components": [{"type": "SpriteRenderer", "sprite": "Square", "sortingOrder": 9}]})"));
  // Ten frames go past the eighth, where textures of the drawn size appear, so the frame after
  // them has nothing left to change.
  Frames(10);
  Frames(1);
  EXPECT_EQ(render.LastDrawStats().redrawn, 0) << "nothing changed";
  const auto named = [this](const char* name) { return Named(name); };
  // Steps start at 1 because several cases change by odd and even steps: step 1 differs from the
  // room as loaded, step 2 returns to it, and so on.
  for (int i = 1; i <= 6; ++i) {
    GetParam().change(named, i);
    Frames(1);
    if (GetParam().small) {
      EXPECT_GT(render.LastDrawStats().redrawn, 0) << "step " << i;
      // An eighth of the frame is 115200 pixels. The square is 72 x 72, so even a jump across the
      // room, with its old and its new place, comes to about 10400.
      EXPECT_LT(render.LastDrawStats().redrawn, 1280 * 720 / 8) << "step " << i;
    }
  }
  // Only the last frame is compared, but it carries the traces of all six steps: anything left
  // over from an earlier one would still be there.
  ExpectSameFrameDrawnAnotherWay(render, [&] { render.SetRedrawChangedOnly(false); });
  EXPECT_EQ(render.LastDrawStats().redrawn, 1280 * 720);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

std::vector<RedrawCase> RedrawCases() {
  using F = std::function<GameObject*(const char*)>;
  // Sets z to 0 together with the new place, so a move changes nothing but x and y.
  const auto move = [](GameObject* o, glm::vec2 p) { o->GetTransform().SetLocalPosition(glm::vec3(p, 0.0f)); };
  // In the masked case the window covers x 3..5 and the red square is 3 wide. At steps 2 and 3,
  // centred on 3.8 and 4.2, it fills the window both times, so the visible pixels are alike, yet
  // the move must still count as redrawn. The far jump leaves an old and a new place with
  // untouched frame between them.
  return {
      {"AThingMovesAcrossOthers", [=](const F& f, int i) { move(f("Mover"), {-4.0f + 0.9f * float(i), 1.0f - 0.3f * float(i)}); },
       true},
      {"AThingJumpsFarAway", [=](const F& f, int i) { move(f("Mover"), i % 2 ? glm::vec2(5, 3) : glm::vec2(-5, -3)); }, true},
      {"AThingTurns", [](const F& f, int i) { f("F")->GetTransform().SetLocalEulerAngles(glm::vec3(0, 0, 20.0f + 7.3f * float(i))); },
       true},
      {"TwoThingsSwapOrder",
       [](const F& f, int i) {
         f("R")->GetComponent<SpriteRenderer>()->SetSortingOrder(i % 2 ? 1 : 0);
         f("B")->GetComponent<SpriteRenderer>()->SetSortingOrder(i % 2 ? 0 : 1);
       },
       false},
      {"AThingIsHiddenAndShown", [](const F& f, int i) { f("B")->SetActive(i % 2 == 0); }, false},
      {"AMaskedThingMovesInsideItsWindow", [=](const F& f, int i) { move(f("Masked"), {3.0f + 0.4f * float(i), -2.0f}); }, true},
      {"AThingIsRecoloured",
       [](const F& f, int i) { f("Mover")->GetComponent<SpriteRenderer>()->SetColor(glm::vec4(1, 0.1f * float(i), 0, 1)); }, true},
      {"TheBackgroundChanges",
       [](const F& f, int i) { f("Cam")->GetComponent<Camera>()->SetBackgroundColor(glm::vec4(0.1f * float(i), 0.2f, 0.3f, 1)); },
       false},
      {"TheCameraPans", [=](const F& f, int i) { f("Cam")->GetTransform().SetLocalPosition(glm::vec3(0.3f * float(i), 0, -10)); },
       false},
  };
}

INSTANTIATE_TEST_SUITE_P(Changes, RedrawChanged, ::testing::ValuesIn(RedrawCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// What lies under an opaque picture covering the whole frame is not drawn ------------------------

struct CoverCase {
  const char* name;
  // The card's rectangle in screen pixels; the whole frame is (0, 0) to (1280, 720).
  glm::vec2 min, max;
  glm::vec4 color;
  const char* sprite;
  // Whether the card may stand in for all that is under it, so that the rest need not be drawn.
  bool hides;
};
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class Cover : public Offscreen, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(Cover, HidesTheWorldAndTheOverlaysBelowOnlyWhenOpaqueOverTheWholeFrame) {
  const CoverCase& c = GetParam();
  std::vector<std::string> drawn;
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "R", "components": [{"type": "SpriteRenderer", "sprite": "Red"}]},
                          {"name": "B", "position": [3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "Blue"}]})"));
  // One overlay under the card and one over it. Hiding must reach the lower one as well as the
  // world, and must leave the upper one alone.
  TestOverlay below("below", 0, &drawn), card("card", 5, &drawn), above("above", 9, &drawn);
  below.m_sprite = "Bar";
  below.m_min = {0, 0};
  below.m_max = {100, 100};
  card.m_sprite = c.sprite;
  card.m_min = c.min;
  card.m_max = c.max;
  card.m_color = c.color;
  above.m_sprite = "Blue";
  above.m_min = {1000, 600};
  above.m_max = {1100, 700};
  Frames(8);
  // Eight frames of three overlays. A hidden overlay is still called, so what it does besides
  // drawing goes on; just its drawing is dropped.
  EXPECT_EQ(drawn.size(), 24u) << "every overlay is still asked to draw";
  const RenderSystem::DrawStats stats = render.LastDrawStats();
  ASSERT_TRUE(render.SaveScreenshot(ShotPath()));
  const Picture picture(ShotPath());
  if (c.hides) {
    // Five things in all: two sprites, the overlay below, the card and the overlay above. The
    // first three are hidden and the last two drawn.
    EXPECT_EQ(stats.drawn, 2) << "the card and what is over it";
    EXPECT_EQ(stats.hidden, 3);
    EXPECT_TRUE(CloseColour(picture.AtScreen(640, 360), 0xFFFFFFFF));
    // The lower overlay would have painted this place; it shows the card's white instead.
    EXPECT_TRUE(CloseColour(picture.AtScreen(50, 50), 0xFFFFFFFF));
  } else {
    EXPECT_EQ(stats.drawn, 5);
    EXPECT_EQ(stats.hidden, 0);
  }
  EXPECT_TRUE(CloseColour(picture.AtScreen(1050, 650), 0x0000FFFF)) << "the overlay above shows";
}

// The last three cards each miss by one thing: a see-through colour, a single row of pixels left
// open at the bottom, or a picture with clear corners under an opaque colour. A card that reaches
// past the frame covers it just as well as one that fits.
INSTANTIATE_TEST_SUITE_P(
    Cards, Cover,
    ::testing::Values(CoverCase{"OpaqueOverTheFrame", {0, 0}, {1280, 720}, glm::vec4(1.0f), "Square", true},
                      CoverCase{"OpaquePastTheFrame", {-20, -20}, {1300, 740}, glm::vec4(1.0f), "Square", true},
                      CoverCase{"SeeThrough", {0, 0}, {1280, 720}, {1, 1, 1, 0.5f}, "Square", false},
                      CoverCase{"ShortOfTheFrame", {0, 1}, {1280, 720}, glm::vec4(1.0f), "Square", false},
                      CoverCase{"APictureWithSeeThroughCorners", {0, 0}, {1280, 720}, glm::vec4(1.0f), "Dot", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The frame time, when asked for, is drawn over everything in the top-left corner.
TEST_F(Offscreen, TheFrameTimeShowsInTheTopLeftCorner) {
  RenderSystem& render = StartRendering();
  ASSERT_TRUE(LoadRoom(R"({"name": "Nothing"})"));
  // A white card over the whole screen makes any other colour in the corner count as ink, and its
  // high order shows that the frame time comes on top even of that.
  TestOverlay card("card", 32000, nullptr);
  card.m_sprite = "Square";
  card.m_min = {0, 0};
  card.m_max = {1280, 720};
  EXPECT_EQ(render.RendererName(), "software");
  const auto inkInCorner = [&] {
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this lambda
    // returns a number.
    EXPECT_TRUE(render.SaveScreenshot(ShotPath()));
    const Picture picture(ShotPath());
    int ink = 0;
    // Rows count from the bottom, so 680 to 711 is a strip 32 pixels high that ends 8 pixels below
    // the top edge.
    for (int y = 680; y < 712; ++y)
      for (int x = 8; x < 200; ++x) ink += picture.AtScreen(x, y) != 0xFFFFFFFF;
    return ink;
  };
  Frames(8);
  // The check with the display off comes first; it shows that the corner holds nothing but the
  // card, so the ink found later belongs to the frame time.
  EXPECT_EQ(inkInCorner(), 0);
  render.SetShowFrameTime(true);
  Frames(8);
  EXPECT_GT(inkInCorner(), 100);
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

}  // namespace
}  // namespace pt::test
