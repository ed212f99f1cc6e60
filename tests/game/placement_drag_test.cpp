// Picking things up, carrying them and letting them go: the release as a timeline (search, fall,
// FallingDone, order, save), flat-surface and floor geometry, hooks and rails, limit areas, and
// the seams the bag and the save store plug into.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "core/input/touch_event_manager.h"
#include "core/object/group_sorting_order.h"
#include "core/placement/carrier_obj.h"
#include "core/placement/drag_stuff.h"
#include "core/placement/flat_surface.h"
#include "core/placement/hit_surface.h"
#include "core/placement/static_surfaces.h"
#include "game_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/input/pan_zoom_camera.h"

#include <cmath>
#include <map>

namespace pt::test {
namespace {

// An object that writes down every message it gets, with the frame it came in.
class MsgLog : public KeloGameObj {
  PT_COMPONENT(MsgLog)
 public:
  // Static because the scene loader creates the objects and a test has no chance to hand each one
  // a log. While it is null, messages are dropped.
  static inline std::vector<std::pair<std::string, uint64_t>>* s_lines = nullptr;
  // The message is only written down and not passed on to KeloGameObj, so a logged object does
  // nothing of its own in response. A payload that AsMsgType cannot read as a message type is left
  // out of the log.
  void Despatch(const std::any& msg) override {
    // The message's number is the index into this table, so the names must stay in the order of
    // the enum and cover each value that can arrive.
    static const char* names[] = {"Touch", "Tap", "Drag", "Hold", "Release", "PickUp", "PickDown", "RemoveParent", "FallingDone"};
    const auto m = AsMsgType(msg);
    if (m && s_lines) s_lines->push_back({Name() + ":" + names[int(*m)], Engine::Get().GetTime().frameCount});
  }
};

// A carrier that answers a fixed height and leaves x open.
class HeightCarrier : public KeloGameObj {
  PT_COMPONENT(HeightCarrier)
 public:
  void Despatch(const std::any&) override {}
  bool IsPutable(KeloGameObj*) override { return true; }
  // The infinite x means "no opinion": the object keeps the x it was let go at. The height is a
  // world y, so a carrier standing at y = -2 with height 0.1 puts the object at y = 0.1, not at
  // -1.9.
  glm::vec2 GetPositionToPut(KeloGameObj*) override { return {k_Infinity, m_height}; }
  bool AttachChild(Transform& child) override {
    child.SetParent(&GetTransform());
    return true;
  }
  void ReadFields(FieldReader& r) override {
    // The base reads its own fields first; without this call a value such as m_objectType in the
    // scene text would not reach KeloGameObj.
    KeloGameObj::ReadFields(r);
    r.Field("height", m_height);
  }

 private:
  float m_height = 0.0f;
};

struct SaveRecord {
  std::string key;
  glm::vec3 position;
  uint64_t frame;
};

class RecordingSaver : public TransformSaver {
 public:
  // Copies the world position and the current frame at the moment of saving, so tests can check
  // when a save happened even after the object has moved on.
  void SaveTransform(const std::string& key, const Transform& t) override {
    saves.push_back({key, t.Position(), Engine::Get().GetTime().frameCount});
  }
  std::vector<SaveRecord> saves;
};

class FakeBag : public InventoryBag {
 public:
  // Stays true even when full is set, so the refusal comes from AddItem and the caller has to cope
  // with a bag that says no at the last step.
  bool IsAvailableToAddItem() const override { return true; }
  bool IsBagMode() const override { return true; }
  // Each asked point is kept, which is why the list is mutable in a const method. With the default
  // bagLeft of 100 a release inside the room misses the bag; tests lower it to 5 to bring the bag
  // within reach.
  bool IsItemReleaseInInventory(glm::vec3 p) const override {
    asked.push_back(p);
    return glm::vec2(p).x > bagLeft;
  }
  // A refusal leaves the object untouched and unrecorded. On success the name is taken before
  // Destroy, and the object belongs to the bag from then on: the caller must not settle it
  // anywhere.
  bool AddItem(KeloGameObj& obj) override {
    if (full) return false;
    added.push_back(obj.Name());
    obj.Destroy();
    return true;
  }
  float bagLeft = 100.0f;
  bool full = false;
  mutable std::vector<glm::vec3> asked;
  std::vector<std::string> added;
};

// Stream output gives the short form, 0.6 for 0.6f, so the scene text stays readable when a failed
// load prints it.
std::string Num(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
std::string Vec(glm::vec2 v) { return std::string("[").append(Num(v.x)).append(", ").append(Num(v.y)).append("]"); }
std::string Pos3(glm::vec2 v) { return std::string("[").append(Num(v.x)).append(", ").append(Num(v.y)).append(", 0]"); }

// A movable thing: pivot at the bottom of its box collider unless `offset` says otherwise.
std::string Thing(const std::string& name, glm::vec2 pos, glm::vec2 size, int hitType = 0, const std::string& obj = "MsgLog",
                  std::string extra = "", int kind = 13) {
  // The collider offset is half the height, which puts the box's bottom edge on the pivot: a 0.6
  // high cup at y = -3 covers -3 to -2.4. The drag offset holds the pivot 0.2 below the finger, so
  // a finger at y = 2.2 means a pivot at y = 2. The name doubles as the id the components refer
  // to, so it must be unique in a scene, and extra has to begin with a comma.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + Pos3(pos) +
         R"(, "components": [{"type": ")" + obj + R"(", "m_objectType": )" + std::to_string(kind) + R"(, "HitType": )" +
         std::to_string(hitType) + R"(}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
          {"type": "BoxCollider2D", "size": )" + Vec(size) + R"(, "offset": )" + Vec({0, size.y / 2}) + R"(},
          {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" +
         name + R"("}, {"type": "DragStuff", "dragOffset": [0, -0.2]})" + extra + "]}";
}

