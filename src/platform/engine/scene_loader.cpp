/*
 * Turns scene and template JSON into game objects. Builder::Node walks the nodes depth first,
 * creating objects and recording ids and top-level objects in a LoadContext; ResolveReferences
 * runs afterwards, because a reference may point to an object further down the file. A node that
 * places a template is built by a nested Builder with its own context, and the outer node's fields
 * are then applied on top. Bad data is logged with its file and skipped, so the rest of a scene
 * still loads.
 */
#include "platform/engine/scene_loader.h"

#include "platform/engine/component_registry.h"
#include "platform/physics/collision_layers.h"
#include "platform/engine/log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace pt {
namespace {
using json = nlohmann::json;
namespace fs = std::filesystem;

const json& J(const std::shared_ptr<void>& p) { return *static_cast<const json*>(p.get()); }

// Template paths come from scene data: keep them inside the assets folder.
bool SafeTemplatePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  // Compares whole path parts, so "Prefabs/../x" is refused while "Prefabs/a..b" passes.
  for (const auto& part : fs::path(path))
    if (part == "..") return false;
  return path.rfind("Prefabs/", 0) == 0;
}

fs::path TemplateFile(const Engine& engine, const std::string& path) {
  return fs::path(engine.AssetsDir()) / (path + ".json");
}

// Parsed templates by full file path. Entries are never evicted here, so a file edited after its
// first load is not read again. Failures are not stored and are retried on each request.
std::map<std::string, std::shared_ptr<void>>& TemplateCache() {
  static std::map<std::string, std::shared_ptr<void>> cache;
  return cache;
}

// Parses a JSON file; nullptr with `error` set when it is missing or malformed.
std::shared_ptr<void> ParseJsonFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read \"" + path + "\"";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  json parsed = json::parse(ss.str(), nullptr, false);
  if (parsed.is_discarded()) {
    error = "\"" + path + "\" is not valid JSON";
    return nullptr;
  }
  return std::make_shared<json>(std::move(parsed));
}

// `where` prefixes every error ("scenes/Room.json: object 'Shelf': "), so a template placed by a
// scene is reported once, with the place that asked for it.
std::shared_ptr<void> LoadTemplate(const Engine& engine, const std::string& path, const std::string& where = "") {
  if (!SafeTemplatePath(path)) {
    log::Error(where + "template \"" + path + "\" is not a path under Prefabs/");
    return nullptr;
  }
  const std::string file = TemplateFile(engine, path).string();
  auto& cache = TemplateCache();
  auto it = cache.find(file);
  if (it != cache.end()) return it->second;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    log::Error(where + "template \"" + path + "\" not found");
    return nullptr;
  }
  std::string error;
  auto data = ParseJsonFile(file, error);
  if (!data) {
    log::Error(where + "template \"" + path + "\": " + error);
    return nullptr;
  }
  cache[file] = data;
  return data;
}

