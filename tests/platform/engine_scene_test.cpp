// Scene and template data: creation parameters, references, bad data, and which scene objects are in.
#include "fixtures/engine_fixture.h"

#include "platform/engine/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pt::test {
namespace {

using Lines = std::vector<std::string>;

// Fields of each kind scene data can set, and what the references held when Awake ran.
class Linker : public Behaviour {
  // Makes the class usable as a component. Scene and template JSON in this document refer to it as
  // "Linker", which is also the name that error lines are expected to carry.
  PT_COMPONENT(Linker)

 public:
  // These initial values double as test data: BadData checks that a Lamp whose Linker failed to
  // load still has count 3 and label "none". Changing a default here means changing those checks
  // too.
  int count = 3;
  std::string label = "none";
  glm::vec3 offset{0.0f};
  Ref<GameObject> target;
  // A component reference, unlike target: the JSON still names an object, and the reference
  // resolves to the Recorder on it. An object without a Recorder is an error, as the "buddy":
  // "Lamp" case shows.
  Ref<Recorder> buddy;
  std::vector<Ref<GameObject>> list;
  bool targetSetAtAwake = false;

  // Awake takes a snapshot because a later look at target could not tell a reference resolved
  // before Awake from one filled in afterwards.
  void Awake() override { targetSetAtAwake = static_cast<bool>(target); }
  // The strings are the JSON keys, so renaming one breaks the scene text below. A key that is not
  // listed here, such as "colour", is reported as an unknown field.
  void ReadFields(FieldReader& r) override {
    r.Field("count", count);
    r.Field("label", label);
    r.Field("offset", offset);
    r.Field("target", target);
    r.Field("buddy", buddy);
    r.Field("list", list);
  }
};

class SceneData : public EngineFixture {
 protected:
  // Registration has to come before any scene or template is loaded, since a component type the
  // registry does not know is logged as an error, as the "Wobbler" case shows.
  void SetUp() override { ComponentRegistry::Register<Linker>(); }
};

// Compares each axis by itself with a strict limit of 1e-4. A NaN on one axis makes its comparison
// false, so it counts as not near.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(1e-4f))); }

// Creation parameters -----------------------------------------------------------------------------

constexpr const char* kToy = R"({"name": "Toy", "position": [5, 5, 0], "rotation": [0, 0, 30],
  "components": [{"type": "Recorder"}],
  "children": [{"name": "Wheel", "components": [{"type": "Recorder"}]}]})";