// A table: a static carrier whose top line is at `pos.y + height`, with a snapping top band
// 0.4 deep and a falling area 3 high above it that reaches 0.1 under the line, so an object
// standing on the line is inside it. `children` stand on it.
std::string Table(const std::string& name, glm::vec2 pos, float width, float height, const std::string& children = "",
                  const std::string& type = "StaticSurfaceObj", const std::string& fields = "") {
  // For a table at y = -2 with height 2 the body covers -2 to 0, the top band -0.4 to 0 and the
  // area above it -0.1 to 3. A non-empty fields text replaces the _surface entry, which a carrier
  // of another type may not want. Positions in children are relative to the table, so y = 2 is its
  // top line.
  const std::string top = name + "_Top";
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + Pos3(pos) +
         R"(, "components": [{"type": ")" + type + R"(", "m_objectType": 28)" +
         (fields.empty() ? R"(, "_surface": ")" + top + "\"" : fields) + R"(},
          {"type": "SortingGroup"}, {"type": "BoxCollider2D", "size": )" + Vec({width, height}) + R"(, "offset": )" +
         Vec({0, height / 2}) + R"(}, {"type": "GroupSortingOrder", "_sortingGroup": ")" + name + R"(", "_collider": ")" + name +
         R"("}], "children": [
          {"name": ")" + top + R"(", "id": ")" + top + R"(", "layer": "FlatSurfaceOfObject", "components": [
            {"type": "BoxCollider2D", "size": )" + Vec({width, 0.4f}) + R"(, "offset": )" + Vec({0, height - 0.2f}) + R"(},
            {"type": "ObjectSurface", "_keloGameObject": ")" + name + R"("}]},
          {"name": ")" + name + R"(_Above", "layer": "TriggerAreaOfObject_Above", "components": [
            {"type": "BoxCollider2D", "isTrigger": true, "size": )" + Vec({width, 3.1f}) + R"(, "offset": )" + Vec({0, height + 1.45f}) +
         R"(}]})" + (children.empty() ? "" : ", " + children) + "]}";
}

// The floor band: y from -4 to -2, x from -15 to 15, both edges keeping objects in.
std::string FloorBand() {
  // The object's position is on the band's top edge, with the box hanging one unit below it on
  // average, so things that fall from above come to rest at y = -2.
  return R"({"name": "Floor", "layer": "Floor", "position": [0, -2, 0], "components": [
      {"type": "BoxCollider2D", "size": [30, 2], "offset": [0, -1]},
      {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]})";
}

std::string Dispatcher() { return R"({"name": "Touch", "components": [{"type": "TouchEventManager"}]})"; }

class Placement : public GameFixture {
 public:
  // The two component types must be registered before a scene names them. The log and the saver
  // are reached through statics, so they are set for each test and taken back in the destructor.
  Placement() {
    ComponentRegistry::Register<MsgLog>();
    ComponentRegistry::Register<HeightCarrier>();
    MsgLog::s_lines = &m_lines;
    DragStuff::SetTransformSaver(&m_saver);
  }
  // The members die right after this body, before the base fixture is torn down. Clearing the
  // statics here keeps a late message or save from writing into a log that is gone and keeps one
  // test's bag out of the next.
  ~Placement() override {
    MsgLog::s_lines = nullptr;
    DragStuff::SetTransformSaver(nullptr);
    DragStuff::SetInventoryBag(nullptr);
  }

