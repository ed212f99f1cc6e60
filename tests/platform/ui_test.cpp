// The UI: layout of rectangles, the scroll view's grid, raycasts through canvases, the finger's
// events (click, enter and exit, drag and drop), the loading bar, text, and a drawn frame.
#include "fixtures/engine_fixture.h"
#include "fixtures/picture.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/draw_order.h"
#include "platform/render/fonts.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_event_system.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// The probes are components built from scene text, so a test has no easy way to hand them a place
// to write. They share this list instead. It outlives each fixture, so the fixture's constructor
// empties it, and a test that plays several cases has to empty it between them.
std::vector<std::string> g_events;

// Records the finger's events on its object as "Name:event".
class UiDragProbe : public Behaviour,
                    public PointerDownHandler,
                    public PointerUpHandler,
                    public BeginDragHandler,
                    public DragHandler,
                    public EndDragHandler {
  PT_COMPONENT(UiDragProbe)
 public:
  // Stops the object's image catching the finger while it is dragged, as the game does so the
  // drop finds what lies under the dragged thing.
  bool letDropThrough = true;
  // The handlers append in the order the event system calls them, so comparing the whole list
  // checks order as well as presence.
  void OnPointerDown(const PointerEventData&) override { Note("down"); }
  void OnPointerUp(const PointerEventData&) override { Note("up"); }
  void OnBeginDrag(const PointerEventData&) override {
    Note("beginDrag");
    // The test can turn this off to see a drop blocked by the dragged item itself. The class name
    // still means the component here, because the helper function of the same name is declared
    // further down.
    if (auto* image = GetGameObject()->GetComponent<Image>(); image && letDropThrough) image->SetRaycastTarget(false);
  }
  void OnDrag(const PointerEventData& e) override {
    Note("drag");
    // The dragged thing follows the finger.
    auto* rt = GetGameObject()->GetComponent<RectTransform>();
    // The delta is in screen pixels while the anchored position is in the parent's units, so it
    // has to be converted first. Adding raw pixels would make the item lag or run ahead wherever a
    // unit is not one pixel.
    rt->SetAnchoredPosition(rt->AnchoredPosition() + rt->ScreenDeltaToParent(e.delta));
  }
  void OnEndDrag(const PointerEventData&) override {
    Note("endDrag");
    // Runs whether or not the target was switched off at the start. The expected order puts the
    // drop before the end of the drag, so the slot has been looked up by the time the item catches
    // the finger again.
    if (auto* image = GetGameObject()->GetComponent<Image>()) image->SetRaycastTarget(true);
  }

 private:
  void Note(const char* what) { g_events.push_back(Name() + ":" + what); }
};

class UiDropProbe : public Behaviour, public DropHandler {
  PT_COMPONENT(UiDropProbe)
 public:
  void OnDrop(const PointerEventData& e) override {
    // Writes the dragged object's name into the event, so a test sees what was dropped as well as
    // where. A drop without a dragged object reads "none" instead of going through a null pointer.
    g_events.push_back(Name() + ":drop(" + (e.pointerDrag ? e.pointerDrag->Name() : std::string("none")) + ")");
  }
};

class UiHoverProbe : public Behaviour, public PointerEnterHandler, public PointerExitHandler {
  PT_COMPONENT(UiHoverProbe)
 public:
  void OnPointerEnter(const PointerEventData&) override { g_events.push_back(Name() + ":enter"); }
  void OnPointerExit(const PointerEventData&) override { g_events.push_back(Name() + ":exit"); }
};

// Pure colours let the drawn-frame test tell the sprites apart from single pixels. Green is twice
// as wide as it is high, so a native size with its sides swapped would show.
constexpr const char* kSprites = R"({
  "Red": {"shape": "box", "size": [1, 1], "fill": "#FF0000"},
  "Blue": {"shape": "box", "size": [1, 1], "fill": "#0000FF"},
  "Green": {"shape": "box", "size": [2, 1], "fill": "#00FF00"}
})";

// Scene text ----------------------------------------------------------------------------------------

std::string V2(glm::vec2 v) {
  // A default stream prints the shortest usual form, so 0.5 and -20 come out as plain JSON
  // numbers. Infinity and NaN would not be valid JSON, so callers pass finite values.
  std::ostringstream o;
  o << "[" << v.x << ", " << v.y << "]";
  return o.str();
}

// A RectTransform entry.
std::string Rt(glm::vec2 pos, glm::vec2 size, glm::vec2 anchorMin = glm::vec2(0.5f), glm::vec2 anchorMax = glm::vec2(0.5f),
               glm::vec2 pivot = glm::vec2(0.5f)) {
  // With both anchors at one point sizeDelta is the size itself. With the anchors apart it is
  // added to the span between them: anchors (0, 0) and (1, 1) with sizeDelta (-20, -20) in a 400 x
  // 200 parent give 380 x 180.
  return R"({"type": "RectTransform", "anchorMin": )" + V2(anchorMin) + R"(, "anchorMax": )" + V2(anchorMax) +
         R"(, "pivot": )" + V2(pivot) + R"(, "anchoredPosition": )" + V2(pos) + R"(, "sizeDelta": )" + V2(size) + "}";
}
// A RectTransform at (x, y) from the parent's bottom-left corner, w x h.
std::string At(float x, float y, float w, float h) { return Rt({x, y}, {w, h}, {0, 0}, {0, 0}, {0, 0}); }

// An object node; `components` is a comma-separated list of component entries.
std::string Obj(const std::string& name, const std::string& components, const std::string& children = "",
                const std::string& extra = "") {
  // The name doubles as the id, so another entry can refer to an object by its name, as the scroll
  // view does with "Content". Names should therefore be unique within a room. `extra` lands right
  // after the id, so it has to start with a comma.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(")" + extra + R"(, "components": [)" + components +
         R"(], "children": [)" + children + "]}";
}
// `more` continues the entry's fields and must start with a comma. From here on this function
// hides the component class of the same name, which is why the tests below write pt::Image for the
// class.
std::string Image(const std::string& more = "") { return R"({"type": "Image", "sprite": "Blue")" + more + "}"; }
std::string ScreenCanvas(const std::string& name, int order, const std::string& children, const std::string& more = "") {
  // `more` goes inside the Canvas entry, for fields such as referenceHeight or overrideSorting.
  // The RectTransform is left at its defaults.
  return Obj(name, R"({"type": "Canvas", "sortingOrder": )" + std::to_string(order) + more + R"(}, {"type": "RectTransform"})",
             children);
}
std::string Join(std::initializer_list<std::string> parts) {
  std::string s;
  // The separator goes in front of a part once something has been written, so a single part gets
  // none. Parts after the first must not be empty, or a stray comma would be left in the JSON.
  for (const std::string& p : parts) s += (s.empty() ? "" : ", ") + p;
  return s;
}

