/*
 * Checks PhysicsWorld without an engine around it: bounds and point tests, rays, overlap queries,
 * stale handles, refused input and trigger events. NamedWorld holds a world and maps between names
 * and ids, so results read as words such as "Enter T|B"; RayWorld and OverlapWorld add a fixed
 * scene to it. Queries see a change at once, while trigger events come out only when StepTriggers
 * compares the pairs with those of the step before. Many expected lists are in creation order, so
 * the order in which a test adds its colliders is part of what it checks.
 */
#include "platform/physics/physics_world.h"

#include "platform/engine/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>
#include <random>
#include <ostream>
#include <string>
#include <vector>

namespace pt {
// GoogleTest finds this through the namespace of ColliderId, so it has to stand in pt itself;
// inside the unnamed namespace below it would not be found and failures would print raw bytes.
static void PrintTo(ColliderId id, std::ostream* os) { *os << "collider " << id.value; }
}  // namespace pt

namespace pt {
namespace {

using collision_layers::Bit;
using collision_layers::kAllLayers;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The z value does not shift the shape in the plane; it is the depth that PointAll sorts by.
glm::mat4 At(float x, float y, float z = 0.0f) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); }

// Translation, then a rotation in degrees about one axis, then scale: what an object transform gives.
glm::mat4 Trs(glm::vec3 position, float degrees, glm::vec3 axis, glm::vec3 scale = glm::vec3(1.0f)) {
  // Each glm call multiplies on the right, so the last one acts on a point first: scale, then
  // rotation, then translation.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(degrees), axis);
  return glm::scale(m, scale);
}

const glm::vec3 kAxisY(0, 1, 0);
const glm::vec3 kAxisZ(0, 0, 1);

// Takes a point from the shape's own space to the world, which lets a test name a point on the
// edge of a turned box.
glm::vec2 Apply(const glm::mat4& m, glm::vec2 p) { return glm::vec2(m * glm::vec4(p, 0.0f, 1.0f)); }

// It lies wholly at x >= 0, so a mirror that is lost or applied twice puts it on the wrong side.
ColliderShape Triangle() { return ColliderShape::Polygon({{0, 0}, {2, 0}, {0, 2}}); }

// A world whose colliders have names, so results and event logs read as words.
class NamedWorld : public ::testing::Test {
 protected:
  void SetUp() override { log::ClearCaptured(); }

  // Creates a collider and files its name both ways. An owner of 0 means a fresh one, so colliders
  // made without an owner can pair as triggers, while passing one owner twice keeps two colliders
  // from pairing. If a name is used again, Id gives the newer collider and Name still knows both.
  ColliderId Add(const std::string& name, ColliderShape shape, glm::mat4 transform, bool trigger = false,
                 int layer = collision_layers::kDefault, uint64_t owner = 0) {
    ColliderDesc desc;
    desc.shape = std::move(shape);
    desc.transform = transform;
    desc.trigger = trigger;
    desc.layer = layer;
    desc.owner = owner == 0 ? ++m_nextOwner : owner;
    const ColliderId id = world.Create(desc);
    // Creation has to succeed here; the test of refused colliders calls world.Create itself.
    EXPECT_TRUE(id) << name;
    m_names[id.value] = name;
    m_ids[name] = id;
    return id;
  }
  ColliderId Box(const std::string& name, glm::vec2 size, glm::mat4 transform, bool trigger = false,
                 int layer = collision_layers::kDefault, uint64_t owner = 0) {
    return Add(name, ColliderShape::Box(size), transform, trigger, layer, owner);
  }

  // An unknown name throws, so a typing mistake in a test fails at once instead of querying with
  // an empty id.
  ColliderId Id(const std::string& name) const { return m_ids.at(name); }
  // An unknown id becomes "?" and its number instead of throwing, so a failure still shows the
  // whole list.
  std::string Name(ColliderId id) const {
    const auto it = m_names.find(id.value);
    return it == m_names.end() ? "?" + std::to_string(id.value) : it->second;
  }
  std::vector<std::string> Names(const std::vector<ColliderId>& ids) const {
    std::vector<std::string> out;
    for (ColliderId id : ids) out.push_back(Name(id));
    return out;
  }

  // One StepTriggers as "Enter T|B" lines; a side that is gone reads "B(gone)".
  std::vector<std::string> Step() {
    // The member list holds this step's events alone after the call and is kept until the next
    // one, so LastEvents can check owners and user data that the text leaves out.
    world.StepTriggers(m_events);
    std::vector<std::string> out;
    for (const TriggerEvent& e : m_events) {
      const char* phase = e.phase == TriggerPhase::Enter ? "Enter" : e.phase == TriggerPhase::Stay ? "Stay" : "Exit";
      auto side = [this](const TriggerSide& s) { return Name(s.collider) + (s.gone ? "(gone)" : ""); };
      out.push_back(std::string(phase) + " " + side(e.a) + "|" + side(e.b));
    }
    return out;
  }
  const std::vector<TriggerEvent>& LastEvents() const { return m_events; }

  PhysicsWorld world;

 private:
  std::map<uint32_t, std::string> m_names;
  std::map<std::string, ColliderId> m_ids;
  std::vector<TriggerEvent> m_events;
  // Tests pass small owners such as 1, 2 and 7 by hand; fresh ones count from 101, so the two do
  // not meet.
  uint64_t m_nextOwner = 100;
};

// --- Layers -------------------------------------------------------------------------------

TEST(CollisionLayers, NamedLayersKeepTheirIndices) {
  // The place in this list is the layer's index, and both directions of the lookup are checked
  // against it.
  const std::vector<std::string_view> names = {"Default", "FlatSurfaceOfObject", "TriggerAreaOfObject_Above",
                                               "TriggerAreaOfObject_Below", "Floor", "HitSurface"};
  for (int i = 0; i < int(names.size()); ++i) {
    EXPECT_EQ(collision_layers::IndexOf(names[size_t(i)]), i);
    EXPECT_EQ(collision_layers::NameOf(i), names[size_t(i)]);
  }
  EXPECT_EQ(collision_layers::IndexOf("Floor"), collision_layers::kFloor);
  // Index 6 is a usable layer without a name, while -1 and 32 are outside the range 0 to 31; all
  // three give an empty name.
  EXPECT_EQ(collision_layers::NameOf(6), "");
  EXPECT_EQ(collision_layers::NameOf(-1), "");
  EXPECT_EQ(collision_layers::NameOf(32), "");
}