  // Puts camera, touch dispatcher and floor band in front of the given objects, so a test lists
  // only what it is about. It has to return void, because ASSERT_TRUE leaves the function without
  // a value.
  void Room(std::initializer_list<std::string> objects) {
    std::vector<std::string> all{MainCamera(), Dispatcher(), FloorBand()};
    all.insert(all.end(), objects.begin(), objects.end());
    std::string s = R"({"objects": [)";
    for (size_t i = 0; i < all.size(); ++i) s += (i ? ", " : "") + all[i];
    ASSERT_TRUE(LoadScene("Room", s + "]}")) << log::LastLines();
    Frames(2);
  }
  // Tests think in world units while input comes in screen points, so the point is converted on
  // each move, with the camera as it stands then. One call is one frame.
  void Move(glm::vec2 world) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  // Down on `from`, moves in `steps` frames to `to`, up there; returns the frame of the up.
  uint64_t Carry(glm::vec2 from, glm::vec2 to, int steps = 4) {
    // The last move lands exactly on the target, so the finger goes up where it already is. From
    // (6, -2.8) to (1, 2.2) in 4 steps it passes (4.75, -1.55), (3.5, -0.3) and (2.25, 0.95).
    Down(from);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (float(i) / float(steps)));
    Up(to);
    return Frame();
  }
  uint64_t Frame() { return GetEngine().GetTime().frameCount; }
  Transform& T(const std::string& name) { return Named(name)->GetTransform(); }
  DragStuff* Drag(const std::string& name) { return Named(name)->GetComponent<DragStuff>(); }
  GroupSortingOrder* Order(const std::string& name) { return Named(name)->GetComponent<GroupSortingOrder>(); }
  // An object at the scene root gives an empty name, so "has no carrier" can be compared like any
  // other parent.
  std::string ParentOf(const std::string& name) {
    Transform* p = T(name).Parent();
    return p ? p->GetGameObject()->Name() : "";
  }
  // The frame a message line came in, 0 when it never did.
  uint64_t FrameOf(const std::string& line) const {
    // Gives the first match only. A test that repeats an action has to clear m_lines in between,
    // or it reads the earlier frame.
    for (auto& [l, f] : m_lines)
      if (l == line) return f;
    return 0;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (auto& [l, f] : m_lines) n += l == line;
    return n;
  }

  std::vector<std::pair<std::string, uint64_t>> m_lines;
  RecordingSaver m_saver;
};

