/*
 * Turns JSON nodes into field values, with one Value overload per kind of field. Field marks a
 * name as seen, steps into its child node and calls Value; ReportUnknown compares the object's
 * keys with the seen names, so it must run after the reads. References are queued in the
 * LoadContext instead of being resolved here.
 */
#include "platform/engine/fields.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace pt {
namespace {
using json = nlohmann::json;
const json& J(const void* p) { return *static_cast<const json*>(p); }

// `out` needs room for maxCount floats. A bad element leaves the earlier ones written, so callers
// pass a scratch array and copy it only on true.
bool ReadFloats(const json& j, float* out, size_t minCount, size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    const double d = j[i].get<double>();
    if (!std::isfinite(d)) return false;
    out[i] = float(d);
  }
  return true;
}

// "#FF8000" has 7 characters, so three pairs are read: 255, 128 and 0, with alpha left at 255,
// giving about (1, 0.5, 0, 1). `out` is written only at the end, so a bad text leaves it
// untouched.
bool ParseHexColour(const std::string& s, glm::vec4& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    const std::string part = s.substr(1 + i * 2, 2);
    // Checked first because std::stoul throws on a pair such as "zz" and accepts a sign, as in
    // "+F".
    if (!std::all_of(part.begin(), part.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) return false;
    v[i] = unsigned(std::stoul(part, nullptr, 16));
  }
  out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
  return true;
}
}  // namespace

std::string TemplateRef::Name() const {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FieldReader::FieldReader(const void* jsonNode, LoadContext* ctx, std::string where)
    : m_node(jsonNode), m_ctx(ctx), m_where(std::move(where)), m_seen(std::make_shared<std::vector<std::string>>()) {}

void FieldReader::MarkSeen(const char* name) { m_seen->emplace_back(name); }

bool FieldReader::Has(const char* name) const { return J(m_node).is_object() && J(m_node).contains(name); }

FieldReader FieldReader::Child(const char* name) const {
  return FieldReader(&J(m_node).at(name), m_ctx, m_where + "." + name);
}

size_t FieldReader::Size() const { return J(m_node).is_array() ? J(m_node).size() : 0; }
bool FieldReader::IsArray() const { return J(m_node).is_array(); }

FieldReader FieldReader::At(size_t index) const {
  return FieldReader(&J(m_node).at(index), m_ctx, m_where + "[" + std::to_string(index) + "]");
}

void FieldReader::Error(const std::string& what) const {
  log::Error((m_ctx ? m_ctx->file : std::string("?")) + ": " + m_where + ": " + what);
}

void FieldReader::ReportUnknown(const std::string&) const {
  const json& j = J(m_node);
  if (!j.is_object()) return;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "type" || key == "enabled") continue;
    if (std::find(m_seen->begin(), m_seen->end(), key) == m_seen->end()) Error("unknown field \"" + key + "\"");
  }
}

void FieldReader::Value(bool& v) {
  if (J(m_node).is_boolean()) v = J(m_node).get<bool>();
  else Error("expected true or false");
}

// Goes through 64 bits so that 3000000000 fails the range check instead of wrapping. w starts as
// v, so after a failed read the check passes and v is unchanged.
void FieldReader::Value(int& v) {
  int64_t w = v;
  Value(w);
  if (w < INT32_MIN || w > INT32_MAX) Error("number out of range");
  else v = int(w);
}

// A float node counts when it has no fraction: 5.0 gives 5, while 2.5 is an error and v stays.
void FieldReader::Value(int64_t& v) {
  const json& j = J(m_node);
  if (j.is_number_integer()) v = j.get<int64_t>();
  else if (j.is_number_float() && std::isfinite(j.get<double>()) && std::floor(j.get<double>()) == j.get<double>())
    v = int64_t(j.get<double>());
  else Error("expected a whole number");
}

void FieldReader::Value(float& v) {
  double d = v;
  Value(d);
  v = float(d);
}

void FieldReader::Value(double& v) {
  const json& j = J(m_node);
  if (j.is_number() && std::isfinite(j.get<double>())) v = j.get<double>();
  else Error("expected a number");
}

void FieldReader::Value(std::string& v) {
  if (J(m_node).is_string()) v = J(m_node).get<std::string>();
  else Error("expected a text");
}

void FieldReader::Value(glm::vec2& v) {
  float f[2] = {v.x, v.y};
  if (ReadFloats(J(m_node), f, 2, 2)) v = {f[0], f[1]};
  else Error("expected [x, y]");
}

// Two numbers are enough: [1, 2] gives (1, 2, 0), with z set to 0 even when the default was
// different.
void FieldReader::Value(glm::vec3& v) {
  float f[3] = {v.x, v.y, 0.0f};
  if (ReadFloats(J(m_node), f, 2, 3)) v = {f[0], f[1], J(m_node).size() == 3 ? f[2] : 0.0f};
  else Error("expected [x, y, z]");
}

// Array numbers are taken as they are, not divided by 255 like hex pairs. With three of them alpha
// becomes 1, whatever the default.
void FieldReader::Value(glm::vec4& v) {
  const json& j = J(m_node);
  float f[4] = {v.x, v.y, v.z, 1.0f};
  if (j.is_string()) {
    if (!ParseHexColour(j.get<std::string>(), v)) Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
  } else if (ReadFloats(j, f, 3, 4)) {
    v = {f[0], f[1], f[2], j.size() == 4 ? f[3] : 1.0f};
  } else {
    Error("expected [r, g, b, a] or \"#RRGGBB\"");
  }
}

void FieldReader::Value(TemplateRef& v) {
  const json& j = J(m_node);
  if (j.is_null()) v.path.clear();
  else if (j.is_string()) v.path = j.get<std::string>();
  else Error("expected a template path");
}

void FieldReader::Value(Ref<GameObject>& v) {
  ReadReference([&v](GameObject* go) {
    v.Reset(go);
    return std::string();
  });
}

// null calls `assign` at once; a text is only queued, with m_where kept for messages. The
// callbacks made by the Value overloads hold the field by reference, so it must not move or die
// before they run. Without a context a text leaves the field as it is.
void FieldReader::ReadReference(std::function<std::string(GameObject*)> assign) {
  const json& j = J(m_node);
  if (j.is_null()) {
    assign(nullptr);
    return;
  }
  if (!j.is_string()) {
    Error("expected an object id or path");
    return;
  }
  if (!m_ctx) return;
  m_ctx->references.push_back({j.get<std::string>(), m_where, std::move(assign)});
}

}  // namespace pt
