/*
 * Keeps a saved list of things taken from the room and shows each as a picture in a bag slot.
 * AddItem turns a room object into an entry (template path and name), saves the list and adds a
 * picture; enabling the panel reads the list again and rebuilds slots and pictures, and disabling
 * it clears them but not the entries. Dragging a picture goes through OnBeginDrag, a possible
 * OnDrop and OnEndDrag, which either has Inventory::TakeOut make the object again or sends the
 * picture home. A picture's object name is its link to its entry, so the two must stay equal.
 */
#include "economy/inventory.h"

#include "characters/character_manager.h"
#include "core/input/touch_event_manager.h"
#include "core/object/constant.h"
#include "core/object/kelo_game_obj.h"
#include "core/object/registries.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "economy/inventory_bar.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/input/pan_zoom_camera.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pt {

namespace {

const std::string& BagKey() {
  // Built at first use and kept for the whole run, so the returned reference stays valid.
  static const std::string key(Constant::RMS_ITEM_IN_BAG);
  return key;
}

// The room's named-object registry, when the room has one (none is made just to ask).
ReferrenceObjsManager* Registry() {
  if (ReferrenceObjsManager::HasInstance()) return ReferrenceObjsManager::Instance();
  Engine* engine = Engine::Current();
  return engine && engine->FindObjectOfType<ReferrenceObjsManager>(true) ? ReferrenceObjsManager::Instance() : nullptr;
}

GameObject* FindRegistered(const std::string& name) {
  ReferrenceObjsManager* r = Registry();
  return r ? r->Find(name) : nullptr;
}

// Enters `go` under `name` in the room's registry, replacing an entry of that name.
void RegisterNamed(const std::string& name, GameObject* go) {
  // A null object changes nothing, so Awake may pass a drop zone that was not set.
  if (!go) return;
  ReferrenceObjsManager* r = ReferrenceObjsManager::Instance();
  for (NamedRefObj& e : r->refObjects)
    if (e.name == name) {
      e.go.Reset(go);
      return;
    }
  NamedRefObj entry;
  entry.name = name;
  entry.go.Reset(go);
  r->refObjects.push_back(std::move(entry));
}

// The template's name from its path: "Prefabs/Kitchen/GlassAndCups/Glass" gives "Glass".
std::string TemplateName(const std::string& path) { return TemplateRef{path}.Name(); }

// What a renderer-carrying object shows: its first child's sprite renderer when it has children
// and that renderer exists, otherwise its own.
std::string SpriteShownBy(const GameObject& go) {
  const Transform& t = go.GetTransform();
  if (t.ChildCount() > 0)
    if (const auto* r = t.GetChild(0)->GetGameObject()->GetComponent<SpriteRenderer>()) return r->Sprite();
  if (const auto* r = go.GetComponent<SpriteRenderer>()) return r->Sprite();
  // Empty means that no picture is known; AddPicture then keeps the sprite and size its template
  // came with.
  return std::string();
}

// An object made from the bag lets itself go once its drag behaviour has started, so it drops onto
// whatever lies below.
Routine ReleaseOnceStarted(Ref<GameObject> made) {
  co_await EndOfFrame();
  // The object is held through a Ref across the wait, so one destroyed in the meantime reads as
  // null here and the routine just ends.
  GameObject* go = made.Get();
  DragStuff* drag = go ? go->GetComponent<DragStuff>() : nullptr;
  if (!drag) co_return;
  if (KeloGameObj* k = go->GetComponent<KeloGameObj>()) k->SetActiveFall(true);
  // The release goes through the touch manager when there is one; otherwise the drag behaviour is
  // told directly, so the object is let go either way.
  if (TouchEventManager* touch = TouchEventManager::instance())
    touch->ForceRegisterRelease(drag, true);
  else
    drag->OnRelease();
}

}  // namespace

