/*
 * Turns the live engine state into a JSON snapshot, returned as text or written to a file.
 * DumpWorld gathers the frame, renderer and backup facts, then hands the persistent and the active
 * scene to SceneJson, which calls Object for each entry the scene lists. Object reads the
 * transform, components and colliders, and lets live components add details of their own through
 * DumpState.
 */
#include "app/dump.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "services/cloud_backup.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace pt {
namespace {
using json = nlohmann::json;

json Vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
json Vec(const glm::vec2& v) { return json::array({v.x, v.y}); }

// The runtime type decides, so whatever is neither a box nor a circle reports "polygon"; a new
// collider kind needs its own test here.
const char* ColliderType(const Collider2D& c) {
  if (dynamic_cast<const BoxCollider2D*>(&c)) return "box";
  if (dynamic_cast<const CircleCollider2D*>(&c)) return "circle";
  return "polygon";
}

// A layer without a name comes out as its number, so a reader of the dump must accept both a
// string and an integer.
json LayerName(int layer) {
  const std::string_view name = collision_layers::NameOf(layer);
  if (name.empty()) return layer;
  return std::string(name);
}

json Object(GameObject* go) {
  const Transform& t = go->GetTransform();
  json o;
  o["path"] = go->Path();
  o["name"] = go->Name();
  o["tag"] = go->Tag();
  o["layer"] = LayerName(go->Layer());
  o["active"] = go->ActiveSelf();
  o["activeInHierarchy"] = go->ActiveInHierarchy();
  o["position"] = Vec(t.Position());
  o["localPosition"] = Vec(t.LocalPosition());
  o["rotationZ"] = t.EulerAngles().z;
  o["scale"] = Vec(t.LocalScale());
  // Both branches are json because the conditional operator needs one common type; a root object
  // gets null.
  o["parent"] = t.Parent() ? json(t.Parent()->GetGameObject()->Name()) : json(nullptr);
  json comps = json::array();
  for (auto& c : go->Components())
    if (c->IsAlive()) comps.push_back(std::string(c->TypeName()));
  o["components"] = comps;
  auto* group = go->GetComponent<SortingGroup>();
  o["sortingOrder"] = group ? json(group->SortingOrder()) : json(nullptr);
  // Without a SpriteRenderer the key is absent, unlike "sortingOrder", which is then null.
  if (auto* sprite = go->GetComponent<SpriteRenderer>()) o["sprite"] = sprite->Sprite();
  json colliders = json::array();
  for (Collider2D* c : go->GetComponents<Collider2D>()) {
    const Bounds b = c->GetBounds();
    // The library reads a list of pairs that each start with a string as an object, so this
    // appends one object per collider.
    colliders.push_back({{"type", ColliderType(*c)},
                         {"trigger", c->IsTrigger()},
                         {"enabled", c->Enabled()},
                         {"layer", LayerName(go->Layer())},
                         {"min", Vec(b.min)},
                         {"max", Vec(b.max)}});
  }
  o["colliders"] = colliders;
  json state = json::object();
  // A component that writes nothing gets no entry, and "state" is left out when it would be empty.
  for (auto& c : go->Components()) {
    if (!c->IsAlive()) continue;
    json mine = json::object();
    c->DumpState(mine);
    if (!mine.empty()) state[std::string(c->TypeName())] = std::move(mine);
  }
  if (!state.empty()) o["state"] = std::move(state);
  return o;
}

json SceneJson(Scene* scene) {
  json objects = json::array();
  for (GameObject* go : scene->Objects()) objects.push_back(Object(go));
  return {{"name", scene->Name()}, {"objects", objects}};
}
}  // namespace

std::string DumpWorld(Engine& engine) {
  json root;
  root["frame"] = engine.GetTime().frameCount;
  root["activeScene"] = engine.ActiveScene()->Name();
  root["assets"] = engine.AssetsDir();
  // SDL's renderer drawing the frames: "software", or an accelerated one ("opengl", ...).
  const RenderSystem* render = engine.GetSystem<RenderSystem>();
  root["renderer"] = render ? render->RendererName() : std::string("none");
  root["scenes"] = json::array({SceneJson(engine.PersistentScene()), SceneJson(engine.ActiveScene())});
  // The backup: which storage, the installation's id, whether a restore is undecided and how the
  // last transfers ended ({"storage": "none"} when the cloud is off).
  json cloud = json::object();
  if (FirebaseManager* m = FirebaseManager::Instance()) m->DumpState(cloud);
  else cloud["storage"] = "none";
  root["cloud"] = std::move(cloud);
  // Indents by one space. The library's default object sorts its keys, so the order of the
  // assignments does not show; a string that is not valid UTF-8 makes dump throw.
  return root.dump(1);
}

bool WriteDump(Engine& engine, const std::string& path) {
  // Opening truncates, so an older dump is gone before the new text is built.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    log::Error("cannot write the dump to \"" + path + "\"");
    return false;
  }
  out << DumpWorld(engine) << "\n";
  return static_cast<bool>(out);
}

}  // namespace pt
