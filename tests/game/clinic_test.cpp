// The clinic's objects in small rooms over a real save store in a temporary folder, made from the
// game's own templates: the IV drip on the home's bed, the x-ray screen frame by frame, its door
// and keys, bandages and the bin, and the scale.
#include "characters/character_obj.h"
#include "cli_fixture.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "fixtures/case_name.h"
#include "game_fixture.h"
#include "objects/clinic/clinic.h"
#include "objects/home/doors.h"
#include "objects/kitchen/dish_makers.h"
#include "platform/engine/log.h"
#include "platform/render/render_system.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace pt::test {
namespace {

using State = IVBagObj::EState;
using Step = XrayMachineScreenObj::EStep;

// Writes one object of a scene as JSON text. `components` is pasted in as it stands, so it must be
// a whole JSON array; left empty, the key is not written and the template's own components are all
// there is.
std::string Placed(const std::string& tmpl, const std::string& name, glm::vec2 at, const std::string& components = "") {
  return R"({"name": ")" + name + R"(", "template": ")" + tmpl + R"(", "position": )" + At(at) +
         (components.empty() ? "" : R"(, "components": )" + components) + "}";
}

// A table's row name: its label.
template <class Row>
std::string Label(const ::testing::TestParamInfo<Row>& info) {
  return CaseName(info.param.label);
}

// The rooms and the gestures both take these positions, so moving one moves the object and the
// finger together. The y of -4 is the top of the floor that Scene() lays down.
const glm::vec2 kBedAt{-2.0f, -3.0f};
const glm::vec2 kRackAt{3.0f, -4.0f};
const glm::vec2 kBagAt{6.0f, -4.0f};
const glm::vec2 kPatientAt{-7.0f, -4.0f};
// Over the rack's hook: the bag's bottom inside the hook area.
const glm::vec2 kHook = kRackAt + glm::vec2(0.6f, 3.0f);
// Six seconds at 60 frames a second, 360 frames. Tests wait this long after the bag is hung and
// then expect the drip to be over, so a longer drip needs a larger number here.
constexpr int kDripFrames = 6 * 60;

// A small clinic room on the real engine, with sprites, animation, a save store and the game's
// templates loaded, but no room yet: each test builds its own through Room(). Gestures are given
// in world positions and run frames as they go, so a check after one sees the objects already
// settled. What can't be read from an object directly is read from its dumped state.
class Clinic : public GameFixture {
 protected:
  Clinic() {
    nlohmann::json mine = nlohmann::json::object();
    std::ifstream table(std::string(PLAYTOWN_ASSETS_DIR) + "/sprites/sprites.json");
    const nlohmann::json all = nlohmann::json::parse(table);
    // Keeps the sprites whose names begin with one of two prefixes: rfind with position 0 can
    // match at the very start and nowhere else. A room that needs a sprite of another family must
    // have its prefix added here.
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it.key().rfind("Clinic_", 0) == 0 || it.key().rfind("Home_", 0) == 0) mine[it.key()] = it.value();
    WriteFile("sprites/sprites.json", mine.dump());
    RenderOptions render;
    render.spriteFile = (Dir() / "sprites" / "sprites.json").string();
    GetEngine().AddSystem(std::make_unique<RenderSystem>(render));
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    m_store = AddStoreAndSound(GetEngine(), Dir() / "data");
    UseGameTemplate("Prefabs/Home/BedRight");
    for (const char* t : {"IVRack", "IVBag", "XrayMachine", "XrayScreen", "XrayButton", "XrayDoor", "XrayKeyHole",
                          "XrayKey", "Scale"})
      UseGameTemplate(std::string("Prefabs/Clinic/") + t);
    // Films come in pairs, a plain one and its "Other", so three names load six templates:
    // XrayFilm_Hand and XrayFilm_HandOther, and so on.
    for (const char* r : {"Hand", "Chest", "Skull"}) {
      UseGameTemplate(std::string("Prefabs/Decos/XrayFilm_") + r);
      UseGameTemplate(std::string("Prefabs/Decos/XrayFilm_") + r + "Other");
    }
    UseGameTemplate("Prefabs/Bandages/Bandage_Plaster");
    // The reporter holds `this`, so it must not outlive the fixture; the destructor puts an empty
    // one in its place while `reports` still exists.
    SetQuestReporter([this](EQuestId id, const glm::vec3&) { reports.push_back(id); });
    // The machine's switch and the shared amounts are static and outlive a test. They are reset
    // here and again in the destructor, so neither an earlier test nor a later one in the same
    // process sees leftovers.
    XrayMachineScreenObj::SetMachineOn(false);
    ObjectAmount::ForgetAllShared();
  }
  ~Clinic() override {
    SetQuestReporter({});
    XrayMachineScreenObj::SetMachineOn(false);
    ObjectAmount::ForgetAllShared();
  }