TEST(CollisionLayers, UnknownNamesWarnAndAreLeftOutOfMasks) {
  log::ClearCaptured();
  // The lookup minds upper and lower case, so "floor" is unknown even though "Floor" exists.
  EXPECT_EQ(collision_layers::IndexOf("floor"), -1);
  EXPECT_EQ(log::WarningCount(), 1);
  // The unknown "Ceiling" adds the second warning and no bit, which leaves 16 + 1 = 17.
  EXPECT_EQ(collision_layers::MaskOf({"Floor", "Ceiling", "Default"}), Bit(4) | Bit(0));
  EXPECT_EQ(collision_layers::MaskOf(std::vector<std::string>{"HitSurface"}), Bit(5));
  EXPECT_EQ(log::WarningCount(), 2);
  // Shifting a 32-bit value by 32 is undefined in C++, so the range has to be checked before the
  // shift for this to be a dependable 0.
  EXPECT_EQ(Bit(32), 0u);
}

// --- Shapes under transforms ------------------------------------------------------------------

struct BoundsCase {
  const char* name;
  ColliderShape shape;
  glm::mat4 transform;
  glm::vec2 min;
  glm::vec2 max;
};

TEST_F(NamedWorld, BoundsAreExactWithoutSkin) {
  const float r2 = std::sqrt(2.0f);
  // Worked by hand: the offset box has its centre at (3,0) + (1,2) = (4,2) and half sizes 1 and
  // 0.5, which gives (3,1.5) to (5,2.5). The circle under scale 2 by 3 takes radius 3 around x =
  // 1, so it runs from -2 to 4. The triangle under scale -1 by 2 covers x from -2 to 0 and y from
  // 0 to 4.
  const std::vector<BoundsCase> cases = {
      {"2x2 box", ColliderShape::Box({2, 2}), glm::mat4(1.0f), {-1, -1}, {1, 1}},
      {"offset box moved", ColliderShape::Box({2, 1}, {3, 0}), At(1, 2), {3, 1.5f}, {5, 2.5f}},
      {"circle takes the larger scale", ColliderShape::Circle(1), Trs({1, 0, 0}, 0, kAxisZ, {2, 3, 1}), {-2, -3}, {4, 3}},
      {"box turned 45 degrees", ColliderShape::Box({2, 2}), Trs({0, 0, 0}, 45, kAxisZ), {-r2, -r2}, {r2, r2}},
      {"mirrored by a half turn about y", ColliderShape::Box({2, 1}, {1, 0}), Trs({0, 0, 0}, 180, kAxisY), {-2, -0.5f}, {0, 0.5f}},
      {"negative x scale", Triangle(), Trs({0, 0, 0}, 0, kAxisZ, {-1, 2, 1}), {-2, 0}, {0, 4}},
      {"zero z scale", ColliderShape::Box({2, 2}), Trs({0, 0, 5}, 0, kAxisZ, {1, 1, 0}), {-1, -1}, {1, 1}},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ColliderId id = Add(c.name, c.shape, c.transform);
    const Bounds b = world.GetBounds(id);
    EXPECT_NEAR(b.min.x, c.min.x, 1e-5f);
    EXPECT_NEAR(b.min.y, c.min.y, 1e-5f);
    EXPECT_NEAR(b.max.x, c.max.x, 1e-5f);
    EXPECT_NEAR(b.max.y, c.max.y, 1e-5f);
  }
  // No tolerance here: Box2D's own AABB of this box is +-1.01.
  const Bounds unit = world.GetBounds(Id("2x2 box"));
  EXPECT_EQ(unit.min, glm::vec2(-1, -1));
  EXPECT_EQ(unit.max, glm::vec2(1, 1));
  EXPECT_EQ(unit.Center(), glm::vec2(0, 0));
  EXPECT_EQ(unit.Size(), glm::vec2(2, 2));
}

// The y axis leaning by `x` along x: a turned child under a parent scaled unevenly.
glm::mat4 Sheared(float x) {
  glm::mat4 m(1.0f);
  // glm indexes by column and then row, so this adds x times a point's height to its x: with 0.5,
  // (1,1) lands on (1.5,1).
  m[1][0] = x;
  return m;
}

struct ContainsCase {
  const char* name;
  ColliderShape shape;
  glm::mat4 transform;
  // World positions. Points exactly on an edge or corner belong here, since a shape contains its
  // border.
  std::vector<glm::vec2> inside;
  std::vector<glm::vec2> outside;
};