// A test calls Start once, then Room for each scene it needs, then moves the finger and reads
// components by object name. Start has to come first, because the rooms use the sprites and the
// systems it sets up.
class UiTest : public EngineFixture {
 public:
  UiTest() {
    // Scene text names components by type, so the probes must be registered before a room that
    // uses them is loaded.
    ComponentRegistry::Register<UiDragProbe>();
    ComponentRegistry::Register<UiDropProbe>();
    ComponentRegistry::Register<UiHoverProbe>();
    g_events.clear();
    // The click sound belongs to the Button class and not to one button, so it would carry over
    // from test to test. It is cleared here and again in the destructor, which also drops a
    // callback that refers to a finished test's locals.
    Button::SetClickSound({});
  }
  ~UiTest() override { Button::SetClickSound({}); }

  // The render system (headless unless asked) and the event system, in the order the app adds them.
  void Start(RenderMode mode = RenderMode::Headless) {
    // Written before the systems are added, so the sprite file is already in place when anything
    // asks for it.
    WriteFile("sprites/sprites.json", kSprites);
    RenderOptions options;
    options.mode = mode;
    auto render = std::make_unique<RenderSystem>(options);
    // The pointer is taken before the move, since the unique_ptr is empty afterwards. The engine
    // owns the system from then on and m_render only borrows it.
    m_render = render.get();
    GetEngine().AddSystem(std::move(render));
    GetEngine().AddSystem(std::make_unique<UiEventSystem>());
  }
  // The scene: the main camera (72 pixels a world unit, origin in the middle) and these objects.
  bool Room(const std::string& objects) {
    // An orthographic size of 5 shows 10 world units over 720 pixels, hence 72 pixels a unit. The
    // camera entry ends with a comma, so `objects` must hold at least one object. The background
    // is (16, 32, 48) in decimal, which the drawn-frame test looks for.
    return LoadScene("Room", R"({"objects": [{"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#102030"}]}, )" + objects + "]}");
  }

  // Each finger helper feeds one event to finger 0 and runs a whole frame, so the handlers have
  // been called by the time it returns. Two helpers in a row therefore mean two frames.
  void Down(glm::vec2 p) { GetEngine().Frame(kFrame, [&](Input& in) { in.FingerDown(0, p); }); }
  void MoveTo(glm::vec2 p) { GetEngine().Frame(kFrame, [&](Input& in) { in.FingerMove(0, p); }); }
  void Up(glm::vec2 p) { GetEngine().Frame(kFrame, [&](Input& in) { in.FingerUp(0, p); }); }
  void Tap(glm::vec2 p) {
    Down(p);
    Up(p);
  }

  template <class T>
  T* Get(const std::string& name) {
    // Gives null both for a missing object and for a missing component, so a test that is not sure
    // of the scene should assert on the result before using it.
    GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  UiRect CanvasRectOf(const std::string& name) {
    GameObject* go = Named(name);
    if (!go) return {};
    // ElementRect starts from a component, and some targets have an image but no RectTransform, so
    // any component will do. A missing object or rectangle gives an empty UiRect, which then shows
    // up as a failed comparison instead of a crash.
    const Component* any = go->GetComponent<Component>();
    const RectTransform* rt = any ? ElementRect(*any) : nullptr;
    return rt ? rt->CanvasRect() : UiRect{};
  }
  static std::vector<std::string> Hits(glm::vec2 p) {
    std::vector<std::string> names;
    // Keeps the order of RaycastAll, topmost first, and repeats nothing and drops nothing, so the
    // comparisons check the stacking too. It asks about a point directly and needs no finger on
    // the screen.
    for (Component* c : UiEventSystem::RaycastAll(p)) names.push_back(c->Name());
    return names;
  }

  // Null until Start has run, and not owned.
  RenderSystem* m_render = nullptr;
};

void ExpectRect(const UiRect& got, const UiRect& want, const std::string& what) {
  // Each side is compared by itself, so a failure shows which edge is off. The tolerance absorbs
  // float rounding from anchors, pivots and scales.
  EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what;
  EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what;
  EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << what;
  EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << what;
}

// Layout -------------------------------------------------------------------------------------------

struct LayoutCase {
  // Used both as the trace and as the message, so a failure in the loop names its case.
  const char* name;
  std::string inside;  // under the 400 x 200 panel in the middle of the screen: [440, 260]..[840, 460]
  UiRect expected;     // Target's rectangle in canvas units
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotSizeAndParents) {
  Start();
  // The first case, traced: the panel's centre is (640, 360), the offset (10, 20) puts the pivot
  // at (650, 380), and half of 100 x 50 either way gives [600, 355]..[700, 405]. In the scale case
  // Target is 90 x 40 around (640, 360) before scaling, and doubling it about that point gives
  // [550, 320]..[730, 400].
  const std::vector<LayoutCase> cases = {
      {"a point anchor puts the pivot at the offset from it", Obj("Target", Join({Rt({10, 20}, {100, 50}), Image()})),
       {{600, 355}, {700, 405}}},
      {"stretched anchors follow the parent less the margins",
       Obj("Target", Join({Rt({0, 0}, {-20, -20}, {0, 0}, {1, 1}), Image()})), {{450, 270}, {830, 450}}},
      {"a corner anchor with a corner pivot", Obj("Target", Join({At(5, 5, 50, 50), Image()})), {{445, 265}, {495, 315}}},
      {"the top-right pivot sits on the top-right anchor",
       Obj("Target", Join({Rt({0, 0}, {100, 100}, {1, 1}, {1, 1}, {1, 1}), Image()})), {{740, 360}, {840, 460}}},
      {"a bar stretched along the top", Obj("Target", Join({Rt({0, 0}, {0, 40}, {0, 1}, {1, 1}, {0.5f, 1}), Image()})),
       {{440, 420}, {840, 460}}},
      {"nested: anchored inside a stretched parent",
       Obj("Mid", Rt({0, 0}, {-20, -20}, {0, 0}, {1, 1}),
           Obj("Target", Join({Rt({-5, 5}, {30, 30}, {1, 0}, {1, 0}, {1, 0}), Image()}))),
       {{795, 275}, {825, 305}}},
      {"a scale grows the element and its children about its pivot",
       Obj("Mid", Rt({0, 0}, {100, 50}), Obj("Target", Join({Rt({0, 0}, {-10, -10}, {0, 0}, {1, 1}), Image()})),
           R"(, "scale": [2, 2, 1])"),
       {{550, 320}, {730, 400}}},
      {"an object without a RectTransform passes its parent's rectangle on",
       Obj("Plain", "", Obj("Target", Join({Rt({0, 0}, {0, 0}, {0, 0}, {1, 1}), Image()}))), {{440, 260}, {840, 460}}},
      {"an image without a RectTransform fills its parent", Obj("Target", Image()), {{440, 260}, {840, 460}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case loads a fresh room with the same object names, so Target is looked up again after
    // each load and no pointer is kept from one case to the next.
    ASSERT_TRUE(Room(ScreenCanvas("Canvas", 0, Obj("Panel", Rt({0, 0}, {400, 200}), c.inside))));
    ExpectRect(CanvasRectOf("Target"), c.expected, c.name);
  }
}

TEST_F(UiTest, TheReferenceHeightScalesCanvasUnitsOntoTheScreen) {
  Start();
  // A canvas 360 units high fills the 720-pixel screen: a unit is two pixels.
  ASSERT_TRUE(Room(ScreenCanvas("Canvas", 0, Obj("Panel", Join({Rt({0, 0}, {400, 200}), Image()})), R"(, "referenceHeight": 360)")));
  auto* canvas = Get<Canvas>("Canvas");
  // The screen's 720 pixels divided by 360 units give 2. The width follows from the same factor,
  // 1280 / 2 = 640, so the centred 400 x 200 panel starts at ((640 - 400) / 2, (360 - 200) / 2) =
  // (120, 80).
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
  EXPECT_EQ(canvas->Size(), glm::vec2(640, 360));
  auto* panel = Get<RectTransform>("Panel");
  ExpectRect(panel->CanvasRect(), {{120, 80}, {520, 280}}, "canvas units");
  ExpectRect(panel->ScreenRect(), {{240, 160}, {1040, 560}}, "screen pixels");
  EXPECT_TRUE(panel->Contains({250, 170}));
  // Contains takes screen pixels. In canvas units x = 230 would lie inside 120..520, but in pixels
  // the panel starts at 240, so this line tells the two apart.
  EXPECT_FALSE(panel->Contains({230, 170}));
}

TEST_F(UiTest, NativeSizeIsTheSpritesPixelsEvenWhenStretched) {
  Start();
  // "Green" is 2 x 1 world units at 100 pixels each.
  ASSERT_TRUE(Room(ScreenCanvas("Canvas", 0,
                                Obj("Panel", Rt({0, 0}, {400, 200}),
                                    Join({Obj("Point", Join({Rt({0, 0}, {10, 10}), R"({"type": "Image", "sprite": "Green"})"})),
                                          Obj("Stretched", Join({Rt({0, 0}, {-50, -50}, {0, 0}, {1, 1}), R"({"type": "Image", "sprite": "Green"})"})),
                                          Obj("Empty", Join({Rt({0, 0}, {10, 10}), R"({"type": "Image"})"}))})))));
  for (const char* name : {"Point", "Stretched"}) {
    Get<pt::Image>(name)->SetNativeSize();
    // Size is the resulting rectangle and not sizeDelta. Stretched starts at 350 x 150 in its 400
    // x 200 parent, so storing 200 x 100 as its sizeDelta with the anchors left apart would give
    // 600 x 300.
    EXPECT_EQ(Get<RectTransform>(name)->Size(), glm::vec2(200, 100)) << name;
  }
  // Cleared so that the count below covers this one call. An image without a sprite has no native
  // size, so it keeps its rectangle and logs a warning.
  log::ClearCaptured();
  Get<pt::Image>("Empty")->SetNativeSize();
  EXPECT_EQ(Get<RectTransform>("Empty")->Size(), glm::vec2(10, 10));
  EXPECT_EQ(log::WarningCount(), 1);
}

TEST_F(UiTest, BadCanvasFieldsAreLoggedAndKeepTheirDefaults) {
  Start();
  // Three bad fields should give exactly three errors, with the render mode's first. Loading must
  // still succeed, so a bad value costs the field and not the scene.
  ASSERT_TRUE(Room(Obj("Canvas", R"({"type": "Canvas", "renderMode": "sky", "referenceHeight": 0, "pixelsPerUnit": -1})")));
  auto* canvas = Get<Canvas>("Canvas");
  EXPECT_EQ(canvas->RenderMode(), CanvasRenderMode::Screen);
  EXPECT_FLOAT_EQ(canvas->ReferenceHeight(), 720.0f);
  EXPECT_FLOAT_EQ(canvas->PixelsPerUnit(), 100.0f);
  const auto errors = Logged('E');
  ASSERT_EQ(errors.size(), 3u) << log::LastLines();
  EXPECT_NE(errors[0].find("sky"), std::string::npos) << errors[0];
  // A canvas without a RectTransform of its own still fills the screen.
  EXPECT_EQ(canvas->Size(), glm::vec2(1280, 720));
}

TEST_F(UiTest, ScreenCornersAreCameraWorldPointsAndWorldCanvasesFollowTheirObject) {
  Start();
  const std::string world = Obj("Board",
                                R"({"type": "Canvas", "renderMode": "world", "sortingOrder": 7}, )" + Rt({0, 0}, {200, 100}),
                                Obj("Sign", Join({Rt({0, 0}, {0, 0}, {0, 0}, {1, 1}), Image()})), R"(, "position": [2, 1, 0])");
  ASSERT_TRUE(Room(Join({ScreenCanvas("Canvas", 0, Obj("Panel", Join({At(100, 200, 300, 100), Image()}))), world})));
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);

  const auto corners = Get<RectTransform>("Panel")->GetWorldCorners();
  // GetWorldCorners goes round the rectangle from the bottom left: bottom left, top left, top
  // right, bottom right. The default reference height equals the screen's height, so the panel's
  // canvas units are also pixels and can be given to the camera directly.
  const glm::vec2 screen[4] = {{100, 200}, {100, 300}, {400, 300}, {400, 200}};
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 expected = cam->ScreenToWorldPoint(glm::vec3(screen[i], 0.0f));
    EXPECT_NEAR(corners[size_t(i)].x, expected.x, 1e-4f) << i;
    EXPECT_NEAR(corners[size_t(i)].y, expected.y, 1e-4f) << i;
  }

  // 200 x 100 canvas units at 100 a world unit, centred on the object at (2, 1).
  const auto sign = Get<RectTransform>("Sign")->GetWorldCorners();
  // Corners 0 and 2 are opposite, so these two fix the whole rectangle. The board is 2 x 1 world
  // units, so it reaches from 1 to 3 across and from 0.5 to 1.5 up.
  EXPECT_NEAR(sign[0].x, 1.0f, 1e-4f);
  EXPECT_NEAR(sign[0].y, 0.5f, 1e-4f);
  EXPECT_NEAR(sign[2].x, 3.0f, 1e-4f);
  EXPECT_NEAR(sign[2].y, 1.5f, 1e-4f);
  const glm::vec2 middle(cam->WorldToScreenPoint({2, 1, 0}));
  EXPECT_TRUE(Get<RectTransform>("Sign")->Contains(middle));
  // The sign's right edge is at x = 3, so 3.2 is just past it.
  EXPECT_FALSE(Get<RectTransform>("Sign")->Contains(glm::vec2(cam->WorldToScreenPoint({3.2f, 1, 0}))));

  // The world canvas's image is a renderer of the world's draw list at the canvas's order.
  const DrawList list = CollectDrawList(GetEngine());
  // An image is itself a Renderer, so it can be looked for in the list by address.
  const auto* image = Get<pt::Image>("Sign");
  bool found = false;
  for (Renderer* r : list.renderers)
    if (r == image) found = true;
  EXPECT_TRUE(found);
  EXPECT_EQ(image->SortingOrder(), 7);
  Get<Canvas>("Board")->SetSortingOrder(-2);
  // The image takes its order from the canvas when asked, so a change on the canvas shows without
  // a reload or another frame.
  EXPECT_EQ(image->SortingOrder(), -2);
}

// The grid ---------------------------------------------------------------------------------------

std::string Cells(int n, const std::string& more = "") {
  std::string s;
  // The cells ask for 10 x 10, which differs from the grid's cell size on purpose of the check:
  // the expected rectangles are 100 x 50, so the grid has to override the size.
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + Obj("C" + std::to_string(i), Join({Rt({0, 0}, {10, 10}), Image()}) + more);
  return s;
}
// A scroll view at (100, 100), 220 x 200, its content holding `cells`.
std::string ScrollView(const std::string& grid, const std::string& cells) {
  // `grid` continues the ScrollRect entry, so it starts with a comma, as in ", \"columns\": 2".
  // The content object is found by its id and begins with no size of its own.
  return ScreenCanvas("Canvas", 0,
                      Obj("Scroll", Join({At(100, 100, 220, 200), Image(), R"({"type": "ScrollRect", "content": "Content", "cellSize": [100, 50], "spacing": [10, 5])" + grid + "}"}),
                          Obj("Content", Rt({0, 0}, {0, 0}), cells)));
}

TEST_F(UiTest, TheContentLaysItsChildrenOutInAGridInChildOrder) {
  Start();
  struct GridCase {
    const char* name;
    std::string grid;
    std::vector<glm::ivec2> cells;  // column, row of C0, C1 ...
  };
  const std::vector<GridCase> cases = {
      {"rows of two cells from the top-left", R"(, "columns": 2)", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
      {"columns of two cells when rows are fixed", R"(, "rows": 2)", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
  };
  // Cell (column, row) of the grid, in canvas units.
  auto cell = [](glm::ivec2 c) {
    // A step is the cell plus the spacing, 100 + 10 across and 50 + 5 down. The viewport's top is
    // at 300, so the first row's bottom is at 250. Cell (1, 1) starts at (210, 195).
    const glm::vec2 min(100.0f + 110.0f * float(c.x), 250.0f - 55.0f * float(c.y));
    return UiRect{min, min + glm::vec2(100, 50)};
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Room(ScrollView(c.grid, Cells(5))));
    for (size_t i = 0; i < c.cells.size(); ++i) ExpectRect(CanvasRectOf("C" + std::to_string(i)), cell(c.cells[i]), "C" + std::to_string(i));

    // A destroyed child leaves the grid at once: the cells after it close up in the same frame.
    GetEngine().Destroy(Named("C1"));
    // A hidden child gives up its place just like a destroyed one. C0, C2 and C4 are left, so C2
    // takes the second place and C4 the third. No frame runs in between, so the layout has to be
    // up to date whenever it is read.
    Named("C3")->SetActive(false);
    EXPECT_EQ(Get<ScrollRect>("Scroll")->CellCount(), 3);
    ExpectRect(CanvasRectOf("C2"), cell(c.cells[1]), "C2 after C1 went");
    ExpectRect(CanvasRectOf("C4"), cell(c.cells[2]), "C4 after C1 went and C3 hid");
  }
}

TEST_F(UiTest, ADragScrollsTheGridWithinItsEndsAndClipsWhatLeavesTheViewport) {
  Start();
  // Ten cells in rows of two: five rows, 270 units of content in a 200-unit viewport.
  ASSERT_TRUE(Room(ScrollView(R"(, "columns": 2)", Cells(10))));
  auto* scroll = Get<ScrollRect>("Scroll");
  // Five rows of 50 with four gaps of 5 make 270, and 270 - 200 leaves 70 to scroll.
  EXPECT_FLOAT_EQ(scroll->MaxScroll(), 70.0f);
  // C2 sits in the first column of the second row, [100, 195]..[200, 245], so the press at (150,
  // 200) lands on it. The button is there to show that pressing and scrolling can begin at the
  // same point.
  ASSERT_NE(Named("C2")->AddComponent<Button>(), nullptr);
  int clicks = 0;
  Get<Button>("C2")->OnClick().Add([&] { ++clicks; });

  // Down on C2, then up by 15 and 15 pixels: the first move passes the threshold.
  Down({150, 200});
  EXPECT_TRUE(Get<Button>("C2")->IsPressed());
  MoveTo({150, 215});
  EXPECT_FALSE(Get<Button>("C2")->IsPressed()) << "a drag lets go of the pressed button";
  MoveTo({150, 230});
  Up({150, 230});
  // Both moves count, 15 + 15. The distance that went into passing the threshold is not lost when
  // the drag begins.
  EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 30.0f);
  EXPECT_EQ(clicks, 0) << "a drag is never a click";
  ExpectRect(CanvasRectOf("C0"), {{100, 280}, {200, 330}}, "C0 moved up by 30");

  // C0 now reaches above the viewport: the part outside catches nothing, the part inside does.
  EXPECT_EQ(Hits({150, 320}), std::vector<std::string>{});
  // The viewport ends at y = 300 and C0 now covers 280 to 330, so 290 is inside both. The scroll
  // view's own image lies behind the cell and is hit second.
  EXPECT_EQ(Hits({150, 290}), (std::vector<std::string>{"C0", "Scroll"}));

  // Dragging far past the end stops at it; removing cells pulls the scroll back in.
  Down({150, 200});
  // From 30 a pull of 300 more would reach 330, so the result below shows the limit and not the
  // distance.
  MoveTo({150, 500});
  Up({150, 500});
  EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 70.0f);
  // Six cells are left in three rows, 3 * 50 + 2 * 5 = 160, which fits in 200. The maximum is then
  // 0 and not -40, and the position follows it without another frame.
  for (int i = 6; i < 10; ++i) GetEngine().Destroy(Named("C" + std::to_string(i)));
  EXPECT_FLOAT_EQ(scroll->MaxScroll(), 0.0f);
  EXPECT_FLOAT_EQ(scroll->ScrollPosition(), 0.0f);
}

// Raycasts ----------------------------------------------------------------------------------------

struct RaycastCase {
  const char* name;
  std::string objects;
  glm::vec2 point;
  std::vector<std::string> expected;  // topmost first
};

TEST_F(UiTest, RaycastsGoFromTheTopCanvasDownChildrenBeforeParents) {
  Start();
  // Covers 100 to 300 both ways, so (150, 150) is inside it and (350, 150) is to its right.
  const std::string box = At(100, 100, 200, 200);
  const std::vector<RaycastCase> cases = {
      {"the canvas of the higher order is on top",
       Join({ScreenCanvas("High", 5, Obj("B", Join({box, Image()}))), ScreenCanvas("Low", 0, Obj("A", Join({box, Image()})))}),
       {150, 150}, {"B", "A"}},
      {"of equal orders the later canvas is on top",
       Join({ScreenCanvas("First", 0, Obj("A", Join({box, Image()}))), ScreenCanvas("Second", 0, Obj("B", Join({box, Image()})))}),
       {150, 150}, {"B", "A"}},
      {"children over their parent, later siblings over earlier",
       ScreenCanvas("Canvas", 0,
                    Obj("Parent", Join({box, Image()}),
                        Join({Obj("Early", Join({At(0, 0, 100, 100), Image()})), Obj("Late", Join({At(0, 0, 100, 100), Image()}))}))),
       {150, 150}, {"Late", "Early", "Parent"}},
      {"an element that does not catch rays lets the finger through",
       ScreenCanvas("Canvas", 0,
                    Join({Obj("Below", Join({box, Image()})), Obj("Above", Join({box, Image(R"(, "raycastTarget": false)")}))})),
       {150, 150}, {"Below"}},
      {"a disabled image and an inactive object catch nothing",
       ScreenCanvas("Canvas", 0,
                    Join({Obj("Below", Join({box, Image()})), Obj("Hidden", Join({box, Image(R"(, "enabled": false)")})),
                          Obj("Off", Join({box, Image()}), "", R"(, "active": false)")})),
       {150, 150}, {"Below"}},
      {"outside every element nothing is hit", ScreenCanvas("Canvas", 0, Obj("A", Join({box, Image()}))), {350, 150}, {}},
      {"text and a bare button catch the finger too",
       ScreenCanvas("Canvas", 0,
                    Join({Obj("Label", Join({box, R"({"type": "Text", "text": "Hi"})"})),
                          Obj("HitArea", Join({box, R"({"type": "Button"})"}))})),
       {150, 150}, {"HitArea", "Label"}},
      {"screen canvases are over world canvases",
       Join({Obj("Board", R"({"type": "Canvas", "renderMode": "world", "sortingOrder": 50}, )" + Rt({0, 0}, {200, 200}),
                 Obj("World", Join({Rt({0, 0}, {0, 0}, {0, 0}, {1, 1}), Image()}))),
             ScreenCanvas("Canvas", 0, Obj("Screen", Join({At(600, 320, 80, 80), Image()})))}),
       {640, 360}, {"Screen", "World"}},
      {"a nested canvas with its own sorting rises above a higher canvas; without, it stays in its parent",
       Join({ScreenCanvas("Middle", 3, Obj("M", Join({box, Image()}))),
             ScreenCanvas("Low", 0,
                          Join({Obj("Pop", Join({R"({"type": "Canvas", "overrideSorting": true, "sortingOrder": 10})", box}),
                                    Obj("P", Join({Rt({0, 0}, {0, 0}, {0, 0}, {1, 1}), Image()}))),
                                Obj("Inner", Join({R"({"type": "Canvas", "sortingOrder": 99})", box}),
                                    Obj("I", Join({Rt({0, 0}, {0, 0}, {0, 0}, {1, 1}), Image()})))}))}),
       {150, 150}, {"P", "M", "I"}},
  };
  for (const RaycastCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Room(c.objects));
    EXPECT_EQ(Hits(c.point), c.expected);
    // Asking for hits at a point must not look like a finger on the UI, so this stays false even
    // where the query found elements.
    EXPECT_EQ(GetEngine().GetInput().IsPointerOverUi(), false) << "no finger";
  }
}