  // Joins a room's JSON by hand: the fixed objects leave the array open, and each further one is
  // added after a comma. The floor's box is 2 high and centred 1 below y = -4, so it spans -6 to
  // -4 and its top is at -4, with x from -15 to 15.
  static std::string Scene(std::initializer_list<std::string> objects) {
    std::string s = R"({"objects": [)" + MainCamera() +
                    R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
                       {"name": "Floor", "layer": "Floor", "position": [0, -4, 0], "components": [
                          {"type": "BoxCollider2D", "size": [30, 2], "offset": [0, -1]},
                          {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]},
                       {"name": "Audio", "components": [{"type": "AudioManager"}]},
                       {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]})";
    for (const std::string& o : objects) s += ", " + o;
    return s + "]}";
  }
  // Loads the room and runs two frames before the test touches anything. A failed load ends this
  // function but not the test that called it, as ASSERT does in a helper.
  void Room(const std::string& name, std::initializer_list<std::string> objects) {
    ASSERT_TRUE(LoadScene(name, Scene(objects))) << log::LastLines();
    Frames(2);
  }
  // The bed, the rack wired to it, a bag and a patient beside them.
  void DripRoom() {
    // The rack finds its bed by name through `_clinicBed`, so the name given to the bed here and
    // the one in the rack's components must stay the same.
    Room("Clinic", {Placed("Prefabs/Home/BedRight", "Bed", kBedAt),
                    Placed("Prefabs/Clinic/IVRack", "Rack", kRackAt, R"([{"type": "IVTransfusion", "_clinicBed": "Bed"}])"),
                    Placed("Prefabs/Clinic/IVBag", "Bag", kBagAt), BareCharacter("Kid", kPatientAt, 1)});
  }

  void Move(glm::vec2 world) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  // The finger takes what is at `from`, carries it to `to`, lets it go and waits `settle` frames.
  void Carry(glm::vec2 from, glm::vec2 to, int settle = 90) {
    Down(from);
    // Six even steps, so that what is held passes through the places between. From x = 0 to x = 6
    // the finger goes to 1, 2, 3, 4, 5 and 6; the last step is exactly `to`, where the finger is
    // then lifted.
    for (int i = 1; i <= 6; ++i) Move(from + (to - from) * (float(i) / 6.0f));
    Up(to);
    Frames(settle);
  }
  void Tap(glm::vec2 at) {
    Down(at);
    Up(at);
  }
  // Takes the patient one unit above his position, at (-7, -3), and lets go 2.1 above the bed's,
  // at (-2, -0.9). The default 90 frames then pass for him to settle.
  void PatientToBed() { Carry(kPatientAt + glm::vec2(0, 1), kBedAt + glm::vec2(0, 2.1f)); }
  // Waits 30 frames after the release, not 90, so a drip that starts on the hook is still near its
  // beginning when the test looks at it.
  void BagToHook() { Carry(kBagAt + glm::vec2(0, 0.4f), kHook, 30); }

  // The parent's name, or an empty string for an object at the root. The object itself must exist,
  // since it is used without a check.
  std::string ParentOf(const std::string& name) {
    const Transform* p = Named(name)->GetTransform().Parent();
    return p ? p->GetGameObject()->Name() : "";
  }
  glm::vec2 Pos(const std::string& name) { return glm::vec2(Named(name)->GetTransform().Position()); }
  bool Draggable(const std::string& name) { return Get<DragStuff>(name)->Enabled(); }
  IVBagObj* Bag() { return Get<IVBagObj>("Bag"); }
  // Gathers what the components of that type name dump. The result stays null if the object has
  // none of them, so check a value that must be there before relying on an `empty()`.
  nlohmann::json Dumped(const std::string& name, const std::string& component) {
    nlohmann::json out;
    for (const auto& c : Named(name)->Components())
      if (c->TypeName() == component) c->DumpState(out);
    return out;
  }
  int Reported(EQuestId id) const { return int(std::count(reports.begin(), reports.end(), id)); }

  std::vector<EQuestId> reports;
  SaveStore* m_store = nullptr;
};

// The IV drip ------------------------------------------------------------------------------------

TEST_F(Clinic, ADripHeldByNeitherEndsWithTheBagBackHomeAndBothFree) {
  // Follows one drip from start to end. The order matters: the patient has to be on the bed before
  // the bag is hung, because hanging the bag is what starts it.
  DripRoom();
  PatientToBed();
  ASSERT_EQ(ParentOf("Kid"), "Bed");
  BagToHook();
  ASSERT_EQ(ParentOf("Bag"), "Rack");
  EXPECT_EQ(Bag()->State(), State::Transfusing);
  EXPECT_FALSE(Draggable("Kid"));
  EXPECT_FALSE(Draggable("Bag"));
  const nlohmann::json drip = Dumped("Rack", "IVTransfusion");
  EXPECT_EQ(drip["patient"], "Kid");
  EXPECT_TRUE(drip["running"]);
  EXPECT_EQ(drip["disabled"], nlohmann::json({"Kid", "Bag"}));
  EXPECT_EQ(Dumped("Bag", "IVBagObj")["state"], "Transfusing");
  // Begins at -1, which is neither of the values expected later: 1 while the drip runs and 0 once
  // the bag is full again.
  int saved = -1;
  ObjectStateSave::Load("Bag", saved, -1, ESaveType::State);
  EXPECT_EQ(saved, 1) << "a running drip is saved";

  // The finger cannot take either while it runs.
  const glm::vec2 kid = Pos("Kid");
  // Tries to pull the patient four units to the left by the same point PatientToBed() takes him
  // by. His parent must still be the bed afterwards.
  Carry(kid + glm::vec2(0, 1), kid + glm::vec2(-4, 1), 10);
  EXPECT_EQ(ParentOf("Kid"), "Bed");

  // These 360 frames come on top of the 30 after hanging and those of the failed drag, so the drip
  // has ended and the bag has gone back to where it first stood.
  Frames(kDripFrames);
  EXPECT_EQ(Bag()->State(), State::Full);
  EXPECT_EQ(ParentOf("Bag"), "");
  EXPECT_NEAR(Pos("Bag").x, kBagAt.x, 1e-3f);
  EXPECT_NEAR(Pos("Bag").y, kBagAt.y, 1e-3f);
  EXPECT_TRUE(Draggable("Kid"));
  EXPECT_TRUE(Draggable("Bag"));
  EXPECT_TRUE(Dumped("Rack", "IVTransfusion")["disabled"].empty());
  EXPECT_EQ(Reported(EQuestId::TransfuseIV), 1);
  ObjectStateSave::Load("Bag", saved, -1, ESaveType::State);
  EXPECT_EQ(saved, 0);
}

