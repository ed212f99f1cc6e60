#pragma once
// Reading the committed scene and template files as data, the way the loader puts them together:
// a placed template's components overridden by the node's own, its children before the node's.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace pt::test::scene_data {

using json = nlohmann::json;

inline const std::filesystem::path kAssets = PLAYTOWN_ASSETS_DIR;

// The file's JSON; discarded when it is missing or torn.
inline json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  return json::parse(in, nullptr, false);
}

// The component of `type` in a node's list, or nullptr.
inline const json* ComponentOf(const json& components, const std::string& type) {
  for (const json& c : components)
    if (c.value("type", "") == type) return &c;
  return nullptr;
}

// A scene node as the loader makes it.
struct Resolved {
  std::string name;
  std::string id;  // what references in scene data name it by
  json components;
  json children;
};

inline Resolved Resolve(const json& node) {
  Resolved r{node.value("name", ""), node.value("id", node.value("name", "")),
             node.value("components", json::array()), node.value("children", json::array())};
  if (!node.contains("template")) return r;
  const json tmpl = ReadJson(kAssets / (node["template"].get<std::string>() + ".json"));
  if (!tmpl.is_object()) return r;
  json merged = tmpl.value("components", json::array());
  for (const json& over : r.components) {
    bool found = false;
    for (json& c : merged)
      if (c.value("type", "") == over.value("type", "")) {
        c.update(over);
        found = true;
        break;
      }
    if (!found) merged.push_back(over);
  }
  r.components = merged;
  json all = tmpl.value("children", json::array());
  for (const json& c : r.children) all.push_back(c);
  r.children = all;
  return r;
}

// The catalogue's quests, keyed by id.
inline std::map<int, json> Catalogue() {
  std::map<int, json> out;
  const json mgr = ReadJson(kAssets / "Prefabs" / "Quests" / "QuestMgr.json");
  if (!mgr.is_object()) return out;
  if (const json* c = ComponentOf(mgr["components"], "QuestMgr"))
    for (const json& q : (*c)["m_questInfos"]) out[q["id"].get<int>()] = q;
  return out;
}

}  // namespace pt::test::scene_data
