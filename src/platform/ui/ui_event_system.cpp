#include "platform/ui/ui_event_system.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_rect.h"

#include <algorithm>

namespace pt {
namespace {

template <class H>
bool HasHandler(const GameObject& go) {
  for (const auto& c : go.Components())
    if (c->IsAlive() && c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  return false;
}

// The nearest object from `go` upwards with an active, enabled H; nullptr when none.
template <class H>
GameObject* FindHandler(GameObject* go) {
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
    GameObject* g = t->GetGameObject();
    if (g->IsAlive() && HasHandler<H>(*g)) return g;
  }
  return nullptr;
}

GameObject* FindDragHandler(GameObject* go) {
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->Parent()) {
    GameObject* g = t->GetGameObject();
    if (g->IsAlive() && (HasHandler<DragHandler>(*g) || HasHandler<BeginDragHandler>(*g))) return g;
  }
  return nullptr;
}

// Calls `call` on every active, enabled H of `go` in component order. The list is taken first:
// a handler may add, remove or destroy components.
template <class H, class F>
void Send(GameObject* go, F&& call) {
  if (!go || !go->IsAlive()) return;
  std::vector<Ref<Component>> targets;
  for (const auto& c : go->Components())
    if (c->IsAlive() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& r : targets)
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) call(*dynamic_cast<H*>(c));
}

bool CatchesRays(const Component& c) {
  if (const auto* g = dynamic_cast<const Graphic*>(&c)) return g->RaycastTarget();
  if (const auto* b = dynamic_cast<const Button*>(&c)) return b->RaycastTarget();
  return false;
}

}  // namespace

UiEventSystem::UiEventSystem() {
  Engine* engine = Engine::Current();
  if (!engine) {
    log::Error("UiEventSystem: no engine to read the finger from; UI events are off");
    return;
  }
  m_input = &engine->GetInput();
  m_input->SetPointerOverUi([](glm::vec2 p) { return Raycast(p) != nullptr; });
}

UiEventSystem::~UiEventSystem() {
  if (m_input) m_input->SetPointerOverUi({});
}

bool UiEventSystem::Catches(const Component& c, glm::vec2 screenPoint) {
  if (!c.IsAlive() || !c.IsActiveAndEnabled() || !CatchesRays(c)) return false;
  const RectTransform* rt = ElementRect(c);
  if (!rt || !rt->Contains(screenPoint)) return false;
  UiRect clip;
  return !ScrollClipFor(*c.GetGameObject(), clip) || clip.Contains(screenPoint);
}

namespace {
// Visits the elements under the point that catch it, topmost first, one per object, until
// `visit` returns true. Its lists are kept from one ray to the next: rays are cast on the main
// thread, and a ray runs no callbacks.
template <class F>
void ForEachHit(glm::vec2 screenPoint, F&& visit) {
  thread_local std::vector<Canvas*> canvases;
  thread_local std::vector<Component*> elements;
  Canvas::ActiveCanvases(canvases);
  // The later of equal canvases draws on top, so it is asked first.
  std::reverse(canvases.begin(), canvases.end());
  const auto before = [](const Canvas* a, const Canvas* b) {
    const bool aScreen = a->RootCanvas()->RenderMode() == CanvasRenderMode::Screen;
    const bool bScreen = b->RootCanvas()->RenderMode() == CanvasRenderMode::Screen;
    if (aScreen != bScreen) return aScreen;
    return a->SortingOrder() > b->SortingOrder();
  };
  // Stably, in place: there are few, and std::stable_sort would take a buffer.
  for (size_t i = 1; i < canvases.size(); ++i)
    for (size_t j = i; j > 0 && before(canvases[j], canvases[j - 1]); --j) std::swap(canvases[j], canvases[j - 1]);
  for (const Canvas* canvas : canvases) {
    canvas->ElementsInOrder(elements);
    const GameObject* last = nullptr;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
      Component* c = *it;
      if (c->GetGameObject() == last || !UiEventSystem::Catches(*c, screenPoint)) continue;
      last = c->GetGameObject();
      if (visit(c)) return;
    }
  }
}
}  // namespace

std::vector<Component*> UiEventSystem::RaycastAll(glm::vec2 screenPoint) {
  std::vector<Component*> hits;
  ForEachHit(screenPoint, [&](Component* c) {
    hits.push_back(c);
    return false;
  });
  return hits;
}

GameObject* UiEventSystem::Raycast(glm::vec2 screenPoint) {
  GameObject* hit = nullptr;
  ForEachHit(screenPoint, [&](Component* c) {
    hit = c->GetGameObject();
    return true;
  });
  return hit;
}

PointerEventData UiEventSystem::Data(GameObject* hit) const {
  PointerEventData d;
  d.fingerId = m_fingerId;
  d.position = m_lastPosition;
  d.delta = m_delta;
  d.pressPosition = m_pressPosition;
  d.pointerCurrentRaycast = hit;
  d.pointerPress = m_press.Get();
  d.pointerDrag = m_drag.Get();
  d.dragging = m_dragging;
  return d;
}

