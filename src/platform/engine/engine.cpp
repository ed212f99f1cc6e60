/*
 * Runs the game: it owns the persistent and the active scene, the systems and the coroutines, and
 * drives them through the numbered steps of Frame. Work that would disturb a pass is queued:
 * QueueStart fills a list that RunStarts empties, and Destroy marks things dead at once but leaves
 * the freeing to RunDestroys. ChangeScene tears down the active scene and builds the next from
 * data that was read beforehand, so a file that cannot be read leaves the current scene untouched.
 */
#include "platform/engine/engine.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"
#include "platform/input/input.h"

#include <filesystem>

namespace pt {
namespace {
// The engine constructed last. Each engine remembers the one before it and puts it back when
// destroyed, so engines can be nested.
Engine* g_engine = nullptr;

// The object and its descendants, parents first, in child order.
std::vector<GameObject*> Subtree(GameObject* go) {
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    subtree.push_back(g);
    const auto& children = g->GetTransform().Children();
    // Pushed in reverse so that the first child is popped first. For A with children B and C,
    // where B has a child D, the result is A, B, D, C.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back((*it)->GetGameObject());
  }
  return subtree;
}
}  // namespace

Engine::Engine(std::string assetsDir)
    : m_assetsDir(std::move(assetsDir)),
      m_input(std::make_unique<Input>()),
      m_persistent(std::make_unique<Scene>("DontDestroyOnLoad", true)),
      m_active(std::make_unique<Scene>("Untitled")),
      m_previous(g_engine) {
  g_engine = this;
  RegisterEngineComponents();
}

Engine::~Engine() {
  // Teardown runs no game hooks: the objects simply go, systems last.
  m_routines.StopAll();
  // The scenes go before the systems, so component destructors can still reach a system through
  // the current engine, which is reset last.
  m_active.reset();
  m_persistent.reset();
  m_systems.clear();
  if (g_engine == this) g_engine = m_previous;
}

// Needs a living engine. Code that may run without one calls Current and tests the result.
Engine& Engine::Get() { return *g_engine; }
Engine* Engine::Current() { return g_engine; }

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) { m_systems.push_back(std::move(system)); }

// Objects ----------------------------------------------------------------------------------------

GameObject* Engine::NewObject(const std::string& name, Scene* scene) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(name, scene));
  GameObject* go = owned.get();
  scene->Insert(std::move(owned));
  return go;
}

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
  // A child joins its parent's scene, so a child of a persistent object is persistent too; without
  // a parent it goes to the active scene.
  Scene* scene = parent ? parent->GetGameObject()->GetScene() : m_active.get();
  GameObject* go = NewObject(name, scene);
  if (parent) {
    go->m_constructing = true;
    go->GetTransform().SetParent(parent, false);
    go->m_constructing = false;
  }
  // Left until the parent is set, because activity in the hierarchy depends on it.
  go->RefreshActive();
  return go;
}

void Engine::MoveToScene(GameObject* go, Scene* scene) {
  if (!scene || go->GetScene() == scene) return;
  // The list is taken first, as ownership then moves object by object while the hierarchy links
  // stay as they are.
  const std::vector<GameObject*> subtree = Subtree(go);
  for (GameObject* g : subtree) {
    Scene* from = g->GetScene();
    if (from == scene) continue;
    auto owned = from ? from->Take(g) : nullptr;
    if (owned) scene->Insert(std::move(owned));
    else g->m_scene = scene;
  }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go || !go->IsAlive()) return;
  if (go->GetTransform().Parent()) {
    log::Warning(go->Name() + ": only a root object can survive scene changes");
    return;
  }
  MoveToScene(go, m_persistent.get());
}

// First half of destruction: coroutines stop and the subtree is marked dead now, while OnDisable,
// OnDestroy and the freeing wait for RunDestroys. A second call on the same object finds it dead
// and returns.
void Engine::Destroy(GameObject* go) {
  if (!go || !go->IsAlive()) return;
  const std::vector<GameObject*> subtree = Subtree(go);
  for (GameObject* g : subtree)
    for (auto& c : g->Components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) m_routines.StopOwner(b);
  go->MarkDestroyedRecursive();
  // Gone from its parent's child list at once; the parent pointer stays for hooks that still ask
  // where it was.
  go->GetTransform().DetachFromParentList();
  // Tells RunDestroys to leave this object's separately queued components alone, and
  // DestroyObjectNow that the root has already left its parent's list.
  go->m_destroyQueued = true;
  m_destroyObjects.push_back(go);
}

