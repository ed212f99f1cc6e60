#pragma once
// The inventory bag: a screen panel with a scrolling grid of 30 slots that carries room objects
// from one room to another. A room object let go over the panel goes into the bag (and leaves the
// room); a picture dragged out of the panel becomes a new object in the room shown at that moment.
// The bag's content is saved in its own file. The same panel shows the shop in its other mode
// (economy/shop.h): the things on sale, bought ones without their price.
#include "core/placement/drag_stuff.h"
#include "economy/shop.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"
#include "platform/save/save_store.h"
#include "platform/ui/ui_events.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace pt {

class GameObject;
class InventoryDragHandler;
class RectTransform;
class ScrollRect;

// One bag entry: the template it is made again from, and the template's name, which also names
// its picture in the bag.
struct ItemDataSave {
  std::string prefabPath;
  std::string objNameInRoom;
  bool operator==(const ItemDataSave&) const = default;
};
// Stored as {"prefabPath": ..., "objNameInRoom": ...}.
void to_json(nlohmann::json& j, const ItemDataSave& d);
// Reads that object (absent texts read as empty); throws for anything that is not an object.
void from_json(const nlohmann::json& j, ItemDataSave& d);

class Inventory : public Behaviour, public InventoryBag {
  PT_COMPONENT(Inventory)
 public:
  enum class MODE : int32_t { NONE = -1, BAG = 0, SHOP = 1 };

  static constexpr int SLOTS_BAG = 30;
  static constexpr int SLOT_SHOP = 80;
  // Opened holding more than this many entries, the bag takes nothing more until opened again.
  static constexpr int k_OpenLimitToAdd = 28;
  static constexpr const char* k_directoryNameItemBag = "Deleteable/";
  static constexpr const char* k_fileNameItemBag = "RMS_ITEM_IN_BAG.save";
  static constexpr const char* k_save_key_items_shop = "dataItemsShop";
  static constexpr const char* k_ScrollViewName = "InventoryScrollView";
  static constexpr const char* k_ZoneDropName = "ZoneDropItemInventory";

  // Whether a room object let go over the panel may go into the bag: set when the panel is shown,
  // cleared when it is hidden or opened nearly full.
  static inline bool isAvailableToAddItem = false;

  // The panel's Inventory (hidden ones included), or nullptr.
  static Inventory* GetInstance();
  // "Deleteable/RMS_ITEM_IN_BAG.save": the bag's own file.
  static std::string BagFile();

  // The bag's mode.
  MODE Mode() const { return inventoryMode; }
  // The bag's content in the order added.
  const std::vector<ItemDataSave>& Items() const { return mItems; }
  // The slot objects shown now.
  std::vector<GameObject*> Slots() const;
  // The object holding the slots: the first child of the scroll view's third child; nullptr when
  // the panel is not laid out that way.
  Transform* Content() const;

  // Puts a room object into the bag: the object leaves the room for good (by its scene name), an
  // entry is saved, its picture fills the first empty slot. False (the object untouched) when the
  // bag holds 30 entries or the object has no template to be made again from.
  bool AddItem(KeloGameObj& item) override;
  // Takes the first entry whose objNameInRoom is `objectName` out of the saved list (reloaded
  // first); nothing when there is none.
  void RemoveItem(const std::string& objectName);
  // The first entry whose objNameInRoom is `objName`, or an empty entry.
  ItemDataSave GetItemDataSave(const std::string& objName) const;
  // Shows the bag: loads the saved list, makes 30 empty slots and a picture per entry. Nothing
  // when it is shown already.
  void OpenInventoryBag();
  // Shows the shop: a slot per catalogue item still listed (bought ones placed in a room are not),
  // bought ones without their price. Nothing when it is shown already.
  void OpenShopInventory();
  // A shop item was bought: its slot is marked bought and the saved entry too (its place kept).
  void RemoveShopItem(const ShopInventoryItem& item);
  // A bought shop item was placed in a room: its saved place becomes Room.
  void MoveItemToRoom(const ShopInventoryItem& item);
  // The saved shop list as read last, one entry per catalogue item.
  const std::vector<ItemShopInfo>& ShopInfos() const { return m_itemShopInfos; }
  // The shop slots shown now.
  std::vector<SlotShop*> ShopSlots() const;