void to_json(nlohmann::json& j, const ItemDataSave& d) {
  // These key names must match the ones from_json reads, or entries already saved would come back
  // empty.
  j = nlohmann::json{{"prefabPath", d.prefabPath}, {"objNameInRoom", d.objNameInRoom}};
}

void from_json(const nlohmann::json& j, ItemDataSave& d) {
  // Anything but an object is refused here, while a missing key below only gives an empty string.
  // A key that holds something other than a string still throws, from value().
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a bag entry is an object", &j);
  d.prefabPath = j.value("prefabPath", std::string());
  d.objNameInRoom = j.value("objNameInRoom", std::string());
}

// The panel ------------------------------------------------------------------------------------------

Inventory* Inventory::GetInstance() {
  // s_instance is set in Awake, so a panel that has not woken yet is found only by the search
  // below.
  if (Inventory* i = s_instance.Get()) return i;
  Engine* engine = Engine::Current();
  return engine ? engine->FindObjectOfType<Inventory>(true) : nullptr;
}

// The two constants are joined as they stand, so a separator between directory and file name has
// to be part of one of them.
std::string Inventory::BagFile() { return std::string(k_directoryNameItemBag) + k_fileNameItemBag; }

void Inventory::ReadFields(FieldReader& r) {
  r.Field("scrollRectInventory", scrollRectInventory);
  r.Field("prefabSlot", prefabSlot);
  r.Field("prefabItemInventory", prefabItemInventory);
  r.Field("prefabSlotShopInventory", prefabSlotShopInventory);
  r.Field("_zoneDropItem", _zoneDropItem);
  r.Field("_shownAtStart", _shownAtStart);
}

void Inventory::Awake() {
  s_instance.Reset(this);
  DragStuff::SetInventoryBag(this);
  if (!scrollRectInventory) scrollRectInventory.Reset(GetGameObject()->GetComponent<ScrollRect>());
  // Without a ScrollRect the panel's own object takes the scroll view's name, so ShowInventory and
  // HideInventory still have something to switch.
  GameObject* scrollView = scrollRectInventory ? scrollRectInventory->GetGameObject() : GetGameObject();
  RegisterNamed(k_ScrollViewName, scrollView);
  RegisterNamed(k_ZoneDropName, _zoneDropItem.Get());
}

void Inventory::Start() {
  bool saved = false;
  m_itemShopInfos = LoadShopInfos(ShopCatalogue::Items().size(), &saved);
  // When no shop state was stored, the list just obtained is written at once, so later runs find
  // one.
  if (!saved) SaveShopInfos(m_itemShopInfos);
  // The bag lives in its own file: an entry left in the default file by an older version goes.
  if (ExistSaveKey(BagKey())) DeleteSaveKey(BagKey());
  // It wakes open so it is known by name; a room's bag then waits closed for its button.
  if (!_shownAtStart) HideInventory();
}

void Inventory::OnEnable() {
  // Set before the bag opens, because OpenInventoryBag may lower it again when the bag already
  // holds too many entries.
  isAvailableToAddItem = true;
  OpenInventoryBag();
}

void Inventory::OnDisable() {
  isAvailableToAddItem = false;
  ClearContent();
  listSlots.clear();
  listShopSlots.clear();
  // Without this reset the next OnEnable would find the mode still at BAG, and OpenInventoryBag
  // would return before building any slot.
  inventoryMode = MODE::NONE;
}

Inventory::~Inventory() { DragStuff::ForgetInventoryBag(this); }

void Inventory::OnDestroy() {
  // The shared pointers are cleared only by the panel they name: when a newer panel has taken over
  // in its Awake, the old one must not unhook it.
  if (s_instance.Get() == this) {
    s_instance.Reset();
    DragStuff::SetInventoryBag(nullptr);
    isAvailableToAddItem = false;
  }
  // SpriteOfTemplate makes the probe without a parent, so it would not go away together with the
  // panel.
  if (GameObject* probe = m_probe.Get()) Engine::Get().Destroy(probe);
}

