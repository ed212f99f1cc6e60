// Painting at home: the spray can held on a frame, and the drawing canvas with its markers. Small
// rooms over a real save store and a sprite table of their own (a 40 x 20 pixel canvas at 10
// pixels a unit, so each world point names one pixel), driven by the scripted finger where the
// finger's path is what matters, and the real program for a stroke that must show on screen.
#include "fixtures/case_name.h"
#include "cli_fixture.h"
#include "fixtures/picture.h"
#include "game_fixture.h"
#include "objects/home/painting.h"
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/input/pan_zoom_camera.h"
#include "platform/render/render_system.h"
#include "platform/render/writable_texture.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

namespace pt::test {
namespace {

constexpr int kW = 40, kH = 20;          // the canvas in pixels
constexpr float kPpu = 10.0f;            // its pixels a world unit
const glm::vec2 kCanvasAt{0.0f, 0.0f};   // its middle

// The world point over the middle of canvas pixel (x, y) (pixel (0, 0) is the bottom-left one).
glm::vec2 PixelPoint(glm::ivec2 p) {
  return kCanvasAt + glm::vec2(float(p.x - kW / 2), float(p.y - kH / 2)) / kPpu;
}

std::string N(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// A touchable part of the board: its own sorting group, a picture, a box and a Touch2D that tells
// its `body` component.
std::string Part(const std::string& name, glm::vec2 at, glm::vec2 size, const std::string& sprite,
                 const std::string& body) {
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": [)" + N(at.x) + ", " + N(at.y) +
         R"(, 0], "components": [)" + body + R"(, {"type": "SortingGroup"}, {"type": "SpriteRenderer", "sprite": ")" +
         sprite + R"("}, {"type": "BoxCollider2D", "size": [)" + N(size.x) + ", " + N(size.y) +
         R"(]}, {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name +
         R"(", "_collider": ")" + name + R"("}, {"type": "Touch2D", "_keloGameObject": ")" + name + R"("}]})";
}

std::string CanvasObj(const std::string& name = "Canvas", glm::vec2 at = kCanvasAt) {
  return Part(name, at, {4, 2}, "Canvas", R"({"type": "Drawable"})");
}

std::string Marker(const std::string& name, glm::vec2 at, const std::string& colour, int width) {
  return Part(name, at, {0.4, 0.8}, "Marker",
              R"({"type": "DrawingSettings", "m_Color": )" + colour + R"(, "Pen_Width": )" + std::to_string(width) + "}");
}

const std::string kRed = "[1, 0, 0, 1]";
const uint32_t kRedPixel = 0xFF0000FFu;
const uint32_t kCyanPixel = 0x00FFFFFFu;

class HomePaint : public GameFixture {
 protected:
  HomePaint() {
    WriteFile("sprites/sprites.json", R"({
      "Canvas": {"shape": "box", "size": [4, 2], "fill": "#FFFFFF", "pixelsPerUnit": 10},
      "Marker": {"shape": "box", "size": [0.4, 0.8], "fill": "#888888"}})");
    RenderOptions render;
    render.spriteFile = (Dir() / "sprites" / "sprites.json").string();
    GetEngine().AddSystem(std::make_unique<RenderSystem>(render));
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    AudioOptions audio;
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(audio));
    SoundFlag::Set(true);
    Drawable::ForgetPen();
  }
  ~HomePaint() override { Drawable::ForgetPen(); }

  // A room named `name` with a panning camera, the touch dispatcher and `objects`.
  void Room(std::initializer_list<std::string> objects, const std::string& name = "PaintRoom") {
    std::string s = R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
                         "components": [{"type": "Camera", "orthographicSize": 5}, {"type": "PanZoomCamera"}]},
                       {"name": "Touch", "components": [{"type": "TouchEventManager"}]})";
    for (const std::string& o : objects) s += ", " + o;
    ASSERT_TRUE(LoadScene(name, s + "]}"));
    Frames(2);
  }
  Drawable& Canvas(const std::string& name = "Canvas") { return *Get<Drawable>(name); }
  uint32_t PixelOf(glm::ivec2 p, const std::string& name = "Canvas") {
    return Canvas(name).Texture()->GetPixels(p.x, p.y, 1, 1)[0];
  }
  // The painted pixels of the canvas.
  std::set<std::pair<int, int>> Painted(const std::string& name = "Canvas") {
    std::set<std::pair<int, int>> out;
    const std::vector<uint32_t> px = Canvas(name).Texture()->GetPixels(0, 0, kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (px[size_t(y * kW + x)] != 0u) out.insert({x, y});
    return out;
  }
  void Tap(glm::vec2 world) {
    Down(world);
    Up(world);
  }
  void Move(glm::vec2 world, int finger = 0) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(finger, s); });
  }
  // A stroke by one finger through `points`, lifted at the end.
  void Stroke(std::initializer_list<glm::vec2> points) {
    bool first = true;
    glm::vec2 last{0.0f};
    for (glm::vec2 p : points) {
      if (first) Down(p);
      else Move(p);
      first = false;
      last = p;
    }
    Up(last);
    Frames(1);
  }
};