TEST_F(NamedWorld, ShapesContainPointsUnderAnyTransform) {
  const glm::mat4 turned30 = Trs({2, 1, 0}, 30, kAxisZ);
  // Here Box2D's exact TestPoint puts the edge point outside by rounding.
  const glm::mat4 turnedFar = Trs({31.11f, 14.37f, 0}, 1, kAxisZ);
  // The 45 degree box reaches 1.414 along the axes, so (1.3,0) is in and (1.5,0) out. The circle
  // scaled 2 by 0.5 has its centre at x = 1 and radius 2, so both -1 and 3 lie on it. In the
  // leaning box the row at y = 0.9 spans x from -0.55 to 1.45 and the row at y = -0.9 from -1.45
  // to 0.55, so x = 1.2 is inside only the upper one.
  const std::vector<ContainsCase> cases = {
      {"axis box, edges and corners inside", ColliderShape::Box({2, 2}), glm::mat4(1.0f),
       {{0, 0}, {1, 0}, {1, 1}, {-1, -1}, {0, -1}}, {{1.001f, 0}, {0, -1.001f}}},
      {"box turned 45 degrees", ColliderShape::Box({2, 2}), Trs({0, 0, 0}, 45, kAxisZ),
       {{1.3f, 0}, {0, -1.3f}}, {{0.8f, 0.8f}, {1.5f, 0}}},
      {"turned box, point on an edge", ColliderShape::Box({2, 2}), turned30,
       {Apply(turned30, {1, 0.3f}), Apply(turned30, {-1, -1})}, {Apply(turned30, {1.01f, 0.3f})}},
      {"turned box far from the origin, point on an edge", ColliderShape::Box({2, 2}), turnedFar,
       {Apply(turnedFar, {1, 0.3f})}, {Apply(turnedFar, {1.01f, 0.3f})}},
      {"triangle mirrored by a half turn about y", Triangle(), Trs({0, 0, 0}, 180, kAxisY),
       {{-0.5f, 0.5f}, {-2, 0}}, {{0.5f, 0.5f}, {-1.2f, 1.2f}}},
      {"triangle with negative x scale", Triangle(), Trs({0, 0, 0}, 0, kAxisZ, {-1, 1, 1}),
       {{-0.5f, 0.5f}}, {{0.5f, 0.5f}}},
      {"box scaled 2 by 0.5", ColliderShape::Box({2, 2}), Trs({0, 0, 0}, 0, kAxisZ, {2, 0.5f, 1}),
       {{1.9f, 0.4f}}, {{0, 0.6f}, {2.1f, 0}}},
      {"circle scaled 2 by 0.5 stays round", ColliderShape::Circle(1, {0.5f, 0}), Trs({0, 0, 0}, 0, kAxisZ, {2, 0.5f, 1}),
       {{3, 0}, {1, 1.9f}, {-1, 0}}, {{3.1f, 0}, {1, 2.1f}}},
      {"hexagon with offset", ColliderShape::Polygon({{1, 0}, {0.5f, 0.87f}, {-0.5f, 0.87f}, {-1, 0}, {-0.5f, -0.87f}, {0.5f, -0.87f}}, {5, 0}),
       glm::mat4(1.0f), {{5.9f, 0}, {5, 0.86f}, {4, 0}}, {{3.9f, 0}, {5.9f, 0.8f}}},
      {"upright box mirrored, moved and offset, edges inside", ColliderShape::Box({2, 1}, {1, 0}),
       Trs({3, 2, 0}, 0, kAxisZ, {-1, 2, 1}), {{2, 2}, {1, 1}, {3, 3}, {1, 3}}, {{0.99f, 2}, {3.01f, 2}, {2, 3.01f}, {2, 0.99f}}},
      {"box leaning by a shear", ColliderShape::Box({2, 2}), Sheared(0.5f), {{1.2f, 0.9f}, {-1.2f, -0.9f}},
       {{1.2f, -0.9f}, {-1.2f, 0.9f}}},
      {"box with a zero x scale is empty", ColliderShape::Box({2, 2}), Trs({0, 0, 0}, 0, kAxisZ, {0, 1, 1}),
       {}, {{0, 0}, {0, 0.5f}}},
  };
  for (const ContainsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A world for each case lets PointAll be expected to find this collider and nothing else.
    PhysicsWorld single;
    ColliderDesc desc;
    desc.shape = c.shape;
    desc.transform = c.transform;
    const ColliderId id = single.Create(desc);
    // This holds for the box with zero x scale too: a flattened collider is created like others
    // and simply contains nothing.
    ASSERT_TRUE(id);
    for (glm::vec2 p : c.inside) {
      EXPECT_TRUE(single.ContainsPoint(id, p)) << p.x << "," << p.y;
      // The direct test and the search through the world have to agree, on edge points too.
      EXPECT_THAT(single.PointAll(p), ElementsAre(id)) << p.x << "," << p.y;
    }
    for (glm::vec2 p : c.outside) {
      EXPECT_FALSE(single.ContainsPoint(id, p)) << p.x << "," << p.y;
      EXPECT_THAT(single.PointAll(p), IsEmpty()) << p.x << "," << p.y;
    }
  }
}

// --- Rays --------------------------------------------------------------------------------

struct ExpectedHit {
  std::string name;
  glm::vec2 point;
  float distance;
};

struct RayCase {
  const char* name;
  glm::vec2 origin;
  glm::vec2 dir;
  float length;
  uint32_t mask;
  bool includeTriggers;
  std::vector<ExpectedHit> hits;
};

// A and B overlap on x 0..1; C is a separate trigger on the Floor layer; D is a circle above them.
class RayWorld : public NamedWorld {
 protected:
  void SetUp() override {
    // The override replaces the base version, which still has to run to clear the log.
    NamedWorld::SetUp();
    // The order A, B, C, D decides which collider comes first when a ray meets two at the same
    // distance.
    Box("A", {2, 2}, At(0, 0));
    Box("B", {2, 2}, At(1, 0));
    Box("C", {2, 2}, At(6, 0), true, collision_layers::kFloor);
    Add("D", ColliderShape::Circle(1), At(0, 10));
  }
};

TEST_F(RayWorld, RayAllMeetsEachColliderOnceAtItsEntry) {
  const glm::vec2 down(0, -1), up(0, 1), left(-1, 0), right(1, 0);
  const uint32_t noFloor = kAllLayers & ~Bit(collision_layers::kFloor);
  // A ray that starts inside a collider or on its edge meets it at the origin with distance 0.
  // From (-5,0) to the right, A begins at x = -1, B at 0 and C at 5, which gives 4, 5 and 10. The
  // last row shows that distances are in world units whatever the length of the direction: with
  // (0,-2) the edge 4 below is still at 4, not 2.
  const std::vector<RayCase> cases = {
      {"from above", {-0.5f, 5}, down, 10, kAllLayers, true, {{"A", {-0.5f, 1}, 4}}},
      {"from above onto the overlap: tie in creation order", {0.5f, 5}, down, 10, kAllLayers, true,
       {{"A", {0.5f, 1}, 4}, {"B", {0.5f, 1}, 4}}},
      {"down along an edge", {-1, 5}, down, 10, kAllLayers, true, {{"A", {-1, 1}, 4}}},
      {"from inside one, pointing out", {-0.5f, 0}, left, 10, kAllLayers, true, {{"A", {-0.5f, 0}, 0}}},
      {"from inside two, sideways", {0.5f, 0}, right, 10, kAllLayers, true,
       {{"A", {0.5f, 0}, 0}, {"B", {0.5f, 0}, 0}, {"C", {5, 0}, 4.5f}}},
      {"sideways from outside", {-5, 0}, right, 20, kAllLayers, true,
       {{"A", {-1, 0}, 4}, {"B", {0, 0}, 5}, {"C", {5, 0}, 10}}},
      {"from an edge, pointing away", {-1, 0}, left, 10, kAllLayers, true, {{"A", {-1, 0}, 0}}},
      {"too short to reach", {-5, 0}, right, 3, kAllLayers, true, {}},
      {"ending exactly on an edge", {-5, 0}, right, 4, kAllLayers, true, {{"A", {-1, 0}, 4}}},
      {"mask without the Floor layer", {-5, 0}, right, 20, noFloor, true, {{"A", {-1, 0}, 4}, {"B", {0, 0}, 5}}},
      {"triggers left out", {-5, 0}, right, 20, kAllLayers, false, {{"A", {-1, 0}, 4}, {"B", {0, 0}, 5}}},
      {"no length, inside two", {0.5f, 0}, right, 0, kAllLayers, true, {{"A", {0.5f, 0}, 0}, {"B", {0.5f, 0}, 0}}},
      {"up into a circle", {0, 5}, up, 10, kAllLayers, true, {{"D", {0, 9}, 4}}},
      {"from inside a circle", {0, 10.5f}, up, 10, kAllLayers, true, {{"D", {0, 10.5f}, 0}}},
      {"direction not quite unit", {-0.5f, 5}, {0, -2}, 10, kAllLayers, true, {{"A", {-0.5f, 1}, 4}}},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<RayHit> hits = world.RayAll(c.origin, c.dir, c.length, c.mask, c.includeTriggers);
    // The loop indexes both lists by the size of the first, so a different count has to end the
    // test here.
    ASSERT_EQ(hits.size(), c.hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(Name(hits[i].collider), c.hits[i].name) << i;
      EXPECT_NEAR(hits[i].distance, c.hits[i].distance, 1e-4f) << i;
      EXPECT_NEAR(hits[i].point.x, c.hits[i].point.x, 1e-4f) << i;
      EXPECT_NEAR(hits[i].point.y, c.hits[i].point.y, 1e-4f) << i;
    }
  }
}