void ExpectNear(glm::vec2 a, glm::vec2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

// The release as a timeline ---------------------------------------------------------------------

TEST_F(Placement, AFallOntoATableEndsWithFallingDoneOnTheCarrierAndSavesOneSecondLater) {
  // Let go with the cup's bottom 2 above the table's top line (y = 0), inside its falling area.
  Room({Table("Table", {0, -2}, 4, 2), Thing("Cup", {6, -3}, {0.6f, 0.6f})});
  // The cup's pivot is at (6, -3), so a finger at y = -2.8 takes it exactly at its drag offset. It
  // is let go with its bottom at y = 2, between -0.1 and 3, the reach of the table's falling area.
  const uint64_t up = Carry({6, -2.8f}, {1, 2.2f});
  ExpectNear(glm::vec2(T("Cup").Position()), {1, 2}, "let go where the finger was, 0.2 below it");
  EXPECT_EQ(Drag("Cup")->GetState(), DragStuff::EState::Releasing);
  EXPECT_TRUE(Order("Cup")->IsForcedOrder());
  Frames(1);  // the search runs at the end of the frame after the release: the fall starts
  EXPECT_EQ(ParentOf("Cup"), "Table");
  EXPECT_EQ(Drag("Cup")->GetState(), DragStuff::EState::Falling);
  // 2 units at speed 2: one waited frame, then 11 moving frames, then arrival.
  Frames(11);
  EXPECT_EQ(FrameOf("Cup:FallingDone"), 0u) << "not yet: still moving";
  EXPECT_TRUE(Order("Cup")->IsForcedOrder()) << "held in front while falling";
  Frames(1);
  // One frame for the search and twelve for the wait and the fall make 13 after the release.
  // Changing the falling speed or the step that starts the fall moves this number.
  EXPECT_EQ(FrameOf("Cup:FallingDone"), up + 13);
  EXPECT_EQ(Drag("Cup")->GetState(), DragStuff::EState::Idle);
  EXPECT_FALSE(Order("Cup")->IsForcedOrder());
  // The table's pivot is at y = -2, so the top line at world y = 0 is y = 2 in its space.
  ExpectNear(glm::vec2(T("Cup").LocalPosition()), {1, 2}, "on the top line, in the table's space");
  EXPECT_EQ(Order("Cup")->GetCurrentSortingOrder(), GroupSortingOrder::ComputeSpritePosition(0.0f));
  EXPECT_TRUE(m_saver.saves.empty());
  // A second is 60 frames here: nothing may be saved after 59, and after 61 there is exactly one
  // save. The tolerance of one frame below covers the edge between them.
  Frames(59);
  EXPECT_TRUE(m_saver.saves.empty()) << "not before a second at rest";
  Frames(2);
  ASSERT_EQ(m_saver.saves.size(), 1u);
  EXPECT_EQ(m_saver.saves[0].key, "Cup");
  EXPECT_NEAR(double(m_saver.saves[0].frame - FrameOf("Cup:FallingDone")), 60.0, 1.0);
  EXPECT_EQ(Count("Cup:FallingDone"), 1);
}

TEST_F(Placement, AThingThrownAwayInTheFrameIsNotSavedAgain) {
  Room({Thing("Cup", {6, -3}, {0.6f, 0.6f})});
  // The component is fetched before the destroy and called with no frame in between, so
  // SaveKvsData itself has to notice that its object is on the way out.
  DragStuff* drag = Drag("Cup");
  Engine::Get().Destroy(Named("Cup"));
  drag->SaveKvsData();  // an eater's release in the same frame, after the records were deleted
  EXPECT_TRUE(m_saver.saves.empty());
}

TEST_F(Placement, PickingUpMidFallStopsTheFallAndNothingIsSaved) {
  Room({Table("Table", {0, -2}, 4, 2), Thing("Cup", {6, -3}, {0.6f, 0.6f})});
  // The pivot is let go at y = 2.5, still inside the falling area but high enough that the fall is
  // under way five frames later.
  Carry({6, -2.8f}, {1, 2.7f});
  Frames(5);
  ASSERT_EQ(Drag("Cup")->GetState(), DragStuff::EState::Falling);
  const glm::vec2 at(T("Cup").Position());
  // The cup is still moving, so the finger aims at the middle of its 0.6 high box instead of an
  // edge that may have slipped past.
  Down(at + glm::vec2(0, 0.3f));
  Frames(3);
  EXPECT_EQ(Drag("Cup")->GetState(), DragStuff::EState::Touching);
  EXPECT_EQ(ParentOf("Cup"), "") << "taken off the table again";
  // Twice the second that a save waits for, with the finger still down: a fall or save timer that
  // was left running would show by now.
  Frames(120);
  EXPECT_EQ(Count("Cup:FallingDone"), 0);
  EXPECT_TRUE(m_saver.saves.empty());
  EXPECT_TRUE(Order("Cup")->IsForcedOrder());
}

TEST_F(Placement, MessagesAroundADragEndInHoldThenRelease) {
  Room({Thing("Cup", {0, -3}, {0.6f, 0.6f})});
  Down({0, -2.8f});
  Frames(1);
  EXPECT_EQ(m_lines.back().first, "Cup:Hold") << "the finger has not moved since the pick-up";
  // A move brings Drag and a still finger brings Hold. After the pause below, the finger goes up
  // at the point where it rests, so no further Drag can slip in before Release.
  Move({2, -2.8f});
  EXPECT_EQ(m_lines.back().first, "Cup:Drag");
  Frames(6);
  Up({2, -2.8f});
  ASSERT_GE(m_lines.size(), 2u);
  EXPECT_EQ(m_lines[m_lines.size() - 2].first, "Cup:Hold");
  EXPECT_EQ(m_lines.back().first, "Cup:Release");
  EXPECT_EQ(m_lines.front().first, "Cup:Touch");
}

TEST_F(Placement, TheFirstDragVectorOfASecondPickUpIsMeasuredFromThePickUp) {
  Room({Thing("Cup", {0, -3}, {0.6f, 0.6f})});
  // Leaves the last finger point of this drag near x = 5. If it were kept, the next pick-up at x =
  // -5 would begin with a drag vector about ten units long although the finger is still.
  Carry({0, -2.8f}, {5, -2.8f}, 2);  // a quick drag that ends between two refreshes
  Frames(60);
  // Somewhere no finger point of the last drag was.
  T("Cup").SetPosition({-5, -3, 0});
  Frames(1);
  // Drops the messages of the first drag, whose Drag lines are expected, so the loop sees only the
  // second pick-up.
  m_lines.clear();
  Down({-5, -2.8f});
  Frames(3);
  for (auto& [line, frame] : m_lines) EXPECT_NE(line, "Cup:Drag") << "frame " << frame << ": the finger is still";
}

TEST_F(Placement, PickUpTurnsCameraPanningOffAndReleaseTurnsItBack) {
  // Loads the scene directly because Room would add its own main camera, and this test needs one
  // that carries a PanZoomCamera.
  ASSERT_TRUE(LoadScene("Room", SceneOf({R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [{"type": "Camera", "orthographicSize": 5}, {"type": "PanZoomCamera"}]})", Dispatcher(), FloorBand(),
                                          Thing("Cup", {0, -3}, {0.6f, 0.6f})})));
  Frames(2);
  PanZoomCamera* pan = Named("Main Camera")->GetComponent<PanZoomCamera>();
  ASSERT_TRUE(pan && pan->PanByDrag());
  Down({0, -2.8f});
  // While something is held, dragging no longer pans the view but reaching the edges does; the
  // release swaps the two back.
  EXPECT_FALSE(pan->PanByDrag());
  EXPECT_TRUE(pan->PanByDragToEdges());
  Up({0, -2.8f});
  EXPECT_TRUE(pan->PanByDrag());
  EXPECT_FALSE(pan->PanByDragToEdges());
}

