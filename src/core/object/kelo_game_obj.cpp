#include "core/object/kelo_game_obj.h"

#include "core/object/group_sorting_order.h"
#include "core/object/quest_report.h"
#include "platform/anim/tween.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics2d.h"
#include "platform/render/renderer.h"
#include "platform/engine/scene.h"
#include "platform/save/save_store.h"

#include <algorithm>
#include <cmath>

namespace pt {
namespace {
QuestReporter& Reporter() {
  static QuestReporter reporter;
  return reporter;
}

void NotSupported(const KeloGameObj& self, const char* what) {
  log::Error(self.Name() + ": " + what + " is not supported on room objects");
}

constexpr float k_allowedDifference = 1e-4f;
constexpr int k_MinOrder = -31000;
}  // namespace

std::optional<EMsgType> AsMsgType(const std::any& msg) {
  int value;
  if (const auto* m = std::any_cast<EMsgType>(&msg)) value = static_cast<int>(*m);
  else if (const auto* i = std::any_cast<int>(&msg)) value = *i;
  else return std::nullopt;
  if (value < 0 || value > static_cast<int>(EMsgType::FallingDone)) return std::nullopt;
  return static_cast<EMsgType>(value);
}

void SetQuestReporter(QuestReporter reporter) { Reporter() = std::move(reporter); }

void ReportQuestGoal(EQuestId id, const glm::vec3& position) {
  if (id == EQuestId::None || !Reporter()) return;
  Reporter()(id, position);
}

void KeloGameObj::ReadFields(FieldReader& r) {
  r.Field("m_objectType", m_objectType);
  r.Field("prefabObject", prefabObject);
  r.Field("HitType", HitType);
  r.Field("m_questIdentity", m_questIdentity);
  r.Field("m_pathPrefab", m_pathPrefab);
  r.Field("SaveFile", SaveFile);
}

void KeloGameObj::Start() {
  m_activeFall = true;
  m_isCompleteRotation = true;
}

bool KeloGameObj::AttachChild(Transform&) { return false; }

void KeloGameObj::RemoveChild(Transform& child) { child.SetParent(nullptr); }

bool KeloGameObj::IsPutable(KeloGameObj*) { return false; }
glm::vec2 KeloGameObj::GetPositionToPut(KeloGameObj*) { return k_NoPoint; }
glm::vec2 KeloGameObj::GetPositionToRay(KeloGameObj*) { return k_NoPoint; }
glm::vec3 KeloGameObj::GetRotationInPicking() { return k_NoRotation; }
glm::vec3 KeloGameObj::GetRotationOnHitSurface() { return k_NoRotation; }
glm::vec3 KeloGameObj::GetRotationOnSurface() { return k_NoRotation; }
void KeloGameObj::OnCompleteRotation() { m_isCompleteRotation = true; }

bool KeloGameObj::ContainChild(const KeloGameObj* obj) const {
  // This object or one of its active descendants: walked up from `obj`, every object below this
  // one on the way alive and active.
  if (!obj || !obj->IsAlive()) return false;
  const GameObject* self = GetGameObject();
  for (const GameObject* go = obj->GetGameObject(); go;) {
    if (go == self) return true;
    if (!go->IsAlive() || !go->ActiveSelf()) return false;
    const Transform* parent = go->GetTransform().Parent();
    go = parent ? parent->GetGameObject() : nullptr;
  }
  return false;
}

KeloGameObj* KeloGameObj::GetParent() const {
  Transform* parent = GetTransform().Parent();
  return parent ? parent->GetGameObject()->GetComponent<KeloGameObj>() : nullptr;
}

void KeloGameObj::StartRotating(const glm::vec3& rotation) {
  if (std::isinf(rotation.x)) return;
  if (glm::length(GetTransform().LocalEulerAngles() - rotation) < k_allowedDifference) return;
  m_isCompleteRotation = false;
  Ref<KeloGameObj> self(this);
  TweenEvents events;
  events.onComplete = [self] {
    if (KeloGameObj* k = self.Get()) k->OnCompleteRotation();
  };
  TweenLocalEulerAngles(GetGameObject(), rotation, 0.1f, std::move(events));
}

void KeloGameObj::QuestComplete() { QuestComplete(GetTransform().Position()); }

void KeloGameObj::QuestComplete(const glm::vec3& position) { ReportQuestGoal(m_questIdentity, position); }

ItemType KeloGameObj::TypeGameObject() const {
  return m_objectType == EGameObjType::Character ? ItemType::CHARACTER : ItemType::DECORATION;
}

std::string KeloGameObj::GameObjectName() const { return prefabObject.Name(); }

std::string KeloGameObj::Sprite() const {
  const Transform& t = GetTransform();
  if (t.ChildCount() > 0)
    if (auto* r = t.GetChild(0)->GetGameObject()->GetComponent<SpriteRenderer>()) return r->Sprite();
  if (auto* r = GetGameObject()->GetComponent<SpriteRenderer>()) return r->Sprite();
  return "";
}

void KeloGameObj::SetTypeGameObject(ItemType) { NotSupported(*this, "setting the item type"); }
void KeloGameObj::SetGameObjectName(const std::string&) { NotSupported(*this, "setting the item name"); }
void KeloGameObj::SetGameObjectPath(const std::string&) { NotSupported(*this, "setting the item path"); }
void KeloGameObj::SetSprite(const std::string&) { NotSupported(*this, "setting the item sprite"); }
void KeloGameObj::SetPrefabNameFromObj(const std::string&) { NotSupported(*this, "setting the template name"); }

void KeloGameObj::Destroy() { Engine::Get().Destroy(GetGameObject()); }

std::string KeloGameObj::KvsFile() const {
  Scene* scene = Engine::Get().ActiveScene();
  return (scene ? scene->Name() : std::string()) + SaveFile;
}

void KeloGameObj::SaveKvsData() {
  if (SaveStore* s = SaveSystem::Current()) s->Save(Name(), GetGameObject()->ActiveSelf(), KvsFile());
}

void KeloGameObj::LoadKvsData() {
  SaveStore* s = SaveSystem::Current();
  if (!s) return;
  if (std::optional<bool> active = s->TryLoad<bool>(Name(), KvsFile())) GetGameObject()->SetActive(*active);
}

// Picking ----------------------------------------------------------------------------------------

KeloGameObj* KeloGameObj::FindRootObj(KeloGameObj* obj) {
  if (!obj) return nullptr;
  KeloGameObj* current = obj;
  for (Transform* p = current->GetTransform().Parent(); p; p = p->Parent()) {
    KeloGameObj* k = p->GetGameObject()->GetComponent<KeloGameObj>();
    if (!k) break;
    current = k;
  }
  return current;
}

KeloGameObj* KeloGameObj::ObjectOfCollider(Collider2D* collider) {
  if (!collider) return nullptr;
  GameObject* go = collider->GetGameObject();
  if (KeloGameObj* k = go->GetComponent<KeloGameObj>()) return k;
  if (go->CompareTag(k_Tag_TapCollider)) return go->GetComponentInParent<KeloGameObj>();
  return nullptr;
}

namespace {
// The lists a pick works in, kept from one pick to the next so a pick allocates nothing once
// warm. Picks run on the main thread and never nest.
struct PickLists {
  std::vector<KeloGameObj*> objs, rootOf, roots, candidates;
};
PickLists& Lists() {
  static thread_local PickLists lists;
  return lists;
}
}  // namespace

KeloGameObj* KeloGameObj::FindObjWithMaxOrder(const std::vector<RaycastHit2D>& hits) {
  std::vector<KeloGameObj*>& objs = Lists().objs;
  objs.clear();
  for (const RaycastHit2D& hit : hits) {
    if (!hit.collider || !hit.collider->Enabled()) continue;
    if (KeloGameObj* k = ObjectOfCollider(hit.collider)) objs.push_back(k);
  }
  return FindObjWithMaxOrder(objs);
}

KeloGameObj* KeloGameObj::FindObjWithMaxOrder(const std::vector<KeloGameObj*>& objs) {
  if (objs.size() == 1) return objs.front();
  // Roots stay in the order first seen; each keeps its hit objects in list order.
  PickLists& lists = Lists();
  std::vector<KeloGameObj*>& rootOf = lists.rootOf;
  std::vector<KeloGameObj*>& roots = lists.roots;
  rootOf.assign(objs.size(), nullptr);
  roots.clear();
  for (size_t i = 0; i < objs.size(); ++i) {
    if (!objs[i]) continue;
    rootOf[i] = FindRootObj(objs[i]);
    if (std::find(roots.begin(), roots.end(), rootOf[i]) == roots.end()) roots.push_back(rootOf[i]);
  }
  if (roots.empty()) return nullptr;
  KeloGameObj* root = FindObjWithMaxOrderInRoots(roots);
  if (!root) return nullptr;
  std::vector<KeloGameObj*>& candidates = lists.candidates;
  candidates.clear();
  for (size_t i = 0; i < objs.size(); ++i)
    if (rootOf[i] == root) candidates.push_back(objs[i]);
  KeloGameObj* current = root;
  while (candidates.size() > 1) {
    KeloGameObj* next = FindObjInChildWithMaxOrder(current, candidates);
    // No child of the current object holds a candidate (several colliders of one object, say):
    // the current object is the answer.
    if (!next) return current;
    current = next;
    std::erase_if(candidates, [current](KeloGameObj* c) { return !current->ContainChild(c); });
  }
  return candidates.size() == 1 ? candidates.front() : root;
}

KeloGameObj* KeloGameObj::FindObjWithMaxOrderInRoots(const std::vector<KeloGameObj*>& roots) {
  int best = k_MinOrder;
  KeloGameObj* choice = nullptr;
  for (KeloGameObj* root : roots) {
    if (!root) continue;
    auto* gso = root->GetGameObject()->GetComponent<GroupSortingOrder>();
    const int value = gso ? gso->GetCurrentSortingOrder() : best;
    if (value >= best) choice = root;
    if (value > best) best = value;
  }
  return choice;
}

KeloGameObj* KeloGameObj::FindObjInChildWithMaxOrder(KeloGameObj* obj, const std::vector<KeloGameObj*>& candidates) {
  if (!obj || obj->GetTransform().ChildCount() == 0) return nullptr;
  int best = k_MinOrder;
  KeloGameObj* choice = nullptr;
  for (Transform* child : obj->GetTransform().Children()) {
    GameObject* go = child->GetGameObject();
    KeloGameObj* k = go->GetComponent<KeloGameObj>();
    auto* gso = go->GetComponent<GroupSortingOrder>();
    if (!k || !gso) continue;
    const bool holdsCandidate =
        std::any_of(candidates.begin(), candidates.end(), [k](KeloGameObj* c) { return k->ContainChild(c); });
    if (!holdsCandidate) continue;
    const int order = gso->GetCurrentSortingOrder();
    if (order >= best) {
      best = order;
      choice = k;
    }
  }
  return choice;
}

}  // namespace pt
