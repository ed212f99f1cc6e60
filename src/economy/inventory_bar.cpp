/*
 * Keeps one character bar alive across scene loads and carries characters between rooms on it.
 * Adding a character parents it to the bar, records its former place and empties its hands; the
 * per-frame update then sorts the riders by x and sets them in a row from the bar's position, so x
 * alone decides their order. Removing one undoes the parent, the scale and the place. Scrolling
 * moves only the bar, and the riders follow. The button handlers at the end show and hide the bar
 * and the bag panel, each of which hides the other when it opens.
 */
#include "economy/inventory_bar.h"

#include "characters/character_manager.h"
#include "characters/character_obj.h"
#include "core/input/touch_event_manager.h"
#include "core/object/group_sorting_order.h"
#include "core/persistence/object_save_mgr.h"
#include "core/placement/drag_stuff.h"
#include "economy/inventory.h"
#include "economy/lock_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/input/input.h"
#include "platform/input/pan_zoom_camera.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <limits>

namespace pt {

// The bar ------------------------------------------------------------------------------------------------

void InventoryBar::Awake() {
  // A second bar stops here, before it subscribes to scene events or replaces the shared instance,
  // so the first one stays the registered bar.
  if (InventoryBar* other = s_instance.Get(); other && other != this) {
    Engine::Get().Destroy(GetGameObject());
    return;
  }
  s_instance.Reset(this);
  SetObjectType(EGameObjType::None);
  Engine& engine = Engine::Get();
  GetTransform().SetParent(nullptr);
  if (GetGameObject()->GetScene() && !GetGameObject()->GetScene()->IsPersistent()) engine.DontDestroyOnLoad(GetGameObject());
  // The bar outlives each room's camera, so it looks for the new one after every load. On unload
  // it hides, so the next scene starts with the bar out of view.
  engine.SceneLoaded().Add([this](Scene*) { FindCamera(); }, this);
  engine.SceneUnloaded().Add([this](Scene*) { InventoryShow(false); }, this);
  FindCamera();
  GetTransform().SetPosition(_infinityPosition);
  m_shown = false;
  CharacterBar::Set(this);
}

void InventoryBar::Start() {
  KeloGameObj::Start();
  CharacterManager::GetInstance()->SetScaleInventoryCharacter(_scaleRate);
}

void InventoryBar::OnDestroy() {
  // A duplicate destroyed in Awake also ends up here and must not clear the registration of the
  // bar that stays.
  if (s_instance.Get() != this) return;
  s_instance.Reset();
  if (CharacterBar::Get() == this) CharacterBar::Set(nullptr);
}

void InventoryBar::FindCamera() {
  GameObject* go = Engine::Get().FindWithTag("MainCamera");
  cam.Reset(go ? go->GetComponent<PanZoomCamera>() : nullptr);
}

void InventoryBar::Update() {
  // Forced again every frame, so a change made elsewhere to the bar's order lasts no longer than
  // the next update.
  if (GroupSortingOrder* order = GetGameObject()->GetComponent<GroupSortingOrder>())
    order->ForceSortingOrder(true, INVENTORY_SORTING_ORDER);
  UpdateCharacter();
}

void InventoryBar::Despatch(const std::any& msg) {
  const auto m = AsMsgType(msg);
  if (!m) return;
  if (*m == EMsgType::Touch) is_Touching = true;
  if (*m == EMsgType::Release) is_Touching = false;
}

bool InventoryBar::IsBarCollider(const Collider2D& collider) const {
  // Riders are parented to the bar, so their colliders pass this test as well as the bar's own.
  return collider.GetTransform().IsChildOf(&GetTransform());
}

bool InventoryBar::IsLetGoOnBar(const CharacterObj& character) const {
  const BoxCollider2D* plank = GetGameObject()->GetComponent<BoxCollider2D>();
  if (!m_shown || !plank || !plank->IsActiveAndEnabled()) return false;
  const Bounds b = plank->GetBounds();
  const glm::vec2 feet(character.GetTransform().Position());
  // The band extends only the top: with the plank's top at y 2.0, feet at 2.5 still count and feet
  // at 2.6 do not. The bottom and the sides are exact, edges included.
  return feet.x >= b.min.x && feet.x <= b.max.x && feet.y >= b.min.y && feet.y <= b.max.y + k_FeetBand;
}

std::vector<CharacterObj*> InventoryBar::InventoryCharacters() const {
  std::vector<CharacterObj*> list = CharacterManager::GetInstance()->GetInventoryCharacterList();
  // A stable sort keeps riders with equal x in the manager's order, so they do not swap places
  // from frame to frame.
  std::stable_sort(list.begin(), list.end(), [](const CharacterObj* a, const CharacterObj* b) {
    return a->GetTransform().Position().x < b->GetTransform().Position().x;
  });
  return list;
}

void InventoryBar::UpdateCharacter() {
  // With the bar at x 0, three riders stand at 0, 4 and 8. The first rider always takes the bar's
  // own position, which is why moving the bar scrolls the whole row.
  glm::vec3 at = GetTransform().Position();
  for (CharacterObj* c : InventoryCharacters()) {
    c->GetTransform().SetPosition(at);
    at += _offset;
    UpdateCharacterSortingOrder(*c);
    if (LockSystem* lock = c->GetGameObject()->GetComponent<LockSystem>()) lock->UpdateLockState();
  }
}

void InventoryBar::UpdateCharacterSortingOrder(CharacterObj& character) {
  if (GroupSortingOrder* order = character.GetGameObject()->GetComponent<GroupSortingOrder>())
    order->ForceSortingOrder(true, k_CharacterSortingOrder);
}

void InventoryBar::AddCharacter(CharacterObj& character) {
  Transform& t = character.GetTransform();
  // Must be read before SetPlaceOn below overwrites it with Inventory; RemoveCharacter falls back
  // on it outside a room.
  m_placeBeforeBar[character.Name()] = character.GetPlaceOn();
  t.SetParent(&GetTransform());
  const glm::vec3 p = t.Position();
  // Only y is snapped to the bar. The x where the character was let go is kept, because the next
  // UpdateCharacter sorts by it: dropped at 5 among riders at 0, 4 and 8, it becomes the third and
  // the last one moves to 12.
  t.SetPosition(glm::vec3(p.x, GetTransform().Position().y, p.z));
  t.SetLocalScale(_scaleRate);
  character.SetPlaceOn(EPlaceOn::Inventory);
  // The bar places it: the release that brought it here must not go on to find it a floor.
  character.SetActiveFall(false);
  TakeItemsOutHand(character);
  CharacterManager* manager = CharacterManager::GetInstance();
  // The list is rebuilt only when the manager does not already know this very object under its
  // name.
  if (manager->GetCharacterObjByName(character.Name()) != &character) manager->UpdateCharacterList();
}

void InventoryBar::RemoveCharacter(CharacterObj& character) {
  Transform& t = character.GetTransform();
  t.SetParent(nullptr);
  t.SetLocalScale(glm::vec3(1.0f));
  const Scene* active = Engine::Get().ActiveScene();
  // The place comes from the active scene's name; a scene whose name gives no place, or gives
  // Inventory, takes the fallback below.
  std::optional<EPlaceOn> place = PlaceFromName(active ? active->Name() : std::string());
  if (!place || *place == EPlaceOn::Inventory) {
    // Only rooms show the bar; elsewhere the character keeps the room it came from.
    const auto it = m_placeBeforeBar.find(character.Name());
    // Room1 is the last resort, for a character with no recorded place.
    place = it != m_placeBeforeBar.end() ? it->second : EPlaceOn::Room1;
    log::Warning(character.Name() + ": taken out of the bar outside a room; it keeps its place " +
                 std::string(PlaceName(*place)));
  }
  character.SetPlaceOn(*place);
  character.SetActiveFall(true);
  m_placeBeforeBar.erase(character.Name());
}

void InventoryBar::TakeItemsOutHand(CharacterObj& character) {
  struct Hand {
    GameObject* obj;
    bool left;
  };
  // Both hands are read into the list before either is emptied, so putting down the left object
  // cannot affect which right object is handled.
  for (const Hand& h : {Hand{character.GetPickUpObjectL(), true}, Hand{character.GetPickUpObjectR(), false}}) {
    if (!h.obj) continue;
    const Ref<GameObject> obj(h.obj);
    if (h.left)
      character.PickDownObjectL(h.obj);
    else
      character.PickDownObjectR(h.obj);
    // The state is cleared only when it belongs to the hand being emptied; a PickUpR state
    // survives the left hand's turn and is cleared in the right hand's.
    if (character.GetCharacterState() == (h.left ? ECharacterStates::PickUpL : ECharacterStates::PickUpR))
      character.SetCharacterState(ECharacterStates::None);
    StartRoutine(this, MoveObjIntoRoom(obj));
  }
}

Routine InventoryBar::MoveObjIntoRoom(Ref<GameObject> obj) {
  if (GameObject* go = obj.Get()) {
    // Takes the name off the save manager's destroyed list, since the object is coming back to the
    // room. The scale is reset because the object may have been held by a character already shrunk
    // to 0.8.
    ObjectSaveMgr::Instance()->RemoveDestroyedObj(go->Name());
    go->GetTransform().SetLocalScale(glm::vec3(1.0f));
  }
  co_await EndOfFrame();
  // The object may have been destroyed during the wait, so the reference is resolved again instead
  // of keeping the earlier pointer.
  GameObject* go = obj.Get();
  if (!go) co_return;
  DragStuff* drag = go->GetComponent<DragStuff>();
  KeloGameObj* k = go->GetComponent<KeloGameObj>();
  // The position is put back before the object is registered, because AddCreatedObj is handed its
  // transform.
  if (drag) drag->ResetPositionOnRelease();
  // A thing made in play left the room's made list when the hand took it; back on the floor it is
  // the room's again, or it would be gone on the next visit.
  if (k && !k->GetPathObject().empty() && go->Name().find(ObjectSaveMgr::k_save_created_ext_name) != std::string::npos)
    ObjectSaveMgr::Instance()->AddCreatedObj(go->Name(), k->GetPathObject(), &go->GetTransform());
  if (!drag || !k) co_return;
  // Falling is switched on before the release is reported, so the release finds the object free to
  // fall. With no touch manager the drag component is told directly.
  k->SetActiveFall(true);
  if (TouchEventManager* touch = TouchEventManager::instance())
    touch->ForceRegisterRelease(drag, true);
  else
    drag->OnRelease();
}

void InventoryBar::EnableCameraPan(bool status) {
  // The camera reference can be empty after a scene change, so one more search is made; without a
  // camera the call does nothing.
  if (!cam) FindCamera();
  if (PanZoomCamera* c = cam.Get()) c->SetPanByDrag(status);
}

// Panning is off while the bar is shown, so a finger dragged along the bar scrolls it without also
// moving the room. Hiding always turns panning back on, even if the bar was hidden already.
void InventoryBar::InventoryShow(bool status, glm::vec3 screenPosition) {
  if (!status) {
    EnableCameraPan(true);
    GetTransform().SetPosition(_infinityPosition);
    m_shown = false;
    return;
  }
  EnableCameraPan(false);
  glm::vec3 at = screenPosition;
  if (Camera* camera = Camera::Main()) at = camera->ScreenToWorldPoint(glm::vec3(screenPosition.x, screenPosition.y, 0.0f));
  at.z = 0.0f;
  GetTransform().SetPosition(at);
  Inventory::HideInventory();
  m_shown = true;
}

int InventoryBar::RoomToInterger(std::string_view roomName) {
  // "Room12b3" gives 12: the letters are skipped and reading stops at the b. A name without digits
  // gives -1.
  size_t i = 0;
  while (i < roomName.size() && !std::isdigit(static_cast<unsigned char>(roomName[i]))) ++i;
  if (i == roomName.size()) return -1;
  long long value = 0;
  for (; i < roomName.size() && std::isdigit(static_cast<unsigned char>(roomName[i])); ++i) {
    value = value * 10 + (roomName[i] - '0');
    // Checked after each digit, so the wider type never overflows; a number too large for an int
    // gives -1 as well.
    if (value > std::numeric_limits<int>::max()) return -1;
  }
  return static_cast<int>(value);
}

void InventoryBar::OnTriggerEnter2D(Collider2D* other) {
  if (!other) return;
  CharacterObj* c = CharacterObj::GetSelf(other->GetGameObject());
  const DragStuff* drag = c ? c->GetGameObject()->GetComponent<DragStuff>() : nullptr;
  if (drag && drag->GetDragg()) UpdateCharacterSortingOrder(*c);
}

void InventoryBar::OnTriggerStay2D(Collider2D* other) {
  if (!other) return;
  const CharacterObj* c = CharacterObj::GetSelf(other->GetGameObject());
  // Skips characters parented to something other than the bar; those in the bar and those without
  // a parent go on.
  if (!c || (c->GetPlaceOn() != EPlaceOn::Inventory && c->GetTransform().Parent() != nullptr)) return;
  // Several pairs stay every step; one new list a frame is enough.
  const uint64_t frame = Engine::Get().GetTime().frameCount;
  if (frame == m_listRefreshFrame) return;
  m_listRefreshFrame = frame;
  CharacterManager::GetInstance()->UpdateCharacterList();
}

void InventoryBar::DumpState(nlohmann::json& out) const {
  out["shown"] = m_shown;
  nlohmann::json names = nlohmann::json::array();
  for (const CharacterObj* c : InventoryCharacters()) names.push_back(c->Name());
  out["characters"] = std::move(names);
}

// Scrolling -------------------------------------------------------------------------------------------------

float InventoryDrag::ClampScroll(float dx, float firstX, float lastX, float L, float R) {
  // The step is either kept whole or dropped, never shortened. With L = -10 the limit is -6: a
  // first character at -7 may move by 0.5 but not by 1. A lone character at 0 between edges -10
  // and 10 cannot be scrolled either way, as both limits are already passed.
  if ((dx > 0.0f && firstX + dx >= L + k_EdgeMargin) || (dx < 0.0f && lastX + dx <= R - k_EdgeMargin)) return 0.0f;
  return dx;
}

bool InventoryDrag::OnTouch() {
  m_isTouching = true;
  // Marks that there is no earlier point, so the first Update of a touch records the finger
  // without moving the bar; otherwise it would jump by the distance from the last touch.
  m_lastInput = resetInput;
  if (InventoryBar* bar = GetGameObject()->GetComponent<InventoryBar>()) bar->Despatch(EMsgType::Touch);
  return true;
}

bool InventoryDrag::OnRelease() {
  m_isTouching = false;
  m_lastInput = resetInput;
  if (InventoryBar* bar = GetGameObject()->GetComponent<InventoryBar>()) bar->Despatch(EMsgType::Release);
  return true;
}

void InventoryDrag::Update() {
  if (!m_isTouching) return;
  Camera* camera = Camera::Main();
  Input& input = Engine::Get().GetInput();
  if (!camera || input.TouchCount() != 1) return;
  const glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(input.GetTouch(0).position, 0.0f));
  float dx = m_lastInput == resetInput ? 0.0f : world.x - m_lastInput.x;
  m_lastInput = glm::vec2(world);
  InventoryBar* bar = GetGameObject()->GetComponent<InventoryBar>();
  if (!bar) return;
  const std::vector<CharacterObj*> chars = bar->InventoryCharacters();
  // The list is sorted by x, so front and back are the outermost riders. An empty bar has nothing
  // to keep on screen and moves unclamped.
  if (!chars.empty()) {
    const float L = camera->ViewportToWorldPoint(glm::vec3(0.0f)).x;
    const float R = camera->ViewportToWorldPoint(glm::vec3(1.0f, 0.0f, 0.0f)).x;
    dx = ClampScroll(dx, chars.front()->GetTransform().Position().x, chars.back()->GetTransform().Position().x, L, R);
  }
  if (dx != 0.0f) bar->GetTransform().SetPosition(bar->GetTransform().Position() + glm::vec3(dx, 0.0f, 0.0f));
}