TEST_F(Placement, PickUpAndDropPlayTheirSounds) {
  // Switches sounds on explicitly, so the test does not depend on the flag's state. The silent
  // backend still keeps track of what is playing, which is what IsPlaying reads.
  SoundFlag::Set(true);
  AudioOptions options;
  options.backend = AudioBackend::Silent;
  options.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
  // The engine takes ownership of the audio system. It is added before the room is loaded, so it
  // is there when the scene's AudioManager comes to life.
  GetEngine().AddSystem(std::make_unique<AudioSystem>(options));
  Room({R"({"name": "Audio", "components": [{"type": "AudioManager"}]})", Thing("Cup", {0, -3}, {0.6f, 0.6f})});
  AudioManager* audio = AudioManager::GetInstance();
  Down({0, -2.8f});
  EXPECT_TRUE(audio->IsPlaying(AudioManager::Sounds::Pickup_item));
  EXPECT_FALSE(audio->IsPlaying(AudioManager::Sounds::Dropdown_item));
  Up({0, -2.8f});
  EXPECT_TRUE(audio->IsPlaying(AudioManager::Sounds::Dropdown_item));
}

struct ClampCase {
  const char* label;
  glm::vec2 finger;
  glm::vec2 held;  // where the cup's pivot is held (0.2 below the finger, clamped)
};

TEST_F(Placement, ADraggedObjectStaysInsideTheRoomsBounds) {
  for (const ClampCase& c : {ClampCase{"far right", {40, -2}, {33, -2.2f}}, ClampCase{"far left", {-40, -2}, {-33, -2.2f}},
                             ClampCase{"too low", {0, -9}, {0, -7.6f}}, ClampCase{"high up is allowed", {0, 40}, {0, 39.8f}}}) {
    // A fresh room for each case puts the cup back under the same starting point.
    Room({Thing("Cup", {0, -3}, {0.6f, 0.6f})});
    Down({0, -2.8f});
    Move(c.finger);
    ExpectNear(glm::vec2(T("Cup").Position()), c.held, c.label);
    // The finger must be lifted before the next room is loaded, or the next Down would start with
    // a touch still going on.
    Up(c.finger);
  }
}

// Flat surfaces and the floor, as one table of cases ----------------------------------------------

struct SurfaceCase {
  const char* label;
  std::vector<std::string> room;     // besides the camera, dispatcher and floor band
  glm::vec2 letGo;                   // the held object's pivot when let go (finger 0.2 above)
  const char* parent;                // where it ends up
  glm::vec2 rest;                    // its final world position
  bool falls;                        // it falls there rather than snapping
};