// Stamps -----------------------------------------------------------------------------------------

enum class Edge { Left, Right, Bottom, Top };

struct StampCase {
  int width;
  Edge edge;
};

std::string EdgeName(Edge e) {
  switch (e) {
    case Edge::Left: return "left";
    case Edge::Right: return "right";
    case Edge::Bottom: return "bottom";
    case Edge::Top: return "top";
  }
  return "";
}

class CanvasStamps : public HomePaint, public ::testing::WithParamInterface<StampCase> {};

// The stamp at the outermost pixel where it still fits is whole and exactly where it belongs; one
// pixel further out nothing is drawn, so no stamp is ever cut by the edge or written past it.
TEST_P(CanvasStamps, TheStampNearestAnEdgeIsWholeAndOneFurtherIsNone) {
  const auto [width, edge] = GetParam();
  Room({CanvasObj()});
  Drawable::ChoosePen({1, 0, 0, 1}, width);
  Drawable& canvas = Canvas();
  const int half = width / 2;
  // The outermost fitting pixel on that edge, halfway along the other side.
  glm::ivec2 at{kW / 2, kH / 2}, out{0, 0};
  switch (edge) {
    case Edge::Left: at.x = half; out = {-1, 0}; break;
    case Edge::Right: at.x = kW - width + half; out = {1, 0}; break;
    case Edge::Bottom: at.y = half; out = {0, -1}; break;
    case Edge::Top: at.y = kH - width + half; out = {0, 1}; break;
  }
  EXPECT_TRUE(canvas.StampFits(at));
  EXPECT_TRUE(canvas.PenBrush(PixelPoint(at)));
  std::set<std::pair<int, int>> expected;
  for (int y = 0; y < width; ++y)
    for (int x = 0; x < width; ++x) expected.insert({at.x - half + x, at.y - half + y});
  EXPECT_EQ(Painted(), expected);
  for (const auto& [x, y] : expected) EXPECT_EQ(PixelOf({x, y}), kRedPixel) << x << "," << y;

  canvas.ResetCanvas();
  EXPECT_FALSE(canvas.StampFits(at + out));
  EXPECT_FALSE(canvas.PenBrush(PixelPoint(at + out)));
  EXPECT_TRUE(Painted().empty()) << "a stamp that does not fit leaves no mark";
}

std::vector<StampCase> StampCases() {
  std::vector<StampCase> out;
  for (int w = 1; w <= 4; ++w)
    for (Edge e : {Edge::Left, Edge::Right, Edge::Bottom, Edge::Top}) out.push_back({w, e});
  return out;
}

INSTANTIATE_TEST_SUITE_P(WidthsAndEdges, CanvasStamps, ::testing::ValuesIn(StampCases()),
                         [](const ::testing::TestParamInfo<StampCase>& info) {
                           return CaseName("width " + std::to_string(info.param.width) + " " + EdgeName(info.param.edge));
                         });