// The same two moves in the opposite order. The bag hangs without being locked, and the patient's
// arrival does not set it going.
TEST_F(Clinic, ABagHungWithNobodyOnTheBedStaysFullAndAPatientLaterDoesNotStartIt) {
  DripRoom();
  BagToHook();
  ASSERT_EQ(ParentOf("Bag"), "Rack");
  EXPECT_EQ(Bag()->State(), State::Full);
  EXPECT_TRUE(Draggable("Bag"));
  PatientToBed();
  ASSERT_EQ(ParentOf("Kid"), "Bed");
  Frames(30);
  EXPECT_EQ(Bag()->State(), State::Full) << "only hanging the bag starts a drip";
  EXPECT_TRUE(Draggable("Kid"));
}

// A drip cut short: whoever it held is free again.
struct CutShort {
  std::string label;
  // Does the cutting, on the running test's own fixture, 60 frames into a drip.
  std::function<void(Clinic&)> cut;
};

class DripCutShort : public Clinic, public ::testing::WithParamInterface<CutShort> {};

// The bag's fate differs from row to row, so just the patient is checked: he must still exist and
// be free to drag, whichever part of the drip went away first.
TEST_P(DripCutShort, FreesThePatient) {
  DripRoom();
  PatientToBed();
  BagToHook();
  ASSERT_EQ(Bag()->State(), State::Transfusing);
  Frames(60);
  GetParam().cut(*this);
  Frames(2);
  ASSERT_NE(Named("Kid"), nullptr);
  EXPECT_TRUE(Draggable("Kid"));
}

INSTANTIATE_TEST_SUITE_P(
    Clinic, DripCutShort,
    ::testing::Values(CutShort{"the bag destroyed", [](Clinic& t) { Engine::Get().Destroy(t.Named("Bag")); }},
                      CutShort{"the bag taken off the rack by code",
                               [](Clinic& t) { t.Named("Bag")->GetTransform().SetParent(nullptr, true); }},
                      CutShort{"the rack destroyed", [](Clinic& t) { Engine::Get().Destroy(t.Named("Rack")); }}),
    Label<CutShort>);

// Leaves for an empty room in the middle of a drip and comes back. The drip's state has to come
// through the save, and nobody may stay locked once it has ended.
TEST_F(Clinic, LeavingTheRoomMidDripLeavesThePatientDraggableOnReturn) {
  DripRoom();
  PatientToBed();
  BagToHook();
  ASSERT_EQ(Bag()->State(), State::Transfusing);
  Frames(60);
  Room("Elsewhere", {});
  ASSERT_EQ(Named("Kid"), nullptr);
  // Loads the room by name alone, with no new scene text, so what differs from the first visit
  // comes from what was saved.
  ASSERT_TRUE(GetEngine().LoadScene("Clinic"));
  Frames(3);
  ASSERT_NE(Bag(), nullptr);
  // Half a second more than a whole drip, so the end is reached whether the drip goes on from
  // where it was or begins again.
  Frames(kDripFrames + 30);
  EXPECT_EQ(Bag()->State(), State::Full);
  EXPECT_TRUE(Draggable("Kid"));
  EXPECT_TRUE(Draggable("Bag"));
  EXPECT_TRUE(Dumped("Rack", "IVTransfusion")["disabled"].empty());
}

// The x-ray machine --------------------------------------------------------------------------------

const glm::vec2 kScreenAt{-2.0f, 2.0f};
const glm::vec2 kButtonAt{3.0f, 0.0f};
const glm::vec2 kPrinterAt{5.0f, -1.0f};
// 4 / 1.5 is 2.67 seconds, and at 60 frames a second that is 160 frames for one slide, down or up.
constexpr int kSlideFrames = 160;  // 4 units at 1.5 a second

// `overrides` lands inside the screen component just before its closing brace. Text that starts
// with a comma adds fields to it, such as `, "_xrayFilm": []`. Text that starts with `}, {` closes
// it and opens another component, whose last brace must be left off because it is added here.
std::string ScreenObj(const std::string& overrides = "") {
  return Placed("Prefabs/Clinic/XrayScreen", "Screen", kScreenAt,
                R"([{"type": "XrayMachineScreenObj", "_surfaceCheck": "Bed", "_xrayFilmTarget": "Printer")" + overrides +
                    "}]");
}