TEST_F(Placement, AReleasedObjectComesToRestWhereTheSurfacesSay) {
  const std::string cup = Thing("Cup", {8, -3}, {0.6f, 0.6f});
  // Named Cup like the real cup, so the loop below can carry and check one name whatever the row
  // uses.
  const std::string plate = Thing("Cup", {8, -3}, {1.2f, 0.3f});
  const std::string tray = Thing("Tray", {0.5f, 2}, {2.4f, 0.2f}, 0, "CarrierObj",
                                 R"(, {"type": "ObjectSurface", "_keloGameObject": "Tray"})", 7);
  // The tray's own collider is its surface: put it on the flat-surface layer.
  std::string trayOnSurface = tray;
  // Thing has no parameter for a layer or a surface, so both are spliced into its text. The search
  // strings must match what Thing writes; if one is not found, insert or replace throws.
  trayOnSurface.insert(trayOnSurface.find("\"position\""), R"("layer": "FlatSurfaceOfObject", )");
  // 22 is the length of the text searched for, including its trailing space, so exactly that piece
  // is swapped for one that also names the surface.
  trayOnSurface.replace(trayOnSurface.find(R"("type": "CarrierObj", )"), 22, R"("type": "CarrierObj", "_surface": "Tray", )");
  // An object is pulled in by half its width: the plate is 1.2 wide and the table ends at x = 2,
  // so it rests at 2 - 0.6 = 1.4, and the 0.6 wide cup stops at 15 - 0.3 = 14.7 on the floor. A
  // cup let go exactly on the line counts as falling, because the falling area begins 0.1 lower;
  // it goes nowhere but still reports FallingDone.
  const std::vector<SurfaceCase> cases = {
      {"bottom inside the area above a table falls onto its top", {Table("Table", {0, -2}, 4, 2), cup}, {1, 1}, "Table", {1, 0}, true},
      {"bottom inside the top band stays there, on the table", {Table("Table", {0, -2}, 4, 2), cup}, {1, -0.15f}, "Table",
       {1, -0.15f}, false},
      {"standing on the line it stays there", {Table("Table", {0, -2}, 4, 2), cup}, {1, 0}, "Table", {1, 0}, true},
      {"a plate over the right end is pulled in to the top's right edge", {Table("Table", {0, -2}, 4, 2), plate},
       {1.8f, 0.5f}, "Table", {1.4f, 0}, true},
      {"on a line that is no round number too", {Table("Table", {0.13f, -2.37f}, 4, 2.21f), plate}, {1.9f, 0.5f}, "Table",
       {1.53f, -0.16f}, true},
      {"a plate over the left end is pulled in to the top's left edge", {Table("Table", {0, -2}, 4, 2), plate},
       {-1.9f, 0.5f}, "Table", {-1.4f, 0}, true},
      {"a carrier answering (inf, y) keeps x and gives the height",
       {Table("Shelf", {0, -2}, 4, 2, "", "HeightCarrier", R"(, "height": 0.1)"), cup}, {1, 1}, "Shelf", {1, 0.1f}, true},
      {"a tray on a table wins over the table", {Table("Table", {0, -2}, 4, 2, trayOnSurface), cup}, {0.6f, 0.1f}, "Tray",
       {0.6f, 0.1f}, false},
      {"beside the table it falls to the floor band's top", {Table("Table", {0, -2}, 4, 2), cup}, {6, 1}, "", {6, -2}, true},
      {"inside the floor band it stays where it is", {cup}, {6, -3}, "", {6, -3}, false},
      {"over the floor band's left end it is pulled back in", {cup}, {-14.9f, -3}, "", {-14.7f, -3}, false},
      {"over the floor band's right end it is pulled back in", {cup}, {14.8f, -2.5f}, "", {14.7f, -2.5f}, false},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.label);
    // FallingDone is counted per row, so the lines of the row before must go.
    m_lines.clear();
    std::vector<std::string> all{MainCamera(), Dispatcher(), FloorBand()};
    all.insert(all.end(), c.room.begin(), c.room.end());
    std::string s = R"({"objects": [)";
    for (size_t i = 0; i < all.size(); ++i) s += (i ? ", " : "") + all[i];
    ASSERT_TRUE(LoadScene("Room", s + "]}")) << log::LastLines();
    Frames(2);
    // A start 0.1 above the pivot is inside both the 0.6 high cup and the 0.3 high plate. The
    // target is 0.2 above letGo to make up for the drag offset.
    Carry({8, -2.9f}, c.letGo + glm::vec2(0, 0.2f));
    ExpectNear(glm::vec2(T("Cup").Position()), c.letGo, "let go");
    Frames(200);
    EXPECT_EQ(ParentOf("Cup"), c.parent);
    ExpectNear(glm::vec2(T("Cup").Position()), c.rest, "at rest");
    // Tells falling from snapping: an object that snaps into a band reaches its place without a
    // FallingDone message.
    EXPECT_EQ(Count("Cup:FallingDone"), c.falls ? 1 : 0);
    EXPECT_EQ(Drag("Cup")->GetState(), DragStuff::EState::Idle);
    EXPECT_FALSE(Order("Cup")->IsForcedOrder());
  }
}

TEST_F(Placement, StaticSurfaceRefusesChairsCharactersAndWiderObjects) {
  // Chair and Kid are narrow enough for the table and are refused for their object type alone;
  // Board has the same type as the cup but is 5 wide on a table of 4.
  Room({Table("Table", {0, -2}, 4, 2), Thing("Chair", {-8, -3}, {1, 1}, 0, "MsgLog", "", 27),
        Thing("Kid", {-10, -3}, {1, 1}, 0, "MsgLog", "", 1), Thing("Board", {10, -3}, {5, 0.2f}),
        Thing("Cup", {-12, -3}, {0.6f, 0.6f})});
  auto* table = Named("Table")->GetComponent<KeloGameObj>();
  auto k = [&](const char* n) { return Named(n)->GetComponent<KeloGameObj>(); };
  EXPECT_FALSE(table->IsPutable(k("Chair")));
  EXPECT_FALSE(table->IsPutable(k("Kid")));
  EXPECT_FALSE(table->IsPutable(k("Board")));
  EXPECT_TRUE(table->IsPutable(k("Cup")));
  // Let go over the table, a refused object falls to the floor instead.
  Carry({10, -2.9f}, {0, 1.2f});
  Frames(200);
  EXPECT_EQ(ParentOf("Board"), "");
  EXPECT_NEAR(T("Board").Position().y, -2.0f, 1e-3f);
}

// Hooks, rails, limit areas -----------------------------------------------------------------------

std::string Hook(const std::string& name, glm::vec2 pos, const char* type = "HitPoint", glm::vec2 size = {0.4f, 0.4f}) {
  // The trigger box is centred on the position, so a hook at y = 2 with the default size is met by
  // things reaching into 1.8 to 2.2.
  return R"({"name": ")" + name + R"(", "layer": "HitSurface", "position": )" + Pos3(pos) +
         R"(, "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": )" + Vec(size) + R"(}, {"type": ")" + type +
         R"("}]})";
}