TEST_F(RayWorld, BadRaysAreLoggedAndMeetNothing) {
  EXPECT_THAT(world.RayAll({-5, 0}, {0, 0}, 10), IsEmpty());
  EXPECT_THAT(world.RayAll({-5, 0}, {1, 0}, -1), IsEmpty());
  EXPECT_THAT(world.RayAll({NAN, 0}, {1, 0}, 10), IsEmpty());
  // One error each for a direction without length, a negative length and an origin that is not a
  // number. A length of 0 is not among them; the table above has it as a valid ray.
  EXPECT_EQ(log::ErrorCount(), 3);
}

// --- Point pick and overlaps ---------------------------------------------------------------

TEST_F(NamedWorld, PointAllOrdersByZThenCreation) {
  Box("far", {2, 2}, At(0, 0, 2));
  Box("near", {2, 2}, At(0.5f, 0, -1));
  Box("far too", {2, 2}, At(0, 0.5f, 2));
  Box("trigger", {2, 2}, At(0, 0, 0), true);
  world.SetEnabled(Box("disabled", {2, 2}, At(0, 0, -5)), false);
  Box("elsewhere", {2, 2}, At(10, 0, -9));
  // Lower z comes first: -1, 0, then the two at 2 in creation order. Were it not skipped,
  // "disabled" at z -5 would lead the list; "elsewhere" has a lower z still but does not contain
  // the point.
  EXPECT_THAT(Names(world.PointAll({0, 0})), ElementsAre("near", "trigger", "far", "far too"));

  // A point on the edge two boxes share belongs to both.
  Box("left", {1, 1}, At(20.5f, 0, 0));
  Box("right", {1, 1}, At(21.5f, 0, 0));
  // "left" covers x from 20 to 21 and "right" from 21 to 22.
  EXPECT_THAT(Names(world.PointAll({21, 0.2f})), ElementsAre("left", "right"));
  EXPECT_THAT(world.PointAll({30, 30}), IsEmpty());
}

struct OverlapCase {
  const char* name;
  uint32_t mask;
  bool includeTriggers;
  std::vector<std::string> expected;
};

// Q is a 2x2 box at the origin; the others overlap it, touch it, or nearly touch it.
class OverlapWorld : public NamedWorld {
 protected:
  void SetUp() override {
    NamedWorld::SetUp();
    Box("Q", {2, 2}, At(0, 0));
    Box("touching", {2, 2}, At(2, 0));
    // Its top is at -1.01, while Q ends at -1.
    Box("gap 0.01", {2, 2}, At(0, -2.01f));
    Box("trigger", {1, 1}, At(0.5f, 0.5f), true, collision_layers::kHitSurface);
    Box("floor", {1, 1}, At(-0.5f, 0), false, collision_layers::kFloor);
    // Half the diagonal is 1.414, so the right corner reaches x = -0.886 and pokes into Q past its
    // left edge at -1.
    Box("turned", {2, 2}, Trs({-2.3f, 0, 0}, 45, kAxisZ));
    // Its edge passes 0.01 from Q's top-left corner while the bounds overlap, so only the shape
    // test can tell; with Box2D's polygon skin the two would touch.
    const float d = 0.5f * std::sqrt(2.0f) * 1.01f;
    // The centre lies d from the corner in both x and y, which is 1.01 along the diagonal. The
    // turned box extends 1 in that direction and leaves 0.01.
    Box("turned, 0.01 off the corner", {2, 2}, Trs({-1 - d, 1 + d, 0}, 45, kAxisZ));
    // The circle's lowest point is at y = 1, exactly on Q's top edge, so it counts as touching.
    Add("circle on top", ColliderShape::Circle(0.5f), At(0, 1.5f));
    world.SetEnabled(Box("disabled", {1, 1}, At(0, 0)), false);
    Box("far", {1, 1}, At(10, 0));
  }
};

TEST_F(OverlapWorld, OverlapColliderHonoursMaskAndTriggerOption) {
  // Q itself is not listed, and neither are the two boxes 0.01 away. Mask and trigger option both
  // have to let a collider through: "trigger" is on HitSurface, but that mask without triggers
  // finds nothing.
  const std::vector<OverlapCase> cases = {
      {"everything", kAllLayers, true, {"touching", "trigger", "floor", "turned", "circle on top"}},
      {"no triggers", kAllLayers, false, {"touching", "floor", "turned", "circle on top"}},
      {"Floor only", Bit(collision_layers::kFloor), true, {"floor"}},
      {"HitSurface by name", collision_layers::MaskOf({"HitSurface"}), true, {"trigger"}},
      {"HitSurface without triggers", Bit(collision_layers::kHitSurface), false, {}},
      {"empty mask", 0, true, {}},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Names(world.OverlapCollider(Id("Q"), c.mask, c.includeTriggers)), c.expected);
  }
  // A disabled collider overlaps nothing when it is the one asked about, just as it is not found
  // by others.
  world.SetEnabled(Id("Q"), false);
  EXPECT_THAT(world.OverlapCollider(Id("Q")), IsEmpty());
}