// One combination of creation parameters with the world transform it should lead to. The three
// flags come in the order parent, keep world position, explicit position; kCreateCases relies on
// that order.
struct CreateCase {
  const char* name;
  bool underShelf;
  bool worldPositionStays;
  bool withPosition;
  glm::vec3 worldPosition;  // expected, seen from Awake
  float worldZRotation;     // expected, seen from Awake
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class Creation : public SceneData, public ::testing::WithParamInterface<CreateCase> {};

// The shelf is at (10, 0, 0), turned 90 degrees and twice the size.
TEST_P(Creation, TemplateParamsApplyBeforeAwake) {
  const CreateCase& c = GetParam();
  WriteTemplate("Prefabs/Toys/Toy", kToy);
  GameObject* shelf = GetEngine().CreateGameObject("Shelf");
  shelf->GetTransform().SetPosition({10, 0, 0});
  shelf->GetTransform().SetLocalEulerAngles({0, 0, 90});
  shelf->GetTransform().SetLocalScale(glm::vec3(2.0f));

  // The name replaces the template's "Toy" on the root only. The expected events therefore say
  // "Teddy" for the root but still "Wheel" for the child.
  CreateParams params;
  params.name = "Teddy";
  params.parent = c.underShelf ? &shelf->GetTransform() : nullptr;
  params.worldPositionStays = c.worldPositionStays;
  // Left unset, the template's own position and rotation apply. Once set, the position replaces
  // (5, 5, 0) and the template's 30 degree turn is dropped as well, which is why those cases
  // expect 0.
  if (c.withPosition) params.position = glm::vec3(1, 2, 0);

  // The values of -99 match no expected result, so the position and rotation checks fail if the
  // Awake callback never runs. The null parent alone could not show that, because null is the
  // right answer for the root cases.
  Transform* parentAtAwake = nullptr;
  glm::vec3 positionAtAwake{-99.0f};
  float rotationAtAwake = -99.0f;
  // The hook must be in place before Instantiate, because Awake runs inside that call. It captures
  // locals by reference, which works as they outlive the call.
  Events().Once("Teddy:Awake", [&](Recorder& r) {
    parentAtAwake = r.GetTransform().Parent();
    positionAtAwake = r.GetTransform().Position();
    rotationAtAwake = r.GetTransform().EulerAngles().z;
  });
  GameObject* teddy = GetEngine().Instantiate("Prefabs/Toys/Toy", params);
  ASSERT_NE(teddy, nullptr) << log::LastLines();

  // The order is part of the contract: the root gets both Awake and OnEnable before the child gets
  // its Awake.
  EXPECT_EQ(Events().Lines(), (Lines{"Teddy:Awake", "Teddy:OnEnable", "Wheel:Awake", "Wheel:OnEnable"}));
  EXPECT_EQ(parentAtAwake, params.parent);
  EXPECT_TRUE(Near(positionAtAwake, c.worldPosition))
      << positionAtAwake.x << ", " << positionAtAwake.y << ", " << positionAtAwake.z;
  EXPECT_NEAR(rotationAtAwake, c.worldZRotation, 1e-3f);
  // Holds with and without a parent, since the shelf itself was created in the active scene.
  EXPECT_EQ(teddy->GetScene(), GetEngine().ActiveScene());
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
}

// For UnderAParentAsLocalTransform, the template's (5, 5, 0) is read in the shelf's space: doubled
// to (10, 10, 0), turned 90 degrees to (-10, 10, 0), then moved by (10, 0, 0) to give (0, 10, 0).
// The rotations add up to 90 + 30 = 120. The other two cases under the shelf keep world values, so
// the shelf's transform leaves no trace in them.
const CreateCase kCreateCases[] = {
    {"AtTheRootKeepsTheTemplateTransform", false, true, false, {5, 5, 0}, 30.0f},
    {"UnderAParentKeepingWorldPosition", true, true, false, {5, 5, 0}, 30.0f},
    {"UnderAParentAsLocalTransform", true, false, false, {0, 10, 0}, 120.0f},
    {"AtAGivenPositionWithIdentityRotation", true, true, true, {1, 2, 0}, 0.0f},
    {"AtAGivenPositionAtTheRoot", false, true, true, {1, 2, 0}, 0.0f},
};

// The case name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Params, Creation, ::testing::ValuesIn(kCreateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The error count is taken after both calls, so asking TemplateExists about a missing template
// must not add a second error to the one for the failed Instantiate.
TEST_F(SceneData, MissingTemplateIsLoggedOnceAndGivesNothing) {
  EXPECT_EQ(GetEngine().Instantiate("Prefabs/Nope"), nullptr);
  EXPECT_FALSE(GetEngine().TemplateExists("Prefabs/Nope"));
  // Asserted rather than expected, because the next line indexes the first entry.
  ASSERT_EQ(Logged('E').size(), 1u) << log::LastLines();
  EXPECT_NE(Logged('E')[0].find("Prefabs/Nope"), std::string::npos);
}

TEST_F(SceneData, TemplatePathsOutsidePrefabsAreRefused) {
  // The file holds valid template JSON, so "secret" is not turned down for bad content.
  WriteFile("secret.json", R"({"name": "Secret"})");
  for (const char* path : {"secret", "Prefabs/../secret", "/tmp/secret"}) {
    // Clearing inside the loop gives each path its own count; without it the second path would
    // already see two errors.
    log::ClearCaptured();
    EXPECT_EQ(GetEngine().Instantiate(path), nullptr) << path;
    EXPECT_FALSE(GetEngine().TemplateExists(path)) << path;
    EXPECT_EQ(log::ErrorCount(), 1) << path;
  }
}

// References ----------------------------------------------------------------------------------------

TEST_F(SceneData, SceneReferencesResolveByIdAndNamePathBeforeAwake) {
  // Hand comes first and refers to objects listed after it. Its references can therefore only
  // resolve once all objects of the scene exist, yet that must still happen before Hand's Awake.
  // "t1" is an id, while "Table/Tray/Cup" is a path of names from a root object.
  ASSERT_TRUE(LoadScene("Kitchen", R"({"objects": [
    {"name": "Hand", "components": [{"type": "Linker", "target": "t1", "buddy": "Table/Tray/Cup",
                                     "list": ["Table/Tray", "t1", "Table"]}]},
    {"name": "Table", "id": "t1", "children": [
      {"name": "Tray", "children": [{"name": "Cup", "components": [{"type": "Recorder"}]}]}]}
  ]})"));
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  Linker* hand = GetEngine().Find("Hand")->GetComponent<Linker>();
  GameObject* table = GetEngine().Find("Table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(hand->target.Get(), table);
  EXPECT_TRUE(hand->targetSetAtAwake);
  // The path leads to the Cup object, and the reference ends up holding the Recorder on it. Find
  // also reaches Cup by its bare name, two levels down.
  EXPECT_EQ(hand->buddy.Get(), GetEngine().Find("Cup")->GetComponent<Recorder>());
  ASSERT_EQ(hand->list.size(), 3u);
  EXPECT_EQ(hand->list[0].Get(), GetEngine().Find("Tray"));
  EXPECT_EQ(hand->list[1].Get(), table);
  // Entries 1 and 2 name the same table, once by id and once by name. Both stay in the list:
  // duplicates are kept, and the order is that of the JSON.
  EXPECT_EQ(hand->list[2].Get(), table);
}

// The Linker points at its own child in two ways: target by a path that starts with the template's
// root name, buddy by the id "w". Each copy made from this text carries the same id and the same
// path.
constexpr const char* kCart = R"({"name": "Cart",
  "components": [{"type": "Linker", "target": "Cart/Wheel", "buddy": "w"}],
  "children": [{"name": "Wheel", "id": "w", "components": [{"type": "Recorder"}]}]})";