Transform* Inventory::Content() const {
  const GameObject* scrollView = scrollRectInventory ? scrollRectInventory->GetGameObject() : GetGameObject();
  const Transform& t = scrollView->GetTransform();
  // The place in the hierarchy wins over the ScrollRect's own content. With fewer than three
  // children, or a third child that is empty, the ScrollRect is asked, and without one the result
  // is null.
  if (t.ChildCount() >= 3)
    if (Transform* third = t.GetChild(2); third->ChildCount() >= 1) return third->GetChild(0);
  if (scrollRectInventory)
    if (RectTransform* c = scrollRectInventory->Content()) return &c->GetTransform();
  return nullptr;
}

std::vector<GameObject*> Inventory::Slots() const {
  std::vector<GameObject*> out;
  for (const Ref<GameObject>& s : listSlots)
    if (GameObject* go = s.Get()) out.push_back(go);
  return out;
}

void Inventory::ClearContent() {
  Transform* content = Content();
  if (!content) return;
  Engine& engine = Engine::Get();
  // A copy of the list, so that destroying children can't disturb the loop over them.
  const std::vector<Transform*> children = content->Children();
  for (Transform* child : children) {
    GameObject* go = child->GetGameObject();
    auto same = [go](const Ref<GameObject>& r) { return r.Get() == go; };
    // Both lists drop their reference before the object goes, so neither keeps an entry for a
    // destroyed slot.
    std::erase_if(listShopSlots, same);
    std::erase_if(listSlots, same);
    if (go->IsAlive()) engine.Destroy(go);
  }
}

bool Inventory::LoadItems() {
  SaveStore* s = SaveSystem::Current();
  // With no store or no saved bag, mItems stays as it is in memory and the caller learns from
  // false that nothing was read.
  if (!s || !s->KeyExists(BagKey(), BagFile())) return false;
  mItems = s->Load(BagKey(), BagFile(), mItems);
  return true;
}

void Inventory::SaveItems() { Save(BagKey(), mItems, BagFile()); }

void Inventory::OpenInventoryBag() {
  // Opening an open bag does nothing; otherwise a second call would throw away its slots and
  // pictures and build them again.
  if (inventoryMode == MODE::BAG) return;
  inventoryMode = MODE::BAG;
  const bool loaded = LoadItems();
  ClearContent();
  listSlots.clear();
  Engine& engine = Engine::Get();
  if (Transform* content = Content()) {
    for (int i = 0; i < SLOTS_BAG; ++i) {
      CreateParams params;
      params.parent = content;
      params.worldPositionStays = false;
      GameObject* slot = engine.Instantiate(prefabSlot.path, params);
      if (!slot) break;  // the missing template is logged once
      slot->SetActive(true);
      listSlots.emplace_back(slot);
    }
  } else {
    log::Warning(Name() + ": the bag has no content object (the first child of its third child)");
  }
  if (loaded) {
    log::Info("Number item: " + std::to_string(mItems.size()));
    // Pictures fill the slots in the order of the entries. An entry beyond the last free slot gets
    // no picture but stays in mItems.
    for (const ItemDataSave& entry : mItems) AddPicture(entry, SpriteOfTemplate(entry.prefabPath));
  }
  // Strictly more than the limit closes the bag to new things; this step only lowers the flag and
  // never raises it.
  if (static_cast<int>(mItems.size()) > k_OpenLimitToAdd) isAvailableToAddItem = false;
}


GameObject* Inventory::FirstEmptyContainer() const {
  for (const Ref<GameObject>& r : listSlots) {
    GameObject* slot = r.Get();
    const InventorySlot* s = slot ? slot->GetComponent<InventorySlot>() : nullptr;
    GameObject* container = s ? s->item() : nullptr;
    if (!container) continue;
    const auto& kids = container->GetTransform().Children();
    // A container whose children are all no longer alive counts as empty, so a destroyed picture
    // that is still attached does not block its slot.
    if (std::none_of(kids.begin(), kids.end(), [](Transform* k) { return k->GetGameObject()->IsAlive(); }))
      return container;
  }
  return nullptr;
}