TEST_F(OverlapWorld, PointOverlapFirstAndAll) {
  EXPECT_THAT(Names(world.OverlapPointAll({0.6f, 0.6f})), ElementsAre("Q", "trigger"));
  // The single version gives the first entry of the full list, so the mask in the next line moves
  // it on to "trigger".
  EXPECT_EQ(Name(world.OverlapPoint({0.6f, 0.6f})), "Q");
  EXPECT_EQ(Name(world.OverlapPoint({0.6f, 0.6f}, Bit(collision_layers::kHitSurface))), "trigger");
  EXPECT_THAT(Names(world.OverlapPointAll({0.6f, 0.6f}, kAllLayers, false)), ElementsAre("Q"));
  // Nothing lies there, and the result is an empty id that tests as false.
  EXPECT_FALSE(world.OverlapPoint({0, 30}));
}

TEST_F(OverlapWorld, BoxOverlapTurnsByDegrees) {
  // Lying flat, the thin box reaches into Q and "touching"; stood up at x = 1.5 it is inside "touching" only.
  EXPECT_THAT(Names(world.OverlapBox({1.5f, -0.5f}, {2, 0.2f}, 0)), ElementsAre("Q", "touching"));
  // Flat, the box spans x from 0.5 to 2.5; turned by 90 it spans 1.4 to 1.6, clear of Q, whose
  // right edge is at 1. Were the angle taken as radians, the box would lean and the result could
  // differ.
  EXPECT_THAT(Names(world.OverlapBox({1.5f, -0.5f}, {2, 0.2f}, 90)), ElementsAre("touching"));
  EXPECT_THAT(Names(world.OverlapBox({1.5f, -0.5f}, {2, 0.2f}, 90, Bit(collision_layers::kFloor))), IsEmpty());
  // A box exactly filling the 0.01 gap under Q touches both sides.
  EXPECT_THAT(Names(world.OverlapBox({0, -1.005f}, {0.5f, 0.01f}, 0)), ElementsAre("Q", "gap 0.01"));
}

TEST_F(OverlapWorld, DisabledCollidersAreSkippedByEveryQuery) {
  // This box lies over the origin, where each query below looks, so it would be found if it were
  // enabled.
  const ColliderId d = Id("disabled");
  EXPECT_FALSE(world.ContainsPoint(d, {0, 0}));
  for (ColliderId id : world.PointAll({0, 0})) EXPECT_NE(id, d);
  for (ColliderId id : world.OverlapPointAll({0, 0})) EXPECT_NE(id, d);
  for (ColliderId id : world.OverlapBox({0, 0}, {1, 1}, 0)) EXPECT_NE(id, d);
  for (const RayHit& hit : world.RayAll({-5, 0}, {1, 0}, 10)) EXPECT_NE(hit.collider, d);
  world.SetEnabled(d, true);
  EXPECT_TRUE(world.ContainsPoint(d, {0, 0}));
  // Enabling brings the collider back at its place in creation order, after Q and "floor".
  EXPECT_THAT(Names(world.OverlapPointAll({-0.1f, -0.1f})), ElementsAre("Q", "floor", "disabled"));
}

TEST_F(NamedWorld, TouchingSurvivesRoundingFarFromTheOrigin) {
  // Shares an edge with "A"; Box2D's exact distance here comes out 4e-6, not 0.
  const glm::mat4 turnedFar = Trs({31.11f, 14.37f, 0}, 1, kAxisZ);
  const ColliderId a = Box("A", {2, 2}, turnedFar, true);
  // The offset is applied in A's own turned axes, so 2, the sum of the two half sizes, puts the
  // edges exactly together.
  Box("B", {2, 2}, glm::translate(turnedFar, glm::vec3(2, 0.5f, 0)));
  Box("C, 0.01 apart", {2, 2}, glm::translate(turnedFar, glm::vec3(2.01f, -0.5f, 0)));
  // B has to count as touching in spite of rounding and C must not, so the tolerance has to lie
  // between 4e-6 and 0.01.
  EXPECT_THAT(Names(world.OverlapCollider(a)), ElementsAre("B"));
  EXPECT_THAT(Step(), ElementsAre("Enter A|B"));
}

// --- Changes take effect at once ---------------------------------------------------------------

TEST_F(NamedWorld, ChangesAreSeenByTheNextQuery) {
  const ColliderId id = Box("mover", {1, 1}, At(0, 0));
  ASSERT_TRUE(world.SetTransform(id, At(30, 15, 3)));
  EXPECT_THAT(world.PointAll({0, 0}), IsEmpty());
  // Both ends are checked: the old place is empty and the new one is found without any step in
  // between.
  EXPECT_THAT(world.PointAll({30.4f, 15.4f}), ElementsAre(id));
  EXPECT_EQ(world.GetWorldZ(id), 3.0f);

  ASSERT_TRUE(world.SetShape(id, ColliderShape::Circle(2)));
  // Only the new shape reaches this point: the circle ends at x = 32, whereas the box ended at
  // 30.5.
  EXPECT_TRUE(world.ContainsPoint(id, {31.9f, 15}));
  EXPECT_EQ(world.GetShape(id).type, ShapeType::Circle);

  world.SetLayer(id, collision_layers::kFloor);
  EXPECT_THAT(world.OverlapPointAll({30, 15}, Bit(collision_layers::kDefault)), IsEmpty());
  EXPECT_THAT(world.OverlapPointAll({30, 15}, Bit(collision_layers::kFloor)), ElementsAre(id));

  world.SetTrigger(id, true);
  EXPECT_THAT(world.OverlapPointAll({30, 15}, kAllLayers, false), IsEmpty());
  // PointAll has no trigger option and still finds the collider, unlike the query above that
  // leaves triggers out.
  EXPECT_THAT(world.PointAll({30, 15}), ElementsAre(id));

  int tag = 0;
  world.SetOwner(id, 77);
  world.SetUserData(id, &tag);
  EXPECT_EQ(world.GetOwner(id), 77u);
  // The world hands back the same pointer it was given.
  EXPECT_EQ(world.GetUserData(id), &tag);
  EXPECT_EQ(log::ErrorCount(), 0);
}

// --- Handles and bad input ---------------------------------------------------------------------

