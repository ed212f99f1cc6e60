#pragma once
// Builds game objects from scene and template data (JSON). Internal to the engine.
//
// An object node: {"name", "id" (optional, unique in the file), "tag", "layer" (name or index),
// "active", "position", "rotation" (Euler degrees), "scale" (local; scale may be one number),
// "components": [{"type": "...", "enabled": bool, <fields>}], "children": [nodes]}.
// A node with "template": "Prefabs/..." places that template instead; its name, transform and
// active flag override the template's, "components" entries override fields of the template's
// first component of that type (or add one), and "children" are added under it.
// A reference field holds the "id" of an object in the same file, or its name path from the top.
#include "platform/engine/engine.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pt {

struct PendingReference {
  std::string key;
  std::string where;
  std::function<std::string(GameObject*)> assign;  // returns an error text or ""
};

struct LoadContext {
  std::string file;
  std::vector<GameObject*> tops;  // top-level objects of the file, for name paths
  std::unordered_map<std::string, GameObject*> ids;
  std::vector<PendingReference> references;
};

// Parses a JSON file; nullptr (logged) when missing or malformed.
std::shared_ptr<void> ReadJsonFile(const std::string& path);
// Builds the scene's objects without running hooks; returns the roots in order.
std::vector<GameObject*> BuildSceneObjects(Engine& engine, const std::shared_ptr<void>& data, Scene* scene,
                                           LoadContext& ctx);
void ResolveReferences(LoadContext& ctx);
GameObject* InstantiateTemplate(Engine& engine, const std::string& path, const CreateParams& params);
bool TemplateFileExists(const Engine& engine, const std::string& path);

}  // namespace pt
