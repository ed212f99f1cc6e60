// The view: panning by drag and towards an edge, always inside the room.
#include "core/input/touch_highlight.h"
#include "game/game_fixture.h"
#include "navigation/camera.h"
#include "platform/input/pan_zoom_camera.h"

namespace pt::test {
namespace {

// A room 30 units wide around a camera that sees 17.8 × 10.
std::string Room(const std::string& panFields = "", float roomWidth = 30.0f) {
  // The view is 10 units high, as is the room, so only sideways panning is possible. Inertia is 0
  // so that the view stops with the finger and positions can be compared exactly. panFields is
  // pasted in right after that field, so it has to begin with a comma.
  return SceneOf({R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "orthographicSize": 5},
                       {"type": "PanZoomCamera", "bounds": "Bounds", "inertia": 0)" + panFields + R"(},
                       {"type": "CameraMgr"},
                       {"type": "CameraMovement", "roomCollider": "Bounds"}]})",
                  R"({"name": "Bounds", "id": "Bounds", "components": [{"type": "BoxCollider2D", "size": [)" +
                      std::to_string(roomWidth) + R"(, 10], "isTrigger": true}]})",
                  R"({"name": "Touch", "components": [{"type": "TouchEventManager"}]})",
                  Prop("Cup", {3, -3}, {1, 1}, "", R"(, {"type": "TouchHighlight"})")});
}

class CameraTest : public GameFixture {
 protected:
  float CamX() { return Named("Main Camera")->GetTransform().Position().x; }
  // Takes screen pixels, not world units. Down, each step and up get a frame of their own, and the
  // last step lands exactly on "to", so the release adds no movement. It needs at least one step,
  // or the finger never moves while down.
  void DragScreen(glm::vec2 from, glm::vec2 to, int steps) {
    FrameWith([&](Input& in) { in.FingerDown(0, from); });
    for (int i = 1; i <= steps; ++i) {
      const glm::vec2 p = from + (to - from) * (float(i) / float(steps));
      FrameWith([&](Input& in) { in.FingerMove(0, p); });
    }
    FrameWith([&](Input& in) { in.FingerUp(0, to); });
  }
};

TEST_F(CameraTest, DraggingEmptySpaceMovesTheViewWithTheFinger) {
  ASSERT_TRUE(LoadScene("Room", Room()));
  Frames(1);
  // 128 px left at 72 px per unit: the view moves 128/72 units right.
  DragScreen({640, 500}, {512, 500}, 4);
  EXPECT_NEAR(CamX(), 128.0f / 72.0f, 1e-3f);
}

TEST_F(CameraTest, ADragThatStartsOnATouchedObjectLeavesTheViewAlone) {
  ASSERT_TRUE(LoadScene("Room", Room()));
  Frames(1);
  const glm::vec2 cup = Screen({3, -3});
  // On empty space these 200 px would pan the view by 200/72, about 2.8 units, so an unchanged x
  // means that the cup kept the drag.
  DragScreen(cup, cup - glm::vec2(200, 0), 4);
  EXPECT_FLOAT_EQ(CamX(), 0.0f);
}

TEST_F(CameraTest, SwitchedOffInTheFingerDownFrameTheDragDoesNotPan) {
  ASSERT_TRUE(LoadScene("Room", Room()));
  Frames(1);
  FrameWith([&](Input& in) {
    in.FingerDown(0, {640, 500});
    PanZoomCamera::Main()->SetPanByDrag(false);
  });
  // Panning is on again before the first move, so what keeps the view still is that the drag began
  // while it was off, not the switch itself.
  PanZoomCamera::Main()->SetPanByDrag(true);
  for (int i = 1; i <= 4; ++i) FrameWith([&](Input& in) { in.FingerMove(0, {640.0f - 50 * i, 500}); });
  EXPECT_FLOAT_EQ(CamX(), 0.0f);
}

TEST_F(CameraTest, TheViewStaysInsideTheRoomAndANarrowRoomIsCentred) {
  ASSERT_TRUE(LoadScene("Room", Room()));
  Frames(1);
  // 1200 px would be 16.7 units, but half the room less half the view is 15 - 8.89 = 6.11, and the
  // view must stop there.
  DragScreen({1200, 500}, {0, 500}, 10);  // far more than the room allows
  EXPECT_NEAR(CamX(), 15.0f - 5.0f * 1280.0f / 720.0f, 1e-3f);
  ASSERT_TRUE(LoadScene("Narrow", Room("", 8.0f)));
  // Pushed off centre first, so that the 0 below comes from centring and not from where the scene
  // put the camera.
  Named("Main Camera")->GetTransform().SetPosition({4, 0, -10});
  Frames(1);
  EXPECT_FLOAT_EQ(CamX(), 0.0f);
}

TEST_F(CameraTest, EdgePanningMovesOnlyWhileSwitchedOnAndAtTheEdge) {
  ASSERT_TRUE(LoadScene("Room", Room(R"(, "panByDragToEdges": true, "panByDrag": false)")));
  Frames(1);
  FrameWith([&](Input& in) { in.FingerDown(0, {1270, 360}); });
  Frames(10);
  const float moved = CamX();
  EXPECT_GT(moved, 0.5f);
  // With panByDrag off, this long move back to the middle must not pan either; x has to stay
  // exactly where edge panning left it.
  FrameWith([&](Input& in) { in.FingerMove(0, {640, 360}); });
  Frames(5);
  EXPECT_FLOAT_EQ(CamX(), moved);
}

TEST_F(CameraTest, CarryingToTheEdgeStartsPanningFromTheSecondFrameFasterFurtherOut) {
  ASSERT_TRUE(LoadScene("Room", Room(R"(, "panByDrag": false)")));
  Frames(1);
  auto* mover = Named("Main Camera")->GetComponent<CameraMovement>();
  EXPECT_EQ(CameraMgr::Instance()->GetCurrentCamera(), mover);
  mover->SetTarget(Named("Cup"));
  Named("Main Camera")->GetTransform().SetPosition({2, 0, -10});
  // Each call plays one frame with the finger at that fraction of the screen width, then asks the
  // mover for a single step, so the difference between two results is the length of one step.
  auto at = [&](float viewportX) {
    FrameWith([&](Input& in) { in.FingerDown(0, {viewportX * 1280.0f, 360}); in.FingerMove(0, {viewportX * 1280.0f, 360}); });
    mover->MoveCamera();
    return CamX();
  };
  // The first call only arms the panning and leaves x at 2. The next ones step left by 0.04 at
  // 0.03 of the width and by 0.08 at 0.01, twice as far nearer the edge.
  EXPECT_FLOAT_EQ(at(0.05f), 2.0f);
  const float first = at(0.03f);
  EXPECT_NEAR(first, 2.0f - 0.04f, 1e-4f);
  EXPECT_NEAR(at(0.01f), first - 0.08f, 1e-4f);
}

TEST_F(CameraTest, WithoutARegistryTheLookupLogsAndGivesNone) {
  ASSERT_TRUE(LoadScene("Empty", R"({"objects": []})"));
  EXPECT_EQ(CameraMgr::Instance(), nullptr);
  // Read after the call to Instance above, since it is that failed lookup which writes the error.
  const auto errors = Logged('E');
  EXPECT_NE(std::find(errors.begin(), errors.end(), "CameraMgr SingleInstance has been not found!"), errors.end());
}

}  // namespace
}  // namespace pt::test
