// Transforms: Euler read-back, the mirror convention, parenting and point conversions.
#include "fixtures/engine_fixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace pt::test {
namespace {

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  // The limit itself still passes. A NaN fails the comparison, so the flat-scale test below also
  // catches an inverse that yields NaN.
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") instead of ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

class Transforms : public EngineFixture {
 protected:
  // Without a parent the new object is a root, so its local and world values agree. Several tests
  // rely on this when they set one and read the other.
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return GetEngine().CreateGameObject(name, parent)->GetTransform();
  }
};

// Euler angles ---------------------------------------------------------------------------------------

struct EulerCase {
  glm::vec3 written;
  bool asQuaternion;  // written through SetLocalRotation instead of SetLocalEulerAngles
  glm::vec3 read;
};

void PrintTo(const EulerCase& c, std::ostream* os) {
  *os << (c.asQuaternion ? "quat " : "euler ") << c.written.x << "," << c.written.y << "," << c.written.z;
}

class EulerReadBack : public Transforms, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerReadBack, ReturnsWhatWasWrittenOrTheNormalisedAngles) {
  const EulerCase& c = GetParam();
  Transform& t = Make("T");
  // Both branches set the same rotation; only the Euler branch passes on the numbers themselves.
  // The closing check takes the absolute value of the dot product because q and -q are the same
  // rotation: 370 and 10 degrees about z, for one, give quaternions of opposite sign.
  if (c.asQuaternion) t.SetLocalRotation(EulerToQuat(c.written));
  else t.SetLocalEulerAngles(c.written);
  const glm::vec3 local = t.LocalEulerAngles();
  EXPECT_TRUE(Near(local, c.read, 1e-3f));
  // The object is a root, so the world angles must match too, even for a written 370.
  EXPECT_TRUE(Near(t.EulerAngles(), c.read, 1e-3f));
  // The range applies to angles worked out from a quaternion. Written ones may lie far outside it,
  // such as -720.
  if (c.asQuaternion) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(local[i] > -180.0f && local[i] <= 180.0f) << local[i];
    }
  }
  // Whatever is read back names the same rotation.
  EXPECT_GT(std::abs(glm::dot(EulerToQuat(local), t.LocalRotation())), 1.0f - 1e-5f);
}

// Through a quaternion, 370 reads as 370 - 360 = 10, 270 as -90 and 190 as -170. In the last case
// x is 90, where y and z turn about the same axis and only their combination is fixed; the
// expected reading puts all of it in y and leaves z at 0.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBack,
                         ::testing::Values(EulerCase{{0, 0, 370}, false, {0, 0, 370}},
                                           EulerCase{{-720, 190, -45}, false, {-720, 190, -45}},
                                           EulerCase{{0, 0, 370}, true, {0, 0, 10}},
                                           EulerCase{{0, 0, -90}, true, {0, 0, -90}},
                                           EulerCase{{0, 0, 270}, true, {0, 0, -90}},
                                           EulerCase{{30, -60, 45}, true, {30, -60, 45}},
                                           EulerCase{{0, 190, 0}, true, {0, -170, 0}},
                                           EulerCase{{90, 20, 0}, true, {90, 20, 0}}),
                         [](const ::testing::TestParamInfo<EulerCase>& info) {
                           // Test names may hold neither a minus sign nor a comma, so "m" marks a
                           // negative angle: {-720, 190, -45} becomes "Euler_m720_190_m45". The
                           // prefix keeps the two 370 degree cases apart.
                           std::string name = info.param.asQuaternion ? "Quaternion" : "Euler";
                           for (int i = 0; i < 3; ++i) {
                             // The cast drops fractions, so two cases that differ only after the
                             // decimal point would get the same name.
                             const int v = int(info.param.written[i]);
                             name += (v < 0 ? "_m" : "_") + std::to_string(std::abs(v));
                           }
                           return name;
                         });