TEST_F(NamedWorld, StaleIdsAreLoggedAndChangeNothing) {
  const ColliderId first = Box("first", {1, 1}, At(0, 0));
  world.Destroy(first);
  EXPECT_EQ(log::ErrorCount(), 0);
  // Destroying a live collider logs nothing; doing it a second time is the error.
  world.Destroy(first);
  EXPECT_EQ(log::ErrorCount(), 1);

  const ColliderId second = Box("second", {1, 1}, At(0, 0));
  EXPECT_NE(second, first);  // Ids are not reused, so the stale one cannot reach "second".
  EXPECT_GT(world.GetCreationOrder(second), first.value);
  world.SetEnabled(first, false);
  world.SetLayer(first, 3);
  world.SetTransform(first, At(5, 5));
  EXPECT_FALSE(world.ContainsPoint(first, {0, 0}));
  EXPECT_EQ(world.GetOwner(ColliderId{}), 0u);
  // One error from the second Destroy and one for each of the five calls since: three setters,
  // ContainsPoint, and GetOwner with an empty id, which answers 0.
  EXPECT_EQ(log::ErrorCount(), 6);
  EXPECT_TRUE(world.IsEnabled(second));
  EXPECT_EQ(world.GetLayer(second), 0);
  EXPECT_THAT(world.PointAll({0, 0}), ElementsAre(second));
  EXPECT_EQ(world.Count(), 1u);
}

TEST_F(NamedWorld, InvalidCollidersAreRefused) {
  struct Bad {
    const char* name;
    ColliderDesc desc;
  };
  // Each row departs from a valid description in one respect, so a refusal has one cause.
  auto with = [](ColliderShape shape, int layer = 0, glm::mat4 transform = glm::mat4(1.0f)) {
    ColliderDesc desc;
    desc.shape = std::move(shape);
    desc.layer = layer;
    desc.transform = transform;
    return desc;
  };
  glm::mat4 notFinite(1.0f);
  notFinite[3].x = INFINITY;
  // A polygon needs three to eight points that enclose an area, since Box2D allows at most eight;
  // layers run from 0 to 31. Each refusal logs exactly one error and gives an empty id.
  const std::vector<Bad> cases = {
      {"two points", with(ColliderShape::Polygon({{0, 0}, {1, 0}}))},
      {"nine points", with(ColliderShape::Polygon({{0, 0}, {1, 0}, {2, 0.1f}, {3, 0.3f}, {4, 1}, {3, 2}, {2, 2.5f}, {1, 2.6f}, {0, 2}}))},
      {"collinear points", with(ColliderShape::Polygon({{0, 0}, {1, 1}, {2, 2}}))},
      {"negative box size", with(ColliderShape::Box({-1, 1}))},
      {"radius not a number", with(ColliderShape::Circle(NAN))},
      {"layer 32", with(ColliderShape::Box({1, 1}), 32)},
      {"transform not finite", with(ColliderShape::Box({1, 1}), 0, notFinite)},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    log::ClearCaptured();
    EXPECT_FALSE(world.Create(c.desc));
    EXPECT_EQ(log::ErrorCount(), 1);
  }
  EXPECT_EQ(world.Count(), 0u);

  const ColliderId id = Box("box", {1, 1}, At(0, 0));
  log::ClearCaptured();
  // A refused change leaves the old value in force, which the shape, layer and point checks below
  // confirm.
  EXPECT_FALSE(world.SetShape(id, ColliderShape::Polygon({{0, 0}, {1, 1}, {2, 2}})));
  EXPECT_FALSE(world.SetTransform(id, notFinite));
  world.SetLayer(id, -1);
  EXPECT_EQ(log::ErrorCount(), 3);
  EXPECT_EQ(world.GetShape(id).type, ShapeType::Box);
  EXPECT_EQ(world.GetLayer(id), 0);
  EXPECT_TRUE(world.ContainsPoint(id, {0.5f, 0.5f}));
}

// --- Triggers ------------------------------------------------------------------------------

struct TriggerStep {
  float triggerX;
  std::vector<std::string> events;
};

