#pragma once
// Scenes: one room (or menu) at a time plus the scene that survives scene changes, and the
// asynchronous load that replaces the active scene between frames.
#include "platform/engine/events.h"

#include <memory>
#include <string>
#include <vector>

namespace pt {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name, bool persistent = false) : m_name(std::move(name)), m_persistent(persistent) {}
  ~Scene();
  const std::string& Name() const { return m_name; }
  bool IsPersistent() const { return m_persistent; }
  // Live objects in creation order (parents before their children).
  std::vector<GameObject*> Objects() const;
  std::vector<GameObject*> RootObjects() const;
  // The same lists appended to `out`, for callers that keep one buffer from frame to frame.
  void AppendObjects(std::vector<GameObject*>& out) const;
  void AppendRootObjects(std::vector<GameObject*>& out) const;
  size_t ObjectCount() const { return m_objects.size(); }

 private:
  friend class Engine;
  friend class GameObject;
  void Insert(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> Take(GameObject* go);

  std::string m_name;
  bool m_persistent;
  std::vector<std::unique_ptr<GameObject>> m_objects;  // sorted by creation sequence
};

// An asynchronous scene load. Progress runs from 0 to 0.9 while the data is read, stays at 0.9
// while activation is held, and the load is done only after the scene has become active.
class AsyncOperation {
 public:
  float Progress() const { return m_progress; }
  bool IsDone() const { return m_done; }
  bool AllowSceneActivation() const { return m_allowActivation; }
  void SetAllowSceneActivation(bool allow) { m_allowActivation = allow; }
  const std::string& SceneName() const { return m_sceneName; }

 private:
  friend class Engine;
  std::string m_sceneName;
  float m_progress = 0.0f;
  bool m_done = false;
  bool m_allowActivation = true;
  bool m_failed = false;
  std::shared_ptr<void> m_data;  // parsed scene data, once read
};

}  // namespace pt
