#pragma once
// The game's engine on the game's own assets, with the systems the program runs a room with, for
// tests that load the real scenes in the test's process.
#include "app/game_components.h"
#include "platform/anim/animator.h"
#include "platform/anim/tween.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_queue.h"
#include "platform/physics/physics2d.h"
#include "platform/save/save_store.h"

#include <memory>
#include <string>

namespace pt::test {

// The save store on `dataDir`, collisions, tweens, animators, the main-thread queue and silent
// audio over the game's sounds.
inline std::unique_ptr<Engine> RealGameEngine(const std::string& dataDir) {
  RegisterGameComponents();
  auto engine = std::make_unique<Engine>(PLAYTOWN_ASSETS_DIR);
  engine->AddSystem(std::make_unique<SaveSystem>(dataDir));
  engine->AddSystem(std::make_unique<PhysicsSystem>());
  engine->AddSystem(std::make_unique<TweenSystem>());
  engine->AddSystem(std::make_unique<AnimationSystem>());
  engine->AddSystem(std::make_unique<MainQueueSystem>());
  AudioOptions audio;
  audio.backend = AudioBackend::Silent;
  audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
  engine->AddSystem(std::make_unique<AudioSystem>(audio));
  return engine;
}

}  // namespace pt::test
