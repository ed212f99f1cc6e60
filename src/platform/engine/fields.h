#pragma once
// Field declarations: each component class lists the fields scene data may set, once, in
// ReadFields(). That one list gives loading (with the C++ initialisers as defaults) and references
// to other objects of the same scene or template.
//
//   void ReadFields(FieldReader& r) override {
//     Base::ReadFields(r);
//     r.Field("m_count", m_count);      // numbers, bools, strings, glm vectors, enums
//     r.Field("_target", m_target);     // Ref<GameObject> or Ref<SomeComponent>: "id" or "Path/Of/Obj"
//     r.Field("items", m_items);        // std::vector<...>, or std::optional<std::vector<...>> to keep
//   }                                   // an absent array apart from []
//
// A struct field is read through its own `void ReadFields(FieldReader&)`. A value of the wrong
// type, an unknown field or a reference that does not resolve is logged once, naming the file, the
// object and the field, and the field keeps its default.
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace pt {

class GameObject;
class Component;

// A resource path of a template ("Prefabs/Kitchen/Glass"), empty when unset.
struct TemplateRef {
  std::string path;
  bool Empty() const { return path.empty(); }
  // The template's name: the last part of the path.
  std::string Name() const;
};

struct LoadContext;

class FieldReader {
 public:
  FieldReader(const void* jsonNode, LoadContext* ctx, std::string where);

  template <class T>
  void Field(const char* name, T& value) {
    MarkSeen(name);
    if (!Has(name)) return;
    FieldReader sub = Child(name);
    sub.Value(value);
  }

  // Lower level, for unusual shapes of data.
  bool Has(const char* name) const;
  FieldReader Child(const char* name) const;
  size_t Size() const;  // elements of an array node, 0 otherwise
  bool IsArray() const;
  FieldReader At(size_t index) const;
  const std::string& Where() const { return m_where; }
  void Error(const std::string& what) const;
  // Logs the fields present in the data but never read. Called once per component.
  void ReportUnknown(const std::string& typeName) const;

  void Value(bool& v);
  void Value(int& v);
  void Value(int64_t& v);
  void Value(float& v);
  void Value(double& v);
  void Value(std::string& v);
  void Value(glm::vec2& v);
  void Value(glm::vec3& v);
  void Value(glm::vec4& v);
  void Value(TemplateRef& v);
  void Value(Ref<GameObject>& v);
  template <class E>
    requires std::is_enum_v<E>
  void Value(E& v) {
    int i = static_cast<int>(v);
    Value(i);
    v = static_cast<E>(i);
  }
  template <class T>
    requires std::is_base_of_v<Component, T>
  void Value(Ref<T>& v) {
    ReadReference([&v](GameObject* go) -> std::string {
      T* c = go ? go->template GetComponent<T>() : nullptr;
      v.Reset(c);
      if (!go || c) return std::string();
      if constexpr (requires { T::kTypeName; }) return "object '" + go->Name() + "' has no " + std::string(T::kTypeName);
      else return "object '" + go->Name() + "' lacks the component this field needs";
    });
  }
  template <class T>
  void Value(std::vector<T>& v) {
    if (!IsArray()) {
      Error("expected an array");
      return;
    }
    v.clear();
    v.resize(Size());
    for (size_t i = 0; i < v.size(); ++i) {
      FieldReader e = At(i);
      e.Value(v[i]);
    }
  }
  template <class T>
  void Value(std::optional<std::vector<T>>& v) {
    v.emplace();
    Value(*v);
  }
  template <class S>
    requires requires(S s, FieldReader& r) { s.ReadFields(r); } && (!std::is_base_of_v<Component, S>)
  void Value(S& s) {
    s.ReadFields(*this);
    ReportUnknown("");
  }

 private:
  void MarkSeen(const char* name);
  // `assign` returns an error text, or "" when the referenced object was fine.
  void ReadReference(std::function<std::string(GameObject*)> assign);

  const void* m_node;
  LoadContext* m_ctx;
  std::string m_where;
  std::shared_ptr<std::vector<std::string>> m_seen;
};

}  // namespace pt