void Engine::Destroy(Component* c) {
  if (!c || !c->IsAlive()) return;
  if (auto* b = dynamic_cast<Behaviour*>(c)) m_routines.StopOwner(b);
  c->MarkDead();
  c->OnMarkedDestroyed();
  c->m_destroyQueued = true;
  // Lookups the object has remembered could otherwise still lead to the dead component.
  c->GetGameObject()->ForgetLookups();
  m_destroyedComponentPtrs.push_back(c);
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  AllObjects(out);
  return out;
}

void Engine::AllObjects(std::vector<GameObject*>& out) const {
  // Replaces the contents of the caller's buffer but keeps its room. Persistent objects come
  // first, then those of the active scene.
  out.clear();
  out.reserve(m_persistent->ObjectCount() + m_active->ObjectCount());
  m_persistent->AppendObjects(out);
  m_active->AppendObjects(out);
}

GameObject* Engine::Find(std::string_view name) const {
  return FirstObject([&](GameObject* go) { return go->ActiveInHierarchy() && go->Name() == name; });
}

std::vector<GameObject*> Engine::FindAll(std::string_view name) const {
  std::vector<GameObject*> out;
  FirstObject([&](GameObject* go) {
    if (go->ActiveInHierarchy() && go->Name() == name) out.push_back(go);
    // Returning false keeps the search going, so every object is visited and the result of
    // FirstObject is not needed.
    return false;
  });
  return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  return FirstObject([&](GameObject* go) { return go->ActiveInHierarchy() && go->CompareTag(tag); });
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  FirstObject([&](GameObject* go) {
    if (go->ActiveInHierarchy() && go->CompareTag(tag)) out.push_back(go);
    return false;
  });
  return out;
}

void Engine::QueueStart(Component* c) {
  // The two flags keep a component from being queued twice or started again.
  if (c->m_started || c->m_startQueued) return;
  c->m_startQueued = true;
  m_startQueue.emplace_back(c);
}

// Frame ------------------------------------------------------------------------------------------

void Engine::RunStarts() {
  while (!m_startQueue.empty()) {
    // Starts may queue more: those run in the next round. Swapping keeps both buffers' room.
    std::vector<Ref<Component>>& queue = m_starting;
    queue.swap(m_startQueue);
    m_startQueue.clear();
    for (auto& ref : queue) {
      Component* c = ref.Get();
      if (!c) continue;
      // Cleared even if the component is skipped below as inactive, so that it can be queued again
      // later.
      c->m_startQueued = false;
      if (c->m_started || !c->IsActiveAndEnabled()) continue;
      // Set before the call, so that a QueueStart from within Start does nothing.
      c->m_started = true;
      c->Start();
    }
    queue.clear();
  }
}

void Engine::RunUpdate(bool late) {
  // The objects as they are now: those made during the pass wait for their Start anyway.
  AllObjects(m_updating);
  for (GameObject* go : m_updating) {
    if (!go->IsAlive() || !go->ActiveInHierarchy()) continue;
    const auto& comps = go->Components();
    // Goes by index because a hook may add components and move the list's storage.
    for (size_t i = 0; i < comps.size(); ++i) {
      Component* c = comps[i].get();
      if (!c->IsAlive() || !c->m_started || !c->m_enabled) continue;
      // An earlier component's hook may have destroyed or deactivated the object, in which case
      // the rest are skipped.
      if (!go->IsAlive() || !go->ActiveInHierarchy()) break;
      if (late) c->LateUpdate();
      else c->Update();
    }
  }
  m_updating.clear();  // the room stays for the next pass; no pointer outlives this one
}

void Engine::DestroyObjectNow(GameObject* go, bool runHooks) {
  // Hooks for the whole subtree first, then free it.
  const std::vector<GameObject*> subtree = Subtree(go);
  if (runHooks) {
    for (GameObject* g : subtree)
      for (size_t i = 0; i < g->m_components.size(); ++i) {
        Component* c = g->m_components[i].get();
        if (c->m_enableCalled) {
          // Cleared before the hook runs, so OnDisable cannot be called a second time for the same
          // enable.
          c->m_enableCalled = false;
          c->OnDisable();
        }
        // A component that never woke gets no OnDestroy.
        if (c->m_awake) c->OnDestroy();
      }
  }
  for (GameObject* g : subtree) {
    g->m_activeInHierarchy = false;
    for (auto& c : g->m_components) {
      c->MarkDead();
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) m_routines.StopOwner(b);
    }
  }
  // Detach the root without touching a parent that may already be gone.
  if (!go->m_destroyQueued) go->GetTransform().DetachFromParentList();
  go->GetTransform().m_parent = nullptr;
  Object::StructureChanged();
  // Children are freed before their parents, the reverse of the order in which the hooks ran.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    Scene* scene = g->GetScene();
    auto owned = scene ? scene->Take(g) : nullptr;
    owned.reset();
  }
}

