// Fuzzes the scene and template loader: the input is loaded as a scene and placed as a template
// over the game's real templates, then a frame runs. A damaged file must be logged and skipped;
// nothing may crash, leak or misbehave. The engine's own components are always known; built with
// PLAYTOWN_FUZZ_GAME, the game's behaviours too (their fields, their Awake and first frame).
#ifdef PLAYTOWN_FUZZ_GAME
#include "app/game_components.h"
#endif
#include "fuzz_common.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_queue.h"
#include "platform/physics/physics2d.h"
#include "platform/save/save_store.h"

#include <memory>

namespace {
namespace fs = std::filesystem;

// An assets folder whose scenes folder holds only the input, and whose templates are the game's
// own (linked one by one) beside the input's.
const fs::path& Assets() {
  static const fs::path dir = [] {
    const fs::path d = pt::fuzz::WorkDir("fuzz_scene") / "assets";
    const fs::path real = PLAYTOWN_ASSETS_DIR;
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "Prefabs");
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "scenes" && e.path().filename() != "Prefabs")
        fs::create_directory_symlink(e.path(), d / e.path().filename());
    for (const auto& e : fs::directory_iterator(real / "Prefabs")) {
      if (e.is_directory()) fs::create_directory_symlink(e.path(), d / "Prefabs" / e.path().filename());
      else fs::create_symlink(e.path(), d / "Prefabs" / e.path().filename());
    }
    // The engine asks for the first scene by name.
    std::ofstream(d / "scenes" / "Empty.json") << R"({"objects": []})";
    return d;
  }();
  return dir;
}

pt::Engine& TheEngine() {
  static std::unique_ptr<pt::Engine> engine = [] {
    const fs::path& assets = Assets();
#ifdef PLAYTOWN_FUZZ_GAME
    pt::RegisterGameComponents();
#endif
    auto e = std::make_unique<pt::Engine>(assets.string());
    e->AddSystem(std::make_unique<pt::SaveSystem>((pt::fuzz::WorkDir("fuzz_scene") / "data").string()));
    e->AddSystem(std::make_unique<pt::PhysicsSystem>());
    e->AddSystem(std::make_unique<pt::TweenSystem>());
    e->AddSystem(std::make_unique<pt::AnimationSystem>());
    e->AddSystem(std::make_unique<pt::MainQueueSystem>());
    pt::AudioOptions audio;
    audio.backend = pt::AudioBackend::Silent;
    e->AddSystem(std::make_unique<pt::AudioSystem>(audio));
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int run = 0;
  pt::Engine& engine = TheEngine();
  pt::log::ClearCaptured();
  pt::fuzz::WriteFile(Assets() / "scenes" / "Fuzz.json", data, size);
  engine.LoadScene("Fuzz");
  engine.Frame(1.0f / 60.0f);
  // A template is read once and kept, so each input is a template of its own name.
  const std::string name = "Fuzz_" + std::to_string(run++);
  pt::fuzz::WriteFile(Assets() / "Prefabs" / (name + ".json"), data, size);
  engine.Instantiate("Prefabs/" + name);
  engine.Frame(1.0f / 60.0f);
  fs::remove(Assets() / "Prefabs" / (name + ".json"));
  engine.LoadScene("Empty");
  return 0;
}
