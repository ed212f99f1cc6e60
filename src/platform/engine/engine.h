#pragma once
// The engine: owns the scenes and their objects, the clock, the random source, input, routines and
// the systems (physics, tweens, drawing ...), and runs the frame.
//
// One frame, in this order:
//  1. input (fed by the program before Frame), UI events;
//  2. Start of every awake, active, enabled component not yet started, until none remain;
//  3. the fixed steps owed (1/60 s each, at most Time::maxFixedStepsPerFrame): systems' FixedStep
//     (collider sync, trigger pairs and their callbacks), then routines waiting for a fixed step;
//  4. Update;
//  5. routines waiting for a frame, seconds or a condition;
//  6. systems' Animate (tweens, animators and their events, skeletons, particles);
//  7. LateUpdate, then systems' AfterLateUpdate (the pan-and-zoom camera);
//  8. systems' Draw (one sorted draw list);
//  9. a second start pass for objects made during the frame, then end-of-frame routines;
// 10. deferred destroys (OnDisable, OnDestroy, freeing), then systems' EndOfFrame (save flush);
// 11. the scene change, when a load is done and its activation allowed.
//
// Objects run in creation order (the surviving scene first, then the active one), an object's
// components in attachment order. Destroy is deferred to step 10, but from the call on the
// object reads as gone: refs are empty and finds, child lists, queries, trigger pairs, updates,
// routines and owner-bound callbacks skip it. An object destroyed in the frame it was made never
// starts. Inactive objects wake at their first activation.
//
// A scene change, between frames: the old scene's OnDisable and OnDestroy hooks, its unloaded
// notification, the new scene made active, every new Awake and OnEnable, the loaded notification;
// the new Starts come with the next frame. Objects in the surviving scene get no hooks. The
// program feeds no new finger-down between a load request and the activation (IsLoadingScene()).
// Scene data that cannot be read leaves the current scene as it is.
#include "platform/engine/events.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace pt {

class Input;

// A part of the engine with work at fixed points of the frame. Systems run in the order added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Step 1, once this frame's finger events are in: UI events.
  virtual void AfterInput() {}
  virtual void FixedStep() {}
  virtual void Animate(float /*dt*/) {}
  virtual void AfterLateUpdate() {}
  virtual void Draw() {}
  virtual void EndOfFrame() {}
  // Just after a scene became active and its objects woke, before the loaded notification.
  virtual void SceneActivated() {}
  // When the app is paused or resumed, and on quit before teardown.
  virtual void ApplicationPause(bool /*paused*/) {}
  virtual void ApplicationQuit() {}
};

// Where and how a new object from a template or a new empty object is placed. Everything here is
// applied before the object wakes.
struct CreateParams {
  std::string name;                      // empty: keep the template's name
  Transform* parent = nullptr;           // nullptr: a root of the active scene
  std::optional<glm::vec3> position;     // world position; the rotation then becomes identity
  bool worldPositionStays = true;        // under a parent: keep the template's transform as world
};

class Engine {
 public:
  // `assetsDir` holds scenes/ and Prefabs/.
  explicit Engine(std::string assetsDir = "");
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run (the most recently made one still alive).
  static Engine& Get();
  static Engine* Current();

  Time& GetTime() { return m_time; }
  Clock& GetClock() { return m_clock; }
  Random& GetRandom() { return m_random; }
  Input& GetInput() { return *m_input; }
  RoutineScheduler& Routines() { return m_routines; }
  const std::string& AssetsDir() const { return m_assetsDir; }

  void AddSystem(std::unique_ptr<EngineSystem> system);
  template <class T>
  T* GetSystem() const {
    for (auto& s : m_systems)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Objects --------------------------------------------------------------------------------------
  // A new empty object, awake at once when active.
  GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
  // A new object from the template at "Prefabs/..." (a missing template is logged, nullptr).
  GameObject* Instantiate(const std::string& templatePath, const CreateParams& params = {});
  bool TemplateExists(const std::string& templatePath) const;
  // Destroy at the end of the frame; gone at once.
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  // Marks a root object (and its subtree) to survive scene changes. A non-root logs a warning.
  void DontDestroyOnLoad(GameObject* go);

  // Finds among active objects: the surviving scene first, then the active one, each in creation
  // order.
  GameObject* Find(std::string_view name) const;
  std::vector<GameObject*> FindAll(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    FirstObject([&](GameObject* go) {
      if (includeInactive || go->ActiveInHierarchy()) found = go->GetComponent<T>();
      return found != nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
  }
  // The same list into `out` (cleared first), for a caller that keeps it from frame to frame.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    FirstObject([&](GameObject* go) {
      if (includeInactive || go->ActiveInHierarchy()) go->CollectComponents(out);
      return false;
    });
  }
  // Every live object, surviving scene first, in creation order.
  std::vector<GameObject*> AllObjects() const;
  // The same list into `out` (cleared first).
  void AllObjects(std::vector<GameObject*>& out) const;