// The finger's events -------------------------------------------------------------------------------

// Two buttons side by side: A at 100..200, B at 300..400, both 100..200 high; A has a label.
std::string TwoButtons() {
  // The label is stretched over the whole of A and text catches the finger, so a touch on A hits
  // the label first and has to find its way up to the button.
  const std::string button = R"({"type": "Button"})";
  return ScreenCanvas("Canvas", 0,
                      Join({Obj("A", Join({At(100, 100, 100, 100), Image(), button, R"({"type": "UiHoverProbe"})"}),
                                Obj("Label", Join({Rt({0, 0}, {0, 0}, {0, 0}, {1, 1}), R"({"type": "Text", "text": "A"})"}))),
                            Obj("B", Join({At(300, 100, 100, 100), Image(), button, R"({"type": "UiHoverProbe"})"}))}));
}

TEST_F(UiTest, AClickNeedsTheFingerDownAndUpOnTheSameButton) {
  Start();
  struct ClickCase {
    const char* name;
    std::function<void(UiTest&)> play;
    std::vector<std::string> expected;
  };
  // `label` is the same point as `a`, since the label covers the button completely. The separate
  // name only says what the case is about.
  const glm::vec2 a(150, 150), b(350, 150), empty(250, 150), label(150, 150);
  // The sound comes before the button's listeners, and a press that does not count makes no sound
  // either. Moving far away does not spoil a click as long as the finger comes back; in the scroll
  // view test it does, because there a drag takes over.
  const std::vector<ClickCase> cases = {
      {"down and up on A", [&](UiTest& t) { t.Tap(a); }, {"sound", "A"}},
      {"down on the label, up on A: the label's button clicks", [&](UiTest& t) { t.Down(label); t.Up(a + glm::vec2(40, 40)); },
       {"sound", "A"}},
      {"down on A, up on B", [&](UiTest& t) { t.Down(a); t.MoveTo(b); t.Up(b); }, {}},
      {"down on A, off and back, up on A", [&](UiTest& t) { t.Down(a); t.MoveTo(empty); t.MoveTo(a); t.Up(a); }, {"sound", "A"}},
      {"down on nothing, up on A", [&](UiTest& t) { t.Down(empty); t.MoveTo(a); t.Up(a); }, {}},
      {"A not interactable", [&](UiTest& t) { t.Get<Button>("A")->SetInteractable(false); t.Tap(a); }, {}},
      {"A hidden: the finger goes through", [&](UiTest& t) { t.Get<Button>("A")->Hide(); t.Tap(a); }, {}},
      {"hidden and shown again", [&](UiTest& t) { t.Get<Button>("A")->Hide(); t.Get<Button>("A")->Show(); t.Tap(a); }, {"sound", "A"}},
      {"the app paused while the finger is down",
       [&](UiTest& t) {
         // Pausing drops the press, and no finger-up follows. The extra frames give a late click
         // the chance to show itself.
         t.Down(a);
         t.GetEngine().SetPaused(true);
         t.GetEngine().SetPaused(false);
         t.Frames(2);
       },
       {}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Room(TwoButtons()));
    std::vector<std::string> heard;
    // Holds a reference to this pass's `heard`, so it is taken off at the end of the pass, before
    // the vector goes away.
    Button::SetClickSound([&] { heard.push_back("sound"); });
    Get<Button>("A")->OnClick().Add([&] { heard.push_back("A"); });
    Get<Button>("B")->OnClick().Add([&] { heard.push_back("B"); });
    c.play(*this);
    EXPECT_EQ(heard, c.expected);
    Button::SetClickSound({});
  }

  // A listener taken off hears nothing more.
  ASSERT_TRUE(Room(TwoButtons()));
  int clicks = 0;
  // The id returned by Add is the only handle for taking the listener off again, so it has to be
  // kept.
  const CallbackId id = Get<Button>("A")->OnClick().Add([&] { ++clicks; });
  Tap(a);
  Get<Button>("A")->OnClick().Remove(id);
  Tap(a);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, EnterAndExitFollowTheFingerAndThePressedLookOnlyWhileOnTheButton) {
  Start();
  ASSERT_TRUE(Room(TwoButtons()));
  auto* image = Get<pt::Image>("A");
  Down({150, 150});
  EXPECT_TRUE(GetEngine().GetInput().IsPointerOverUi());
  EXPECT_EQ(image->Tint(), Button::kPressedTint);
  MoveTo({160, 160});  // still on A's label: no exit from A
  // The gap between the buttons, where no element lies. The finger is still down, so A remains the
  // pressed button but loses the look.
  MoveTo({250, 150});
  EXPECT_EQ(image->Tint(), glm::vec4(1.0f)) << "off the button it looks normal";
  EXPECT_FALSE(GetEngine().GetInput().IsPointerOverUi());
  MoveTo({150, 150});
  EXPECT_EQ(image->Tint(), Button::kPressedTint) << "back on it looks pressed again";
  MoveTo({350, 150});
  Up({350, 150});
  EXPECT_EQ(image->Tint(), glm::vec4(1.0f));
  // Moving within A gives no second enter, even though the label is the element hit. The last exit
  // comes from lifting the finger, because a lifted finger is over nothing.
  EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:exit", "A:enter", "A:exit", "B:enter", "B:exit"}));

  // The tint is read straight after the call, so it has to change without waiting for a frame.
  Get<Button>("B")->SetInteractable(false);
  EXPECT_EQ(Get<pt::Image>("B")->Tint(), Button::kDisabledTint);
}