void UiEventSystem::AfterInput() {
  if (!m_input) return;
  // While a scene loads, the scene being left has already saved what it keeps: no press starts,
  // and one under way ends without a click.
  if (Engine* engine = Engine::Current(); engine && engine->IsLoadingScene()) {
    if (m_down) Release(m_lastPosition, true);
    return;
  }
  const bool touching = m_input->TouchCount() > 0;
  const Touch touch = touching ? m_input->GetTouch(0) : Touch{};
  // The finger we follow is gone without an end we saw (or another took its place): cancel it.
  if (m_down && (!touching || touch.fingerId != m_fingerId)) Release(m_lastPosition, true);
  if (!touching) return;
  switch (touch.phase) {
    case TouchPhase::Began:
      if (m_down) Release(m_lastPosition, true);
      Press(touch.position, touch.fingerId);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (m_down) Move(touch.position);
      break;
    case TouchPhase::Ended:
      if (m_down) {
        Move(touch.position);
        Release(touch.position, false);
      }
      break;
    case TouchPhase::Canceled:
      if (m_down) Release(touch.position, true);
      break;
  }
}

void UiEventSystem::ApplicationPause(bool paused) {
  if (paused && m_down) Release(m_lastPosition, true);
}

void UiEventSystem::Press(glm::vec2 position, int fingerId) {
  m_down = true;
  m_fingerId = fingerId;
  m_pressPosition = m_lastPosition = position;
  m_delta = glm::vec2(0.0f);
  m_dragging = false;
  GameObject* hit = Raycast(position);
  Hover(hit);
  GameObject* down = FindHandler<PointerDownHandler>(hit);
  m_click.Reset(FindHandler<PointerClickHandler>(hit));
  // Without a down handler the click handler is what was pressed, so it gets the up.
  m_press.Reset(down ? down : m_click.Get());
  m_drag.Reset(FindDragHandler(hit));
  const PointerEventData d = Data(hit);
  Send<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.OnPointerDown(d); });
}

void UiEventSystem::Move(glm::vec2 position) {
  m_delta = position - m_lastPosition;
  m_lastPosition = position;
  GameObject* hit = Raycast(position);
  Hover(hit);
  if (!m_dragging && m_drag && glm::length(position - m_pressPosition) >= kDragThresholdPixels) {
    m_dragging = true;
    m_click.Reset();
    if (GameObject* press = m_press.Get(); press && press != m_drag.Get()) {
      const PointerEventData up = Data(hit);
      m_press.Reset();
      Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(up); });
    }
    const PointerEventData d = Data(hit);
    Send<BeginDragHandler>(m_drag.Get(), [&](BeginDragHandler& h) { h.OnBeginDrag(d); });
  }
  if (m_dragging && m_delta != glm::vec2(0.0f)) {
    const PointerEventData d = Data(hit);
    Send<DragHandler>(m_drag.Get(), [&](DragHandler& h) { h.OnDrag(d); });
  }
}

void UiEventSystem::Release(glm::vec2 position, bool cancelled) {
  m_lastPosition = position;
  // Raycast now: the game may have stopped the dragged element catching rays to see below it.
  GameObject* hit = cancelled ? nullptr : Raycast(position);
  const PointerEventData d = Data(hit);
  GameObject* press = m_press.Get();
  GameObject* click = m_click.Get();
  GameObject* drag = m_drag.Get();
  const bool dragging = m_dragging;
  m_down = false;
  m_dragging = false;
  m_press.Reset();
  m_click.Reset();
  m_drag.Reset();

  Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(d); });
  if (!cancelled && !dragging && click && FindHandler<PointerClickHandler>(hit) == click)
    Send<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.OnPointerClick(d); });
  if (dragging) {
    if (GameObject* target = cancelled ? nullptr : FindHandler<DropHandler>(hit))
      Send<DropHandler>(target, [&](DropHandler& h) { h.OnDrop(d); });
    Send<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(d); });
  }
  Hover(nullptr);
}

void UiEventSystem::Hover(GameObject* hit) {
  std::vector<GameObject*> now;
  for (Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
    if (t->GetGameObject()->IsAlive()) now.push_back(t->GetGameObject());
  std::vector<GameObject*> before;
  for (const Ref<GameObject>& r : m_hovered)
    if (GameObject* g = r.Get()) before.push_back(g);
  m_hovered.assign(now.begin(), now.end());

  const PointerEventData d = Data(hit);
  for (GameObject* g : before)
    if (std::find(now.begin(), now.end(), g) == now.end())
      Send<PointerExitHandler>(g, [&](PointerExitHandler& h) { h.OnPointerExit(d); });
  for (GameObject* g : now)
    if (std::find(before.begin(), before.end(), g) == before.end())
      Send<PointerEnterHandler>(g, [&](PointerEnterHandler& h) { h.OnPointerEnter(d); });
}

}  // namespace pt