TEST_F(NamedWorld, TriggerEnterStayExitFollowsTransforms) {
  const ColliderId t = Box("T", {1, 1}, At(3, 0), true);
  Box("B", {1, 1}, At(0, 0));
  // The half sizes add up to 1, so the pair holds while the centres are at most 1 apart. Each row
  // builds on the one before: an Enter needs a step without the pair, and an Exit is told once.
  const std::vector<TriggerStep> steps = {
      {3.0f, {}},
      {0.5f, {"Enter T|B"}},
      {0.2f, {"Stay T|B"}},
      {1.0f, {"Stay T|B"}},  // Edges touch.
      {1.01f, {"Exit T|B"}},  // 0.01 apart: Box2D's skin would still call this touching.
      {3.0f, {}},
      {-0.9f, {"Enter T|B"}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    world.SetTransform(t, At(steps[i].triggerX, 0));
    EXPECT_EQ(Step(), steps[i].events);
  }
}

TEST_F(NamedWorld, TriggerPairsEndWhenASideIsDisabled) {
  const ColliderId t = Box("T", {1, 1}, At(0, 0), true);
  const ColliderId b = Box("B", {1, 1}, At(0.5f, 0));
  EXPECT_THAT(Step(), ElementsAre("Enter T|B"));
  world.SetEnabled(b, false);
  // A disabled side is reported as gone although the collider still exists, and the exit comes
  // once.
  EXPECT_THAT(Step(), ElementsAre("Exit T|B(gone)"));
  EXPECT_THAT(Step(), IsEmpty());
  world.SetEnabled(b, true);
  EXPECT_THAT(Step(), ElementsAre("Enter T|B"));
  world.SetEnabled(t, false);
  EXPECT_THAT(Step(), ElementsAre("Exit T(gone)|B"));
  world.SetEnabled(t, true);
  EXPECT_THAT(Step(), ElementsAre("Enter T|B"));
  world.SetTrigger(t, false);  // No longer a pair, but both sides are still there.
  EXPECT_THAT(Step(), ElementsAre("Exit T|B"));
}

TEST_F(NamedWorld, TriggerPairsEndOnceWhenASideIsDestroyed) {
  int userData = 0;
  // The owners are given by hand so that they can be recognised in the event after one side is
  // destroyed.
  const ColliderId t = Box("T", {1, 1}, At(0, 0), true, 0, 1);
  const ColliderId b = Box("B", {1, 1}, At(0.5f, 0), false, 0, 2);
  world.SetUserData(b, &userData);
  EXPECT_THAT(Step(), ElementsAre("Enter T|B"));
  world.Destroy(b);
  EXPECT_THAT(Step(), ElementsAre("Exit T|B(gone)"));
  ASSERT_EQ(LastEvents().size(), 1u);
  // The destroyed collider can no longer be asked, so the event itself has to carry its owner and
  // user data.
  EXPECT_EQ(LastEvents()[0].b.owner, 2u);
  EXPECT_EQ(LastEvents()[0].b.userData, &userData);
  EXPECT_EQ(LastEvents()[0].a.owner, 1u);
  EXPECT_THAT(Step(), IsEmpty());
  EXPECT_THAT(world.PointAll({0.5f, 0}), ElementsAre(t));

  // Both sides gone in one step.
  const ColliderId t2 = Box("T2", {1, 1}, At(10, 0), true);
  const ColliderId b2 = Box("B2", {1, 1}, At(10, 0));
  EXPECT_THAT(Step(), ElementsAre("Enter T2|B2"));
  // The later collider is destroyed first, yet the single exit still names T2 first, in creation
  // order.
  world.Destroy(b2);
  world.Destroy(t2);
  EXPECT_THAT(Step(), ElementsAre("Exit T2(gone)|B2(gone)"));
  EXPECT_THAT(Step(), IsEmpty());
}

TEST_F(NamedWorld, OnlyTriggersOfDifferentOwnersPair) {
  Box("body 1", {1, 1}, At(0, 0));
  Box("body 2", {1, 1}, At(0.2f, 0));
  Box("own trigger", {1, 1}, At(0.4f, 0), true, 0, 7);
  Box("own body", {1, 1}, At(20.4f, 0), false, 0, 7);
  Box("own trigger 2", {1, 1}, At(20, 0), true, 0, 7);
  Box("flat trigger", {1, 1}, Trs({0, 0, 0}, 0, kAxisZ, {1, 0, 1}), true);
  // The two bodies overlap each other with no trigger among them, "own body" and "own trigger 2"
  // share owner 7, and "flat trigger" has a zero y scale and is empty. That leaves "own trigger"
  // at 0.4, which reaches both bodies.
  EXPECT_THAT(Step(), ElementsAre("Enter body 1|own trigger", "Enter body 2|own trigger"));

  PhysicsWorld& w = world;
  w.SetTransform(Id("own trigger"), At(50, 0));
  Box("trigger A", {1, 1}, At(40, 0), true, 2);
  Box("trigger B", {1, 1}, At(40.5f, 0), true, 31);  // Layers play no part in trigger pairs.
  EXPECT_THAT(Step(), ElementsAre("Exit body 1|own trigger", "Exit body 2|own trigger", "Enter trigger A|trigger B"));
  // Nothing moves here; sharing an owner is enough to end the pair, and neither side is marked as
  // gone.
  w.SetOwner(Id("trigger B"), w.GetOwner(Id("trigger A")));
  EXPECT_THAT(Step(), ElementsAre("Exit trigger A|trigger B"));
}

// Things resting in a trigger stay in it step after step without moving; one lifted out leaves
// alone, and setting an unchanged transform is no move.
TEST_F(NamedWorld, ThingsAtRestStayWhileOneMovesOut) {
  const ColliderId floor = Box("Floor", {10, 1}, At(0, 0), true);
  // The floor's top is at 0.5 and this box's bottom at 0.4, so they overlap by 0.1. Raising B to
  // 0.95 later still leaves 0.05.
  Box("A", {1, 1}, At(-2, 0.9f));
  const ColliderId b = Box("B", {1, 1}, At(0, 0.9f));
  Box("C", {1, 1}, At(2, 0.9f));
  Box("far", {1, 1}, At(0, 9));
  EXPECT_THAT(Step(), ElementsAre("Enter Floor|A", "Enter Floor|B", "Enter Floor|C"));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("at rest, step " + std::to_string(i));
    // A pair at rest has to be reported in each step even though nothing moved to make the world
    // look at it again.
    EXPECT_THAT(Step(), ElementsAre("Stay Floor|A", "Stay Floor|B", "Stay Floor|C"));
  }
  world.SetTransform(b, At(0, 0.9f));
  world.SetTransform(floor, At(0, 0));
  EXPECT_THAT(Step(), ElementsAre("Stay Floor|A", "Stay Floor|B", "Stay Floor|C"));
  world.SetTransform(b, At(0, 0.95f));  // moved, still inside
  EXPECT_THAT(Step(), ElementsAre("Stay Floor|A", "Stay Floor|B", "Stay Floor|C"));
  world.SetTransform(b, At(0, 5));
  // The exit stands at the pair's own place among the stays, not at the end of the list.
  EXPECT_THAT(Step(), ElementsAre("Stay Floor|A", "Exit Floor|B", "Stay Floor|C"));
  EXPECT_THAT(Step(), ElementsAre("Stay Floor|A", "Stay Floor|C"));
  world.SetTransform(b, At(0, 0.5f));
  EXPECT_THAT(Step(), ElementsAre("Stay Floor|A", "Enter Floor|B", "Stay Floor|C"));
  // The trigger moving leaves every thing at rest on it.
  world.SetTransform(floor, At(0, -20));
  EXPECT_THAT(Step(), ElementsAre("Exit Floor|A", "Exit Floor|B", "Exit Floor|C"));
  EXPECT_THAT(Step(), IsEmpty());
}

// Two triggers at rest on each other keep their pair; a thing destroyed and another made in its
// place before the next step are told apart, and changes that undo themselves within a step
// leave the pair as it was.
TEST_F(NamedWorld, RestingPairsSurviveChangesAroundThem) {
  Box("T1", {2, 2}, At(0, 0), true);
  const ColliderId t2 = Box("T2", {2, 2}, At(1, 0), true);
  const ColliderId b = Box("B", {1, 1}, At(5, 0));
  const ColliderId t3 = Box("T3", {1, 1}, At(5.5f, 0), true);
  EXPECT_THAT(Step(), ElementsAre("Enter T1|T2", "Enter B|T3"));
  world.Destroy(b);
  Box("D", {1, 1}, At(5, 0));  // may take the destroyed one's place
  // D is younger than T3, so its pair reads T3|D, while the ending one reads B(gone)|T3. Taking D
  // for B would give a false Stay.
  EXPECT_THAT(Step(), ElementsAre("Stay T1|T2", "Exit B(gone)|T3", "Enter T3|D"));
  world.SetEnabled(t2, false);
  world.SetEnabled(t2, true);
  world.SetTransform(t3, At(50, 0));
  world.SetTransform(t3, At(5.5f, 0));
  // Only the state at the time of the step counts: T2 is enabled and T3 is back in place, so there
  // is neither an exit nor a new enter.
  EXPECT_THAT(Step(), ElementsAre("Stay T1|T2", "Stay T3|D"));
  world.SetTrigger(t2, false);
  EXPECT_THAT(Step(), ElementsAre("Stay T1|T2", "Stay T3|D")) << "T1 is still a trigger";
  world.SetOwner(t2, world.GetOwner(Id("T1")));
  // T1 and T2 now have one owner, which ends their pair though they still overlap.
  EXPECT_THAT(Step(), ElementsAre("Exit T1|T2", "Stay T3|D"));
}

