/*
 * Runs the life of objects and components: waking, enabling, disabling, marking as destroyed, and
 * their place in a scene. SetActive and a change of parent lead to RefreshActive, which recomputes
 * the active state down the subtree and calls the hooks that follow. Attach and SetEnabled do this
 * for one component, and the three share m_awake and m_enableCalled so that Awake runs once and
 * OnEnable and OnDisable alternate.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

#include <algorithm>

namespace pt {

GameObject::GameObject(std::string name, Scene* scene) : m_name(std::move(name)), m_scene(scene) {}

GameObject::~GameObject() { MarkDead(); }

std::string GameObject::Path() const {
  std::string path = m_name;
  for (const Transform* t = m_transform.Parent(); t; t = t->Parent()) path = t->GetGameObject()->Name() + "/" + path;
  return path;
}

Transform& Component::GetTransform() const { return m_gameObject->GetTransform(); }

const std::string& Component::Name() const { return m_gameObject->Name(); }

bool Component::IsActiveAndEnabled() const {
  return m_enabled && IsAlive() && m_gameObject && m_gameObject->IsAlive() && m_gameObject->ActiveInHierarchy();
}

// On an inactive object or before Awake no enable hook runs; Attach or RefreshActive calls
// OnEnable later if the flag still holds.
void Component::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  if (!IsAlive() || !m_gameObject->ActiveInHierarchy() || !m_awake) {
    OnActiveStateChanged();
    return;
  }
  if (enabled && !m_enableCalled) {
    // Set before the hook, so an OnEnable that calls SetEnabled(false) gets its matching
    // OnDisable.
    m_enableCalled = true;
    OnEnable();
    if (!m_started && Engine::Current()) Engine::Current()->QueueStart(this);
  } else if (!enabled && m_enableCalled) {
    m_enableCalled = false;
    OnDisable();
  }
  OnActiveStateChanged();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->m_gameObject = this;
  m_components.push_back(std::move(component));
  ForgetLookups();
  // While the object is being built or inactive the component just waits; RefreshActive wakes it
  // when the object becomes active.
  if (m_constructing || !m_activeInHierarchy || !IsAlive()) return;
  c->m_awake = true;
  c->Awake();
  // Awake may have destroyed or disabled the component, deactivated the object or already caused
  // OnEnable, so everything is tested again.
  if (c->IsAlive() && c->m_enabled && m_activeInHierarchy && !c->m_enableCalled) {
    c->m_enableCalled = true;
    c->OnEnable();
    if (Engine::Current()) Engine::Current()->QueueStart(c);
  }
  c->OnActiveStateChanged();
}

Component* GameObject::AddComponent(std::string_view typeName) {
  auto c = ComponentRegistry::Create(typeName);
  if (!c) {
    log::Error(m_name + ": unknown component type \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  Component* raw = c.get();
  Attach(std::move(c));
  return raw;
}

void GameObject::SetActive(bool active) {
  if (m_activeSelf == active) return;
  m_activeSelf = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  const Transform* parent = m_transform.Parent();
  const bool parentActive = parent ? parent->GetGameObject()->m_activeInHierarchy : true;
  const bool now = m_activeSelf && parentActive && IsAlive() && !m_constructing;
  if (now != m_activeInHierarchy) {
    m_activeInHierarchy = now;
    Engine* engine = Engine::Current();
    // Components that hooks attach during the pass lie beyond count; on activation Attach wakes
    // them itself, since m_activeInHierarchy is already set.
    const size_t count = m_components.size();
    for (size_t i = 0; i < count && i < m_components.size(); ++i) {
      Component* c = m_components[i].get();
      if (!c->IsAlive()) continue;
      if (now) {
        if (!c->m_awake) {
          c->m_awake = true;
          c->Awake();
        }
        // If an Awake calls SetActive(false), the nested refresh clears m_activeInHierarchy: the
        // remaining components still get Awake from this loop, but no OnEnable.
        if (c->IsAlive() && c->m_enabled && m_activeInHierarchy && !c->m_enableCalled) {
          c->m_enableCalled = true;
          c->OnEnable();
          if (!c->m_started && engine) engine->QueueStart(c);
        }
      } else {
        if (c->m_enableCalled) {
          c->m_enableCalled = false;
          c->OnDisable();
        }
        // Also reaches a disabled Behaviour, which gets no OnDisable here.
        if (auto* b = dynamic_cast<Behaviour*>(c)) b->StopAllRoutines();
      }
      c->OnActiveStateChanged();
    }
  }
  // Children follow, even when this object did not change (it may have just finished building).
  const auto children = m_transform.Children();
  // Walks a copy, as hooks may reparent objects and change the live list.
  for (Transform* child : children) child->GetGameObject()->RefreshActive();
}

// The scene moves first, so the hooks run by RefreshActive see the new one. A child of a surviving
// object that becomes a root goes to the active scene and so no longer survives a scene change.
void GameObject::OnParentChanged(bool wasUnderParent) {
  Engine* engine = Engine::Current();
  if (engine) {
    const Transform* parent = m_transform.Parent();
    if (parent) {
      Scene* target = parent->GetGameObject()->GetScene();
      if (target != m_scene) engine->MoveToScene(this, target);
    } else if (wasUnderParent && m_scene && m_scene->IsPersistent() && engine->ActiveScene()) {
      engine->MoveToScene(this, engine->ActiveScene());
    }
  }
  if (!m_constructing) RefreshActive();
  for (size_t i = 0; i < m_components.size(); ++i)
    if (m_components[i]->IsAlive() && m_components[i]->m_awake) m_components[i]->OnTransformParentChanged();
}

// Only marks; nothing is freed here. The object is already dead when its components'
// OnMarkedDestroyed runs, and the early return makes a second call do nothing.
void GameObject::MarkDestroyedRecursive() {
  if (!IsAlive()) return;
  MarkDead();
  for (auto& c : m_components) {
    if (!c->IsAlive()) continue;
    c->MarkDead();
    c->OnMarkedDestroyed();
  }
  for (Transform* child : m_transform.Children()) child->GetGameObject()->MarkDestroyedRecursive();
}

void GameObject::SetSceneRecursive(Scene* scene) {
  m_scene = scene;
  for (Transform* child : m_transform.Children()) child->GetGameObject()->SetSceneRecursive(scene);
}

// ---------------------------------------------------------------------------------------------

Scene::~Scene() = default;

std::vector<GameObject*> Scene::Objects() const {
  std::vector<GameObject*> out;
  out.reserve(m_objects.size());
  AppendObjects(out);
  return out;
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  AppendRootObjects(out);
  return out;
}

void Scene::AppendObjects(std::vector<GameObject*>& out) const {
  for (auto& o : m_objects)
    if (o->IsAlive()) out.push_back(o.get());
}

void Scene::AppendRootObjects(std::vector<GameObject*>& out) const {
  for (auto& o : m_objects)
    if (o->IsAlive() && !o->GetTransform().Parent()) out.push_back(o.get());
}

// Keeps m_objects sorted by sequence, so a moved object returns to its creation place: 5 put into
// 3, 7, 9 lands before 7.
void Scene::Insert(std::unique_ptr<GameObject> go) {
  const uint64_t seq = go->Sequence();
  auto it = std::lower_bound(m_objects.begin(), m_objects.end(), seq,
                             [](const std::unique_ptr<GameObject>& o, uint64_t s) { return o->Sequence() < s; });
  go->m_scene = this;
  m_objects.insert(it, std::move(go));
}

// The binary search relies on the order Insert keeps. Hands ownership to the caller, or returns
// nullptr when the object is not in this scene; go->m_scene is left as it was.
std::unique_ptr<GameObject> Scene::Take(GameObject* go) {
  const uint64_t seq = go->Sequence();
  auto it = std::lower_bound(m_objects.begin(), m_objects.end(), seq,
                             [](const std::unique_ptr<GameObject>& o, uint64_t s) { return o->Sequence() < s; });
  if (it == m_objects.end() || it->get() != go) return nullptr;
  auto owned = std::move(*it);
  m_objects.erase(it);
  return owned;
}

}  // namespace pt
