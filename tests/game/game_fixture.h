#pragma once
// A room in a few lines for the game's tests: the engine fixture with the game's components, the
// collision and tween systems, and JSON for props that pick and sort like the real ones.
#include "app/game_components.h"
#include "fixtures/engine_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/save/save_store.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace pt::test {

// A scene node placing the template at `path` as `name` at `at`, with `components` (a JSON list's
// items, without the brackets) overriding its fields.
inline std::string PlacedTemplate(const std::string& path, const std::string& name, glm::vec2 at,
                                  const std::string& components = "") {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "template": ")" << path << R"(", "position": [)" << at.x << ", " << at.y
    << ", 0]";
  if (!components.empty()) o << R"(, "components": [)" << components << "]";
  o << "}";
  return o.str();
}

// A prop: a PlainObj with its sorting group, sprite, box collider and GroupSortingOrder, all
// referring to each other by the prop's id (its name). `inside` is JSON for more children.
inline std::string Prop(const std::string& name, glm::vec2 pos, glm::vec2 size, const std::string& inside = "",
                        const std::string& extraComponents = "") {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "id": ")" << name << R"(", "position": [)" << pos.x << ", " << pos.y
    << R"(, 0], "components": [{"type": "PlainObj"}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},)"
    << R"( {"type": "BoxCollider2D", "size": [)" << size.x << ", " << size.y << "]},"
    << R"( {"type": "GroupSortingOrder", "_renderer": ")" << name << R"(", "_sortingGroup": ")" << name
    << R"(", "_collider": ")" << name << R"("})" << extraComponents << R"(], "children": [)" << inside << "]}";
  return o.str();
}

// A number and a point as scene JSON writes them.
inline std::string Num(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
inline std::string At(glm::vec2 p) { return "[" + Num(p.x) + ", " + Num(p.y) + ", 0]"; }

// A faucet named "Tap" at `at` whose stream falls 2.4 below it.
inline std::string Faucet(glm::vec2 at) {
  return R"({"name": "Tap", "id": "Tap", "position": )" + At(at) +
         R"(, "components": [{"type": "WaterTapObj", "_type": 0}], "children": [{"name": "Stream", "components": [
           {"type": "BoxCollider2D", "size": [0.4, 2.4], "isTrigger": true, "offset": [0, -1.2]},
           {"type": "WaterTap_Water", "m_waterTap": "Tap"}]}]})";
}

inline std::string MainCamera() {
  return R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]})";
}

inline std::string SceneOf(std::initializer_list<std::string> objects) {
  std::string s = R"({"objects": [)";
  bool first = true;
  for (const std::string& o : objects) {
    if (!first) s += ", ";
    s += o;
    first = false;
  }
  return s + "]}";
}

// A character without a skeleton, enough to be carried, hold things and ride the bar, living in
// `place` (EPlaceOn); `more` adds components (JSON, each led by a comma).
inline std::string BareCharacter(const std::string& name, glm::vec2 at, int place, const std::string& more = "") {
  std::ostringstream o;
  o << R"({"name": ")" << name << R"(", "id": ")" << name << R"(", "tag": "Character", "position": [)" << at.x << ", "
    << at.y << R"(, 0], "components": [{"type": "CharacterObj", "m_Place": )" << place
    << R"(}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [1, 2.4], "offset": [0, 1.2]},
      {"type": "GroupSortingOrder", "_renderer": ")" << name << R"(", "_sortingGroup": ")" << name
    << R"(", "_collider": ")" << name << R"("}, {"type": "DragStuff"})" << more << "]}";
  return o.str();
}

// The game's template at `path` placed as `name` (also its id); `components` overrides fields.
inline std::string FromGameTemplate(const std::string& name, const std::string& path, glm::vec2 at,
                                    const std::string& components = "") {
  std::string s = R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "template": ")" + path +
                  R"(", "position": )" + At(at);
  if (!components.empty()) s += R"(, "components": [)" + components + "]";
  return s + "}";
}

// A trash bin named "Bin": its trigger 1.2 square standing on `at`.
inline std::string BinAt(glm::vec2 at) {
  return R"({"name": "Bin", "id": "Bin", "position": )" + At(at) + R"(, "components": [
      {"type": "TrashBinObj"}, {"type": "BoxCollider2D", "isTrigger": true, "size": [1.2, 1.2], "offset": [0, 0.6]}]})";
}