// The x-ray machine's room. A test presses the button with Tap() and then follows the screen
// through its steps: sliding down, scanning, result, sliding up and idle again. A whole scan takes
// about 160 + 12 + 60 + 160 = 392 frames, which is what the longer waits below have to cover.
class Xray : public Clinic {
 protected:
  void XrayRoom(const std::string& screen = ScreenObj()) {
    Room("Clinic", {Placed("Prefabs/Home/BedRight", "Bed", kBedAt), screen,
                    Placed("Prefabs/Clinic/XrayButton", "Button", kButtonAt),
                    R"({"name": "Printer", "position": )" + At(kPrinterAt) + "}",
                    BareCharacter("Kid", kPatientAt, 1)});
  }
  XrayMachineScreenObj* S() { return Get<XrayMachineScreenObj>("Screen"); }
  int Image() { return Get<SwitchableSprite>("Screen")->GetCurrentId(); }
  // Counts films on the room's list of made objects, not in the scene. Both films of a pair share
  // the prefix, so either counts as one.
  int Films() const {
    int n = 0;
    for (const auto& [name, path] : ObjectSaveMgr::Instance()->AddedObjList())
      if (path.rfind("Prefabs/Decos/XrayFilm_", 0) == 0) ++n;
    return n;
  }
  // Frames until the screen leaves `step`; how many it took (capped).
  int Through(Step step, int cap = 400) {
    // Runs nothing and gives 0 if the screen is not in `step` to begin with. A stuck screen gives
    // 400, far above any step's expected length, so the caller's check fails and the test does not
    // hang.
    int n = 0;
    while (S()->Step() == step && n < cap) {
      Frames(1);
      ++n;
    }
    return n;
  }
};

TEST_F(Xray, AScanFrameByFrame) {
  XrayRoom();
  PatientToBed();
  ASSERT_EQ(ParentOf("Kid"), "Bed");
  // The screen's images are the results first, then scanning, then idle. With three results those
  // are 0 to 2, 3 and 4, so the image shown for a result has the result's own number.
  EXPECT_EQ(Image(), 4) << "idle";
  Tap(kButtonAt);
  Frames(1);
  ASSERT_EQ(S()->Step(), Step::SlidingDown);
  // Starting the scan uses up the press: the switch is off again as soon as the screen begins to
  // move.
  EXPECT_FALSE(XrayMachineScreenObj::IsMachineOn());
  const float y0 = Pos("Screen").y;
  Frames(10);
  EXPECT_NEAR(y0 - Pos("Screen").y, 10 * 1.5f / 60.0f, 0.01f) << "1.5 units a second";

  // One frame after the tap and ten for the speed check are already spent, which leaves 160 - 11 =
  // 149. The slack of 3 covers frames at either end of the slide.
  EXPECT_NEAR(Through(Step::SlidingDown), kSlideFrames - 11, 3);
  EXPECT_NEAR(Pos("Screen").y, kScreenAt.y - 4.0f, 0.011f);
  ASSERT_EQ(S()->Step(), Step::Scanning);
  EXPECT_EQ(Image(), 3) << "scanning";
  EXPECT_NEAR(Through(Step::Scanning), 12, 2);
  ASSERT_EQ(S()->Step(), Step::Result);
  EXPECT_GE(S()->Result(), 0);
  EXPECT_LE(S()->Result(), 2);
  EXPECT_EQ(Image(), S()->Result());
  // No film yet while the result is first shown; it is there by the time the screen is back at the
  // top.
  EXPECT_EQ(Films(), 0);
  EXPECT_NEAR(Through(Step::Result), 60, 2);
  EXPECT_NEAR(Through(Step::SlidingUp), kSlideFrames, 3);
  EXPECT_EQ(S()->Step(), Step::Idle);
  EXPECT_NEAR(Pos("Screen").y, kScreenAt.y, 0.011f);
  EXPECT_EQ(Image(), 4);
  EXPECT_EQ(Films(), 1);
  EXPECT_EQ(S()->FilmsPrinted(), 1);
  EXPECT_EQ(Reported(EQuestId::UseXRayMachine), 1);
  const nlohmann::json d = Dumped("Screen", "XrayMachineScreenObj");
  EXPECT_EQ(d["step"], "Idle");
  const std::string film = d["lastFilm"];
  ASSERT_NE(Named(film), nullptr);
  EXPECT_NEAR(Pos(film).x, kPrinterAt.x, 1e-3f);
}

// A press with an empty bed is not lost: the switch stays on and the scan starts when someone lies
// down. PatientToBed() ends with 90 frames, fewer than one slide takes, so that scan must still be
// under way at the last check.
TEST_F(Xray, WithNoPatientThePressWaitsForOne) {
  XrayRoom();
  Tap(kButtonAt);
  Frames(30);
  EXPECT_EQ(S()->Step(), Step::Idle);
  EXPECT_TRUE(XrayMachineScreenObj::IsMachineOn());
  PatientToBed();
  EXPECT_NE(S()->Step(), Step::Idle);
}

TEST_F(Xray, APressDuringAScanIsIgnored) {
  XrayRoom();
  PatientToBed();
  Tap(kButtonAt);
  Frames(30);
  ASSERT_EQ(S()->Step(), Step::SlidingDown);
  Tap(kButtonAt);
  EXPECT_FALSE(XrayMachineScreenObj::IsMachineOn());
  Tap(kScreenAt);  // the screen itself, now lower
  EXPECT_FALSE(XrayMachineScreenObj::IsMachineOn());
  // 420 frames, more than the 392 or so of a whole scan. The 60 after that would show a second
  // scan, had either tap been kept for later.
  Frames(2 * kSlideFrames + 100);
  ASSERT_EQ(S()->Step(), Step::Idle);
  Frames(60);
  EXPECT_EQ(S()->Step(), Step::Idle) << "no second scan follows";
  EXPECT_EQ(Films(), 1);
}