TEST_F(Transforms, HalfTurnAboutZReadsAsPlus180) {
  Transform& t = Make("T");
  // Rounding leaves the quaternion's w a tiny amount away from zero, so the angle could come out
  // at either end of the range. The test pins it to +180.
  t.SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)));
  EXPECT_NEAR(t.LocalEulerAngles().z, 180.0f, 1e-3f);
  // The range is open at -180 and closed at +180. So -180 moves up a full turn, 540 loses one to
  // give 180, and -190 becomes 170.
  EXPECT_EQ(NormalizeAngle(-180.0f), 180.0f);
  EXPECT_EQ(NormalizeAngle(540.0f), 180.0f);
  EXPECT_EQ(NormalizeAngle(-190.0f), 170.0f);
}

TEST_F(Transforms, HalfTurnAboutYMirrorsLeftToRight) {
  Transform& t = Make("T");
  // Turning about y negates x and leaves y as it was, so an object can be flipped left to right by
  // rotation, without a negative scale.
  t.SetLocalEulerAngles({0, 180, 0});
  EXPECT_TRUE(Near(t.TransformPoint({1, 0, 0}), {-1, 0, 0}));
  EXPECT_TRUE(Near(t.TransformPoint({0, 1, 0}), {0, 1, 0}));
  EXPECT_TRUE(Near(t.TransformDirection({1, 0, 0}), {-1, 0, 0}));
}

TEST_F(Transforms, EulerOrderIsZThenXThenY) {
  // z turns +x to +y, x then turns +y to +z, y then turns +z to +x.
  EXPECT_TRUE(Near(EulerToQuat({90, 90, 90}) * glm::vec3(1, 0, 0), {1, 0, 0}));
  // With no y turn the chain stops at +z. This check is needed because the one above ends where it
  // began, at +x, and would also pass if no rotation were applied at all.
  EXPECT_TRUE(Near(EulerToQuat({90, 0, 90}) * glm::vec3(1, 0, 0), {0, 0, 1}));
}

// Parenting --------------------------------------------------------------------------------------------

TEST_F(Transforms, WorldValuesUnderARotatedScaledParent) {
  Transform& parent = Make("Parent");
  parent.SetPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 0, 90});
  parent.SetLocalScale({2, 3, 1});
  Transform& child = Make("Child", &parent);
  child.SetLocalPosition({1, 1, 0});
  child.SetLocalEulerAngles({0, 0, 30});

  // Scale comes first, then rotation, then position: (1, 1, 0) times (2, 3, 1) is (2, 3, 0), a
  // turn of 90 degrees makes it (-3, 2, 0), and the parent's position adds 10 to x.
  EXPECT_TRUE(Near(child.Position(), {10 - 3, 2, 0}));
  EXPECT_NEAR(child.EulerAngles().z, 120.0f, 1e-3f);
  EXPECT_TRUE(Near(child.LossyScale(), {2, 3, 1}));
  // glm matrices are indexed by column, so the loop compares the product with the identity one
  // column at a time.
  const glm::mat4 roundTrip = child.WorldToLocalMatrix() * child.LocalToWorldMatrix();
  for (int c = 0; c < 4; ++c)
    EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(roundTrip[c] - glm::mat4(1.0f)[c]), glm::vec4(1e-5f)))) << c;

  // Only the parent is moved, yet the child's version must change, so that code which remembers a
  // version can notice that the world transform is out of date.
  const uint64_t before = child.Version();
  parent.SetPosition({0, 0, 0});
  EXPECT_NE(child.Version(), before);
  EXPECT_TRUE(Near(child.Position(), {-3, 2, 0}));

  // Sets a world position, so the parent's transform has to be undone to find the local one: with
  // the parent now at the origin, (4, 4, 0) turns back to (4, -4, 0) and is divided by the scale
  // to about (2, -1.33, 0).
  child.SetPosition({4, 4, 0});
  EXPECT_TRUE(Near(child.Position(), {4, 4, 0}));
  child.SetEulerAngles({0, 0, 45});
  EXPECT_NEAR(child.EulerAngles().z, 45.0f, 1e-3f);
  // The parent is turned by 90 degrees, so a world angle of 45 leaves 45 - 90 = -45 as the local
  // one.
  EXPECT_NEAR(child.LocalEulerAngles().z, -45.0f, 1e-3f);
}