GameObject* Inventory::AddPicture(const ItemDataSave& entry, const std::string& sprite) {
  GameObject* container = FirstEmptyContainer();
  // No free container, as when the bag is closed and has no slots, gives null. AddItem ignores
  // that: its entry is saved all the same, and the picture is made at the next opening.
  if (!container) return nullptr;
  CreateParams params;
  // TakeOut looks the entry up by this name, so a picture that is renamed could no longer be taken
  // out.
  params.name = entry.objNameInRoom;
  params.parent = &container->GetTransform();
  params.worldPositionStays = false;
  GameObject* picture = Engine::Get().Instantiate(prefabItemInventory.path, params);
  if (!picture) return nullptr;
  Image* image = picture->GetComponent<Image>();
  if (image && !sprite.empty()) {
    image->SetSprite(sprite);
    // Without a render system (headless tests) no sprite is known and the size stays.
    if (image->SpriteData()) image->SetNativeSize();
    // A big thing keeps its shape but fits its slot, so it never covers its neighbours.
    RectTransform* own = picture->GetComponent<RectTransform>();
    RectTransform* box = container->GetComponent<RectTransform>();
    if (own && box) {
      const glm::vec2 size = own->SizeDelta();
      const glm::vec2 room = box->Size();
      // Both sizes must be positive: a zero picture size would divide by zero below, and a zero
      // slot size would shrink the picture to nothing.
      if (size.x > 0.0f && size.y > 0.0f && room.x > 0.0f && room.y > 0.0f) {
        // The 1 keeps small pictures from growing. A 300 x 150 picture in a 100 x 100 slot gets
        // min(1, 0.33, 0.67) and becomes 100 x 50; a 50 x 40 one gets min(1, 2, 2.5) and stays as
        // it is.
        const float fit = std::min({1.0f, room.x / size.x, room.y / size.y});
        own->SetSizeDelta(size * fit);
      }
    }
  }
  return picture;
}

std::string Inventory::SpriteOfTemplate(const std::string& path) {
  Engine& engine = Engine::Get();
  if (path.empty() || !engine.TemplateExists(path)) {
    log::Error("CreateObject is not successfull: " + path);
    return std::string();
  }
  // Made under a hidden holder, the instance never wakes: reading its picture changes nothing.
  if (!m_probe) {
    // Made once and kept for later calls; OnDestroy removes it.
    GameObject* probe = engine.CreateGameObject("InventoryPictureProbe");
    probe->SetActive(false);
    m_probe.Reset(probe);
  }
  CreateParams params;
  params.parent = &m_probe->GetTransform();
  GameObject* tmp = engine.Instantiate(path, params);
  if (!tmp) return std::string();
  std::string sprite = SpriteShownBy(*tmp);
  engine.Destroy(tmp);
  return sprite;
}

bool Inventory::AddItem(KeloGameObj& item) {
  // A full bag refuses the object before anything has changed, so on false it is still in the room
  // as it was.
  if (static_cast<int>(mItems.size()) >= SLOTS_BAG) return false;
  GameObject* go = item.GetGameObject();
  const std::string& path = item.GetPathObject();
  if (path.empty()) {
    // Nothing could make it again: in the bag it would be lost.
    log::Warning(go->Name() + ": has no template to be made again from; it stays in the room");
    return false;
  }
  ItemDataSave entry;
  entry.prefabPath = path;
  // The name comes from the template and need not be unique: two glasses are both "Glass". Lookups
  // take the first match, which does no harm when such entries also share their path.
  entry.objNameInRoom = item.PrefabObject().Empty() ? TemplateName(path) : item.PrefabObject().Name();
  // Read while the object is still in the room; the picture is later made from this string alone.
  const std::string sprite = SpriteShownBy(*go);
  // The room forgets the object by the name it has there: a thing made in play leaves the made
  // list, a scene object is remembered as gone. Its template name would wipe a scene object that
  // happens to be named like the template.
  ObjectSaveMgr::RemoveFromRoom(go);
  mItems.push_back(entry);
  AddPicture(entry, sprite);
  log::Info("Just Add Item : " + path);
  // Each change to mItems must be saved, because RemoveItem and OpenInventoryBag read the list
  // from the file again and would drop an unsaved entry.
  SaveItems();
  return true;
}