struct LineCase {
  std::string name;
  glm::ivec2 from, to;
};

class CanvasLines : public HomePaint, public ::testing::WithParamInterface<LineCase> {};

// Two samples far apart are joined: every pixel step between them is stamped, a 1-pixel pen
// leaves a line with no gap (each painted pixel touches the next one), and nothing strays from it.
TEST_P(CanvasLines, SamplesFarApartAreJoinedWithoutGaps) {
  const LineCase& c = GetParam();
  Room({CanvasObj()});
  Drawable::ChoosePen({1, 0, 0, 1}, 1);
  Drawable& canvas = Canvas();
  ASSERT_TRUE(canvas.PenBrush(PixelPoint(c.from)));
  ASSERT_TRUE(canvas.PenBrush(PixelPoint(c.to)));
  const std::set<std::pair<int, int>> painted = Painted();
  EXPECT_TRUE(painted.count({c.from.x, c.from.y}));
  EXPECT_TRUE(painted.count({c.to.x, c.to.y}));
  // Walking along the longer side, every row or column between the ends has paint, next to the
  // paint of the one before.
  const glm::ivec2 d = c.to - c.from;
  const bool alongX = std::abs(d.x) >= std::abs(d.y);
  const int steps = alongX ? std::abs(d.x) : std::abs(d.y);
  EXPECT_GE(int(painted.size()), steps + 1);
  int lastOther = alongX ? c.from.y : c.from.x;
  for (int i = 0; i <= steps; ++i) {
    const int major = (alongX ? c.from.x : c.from.y) + (steps ? i * (alongX ? (d.x > 0 ? 1 : -1) : (d.y > 0 ? 1 : -1)) : 0);
    std::vector<int> others;
    for (const auto& [x, y] : painted)
      if ((alongX ? x : y) == major) others.push_back(alongX ? y : x);
    ASSERT_FALSE(others.empty()) << "a gap at " << major;
    const bool touches = std::any_of(others.begin(), others.end(), [&](int o) { return std::abs(o - lastOther) <= 1; });
    EXPECT_TRUE(touches) << "a break at " << major;
    lastOther = others.front();
  }
  // Nothing more than a pixel away from the straight line.
  for (const auto& [x, y] : painted) {
    const glm::vec2 p{float(x), float(y)}, a{c.from}, b{c.to};
    const float len = glm::length(b - a);
    const float dist = len > 0 ? std::abs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / len : glm::length(p - a);
    EXPECT_LE(dist, 1.0f) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, CanvasLines,
                         ::testing::Values(LineCase{"across", {2, 10}, {37, 10}}, LineCase{"up", {20, 1}, {20, 18}},
                                           LineCase{"diagonal", {3, 2}, {20, 19}}, LineCase{"shallow back", {36, 15}, {4, 3}},
                                           LineCase{"steep", {10, 1}, {14, 18}}, LineCase{"one pixel", {5, 5}, {5, 5}}),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return CaseName(info.param.name); });

// The finger on the canvas --------------------------------------------------------------------------

TEST_F(HomePaint, NothingIsDrawnBeforeAMarkerIsTouchedThenTheMarkersPenDraws) {
  Room({CanvasObj(), Marker("RedMarker", {0, -3}, kRed, 2)});
  Stroke({PixelPoint({5, 10}), PixelPoint({20, 10}), PixelPoint({35, 10})});
  EXPECT_TRUE(Painted().empty());
  EXPECT_FALSE(Drawable::PenChosen());

  Tap({0, -3});
  EXPECT_TRUE(Drawable::PenChosen());
  EXPECT_EQ(Drawable::Pen_Width(), 2);
  EXPECT_EQ(Drawable::Pen_Colour(), glm::vec4(1, 0, 0, 1));
  Stroke({PixelPoint({5, 10}), PixelPoint({20, 10}), PixelPoint({35, 10})});
  for (int x = 5; x <= 35; ++x) EXPECT_EQ(PixelOf({x, 10}), kRedPixel) << x;
  EXPECT_EQ(PixelOf({20, 12}), 0u) << "a 2-pixel pen";
}