  // Scenes ---------------------------------------------------------------------------------------
  Scene* ActiveScene() const { return m_active.get(); }
  Scene* PersistentScene() const { return m_persistent.get(); }
  bool SceneExists(const std::string& name) const;
  // Starts replacing the active scene; nullptr (logged) for an unknown scene. The change happens
  // at step 11 of a frame once the data is read and activation is allowed.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Replaces the active scene now, between frames (start-up and tests). False for an unknown scene.
  bool LoadScene(const std::string& name);
  bool IsLoadingScene() const { return m_pendingLoad != nullptr; }
  Event<Scene*>& SceneLoaded() { return m_sceneLoaded; }
  Event<Scene*>& SceneUnloaded() { return m_sceneUnloaded; }

  // Frame ----------------------------------------------------------------------------------------
  // Runs one frame of `dt` seconds. Input first moves to the new frame, then `feed` (when given)
  // hands it this frame's finger events, then the frame runs.
  void Frame(float dt, const std::function<void(Input&)>& feed = {});
  // The app went to the background (true) or came back (false): fingers end as Canceled, then
  // every OnApplicationPause and the systems are told.
  void SetPaused(bool paused);
  bool Paused() const { return m_paused; }
  // Quit hooks (components, then systems), then teardown is left to the destructor.
  void Quit();
  void RequestQuit() { m_quitRequested = true; }
  bool QuitRequested() const { return m_quitRequested; }
  // The frame step running now (1..11, 0 between frames).
  int Step() const { return m_step; }

  // Internal: used by objects and the loader.
  void QueueStart(Component* c);
  GameObject* NewObject(const std::string& name, Scene* scene);
  void MoveToScene(GameObject* go, Scene* scene);

 private:
  // The first live object, surviving scene first, in creation order, for which `match` is true;
  // the objects are visited where they are kept, so `match` must neither create nor destroy any.
  template <class F>
  GameObject* FirstObject(F&& match) const {
    for (const Scene* scene : {m_persistent.get(), m_active.get()})
      for (const auto& o : scene->m_objects)
        if (o->IsAlive() && match(o.get())) return o.get();
    return nullptr;
  }
  void RunStarts();
  void RunUpdate(bool late);
  void RunDestroys();
  void ChangeScene(const std::string& name, std::shared_ptr<void> data);
  void DestroyObjectNow(GameObject* go, bool runHooks);
  std::shared_ptr<void> ReadSceneData(const std::string& name) const;
  void BuildScene(const std::string& name, const std::shared_ptr<void>& data);

  std::string m_assetsDir;
  Time m_time;
  Clock m_clock;
  Random m_random;
  std::unique_ptr<Input> m_input;
  RoutineScheduler m_routines;
  std::vector<std::unique_ptr<EngineSystem>> m_systems;
  std::unique_ptr<Scene> m_persistent;
  std::unique_ptr<Scene> m_active;
  std::vector<Ref<Component>> m_startQueue;
  // Buffers emptied after each use, their room kept between frames: the start queue being run,
  // and the objects of the update pass.
  std::vector<Ref<Component>> m_starting;
  std::vector<GameObject*> m_updating;
  std::vector<Component*> m_destroyedComponentPtrs;
  std::vector<GameObject*> m_destroyObjects;
  std::shared_ptr<AsyncOperation> m_pendingLoad;
  Event<Scene*> m_sceneLoaded;
  Event<Scene*> m_sceneUnloaded;
  double m_fixedAccumulator = 0.0;
  bool m_paused = false;
  bool m_quitRequested = false;
  bool m_quitDone = false;
  int m_step = 0;
  Engine* m_previous = nullptr;
};

}  // namespace pt