void Inventory::RemoveItem(const std::string& objectName) {
  LoadItems();
  auto it = std::find_if(mItems.begin(), mItems.end(),
                         [&](const ItemDataSave& e) { return e.objNameInRoom == objectName; });
  if (it == mItems.end()) return;
  // Erases one entry only, so of two things with the same name the second stays in the bag. When
  // none matches, the file is not written.
  mItems.erase(it);
  SaveItems();
}

ItemDataSave Inventory::GetItemDataSave(const std::string& objName) const {
  for (const ItemDataSave& e : mItems)
    if (e.objNameInRoom == objName) return e;
  // The empty entry stands for "not found"; TakeOut recognises it by its empty prefabPath.
  return {};
}

bool Inventory::IsItemReleaseInInventory(glm::vec3 worldPoint) const {
  const RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  if (!rt) return false;
  // Only x is compared, so height does not matter: with the corner at x = 5, points at 5 and 7
  // count as inside and one at 4.9 does not.
  return worldPoint.x >= rt->GetWorldCorners()[0].x;
}

bool Inventory::TakeOut(InventoryDragHandler& picture, glm::vec2 worldPoint) {
  const std::string pictureName = picture.GetGameObject()->Name();
  const ItemDataSave entry = GetItemDataSave(pictureName);
  log::Info("-------------------------path: " + entry.prefabPath);
  const glm::vec3 at(worldPoint, 0.0f);
  // An empty path, meaning that no entry matched the picture, skips the making and ends in the
  // failure branch below.
  GameObject* made = entry.prefabPath.empty()
                         ? nullptr
                         : ObjectCreatorMgr::CreateNamed(entry.prefabPath,
                                                         ObjectCreatorMgr::CreatedName(TemplateName(entry.prefabPath)), &at);
  if (!made) {
    if (entry.prefabPath.empty()) log::Error("CreateObject is not successfull: " + entry.prefabPath);
    // The entry stays: the thing is still the child's, even if it cannot come out now.
    return false;
  }
  KeloGameObj* k = made->GetComponent<KeloGameObj>();
  if (k) k->SetActiveFall(true);
  // The path the new object reports itself is preferred; the entry's path serves when it has no
  // KeloGameObj or reports none.
  const std::string madePath = k && !k->GetPathObject().empty() ? k->GetPathObject() : entry.prefabPath;
  ObjectSaveMgr::Instance()->AddCreatedObj(made->Name(), madePath, &made->GetTransform());
  if (DragStuff* drag = made->GetComponent<DragStuff>()) StartRoutine(drag, ReleaseOnceStarted(Ref<GameObject>(made)));
  // The entry goes only after the object exists and is entered among the room's created ones.
  // Removed earlier, the thing would be lost if the making failed.
  RemoveItem(pictureName);
  Engine::Get().Destroy(picture.GetGameObject());
  return true;
}

void Inventory::ShowInventory() {
  // Relies on the entry made in Awake: with no registry, or no object under that name, nothing
  // happens.
  if (GameObject* scrollView = FindRegistered(k_ScrollViewName)) scrollView->SetActive(true);
}

void Inventory::HideInventory() {
  if (GameObject* scrollView = ScrollView()) scrollView->SetActive(false);
}