// The pen sounds while it writes, and only then: not for a finger elsewhere in the room, nor for
// one on the canvas before a marker was chosen.
TEST_F(HomePaint, TheWritingSoundPlaysWhileThePenWrites) {
  Room({R"({"name": "Audio", "components": [{"type": "AudioManager"}]})", CanvasObj(),
        Marker("RedMarker", {0, -3}, kRed, 1)});
  AudioManager* audio = Get<AudioManager>("Audio");
  ASSERT_NE(audio, nullptr);
  Down(PixelPoint({5, 10}));
  Move(PixelPoint({10, 10}));
  EXPECT_FALSE(audio->IsPlaying(AudioManager::Sounds::Writing)) << "no pen yet";
  Up(PixelPoint({10, 10}));
  Tap({0, -3});
  Frames(1);
  EXPECT_FALSE(audio->IsPlaying(AudioManager::Sounds::Writing)) << "a marker is no canvas";
  Down(PixelPoint({5, 10}));
  Move(PixelPoint({10, 10}));
  EXPECT_TRUE(audio->IsPlaying(AudioManager::Sounds::Writing));
  Up(PixelPoint({10, 10}));
}

TEST_F(HomePaint, TheCameraStopsPanningWhileTheCanvasIsTouched) {
  Room({CanvasObj()});
  PanZoomCamera* pan = PanZoomCamera::Main();
  ASSERT_NE(pan, nullptr);
  Down(PixelPoint({20, 10}));
  EXPECT_TRUE(Canvas().IsTouching());
  EXPECT_FALSE(pan->PanByDrag());
  Up(PixelPoint({20, 10}));
  EXPECT_FALSE(Canvas().IsTouching());
  EXPECT_TRUE(pan->PanByDrag());
}

TEST_F(HomePaint, ADragBegunOffTheCanvasDrawsNothingUntilTheFingerComesDownOnIt) {
  Room({CanvasObj(), Marker("RedMarker", {0, -3}, kRed, 1)});
  Tap({0, -3});
  Stroke({{-4, 0}, {-3, 0}, PixelPoint({5, 10}), PixelPoint({30, 10})});
  EXPECT_TRUE(Painted().empty());
  Stroke({PixelPoint({5, 10}), PixelPoint({30, 10})});
  EXPECT_EQ(PixelOf({5, 10}), kRedPixel);
  EXPECT_EQ(PixelOf({30, 10}), kRedPixel);
}

TEST_F(HomePaint, ASecondFingerBreaksTheLine) {
  Room({CanvasObj(), Marker("RedMarker", {0, -3}, kRed, 1)});
  Tap({0, -3});
  Down(PixelPoint({5, 5}));
  Move(PixelPoint({15, 5}));
  const glm::vec2 second = Screen(PixelPoint({30, 15}));
  FrameWith([&](Input& in) { in.FingerDown(1, second); });
  Move(PixelPoint({20, 15}));
  FrameWith([&](Input& in) { in.FingerUp(1, second); });
  Frames(1);
  // One finger again: drawing goes on from where it is now, not from where the line broke.
  Move(PixelPoint({30, 15}));
  Up(PixelPoint({30, 15}));
  Frames(1);
  EXPECT_EQ(PixelOf({10, 5}), kRedPixel);
  EXPECT_EQ(PixelOf({25, 15}), kRedPixel);
  for (const auto& [x, y] : Painted()) EXPECT_TRUE(y == 5 || y == 15) << "a join across the break at " << x << "," << y;
}

