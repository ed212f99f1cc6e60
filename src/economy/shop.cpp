/*
 * Sells catalogue items for hearts and moves the bought ones into a room. The catalogue is read
 * from a template and cached; what was bought, and where it is now, sits in a saved list that
 * matches the catalogue by index. Inventory::OpenShopInventory joins the two into slots. A click
 * on an unbought slot pays and has the panel save the unlock; a later click creates the object in
 * the room and has the panel save its new place. The shop screen opens that same panel and keeps
 * the heart label up to date through DataManager's heartAction.
 */
#include "economy/shop.h"

#include "audio/audio_manager.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/data_manager.h"
#include "core/persistence/object_creator_mgr.h"
#include "core/persistence/object_save_mgr.h"
#include "economy/inventory.h"
#include "navigation/change_scene.h"
#include "navigation/grown_up_gate.h"
#include "navigation/pop_up_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/camera.h"
#include "platform/save/save_store.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

namespace pt {

namespace {

// The optional tells a catalogue not read yet (no value) from one that was read and came out
// empty, so an empty result is not looked up again.
std::optional<std::vector<ShopInventoryItem>>& CatalogueCache() {
  static std::optional<std::vector<ShopInventoryItem>> cache;
  return cache;
}

}  // namespace

void ShopInventoryItem::ReadFields(FieldReader& r) {
  r.Field("name", name);
  r.Field("price", price);
  r.Field("spriteItem", spriteItem);
  r.Field("_type", _type);
  r.Field("nameItem", nameItem);
  r.Field("namePrefab", namePrefab);
  r.Field("pathPrefab", pathPrefab);
}

void to_json(nlohmann::json& j, const ItemShopInfo& d) {
  // The place is saved as its number, so renumbering EShopPlace would change the meaning of
  // existing saves.
  j = nlohmann::json{{"unlock", d.unlock}, {"place", static_cast<int>(d.place)}};
}

void from_json(const nlohmann::json& j, ItemShopInfo& d) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "a shop entry is an object", &j);
  d.unlock = j.value("unlock", false);
  // A missing place reads as Shop, and so does a number outside 0 to 2: a saved 7 would otherwise
  // become an enum value that no code here handles.
  const int place = j.value("place", static_cast<int>(EShopPlace::Shop));
  d.place = place >= 0 && place <= 2 ? static_cast<EShopPlace>(place) : EShopPlace::Shop;
}

// The catalogue --------------------------------------------------------------------------------------

void ShopCatalogue::ReadFields(FieldReader& r) { r.Field("shopItems", shopItems); }

// Returns a reference into the cache, so it must not be held across Forget().
const std::vector<ShopInventoryItem>& ShopCatalogue::Items() {
  auto& cache = CatalogueCache();
  if (cache) return *cache;
  // The cache is filled with an empty list before the lookup, so a missing template is warned
  // about once and later calls return at the top until Forget().
  cache.emplace();
  Engine* engine = Engine::Current();
  if (!engine || !engine->TemplateExists(k_TemplatePath)) {
    log::Warning(std::string("Shop: no template ") + k_TemplatePath + "; nothing is on sale");
    return *cache;
  }
  // Registered here as well as in RegisterShopComponents, so the probe can find the component
  // whichever runs first.
  ComponentRegistry::Register<ShopCatalogue>();
  // Made under a hidden holder and gone at once: reading the list wakes nothing.
  GameObject* holder = engine->CreateGameObject("ShopCatalogueProbe");
  // Must come before Instantiate: the copy is made under an inactive parent, which is what keeps
  // its components asleep.
  holder->SetActive(false);
  CreateParams params;
  params.parent = &holder->GetTransform();
  if (GameObject* go = engine->Instantiate(k_TemplatePath, params))
    if (const ShopCatalogue* c = go->GetComponent<ShopCatalogue>()) *cache = c->shopItems;
  // The list has been copied into the cache by now, so destroying the holder and the probe below
  // it takes nothing from the result.
  engine->Destroy(holder);
  return *cache;
}