  // InventoryBag: the drag system's questions on a release.
  bool IsAvailableToAddItem() const override { return isAvailableToAddItem; }
  bool IsBagMode() const override { return inventoryMode == MODE::BAG; }
  // True when the world point lies at or right of the panel's left edge.
  bool IsItemReleaseInInventory(glm::vec3 worldPoint) const override;

  // A picture let go outside every slot: makes its entry's object in the room at `worldPoint`
  // (named "<template>_created_<ticks>", registered as made in the room, falling onto what is
  // below), takes the entry out and destroys the picture. False, with the entry and the picture
  // kept, when the template cannot be made.
  bool TakeOut(InventoryDragHandler& picture, glm::vec2 worldPoint);

  // Shows the bag's scroll view (the object registered as "InventoryScrollView"), when there is one.
  static void ShowInventory();
  // Hides it, when there is one.
  static void HideInventory();
  // The bag's scroll view (registered as "InventoryScrollView", else an active object of that
  // name), or nullptr.
  static GameObject* ScrollView();
  // Whether the bag's scroll view is shown now.
  static bool IsInventoryShown();
  // The town's reset: every bought shop item placed in a room is back in the shop list, still
  // bought. DeleteSave also empties the bag.
  static void ResetAllItemsShopSave();
  static void DeleteSave();

  // Save helpers over the save store; without a store nothing is saved and loads give `value`.
  template <class T>
  static void Save(const std::string& key, const T& value) {
    if (SaveStore* s = SaveSystem::Current()) s->Save(key, value);
  }
  template <class T>
  static void Save(const std::string& key, const T& value, const std::string& path) {
    if (SaveStore* s = SaveSystem::Current()) s->Save(key, value, path);
  }
  // The stored value, or `value` when the key is absent.
  template <class T>
  static T LoadFromSave(const std::string& key, const T& value) {
    SaveStore* s = SaveSystem::Current();
    return s ? s->Load(key, value) : value;
  }
  template <class T>
  static T LoadFromSave(const std::string& key, const std::string& path, const T& value) {
    SaveStore* s = SaveSystem::Current();
    return s ? s->Load(key, path, value) : value;
  }
  // Whether the key is stored (in the default file, or in `path`).
  static bool ExistSaveKey(const std::string& key);
  static bool ExistSaveKey(const std::string& key, const std::string& path);
  // Deletes the key from the default file when it is there.
  static void DeleteSaveKey(const std::string& key);

  // Registers itself as the drag system's bag and as "InventoryScrollView", and the drop zone.
  void Awake() override;
  // A first start writes the shop list (one new entry per item); the bag's old home in the
  // default file is cleared.
  void Start() override;
  // Shown: the bag opens and takes items. Hidden: it takes none and its slots go.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Inventory() override;
  // Reads "scrollRectInventory", "prefabSlot", "prefabItemInventory", "prefabSlotShopInventory",
  // "_zoneDropItem".
  void ReadFields(FieldReader& r) override;
  // {"mode", "available", "items": [{"prefabPath", "objNameInRoom"}], "slotsFilled",
  //  "shop": [{"name", "unlock", "place"}], "shopSlots"} for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  // The first slot whose container holds no picture, or nullptr.
  GameObject* FirstEmptyContainer() const;
  // A picture for `entry` in the first empty slot, showing `sprite` at its native size.
  GameObject* AddPicture(const ItemDataSave& entry, const std::string& sprite);
  // The sprite an object of the template shows: its first child's sprite renderer when it has
  // one, else its own. "" for a template that cannot be made.
  std::string SpriteOfTemplate(const std::string& path);
  void ClearContent();
  void SaveItems();
  bool LoadItems();
  Routine LetFall(Ref<GameObject> made);

  static inline Ref<Inventory> s_instance;