TEST_F(HomePaint, ACyanMarkerDrawsCyan) {
  Room({CanvasObj(), Marker("CyanMarker", {0, -3}, "[0, 1, 1, 1]", 1)});
  Tap({0, -3});
  EXPECT_TRUE(Drawable::PenChosen());
  Stroke({PixelPoint({5, 10}), PixelPoint({10, 10})});
  EXPECT_EQ(PixelOf({7, 10}), kCyanPixel);
}

TEST_F(HomePaint, ACanvasMadeAfterAMarkerWasChosenDrawsAtOnceAndNothingIsKept) {
  Room({CanvasObj(), Marker("RedMarker", {0, -3}, kRed, 1)});
  Tap({0, -3});
  Stroke({PixelPoint({5, 10}), PixelPoint({10, 10})});
  EXPECT_FALSE(Painted().empty());
  Room({CanvasObj()}, "OtherRoom");
  EXPECT_TRUE(Painted().empty()) << "a new canvas is blank";
  Stroke({PixelPoint({5, 10}), PixelPoint({10, 10})});
  EXPECT_EQ(PixelOf({7, 10}), kRedPixel);
  Room({CanvasObj()});
  EXPECT_TRUE(Painted().empty()) << "coming back, the drawing is gone";
}

TEST_F(HomePaint, AnOlderCanvasDrawsWithThePenChosenForTheNewest) {
  Room({CanvasObj("Older", {0, 2.5f}), CanvasObj("Newer", {0, -1.5f}), Marker("RedMarker", {0, -4}, kRed, 1),
        Marker("CyanMarker", {1, -4}, "[0, 1, 1, 1]", 3)});
  ASSERT_EQ(Drawable::drawable(), Get<Drawable>("Newer"));
  Tap({0, -4});
  const glm::vec2 up{0, 2.5f};
  Stroke({PixelPoint({5, 10}) + up, PixelPoint({10, 10}) + up});
  EXPECT_EQ(PixelOf({7, 10}, "Older"), kRedPixel);
  Tap({1, -4});
  Stroke({PixelPoint({5, 5}) + up, PixelPoint({10, 5}) + up});
  EXPECT_EQ(PixelOf({7, 5}, "Older"), kCyanPixel);
  EXPECT_EQ(PixelOf({7, 6}, "Older"), kCyanPixel) << "the 3-pixel pen";
}

TEST_F(HomePaint, AScaledCanvasDrawsUnderTheFinger) {
  Room({CanvasObj()});
  Named("Canvas")->GetTransform().SetLocalScale({2, 2, 1});
  Frames(1);
  Drawable::ChoosePen({1, 0, 0, 1}, 1);
  // Pixel (30, 15) lies twice as far from the middle in the world.
  EXPECT_EQ(Canvas().WorldToPixelCoordinates(kCanvasAt + 2.0f * (PixelPoint({30, 15}) - kCanvasAt)), glm::ivec2(30, 15));
}

// Spray paint ------------------------------------------------------------------------------------

// A frame as the bike shop will have it: it keeps the colours it was painted.
class FixtureFrame : public Behaviour, public IPaintableFrame {
  PT_COMPONENT(FixtureFrame)
 public:
  void ChangeColor(EBikeFrameClolor color) override { painted.push_back(color); }
  std::vector<EBikeFrameClolor> painted;
};

struct SprayCase {
  std::string name;
  bool held;
  float secondsOver;     // how long the frame stays under the nozzle
  bool letGoOver;        // the can is let go while over the frame
  bool painted;
};

