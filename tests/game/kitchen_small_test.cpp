// The eatery's small things (salt, chopsticks, the jar, the ice-cream lid), the trash bin with
// what is thrown into it, and the shared counters that cap spawners: small rooms over a real
// save store, a scripted finger where the path through the finger is what matters.
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "economy/object_amount.h"
#include "game_fixture.h"
#include "objects/kitchen/small_items.h"
#include "objects/kitchen/trash_bin.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/render/renderer.h"
#include "platform/save/save_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace pt::test {
namespace {

// Something thrown away the way foods and decorations are: it remembers a bin coming into its
// trigger while held and throws itself away into it when let go there.
class Junk : public KeloGameObj {
  PT_COMPONENT(Junk)
 public:
  // Static because the scene loader creates the object and the test has no constructor to pass the
  // counter through.
  static inline ObjectAmount* s_amount = nullptr;
  void Despatch(const std::any& msg) override {
    const auto m = AsMsgType(msg);
    if (m == EMsgType::Touch) {
      m_held = true;
    } else if (m == EMsgType::Release) {
      // The hold is cleared before the throw, which may remove this object; the throw stays the
      // last step. Let go with no bin remembered, the thing just stays.
      m_held = false;
      if (TrashBinObj* bin = m_bin.Get()) bin->ThrowAway(*this, s_amount);
    }
  }
  void OnTriggerEnter2D(Collider2D* other) override {
    // Only a bin entered while held is remembered; being touched when already inside one does not
    // count.
    if (m_held && TrashBinObj::IsSelf(other)) m_bin.Reset(TrashBinObj::GetSelf(other->GetGameObject()));
  }
  void OnTriggerExit2D(Collider2D* other) override {
    // Leaving some other collider must not forget the bin, so the one left is compared with the
    // one remembered. Whether the thing is held plays no part here.
    if (m_bin && TrashBinObj::GetSelf(other->GetGameObject()) == m_bin.Get()) m_bin.Reset();
  }
  bool OverBin() const { return static_cast<bool>(m_bin); }

 private:
  bool m_held = false;
  Ref<TrashBinObj> m_bin;
};

// A thing the bin gives back instead of destroying, as a bottle comes back full.
class Refillable : public Junk, public IResettable {
  PT_COMPONENT(Refillable)
 public:
  // Only counts the call, so the test sees the bin's choice between giving back and destroying
  // without any reset work mixed in.
  void MyReset() override { ++resets; }
  int resets = 0;
};


// An object drawn and picked like the room's props, carrying `components` (JSON, each led by a
// comma) after its sorting group, sprite and box.
std::string Obj(const std::string& name, glm::vec2 pos, glm::vec2 size, const std::string& components,
                bool trigger = false) {
  // Name and id are the same string because the sorting component refers to its renderer, group
  // and collider by it, and the save records are looked up under it.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + At(pos) +
         R"(, "components": [{"type": "SortingGroup"}, {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "isTrigger": )" +
         (trigger ? "true" : "false") + R"(, "size": [)" + Num(size.x) + ", " + Num(size.y) +
         R"(]}, {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name +
         R"(", "_collider": ")" + name + R"("})" + components + "]}";
}

// Fixture for rooms with the touch dispatcher and the lists of created and destroyed objects. The
// room's name matters: loading the same name again is a return visit that finds what was saved
// there.
class KitchenSmall : public GameFixture {
 protected:
  KitchenSmall() {
    ComponentRegistry::Register<Junk>();
    ComponentRegistry::Register<Refillable>();
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    // Shared counters outlive a scene and would carry one test's counts into the next, so they are
    // dropped both before and after a test.
    ObjectAmount::ForgetAllShared();
  }
  ~KitchenSmall() override {
    // The pointer goes before the counters it may point to.
    Junk::s_amount = nullptr;
    ObjectAmount::ForgetAllShared();
  }

