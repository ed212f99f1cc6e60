#pragma once
// The shop: things on sale for hearts, listed in the inventory panel's shop mode. A bought thing
// stays listed, marked bought, until the child taps it; then it is made in the middle of the
// screen in the room shown and leaves the list. The catalogue is a template written by a tool;
// what was bought and where it went is saved under "dataItemsShop", one entry per catalogue item.
#include "core/object/game_types.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/events.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace pt {

class Button;
class Image;
class PlayableParticleSystem;
class Text;

// One thing on sale (a catalogue record).
struct ShopInventoryItem {
  std::string name;        // the record's own name: it names its slot in the shop
  int32_t price = 0;       // in hearts
  std::string spriteItem;  // the picture in the shop
  ItemType _type = ItemType::DECORATION;
  std::string nameItem;    // the template's name in its type's folder, and the base of the made object's name
  std::string namePrefab;
  std::string pathPrefab;

  ItemType Type() const { return _type; }
  const std::string& Name() const { return nameItem; }
  const std::string& Path() const { return pathPrefab; }
  const std::string& Sprite() const { return spriteItem; }
  const std::string& PrefabName() const { return namePrefab; }
  // Reads "name", "price", "spriteItem", "_type", "nameItem", "namePrefab", "pathPrefab".
  void ReadFields(FieldReader& r);
};

// Where a shop item is: never set to Bag; Shop while listed, Room once placed.
enum class EShopPlace : int32_t { Bag = 0, Shop = 1, Room = 2 };

// The saved state of one shop item, by the catalogue's index.
struct ItemShopInfo {
  bool unlock = false;  // bought
  EShopPlace place = EShopPlace::Shop;
  bool operator==(const ItemShopInfo&) const = default;
};
// Stored as {"unlock": bool, "place": int}.
void to_json(nlohmann::json& j, const ItemShopInfo& d);
// Reads that object (absent values read as a new entry); throws for anything that is not one.
void from_json(const nlohmann::json& j, ItemShopInfo& d);

// The catalogue's template: the list of things on sale.
class ShopCatalogue : public Behaviour {
  PT_COMPONENT(ShopCatalogue)
 public:
  static constexpr const char* k_TemplatePath = "Prefabs/UI/ShopCatalogue";
  // The things on sale as the template lists them (read once); empty, logged, without it.
  static const std::vector<ShopInventoryItem>& Items();
  // Forgets what was read, so the next Items() reads the template again.
  static void Forget();
  void ReadFields(FieldReader& r) override;

 private:
  std::vector<ShopInventoryItem> shopItems;
};

// The saved shop list, fitted to the catalogue: one entry per item. A catalogue that grew since
// the save gets new entries at its end, one that shrank drops the extra entries; a refitted list
// is saved so. `saved` tells whether the key was stored.
std::vector<ItemShopInfo> LoadShopInfos(size_t catalogueSize, bool* saved = nullptr);
void SaveShopInfos(const std::vector<ItemShopInfo>& infos);

// One slot of the shop: the item's picture and its price tag. Its button buys the item; once
// bought, the same button places it in the room.
class SlotShop : public Behaviour {
  PT_COMPONENT(SlotShop)
 public:
  // Shows the item: its price (none once bought) and its picture at its native size.
  void SetShopItem(const ShopInventoryItem& item);
  // Hides the price tag and marks the slot bought.
  void SetItemHasBought();
  // The button before buying: with too few hearts the not-enough-hearts dialog and nothing else;
  // otherwise the glow, the sound, the price is taken and the item marked bought and saved.
  void BuyItem();
  // The button once bought: the item is made at the middle of the screen in the room shown, kept
  // by the room as made there, and leaves the list (from the next opening). Nothing outside a room
  // or when its template cannot be made.
  void MoveToRoom();
  // The button: buys, or places what was bought.
  void OnClick();
  // How long the glow of a purchase shows.
  static constexpr float k_GlowSeconds = 1.0f;
  // Shows the glow for k_GlowSeconds.
  Routine Glow();

  const ShopInventoryItem& Item() const { return shopItem; }
  bool HasBought() const { return hasBought; }
  // The item's index in the catalogue.
  void SetIndex(int index) { m_index = index; }
  int Index() const { return m_index; }

  void Start() override;
  // Reads "image", "price", "_glowAnim", "_button".
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  GameObject* PriceTag() const;

  ShopInventoryItem shopItem;
  bool hasBought = false;
  int m_index = -1;
  bool m_placed = false;  // placed in a room: a second tap must not make a second copy
  Ref<Image> image;
  Ref<Text> price;
  Ref<GameObject> _glowAnim;
  Ref<Button> _button;
  bool m_listening = false;
};

// The shop screen: opens the panel in its shop mode, shows the heart count and offers free hearts.
// The rewarded ad is paid by the scene's pop-up manager alone; the shop only shows the balance.
class Shop : public Behaviour {
  PT_COMPONENT(Shop)
 public:
  // A watched ad is paid by the pop-up manager; here it only shows the balance again.
  void AddHeart();
  // The heart count changed: shows it and runs the collect effect.
  void UpdateHeart();
  // The free-hearts button: the pop-up manager's free hearts (no internet, the ad, or no ad).
  void GetFreeHeart();
  // Shows the balance (a reward is paid elsewhere).
  void SuccessEarnReward();
  // The collect effect alone.
  void CollectHearts();
  // Shows the count in `heartAmountText`.
  void LoadShopInfo();
  Routine CollectAction();

  void Start() override;
  void OnDestroy() override;
  // Reads "heartAmountText", "_playPS", "_btnFreeHeart".
  void ReadFields(FieldReader& r) override;
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<Text> heartAmountText;
  Ref<PlayableParticleSystem> _playPS;
  Ref<Button> _btnFreeHeart;
  CallbackId m_heartId = 0;
  bool m_subscribed = false;
  RoutineHandle m_collect;
};

// The shop button inside a room: opens the panel in its shop mode, or closes it when it shows the
// shop already.
class ShopUIEvent : public Behaviour {
  PT_COMPONENT(ShopUIEvent)
 public:
  void Start() override;
  void OnClick();
};

// Data only: a kind of item and its picture.
struct ItemObject {
  ItemType type = ItemType::DECORATION;
  std::string image;
  void ReadFields(FieldReader& r);
};

// Data only: the item an object in the room stands for.
class ItemInRoom : public Behaviour {
  PT_COMPONENT(ItemInRoom)
 public:
  const ItemObject& Item() const { return item; }
  void ReadFields(FieldReader& r) override;

 private:
  ItemObject item;
};

void RegisterShopComponents();

}  // namespace pt