class SprayPaint : public HomePaint, public ::testing::WithParamInterface<SprayCase> {
 protected:
  SprayPaint() { ComponentRegistry::Register<FixtureFrame>(); }
  void SprayRoom() {
    Room({R"({"name": "Can", "id": "Can", "position": [0, 0, 0], "components": [
              {"type": "PaintBottleObj", "_frameColor": 3, "_sprayingPaintPS": "Can_Spray"},
              {"type": "BoxCollider2D", "size": [0.5, 1]}],
            "children": [
              {"name": "Can_Nozzle", "position": [-0.6, 0.5, 0], "components": [
                 {"type": "BoxCollider2D", "isTrigger": true, "size": [0.8, 0.5]},
                 {"type": "SprayingPaintCollision", "_paintBottle": "Can"}]},
              {"name": "Can_Spray", "id": "Can_Spray", "components": [
                 {"type": "ParticleSystem", "sprite": "Marker", "rate": 20, "loop": true, "playOnAwake": false},
                 {"type": "PlayableParticleSystem", "_particleSytem": "Can_Spray"}]}]})",
          R"({"name": "Frame", "position": [5, 0, 0], "components": [
              {"type": "BoxCollider2D", "size": [1, 0.6]}, {"type": "FixtureFrame"}]})"});
  }
  PaintBottleObj& Can() { return *Get<PaintBottleObj>("Can"); }
  FixtureFrame& Frame() { return *Get<FixtureFrame>("Frame"); }
  void MoveFrame(glm::vec2 at) {
    Named("Frame")->GetTransform().SetPosition(glm::vec3(at, 0.0f));
    Frames(1);
  }
};

TEST_P(SprayPaint, AFrameTakesTheColourOnlyAfterASecondInTheSprayOfAHeldCan) {
  const SprayCase& c = GetParam();
  SprayRoom();
  if (c.held) Can().Despatch(EMsgType::Touch);
  EXPECT_EQ(Can().IsPicking(), c.held);
  MoveFrame({-0.6f, 0.5f});
  EXPECT_EQ(Can().IsPainting(), c.held);
  Frames(int(c.secondsOver * 60.0f) - 1);
  if (c.letGoOver) Can().Despatch(EMsgType::Release);
  MoveFrame({5, 0});
  EXPECT_FALSE(Can().IsPainting());
  Frames(90);
  if (c.painted) EXPECT_EQ(Frame().painted, std::vector<EBikeFrameClolor>{EBikeFrameClolor::Orange});
  else EXPECT_TRUE(Frame().painted.empty());
}

INSTANTIATE_TEST_SUITE_P(Holds, SprayPaint,
                         ::testing::Values(SprayCase{"held over a second", true, 1.2f, false, true},
                                           SprayCase{"held half a second", true, 0.5f, false, false},
                                           SprayCase{"let go before the second", true, 0.8f, true, false},
                                           SprayCase{"not held", false, 2.0f, false, false}),
                         [](const ::testing::TestParamInfo<SprayCase>& info) { return CaseName(info.param.name); });

TEST_F(SprayPaint, LeavingAndComingBackStartsTheSecondOver) {
  SprayRoom();
  Can().Despatch(EMsgType::Touch);
  MoveFrame({-0.6f, 0.5f});
  Frames(40);
  MoveFrame({5, 0});
  MoveFrame({-0.6f, 0.5f});
  Frames(40);
  EXPECT_TRUE(Frame().painted.empty()) << "two visits of under a second each";
  Frames(30);
  EXPECT_EQ(Frame().painted.size(), 1u);
  Can().Despatch(EMsgType::Release);
  EXPECT_FALSE(Can().IsPicking());
}