// Buttons -----------------------------------------------------------------------------------------------------

void InventoryUIEvent::Start() {
  if (Button* b = GetGameObject()->GetComponent<Button>()) b->OnClick().Add([this] { OnClick(); }, this);
}

glm::vec3 InventoryUIEvent::BarScreenPosition() const {
  const RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  if (!rt) return glm::vec3(0.0f);
  // From the button's middle: its right edge, two thirds of its height up, just above its top.
  const UiRect r = rt->ScreenRect();
  const glm::vec2 c = r.Center();
  // A button 120 wide and 90 high centred at (400, 100) gives (460, 160), 15 above its top edge at
  // 145.
  return glm::vec3(c.x + r.Size().x * 0.5f, c.y + r.Size().y * (2.0f / 3.0f), 0.0f);
}

void InventoryUIEvent::OnClick() {
  InventoryBar* bar = InventoryBar::GetInstance();
  if (!bar) return;
  // Hidden by a drag toward the bag or the bag's button, the bar shows again at the first click.
  ShowBar = !bar->IsShown();
  bar->InventoryShow(ShowBar, BarScreenPosition());
}

void InventoryBagUIEvent::Start() {
  if (Button* b = GetGameObject()->GetComponent<Button>()) b->OnClick().Add([this] { OnClick(); }, this);
}

void InventoryBagUIEvent::OnClick() {
  Inventory* panel = Inventory::GetInstance();
  if (Inventory::IsInventoryShown() && panel && panel->Mode() == Inventory::MODE::SHOP) {
    // The panel shows the shop: the bag's button turns it back to the bag.
    Inventory::isAvailableToAddItem = true;
    // The panel is already enabled, so OnEnable does not run and the flag is set by hand. It is
    // set before opening because opening a nearly full bag clears it again.
    panel->OpenInventoryBag();
    return;
  }
  if (Inventory::IsInventoryShown()) {
    Inventory::HideInventory();
    return;
  }
  Inventory::ShowInventory();
  DragZonePushToInventory::UpdateCharacerBar();
}

}  // namespace pt