// Scene arrays too short: checked once at start, then the scan or the film is skipped.
struct ShortArrays {
  std::string label;
  std::string overrides;  // of the screen's fields
  bool scans;
  // Result r needs the films at 2r and 2r + 1. Five films make two whole pairs, so results 0 and 1
  // print and result 2 does not.
  int filmed;             // the results below this have their pair of films
};

class XrayShortArrays : public Xray, public ::testing::WithParamInterface<ShortArrays> {};

TEST_P(XrayShortArrays, AreLoggedOnceAndSkipped) {
  const ShortArrays& row = GetParam();
  // Cleared before the room loads, so the count holds this room's warnings alone: one at the
  // start, and still one after six presses.
  log::ClearCaptured();
  XrayRoom(ScreenObj(row.overrides));
  EXPECT_EQ(log::WarningCount(), 1) << log::LastLines();
  PatientToBed();
  GetEngine().GetRandom().Seed(7);
  int filmed = 0;
  for (int i = 0; i < 6; ++i) {
    Tap(kButtonAt);
    Frames(1);
    EXPECT_EQ(S()->Step() != Step::Idle, row.scans) << "scan " << i;
    Frames(2 * kSlideFrames + 100);
    // The result stays readable after the screen is idle again, so the films expected can be added
    // up from the results really drawn, whatever the seed gives.
    if (row.scans && S()->Result() < row.filmed) ++filmed;
  }
  EXPECT_EQ(S()->Step(), Step::Idle);
  EXPECT_EQ(Films(), filmed);
  EXPECT_EQ(log::WarningCount(), 1) << log::LastLines();
}

// Two images leave none for a result once scanning and idle have taken theirs, so no scan starts.
// With missing films the scan runs as usual and just the printing is left out.
INSTANTIATE_TEST_SUITE_P(
    Clinic, XrayShortArrays,
    ::testing::Values(
        ShortArrays{"two images", R"(}, {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Screen",
            "data": [{"spritesToSwitch": "Clinic_XrayScreen_Scanning"}, {"spritesToSwitch": "Clinic_XrayScreen_Idle"}]})",
                    false, 0},
        ShortArrays{"no films", R"(, "_xrayFilm": [])", true, 0},
        ShortArrays{"an odd film short", R"(, "_xrayFilm": ["Prefabs/Decos/XrayFilm_Hand",
            "Prefabs/Decos/XrayFilm_HandOther", "Prefabs/Decos/XrayFilm_Chest", "Prefabs/Decos/XrayFilm_ChestOther",
            "Prefabs/Decos/XrayFilm_Skull"])",
                    true, 2}),
    Label<ShortArrays>);

TEST_F(Xray, ThreeFilmsInTenAreTheOtherOfThePairAndASeedRepeatsThem) {
  // One result only, so every scan draws result 0 and the film split alone decides.
  const std::string one = R"(}, {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Screen",
      "data": [{"spritesToSwitch": "Clinic_XrayScreen_Hand"}, {"spritesToSwitch": "Clinic_XrayScreen_Scanning"},
               {"spritesToSwitch": "Clinic_XrayScreen_Idle"}]})";
  // Builds the room afresh and seeds after the patient is in bed, so the random numbers start from
  // the same point at the first scan of each run. Returns one letter per scan, O for an "Other"
  // film and U for a plain one.
  auto run = [&](uint64_t seed, int scans) {
    XrayRoom(ScreenObj(one));
    PatientToBed();
    GetEngine().GetRandom().Seed(seed);
    std::string order;
    for (int i = 0; i < scans; ++i) {
      Tap(kButtonAt);
      Frames(2 * kSlideFrames + 80);
      const std::string film = Dumped("Screen", "XrayMachineScreenObj")["lastFilm"];
      order += film.find("Other") != std::string::npos ? 'O' : 'U';
    }
    return order;
  };
  const std::string first = run(2024, 40);
  const auto others = std::count(first.begin(), first.end(), 'O');
  // Three in ten of 40 scans is 12 on average. The bounds of 5 and 20 are wide enough for chance
  // but still tell this split from none or from nearly all.
  EXPECT_GE(others, 5) << first;
  EXPECT_LE(others, 20) << first;
  EXPECT_EQ(run(2024, 40), first) << "the one random source, seeded, repeats the films";
}

// The x-ray door -----------------------------------------------------------------------------------

struct DoorCase {
  std::string label;
  std::string keys;  // the door's m_SecretKeyObj, or "" for none
  bool keyInHole;
  const char* status;
};

class XrayDoor : public Clinic, public ::testing::WithParamInterface<DoorCase> {};