  // A room named `name` with a camera, the touch dispatcher, the lists' manager and `objects`.
  void Room(const std::string& name, std::initializer_list<std::string> objects = {}) {
    std::string s = R"({"objects": [)" + MainCamera() +
                    R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
                       {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]})";
    for (const std::string& o : objects) s += ", " + o;
    ASSERT_TRUE(LoadScene(name, s + "]}"));
    Frames(2);
  }
  template <class T>
  T* Get(const std::string& name) {
    // Gives null for an object that is gone, so a destroyed thing can be asked for without a crash
    // here.
    GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Sends the message straight to the object, past the finger and its hit test. The object must be
  // there.
  void Tell(const std::string& name, EMsgType msg) { Get<KeloGameObj>(name)->Despatch(msg); }
  // Moves `name` to `pos` and lets the trigger pairs update.
  void MoveTo(const std::string& name, glm::vec2 pos) {
    Named(name)->GetTransform().SetPosition(glm::vec3(pos, 0.0f));
    // Unlike a bare change of position, this leaves contacts already entered or left when it
    // returns.
    Frames(2);
  }
};

// Object amounts ---------------------------------------------------------------------------------

TEST_F(KitchenSmall, AmountStaysBetweenZeroAndItsMaximum) {
  struct Step {
    bool plus;
    int n;
    int expected;
  };
  ObjectAmount amount("Burgers", 3);
  EXPECT_EQ(amount.MaxAmount(), 3);
  // The steps build on each other, so their order matters. Plus(5) at 2 is capped at 3, and
  // Subtract(9) at 2 stops at 0. Negative numbers are ignored rather than applied backwards:
  // Subtract(-1) at 2 stays 2. Adding the largest 32-bit int to 2 would overflow a plain sum, yet
  // must still end at 3.
  const Step steps[] = {{true, 1, 1},  {true, 1, 2},  {true, 5, 3},   {true, 1, 3},  {false, 1, 2},
                        {false, 9, 0}, {false, 1, 0}, {true, -4, 0},  {true, 2, 2},  {false, -1, 2},
                        {true, 2147483647, 3}, {false, 2147483647, 0}};
  for (const Step& s : steps) {
    if (s.plus) amount.Plus(s.n);
    else amount.Subtract(s.n);
    EXPECT_EQ(amount.CurrentAmount(), s.expected) << (s.plus ? "Plus(" : "Subtract(") << s.n << ")";
  }
  EXPECT_EQ(ObjectAmount().MaxAmount(), 5) << "the default maximum";
}

TEST_F(KitchenSmall, SpawnersRefuseAtTheMaximumAndWithoutACounterHaveNoLimit) {
  ObjectAmount amount("Fish", 2);
  EXPECT_TRUE(ObjectAmount::CanMake(&amount));
  amount.Plus(2);
  // The limit itself is refused: with 2 of 2 made there is no room for a third.
  EXPECT_FALSE(ObjectAmount::CanMake(&amount));
  amount.Subtract(1);
  EXPECT_TRUE(ObjectAmount::CanMake(&amount)) << "one eaten allows one more";
  EXPECT_TRUE(ObjectAmount::CanMake(nullptr));
  // A nameless reference gives null, and CanMake accepts null, so a spawner with no counter set up
  // makes things without limit.
  EXPECT_EQ(ObjectAmountRef{}.Get(), nullptr) << "no name, no counter";
}

TEST_F(KitchenSmall, SharedCountersAreOneByName) {
  Room("Room1");
  // The first user creates the counter and fixes its maximum at 4; the 9 asked for below comes too
  // late to change it.
  ObjectAmount* a = ObjectAmountRef{"Juice", 4}.Get();
  ASSERT_NE(a, nullptr);
  a->Plus(3);
  ObjectAmount* b = ObjectAmount::Shared("Juice", 9);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->CurrentAmount(), 3) << "a second user in the same room does not reset it";
  EXPECT_EQ(b->MaxAmount(), 4) << "the first maximum stays";
  // Another name must lead to a counter of its own.
  EXPECT_NE(ObjectAmount::Shared("Fruit"), a);
}