TEST_F(Placement, AHookHoldsOneObjectByItsTopEdge) {
  Room({Hook("Hook", {0, 2}), Thing("Towel", {5, -3}, {0.8f, 1.2f}, 1), Thing("Cup", {8, -3}, {0.6f, 0.6f}, 1)});
  // Let go with its pivot at y = 1.4, the 1.2 high towel covers 1.4 to 2.6 and so touches the
  // hook. Hanging by the top edge moves the pivot to 2 - 1.2 = 0.8.
  Carry({5, -2.6f}, {0, 1.6f});
  Frames(70);
  EXPECT_EQ(ParentOf("Towel"), "Hook");
  ExpectNear(glm::vec2(T("Towel").Position()), {0, 0.8f}, "the towel's top edge at the hook");
  EXPECT_EQ(Drag("Towel")->GetState(), DragStuff::EState::Idle);
  EXPECT_TRUE(Order("Towel")->IsForcedOrder()) << "a hung object keeps drawing in front";
  ASSERT_EQ(m_saver.saves.size(), 1u);
  // The hook is taken: the cup falls to the floor.
  Carry({8, -2.8f}, {0, 2.0f});
  Frames(200);
  EXPECT_EQ(ParentOf("Cup"), "");
  EXPECT_NEAR(T("Cup").Position().y, -2.0f, 1e-3f);
  // Taking the towel off the hook leaves it free at the scene root.
  Down({0, 0.9f});
  EXPECT_EQ(ParentOf("Towel"), "");
  Up({0, 0.9f});
}

TEST_F(Placement, ARailHoldsManyAndTheHigherOfTwoHitSurfacesWins) {
  Room({Hook("Rail", {0, 2}, "HitRect", {6, 0.3f}), Hook("LowRail", {0, 1.7f}, "HitRect", {6, 0.3f}),
        Thing("A", {5, -3}, {0.6f, 0.8f}, 2), Thing("B", {7, -3}, {0.6f, 0.8f}, 2), Thing("C", {9, -3}, {0.6f, 0.8f}, 0)});
  // Pivot 1.4 and height 0.8 reach up to 2.2, across both rails: the lower covers 1.55 to 1.85,
  // the upper 1.85 to 2.15. The upper one must win for A and also for B, although A already hangs
  // there.
  Carry({5, -2.6f}, {-1, 1.6f});
  Carry({7, -2.6f}, {1, 1.6f});
  Carry({9, -2.6f}, {2, 1.6f});  // HitType None never hangs
  Frames(200);
  EXPECT_EQ(ParentOf("A"), "Rail");
  EXPECT_EQ(ParentOf("B"), "Rail");
  ExpectNear(glm::vec2(T("B").Position()), {1, 1.4f}, "a rail leaves it where it was let go");
  EXPECT_EQ(ParentOf("C"), "");
  EXPECT_NEAR(T("C").Position().y, -2.0f, 1e-3f);
}

TEST_F(Placement, ACharacterNeverHangs) {
  // Same size and HitType as the towel that does hang, so the object type is the only reason for
  // the refusal.
  Room({Hook("Hook", {0, 2}), Thing("Kid", {5, -3}, {0.8f, 1.2f}, 1, "MsgLog", "", 1)});
  EXPECT_EQ(HitSurface::FindHitSurface(Named("Kid")->GetComponent<KeloGameObj>()), nullptr);
  // Now the box covers 1 to 2.2 and meets the hook; the check before this was made far away from
  // it and would give null for any object.
  T("Kid").SetPosition({0, 1, 0});
  EXPECT_EQ(HitSurface::FindHitSurface(Named("Kid")->GetComponent<KeloGameObj>()), nullptr);
}

TEST_F(Placement, ALimitAreaSendsTheObjectBackOntoItsCarrier) {
  Room({Table("Table", {0, -2}, 4, 2, Thing("Cup", {1, 2}, {0.6f, 0.6f})),
        R"({"name": "NoGo", "position": [8, -1, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [3, 4]}, {"type": "LimitArea"}]})"});
  ASSERT_EQ(ParentOf("Cup"), "Table");
  // The cup is let go at (8, -1.2), inside the area that spans x 6.5 to 9.5 and y -3 to 1. Picking
  // it up took it off the table, so both its place and its parent have to be restored.
  Carry({1, 0.2f}, {8, -1}, 6);
  Frames(120);
  ExpectNear(glm::vec2(T("Cup").Position()), {1, 0}, "back where it was picked up");
  EXPECT_EQ(ParentOf("Cup"), "Table");
  EXPECT_FALSE(Order("Cup")->IsForcedOrder());
  EXPECT_EQ(Drag("Cup")->GetState(), DragStuff::EState::Idle);
}