void Engine::RunDestroys() {
  // Hooks may destroy more; keep going until nothing is queued.
  while (!m_destroyedComponentPtrs.empty() || !m_destroyObjects.empty()) {
    // The queues are moved out first, so hooks that destroy more add to fresh lists, which the
    // outer loop picks up in its next round.
    auto comps = std::move(m_destroyedComponentPtrs);
    m_destroyedComponentPtrs.clear();
    for (Component* c : comps) {
      GameObject* go = c->GetGameObject();
      // Handling it here as well would free the component before the pass over the whole object
      // reaches it.
      if (go->m_destroyQueued) continue;  // the whole object goes below
      if (c->m_enableCalled) {
        c->m_enableCalled = false;
        c->OnDisable();
      }
      if (c->m_awake) c->OnDestroy();
      auto& list = go->m_components;
      for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
          list.erase(it);
          break;
        }
      go->ForgetLookups();
    }
    auto objects = std::move(m_destroyObjects);
    m_destroyObjects.clear();
    for (GameObject* go : objects) DestroyObjectNow(go, true);
  }
}

// Runs one frame of dt seconds. The clock moves first, so every step of the frame reads the same
// time; starts come before updates, animation comes between Update and LateUpdate, and freeing and
// scene changes wait until drawing is done.
void Engine::Frame(float dt, const std::function<void(Input&)>& feed) {
  m_time.deltaTime = dt;
  m_time.time += dt;
  m_time.frameCount += 1;
  m_routines.SetClock(m_time.frameCount, m_time.time);

  m_step = 1;
  m_input->BeginFrame();
  if (feed) feed(*m_input);
  for (auto& s : m_systems) s->AfterInput();

  m_step = 2;
  RunStarts();

  m_step = 3;
  m_fixedAccumulator += dt;
  int steps = 0;
  // Leftover time is carried over: with a fixed step of 0.02, a dt of 0.05 runs two steps and
  // keeps 0.01. The 1e-9 stops rounding errors from delaying a step that is due.
  while (m_fixedAccumulator + 1e-9 >= m_time.fixedDeltaTime && steps < m_time.maxFixedStepsPerFrame) {
    m_fixedAccumulator -= m_time.fixedDeltaTime;
    ++steps;
    for (auto& s : m_systems) s->FixedStep();
    m_routines.ResumeFixedStep();
  }
  // Reaching the cap drops the remaining debt, so a long stall is not followed by frames of
  // catching up. With a cap of 5 and steps of 0.02, a dt of 0.5 runs 0.1 seconds and discards 0.4.
  if (steps == m_time.maxFixedStepsPerFrame) m_fixedAccumulator = 0.0;

  m_step = 4;
  RunUpdate(false);

  m_step = 5;
  m_routines.ResumeFrame(m_time.frameCount, m_time.time);

  m_step = 6;
  for (auto& s : m_systems) s->Animate(dt);

  m_step = 7;
  RunUpdate(true);
  for (auto& s : m_systems) s->AfterLateUpdate();

  m_step = 8;
  for (auto& s : m_systems) s->Draw();

  m_step = 9;
  // Components queued during this frame's updates get their Start now, and their first Update in
  // the next frame.
  RunStarts();
  m_routines.ResumeEndOfFrame(m_time.frameCount);

  m_step = 10;
  RunDestroys();
  for (auto& s : m_systems) s->EndOfFrame();

  m_step = 11;
  if (m_pendingLoad) {
    auto op = m_pendingLoad;
    if (op->m_progress < 0.9f) op->m_progress = 0.9f;
    if (op->m_allowActivation) {
      // Cleared before the change, so a load requested by a hook during it is kept for a later
      // frame. Until activation is allowed, the operation waits here from frame to frame.
      m_pendingLoad.reset();
      ChangeScene(op->m_sceneName, op->m_data);
      op->m_progress = 1.0f;
      op->m_done = true;
    }
  }
  m_step = 0;
}

// Scenes -----------------------------------------------------------------------------------------

bool Engine::SceneExists(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos)
    return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(m_assetsDir) / "scenes" / (name + ".json"), ec);
}

std::shared_ptr<void> Engine::ReadSceneData(const std::string& name) const {
  return ReadJsonFile((std::filesystem::path(m_assetsDir) / "scenes" / (name + ".json")).string());
}

// The file is read during this call; only the change of scene is deferred, to step 11 of a frame.
// A later call takes the place of a load still pending.
std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  if (!SceneExists(name)) {
    log::Error("unknown scene \"" + name + "\"");
    return nullptr;
  }
  auto data = ReadSceneData(name);
  if (!data) return nullptr;  // unreadable: the room stays as it is
  auto op = std::make_shared<AsyncOperation>();
  op->m_sceneName = name;
  op->m_data = std::move(data);
  op->m_progress = 0.9f;
  m_pendingLoad = op;
  return op;
}