GameObject* Inventory::ScrollView() {
  if (GameObject* registered = FindRegistered(k_ScrollViewName)) return registered;
  Engine* engine = Engine::Current();
  return engine ? engine->Find(k_ScrollViewName) : nullptr;
}

bool Inventory::IsInventoryShown() {
  const GameObject* scrollView = ScrollView();
  // Asks for the whole hierarchy, so a scroll view that is active under an inactive parent counts
  // as not shown.
  return scrollView && scrollView->ActiveInHierarchy();
}

void Inventory::DeleteSave() {
  // The bag's file has to be named here, since the one-argument DeleteSaveKey looks only in the
  // default file.
  if (SaveStore* s = SaveSystem::Current()) s->DeleteKey(BagKey(), BagFile());
  ResetAllItemsShopSave();
}

bool Inventory::ExistSaveKey(const std::string& key) {
  SaveStore* s = SaveSystem::Current();
  return s && s->KeyExists(key);
}

bool Inventory::ExistSaveKey(const std::string& key, const std::string& path) {
  SaveStore* s = SaveSystem::Current();
  return s && s->KeyExists(key, path);
}

void Inventory::DeleteSaveKey(const std::string& key) {
  if (SaveStore* s = SaveSystem::Current(); s && s->KeyExists(key)) s->DeleteKey(key);
}

void Inventory::DumpState(nlohmann::json& out) const {
  out["mode"] = static_cast<int>(inventoryMode);
  out["available"] = isAvailableToAddItem;
  out["items"] = mItems;
  int filled = 0;
  for (const Ref<GameObject>& r : listSlots)
    if (const InventorySlot* s = r ? r->GetComponent<InventorySlot>() : nullptr)
      if (const GameObject* c = s->item(); c && c->GetTransform().ChildCount() > 0) ++filled;
  out["slotsFilled"] = filled;
  const std::vector<ShopInventoryItem>& catalogue = ShopCatalogue::Items();
  nlohmann::json shop = nlohmann::json::array();
  for (size_t i = 0; i < m_itemShopInfos.size(); ++i)
    shop.push_back({{"name", i < catalogue.size() ? catalogue[i].name : std::string()},
                    {"unlock", m_itemShopInfos[i].unlock},
                    {"place", static_cast<int>(m_itemShopInfos[i].place)}});
  out["shop"] = std::move(shop);
  nlohmann::json slots = nlohmann::json::array();
  for (const SlotShop* slot : ShopSlots()) slots.push_back({{"item", slot->Item().name}, {"hasBought", slot->HasBought()}});
  out["shopSlots"] = std::move(slots);
}

// Slots and pictures -------------------------------------------------------------------------------

GameObject* InventorySlot::item() const {
  // For a bag slot the first live child is the container that pictures are put into, which is how
  // FirstEmptyContainer and DumpState use it.
  for (Transform* child : GetTransform().Children())
    if (child->GetGameObject()->IsAlive()) return child->GetGameObject();
  return nullptr;
}

void InventorySlot::OnDrop(const PointerEventData& e) {
  (void)e;
  GameObject* dragged = InventoryDragHandler::itemBeginDrag();
  // The new parent works as a mark for OnEndDrag: a picture found on a slot is not taken out but
  // goes back to where its drag began. This needs the drop to arrive before the end of the drag,
  // which clears itemBeginDrag.
  if (dragged && item()) dragged->GetTransform().SetParent(&GetTransform(), false);
}

void ZoneDropInventory::OnDrop(const PointerEventData& e) {
  (void)e;
  GameObject* dragged = InventoryDragHandler::itemBeginDrag();
  if (!dragged) return;
  // Being moved here does not stop the taking out, as OnEndDrag only asks whether the parent
  // carries an InventorySlot.
  dragged->GetTransform().SetParent(&GetTransform(), false);
  log::Info("OnDrop Item ..... ");
}