// Every row starts with the door's state as loaded; the row that opens goes on to take the key
// away and see the door shut again.
TEST_P(XrayDoor, OpensExactlyWhileEveryKeyIsIn) {
  const DoorCase& row = GetParam();
  const glm::vec2 hole{4.0f, 0.0f};
  Room("Clinic", {Placed("Prefabs/Clinic/XrayDoor", "Door", {0, -1},
                         row.keys.empty() ? "" : R"([{"type": "DoorXrayMachineObj", "m_SecretKeyObj": )" + row.keys + "}]"),
                  Placed("Prefabs/Clinic/XrayKeyHole", "Hole", hole, R"([{"type": "SecretKeyObj", "m_KeyObject": "Key"}])"),
                  Placed("Prefabs/Clinic/XrayKey", "Key", row.keyInHole ? hole : glm::vec2(-6, -4))});
  Frames(3);
  EXPECT_EQ(Dumped("Door", "DoorXrayMachineObj")["status"], row.status);
  const bool open = std::string(row.status) == "Open";
  EXPECT_EQ(Get<SwitchableSprite>("Door")->GetCurrentId(), open ? 1 : 0);
  EXPECT_EQ(Named("Clinic_XrayDoor_Prize")->ActiveSelf(), open);
  if (!open) return;
  // Moved by code, without a finger: what counts is where the key is, not how it got there.
  Named("Key")->GetTransform().SetPosition({-6, 3, 0});
  Frames(3);
  EXPECT_EQ(Dumped("Door", "DoorXrayMachineObj")["status"], "Close") << "the key taken out shuts it";
  EXPECT_FALSE(Named("Clinic_XrayDoor_Prize")->ActiveSelf());
}

// In the first two rows the key is in its hole and the door stays shut all the same. A door with
// no keys listed never counts as having them all, which a plain "is each one in" loop would get
// wrong.
INSTANTIATE_TEST_SUITE_P(Clinic, XrayDoor,
                         ::testing::Values(DoorCase{"no key list", "", true, "Close"},
                                           DoorCase{"an empty key list", "[]", true, "Close"},
                                           DoorCase{"its key out", R"(["Hole"])", false, "Close"},
                                           DoorCase{"its key in", R"(["Hole"])", true, "Open"}),
                         Label<DoorCase>);

// Bandages and the scale ---------------------------------------------------------------------------

TEST_F(Clinic, ABandageLetGoOverTheBinIsThrownAwayAndCountedDown) {
  Room("Clinic", {Placed("Prefabs/Bandages/Bandage_Plaster", "Plaster", {-3, -4}),
                  R"({"name": "Bin", "id": "Bin", "position": [3, -4, 0], "components": [{"type": "TrashBinObj"},
                      {"type": "BoxCollider2D", "isTrigger": true, "size": [1.2, 1.4], "offset": [0, 0.7]}]})"});
  // Puts the plaster on the room's made list, as if a machine had made it, so the test can see the
  // bin take it off again.
  ObjectSaveMgr::Instance()->AddCreatedObj("Plaster", "Prefabs/Bandages/Bandage_Plaster");
  ObjectAmount* amount = ObjectAmount::Shared("Bandages", 6);
  amount->Plus(2);
  // Lets go at the middle of the bin's box, which is 1.4 high and centred 0.7 above the bin's
  // position: -4 + 0.7 = -3.3. Of the two counted before, one is left.
  Carry({-3, -4}, {3, -3.3f}, 10);
  EXPECT_EQ(Named("Plaster"), nullptr);
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsCreated("Plaster"));
  EXPECT_EQ(amount->CurrentAmount(), 1);
}

// A character whose face is a body part that follows the "face" bone.
std::string WithFace(const std::string& name, glm::vec2 at) {
  // Cuts the closing brace off the character's JSON, adds the children and closes it again, so
  // BareCharacter() must end in that brace. The face is 2 above the character: for one at (0, -4)
  // it is at (0, -2), where the tests let go.
  std::string c = BareCharacter(name, at, 1);
  c.pop_back();
  return c + R"(, "children": [{"name": "Face", "position": [0, 2, 0], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [0.8, 0.8]}, {"type": "BoneFollower", "boneName": "face"}]}]})";
}

TEST_F(Clinic, ABandageLetGoOnABodyPartSticksToItsBoneAndDraggedOffComesOff) {
  Room("Clinic", {Placed("Prefabs/Bandages/Bandage_Plaster", "Plaster", {-4, -4}), WithFace("Kid", {0, -4})});
  Carry({-4, -4}, {0, -2}, 30);
  ASSERT_EQ(ParentOf("Plaster"), "Kid");
  EXPECT_EQ(Dumped("Plaster", "BandageObj")["wornOn"], "face");
  // The position is read again because the plaster has moved since it was placed; the finger has
  // to take it where it is now.
  Carry(Pos("Plaster"), {-5, -3});
  EXPECT_NE(ParentOf("Plaster"), "Kid");
  EXPECT_EQ(Dumped("Plaster", "BandageObj")["wornOn"], "");
  EXPECT_NEAR(Pos("Plaster").x, -5.0f, 0.5f);
}

// Two townspeople standing together (as those waiting out of sight do): the one who walks off
// takes nothing off the other, whose plaster touched him too.
TEST_F(Clinic, APlasterStaysOnItsWearerWhenAnotherWhoseBodyTouchedItWalksOff) {
  // Both stand on the same spot, so either may get the plaster. The test asks who wears it and
  // then moves the other one away.
  Room("Clinic", {Placed("Prefabs/Bandages/Bandage_Plaster", "Plaster", {-4, -4}),
                  Placed("Prefabs/Bandages/Bandage_Plaster", "Spare", {-6, -4}), WithFace("Kid", {0, -4}),
                  WithFace("Other", {0, -4})});
  Carry({-4, -4}, {0, -2}, 30);
  const std::string wearer = ParentOf("Plaster");
  ASSERT_TRUE(wearer == "Kid" || wearer == "Other") << wearer;
  Tap({-6, -4});  // the finger's last thing is another one now
  Frames(10);
  Named(wearer == "Kid" ? "Other" : "Kid")->GetTransform().SetPosition({6, -4, 0});
  Frames(5);
  EXPECT_EQ(ParentOf("Plaster"), wearer);
  EXPECT_EQ(Dumped("Plaster", "BandageObj")["wornOn"], "face");
}

