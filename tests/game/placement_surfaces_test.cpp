// The small motions and carriers around placement: the fake-gravity throw, the static carriers'
// answers, and the registry of surface areas.
#include "core/placement/fake_gravity.h"
#include "core/placement/static_surfaces.h"
#include "game_fixture.h"

#include <cmath>

namespace pt::test {
namespace {

// Builds small scenes from JSON, runs them for some frames and checks two things: how a thrown
// ball bounces and comes to rest, and which objects a carrier or surface accepts and where it puts
// them. The throw tests let frames pass and read the ball's speed, while the carrier tests put
// their questions to a scene that has already run one frame. In both fixtures Room() has to come
// first, because the lookups by name search the loaded scene. The expected positions follow from
// the collider sizes and offsets in the JSON, so a changed size there changes the numbers checked.
class Throw : public GameFixture {
 public:
  FakeGravity* Room(float force, float bounce) {
    std::ostringstream o;
    o << R"({"objects": [{"name": "Ball", "position": [0, 1, 0], "components": [{"type": "FakeGravity", "initalForceY": )"
      << force << R"(, "bouncingValue": )" << bounce << R"(, "autoLaunch": true, "shadow": "Shadow"}]},
        {"name": "Shadow", "id": "Shadow", "components": [{"type": "SpriteRenderer"}]}]})";
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a failed
    // load the code therefore still goes on to the lookup.
    EXPECT_TRUE(LoadScene("Room", o.str())) << log::LastLines();
    return Named("Ball")->GetComponent<FakeGravity>();
  }
};

TEST_F(Throw, BouncesWithAShrinkingSpeedAndStopsAtTheFirstBounceNotAboveTheLimit) {
  FakeGravity* g = Room(4.0f, 0.5f);
  std::vector<float> bounces;
  // Starts at the launch force, so the launch itself is not counted as a bounce.
  float last = 4.0f;
  // The cap of 600 frames makes a ball that never rests fail the test instead of hanging it.
  for (int i = 0; i < 60 * 10 && !g->IsOnFloor(); ++i) {
    Frames(1);
    EXPECT_GE(Named("Ball")->GetTransform().Position().y, 1.0f - 1e-5f) << "never below the ground line";
    // The scene gives the shadow no position, yet it has to stay at the ball's starting height of
    // 1 while the ball is in the air.
    EXPECT_NEAR(Named("Shadow")->GetTransform().Position().y, 1.0f, 1e-5f);
    const float now = glm::length(g->LastForces());
    // The magnitude holds steady between bounces, so a change marks one: 4 × 0.5 = 2, then 1, 0.5,
    // 0.25 and 0.125.
    if (std::fabs(now - last) > 1e-6f) bounces.push_back(now);
    last = now;
  }
  ASSERT_TRUE(g->IsOnFloor());
  // Fatal, because the loop below reads five entries.
  ASSERT_EQ(bounces.size(), 5u);
  const float expected[] = {2.0f, 1.0f, 0.5f, 0.25f, 0.125f};
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(bounces[i], expected[i], 1e-5f);
  EXPECT_NEAR(Named("Ball")->GetTransform().Position().y, 1.0f, 1e-6f);
}

TEST_F(Throw, ABounceFactorOfOneNeverStops) {
  FakeGravity* g = Room(4.0f, 1.0f);
  // Twice the cap of the test above. Each bounce gives 4 × 1 = 4, so the speed never sinks to the
  // limit.
  Frames(60 * 20);
  EXPECT_FALSE(g->IsOnFloor());
  EXPECT_NEAR(glm::length(g->LastForces()), 4.0f, 1e-5f);
}

class Carriers : public GameFixture {
 public:
  void Room(const std::string& objects) {
    // A failure here ends Room() but not the test that called it.
    ASSERT_TRUE(LoadScene("Room", R"({"objects": [)" + objects + "]}")) << log::LastLines();
    Frames(1);
  }
  template <class T>
  T* Get(const std::string& name) {
    return Named(name)->GetComponent<T>();
  }
  KeloGameObj* K(const std::string& name) { return Get<KeloGameObj>(name); }
};

