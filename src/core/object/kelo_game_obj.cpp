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
// Where a root's order comes from: none (it ties with the best so far) or its group's order.
struct RootOrder {
  bool has = false;
  const SortingGroup* group = nullptr;
  int Value(int best) const { return has ? (group ? group->SortingOrder() : 0) : best; }
};

// The lists a pick works in, kept from one pick to the next so a pick allocates nothing once
// warm. Picks run on the main thread and never nest.
struct PickLists {
  std::vector<KeloGameObj*> objs, rootOf, roots, candidates;
  std::vector<RootOrder> rootOrderOf, rootOrders;
};
PickLists& Lists() {
  static thread_local PickLists lists;
  return lists;
}

// What a pick needs of a collider: the object it stands for, that object's root, whether the
// root has an order and the group it reads it from. They follow from the objects' make-up alone,
// so they are kept by collider id for as long as the make-up stays the same, and a pick reads no
// components per hit.
struct PickEntry {
  const Collider2D* collider = nullptr;
  uint64_t version = 0;
  KeloGameObj* obj = nullptr;
  KeloGameObj* root = nullptr;
  bool rootHasOrder = false;
  const SortingGroup* rootGroup = nullptr;
};
// Ids only grow; colliders made past this many in one run are worked out on every pick.
constexpr uint32_t kMaxKeptColliders = 1u << 18;

const PickEntry* KeptEntryOf(Collider2D* c) {
  static thread_local std::vector<PickEntry> entries;
  const uint32_t id = c->Id().value;
  if (!id || id >= kMaxKeptColliders) return nullptr;
  if (id >= entries.size()) entries.resize(std::max<size_t>(id + 1, entries.size() * 2));
  PickEntry& e = entries[id];
  const uint64_t version = Object::StructureVersion();
  if (e.collider != c || e.version != version) {
    e.collider = c;
    e.version = version;
    e.obj = KeloGameObj::ObjectOfCollider(c);
    e.root = KeloGameObj::FindRootObj(e.obj);
    const GroupSortingOrder* order = e.root ? e.root->GetGameObject()->GetComponent<GroupSortingOrder>() : nullptr;
    e.rootHasOrder = order != nullptr;
    e.rootGroup = order ? order->Group() : nullptr;
  }
  return &e;
}

RootOrder OrderOf(KeloGameObj* root) {
  const GroupSortingOrder* order = root ? root->GetGameObject()->GetComponent<GroupSortingOrder>() : nullptr;
  return {order != nullptr, order ? order->Group() : nullptr};
}

// The root drawn in front among `roots` (later roots win ties; one without an order ties with
// the best so far), each with its order component beside it.
KeloGameObj* FrontRoot(const std::vector<KeloGameObj*>& roots, const std::vector<RootOrder>& orders) {
  int best = k_MinOrder;
  KeloGameObj* choice = nullptr;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!roots[i]) continue;
    const int value = orders[i].Value(best);
    if (value >= best) choice = roots[i];
    if (value > best) best = value;
  }
  return choice;
}

// The picking rule over `objs` (no nulls, more than one), each with its root and root order.
KeloGameObj* PickAmong(PickLists& lists) {
  const std::vector<KeloGameObj*>& objs = lists.objs;
  std::vector<KeloGameObj*>& roots = lists.roots;
  std::vector<RootOrder>& rootOrders = lists.rootOrders;
  roots.clear();
  rootOrders.clear();
  // Roots stay in the order first seen; each keeps its hit objects in list order.
  for (size_t i = 0; i < objs.size(); ++i) {
    if (std::find(roots.begin(), roots.end(), lists.rootOf[i]) != roots.end()) continue;
    roots.push_back(lists.rootOf[i]);
    rootOrders.push_back(lists.rootOrderOf[i]);
  }
  KeloGameObj* root = FrontRoot(roots, rootOrders);
  if (!root) return nullptr;
  std::vector<KeloGameObj*>& candidates = lists.candidates;
  candidates.clear();
  for (size_t i = 0; i < objs.size(); ++i)
    if (lists.rootOf[i] == root) candidates.push_back(objs[i]);
  KeloGameObj* current = root;
  while (candidates.size() > 1) {
    KeloGameObj* next = KeloGameObj::FindObjInChildWithMaxOrder(current, candidates);
    // No child of the current object holds a candidate (several colliders of one object, say):
    // the current object is the answer.
    if (!next) return current;
    current = next;
    std::erase_if(candidates, [current](KeloGameObj* c) { return !current->ContainChild(c); });
  }
  return candidates.size() == 1 ? candidates.front() : root;
}
}  // namespace

KeloGameObj* KeloGameObj::FindObjWithMaxOrder(const std::vector<RaycastHit2D>& hits) {
  PickLists& lists = Lists();
  lists.objs.clear();
  lists.rootOf.clear();
  lists.rootOrderOf.clear();
  for (const RaycastHit2D& hit : hits) {
    if (!hit.collider || !hit.collider->Enabled()) continue;
    KeloGameObj* obj = nullptr;
    KeloGameObj* root = nullptr;
    RootOrder order;
    if (const PickEntry* e = KeptEntryOf(hit.collider)) {
      obj = e->obj;
      root = e->root;
      order = {e->rootHasOrder, e->rootGroup};
    } else if ((obj = ObjectOfCollider(hit.collider))) {
      root = FindRootObj(obj);
      order = OrderOf(root);
    }
    if (!obj) continue;
    lists.objs.push_back(obj);
    lists.rootOf.push_back(root);
    lists.rootOrderOf.push_back(order);
  }
  if (lists.objs.empty()) return nullptr;
  if (lists.objs.size() == 1) return lists.objs.front();
  return PickAmong(lists);
}

KeloGameObj* KeloGameObj::FindObjWithMaxOrder(const std::vector<KeloGameObj*>& objs) {
  if (objs.size() == 1) return objs.front();
  PickLists& lists = Lists();
  lists.objs.clear();
  lists.rootOf.clear();
  lists.rootOrderOf.clear();
  for (KeloGameObj* obj : objs) {
    if (!obj) continue;
    KeloGameObj* root = FindRootObj(obj);
    lists.objs.push_back(obj);
    lists.rootOf.push_back(root);
    lists.rootOrderOf.push_back(OrderOf(root));
  }
  if (lists.objs.empty()) return nullptr;
  return PickAmong(lists);
}

KeloGameObj* KeloGameObj::FindObjWithMaxOrderInRoots(const std::vector<KeloGameObj*>& roots) {
  std::vector<RootOrder> orders;
  orders.reserve(roots.size());
  for (KeloGameObj* root : roots) orders.push_back(OrderOf(root));
  return FrontRoot(roots, orders);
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