bool Engine::LoadScene(const std::string& name) {
  if (!SceneExists(name)) {
    log::Error("unknown scene \"" + name + "\"");
    return false;
  }
  auto data = ReadSceneData(name);
  if (!data) return false;  // unreadable: the room stays as it is
  // The change happens inside this call: when it returns, pointers to objects of the old scene are
  // no longer valid.
  ChangeScene(name, data);
  return true;
}

void Engine::ChangeScene(const std::string& name, std::shared_ptr<void> data) {
  // Destroys still pending (a LoadScene between frames) end first, as they would at step 10;
  // the hooks below skip objects already marked gone.
  RunDestroys();
  // The old scene's hooks, in creation order, then its unloaded notification.
  Scene* old = m_active.get();
  // Every component is disabled before the first OnDestroy runs, so those hooks find the whole
  // scene still allocated but switched off.
  for (GameObject* go : old->Objects())
    for (size_t i = 0; i < go->m_components.size(); ++i) {
      Component* c = go->m_components[i].get();
      if (!c->IsAlive()) continue;
      if (c->m_enableCalled) {
        c->m_enableCalled = false;
        c->OnDisable();
      }
    }
  for (GameObject* go : old->Objects())
    for (size_t i = 0; i < go->m_components.size(); ++i) {
      Component* c = go->m_components[i].get();
      if (c->IsAlive() && c->m_awake) c->OnDestroy();
    }
  for (GameObject* go : old->Objects()) go->MarkDestroyedRecursive();
  for (auto& o : old->m_objects)
    for (auto& c : o->m_components)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) m_routines.StopOwner(b);
  // Raised while the old scene still exists, so handlers may look at it.
  m_sceneUnloaded.Raise(old);
  // Objects destroyed during the hooks belong to the old scene and go with it.
  std::erase_if(m_destroyObjects, [&](GameObject* g) { return g->GetScene() == old; });
  std::erase_if(m_destroyedComponentPtrs, [&](Component* c) { return c->GetGameObject()->GetScene() == old; });
  std::erase_if(m_startQueue, [](const Ref<Component>& r) { return !r; });
  for (auto& o : old->m_objects) {
    // The links are cut first, so no transform points to one that has already been freed.
    o->GetTransform().m_parent = nullptr;
    o->GetTransform().m_children.clear();
  }
  Object::StructureChanged();
  // The assignment frees the old scene with all its objects; the persistent scene is untouched.
  m_active = std::make_unique<Scene>(name);

  BuildScene(name, data);
  for (auto& s : m_systems) s->SceneActivated();
  m_sceneLoaded.Raise(m_active.get());
}

void Engine::BuildScene(const std::string& name, const std::shared_ptr<void>& data) {
  if (!data) return;
  LoadContext ctx;
  ctx.file = "scenes/" + name + ".json";
  std::vector<GameObject*> roots = BuildSceneObjects(*this, data, m_active.get(), ctx);
  // References are resolved once all objects exist, and activity is refreshed after that, so code
  // set off by activation finds its references filled in.
  ResolveReferences(ctx);
  for (GameObject* root : roots) {
    // Activating an earlier root may have destroyed this one.
    if (!root->IsAlive()) continue;
    root->RefreshActive();
  }
}

GameObject* Engine::Instantiate(const std::string& templatePath, const CreateParams& params) {
  return InstantiateTemplate(*this, templatePath, params);
}

bool Engine::TemplateExists(const std::string& templatePath) const { return TemplateFileExists(*this, templatePath); }

void Engine::SetPaused(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  // Input held at the moment of pausing is cancelled, so it does not carry on through the pause.
  if (paused) m_input->CancelAll();
  // AllObjects returns a copy, so hooks may create objects during the loop; those are not
  // notified.
  for (GameObject* go : AllObjects())
    for (size_t i = 0; i < go->m_components.size(); ++i) {
      Component* c = go->m_components[i].get();
      if (c->IsAlive() && c->m_awake) c->OnApplicationPause(paused);
    }
  for (auto& s : m_systems) s->ApplicationPause(paused);
}

void Engine::Quit() {
  if (m_quitDone) return;
  // Set before the hooks, so a Quit called from one of them returns at once. Nothing is freed
  // here; that is left to the destructor.
  m_quitDone = true;
  for (GameObject* go : AllObjects())
    for (size_t i = 0; i < go->m_components.size(); ++i) {
      Component* c = go->m_components[i].get();
      if (c->IsAlive() && c->m_awake) c->OnApplicationQuit();
    }
  for (auto& s : m_systems) s->ApplicationQuit();
}

}  // namespace pt