// Pairing only what moved and pairing everything afresh (chosen when most things move at once)
// tell the same story: the same scene in two worlds, one with many idle triggers far away so it
// always pairs only what moved, gets the same events through steps where few or many things move.
TEST(TriggerPairing, OnlyWhatMovedAndAfreshAgree) {
  // Two worlds have to run side by side and the fixture holds one, so this carries its own small
  // set of the same helpers.
  struct Named {
    PhysicsWorld world;
    std::map<uint32_t, std::string> names;
    // Indexed by the object's number and never shortened. Destroyed ids stay in, so an index means
    // the same object in both worlds, and IsValid tells whether it is still there.
    std::vector<ColliderId> ids;
    void Add(const std::string& name, glm::vec2 size, glm::vec2 at, bool trigger, uint64_t owner) {
      ColliderDesc desc;
      desc.shape = ColliderShape::Box(size);
      desc.transform = At(at.x, at.y);
      desc.trigger = trigger;
      desc.owner = owner;
      const ColliderId id = world.Create(desc);
      names[id.value] = name;
      ids.push_back(id);
    }
    std::vector<std::string> Step() {
      std::vector<TriggerEvent> events;
      world.StepTriggers(events);
      std::vector<std::string> out;
      for (const TriggerEvent& e : events) {
        const char* phase = e.phase == TriggerPhase::Enter ? "Enter" : e.phase == TriggerPhase::Stay ? "Stay" : "Exit";
        out.push_back(std::string(phase) + " " + names[e.a.collider.value] + (e.a.gone ? "(gone)" : "") + "|" +
                      names[e.b.collider.value] + (e.b.gone ? "(gone)" : ""));
      }
      return out;
    }
  };
  Named few, many;
  // The fixed seed makes a run repeat. The standard does not fix how the distributions use it, so
  // scenes may differ between standard libraries; the test compares the two worlds and not a fixed
  // list.
  std::mt19937 rng(17);
  std::uniform_real_distribution<float> x(0.0f, 12.0f), y(0.0f, 4.0f);
  for (int i = 0; i < 60; ++i) {
    // Drawn once, outside the loop over the worlds, so both get the same place. Drawing inside it
    // would give two different scenes.
    const glm::vec2 at{x(rng), y(rng)};
    // Every sixth object is a trigger, ten in all, and each has its own owner, so no pair is ruled
    // out for sharing one.
    for (Named* n : {&few, &many}) n->Add("o" + std::to_string(i), {1.0f, 1.0f}, at, i % 6 == 0, uint64_t(i) + 1);
  }
  // These are 1 wide, 3 apart and share an owner, so they add no events. With 200 of them in the
  // world, even moving all 60 others is a minority.
  for (int i = 0; i < 200; ++i) many.Add("idle" + std::to_string(i), {1, 1}, {1000.0f + 3.0f * float(i), 0.0f}, true, 9999);
  EXPECT_EQ(few.Step(), many.Step());
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Steps of a few moves and steps where nearly everything moves, a destruction now and then.
    const int moves = step % 3 == 2 ? 150 : 1 + step % 4;
    // Every third step draws 150 moves over 60 objects, which reaches nearly all of them; the
    // others draw 1 to 4. An object may be drawn twice, and its last move counts.
    for (int m = 0; m < moves; ++m) {
      const size_t which = rng() % 60;
      // Drawn even when the object is already destroyed, so the choice and the target come from
      // the random numbers before either world is looked at.
      const glm::vec2 to{x(rng), y(rng)};
      for (Named* n : {&few, &many})
        if (n->world.IsValid(n->ids[which])) n->world.SetTransform(n->ids[which], At(to.x, to.y));
    }
    if (step % 7 == 3) {
      const size_t which = rng() % 60;
      for (Named* n : {&few, &many})
        if (n->world.IsValid(n->ids[which])) n->world.Destroy(n->ids[which]);
    }
    // Stepping changes what the next step reports, so each world is stepped once and the result
    // kept for both checks.
    const std::vector<std::string> events = few.Step();
    EXPECT_EQ(events, many.Step());
    // Two empty lists would agree as well, so the first step makes sure that there is something to
    // compare.
    if (step == 0) {
      EXPECT_FALSE(events.empty()) << "the scene has pairs to compare";
    }
  }
}

TEST_F(NamedWorld, TriggerEventsComeInCreationOrderOfThePair) {
  Box("b1", {1, 1}, At(0, 0));
  const ColliderId t1 = Box("t1", {1, 1}, At(10, 0), true);
  Box("b2", {1, 1}, At(10, 0));
  const ColliderId t2 = Box("t2", {1, 1}, At(0, 0), true);
  EXPECT_THAT(Step(), ElementsAre("Enter b1|t2", "Enter t1|b2"));
  // t1 leaves b2 and meets b1 in one step; t2 stays with b1.
  world.SetTransform(t1, At(0.5f, 0));
  // Pairs are sorted by their older collider and then by the younger: b1 with t1, b1 with t2, t1
  // with b2, t1 with t2. The older one is side a whether or not it is the trigger, and the phase
  // plays no part in the order.
  EXPECT_THAT(Step(), ElementsAre("Enter b1|t1", "Stay b1|t2", "Exit t1|b2", "Enter t1|t2"));
  // Checks the raw ids too, since the lines above go through the name table.
  EXPECT_EQ(LastEvents()[0].a.collider, Id("b1"));
  EXPECT_EQ(LastEvents()[3].b.collider, t2);
}

}  // namespace
}  // namespace pt
