/*
 * Decides which canvases sort on their own, registers those drawn on the screen as overlays, and
 * converts between canvas, screen and world coordinates. Render mode and scale are taken from the
 * root, the outermost canvas above or at this one. Refresh compares what a canvas should be
 * registered as with m_listed and m_overlay and changes only what differs; Leave takes it off both
 * lists when it is disabled or destroyed. DrawOverlay and ElementsInOrder share one tree walk, so
 * drawing and element lookup follow the same order.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pt {
namespace {

// Canvases that sort on their own, in the order they were enabled: the raycast's ties follow it,
// as the overlays' drawing ties follow their registration.
std::vector<Canvas*>& Listed() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// Walks depth first, an object's own components before its children, so later entries are drawn
// over earlier ones. An inactive object cuts off its whole subtree.
void Collect(const GameObject* go, const Canvas& self, std::vector<Component*>& out) {
  if (!go->IsAlive() || !go->ActiveInHierarchy()) return;
  // The starting object is exempt, since its own canvas is normally a sorting root and the walk
  // would end at once with nothing. A nested canvas that does not sort on its own is walked
  // through like any other object.
  if (go != self.GetGameObject()) {
    const Canvas* nested = go->GetComponent<Canvas>();
    if (nested && nested->IsSortingRoot()) return;  // it draws and catches on its own
  }
  for (const auto& c : go->Components()) {
    if (!c->IsAlive() || !c->IsActiveAndEnabled()) continue;
    if (dynamic_cast<Graphic*>(c.get()) || dynamic_cast<Button*>(c.get())) out.push_back(c.get());
  }
  for (const Transform* child : go->GetTransform().Children()) Collect(child->GetGameObject(), self, out);
}

}  // namespace

// The lists hold plain pointers, so none may outlive the canvas.
Canvas::~Canvas() { Leave(); }

void Canvas::SetRenderMode(CanvasRenderMode mode) {
  m_mode = mode;
  // Nested canvases that sort on their own follow the root's mode.
  for (Canvas* c : GetGameObject()->GetComponentsInChildren<Canvas>(true)) c->Refresh();
}

void Canvas::SetSortingOrder(int order) {
  m_sortingOrder = order;
  SyncGraphics();
}

void Canvas::SetOverrideSorting(bool value) {
  m_overrideSorting = value;
  Refresh();
}

void Canvas::SetReferenceHeight(float height) {
  // NaN compares false with everything and would slip past the second test alone.
  if (!std::isfinite(height) || height <= 0.0f) {
    log::Warning("Canvas '" + Name() + "': ignored a reference height that is not above 0");
    return;
  }
  m_referenceHeight = height;
}

float Canvas::ScaleFactor() const {
  const Canvas* root = RootCanvas();
  // A reference height of half kReferenceHeight gives 2: each canvas unit covers two screen units.
  // The divisor stays above 0 because both the setter and ReadFields turn other values away.
  return float(kReferenceHeight) / root->m_referenceHeight;
}

// A nested canvas has its own rectangle's size, or the root's when it has no RectTransform. For a
// root on the screen the division gives exactly the reference height, and the width follows from
// the screen's aspect ratio.
glm::vec2 Canvas::Size() const {
  const RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  if (RootCanvas() != this) return rt ? rt->Size() : RootCanvas()->Size();
  if (m_mode == CanvasRenderMode::Screen)
    return glm::vec2(float(kReferenceWidth), float(kReferenceHeight)) / ScaleFactor();
  return rt ? rt->SizeDelta() : glm::vec2(0.0f);
}

bool Canvas::IsSortingRoot() const { return m_overrideSorting || RootCanvas() == this; }

// Climbs all the way up instead of stopping at the first canvas found, so the outermost one wins.
Canvas* Canvas::RootCanvas() const {
  const Canvas* root = this;
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    const GameObject* g = t->GetGameObject();
    if (!g->IsAlive()) continue;
    if (const Canvas* c = g->GetComponent<Canvas>()) root = c;
  }
  return const_cast<Canvas*>(root);
}

// Gives the nearest canvas that sorts on its own, starting with this one, where RootCanvas gives
// the outermost.
Canvas* Canvas::SortingCanvas() const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>(); c && c->IsSortingRoot()) return c;
  return RootCanvas();
}

glm::mat4 Canvas::CanvasToWorldMatrix() const {
  const Canvas* root = RootCanvas();
  if (root != this) return root->CanvasToWorldMatrix();
  if (m_mode == CanvasRenderMode::Screen) return glm::mat4(1.0f);
  const RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  const glm::vec2 pivot = rt ? rt->Pivot() : glm::vec2(0.5f);
  // Canvas units have their origin at the canvas's bottom-left corner; the object's at the pivot.
  const glm::vec2 origin = pivot * Size();
  const float ppu = m_pixelsPerUnit > 0.0f ? m_pixelsPerUnit : 100.0f;
  glm::mat4 m = GetTransform().LocalToWorldMatrix();
  // The last factor acts first: the origin is taken off, then the scale applied, then the object's
  // transform. On an 800 by 600 canvas with a central pivot and 100 pixels per unit, the corner
  // (800, 600) becomes (400, 300), then (4, 3) in the object's space.
  m = glm::scale(m, glm::vec3(1.0f / ppu, 1.0f / ppu, 1.0f));
  return glm::translate(m, glm::vec3(-origin, 0.0f));
}

glm::vec3 Canvas::CanvasToWorld(glm::vec2 canvasPoint) const {
  const Canvas* root = RootCanvas();
  if (root->m_mode == CanvasRenderMode::World) return glm::vec3(root->CanvasToWorldMatrix() * glm::vec4(canvasPoint, 0.0f, 1.0f));
  const glm::vec2 screen = canvasPoint * root->ScaleFactor();
  const Camera* camera = Camera::Main();
  // Without a main camera, screen coordinates stand in for world ones; the two functions below
  // make the same choice, so the conversions still agree.
  return camera ? camera->ScreenToWorldPoint(glm::vec3(screen, 0.0f)) : glm::vec3(screen, 0.0f);
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 canvasPoint) const {
  const Canvas* root = RootCanvas();
  if (root->m_mode == CanvasRenderMode::Screen) return canvasPoint * root->ScaleFactor();
  const glm::vec3 world = CanvasToWorld(canvasPoint);
  const Camera* camera = Camera::Main();
  return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(world);
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 screenPoint) const {
  const Canvas* root = RootCanvas();
  if (root->m_mode == CanvasRenderMode::Screen) return screenPoint / root->ScaleFactor();
  const Camera* camera = Camera::Main();
  const glm::vec3 world = camera ? camera->ScreenToWorldPoint(glm::vec3(screenPoint, 0.0f)) : glm::vec3(screenPoint, 0.0f);
  // The camera looks along z, so the canvas's plane is met where its local z is 0: the local x, y.
  return glm::vec2(glm::inverse(root->CanvasToWorldMatrix()) * glm::vec4(world, 1.0f));
}

UiRect Canvas::CanvasToScreenRect(const UiRect& r) const {
  // A world canvas may be rotated, so two opposite corners are not enough: for a square turned by
  // 45 degrees they can land on one vertical line and give a box of no width.
  const glm::vec2 corners[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  UiRect out{CanvasToScreen(corners[0]), CanvasToScreen(corners[0])};
  for (const glm::vec2& c : corners) {
    const glm::vec2 s = CanvasToScreen(c);
    out.min = glm::min(out.min, s);
    out.max = glm::max(out.max, s);
  }
  return out;
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> out;
  ActiveCanvases(out);
  return out;
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& out) {
  out.clear();
  // Membership is only as fresh as the last Refresh, so the state is asked again here.
  for (Canvas* c : Listed())
    if (c->IsAlive() && c->IsActiveAndEnabled() && c->IsSortingRoot()) out.push_back(c);
}

std::vector<Component*> Canvas::ElementsInOrder() const {
  std::vector<Component*> out;
  ElementsInOrder(out);
  return out;
}

void Canvas::ElementsInOrder(std::vector<Component*>& out) const {
  out.clear();
  Collect(GetGameObject(), *this, out);
}

void Canvas::DrawOverlay(DrawContext& ctx) {
  // The list is a member so that its memory is reused from one draw to the next.
  m_drawn.clear();
  Collect(GetGameObject(), *this, m_drawn);
  for (Component* c : m_drawn)
    if (auto* g = dynamic_cast<Graphic*>(c)) g->DrawUi(ctx);
}

void Canvas::OnEnable() { Refresh(); }
void Canvas::OnDisable() { Leave(); }
void Canvas::OnMarkedDestroyed() { Leave(); }

void Canvas::OnTransformParentChanged() {
  // A move can give every canvas below a new root, and with it another mode or sorting role.
  for (Canvas* c : GetGameObject()->GetComponentsInChildren<Canvas>(true)) c->Refresh();
}

void Canvas::Refresh() {
  const bool listed = IsAlive() && IsActiveAndEnabled() && IsSortingRoot();
  // A nested canvas that sorts on its own under a world root is listed but is no overlay.
  const bool overlay = listed && RootCanvas()->m_mode == CanvasRenderMode::Screen;
  auto& list = Listed();
  // Adding at the end puts a canvas that was disabled and enabled again behind the others in the
  // order used for ties.
  if (listed && !m_listed) list.push_back(this);
  if (!listed && m_listed) list.erase(std::remove(list.begin(), list.end(), this), list.end());
  m_listed = listed;
  if (overlay && !m_overlay) AddScreenOverlay(this);
  if (!overlay && m_overlay) RemoveScreenOverlay(this);
  m_overlay = overlay;
  SyncGraphics();
}

// Clears both flags, so a second call does nothing; that matters as disabling, destruction and the
// destructor may all come here. It leaves the object and its graphics alone, which may be gone by
// the time the destructor runs.
void Canvas::Leave() {
  if (m_listed) {
    auto& list = Listed();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (m_overlay) RemoveScreenOverlay(this);
  m_listed = false;
  m_overlay = false;
}

void Canvas::SyncGraphics() {
  if (!GetGameObject()) return;
  for (Graphic* g : GetGameObject()->GetComponentsInChildren<Graphic>(true)) g->SyncSortingOrder();
}

void Canvas::ReadFields(FieldReader& r) {
  std::string mode = m_mode == CanvasRenderMode::World ? "world" : "screen";
  r.Field("renderMode", mode);
  if (mode == "screen") m_mode = CanvasRenderMode::Screen;
  else if (mode == "world") m_mode = CanvasRenderMode::World;
  else r.Error("renderMode \"" + mode + "\" is neither \"screen\" nor \"world\"; drawing on the screen");
  r.Field("sortingOrder", m_sortingOrder);
  r.Field("overrideSorting", m_overrideSorting);
  // Read into a copy, so a bad value never replaces the height ScaleFactor divides by.
  float height = m_referenceHeight;
  r.Field("referenceHeight", height);
  if (std::isfinite(height) && height > 0.0f) m_referenceHeight = height;
  else r.Error("referenceHeight must be above 0");
  r.Field("pixelsPerUnit", m_pixelsPerUnit);
  // Read in place, unlike the height, so a bad value has to be overwritten, here with 100.
  if (!std::isfinite(m_pixelsPerUnit) || m_pixelsPerUnit <= 0.0f) {
    r.Error("pixelsPerUnit must be above 0");
    m_pixelsPerUnit = 100.0f;
  }
}

}  // namespace pt