// The count survives leaving a room as long as what it counted survives there: the room's list of
// added objects. Once that list is gone (the room was reset), the count starts again at 0.
TEST_F(KitchenSmall, CounterStartsAtZeroWhenTheRoomsAddedListIsGone) {
  Room("Room1");
  ObjectAmount* amount = ObjectAmount::Shared("Burgers");
  amount->Plus(2);
  // This entry in Room1's added list is what keeps the count alive; Plus alone would not survive
  // the return.
  ObjectSaveMgr::Instance()->AddCreatedObj("Burger_created_1", "Prefabs/Foods/Burger");
  Room("Room2");
  // The old pointer is still used after its room is gone: the counter is switched off on leaving,
  // not deleted.
  EXPECT_FALSE(amount->IsEnabled()) << "unloaded with the room that loaded it";
  Room("Room1");
  EXPECT_EQ(ObjectAmount::Shared("Burgers")->CurrentAmount(), 2) << "the burger is still in the room";

  Room("Room2");
  // Done while Room2 is loaded, so Room1 finds no added list on the way back and must not trust
  // the 2 still held in memory.
  ObjectStateSave::DeleteAllFiles();  // the rooms are reset from elsewhere
  Room("Room1");
  EXPECT_EQ(ObjectAmount::Shared("Burgers")->CurrentAmount(), 0);
}

TEST_F(KitchenSmall, CounterFirstUsedInANewRoomStartsAtZero) {
  ObjectAmount* amount = ObjectAmount::Shared("Burgers");  // a count left from another run
  amount->Plus(4);
  // Called by hand because no room has been loaded yet that could switch the counter off by
  // unloading.
  amount->OnDisable();
  Room("Fresh");
  EXPECT_EQ(ObjectAmount::Shared("Burgers")->CurrentAmount(), 0);
}

// The trash bin ----------------------------------------------------------------------------------

std::string Bin(const std::string& fields = "") {
  // A trigger box of 2 by 2 around x = 4, so it spans 3 to 5. Extra fields are appended inside the
  // component and must start with a comma.
  return Obj("Bin", {4, 0}, {2, 2}, R"(, {"type": "TrashBinObj")" + fields + "}", true);
}

TEST_F(KitchenSmall, BinIsKnownByItsComponentNotItsTag) {
  Room("Room1", {Bin(), Obj("Tagged", {-4, 0}, {1, 1}, R"(, {"type": "PlainObj"})")});
  // The object now carries the bin's tag without its component, which must not be enough.
  Named("Tagged")->SetTag("TrashBin");
  EXPECT_TRUE(TrashBinObj::IsSelf(Get<Collider2D>("Bin")));
  EXPECT_FALSE(TrashBinObj::IsSelf(Get<Collider2D>("Tagged")));
  EXPECT_FALSE(TrashBinObj::IsSelf(nullptr));
  EXPECT_EQ(TrashBinObj::GetSelf(Named("Bin")), Get<TrashBinObj>("Bin"));
  EXPECT_EQ(TrashBinObj::GetSelf(nullptr), nullptr);
  EXPECT_EQ(Get<TrashBinObj>("Bin")->ObjectType(), EGameObjType::TrashBin);
}

TEST_F(KitchenSmall, DestroyEffectPlaysOnlyWhenTheBinHasOne) {
  // The particles do not start by themselves, so playing can only come from the call.
  Room("Room1", {R"({"name": "Puff", "id": "Puff", "components": [{"type": "ParticleSystem", "playOnAwake": false},
                   {"type": "PlayableParticleSystem", "_particleSytem": "Puff"}]})",
                 Bin(R"(, "_playablePS": "Puff")"),
                 Obj("Bare", {-4, 0}, {1, 1}, R"(, {"type": "TrashBinObj"})")});
  // The bin without an effect goes first: once the other has started the particles, a wrong start
  // by this one could no longer be seen.
  Get<TrashBinObj>("Bare")->PlayDestroyTrackEffect();
  EXPECT_FALSE(Get<PlayableParticleSystem>("Puff")->IsPlaying());
  Get<TrashBinObj>("Bin")->PlayDestroyTrackEffect();
  EXPECT_TRUE(Get<PlayableParticleSystem>("Puff")->IsPlaying());
}