// The name doubles as the id. The collider has no offset, so the pivot lies in the middle of the
// body.
std::string Obj(const std::string& name, int kind, glm::vec2 size = {1, 1}) {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "id": ")" << name << R"(", "components": [{"type": "PlainObj", "m_objectType": )" << kind
    << R"(}, {"type": "BoxCollider2D", "size": [)" << size.x << ", " << size.y << "]}]}";
  return o.str();
}

TEST_F(Carriers, TheCharacterSpotTakesOnlyCharactersAndCentresThemWhenBottomAligned) {
  Room(R"({"name": "Spot", "position": [2, 0, 0], "components": [{"type": "StaticSurfaceCharacterObj", "_surface": "Area", "_align": 1}],
           "children": [{"name": "Area", "id": "Area", "components": [{"type": "BoxCollider2D", "size": [2, 0.4]}]}]}, )" +
       Obj("Kid", 1, {1, 2}) + ", " + Obj("Cup", 13) + R"(, {"name": "Grandpa", "id": "Grandpa", "position": [0, 3, 0],
           "components": [{"type": "PlainObj", "m_objectType": 1}, {"type": "BoxCollider2D", "size": [1, 3], "offset": [0, 1.5]}]})");
  auto* spot = Get<KeloGameObj>("Spot");
  EXPECT_TRUE(spot->IsPutable(K("Kid")));
  EXPECT_FALSE(spot->IsPutable(K("Cup")));
  // Kid is 2 high round its pivot, so its bottom is 1 below and the pivot goes to 0 + 1 = 1.
  // Grandpa is 3 high with an offset of 1.5, so his bottom is at 1.5 - 1.5 = 0 and the pivot goes
  // to 0.
  const glm::vec2 p = spot->GetPositionToPut(K("Kid"));
  EXPECT_NEAR(p.x, 2.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.0f, 1e-5f) << "a body round its pivot stands with its bottom on the spot";
  // A townsperson's pivot is at its feet: the feet go on the spot, the body does not hover over it.
  const glm::vec2 feet = spot->GetPositionToPut(K("Grandpa"));
  EXPECT_NEAR(feet.x, 2.0f, 1e-5f);
  EXPECT_NEAR(feet.y, 0.0f, 1e-5f);
  // A refused object gets an infinite position, not an error, so a caller has to test for that
  // before moving anything.
  EXPECT_TRUE(std::isinf(spot->GetPositionToPut(K("Cup")).x));
}

TEST_F(Carriers, TheSpecialTableTakesTheListedObjectsAndIsADecoration) {
  Room(R"({"name": "PhoneTable", "position": [0, 0, 0], "components": [{"type": "StaticSurfaceSpecialObj", "m_objectType": 28,
           "_surface": "Top", "_align": 2, "m_putableObjs": ["Phone"]}],
           "children": [{"name": "Top", "id": "Top", "position": [0, 1, 0], "components": [{"type": "BoxCollider2D", "size": [2, 0.4]}]}]}, )" +
       Obj("Phone", 8) + ", " + Obj("Cup", 8));
  auto* table = Get<KeloGameObj>("PhoneTable");
  EXPECT_EQ(table->ObjectType(), EGameObjType::Deco);
  // Phone and Cup are of the same kind, so it is the list of names that tells them apart.
  EXPECT_TRUE(table->IsPutable(K("Phone")));
  EXPECT_FALSE(table->IsPutable(K("Cup")));
  // This alignment puts the pivot on the centre of Top, at y = 1. Standing the phone on its bottom
  // edge would give 1.5.
  EXPECT_EQ(table->GetPositionToPut(K("Phone")), glm::vec2(0, 1));
}

TEST_F(Carriers, TheRegistryFindsTheHighestSurfaceUnderAnObjectThatCanHoldIt) {
  auto area = [](const std::string& name, glm::vec2 pos, glm::vec2 size, const std::string& type = "SurfaceCollision") {
    std::ostringstream o;
    o << R"({"name": ")" << name << R"(", "position": [)" << pos.x << ", " << pos.y << R"(, 0], "components": [{"type": "BoxCollider2D", "size": [)"
      << size.x << ", " << size.y << R"(]}, {"type": ")" << type << R"("}]})";
    return o.str();
  };
  // High spans y -1.5 to -0.5 and Low -2.5 to -1.5. Narrow lies highest, but it is 0.5 wide and
  // the cup is 1 wide.
  Room(R"({"name": "Mgr", "components": [{"type": "CollisionMgr"}]}, {"name": "Mgr2", "components": [{"type": "CollisionMgr"}]}, )" +
       area("Low", {0, -2}, {6, 1}) + ", " + area("High", {0, -1}, {6, 1}) + ", " + area("Narrow", {0, -0.5f}, {0.5f, 1}) + ", " +
       R"({"name": "Cup", "id": "Cup", "position": [0, 0, 0], "components": [{"type": "BoxCollider2D", "size": [1, 1]}]})");
  EXPECT_EQ(GetEngine().FindObjectsOfType<CollisionMgr>().size(), 1u) << "a second manager removes itself";
  CollisionMgr* mgr = CollisionMgr::Instance();
  ASSERT_NE(mgr, nullptr);
  auto* cup = Named("Cup")->GetComponent<Collider2D>();
  SurfaceCollision* found = mgr->FindSurface(cup);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->Name(), "High") << "the narrow one cannot hold it";
  EXPECT_TRUE(mgr->IsOverlapAnySurfaces({2, -2, 0}));
  EXPECT_FALSE(mgr->IsOverlapAnySurfaces({9, 9, 0}));
  // The cup now spans y -4 to -3, below the bottom of Low at -2.5.
  Named("Cup")->GetTransform().SetPosition({0, -3.5f, 0});
  EXPECT_EQ(mgr->FindSurface(cup), nullptr) << "every surface is above it";
}

}  // namespace
}  // namespace pt::test