void InventoryDragHandler::Awake() { m_zone.Reset(FindRegistered(Inventory::k_ZoneDropName)); }

void InventoryDragHandler::SetCameraPanForDrag(bool dragging) {
  PanZoomCamera* pan = PanZoomCamera::Main();
  if (!pan) return;
  // The two pan modes are switched against each other, so a drag that begins must also end through
  // OnEndDrag, or the camera would stay in its drag mode.
  pan->SetPanByDrag(!dragging);
  pan->SetPanByDragToEdges(dragging);
}

void InventoryDragHandler::SetBlocksRays(bool blocks) {
  for (Graphic* g : GetGameObject()->GetComponentsInChildren<Graphic>(true)) g->SetRaycastTarget(blocks);
}

void InventoryDragHandler::PlaceAtScreenPoint(glm::vec2 screenPoint) {
  RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  if (!canvas) return;
  // The pivot's screen point now, then the anchored move that brings it under the finger.
  const glm::vec2 pivotScreen = canvas->CanvasToScreen(rt->LocalToCanvas().Apply(glm::vec2(0.0f)));
  // With the pivot at (100, 200) on screen and the finger at (130, 180), the difference (30, -20)
  // is turned into the parent's units and added to the anchored position.
  rt->SetAnchoredPosition(rt->AnchoredPosition() + rt->ScreenDeltaToParent(screenPoint - pivotScreen));
}

void InventoryDragHandler::OnBeginDrag(const PointerEventData& e) {
  SetCameraPanForDrag(true);
  // The zone may not have been registered yet when the picture woke, so it is looked for again.
  if (!m_zone) m_zone.Reset(FindRegistered(Inventory::k_ZoneDropName));
  if (GameObject* zone = m_zone.Get()) zone->SetActive(true);
  log::Info("OnBeginDrag");
  s_itemBeginDrag.Reset(GetGameObject());
  // OnEndDrag takes this 1 off again; the two must stay paired, or the order would creep up with
  // every drag.
  if (Canvas* own = GetGameObject()->GetComponent<Canvas>()) own->SetSortingOrder(own->SortingOrder() + 1);
  Transform& t = GetTransform();
  m_startParent.Reset(t.Parent() ? t.Parent()->GetGameObject() : nullptr);
  RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  if (rt) {
    // Kept before the anchors are changed below, for ReturnHome to put back.
    m_startAnchoredPosition = rt->AnchoredPosition();
    m_startAnchorMin = rt->AnchorMin();
    m_startAnchorMax = rt->AnchorMax();
  }
  // The picture lies under the finger and would catch the ray itself, so the slot or zone beneath
  // would get no drop.
  SetBlocksRays(false);
  // Out of the scroll view, which would clip it, to the top of the panel's canvas.
  if (rt)
    if (Canvas* canvas = rt->GetCanvas()) {
      // Measured before the move, since stretched anchors would take their size from the new
      // parent. Once both anchors sit at one point, the size delta is the whole size.
      const glm::vec2 size = rt->Size();
      t.SetParent(&canvas->GetTransform(), false);
      rt->SetAnchorMin(glm::vec2(0.5f));
      rt->SetAnchorMax(glm::vec2(0.5f));
      rt->SetSizeDelta(size);
      rt->SetAnchoredPosition(glm::vec2(0.0f));
      PlaceAtScreenPoint(e.position);
    }
  m_dragging = true;
}

void InventoryDragHandler::OnDrag(const PointerEventData& e) {
  if (m_dragging) PlaceAtScreenPoint(e.position);
}