// A bandage the machine made stays on the room's made list while stuck on someone: the room makes
// it again at a launch, for its wearer to take back.
TEST_F(Clinic, ABandageMadeInPlayStaysTheRoomsWhileStuckOnAFace) {
  Room("Clinic", {Placed("Prefabs/Bandages/Bandage_Plaster", "Plaster", {-4, -4}), WithFace("Kid", {0, -4})});
  ObjectSaveMgr::Instance()->AddCreatedObj("Plaster", "Prefabs/Bandages/Bandage_Plaster");
  Carry({-4, -4}, {0, -2}, 30);
  ASSERT_EQ(ParentOf("Plaster"), "Kid");
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated("Plaster"));
}

TEST_F(Clinic, TheFoodMachinesBandageModeMakesTheClinicsBandages) {
  // The fixture loads just the plaster's template; the roll, which this machine makes first, has
  // to be added.
  UseGameTemplate("Prefabs/Bandages/Bandage_Roll");
  Room("Clinic", {R"({"name": "Machine", "id": "Machine", "position": [0, 0, 0], "components": [
      {"type": "FoodMachineObj", "_switchableFood": "Machine", "_prefabFoodNames": ["Bandage_Roll", "Bandage_Plaster"],
       "m_machineType": 1, "_materialObj": "Material"}, {"type": "SpriteRenderer"},
      {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Machine", "data": [
        {"spritesToSwitch": "Clinic_Bandage_Roll"}, {"spritesToSwitch": "Clinic_Bandage_Plaster"}]}},
      {"type": "BoxCollider2D", "size": [2, 2], "offset": [0, 1]}]})",
                  R"({"name": "Material", "id": "Material", "position": [3, -1, 0], "components": [], "children": [
      {"name": "Powder", "id": "Powder", "components": [{"type": "PowderObj", "switchableSprite": "Powder"},
        {"type": "SpriteRenderer"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]},
        {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Powder", "data": [
          {"spritesToSwitch": "Clinic_Bandage_Roll"}, {"spritesToSwitch": "Clinic_Bandage_Star"}]}}]}]})"});
  auto* machine = Get<FoodMachineObj>("Machine");
  // The machine is worked by direct calls, without touches: the button, then powder set ready and
  // moved off its place, then the food taken.
  machine->OnEnterButton();
  Get<PowderObj>("Powder")->SetPowderStatus(1);
  Named("Powder")->GetTransform().SetPosition({3.5f, -0.5f, 0});
  GameObject* made = machine->TakeFood();
  ASSERT_NE(made, nullptr) << log::LastLines();
  const BandageObj* bandage = made->GetComponent<BandageObj>();
  ASSERT_NE(bandage, nullptr);
  EXPECT_EQ(bandage->ObjectType(), EGameObjType::BandageObj);
  // The machine is given the short name Bandage_Roll, but the made list must hold the whole
  // template path, since that is what the room makes the object from again.
  EXPECT_EQ(ObjectSaveMgr::Instance()->AddedObjList().at(made->Name()), "Prefabs/Bandages/Bandage_Roll");
}

TEST_F(Clinic, ACottonSwabDabsOnAFaceOnlyWhileHeld) {
  UseGameTemplate("Prefabs/Clinic/Cotton");
  std::string kid = WithFace("Kid", {0, -4});
  // Swaps the 14 characters of `"name": "Face"` for the same name with a tag. If WithFace() spells
  // that part differently, the search fails and the replace throws.
  kid.replace(kid.find(R"("name": "Face")"), 14, R"("name": "Face", "tag": "Tap_Touch_Collider")");
  Room("Clinic", {Placed("Prefabs/Clinic/Cotton", "Cotton", {-4, -4}), kid});
  auto dabbing = [this] { return bool(Dumped("Cotton", "ToolCottonObj")["dabbing"]); };
  Down({-4, -4});
  // Carry() would lift the finger at the end, so the steps are repeated here with the finger left
  // down on the face.
  for (int i = 1; i <= 6; ++i) Move(glm::vec2(-4, -4) + glm::vec2(4, 2) * (float(i) / 6.0f));
  Frames(5);
  EXPECT_TRUE(dabbing()) << "held on the face";
  Up({0, -2});
  Frames(3);
  EXPECT_FALSE(dabbing()) << "let go there";
}

TEST_F(Clinic, AMagnifyingGlassSparklesOnlyWhenHeldForTwoSeconds) {
  UseGameTemplate("Prefabs/Clinic/MagnifyingGlass");
  Room("Clinic", {Placed("Prefabs/Clinic/MagnifyingGlass", "Glass", {0, -3})});
  auto sparkling = [this] { return bool(Dumped("Glass", "MagnifyingGlassObj")["sparkling"]); };
  Down({0, -3});
  Move({0.5f, -2});
  Frames(60);
  Up({0.5f, -2});
  // Held and let go together come to more than 120 frames, so a count that ran on after the
  // release would show as sparkling here.
  Frames(80);
  EXPECT_FALSE(sparkling()) << "let go after a second";
  const glm::vec2 at = Pos("Glass");
  Down(at);
  Move(at + glm::vec2(0.5f, 1));
  Frames(120);
  EXPECT_TRUE(sparkling());
  Up(at + glm::vec2(0.5f, 1));
  Frames(60);
  EXPECT_TRUE(sparkling()) << "it sparkles on where it was put";
  Tap(Pos("Glass"));
  EXPECT_FALSE(sparkling()) << "a tap stops it";
}