// Two copies exist side by side with equal ids, so a lookup across the whole scene could hand the
// second cart the first one's wheel. The second is also renamed to "Wagon", yet "Cart/Wheel" must
// still resolve inside it, so the path goes by the name in the template and not by the name of the
// copy.
TEST_F(SceneData, TemplateReferencesStayWithinEachCopy) {
  WriteTemplate("Prefabs/Cart", kCart);
  CreateParams renamed;
  renamed.name = "Wagon";
  GameObject* first = GetEngine().Instantiate("Prefabs/Cart");
  GameObject* second = GetEngine().Instantiate("Prefabs/Cart", renamed);
  ASSERT_TRUE(first && second) << log::LastLines();
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  for (GameObject* cart : {first, second}) {
    GameObject* wheel = cart->GetTransform().GetChild(0)->GetGameObject();
    EXPECT_EQ(cart->GetComponent<Linker>()->target.Get(), wheel) << cart->Name();
    EXPECT_EQ(cart->GetComponent<Linker>()->buddy.Get(), wheel->GetComponent<Recorder>()) << cart->Name();
  }
}

TEST_F(SceneData, TemplatesPlacedInASceneKeepTheirOwnReferencesAndTheSceneSeesTheirChildren) {
  WriteTemplate("Prefabs/Cart", kCart);
  // Left overrides the position and Right a component field, while Hand reaches into a template
  // copy from outside. Hand uses the name given in the scene, "Right/Wheel", whereas the Linkers
  // inside the copies go on using the template's "Cart/Wheel".
  ASSERT_TRUE(LoadScene("Yard", R"({"objects": [
    {"template": "Prefabs/Cart", "name": "Left", "position": [-1, 0, 0]},
    {"template": "Prefabs/Cart", "name": "Right", "components": [{"type": "Linker", "count": 7}]},
    {"name": "Hand", "components": [{"type": "Linker", "target": "Right/Wheel"}]}
  ]})"));
  EXPECT_EQ(log::ErrorCount(), 0) << log::LastLines();
  GameObject* left = GetEngine().Find("Left");
  GameObject* right = GetEngine().Find("Right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->GetTransform().Position(), glm::vec3(-1, 0, 0));
  // Transform::Find takes a path relative to the transform, so the cart's own name is left out
  // here, unlike in the JSON references.
  EXPECT_EQ(left->GetComponent<Linker>()->target.Get(), left->GetTransform().Find("Wheel")->GetGameObject());
  EXPECT_EQ(right->GetComponent<Linker>()->target.Get(), right->GetTransform().Find("Wheel")->GetGameObject());
  // The override changed the template's Linker rather than adding a second one.
  EXPECT_EQ(right->GetComponents<Linker>().size(), 1u);
  // Only count was given in the override. The target check above shows that fields it leaves out
  // keep what the template set.
  EXPECT_EQ(right->GetComponent<Linker>()->count, 7);
  // Right's wheel is the one expected, although Left has a child of the same name.
  EXPECT_EQ(GetEngine().Find("Hand")->GetComponent<Linker>()->target.Get(),
            right->GetTransform().Find("Wheel")->GetGameObject());
}