// A thing carried over the bin by the finger and let go there leaves the room for good: out of the
// lists by membership, its records gone, its counter one down, and nothing (the release's own save,
// the drag layer's save a second later) writes its transform again.
TEST_F(KitchenSmall, ThingLetGoOverTheBinLeavesTheRoomForGood) {
  struct Case {
    // Decides which list records the loss. A thing made during play is simply dropped from the
    // created list, while the scene's own must be marked destroyed, or the scene would bring it
    // back on the next load.
    bool madeDuringPlay;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.madeDuringPlay ? "made during play" : "the scene's own");
    Room("Room1", {Bin(), Obj("Junk", {0, 0}, {0.6, 0.6}, R"(, {"type": "Junk", "m_objectType": 9}, {"type": "DragStuff"})")});
    ObjectSaveMgr* mgr = ObjectSaveMgr::Instance();
    if (c.madeDuringPlay) mgr->AddCreatedObj("Junk", "Prefabs/Junk", &Named("Junk")->GetTransform());
    // Gives the thing a record that has to disappear with it.
    ObjectStateSave::Save("Junk", 1, ESaveType::State);
    ObjectAmount* amount = ObjectAmount::Shared("Junk");
    amount->Plus(2);
    // Read back rather than taken as 2, since the shared counter may still hold something from the
    // first pass.
    const int counted = amount->CurrentAmount();
    Junk::s_amount = amount;

    Down({0, 0});
    // Eight moves of half a unit, one per frame, so the thing is dragged into the bin's trigger
    // step by step instead of jumping there.
    for (float x = 0.5f; x <= 4.0f; x += 0.5f) FrameWith([&](Input& in) { in.FingerMove(0, Screen({x, 0})); });
    Frames(2);
    // Stops here if the drag missed the bin, as the checks below would then say nothing about
    // throwing away.
    ASSERT_TRUE(Get<Junk>("Junk")->OverBin());
    Up({4, 0});
    // Two and a half seconds at sixty frames each, long enough for the drag layer's delayed save
    // to have come and gone.
    Frames(150);

    EXPECT_EQ(Named("Junk"), nullptr);
    EXPECT_FALSE(mgr->IsCreated("Junk"));
    EXPECT_EQ(mgr->IsDestroyed("Junk"), !c.madeDuringPlay);
    EXPECT_FALSE(ObjectStateSave::KeyExists("Junk", ESaveType::State));
    EXPECT_FALSE(ObjectStateSave::KeyExists("Junk", ESaveType::Transform));
    EXPECT_EQ(amount->CurrentAmount(), counted - 1);
    EXPECT_EQ(Get<TrashBinObj>("Bin")->ThrownCount(), 1);
    // The next pass uses the same room and name, so this one's lists and records must not reach
    // it.
    ObjectStateSave::DeleteAllFiles();
  }
}

TEST_F(KitchenSmall, ThingLetGoBesideTheBinStays) {
  Room("Room1", {Bin(), Obj("Junk", {0, 0}, {0.6, 0.6}, R"(, {"type": "Junk", "m_objectType": 9}, {"type": "DragStuff"})")});
  Down({0, 0});
  for (float x = 0.5f; x <= 4.0f; x += 0.5f) FrameWith([&](Input& in) { in.FingerMove(0, Screen({x, 0})); });
  // Back out in the same steps. The thing is 0.6 wide and the bin begins at x = 3, so contact ends
  // below 2.7, at the move to 2.5.
  for (float x = 3.5f; x >= 0.0f; x -= 0.5f) FrameWith([&](Input& in) { in.FingerMove(0, Screen({x, 0})); });
  Frames(2);
  EXPECT_FALSE(Get<Junk>("Junk")->OverBin()) << "it left the bin before the finger let go";
  Up({0, 0});
  Frames(5);
  EXPECT_NE(Named("Junk"), nullptr);
  EXPECT_EQ(Get<TrashBinObj>("Bin")->ThrownCount(), 0);
}