// A character of Room5 with a face tagged like every character's, 2 above its feet.
inline std::string KidWithFace(const std::string& name, glm::vec2 at) {
  std::string kid = BareCharacter(name, at, 5);
  kid.insert(kid.size() - 1, R"(, "children": [{"name": ")" + name + R"(_Face", "tag": "Tap_Touch_Collider",
      "position": [0, 2, 0], "components": [{"type": "BoxCollider2D", "size": [0.6, 0.6]}]}])");
  return kid;
}

// A floor band from y -4 to -2, 40 wide.
inline std::string FloorBand40() {
  return R"({"name": "Floor", "layer": "Floor", "position": [0, -2, 0], "components": [
      {"type": "BoxCollider2D", "size": [40, 2], "offset": [0, -1]},
      {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]})";
}

// A small fixture room: the camera, the touch manager, an audio manager, the room's object lists,
// the 40-wide floor, then `objects`.
inline std::string SmallRoomJson(const std::vector<std::string>& objects) {
  std::string s = R"({"objects": [)" + MainCamera() +
                  R"(, {"name": "Touch", "components": [{"type": "TouchEventManager"}]},
                     {"name": "Audio", "components": [{"type": "AudioManager"}]},
                     {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]}, )" +
                  FloorBand40();
  for (const std::string& o : objects) s += ", " + o;
  return s + "]}";
}

class GameFixture : public EngineFixture {
 public:
  GameFixture() {
    RegisterGameComponents();
    GetEngine().AddSystem(std::make_unique<PhysicsSystem>());
    GetEngine().AddSystem(std::make_unique<TweenSystem>());
  }