void ShopCatalogue::Forget() { CatalogueCache().reset(); }

// The saved list ------------------------------------------------------------------------------------

std::vector<ItemShopInfo> LoadShopInfos(size_t catalogueSize, bool* saved) {
  SaveStore* s = SaveSystem::Current();
  const std::string key(Inventory::k_save_key_items_shop);
  std::optional<std::vector<ItemShopInfo>> stored = s ? s->TryLoad<std::vector<ItemShopInfo>>(key) : std::nullopt;
  // Set before the list is fitted: a stored list of the wrong length still counts as saved.
  if (saved) *saved = stored.has_value();
  std::vector<ItemShopInfo> infos = stored.value_or(std::vector<ItemShopInfo>{});
  if (stored && infos.size() != catalogueSize) {
    // The catalogue changed since the save: what was bought keeps its index, new items come as new.
    log::Info("Shop: the saved list has " + std::to_string(infos.size()) + " entries for " +
              std::to_string(catalogueSize) + " items; it is fitted");
    // With 3 saved entries and 5 items, entries 0 to 2 stay and 3 and 4 are default ones; with 5
    // saved and 3 items, the last two are dropped.
    infos.resize(catalogueSize);
    SaveShopInfos(infos);
  }
  // Matters when nothing was saved: the empty list grows to one default entry per item, so callers
  // may index it by any catalogue index.
  infos.resize(catalogueSize);
  return infos;
}

// Entry i belongs to catalogue item i and no name is stored, so reordering the catalogue would
// hand purchases to other items. New items belong at its end.
void SaveShopInfos(const std::vector<ItemShopInfo>& infos) {
  Inventory::Save(std::string(Inventory::k_save_key_items_shop), infos);
}

// A slot ----------------------------------------------------------------------------------------------

void SlotShop::ReadFields(FieldReader& r) {
  r.Field("image", image);
  r.Field("price", price);
  r.Field("_glowAnim", _glowAnim);
  r.Field("_button", _button);
}

void SlotShop::Start() {
  if (!_button) _button.Reset(GetGameObject()->GetComponent<Button>());
  // m_listening keeps a repeated Start from adding a second listener, which would make one click
  // both buy and place.
  if (Button* b = _button.Get(); b && !m_listening) {
    b->OnClick().Add([this] { OnClick(); }, this);
    m_listening = true;
  }
}

// The tag is the object around the price text, so hiding it also hides whatever else sits beside
// the number. Null when there is no text or it has no parent.
GameObject* SlotShop::PriceTag() const {
  const Transform* parent = price ? price->GetTransform().Parent() : nullptr;
  return parent ? parent->GetGameObject() : nullptr;
}

void SlotShop::SetShopItem(const ShopInventoryItem& item) {
  shopItem = item;
  // Reads hasBought, so a slot for a bought item must be marked before this call.
  if (hasBought) {
    if (GameObject* tag = PriceTag()) tag->SetActive(false);
  } else if (Text* t = price.Get()) {
    t->SetText(std::to_string(item.price));
  }
  if (Image* img = image.Get()) {
    img->SetSprite(item.spriteItem);
    // The native size comes from the sprite, so without sprite data the image keeps the size it
    // has.
    if (img->SpriteData()) img->SetNativeSize();
  }
}

void SlotShop::SetItemHasBought() {
  if (GameObject* tag = PriceTag()) tag->SetActive(false);
  hasBought = true;
}

// Buying and placing take two clicks: the first pays and sets hasBought, the next finds it set and
// moves the item.
void SlotShop::OnClick() {
  if (hasBought)
    MoveToRoom();
  else
    BuyItem();
}