TEST_F(KitchenSmall, ResettableThingIsGivenBackNotDestroyed) {
  Room("Room1", {Bin(), Obj("Bottle", {0, 0}, {0.6, 0.6}, R"(, {"type": "Refillable", "m_objectType": 11})")});
  ObjectSaveMgr::Instance()->AddCreatedObj("Bottle", "Prefabs/Bottle");
  ObjectStateSave::Save("Bottle", 1, ESaveType::State);
  ObjectAmount amount("Bottles", 5);
  amount.Plus(1);
  auto* bottle = Get<Refillable>("Bottle");
  // Called directly with the bottle still at the origin: ThrowAway does not ask for contact, and
  // giving a thing back counts as success too.
  EXPECT_TRUE(Get<TrashBinObj>("Bin")->ThrowAway(*bottle, &amount));
  Frames(2);
  ASSERT_NE(Named("Bottle"), nullptr);
  EXPECT_EQ(bottle->resets, 1);
  EXPECT_FALSE(bottle->activeFall()) << "the release does not settle it where it was let go";
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated("Bottle"));
  EXPECT_TRUE(ObjectStateSave::KeyExists("Bottle", ESaveType::State));
  EXPECT_EQ(amount.CurrentAmount(), 1) << "nothing left the room";
}

TEST_F(KitchenSmall, ThrowingAwayTwiceInOneFrameCountsOnce) {
  Room("Room1", {Bin(), Obj("Junk", {0, 0}, {0.6, 0.6}, R"(, {"type": "Junk"})")});
  ObjectAmount amount("Junk", 5);
  amount.Plus(3);
  TrashBinObj* bin = Get<TrashBinObj>("Bin");
  Junk* junk = Get<Junk>("Junk");
  // No frame runs between the two calls, so the thing is still reachable for the second one. That
  // one must report false and leave the counter at 3 - 1 = 2.
  EXPECT_TRUE(bin->ThrowAway(*junk, &amount));
  EXPECT_FALSE(bin->ThrowAway(*junk, &amount)) << "already gone";
  EXPECT_EQ(amount.CurrentAmount(), 2);
  EXPECT_EQ(bin->ThrownCount(), 1);
}

// Salt ---------------------------------------------------------------------------------------------

constexpr const char* kTwoStates = R"(, {"type": "Animator", "states": [
  {"name": "Still", "index": 0, "loop": true, "length": 1}, {"name": "Shake", "index": 1, "loop": true, "length": 1}]},
  {"type": "PlayableAnim", "_animator": "Salt", "_stateCount": 2})";

// Parked at x = 10, clear of the dishes near the origin. The shared animation text names "Salt" as
// its animator, so it fits only an object of that name.
std::string Salt() { return Obj("Salt", {10, 0}, {0.4, 0.4}, std::string(R"(, {"type": "SaltObj", "playableAnim": "Salt"})") + kTwoStates, true); }
// The kind is written as the enum's number into a plain object, so the salt has nothing but the
// object type to tell a dish by.
std::string Dish(const std::string& name, glm::vec2 pos, EGameObjType kind) {
  return Obj(name, pos, {1, 1}, R"(, {"type": "PlainObj", "m_objectType": )" + std::to_string(static_cast<int>(kind)) + "}");
}