// Bad data ------------------------------------------------------------------------------------------

struct BadDataCase {
  const char* name;
  const char* lamp;                 // the faulty object entry
  std::vector<std::string> named;   // what the one error line must name
  bool lampLoads;
};

void PrintTo(const BadDataCase& c, std::ostream* os) { *os << c.name; }

class BadData : public SceneData, public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(BadData, LogsOneErrorNamingFileObjectAndFieldAndTheRestLoads) {
  const BadDataCase& c = GetParam();
  // Cut off in the middle of the component list, so it does not parse. Only the MalformedTemplate
  // case refers to it; in the other cases the file must not lead to an error merely by being
  // there.
  WriteTemplate("Prefabs/Broken", R"({"name": "Broken", "components": [)");
  // The faulty entry goes in front of Fine, so finding Fine shows that loading carried on past the
  // fault and did not just finish what came before it.
  const std::string scene = std::string(R"({"objects": [)") + c.lamp + R"(,
    {"name": "Fine", "components": [{"type": "Recorder"}, {"type": "Linker", "count": 5}]}]})";
  LoadScene("Bad", scene);

  const Lines errors = Logged('E');
  // Exactly one error is required: a fault must neither go unreported nor set off follow-up
  // errors.
  ASSERT_EQ(errors.size(), 1u) << log::LastLines();
  for (const std::string& part : c.named) EXPECT_NE(errors[0].find(part), std::string::npos) << errors[0];
  GameObject* fine = GetEngine().Find("Fine");
  ASSERT_NE(fine, nullptr);
  // The value 5 differs from the default of 3, so it proves the field was really read.
  EXPECT_EQ(fine->GetComponent<Linker>()->count, 5);
  EXPECT_TRUE(fine->GetComponent<Recorder>()->IsAwake());
  GameObject* lamp = GetEngine().Find("Lamp");
  EXPECT_EQ(lamp != nullptr, c.lampLoads);
  // Some cases have no Lamp, and others have one without a Linker, such as UnknownComponentType
  // and WrongObjectKeyType, so both have to be checked before the defaults are compared.
  if (lamp && lamp->GetComponent<Linker>()) {
    // A field that failed keeps its default.
    EXPECT_EQ(lamp->GetComponent<Linker>()->count, 3);
    EXPECT_EQ(lamp->GetComponent<Linker>()->label, "none");
  }
}