std::string DragScene() {
  // Item comes after Slot among the children, so it is on top once it has been dragged over it.
  return ScreenCanvas("Canvas", 0,
                      Join({Obj("Slot", Join({At(600, 100, 200, 200), Image(), R"({"type": "UiDropProbe"})"})),
                            Obj("Item", Join({At(100, 100, 100, 100), Image(), R"({"type": "UiDragProbe"})"}))}));
}

TEST_F(UiTest, DragAndDropComeInOrderWithTheDropBeforeTheEndOfTheDrag) {
  Start();
  struct DragCase {
    const char* name;
    bool letDropThrough;
    std::vector<glm::vec2> path;  // down at the first point, moves, up at the last
    std::vector<std::string> expected;
  };
  // In the first case the move to 155 is only 5 pixels and reports nothing. The move to 400 passes
  // the threshold and gives both beginDrag and the first drag, and the move to 700 gives the
  // second. In the last case Item has followed the finger to [650, 150]..[750, 250], so it covers
  // the slot at (700, 200).
  const std::vector<DragCase> cases = {
      {"dropped on the slot", true, {{150, 150}, {155, 150}, {400, 150}, {700, 200}, {700, 200}},
       {"Item:down", "Item:beginDrag", "Item:drag", "Item:drag", "Item:up", "Slot:drop(Item)", "Item:endDrag"}},
      {"released over nothing: no drop", true, {{150, 150}, {400, 150}, {400, 500}},
       {"Item:down", "Item:beginDrag", "Item:drag", "Item:drag", "Item:up", "Item:endDrag"}},
      {"moves under the threshold are no drag", true, {{150, 150}, {155, 150}, {159, 150}, {159, 150}}, {"Item:down", "Item:up"}},
      {"a dragged item still catching rays hides the slot from the drop", false,
       {{150, 150}, {700, 200}, {700, 200}}, {"Item:down", "Item:beginDrag", "Item:drag", "Item:up", "Item:endDrag"}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Room(DragScene()));
    // Set after loading, because each room brings a new probe with the default value.
    Get<UiDragProbe>("Item")->letDropThrough = c.letDropThrough;
    g_events.clear();
    Down(c.path.front());
    // Plays only the points between the first and the last, which are the press and the release. A
    // path of two points would have no moves.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) MoveTo(c.path[i]);
    Up(c.path.back());
    EXPECT_EQ(g_events, c.expected);
  }
}