// Accepts one number for all three axes, or two or three numbers with a missing z read as 0: 2
// gives (2, 2, 2) and [2, 3] gives (2, 3, 0). On failure `out` is left untouched.
bool ReadVec3(const json& j, glm::vec3& out) {
  if (j.is_number()) {
    out = glm::vec3(j.get<float>());
    return true;
  }
  if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
  for (auto& e : j)
    if (!e.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
  return true;
}

void ClearConstructing(GameObject* go) {
  go->SetConstructing(false);
  for (Transform* c : go->GetTransform().Children()) ClearConstructing(c->GetGameObject());
}

class Builder {
 public:
  Builder(Engine& engine, LoadContext& ctx) : m_engine(engine), m_ctx(ctx) {}

  // Returns nullptr when the node itself is unusable; mistakes in single fields are only logged.
  // The object or template comes first and the node's own fields and components after it, so the
  // node wins over what a template set.
  GameObject* Node(const json& node, Scene* scene, Transform* parent, int depth) {
    // The depth is also passed on through templates, so a template that places itself, directly or
    // through another, stops here instead of recursing forever.
    if (depth > 64) {
      log::Error(m_ctx.file + ": objects nested too deep");
      return nullptr;
    }
    if (!node.is_object()) {
      log::Error(m_ctx.file + ": an object entry is not a JSON object");
      return nullptr;
    }
    // A "name" that is not a text is reported below; value() would throw on it.
    const std::string name =
        node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "GameObject";
    GameObject* go = nullptr;
    if (node.contains("template")) {
      go = FromTemplate(node, scene, parent, depth);
      if (!go) return nullptr;
    } else {
      go = m_engine.NewObject(name, scene);
      go->SetConstructing(true);
      if (parent) go->GetTransform().SetParent(parent, false);
    }
    ApplyObjectFields(node, go);
    if (node.contains("components")) Components(node["components"], go, node.contains("template"));
    if (node.contains("children")) {
      if (!node["children"].is_array()) Err(go, "\"children\" must be an array");
      else
        for (const json& child : node["children"]) Node(child, scene, &go->GetTransform(), depth + 1);
    }
    // Children have registered their ids by now and emplace keeps the first entry, so a descendant
    // sharing this id wins and this node is reported.
    if (node.contains("id")) {
      if (!node["id"].is_string()) Err(go, "\"id\" must be a text");
      else if (!m_ctx.ids.emplace(node["id"].get<std::string>(), go).second) Err(go, "duplicate id \"" + node["id"].get<std::string>() + "\"");
    }
    if (!parent) m_ctx.tops.push_back(go);
    return go;
  }

 private:
  void Err(GameObject* go, const std::string& what) {
    log::Error(m_ctx.file + ": object '" + (go ? go->Path() : std::string("?")) + "': " + what);
  }

  // Builds a template in place of a plain object. The separate context lets the same template be
  // placed many times without its ids clashing, and its references are resolved before the outer
  // node can rename the root or add children.
  GameObject* FromTemplate(const json& node, Scene* scene, Transform* parent, int depth) {
    if (!node["template"].is_string()) {
      log::Error(m_ctx.file + ": \"template\" must be a path");
      return nullptr;
    }
    const std::string path = node["template"].get<std::string>();
    const std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "?";
    auto data = LoadTemplate(m_engine, path, m_ctx.file + ": object '" + name + "': ");
    if (!data) return nullptr;
    // A template has its own ids and paths.
    LoadContext sub;
    sub.file = path + ".json";
    Builder inner(m_engine, sub);
    GameObject* go = inner.Node(J(data), scene, parent, depth + 1);
    ResolveReferences(sub);
    return go;
  }

  void ApplyObjectFields(const json& node, GameObject* go) {
    static const char* kKnown[] = {"name", "id", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "template"};
    for (auto it = node.begin(); it != node.end(); ++it) {
      bool known = false;
      for (const char* k : kKnown) known = known || it.key() == k;
      if (!known) Err(go, "unknown key \"" + it.key() + "\"");
    }
    if (node.contains("name")) {
      if (node["name"].is_string()) go->SetName(node["name"].get<std::string>());
      else Err(go, "\"name\" must be a text");
    }
    if (node.contains("tag")) {
      if (node["tag"].is_string()) go->SetTag(node["tag"].get<std::string>());
      else Err(go, "\"tag\" must be a text");
    }
    if (node.contains("layer")) {
      const json& l = node["layer"];
      int index = -1;
      if (l.is_string()) index = collision_layers::IndexOf(l.get<std::string>());
      else if (l.is_number_integer()) index = l.get<int>();
      if (index < 0 || index > 31) Err(go, "bad layer " + l.dump());
      else go->SetLayer(index);
    }
    if (node.contains("active")) {
      if (node["active"].is_boolean()) go->SetActive(node["active"].get<bool>());
      else Err(go, "\"active\" must be true or false");
    }
    Transform& t = go->GetTransform();
    glm::vec3 v;
    if (node.contains("position")) {
      if (ReadVec3(node["position"], v)) t.SetLocalPosition(v);
      else Err(go, "\"position\" must be [x, y, z]");
    }
    if (node.contains("rotation")) {
      if (ReadVec3(node["rotation"], v)) t.SetLocalEulerAngles(v);
      else Err(go, "\"rotation\" must be [x, y, z] degrees");
    }
    if (node.contains("scale")) {
      // A two-number scale would get z = 0 from ReadVec3 and flatten the object, so z becomes 1:
      // [2, 3] gives (2, 3, 1).
      if (ReadVec3(node["scale"], v)) t.SetLocalScale(node["scale"].is_array() && node["scale"].size() == 2 ? glm::vec3(v.x, v.y, 1.0f) : v);
      else Err(go, "\"scale\" must be [x, y, z] or a number");
    }
  }

  // Under a template node an entry changes the first component whose type name matches and adds
  // one only if none is found. In a plain node each entry asks for a new component, so two entries
  // of one type are not merged.
  void Components(const json& list, GameObject* go, bool overriding) {
    if (!list.is_array()) {
      Err(go, "\"components\" must be an array");
      return;
    }
    for (const json& c : list) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Err(go, "a component needs a \"type\"");
        continue;
      }
      const std::string type = c["type"].get<std::string>();
      Component* comp = nullptr;
      if (overriding)
        for (auto& existing : go->Components())
          if (existing->TypeName() == type) {
            comp = existing.get();
            break;
          }
      // Unknown types are reported once, below, with the file and the object.
      if (!comp && ComponentRegistry::Has(type)) comp = go->AddComponent(type);
      if (!comp) {
        Err(go, "unknown component type \"" + type + "\"");
        continue;
      }
      if (c.contains("enabled")) {
        if (c["enabled"].is_boolean()) comp->SetEnabled(c["enabled"].get<bool>());
        else Err(go, type + ".enabled must be true or false");
      }
      FieldReader reader(&c, &m_ctx, "object '" + go->Path() + "' " + type);
      comp->ReadFields(reader);
      reader.ReportUnknown(type);
    }
  }

  Engine& m_engine;
  LoadContext& m_ctx;
};
}  // namespace