void SlotShop::BuyItem() {
  if (hasBought) return;
  if (!DataManager::Instance()->IsEnoughHeart(shopItem.price)) {
    // The pop-up manager shows the not-enough dialog with the price, and keeps nothing pending.
    if (PopUpManager* popups = PopUpManager::GetInstance()) popups->BuyObj(shopItem.price);
    return;
  }
  if (_glowAnim) StartRoutine(this, Glow());
  if (AudioManager::HasInstance()) AudioManager::GetInstance()->PlaySFX(AudioManager::Sounds::Effect_change2);
  log::Info("Buy item with .... " + std::to_string(shopItem.price) + "Heart");
  DataManager::Instance()->SubHeart(shopItem.price);
  // The panel finds this slot by its object name, marks it bought and saves the unlock; without a
  // panel the slot marks itself.
  if (Inventory* panel = Inventory::GetInstance())
    panel->RemoveShopItem(shopItem);
  else
    SetItemHasBought();
}

Routine SlotShop::Glow() {
  if (GameObject* glow = _glowAnim.Get()) glow->SetActive(true);
  co_await Seconds(k_GlowSeconds);
  // Looked up again because the glow object may have been destroyed during the wait.
  if (GameObject* glow = _glowAnim.Get()) glow->SetActive(false);
}

void SlotShop::MoveToRoom() {
  // m_placed stops further clicks from creating a second copy out of one purchase.
  if (!hasBought || m_placed) return;
  // Only a room keeps what is put in it; the shop's own screen and the map do not.
  if (!ChangeScene::IsRoomScene(ChangeScene::ActiveSceneName()) || !ObjectSaveMgr::HasInstance()) {
    log::Info("Shop: " + shopItem.nameItem + " waits in the shop until a room is shown");
    return;
  }
  log::Info(std::string("Generate object with type :: ") + ItemTypeName(shopItem._type));
  const Camera* cam = Camera::Main();
  glm::vec3 at = cam ? cam->ScreenCenterWorld() : glm::vec3(0.0f);
  // Puts the object on the plane z = 0, whatever depth the camera's centre point carries.
  at.z = 0.0f;
  // Each placed copy has a name of its own, so two copies never share the room's records.
  const std::string name = ObjectCreatorMgr::CreatedName(shopItem.nameItem);
  GameObject* made = ObjectCreatorMgr::CreateObject(shopItem._type, shopItem.nameItem, at, name);
  if (!made) return;  // the object creator logged the path; the item stays in the shop
  if (Image* img = image.Get()) img->GetGameObject()->SetActive(false);
  // Set only once the object exists, so a failed creation leaves the slot ready for another click.
  m_placed = true;
  // Records the created object's own name together with the path it was made from, type folder
  // plus nameItem.
  ObjectSaveMgr::Instance()->AddCreatedObj(made->Name(), ObjectCreatorMgr::GetPath(shopItem._type) + shopItem.nameItem,
                                           &made->GetTransform());
  // Saves the place as Room, which makes OpenShopInventory leave this item out the next time it
  // builds the list.
  if (Inventory* panel = Inventory::GetInstance()) panel->MoveItemToRoom(shopItem);
}

void SlotShop::DumpState(nlohmann::json& out) const {
  out["item"] = shopItem.name;
  out["price"] = shopItem.price;
  out["hasBought"] = hasBought;
  out["placed"] = m_placed;
}

// The shop screen -------------------------------------------------------------------------------------

void Shop::ReadFields(FieldReader& r) {
  r.Field("heartAmountText", heartAmountText);
  r.Field("_playPS", _playPS);
  r.Field("_btnFreeHeart", _btnFreeHeart);
}

void Shop::Start() {
  // Watching an ad for hearts is a grown-up's decision: the button must be held through.
  ListenHeld(_btnFreeHeart.Get(), this, [this] { GetFreeHeart(); });
  m_heartId = DataManager::Instance()->heartAction.Add([this] { UpdateHeart(); }, this);
  m_subscribed = true;
  LoadShopInfo();
  // The shop's screen is the panel in its shop mode.
  Inventory::ShowInventory();
  if (Inventory* panel = Inventory::GetInstance()) panel->OpenShopInventory();
}