// The expected values are those right after the child is put under the parent, with localZ its
// local z angle in degrees.
struct ReparentCase {
  const char* name;
  bool worldPositionStays;
  glm::vec3 localPosition;
  glm::vec3 worldPosition;
  float localZ;
};

void PrintTo(const ReparentCase& c, std::ostream* os) { *os << c.name; }

class Reparent : public Transforms, public ::testing::WithParamInterface<ReparentCase> {};

// The parent is at (10, 0, 0), turned 90 degrees and twice the size; the child sits at (12, 0, 0)
// turned 30 degrees.
TEST_P(Reparent, KeepsTheWorldTransformOrTheLocalOne) {
  const ReparentCase& c = GetParam();
  Transform& parent = Make("Parent");
  parent.SetPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 0, 90});
  parent.SetLocalScale(glm::vec3(2.0f));
  Transform& child = Make("Child");
  // The child is still a root here, so this world position is its local position as well, which is
  // what the LocalStays case carries over.
  child.SetPosition({12, 0, 0});
  child.SetLocalEulerAngles({0, 0, 30});

  child.SetParent(&parent, c.worldPositionStays);
  EXPECT_EQ(child.Parent(), &parent);
  EXPECT_TRUE(Near(child.LocalPosition(), c.localPosition));
  EXPECT_TRUE(Near(child.Position(), c.worldPosition));
  EXPECT_NEAR(child.LocalEulerAngles().z, c.localZ, 1e-3f);

  // Back to the root, keeping the world transform this time.
  const glm::vec3 world = child.Position();
  // With the second argument left out, SetParent keeps the world transform. At the root, local and
  // world positions are then the same.
  child.SetParent(nullptr);
  EXPECT_TRUE(Near(child.Position(), world));
  EXPECT_TRUE(Near(child.LocalPosition(), world));
}