// Checks the fit by asking the scale directly, then by really putting the parcel on and taking it
// off, with the needle going from 0 to 1 and back.
TEST_F(Clinic, AScaleTakesWhatFitsItsPlateAndItsNeedleFollows) {
  Room("Clinic", {Placed("Prefabs/Clinic/Scale", "Scale", {0, -4}),
                  Prop("Parcel", {-4, -3.5f}, {1.0f, 1.0f}, "", R"(, {"type": "DragStuff"})"),
                  Prop("Plank", {-8, -3.5f}, {3.2f, 0.4f}, "", R"(, {"type": "DragStuff"})")});
  ScaleObj* scale = Get<ScaleObj>("Scale");
  EXPECT_FALSE(scale->IsPutable(Get<KeloGameObj>("Plank"))) << "wider than twice the plate";
  EXPECT_TRUE(scale->IsPutable(Get<KeloGameObj>("Parcel")));
  Carry({-4, -3.5f}, {0, -2.5f});
  EXPECT_EQ(ParentOf("Parcel"), "Scale");
  EXPECT_EQ(Dumped("Scale", "ScaleObj")["needle"], 1);
  Carry(Pos("Parcel") + glm::vec2(0, 0.1f), {-5, -3.5f});
  EXPECT_EQ(ParentOf("Parcel"), "");
  EXPECT_EQ(Dumped("Scale", "ScaleObj")["needle"], 0);
}

// The lab played by the real program ----------------------------------------------------------------

class ClinicLab : public GameRun {
 protected:
  // Takes an object already looked up and gives a shared null when it or the component is missing.
  // The null is static, so the reference stays good after the return. Inside these tests the name
  // hides the State alias for the bag's states.
  static const json& State(const json* o, const std::string& component) {
    static const json none;
    return o && (*o)["state"].contains(component) ? (*o)["state"][component] : none;
  }
};

// Two dumps from one run: mid.json, written by the script while the drip runs, and the final one
// that Play() returns. The 7 seconds after the tap cover both the rest of the drip and a whole
// scan of about 6.5 seconds.
TEST_F(ClinicLab, AGirlOnTheBedTakesADripAndAnXrayAndIsFreeOnceItEnds) {
  const json d = Play(R"(wait 10
drag 6.5 -3.2 -4 -1.0 20
wait 90
drag 1.0 -3.0 -0.6 -0.6 20
wait 30
dump )" + File("mid.json") + R"(
tap -2.2 1.0
waitsec 7
)", "ClinicLab");
  const json mid = ReadDump("mid.json");
  // A missing or torn dump is discarded JSON, so this is checked before anything is looked up in
  // it.
  ASSERT_FALSE(mid.is_discarded());
  const json& drip = State(Named(mid, "ClinicLab_Rack"), "IVTransfusion");
  EXPECT_EQ(drip["patient"], "ClinicLab_Girl");
  EXPECT_EQ(drip["running"], true);
  EXPECT_EQ(drip["disabled"], json({"ClinicLab_Girl", "ClinicLab_Bag"}));
  EXPECT_EQ(State(Named(mid, "ClinicLab_Bag"), "IVBagObj")["state"], "Transfusing");

  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(State(Named(d, "ClinicLab_Bag"), "IVBagObj")["state"], "Full");
  EXPECT_TRUE(State(Named(d, "ClinicLab_Rack"), "IVTransfusion")["disabled"].empty());
  const json& screen = State(Named(d, "ClinicLab_Screen"), "XrayMachineScreenObj");
  EXPECT_EQ(screen["step"], "Idle");
  EXPECT_EQ(screen["filmsPrinted"], 1);
  EXPECT_EQ(Matching(d, "XrayFilm_").size(), 1u);
}

// Goes through another scene and back in the real program. The dump soon after the return must
// show the same patient and the same two locked objects; the 7 seconds that follow are longer than
// a full drip.
TEST_F(ClinicLab, ADripLeftRunningGoesOnOnReturnAndFreesTheGirlAtItsEnd) {
  const json d = Play(R"(wait 10
drag 6.5 -3.2 -4 -1.0 20
wait 90
drag 1.0 -3.0 -0.6 -0.6 20
wait 60
scene Sandbox
wait 30
scene ClinicLab
wait 10
dump )" + File("back.json") + R"(
waitsec 7
)", "ClinicLab");
  const json back = ReadDump("back.json");
  ASSERT_FALSE(back.is_discarded());
  const json& drip = State(Named(back, "ClinicLab_Rack"), "IVTransfusion");
  EXPECT_EQ(drip["patient"], "ClinicLab_Girl") << "she is still on the bed";
  EXPECT_EQ(drip["running"], true);
  EXPECT_EQ(drip["disabled"], json({"ClinicLab_Girl", "ClinicLab_Bag"}));
  ASSERT_FALSE(d.is_discarded());
  EXPECT_EQ(State(Named(d, "ClinicLab_Bag"), "IVBagObj")["state"], "Full");
  EXPECT_TRUE(State(Named(d, "ClinicLab_Rack"), "IVTransfusion")["disabled"].empty());
}

}  // namespace
}  // namespace pt::test