void Shop::OnDestroy() {
  // HasInstance comes first because at shutdown the data manager may already be gone.
  if (m_subscribed && DataManager::HasInstance()) DataManager::Instance()->heartAction.Remove(m_heartId);
  m_subscribed = false;
}

void Shop::LoadShopInfo() {
  if (Text* t = heartAmountText.Get()) t->SetText(std::to_string(DataManager::Instance()->HeartsAmount()));
}

void Shop::AddHeart() { LoadShopInfo(); }

void Shop::SuccessEarnReward() { LoadShopInfo(); }

void Shop::UpdateHeart() {
  LoadShopInfo();
  CollectHearts();
}

void Shop::GetFreeHeart() {
  if (PopUpManager* popups = PopUpManager::GetInstance()) popups->GetFreeHeart();
}

void Shop::CollectHearts() {
  if (!_playPS) return;  // the pop-up manager celebrates with its sound; the shop adds only its sparkle
  // Without this, an earlier run still waiting would reach its Stop and cut short the sparkle of
  // the newer one.
  m_collect.Stop();
  m_collect = StartRoutine(this, CollectAction());
}

Routine Shop::CollectAction() {
  if (_playPS) _playPS->Play();
  co_await Seconds(PopUpManager::k_CollectSeconds);
  if (_playPS) _playPS->Stop();
}

void Shop::DumpState(nlohmann::json& out) const {
  out["hearts"] = DataManager::HasInstance() ? DataManager::Instance()->HeartsAmount() : 0;
}

// The room's shop button ------------------------------------------------------------------------------

void ShopUIEvent::Start() {
  if (Button* b = GetGameObject()->GetComponent<Button>()) b->OnClick().Add([this] { OnClick(); }, this);
}

void ShopUIEvent::OnClick() {
  Inventory* panel = Inventory::GetInstance();
  // Acts as a toggle only for the shop: a panel that is hidden, or shown in another mode, is shown
  // and switched to the shop instead.
  if (Inventory::IsInventoryShown() && panel && panel->Mode() == Inventory::MODE::SHOP) {
    Inventory::HideInventory();
    return;
  }
  Inventory::ShowInventory();
  DragZonePushToInventory::UpdateCharacerBar();
  if (panel) panel->OpenShopInventory();
}

// Data only --------------------------------------------------------------------------------------------

void ItemObject::ReadFields(FieldReader& r) {
  r.Field("type", type);
  r.Field("image", image);
}

void ItemInRoom::ReadFields(FieldReader& r) { r.Field("item", item); }

void RegisterShopComponents() {
  ComponentRegistry::Register<ShopCatalogue>();
  ComponentRegistry::Register<SlotShop>();
  ComponentRegistry::Register<Shop>();
  ComponentRegistry::Register<ShopUIEvent>();
  ComponentRegistry::Register<ItemInRoom>();
}

}  // namespace pt