// The game's own cans, carried by the finger: each paints in its colour.
TEST_F(SprayPaint, TheGamesCansCarriedOntoAFramePaintItInTheirColours) {
  const std::pair<std::string, EBikeFrameClolor> cans[] = {
      {"Red", EBikeFrameClolor::Red}, {"Blue", EBikeFrameClolor::Blue}, {"Green", EBikeFrameClolor::Green}};
  for (const auto& [colour, expected] : cans) {
    SCOPED_TRACE(colour);
    UseGameTemplate("Prefabs/Home/PaintBottle_" + colour);
    Room({FloorBand40(), R"({"name": "Can", "template": "Prefabs/Home/PaintBottle_)" + colour + R"(", "position": [0, -2, 0]})",
          R"({"name": "Frame", "position": [-3, 0, 0], "components": [
              {"type": "BoxCollider2D", "size": [1, 0.6]}, {"type": "FixtureFrame"}]})"});
    PaintBottleObj* can = Get<PaintBottleObj>("Can");
    ASSERT_NE(can, nullptr);
    Down({0, -1.5f});
    EXPECT_TRUE(can->IsPicking());
    // Carried so that the spray, left of the nozzle, covers the frame.
    for (int i = 1; i <= 10; ++i) Move(glm::vec2(0, -1.5f) + glm::vec2(-2.4f, 0.8f) * (float(i) / 10.0f));
    Frames(75);
    EXPECT_EQ(Frame().painted, std::vector<EBikeFrameClolor>{expected});
    Up(glm::vec2(-2.4f, -0.7f));
    EXPECT_FALSE(can->IsPicking());
  }
}

// The real program ---------------------------------------------------------------------------------

// A script's stroke on the drawing board shows in the screenshot and in the dump, with the pen.
class PaintRun : public GameRun {};

TEST_F(PaintRun, AStrokeDrawnByScriptShowsInTheScreenshotAndTheDump) {
  // The game's assets, with the test's own scene beside the game's.
  const std::filesystem::path assets = m_dir / "assets";
  std::filesystem::create_directories(assets / "scenes");
  for (const auto& e : std::filesystem::directory_iterator(PLAYTOWN_ASSETS_DIR))
    if (e.path().filename() != "scenes") std::filesystem::create_directory_symlink(e.path(), assets / e.path().filename());
  std::filesystem::copy_file(std::filesystem::path(PLAYTOWN_ASSETS_DIR).parent_path() / "tests" / "data" / "PaintLab.json",
                             assets / "scenes" / "PaintLab.json");
  // The board stands at (0, -3): its red marker at x -1.35, its canvas from (-1.5, -1.9) to (1.5, 0.1).
  std::ofstream(File("play.txt")) << "wait 3\ntap -1.35 -2.5\nwait 2\ndrag -1 -1 1 -1 20\nwait 3\n";
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(PLAYTOWN_BINARY) +
                          " --offscreen --mute --ad-fail-rate 1 --assets " + assets.string() + " --data-dir " +
                          File("data") + " --scene PaintLab --script " + File("play.txt") + " --dump " + File("d.json") +
                          " --screenshot " + File("shot.png") + " 2>" + File("err.txt") + " >/dev/null";
  ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << std::ifstream(File("err.txt")).rdbuf();
  const json dump = ReadDump("d.json");
  const json* canvas = Named(dump, "DrawingBoard_Canvas");
  ASSERT_NE(canvas, nullptr);
  const json& state = (*canvas)["state"]["Drawable"];
  EXPECT_TRUE(state["penChosen"].get<bool>());
  EXPECT_EQ(state["penWidth"], 4);
  EXPECT_NEAR(state["penColour"][0].get<float>(), 0.9f, 1e-4);
  EXPECT_GT(state["painted"].get<int>(), 4 * 150);

  const Picture shot(File("shot.png"));
  ASSERT_TRUE(shot.Loaded());
  // A camera of size 5 on the 1280 x 720 screen: 72 pixels a unit, (0, 0) in the middle.
  const auto screen = [](glm::vec2 w) { return glm::ivec2(int(640 + w.x * 72), int(360 + w.y * 72)); };
  const auto reddish = [](glm::ivec3 c) { return c.r > 180 && c.g < 90 && c.b < 90; };
  for (float x : {-0.8f, 0.0f, 0.8f}) {
    const glm::ivec2 s = screen({x, -1});
    EXPECT_TRUE(reddish(shot.At(s.x, s.y))) << "on the stroke at x " << x;
  }
  const glm::ivec2 paper = screen({0, -1.5f});
  EXPECT_GT(shot.At(paper.x, paper.y).g, 200) << "the paper under the stroke stays white";
}

}  // namespace
}  // namespace pt::test