// A fault costs as little as possible: a bad field or component still leaves the Lamp in place,
// while an unreadable name or unusable template loses it. List positions count from 0, so in
// ["Fine", 4] the number is reported as list[1]. WrongNameType asks only for the file and "name",
// since there is no readable object name to report.
const BadDataCase kBadDataCases[] = {
    {"UnknownComponentType", R"({"name": "Lamp", "components": [{"type": "Wobbler"}, {"type": "Recorder"}]})",
     {"scenes/Bad.json", "Lamp", "Wobbler"}, true},
    {"UnknownField", R"({"name": "Lamp", "components": [{"type": "Linker", "colour": "red"}]})",
     {"scenes/Bad.json", "Lamp", "Linker", "colour"}, true},
    {"WrongValueType", R"({"name": "Lamp", "components": [{"type": "Linker", "count": "three"}]})",
     {"scenes/Bad.json", "Lamp", "count"}, true},
    {"WrongValueTypeInAList", R"({"name": "Lamp", "components": [{"type": "Linker", "list": ["Fine", 4]}]})",
     {"scenes/Bad.json", "Lamp", "list[1]"}, true},
    {"WrongNameType", R"({"name": ["Lamp"], "components": [{"type": "Recorder"}]})", {"scenes/Bad.json", "name"},
     false},
    {"WrongObjectKeyType", R"({"name": "Lamp", "position": "left"})", {"scenes/Bad.json", "Lamp", "position"}, true},
    {"UnresolvedReference", R"({"name": "Lamp", "components": [{"type": "Linker", "target": "Ghost"}]})",
     {"scenes/Bad.json", "Lamp", "target", "Ghost"}, true},
    {"ReferenceToAnObjectWithoutTheComponent",
     R"({"name": "Lamp", "components": [{"type": "Linker", "buddy": "Lamp"}]})",
     {"scenes/Bad.json", "Lamp", "buddy", "Recorder"}, true},
    {"MissingTemplate", R"({"template": "Prefabs/Nope", "name": "Lamp"})",
     {"scenes/Bad.json", "Lamp", "Prefabs/Nope"}, false},
    {"MalformedTemplate", R"({"template": "Prefabs/Broken", "name": "Lamp"})",
     {"scenes/Bad.json", "Lamp", "Prefabs/Broken"}, false},
};