// The loading bar and text -------------------------------------------------------------------------

TEST_F(UiTest, TheLoadingBarFillsFromTheLeftAndKeepsWithinNoneAndAll) {
  Start();
  ASSERT_TRUE(Room(ScreenCanvas("Canvas", 0,
                                Obj("Bar", Join({At(100, 100, 400, 40), R"({"type": "LoadingBar", "sprite": "Green", "progress": 0.5})"})))));
  auto* bar = Get<LoadingBar>("Bar");
  ASSERT_NE(bar, nullptr);
  ExpectRect(bar->FilledCanvasRect(), {{100, 100}, {300, 140}}, "half from the scene");
  struct Fill {
    float set, shown;
  };
  // Values beyond either end are held to 0 and 1, so 1.5 shows the full 400 units and -1 shows
  // none.
  for (const Fill f : {Fill{0.25f, 0.25f}, Fill{1.0f, 1.0f}, Fill{1.5f, 1.0f}, Fill{-1.0f, 0.0f}, Fill{0.0f, 0.0f}}) {
    bar->SetProgress(f.set);
    EXPECT_FLOAT_EQ(bar->Progress(), f.shown) << f.set;
    EXPECT_FLOAT_EQ(bar->FilledCanvasRect().Size().x, 400.0f * f.shown) << f.set;
  }
  log::ClearCaptured();
  // NaN compares false with everything, so a plain comparison against the ends can let it through.
  // The bar has to read 0 and warn once, and the log was cleared so that the count belongs to this
  // call.
  bar->SetProgress(std::nanf(""));
  EXPECT_FLOAT_EQ(bar->Progress(), 0.0f);
  EXPECT_EQ(log::WarningCount(), 1);
}