  MODE inventoryMode = MODE::NONE;
  std::vector<ItemDataSave> mItems;
  std::vector<Ref<GameObject>> listSlots;
  Ref<ScrollRect> scrollRectInventory;
  TemplateRef prefabSlot;
  TemplateRef prefabItemInventory;
  // The shop's mode: its slot template, the slots shown, the saved list by catalogue index.
  TemplateRef prefabSlotShopInventory{"Prefabs/UI/SlotShop"};
  std::vector<Ref<GameObject>> listShopSlots;
  std::vector<ItemShopInfo> m_itemShopInfos;
  bool checkHasDataShopInventory = false;
  // The catalogue index of the item whose record is named `name`, or -1.
  int ShopIndex(const std::string& name) const;
  Ref<GameObject> _zoneDropItem;
  // Whether the panel stays open when the scene starts; closed, the bag button opens it.
  bool _shownAtStart = true;
  // Where templates are made to read their pictures without waking them.
  Ref<GameObject> m_probe;
};

// A bag slot (the bag's Slot; the skeleton already has a Slot type): its first child is the container of at most one picture. A picture dropped on the
// slot goes back where its drag began.
class InventorySlot : public Behaviour, public DropHandler {
  PT_COMPONENT(InventorySlot)
 public:
  // The container's object, or nullptr when the slot has no child.
  GameObject* item() const;
  // The dragged picture is parented to the slot (its drag's end sends it home).
  void OnDrop(const PointerEventData& e) override;
};

// On every picture in the bag: dragging it out of the panel and letting it go over the room makes
// its object in the room; letting it go on a slot sends it back to its own slot.
class InventoryDragHandler : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
  PT_COMPONENT(InventoryDragHandler)
 public:
  // The picture being dragged, shared; nullptr between drags.
  static GameObject* itemBeginDrag() { return s_itemBeginDrag.Get(); }

  // Finds the drop zone registered as "ZoneDropItemInventory".
  void Awake() override;
  // The camera pans at the screen edges instead of by drag, the drop zone shows, the picture
  // leaves its slot to follow the finger above everything and lets drops reach what is below.
  void OnBeginDrag(const PointerEventData& e) override;
  // Follows the finger.
  void OnDrag(const PointerEventData& e) override;
  // Camera and zone as before; dropped on a slot, the picture goes home; otherwise its object is
  // made in the room under the finger (the picture goes home when it cannot be made).
  void OnEndDrag(const PointerEventData& e) override;

  // Back to the parent and place it had when its drag began.
  void ReturnHome();

 private:
  void SetCameraPanForDrag(bool dragging);
  void PlaceAtScreenPoint(glm::vec2 screenPoint);
  void SetBlocksRays(bool blocks);

  static inline Ref<GameObject> s_itemBeginDrag;
  Ref<GameObject> m_zone;
  Ref<GameObject> m_startParent;
  glm::vec2 m_startAnchoredPosition{0.0f};
  glm::vec2 m_startAnchorMin{0.5f};
  glm::vec2 m_startAnchorMax{0.5f};
  int m_startSibling = 0;
  bool m_dragging = false;
};

// The area over the room where a picture dragged out of the bag is let go: shown only while a
// picture is dragged.
class ZoneDropInventory : public Behaviour, public DropHandler {
  PT_COMPONENT(ZoneDropInventory)
 public:
  // The dragged picture is parented to the zone.
  void OnDrop(const PointerEventData& e) override;
};

// A screen area by the bag: a room object dragged into it while the character bar is shown brings
// the bag's scroll view back and hides the bar. It does not catch the finger.
class DragZonePushToInventory : public Behaviour {
  PT_COMPONENT(DragZonePushToInventory)
 public:
  // Watches the finger: entering the area while a room object is dragged shows the bag. A touch
  // that begins inside the area (a thing picked up or tapped at the screen's edge) must leave it
  // first, or a tap there would drop the thing into the bag.
  void Update() override;
  // Just hides the character bar.
  static void UpdateCharacerBar();

 private:
  bool m_wasInside = false;
  bool m_touching = false;
  bool m_armed = false;  // the finger has been outside the area during this touch
};

// Registers the bag's, the character bar's and the character manager's components so scene data
// can name them.
void RegisterInventoryComponents();

}  // namespace pt