std::shared_ptr<void> ReadJsonFile(const std::string& path) {
  std::string error;
  auto data = ParseJsonFile(path, error);
  if (!data) log::Error(error);
  return data;
}

// Nodes that fail are left out of the result, and the constructing flag is cleared only after the
// last root is built. References are not resolved here: the caller must still pass `ctx` to
// ResolveReferences.
std::vector<GameObject*> BuildSceneObjects(Engine& engine, const std::shared_ptr<void>& data, Scene* scene,
                                           LoadContext& ctx) {
  std::vector<GameObject*> roots;
  const json& j = J(data);
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
    log::Error(ctx.file + ": a scene needs an \"objects\" array");
    return roots;
  }
  Builder builder(engine, ctx);
  for (const json& node : j["objects"])
    if (GameObject* go = builder.Node(node, scene, nullptr, 0)) roots.push_back(go);
  for (GameObject* go : roots) ClearConstructing(go);
  return roots;
}

// Ids take precedence over name paths. If "Shelf/Tray/Cup" is not an id, `slash` is 5, the top
// object must be named "Shelf" and the rest, "Tray/Cup", is searched below it. Without a slash the
// whole key is the top name.
void ResolveReferences(LoadContext& ctx) {
  for (auto& ref : ctx.references) {
    GameObject* target = nullptr;
    if (auto it = ctx.ids.find(ref.key); it != ctx.ids.end()) target = it->second;
    else {
      const size_t slash = ref.key.find('/');
      const std::string top = ref.key.substr(0, slash);
      for (GameObject* go : ctx.tops)
        if (go->Name() == top) {
          if (slash == std::string::npos) target = go;
          else if (Transform* t = go->GetTransform().Find(ref.key.substr(slash + 1))) target = t->GetGameObject();
          if (target) break;
        }
    }
    if (!target) {
      log::Error(ctx.file + ": " + ref.where + ": no object \"" + ref.key + "\" in this file");
      continue;
    }
    const std::string err = ref.assign(target);
    if (!err.empty()) log::Error(ctx.file + ": " + ref.where + ": " + err);
  }
  // Emptied so that a second call with the same context does not assign again.
  ctx.references.clear();
}

// Builds the template as a root and only then attaches it, so that `worldPositionStays` acts on
// the finished transform. Without a parent the object goes into the active scene.
GameObject* InstantiateTemplate(Engine& engine, const std::string& path, const CreateParams& params) {
  auto data = LoadTemplate(engine, path);
  if (!data) return nullptr;
  LoadContext ctx;
  ctx.file = path + ".json";
  Scene* scene = params.parent ? params.parent->GetGameObject()->GetScene() : engine.ActiveScene();
  Builder builder(engine, ctx);
  GameObject* go = builder.Node(J(data), scene, nullptr, 0);
  if (!go) return nullptr;
  ResolveReferences(ctx);
  // Renaming waits until references are resolved, because name paths in the file start with the
  // name written there.
  if (!params.name.empty()) go->SetName(params.name);
  Transform& t = go->GetTransform();
  if (params.parent) t.SetParent(params.parent, params.worldPositionStays);
  // These are world values, so they must be set after parenting. A given position also resets the
  // world rotation to zero, replacing the template's; without one the rotation stays.
  if (params.position) {
    t.SetPosition(*params.position);
    t.SetEulerAngles(glm::vec3(0.0f));
  }
  ClearConstructing(go);
  go->RefreshActiveState();
  return go;
}

// Same path rules as loading, but nothing is parsed or logged: true does not promise that the
// content is valid.
bool TemplateFileExists(const Engine& engine, const std::string& path) {
  std::error_code ec;
  return SafeTemplatePath(path) && fs::is_regular_file(TemplateFile(engine, path), ec);
}

}  // namespace pt