TEST_F(UiTest, TextLinesAreAlignedInTheRectangleAtTheFontSize) {
  // Measuring text needs a real font, so a machine without one skips the test and does not fail
  // it.
  if (!Fonts().HasTextFont()) GTEST_SKIP() << "DejaVu Sans is not installed";
  Start();
  struct TextCase {
    int alignment;
    float left, top;  // where the first line starts, for a line `w` wide and two lines of 40
  };
  ASSERT_TRUE(Room(ScreenCanvas("Canvas", 0, Obj("Label", Join({At(100, 100, 400, 200), R"({"type": "Text", "text": "Hi\nHi", "fontSize": 40})"})))));
  auto* text = Get<pt::Text>("Label");
  ASSERT_NE(text, nullptr);
  // Measured and not written as a number, so the expected positions hold whatever widths the font
  // gives.
  const float w = float(Fonts().MeasureText("Hi", 40.0f).x);
  // By the positions expected, 0 is top left, 4 the centre and 8 bottom right. The label spans 100
  // to 500 across and 100 to 300 up, and two lines take 80, so the first line's top is at 300, at
  // 200 + 40 = 240, or at 100 + 80 = 180.
  for (const TextCase& c : {TextCase{0, 100, 300}, TextCase{4, 300 - 0.5f * w, 240}, TextCase{8, 500 - w, 180}}) {
    text->SetAlignment(TextAlignment(c.alignment));
    const std::vector<UiRect> lines = text->LineCanvasRects();
    ASSERT_EQ(lines.size(), 2u);
    ExpectRect(lines[0], {{c.left, c.top - 40}, {c.left + w, c.top}}, "first line, alignment " + std::to_string(c.alignment));
    ExpectRect(lines[1], {{c.left, c.top - 80}, {c.left + w, c.top - 40}}, "second line");
  }
  // The first text among a button's children is its label.
  text->SetText("🍜 Soup");
  // The search starts at the canvas and goes down to the label. The text must come back byte for
  // byte, including the character outside ASCII.
  EXPECT_EQ(Named("Canvas")->GetComponentInChildren<pt::Text>()->GetText(), "🍜 Soup");
}