void InventoryDragHandler::ReturnHome() {
  GameObject* home = m_startParent.Get();
  if (!home) {
    // Its slot is gone (the bag was closed meanwhile): the bag shows its entry again when opened.
    Engine::Get().Destroy(GetGameObject());
    return;
  }
  // Parent first, then anchors, then position: the anchored position is measured from the anchors,
  // and those from the parent.
  GetTransform().SetParent(&home->GetTransform(), false);
  if (RectTransform* rt = GetGameObject()->GetComponent<RectTransform>()) {
    rt->SetAnchorMin(m_startAnchorMin);
    rt->SetAnchorMax(m_startAnchorMax);
    rt->SetAnchoredPosition(m_startAnchoredPosition);
  }
}

void InventoryDragHandler::OnEndDrag(const PointerEventData& e) {
  // Ends a drag once only; a second call would lower the sorting order again without a matching
  // rise.
  if (!m_dragging) return;
  m_dragging = false;
  SetCameraPanForDrag(false);
  SetBlocksRays(true);
  log::Info("OnEndDrag");
  s_itemBeginDrag.Reset();
  if (Canvas* own = GetGameObject()->GetComponent<Canvas>()) own->SetSortingOrder(own->SortingOrder() - 1);
  const Transform* parent = GetTransform().Parent();
  const bool onSlot = parent && parent->GetGameObject()->GetComponent<InventorySlot>();
  bool madeInRoom = false;
  if (!onSlot) {
    Camera* camera = Camera::Main();
    Inventory* bag = Inventory::GetInstance();
    if (camera && bag) madeInRoom = bag->TakeOut(*this, glm::vec2(camera->ScreenToWorldPoint(glm::vec3(e.position, 0.0f))));
  }
  // Covers a drop on a slot, a missing camera or bag, and a failed TakeOut. After a success the
  // picture has already been handed to Destroy and must not be moved back.
  if (!madeInRoom) ReturnHome();
  // Last: the picture may have been dropped on the zone, and hiding it first would hide the picture.
  if (GameObject* zone = m_zone.Get()) zone->SetActive(false);
}

// The push zone ------------------------------------------------------------------------------------------

void DragZonePushToInventory::Update() {
  Input& input = Engine::Get().GetInput();
  const RectTransform* rt = GetGameObject()->GetComponent<RectTransform>();
  if (input.TouchCount() == 0 || !rt) {
    // Lifting the finger forgets the whole gesture, so the next touch has to arm the zone anew.
    m_touching = m_armed = m_wasInside = false;
    return;
  }
  const bool over = rt->Contains(input.GetTouch(0).position);
  if (!m_touching) {
    m_touching = true;
    // A touch that begins on the zone is not armed, so picking up an object lying there does not
    // open the bag. It has to leave the zone once and come back; a touch that begins outside is
    // armed from the start.
    m_armed = !over;
  } else if (!over) {
    m_armed = true;
  }
  const bool inside = over && DragStuff::DragObject();
  // m_wasInside lets the bag open on entering only, not again in each frame the object is held
  // over the zone.
  if (inside && !m_wasInside && m_armed) {
    Inventory::ShowInventory();
    UpdateCharacerBar();
  }
  m_wasInside = inside;
}

void DragZonePushToInventory::UpdateCharacerBar() {
  if (InventoryBar* bar = InventoryBar::GetInstance()) bar->InventoryShow(false);
}

// One call covers the bag, the bar, CharacterManager and, through RegisterShopComponents, the
// shop.
void RegisterInventoryComponents() {
  ComponentRegistry::Register<Inventory>();
  ComponentRegistry::Register<InventorySlot>();
  ComponentRegistry::Register<InventoryDragHandler>();
  ComponentRegistry::Register<ZoneDropInventory>();
  ComponentRegistry::Register<DragZonePushToInventory>();
  ComponentRegistry::Register<InventoryBar>();
  ComponentRegistry::Register<InventoryDrag>();
  ComponentRegistry::Register<InventoryUIEvent>();
  ComponentRegistry::Register<InventoryBagUIEvent>();
  ComponentRegistry::Register<CharacterManager>();
  RegisterShopComponents();
}

}  // namespace pt
