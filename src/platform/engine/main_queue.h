#pragma once
// The main-thread queue: how results of worker threads (ad networks, downloads) reach game code.
// Any thread posts a callback; the engine runs the posted callbacks on the main thread in frame
// step 1, after input, in the order they were posted. Callbacks posted while the queue drains run
// in the next frame. The engine drains it through a MainQueueSystem, which the program (and every
// test that needs posted callbacks) adds to its engine.
#include "platform/engine/engine.h"

#include <cstddef>
#include <functional>

namespace pt {

class MainQueue {
 public:
  // Queues `callback` to run on the main thread in the next frame's step 1. Thread-safe. An
  // empty callback is ignored.
  static void Post(std::function<void()> callback);
  // Runs every callback queued before this call, in order, and answers how many ran. Main thread
  // only (the MainQueueSystem calls it); a callback that throws is logged and the rest still run.
  static size_t Drain();
  // The number of callbacks waiting. Thread-safe.
  static size_t Pending();
  // Drops every waiting callback unrun (the engine that would have run them is going away).
  static void Clear();
};

// Drains the main queue in step 1 of every frame. Its destruction drops what is still queued, so
// the callbacks of one run never reach the next engine.
class MainQueueSystem : public EngineSystem {
 public:
  ~MainQueueSystem() override;
  // Step 1: runs the callbacks posted up to now.
  void AfterInput() override;

  // Adds a MainQueueSystem to `engine` unless it has one; answers it. Between frames or outside
  // any system's hook only (adding a system while the engine walks its systems is not allowed).
  static MainQueueSystem& EnsureIn(Engine& engine);
};

}  // namespace pt