// Wrapping, measured by a font where every character is 10 wide.
struct WrapCase {
  // Becomes part of the test's name, where GoogleTest accepts only letters and digits, so no
  // spaces here.
  const char* name;
  const char* text;
  float width;
  std::vector<std::string> lines;
};

// WrapLines is given its measuring function, so these cases need neither an engine nor a font.
class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, BreaksAtSpacesToFitTheWidth) {
  const WrapCase& c = GetParam();
  // The width counts bytes, which equals characters because the cases are plain ASCII. With a
  // width of 90, "feed the" takes 80 and adding " cat" would take 120, so the line breaks there. A
  // line exactly as wide as the limit fits, and a word wider than the limit stands alone and
  // uncut.
  EXPECT_EQ(pt::Text::WrapLines(c.text, c.width, [](std::string_view s) { return 10.0f * float(s.size()); }), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TextWrap,
    ::testing::Values(WrapCase{"Fits", "feed the cat", 120, {"feed the cat"}},
                      WrapCase{"Breaks", "feed the cat now", 90, {"feed the", "cat now"}},
                      WrapCase{"ExactFit", "feed the", 80, {"feed the"}},
                      WrapCase{"LongWordAlone", "a watermelon slice", 50, {"a", "watermelon", "slice"}},
                      WrapCase{"KeepsNewlines", "one two\nthree", 70, {"one two", "three"}},
                      WrapCase{"KeepsEmptyLines", "a\n\nb", 10, {"a", "", "b"}},
                      WrapCase{"DoubleSpaces", "a  b  c", 30, {"a b", "c"}},
                      WrapCase{"NoWidthNoBreak", "feed the cat", std::numeric_limits<float>::infinity(), {"feed the cat"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(UiTest, AWrappingLabelBreaksItsTextToTheRectanglesWidth) {
  if (!Fonts().HasTextFont()) GTEST_SKIP() << "DejaVu Sans is not installed";
  Start();
  ASSERT_TRUE(Room(ScreenCanvas("Canvas", 0, Obj("Label", Join({At(100, 100, 300, 200),
      R"({"type": "Text", "text": "Turn on the red radio and listen to the music", "fontSize": 30, "wrap": true})"})))));
  auto* text = Get<pt::Text>("Label");
  ASSERT_NE(text, nullptr);
  const std::vector<UiRect> lines = text->LineCanvasRects();
  // Only a lower bound, since where the lines break depends on the font's widths.
  ASSERT_GE(lines.size(), 2u);
  for (const UiRect& l : lines) {
    EXPECT_LE(l.max.x - l.min.x, 300.0f);
    EXPECT_FLOAT_EQ(l.max.y - l.min.y, 30.0f);
  }
  // The text has no newline of its own, so without wrapping a single line is left, however far it
  // runs past the rectangle.
  text->SetWrap(false);
  EXPECT_EQ(text->LineCanvasRects().size(), 1u) << "without wrapping it is one long line";
}

// A drawn frame --------------------------------------------------------------------------------------

using pt::test::Picture;

bool Near(glm::ivec3 got, glm::ivec3 want, int tolerance = 3) {
  // Compares channel by channel, so a difference in one cannot be made up by another. The small
  // tolerance allows for rounding in drawing.
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance;
}

TEST_F(UiTest, AScreenCanvasDrawsAButtonWithItsLabelOverTheWorldAndClipsItsScrollView) {
  // The last argument keeps a driver already chosen in the environment. It must be set before
  // Start, because SDL reads it when its video part starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Start(RenderMode::Offscreen);
  // The rest reads pixels, so it makes no sense to go on if the renderer ended up in another mode.
  ASSERT_EQ(m_render->Mode(), RenderMode::Offscreen);
  // A red square in the middle of the world; over it a blue button with a white "OK", and a
  // world-canvas green sign left of it, which the button's canvas does not cover.
  const std::string label = Obj("Label", Join({Rt({0, 0}, {0, 0}, {0, 0}, {1, 1}), R"({"type": "Text", "text": "OK", "fontSize": 60, "color": "#FFFFFF"})"}));
  // The square is 3 units, 216 pixels, wide, so it covers x from 532 to 748 and shows 8 pixels to
  // the left of the button at 540. Its order of 100 does not lift it over the screen canvas of
  // order 0. The sign is 72 pixels wide around x = 640 - 4 * 72 = 352.
  ASSERT_TRUE(Room(Join({R"({"name": "Square", "components": [{"type": "SpriteRenderer", "sprite": "Red", "sortingOrder": 100}], "scale": [3, 3, 1]})",
                         Obj("Board", R"({"type": "Canvas", "renderMode": "world", "sortingOrder": 200}, )" + Rt({0, 0}, {100, 100}),
                             Obj("Sign", Join({Rt({0, 0}, {0, 0}, {0, 0}, {1, 1}), R"({"type": "Image", "sprite": "Green"})"})),
                             R"(, "position": [-4, 0, 0])"),
                         ScreenCanvas("Canvas", 0,
                                      Join({Obj("Ok", Join({At(540, 310, 200, 100), Image(), R"({"type": "Button"})"}), label),
                                            // Cells 150 high in a 200-high viewport: the second reaches below it.
                                            Obj("Scroll", Join({At(900, 100, 200, 200), R"({"type": "ScrollRect", "content": "List", "cellSize": [200, 150]})"}),
                                                Obj("List", Rt({0, 0}, {0, 0}), Cells(2)))}))})));
  // The screenshot needs a drawn frame, and loading the room does not stand in for one.
  Frames(1);
  const std::string shot = (Dir() / "ui.png").string();
  ASSERT_TRUE(m_render->SaveScreenshot(shot));
  {
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded());
    // Picture coordinates run from the bottom left like the screen's. The point is 5 pixels inside
    // the button's corner, away from the letters in the middle.
    EXPECT_TRUE(Near(picture.At(545, 315), {0, 0, 255})) << "the button's corner";
    EXPECT_TRUE(Near(picture.At(536, 360), {255, 0, 0})) << "the world beside it";
    EXPECT_TRUE(Near(picture.At(640 - 288, 360), {0, 255, 0})) << "the world canvas's sign";
    EXPECT_TRUE(Near(picture.At(100, 600), {16, 32, 48})) << "the background";
    EXPECT_TRUE(Near(picture.At(1000, 120), {0, 0, 255})) << "the second cell inside the viewport";
    EXPECT_TRUE(Near(picture.At(1000, 60), {16, 32, 48})) << "the second cell clipped below the viewport";
    // Some of the label's pixels are white.
    int white = 0;
    // The edges of letters are blended with the blue behind them, so the count takes only nearly
    // white pixels. It asks for 100 of the 9600 in this area, which leaves room for differences
    // between fonts.
    for (int x = 560; x < 720; ++x)
      for (int y = 330; y < 390; ++y) white += Near(picture.At(x, y), {255, 255, 255}, 20);
    EXPECT_GT(white, 100);
  }
  // Held down, the button looks darker.
  Down({545, 315});
  // Down has already run a frame, so the picture shows the pressed look. It goes to the same file,
  // and the braces above have ended the first picture by then.
  ASSERT_TRUE(m_render->SaveScreenshot(shot));
  const Picture pressed(shot);
  // The pressed tint darkens the blue from 255 to about 199, while red and green stay at 0.
  EXPECT_TRUE(Near(pressed.At(545, 315), {0, 0, 199}, 4));
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

}  // namespace
}  // namespace pt::test