INSTANTIATE_TEST_SUITE_P(Loading, BadData, ::testing::ValuesIn(kBadDataCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneData, MalformedSceneIsLoggedOnceNamingTheFile) {
  // The text breaks off after the first object, so here the scene file itself cannot be parsed,
  // unlike the BadData cases.
  LoadScene("Torn", R"({"objects": [{"name": "A",)");
  const Lines errors = Logged('E');
  ASSERT_EQ(errors.size(), 1u) << log::LastLines();
  EXPECT_NE(errors[0].find("Torn.json"), std::string::npos) << errors[0];
}

TEST_F(SceneData, UnknownSceneIsRefused) {
  // Keep is there to show that a refused load leaves the current scene alone: the check has to
  // come before anything is unloaded.
  MakeRecorded("Keep");
  EXPECT_FALSE(GetEngine().LoadScene("Nowhere"));
  EXPECT_EQ(GetEngine().LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_FALSE(GetEngine().LoadScene("../scenes/Nowhere"));
  EXPECT_NE(GetEngine().Find("Keep"), nullptr);
  // A refused asynchronous request must not leave a load pending either.
  EXPECT_FALSE(GetEngine().IsLoadingScene());
}

// Scene membership ----------------------------------------------------------------------------------

constexpr const char* kEmpty = R"({"objects": []})";

TEST_F(SceneData, ParentingMovesTheChildIntoTheParentsScene) {
  GameObject* keeper = MakeRecorded("Keeper");
  GetEngine().DontDestroyOnLoad(keeper);
  GameObject* kid = MakeRecorded("Kid");
  // Grandkid is never moved directly. It shows that a change of scene carries the whole subtree
  // along.
  GameObject* grandkid = MakeRecorded("Grandkid", &kid->GetTransform());
  kid->GetTransform().SetParent(&keeper->GetTransform());
  EXPECT_EQ(kid->GetScene(), GetEngine().PersistentScene());
  EXPECT_EQ(grandkid->GetScene(), GetEngine().PersistentScene());

  // Drops the events from creation and parenting, so an empty list afterwards means that the load
  // sent nothing to the three survivors.
  Events().Clear();
  LoadScene("Next", kEmpty);
  EXPECT_TRUE(Events().Lines().empty()) << ::testing::PrintToString(Events().Lines());
  // Comparing pointers shows that the same object survived, not one created anew under the same
  // name.
  EXPECT_EQ(GetEngine().Find("Grandkid"), grandkid);
}

TEST_F(SceneData, ChildDetachedFromASurvivingParentJoinsTheActiveScene) {
  GameObject* keeper = MakeRecorded("Keeper");
  GetEngine().DontDestroyOnLoad(keeper);
  // Created straight under a persistent parent, Kid begins in the persistent scene, which is what
  // makes the detaching below a real change of scene.
  GameObject* kid = MakeRecorded("Kid", &keeper->GetTransform());
  ASSERT_EQ(kid->GetScene(), GetEngine().PersistentScene());
  kid->GetTransform().SetParent(nullptr);
  EXPECT_EQ(kid->GetScene(), GetEngine().ActiveScene());

  Events().Clear();
  // Leaves ParentChanged out of the comparison, so that only the lifecycle calls of the unload are
  // matched.
  Events().Ignore({"ParentChanged"});
  LoadScene("Next", kEmpty);
  // Kid goes with the active scene it joined, getting OnDisable before OnDestroy. Keeper adds no
  // lines because it stays in the persistent scene.
  EXPECT_EQ(Events().Lines(), (Lines{"Kid:OnDisable", "Kid:OnDestroy"}));
  EXPECT_NE(GetEngine().Find("Keeper"), nullptr);
}

TEST_F(SceneData, DontDestroyOnLoadOnANonRootWarnsAndDoesNothing) {
  GameObject* parent = MakeRecorded("Parent");
  GameObject* kid = MakeRecorded("Kid", &parent->GetTransform());
  // Only a root can be moved on its own. Kid keeps its parent and its scene, so the next load
  // destroys it along with Parent.
  GetEngine().DontDestroyOnLoad(kid);
  EXPECT_EQ(log::WarningCount(), 1);
  EXPECT_EQ(kid->GetScene(), GetEngine().ActiveScene());
  EXPECT_EQ(kid->GetTransform().Parent(), &parent->GetTransform());
  LoadScene("Next", kEmpty);
  EXPECT_EQ(GetEngine().Find("Kid"), nullptr);
}

TEST_F(SceneData, FindLooksInTheSurvivingSceneFirstThenTheActiveOneEachInCreationOrder) {
  GameObject* first = GetEngine().CreateGameObject("X");
  GameObject* second = GetEngine().CreateGameObject("X");
  GameObject* third = GetEngine().CreateGameObject("X");
  GameObject* fourth = GetEngine().CreateGameObject("X");
  // The tags go to one object that stays in the active scene and one that moves, so the tag
  // lookups can be checked for the same scene order as the name lookups.
  first->SetTag("Toy");
  fourth->SetTag("Toy");
  // Moved in the other order: the surviving scene still lists them by creation.
  GetEngine().DontDestroyOnLoad(fourth);
  GetEngine().DontDestroyOnLoad(second);
  // The surviving scene holds second and fourth, the active one first and third. Sorted by
  // creation within each scene, this gives second, fourth, first, third.
  EXPECT_EQ(GetEngine().FindAll("X"), (std::vector<GameObject*>{second, fourth, first, third}));
  EXPECT_EQ(GetEngine().Find("X"), second);
  // Fourth wins although first was created earlier, because the scene counts before the age.
  EXPECT_EQ(GetEngine().FindWithTag("Toy"), fourth);
  EXPECT_EQ(GetEngine().FindGameObjectsWithTag("Toy"), (std::vector<GameObject*>{fourth, first}));
  second->SetActive(false);
  // Find passes over inactive objects, so the next match in the same order is returned.
  EXPECT_EQ(GetEngine().Find("X"), fourth);
}

}  // namespace
}  // namespace pt::test