// WorldStays: (12, 0, 0) lies (2, 0, 0) from the parent, turned back 90 degrees that is (0, -2,
// 0), halved (0, -1, 0), and the angle is 30 - 90 = -60. LocalStays: (12, 0, 0) doubles to (24, 0,
// 0), turns to (0, 24, 0) and moves to (10, 24, 0).
INSTANTIATE_TEST_SUITE_P(Parenting, Reparent,
                         ::testing::Values(ReparentCase{"WorldStays", true, {0, -1, 0}, {12, 0, 0}, -60.0f},
                                           ReparentCase{"LocalStays", false, {12, 0, 0}, {10, 24, 0}, 30.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transforms, ParentChangeKeepingAnUnchangedRotationKeepsTheWrittenAngles) {
  Transform& parent = Make("Parent");
  // The parent is moved but not rotated, so the child's local rotation stays the same through the
  // change. Working the angles out again from the quaternion would turn 370 into 10.
  parent.SetPosition({5, 5, 0});
  Transform& child = Make("Child");
  child.SetLocalEulerAngles({0, 0, 370});
  child.SetParent(&parent);
  EXPECT_NEAR(child.LocalEulerAngles().z, 370.0f, 1e-3f);
}

TEST_F(Transforms, CannotParentUnderItsOwnDescendant) {
  Transform& a = Make("A");
  Transform& b = Make("B", &a);
  Transform& c = Make("C", &b);
  // Would close a loop from A through B and C back to A, and a walk up to the root would then have
  // no end. The call logs one error and leaves the tree as it was.
  a.SetParent(&c);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(c.Root(), &a);
  EXPECT_EQ(log::ErrorCount(), 1);
}

TEST_F(Transforms, TreeQueries) {
  Transform& a = Make("A");
  Transform& b = Make("B", &a);
  Transform& c = Make("C", &a);
  Transform& d = Make("D", &c);
  EXPECT_EQ(a.ChildCount(), 2);
  EXPECT_EQ(a.GetChild(1), &c);
  // An index past the last child gives null, so callers can test the result.
  EXPECT_EQ(a.GetChild(2), nullptr);
  EXPECT_EQ(c.GetSiblingIndex(), 1);
  EXPECT_EQ(a.Find("C/D"), &d);
  // D exists, but under C. A path has to match at each step.
  EXPECT_EQ(a.Find("B/D"), nullptr);
  // Counts any ancestor, not just the direct parent: D's parent is C, and A is one level further
  // up.
  EXPECT_TRUE(d.IsChildOf(&a));
  EXPECT_FALSE(b.IsChildOf(&c));
  EXPECT_EQ(d.GetGameObject()->Path(), "A/C/D");
}

// Point conversions ---------------------------------------------------------------------------------

TEST_F(Transforms, PointsRoundTripThroughAFlatZScale) {
  Transform& parent = Make("Parent");
  parent.SetPosition({3, -2, 7});
  parent.SetLocalEulerAngles({0, 180, 40});
  // A z scale of 0 makes the matrix singular, so an ordinary inverse would divide by zero. The
  // conversions have to treat the flat axis separately.
  parent.SetLocalScale({2, 0.5f, 0});
  Transform& child = Make("Child", &parent);
  child.SetLocalPosition({1, 2, 0});
  child.SetLocalScale({1.5f, 1.5f, 1});

  for (const glm::vec3 local : {glm::vec3(0, 0, 0), glm::vec3(1, -4, 0), glm::vec3(-2.5f, 3, 0)}) {
    const glm::vec3 world = child.TransformPoint(local);
    EXPECT_TRUE(Near(child.InverseTransformPoint(world), local)) << local.x << "," << local.y;
  }
  // A z that the flat scale squashes comes back as 0, never as NaN or infinity.
  const glm::vec3 back = child.InverseTransformPoint(child.TransformPoint({1, 1, 5}));
  // The z of 5 is multiplied by 0 on the way out and cannot be recovered, while x and y must come
  // back unharmed.
  EXPECT_TRUE(Near(back, {1, 1, 0}));
  // The matrix form agrees, flat axis and all.
  const glm::vec3 world = child.TransformPoint({1, -4, 0});
  EXPECT_TRUE(Near(glm::vec3(child.WorldToLocalMatrix() * glm::vec4(world, 1.0f)), {1, -4, 0}));
  // World points on the flat plane come back to where they were.
  const glm::vec3 onPlane = child.TransformPoint({4, 4, 0});
  // Here the trip starts from a world point, so the order of the two conversions is the reverse of
  // the loop above.
  EXPECT_TRUE(Near(child.TransformPoint(child.InverseTransformPoint(onPlane)), onPlane));
}

TEST_F(Transforms, DirectionsIgnorePositionAndScale) {
  Transform& t = Make("T");
  t.SetPosition({100, 100, 0});
  t.SetLocalScale({5, 5, 5});
  t.SetLocalEulerAngles({0, 0, 90});
  // The result has length 1 in spite of the scale of 5 and the distant position: only the rotation
  // is applied.
  EXPECT_TRUE(Near(t.TransformDirection({1, 0, 0}), {0, 1, 0}));
  EXPECT_TRUE(Near(t.InverseTransformDirection({0, 1, 0}), {1, 0, 0}));
  // Without a space argument the step follows the object's own axes: turned by 90 degrees, +x
  // points along world +y, so y grows by 1. The step is not multiplied by the scale. Space::World
  // below moves along world x instead.
  t.Translate({1, 0, 0});
  EXPECT_TRUE(Near(t.Position(), {100, 101, 0}));
  t.Translate({1, 0, 0}, Space::World);
  EXPECT_TRUE(Near(t.Position(), {101, 101, 0}));
}

}  // namespace
}  // namespace pt::test
