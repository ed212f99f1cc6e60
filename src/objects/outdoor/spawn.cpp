/*
 * Makes objects from templates at run time, either under a single touch or at a given point, and
 * hands them to the save manager. SpawnIntoFinger runs the full path: the counter is asked first,
 * the object is created and tested by the request's accept function, and only a kept one is
 * counted, queued for dragging and registered. SpawnAt shares the naming, the test and the
 * registration but never looks at the counter.
 */
#include "objects/outdoor/spawn.h"

#include "core/object/kelo_game_obj.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "core/placement/drag_stuff.h"
#include "economy/object_amount.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace pt {
namespace {

Routine ForceIntoFingerAtEndOfFrame(Ref<GameObject> thing) {
  // By the end of the frame the new thing has started, so its drag behaviour can take the finger.
  co_await EndOfFrame();
  // Resolved only after the wait, since the object may have been destroyed in the meantime; one
  // without DragStuff is simply left where it was made.
  if (GameObject* go = thing.Get())
    if (DragStuff* drag = go->GetComponent<DragStuff>()) drag->ForceTouchRegister();
}

std::string BaseNameOf(const SpawnRequest& req) {
  if (!req.baseName.empty()) return req.baseName;
  // The part after the last slash: "props/fish/Carp" gives "Carp", and a path with no slash is
  // used whole.
  const size_t slash = req.path.find_last_of('/');
  return slash == std::string::npos ? req.path : req.path.substr(slash + 1);
}

// Keeps `go` when the request accepts it; otherwise destroys it and answers nullptr.
GameObject* Accepted(const SpawnRequest& req, GameObject* go, const std::string& who) {
  if (!go) return nullptr;
  if (req.accept && !req.accept(go)) {
    log::Warning(who + ": " + req.path + " is not what it hands out");
    Engine::Get().Destroy(go);
    return nullptr;
  }
  return go;
}

void Register(const SpawnRequest& req, GameObject* go) {
  std::string path = req.path;
  if (req.registerOwnPath)
    if (const KeloGameObj* k = go->GetComponent<KeloGameObj>(); k && !k->GetPathObject().empty())
      path = k->GetPathObject();
  if (ObjectSaveMgr* mgr = ObjectSaveMgr::Instance()) mgr->AddCreatedObj(go->Name(), path, &go->GetTransform());
}

}  // namespace

GameObject* MakeUnderFinger(const std::string& path, const std::string& baseName, glm::vec3 fallback,
                            const std::string& separator) {
  glm::vec3 at = fallback;
  const Input& in = Engine::Get().GetInput();
  // Exactly one touch is required; with none, or with two or more, the object is made at the
  // fallback point.
  if (Camera* cam = Camera::Main(); cam && in.TouchCount() == 1) {
    at = cam->ScreenToWorldPoint(glm::vec3(in.GetTouch(0).position, 0.0f));
    at.z = 0.0f;
  }
  return ObjectCreatorMgr::CreateNamed(path, ObjectCreatorMgr::CreatedName(baseName, separator), &at);
}

void ForceIntoFinger(Behaviour& owner, GameObject* go) {
  if (go) StartRoutine(&owner, ForceIntoFingerAtEndOfFrame(Ref<GameObject>(go)));
}

GameObject* SpawnIntoFinger(Behaviour& owner, const SpawnRequest& req, const std::string& who) {
  if (!ObjectAmount::CanMake(req.amount)) return nullptr;
  GameObject* go = Accepted(req, MakeUnderFinger(req.path, BaseNameOf(req), req.fallback, req.separator), who);
  if (!go) return nullptr;
  // Counted after the acceptance test, so a rejected object uses up none of the counter.
  if (req.amount) req.amount->Plus(1);
  ForceIntoFinger(owner, go);
  Register(req, go);
  return go;
}

GameObject* SpawnAt(const SpawnRequest& req, glm::vec3 at, const std::string& who) {
  const std::string name = ObjectCreatorMgr::CreatedName(BaseNameOf(req), req.separator);
  GameObject* go = Accepted(req, ObjectCreatorMgr::CreateNamed(req.path, name, &at), who);
  if (go) Register(req, go);
  return go;
}

}  // namespace pt