// Mended faults ------------------------------------------------------------------------------------

TEST_F(Placement, WithoutAKeloGameObjTheObjectFollowsAndRestsWhereLetGo) {
  // A touch collider of a holder carries the drag behaviour; it has no KeloGameObj of its own.
  Room({R"({"name": "Holder", "id": "Holder", "position": [0, -3, 0], "components": [{"type": "PlainObj"},
          {"type": "SortingGroup"}, {"type": "GroupSortingOrder", "_sortingGroup": "Holder"}], "children": [
          {"name": "Loose", "id": "Loose", "tag": "Tap_Touch_Collider", "components": [{"type": "SortingGroup"},
           {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "GroupSortingOrder", "_sortingGroup": "Loose"},
           {"type": "DragStuff"}]}]})"});
  // Loading such an object must leave an error in the log, yet the drag below still has to work to
  // its end.
  EXPECT_FALSE(Logged('E').empty());
  Down({0, -3});
  Move({3, 1});
  EXPECT_TRUE(Order("Loose")->IsForcedOrder());
  Up({3, 1});
  Frames(30);
  EXPECT_EQ(Drag("Loose")->GetState(), DragStuff::EState::Idle);
  EXPECT_FALSE(Order("Loose")->IsForcedOrder());
  // This DragStuff sets no dragOffset, so the object ends at the finger's own point and not 0.2
  // below it.
  ExpectNear(glm::vec2(T("Loose").Position()), {3, 1}, "where it was let go");
}

TEST_F(Placement, NoFloorBelowLeavesTheObjectRestingWhereLetGo) {
  Room({Thing("Cup", {0, -3}, {0.6f, 0.6f})});
  // The pivot ends at y = -7.6, the lowest that dragging allows and well under the floor band's
  // lower edge at -4. The search finds nothing, and the object must still become idle, lose its
  // forced order and be saved.
  Carry({0, -2.8f}, {0, -7.4f});  // below the floor band
  Frames(90);
  EXPECT_EQ(Drag("Cup")->GetState(), DragStuff::EState::Idle);
  EXPECT_FALSE(Order("Cup")->IsForcedOrder());
  EXPECT_NEAR(T("Cup").Position().y, -7.6f, 1e-3f);
  EXPECT_EQ(m_saver.saves.size(), 1u);
}

TEST_F(Placement, TheBagGetsTheFingersPointAndAPutBackSettlesOnTheCarrier) {
  FakeBag bag;
  bag.bagLeft = 5.0f;
  DragStuff::SetInventoryBag(&bag);
  Room({Table("Table", {0, -2}, 4, 2, Thing("Plate", {1, 2}, {1.2f, 0.3f}, 0, "CarrierObj",
                                             "", 15)),
        Thing("Cup", {-1, 0}, {0.6f, 0.6f})});
  // A plate with a cup on it goes back to the table, not into the bag.
  Named("Cup")->GetTransform().SetParent(&T("Plate"));
  // The finger goes up at x = 7, past bagLeft = 5, so the bag is asked; the plate is turned away
  // because it carries something.
  Carry({1, 0.2f}, {7, 1});
  ASSERT_FALSE(bag.asked.empty());
  ExpectNear(glm::vec2(bag.asked.back()), {7, 1}, "the finger's world point, not the zero of a lifted finger");
  EXPECT_TRUE(bag.added.empty());
  Frames(90);
  EXPECT_EQ(ParentOf("Plate"), "Table");
  ExpectNear(glm::vec2(T("Plate").Position()), {1, 0}, "back on the table");
  EXPECT_FALSE(Order("Plate")->IsForcedOrder());
  // A lone cup goes in; with a full bag it settles where it was let go.
  Carry({-1, 0.3f}, {7, 1});
  Frames(2);
  EXPECT_EQ(bag.added, std::vector<std::string>{"Cup"});
  EXPECT_EQ(Named("Cup"), nullptr);
}

TEST_F(Placement, AFullBagLeavesTheObjectToSettleBelow) {
  FakeBag bag;
  bag.bagLeft = 5.0f;
  bag.full = true;
  DragStuff::SetInventoryBag(&bag);
  Room({Thing("Cup", {0, -3}, {0.6f, 0.6f})});
  // The bag claims to have room and then refuses in AddItem. The cup, let go with its pivot at (7,
  // 0.8), must then go through the ordinary search and fall to the floor's top at y = -2, with one
  // save at the end.
  Carry({0, -2.8f}, {7, 1});
  Frames(200);
  ExpectNear(glm::vec2(T("Cup").Position()), {7, -2}, "fallen to the floor");
  EXPECT_FALSE(Order("Cup")->IsForcedOrder());
  EXPECT_EQ(m_saver.saves.size(), 1u);
}

}  // namespace
}  // namespace pt::test