TEST_F(KitchenSmall, SaltShakesOnlyWhileHeldOverADish) {
  struct Case {
    const char* what;
    EGameObjType kind;
    bool held;
    bool shakes;
  };
  // Three kinds count as dishes and two do not; the last row repeats the plate without a hand to
  // show that both conditions are needed.
  const Case cases[] = {
      {"a plate", EGameObjType::Plate, true, true},   {"a bowl", EGameObjType::Bowl, true, true},
      {"a pan", EGameObjType::Cookware, true, true},  {"a table", EGameObjType::Table, true, false},
      {"a glass", EGameObjType::Glass_Cup, true, false}, {"a plate, not held", EGameObjType::Plate, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Room("Room1", {Salt(), Dish("Dish", {0, 0}, c.kind)});
    // Picked up before the move, so the salt is already held when the contact begins.
    if (c.held) Tell("Salt", EMsgType::Touch);
    MoveTo("Salt", {0, 0.2f});
    // Step 1 is the shaking state and step 0 the still one.
    EXPECT_EQ(Get<PlayableAnim>("Salt")->GetCurrentId(), c.shakes ? 1 : 0);
    MoveTo("Salt", {10, 0});
    EXPECT_EQ(Get<PlayableAnim>("Salt")->GetCurrentId(), 0) << "stops when the dish leaves";
  }
}

TEST_F(KitchenSmall, SaltOverTwoDishesShakesUntilTheLastLeaves) {
  // The plate covers x from -0.5 to 0.5 and the bowl from 0.3 to 1.3. Salt 0.4 wide touches both
  // at 0.4 and only the bowl at 1.2.
  Room("Room1", {Salt(), Dish("Plate", {0, 0}, EGameObjType::Plate), Dish("Bowl", {0.8f, 0}, EGameObjType::Bowl)});
  Tell("Salt", EMsgType::Touch);
  MoveTo("Salt", {0.4f, 0});
  EXPECT_EQ(Get<SaltObj>("Salt")->DishesInContact(), 2);
  // Leaving the plate brings the count from 2 to 1. A simple on and off flag would stop the
  // shaking here.
  MoveTo("Salt", {1.2f, 0});
  EXPECT_EQ(Get<PlayableAnim>("Salt")->GetCurrentId(), 1) << "still over the bowl";
  MoveTo("Salt", {10, 0});
  EXPECT_EQ(Get<PlayableAnim>("Salt")->GetCurrentId(), 0);
}

// Let go over a plate, the salt would otherwise go on shaking where it lands and come back shaking
// next visit, its step being saved.
TEST_F(KitchenSmall, SaltLetGoOverAPlateStopsShaking) {
  Room("Room1", {Salt(), Dish("Plate", {0, 0}, EGameObjType::Plate)});
  Tell("Salt", EMsgType::Touch);
  MoveTo("Salt", {0, 0.2f});
  ASSERT_EQ(Get<PlayableAnim>("Salt")->GetCurrentId(), 1);
  // The salt is still on the plate, so no contact ends; the release itself has to stop it.
  Tell("Salt", EMsgType::Release);
  EXPECT_EQ(Get<PlayableAnim>("Salt")->GetCurrentId(), 0);
  Room("Room2");
  // The second visit loads the saved step, which must be the still one.
  Room("Room1", {Salt(), Dish("Plate", {0, 0}, EGameObjType::Plate)});
  EXPECT_EQ(Get<PlayableAnim>("Salt")->GetCurrentId(), 0);
}

// Chopsticks ---------------------------------------------------------------------------------------

class Chopsticks : public KitchenSmall {
 protected:
  Chopsticks() {
    // The canister makes its pairs from this template, so it is written before a room is loaded.
    WriteTemplate("Prefabs/Chopsticks/Chopsticks", R"({"name": "Chopsticks", "components": [{"type": "ChopsticksObj"}]})");
  }
  void CanisterRoom() {
    Room("Room1", {Obj("Canister", {2, 1}, {0.6, 1.2},
                       R"(, {"type": "ChopstickCanisterObj"}, {"type": "Tap2D", "_keloGameObject": "Canister"})")});
  }
  // Counts only pairs standing under the canister, since a new pair is attached to it as a child.
  std::vector<ChopsticksObj*> Made() { return Named("Canister")->GetComponentsInChildren<ChopsticksObj>(); }
};

TEST_F(Chopsticks, EachTapStandsOneMorePairOnTheCanister) {
  CanisterRoom();
  std::set<std::string> names;
  // Each round is a full press and release plus a frame, and the count is checked every time, so a
  // tap that made none or two is caught at once.
  for (int i = 1; i <= 3; ++i) {
    Down({2, 1});
    Up({2, 1});
    Frames(1);
    ASSERT_EQ(Made().size(), static_cast<size_t>(i));
  }
  for (ChopsticksObj* c : Made()) {
    names.insert(c->Name());
    // A rfind limited to position 0 tests for the prefix only; what follows it is left open.
    EXPECT_EQ(c->Name().rfind("Chopsticks_", 0), 0u) << c->Name();
    EXPECT_EQ(c->GetTransform().Parent(), &Named("Canister")->GetTransform());
    const glm::vec3 p = c->GetTransform().Position();
    EXPECT_NEAR(p.x, 2.0f, 1e-4f);
    // The canister stands at y = 1 and is 1.2 high, so the pair belongs at 1 + 0.6 = 1.6.
    EXPECT_NEAR(p.y, 1.6f, 1e-4f) << "half the canister's height above it";
    EXPECT_EQ(c->ObjectType(), EGameObjType::Chopsticks);
    EXPECT_EQ(ChopsticksObj::GetSelf(c->GetGameObject()), c);
    // Pairs on the canister are not entered in the room's created list.
    EXPECT_FALSE(ObjectSaveMgr::Instance()->IsCreated(c->Name())) << "not the room's";
  }
  // A set drops duplicates, so three entries mean three different names.
  EXPECT_EQ(names.size(), 3u) << "three pairs made in quick taps have names of their own";
  EXPECT_EQ(Get<ChopstickCanisterObj>("Canister")->ObjectType(), EGameObjType::ChopstickCanister);
}

TEST_F(Chopsticks, MissingTemplateMakesNothing) {
  // Takes away the template that the constructor wrote, before the canister is loaded.
  std::filesystem::remove_all(Dir() / "Prefabs" / "Chopsticks");
  CanisterRoom();
  // Called directly to see the null result, which a tap would not show.
  EXPECT_EQ(Get<ChopstickCanisterObj>("Canister")->MakeChopsticks({2, 1, 0}), nullptr);
  EXPECT_TRUE(Made().empty());
}

// The jar and the lid ------------------------------------------------------------------------------

TEST_F(KitchenSmall, JarOpensInAHandAndClosesWhenPutDown) {
  // The order of the two sprites matters: the first is the closed jar, the second the open one.
  Room("Room1", {Obj("Jar", {0, 0}, {0.5, 0.6}, R"(, {"type": "JarObj", "_switchable": "Jar"},
      {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Jar", "data": [{"spritesToSwitch": "Jar_Closed"},
       {"spritesToSwitch": "Jar_Open"}]}})")});
  // Reads the sprite drawn at the moment of the call, so it is asked again after each message.
  auto shown = [&] { return Get<SpriteRenderer>("Jar")->Sprite(); };
  EXPECT_EQ(Get<JarObj>("Jar")->ObjectType(), EGameObjType::Deco);
  Tell("Jar", EMsgType::CharacterPickUp);
  EXPECT_EQ(shown(), "Jar_Open");
  Tell("Jar", EMsgType::Touch);
  EXPECT_EQ(shown(), "Jar_Open") << "other messages change nothing";
  Tell("Jar", EMsgType::CharacterPickDown);
  EXPECT_EQ(shown(), "Jar_Closed");
}

TEST_F(KitchenSmall, LidFlipsOpenAndShutAtEachTouch) {
  // The scene sets an object type of its own, yet the lid is expected to report Deco.
  Room("Room1", {Obj("Lid", {0, 0}, {1, 0.2}, R"(, {"type": "IceCreamLidObj", "m_objectType": 8})")});
  auto* lid = Get<IceCreamLidObj>("Lid");
  auto angle = [&] { return lid->GetTransform().EulerAngles().z; };
  EXPECT_EQ(lid->ObjectType(), EGameObjType::Deco) << "its kind is its template's";
  Tell("Lid", EMsgType::Touch);
  EXPECT_TRUE(lid->IsOpen());
  EXPECT_NEAR(angle(), 55.0f, 1e-3f);
  Tell("Lid", EMsgType::Release);
  EXPECT_TRUE(lid->IsOpen()) << "only touches flip it";
  Tell("Lid", EMsgType::Touch);
  EXPECT_FALSE(lid->IsOpen());
  // Shifting by a full turn and taking the remainder accepts 0 and 360 alike as shut.
  EXPECT_NEAR(std::fmod(angle() + 360.0f, 360.0f), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace pt::test