namespace pt {

// The panel's shop mode -----------------------------------------------------------------------------

void Inventory::OpenShopInventory() {
  // Already in shop mode, the slots are kept as they are; only a change of mode rebuilds them.
  if (inventoryMode == MODE::SHOP) return;
  inventoryMode = MODE::SHOP;
  ClearContent();
  const std::vector<ShopInventoryItem>& catalogue = ShopCatalogue::Items();
  // Also sets checkHasDataShopInventory, which decides below whether the entries are trusted and
  // whether a first list must be written.
  m_itemShopInfos = LoadShopInfos(catalogue.size(), &checkHasDataShopInventory);
  listShopSlots.clear();
  Transform* content = Content();
  if (!content) {
    log::Warning(Name() + ": the shop has no content object (the first child of its third child)");
    return;
  }
  Engine& engine = Engine::Get();
  for (size_t i = 0; i < catalogue.size(); ++i) {
    const ItemShopInfo& info = m_itemShopInfos[i];
    // Skips items that are bought and no longer in the shop. An item that is bought but not placed
    // still gets a slot, so it can be moved later.
    if (checkHasDataShopInventory && info.unlock && info.place != EShopPlace::Shop) continue;
    CreateParams params;
    params.parent = content;
    params.worldPositionStays = false;
    // The object's name must be the catalogue name: RemoveShopItem finds the slot to mark by it.
    params.name = catalogue[i].name;
    GameObject* go = engine.Instantiate(prefabSlotShopInventory.path, params);
    if (!go) break;  // the missing template is logged once
    SlotShop* slot = go->GetComponent<SlotShop>();
    if (slot) {
      // This is the catalogue index, not the position on screen: with item 1 of three in a room,
      // the two slots get 0 and 2.
      slot->SetIndex(static_cast<int>(i));
      // Before SetShopItem, which then hides the price tag instead of writing a price.
      if (checkHasDataShopInventory && info.unlock) slot->SetItemHasBought();
      slot->SetShopItem(catalogue[i]);
    }
    go->SetActive(true);
    listShopSlots.emplace_back(go);
  }
  // Writes the first list, so the next opening finds saved data.
  if (!checkHasDataShopInventory) SaveShopInfos(m_itemShopInfos);
}

// With duplicate names the first match wins, so catalogue names need to be unique; -1 means the
// name is not on sale.
int Inventory::ShopIndex(const std::string& name) const {
  const std::vector<ShopInventoryItem>& catalogue = ShopCatalogue::Items();
  for (size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<SlotShop*> Inventory::ShopSlots() const {
  std::vector<SlotShop*> out;
  // Entries whose object is gone, or that carry no SlotShop, are left out, so positions in the
  // result need not match listShopSlots.
  for (const Ref<GameObject>& r : listShopSlots)
    if (GameObject* go = r.Get())
      if (SlotShop* s = go->GetComponent<SlotShop>()) out.push_back(s);
  return out;
}

void Inventory::RemoveShopItem(const ShopInventoryItem& item) {
  for (SlotShop* slot : ShopSlots())
    if (slot->GetGameObject()->Name() == item.name) slot->SetItemHasBought();
  const int i = ShopIndex(item.name);
  if (i < 0) return;
  // Loaded afresh and fitted to the catalogue's size, so index i is in range and the save starts
  // from the stored entries.
  m_itemShopInfos = LoadShopInfos(ShopCatalogue::Items().size());
  m_itemShopInfos[size_t(i)].unlock = true;
  SaveShopInfos(m_itemShopInfos);
}

void Inventory::MoveItemToRoom(const ShopInventoryItem& item) {
  const int i = ShopIndex(item.name);
  if (i < 0) return;
  m_itemShopInfos = LoadShopInfos(ShopCatalogue::Items().size());
  // Only the place changes; unlock stays as RemoveShopItem saved it, and the skip in
  // OpenShopInventory needs both.
  m_itemShopInfos[size_t(i)].place = EShopPlace::Room;
  SaveShopInfos(m_itemShopInfos);
}

void Inventory::ResetAllItemsShopSave() {
  SaveStore* s = SaveSystem::Current();
  const std::string key(k_save_key_items_shop);
  // With no saved list there is nothing to reset, and writing none keeps the next opening a first
  // one.
  if (!s || !s->KeyExists(key)) return;
  std::vector<ItemShopInfo> infos = s->Load(key, std::vector<ItemShopInfo>{});
  // Purchases survive the reset: unlock is left alone, so a bought item returns to the shop as
  // bought and can be placed again without paying.
  for (ItemShopInfo& info : infos) info.place = EShopPlace::Shop;
  SaveShopInfos(infos);
  if (Inventory* panel = GetInstance()) panel->m_itemShopInfos = LoadShopInfos(ShopCatalogue::Items().size());
}

}  // namespace pt