  // Copies the game's own template at "Prefabs/..." (without .json) into the test's folder.
  void UseGameTemplate(const std::string& path) const {
    std::ifstream in(std::string(PLAYTOWN_ASSETS_DIR) + "/" + path + ".json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    WriteTemplate(path, text.str());
  }

  // Ends the running launch as quitting would: every object goes within one last frame, and the
  // store's writes reach the disk. False when they could not be written.
  static bool EndLaunch(SaveStore& store) {
    for (GameObject* go : Engine::Get().AllObjects())
      if (!go->GetTransform().Parent()) Engine::Get().Destroy(go);
    Engine::Get().Frame(kFrame);
    return store.Flush();
  }

  // Adds to `engine` the save store on the `data` folder and silent sound with the game's own
  // clips; returns the store.
  static SaveStore* AddStoreAndSound(Engine& engine, const std::filesystem::path& data) {
    auto save = std::make_unique<SaveSystem>(data.string());
    SaveStore* store = &save->Store();
    engine.AddSystem(std::move(save));
    AudioOptions audio;
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    engine.AddSystem(std::make_unique<AudioSystem>(audio));
    return store;
  }

  // Ends the running launch (see EndLaunch) and starts the next in `next`, on the same assets and
  // `data` folder, in `scene`, three frames on; `store` becomes the next launch's. False when the
  // writes failed or the scene did not load.
  bool Relaunch(std::unique_ptr<Engine>& next, SaveStore*& store, const std::filesystem::path& data,
                const std::string& scene) {
    if (!EndLaunch(*store)) return false;
    next.reset();
    next = std::make_unique<Engine>(Dir().string());
    next->AddSystem(std::make_unique<PhysicsSystem>());
    next->AddSystem(std::make_unique<AnimationSystem>());
    store = AddStoreAndSound(*next, data);
    if (!next->LoadScene(scene)) return false;
    for (int i = 0; i < 3; ++i) next->Frame(kFrame);
    return true;
  }

  // The T on the first live object named `name`, or nullptr.
  template <class T>
  T* Get(const std::string& name) {
    GameObject* go = Named(name);
    return go ? go->GetComponent<T>() : nullptr;
  }

  // One frame in which `feed` gives the finger its events (screen pixels).
  void FrameWith(const std::function<void(Input&)>& feed) { GetEngine().Frame(kFrame, feed); }

  glm::vec2 Screen(glm::vec2 world) const {
    Camera* cam = Camera::Main();
    return cam ? glm::vec2(cam->WorldToScreenPoint(glm::vec3(world, 0.0f))) : world;
  }
  // The scripted finger, in world units.
  void Down(glm::vec2 world, int finger = 0) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerDown(finger, s); });
  }
  void Up(glm::vec2 world, int finger = 0) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerUp(finger, s); });
  }

  // Frames for `seconds` of play; the run's clock goes with them, as in the game.
  void Play(double seconds) {
    for (int i = 0, n = int(seconds / kFrame + 0.5); i < n; ++i) {
      Engine::Get().GetClock().Advance(kFrame);
      Engine::Get().Frame(kFrame);
    }
  }
  static Ticks SecondsTicks(double s) { return Ticks(s * double(k_TicksPerSecond)); }
  // The holding finger moves from `from` to `to` in `steps` frames.
  void MoveFinger(glm::vec2 from, glm::vec2 to, int steps = 12) {
    for (int i = 1; i <= steps; ++i) {
      const glm::vec2 s = Screen(from + (to - from) * (float(i) / float(steps)));
      FrameWith([&](Input& in) { in.FingerMove(0, s); });
    }
  }
  // The finger takes what is at `from` and carries it to `to`, still holding it.
  void HoldTo(glm::vec2 from, glm::vec2 to, int steps = 12) {
    Down(from);
    MoveFinger(from, to, steps);
  }
  // The finger takes what is at `from` and lets it go at `to`; it settles for 1.5 s of play.
  void Drag(glm::vec2 from, glm::vec2 to, int steps = 12) {
    HoldTo(from, to, steps);
    Up(to);
    Play(1.5);
  }
  // A tap of the finger at `world`, and the frame after it.
  void TapAt(glm::vec2 world) {
    Down(world);
    Up(world);
    GetEngine().Frame(kFrame);
  }
  // The finger takes what is at `from`, carries it to `to` in eight steps, waits two frames and,
  // with `let`, lets go.
  void CarryTo(glm::vec2 from, glm::vec2 to, bool let = true) {
    Down(from);
    for (int i = 1; i <= 8; ++i) {
      const glm::vec2 p = from + (to - from) * (float(i) / 8.0f);
      FrameWith([&](Input& in) { in.FingerMove(0, Screen(p)); });
    }
    GetEngine().Frame(kFrame);
    GetEngine().Frame(kFrame);
    if (let) Up(to);
  }
};

// A fixture of one small room over a real store in the test's folder, which the test fills with
// things, leaves and comes back to, and relaunches. A fixture adds its systems in AddSystems, which
// each launch runs after physics and tweens; it sets `m_store` there.
class RoomFixture : public GameFixture {
 protected:
  explicit RoomFixture(std::string room) : m_room(std::move(room)) {}

  virtual void AddSystems() = 0;

  // The room with `objects`; a few frames run.
  void Room(const std::vector<std::string>& objects) {
    ASSERT_TRUE(LoadScene(m_room, SmallRoomJson(objects))) << log::LastLines();
    Play(0.1);
  }
  // Leaves for an empty room and comes back.
  void LeaveAndComeBack() {
    ASSERT_TRUE(LoadScene(m_room + "_Elsewhere", SmallRoomJson({})));
    Play(0.1);
    ASSERT_TRUE(GetEngine().LoadScene(m_room));
    Play(0.1);
  }
  // Ends this launch and starts the next on the same save folder, in the same room.
  void Relaunch() {
    ASSERT_TRUE(EndLaunch(*m_store));
    RestartEngine();
    GetEngine().AddSystem(std::make_unique<PhysicsSystem>());
    GetEngine().AddSystem(std::make_unique<TweenSystem>());
    AddSystems();
    ASSERT_TRUE(GetEngine().LoadScene(m_room));
    Play(0.1);
  }
  // The T on the live object named `name`; a failure names it when there is none.
  template <class T>
  T* Get(const std::string& name) {
    GameObject* go = Named(name);
    EXPECT_NE(go, nullptr) << "no object named " << name;
    return go ? go->GetComponent<T>() : nullptr;
  }

  std::string m_room;
  SaveStore* m_store = nullptr;
};

}  // namespace pt::test
