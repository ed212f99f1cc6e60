#include "platform/engine/main_queue.h"

#include "platform/engine/log.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace pt {
namespace {

std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;

}  // namespace

void MainQueue::Post(std::function<void()> callback) {
  if (!callback) return;
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(callback));
}

size_t MainQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    // Taking the whole batch out first means callbacks posted by these callbacks wait for the next
    // frame, and no lock is held while game code runs.
    std::lock_guard lock(g_mutex);
    batch.swap(g_queue);
  }
  for (auto& callback : batch) {
    try {
      callback();
    } catch (const std::exception& e) {
      log::Error(std::string("main queue: a posted callback failed: ") + e.what());
    } catch (...) {
      log::Error("main queue: a posted callback failed");
    }
  }
  return batch.size();
}

size_t MainQueue::Pending() {
  std::lock_guard lock(g_mutex);
  return g_queue.size();
}

void MainQueue::Clear() {
  std::vector<std::function<void()>> dropped;
  {
    std::lock_guard lock(g_mutex);
    dropped.swap(g_queue);
  }
  // `dropped` dies here, outside the lock: a callback's captures may post when destroyed.
}

MainQueueSystem::~MainQueueSystem() { MainQueue::Clear(); }

void MainQueueSystem::AfterInput() { MainQueue::Drain(); }

MainQueueSystem& MainQueueSystem::EnsureIn(Engine& engine) {
  if (auto* existing = engine.GetSystem<MainQueueSystem>()) return *existing;
  auto made = std::make_unique<MainQueueSystem>();
  MainQueueSystem& ref = *made;
  engine.AddSystem(std::move(made));
  return ref;
}

}  // namespace pt
