#!/usr/bin/env python3
"""Writes the shop: its catalogue (assets/Prefabs/UI/ShopCatalogue.json, the things on sale with their
prices in hearts), the shop slot (Prefabs/UI/SlotShop.json), the rooms' shop button
(Prefabs/UI/ShopButton.json), the decorations, pets and toys sold there (Prefabs/Decos_Inentory/,
Prefabs/Pets/, Prefabs/Toys/), and adds their pictures (every name starting "Shop_") to
assets/sprites/sprites.json. The foods, glasses, hats and masks on sale are the town's own templates.
Run it before the room tools and tools/make_town.py, which place the shop button and the shop screen."""
import json
import os

from assetlib import HUD_BUTTON, HUD_MARGIN, update_sprite_table, write_json

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OBJ_DECO = 8
CELL = 120
# The folder of each kind of item, as the object creator makes them.
FOLDERS = {0: "Prefabs/Decos_Inentory/", 1: "Prefabs/Decos_Inentory/", 2: "Prefabs/Foods/FastFoods/",
           3: "Prefabs/Glasses/", 4: "Prefabs/Hats/", 5: "Prefabs/Masks/", 6: "Prefabs/Pets/", 7: "Prefabs/Toys/"}
DECORATION, FOODS, GLASSES, HATS, MASKS, PETS, TOYS = 1, 2, 3, 4, 5, 6, 7

sprites = {
    "Shop_PriceTag": {"shape": "roundbox", "size": [1.0, 0.4], "fill": "#FFFFFF", "outline": "#FF6FA8",
                      "outlineWidth": 0.05, "radius": 0.2},
    "Shop_Heart": {"emoji": "❤️", "size": [0.3, 0.3]},
    "Shop_Glow": {"emoji": "✨", "size": [1.0, 1.0]},
    "Shop_BtnShop.Base": {"shape": "circle", "size": [1.2, 1.2], "fill": "#FF8FB8", "outline": "#C2407A",
                          "outlineWidth": 0.08},
    "Shop_Cart": {"emoji": "🛒", "size": [0.8, 0.8]},
    "Shop_BtnFree.Base": {"shape": "roundbox", "size": [2.6, 1.0], "fill": "#FFD54F", "outline": "#C99A00",
                          "outlineWidth": 0.08, "radius": 0.45},
    "Shop_Gift": {"emoji": "🎁", "size": [0.7, 0.7]},
    "Shop_Tv": {"emoji": "📺", "size": [0.7, 0.7]},
}
sprites["Shop_BtnShop"] = {"parts": [{"sprite": "Shop_BtnShop.Base", "offset": [0, 0]},
                                     {"sprite": "Shop_Cart", "offset": [0, 0.02]}]}
sprites["Shop_BtnFree"] = {"parts": [{"sprite": "Shop_BtnFree.Base", "offset": [0, 0]},
                                     {"sprite": "Shop_Tv", "offset": [-0.6, 0]},
                                     {"sprite": "Shop_Heart", "offset": [0.25, 0], "scale": [1.6, 1.6]},
                                     {"sprite": "Shop_Gift", "offset": [0.85, 0]}]}

# The new things on sale: (template name, kind, emoji, size in world units).
NEW_THINGS = [
    ("Deco_Plant", DECORATION, "🪴", 0.9), ("Deco_Flowers", DECORATION, "💐", 0.8),
    ("Deco_Lamp", DECORATION, "🪔", 0.7), ("Deco_Clock", DECORATION, "🕰️", 0.8),
    ("Deco_Frame", DECORATION, "🖼️", 0.9), ("Deco_Globe", DECORATION, "🌍", 0.7),
    ("Pet_Dog", PETS, "🐕", 1.0), ("Pet_Cat", PETS, "🐈", 0.9), ("Pet_Bunny", PETS, "🐇", 0.8),
    ("Pet_Fish", PETS, "🐠", 0.6), ("Pet_Chick", PETS, "🐤", 0.6),
    ("Toy_Ball", TOYS, "⚽", 0.6), ("Toy_Kite", TOYS, "🪁", 0.9), ("Toy_Robot", TOYS, "🤖", 0.8),
    ("Toy_Blocks", TOYS, "🧸", 0.8), ("Toy_Yoyo", TOYS, "🪀", 0.5),
]

# The town's own templates on sale: (template name, kind).
TOWN_THINGS = [
    ("Bread", FOODS), ("FriedEgg", FOODS), ("BanhBeo", FOODS), ("Pork", FOODS), ("BunBo", FOODS),
    ("ChaoLong", FOODS), ("Glasses_Red", GLASSES), ("Hat_Sun", HATS), ("Mask_Doctor", MASKS),
]

# Prices in hearts, cheap to dear within each kind.
PRICES = {DECORATION: [300, 450, 600, 900, 1200, 1500], FOODS: [50, 60, 80, 100, 120, 150],
          GLASSES: [250], HATS: [350], MASKS: [400], PETS: [800, 700, 650, 500, 550],
          TOYS: [150, 300, 1000, 700, 200]}


def thing_template(name, kind, size):
    path = FOLDERS[kind] + name
    return {"name": name, "id": name, "position": [0, 0, 0], "components": [
        {"type": "PlainObj", "m_objectType": OBJ_DECO, "m_pathPrefab": path},
        {"type": "ItemInRoom", "item": {"type": kind, "image": "Shop_" + name}},
        {"type": "SortingGroup"},
        {"type": "SpriteRenderer", "sprite": "Shop_" + name},
        {"type": "BoxCollider2D", "size": [size, size], "offset": [0, size / 2]},
        {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name},
        {"type": "DragStuff"}]}


def picture_of(path):
    """The sprite a template shows: its first child's renderer when it has one, else its own."""
    with open(os.path.join(ASSETS, path + ".json")) as f:
        t = json.load(f)
    for owner in (t.get("children") or [])[:1] + [t]:
        for c in owner.get("components", []):
            if c.get("type") == "SpriteRenderer" and c.get("sprite"):
                return c["sprite"]
    raise SystemExit("no picture in " + path)


catalogue = []
count = {}


def on_sale(name, kind, sprite):
    i = count.get(kind, 0)
    count[kind] = i + 1
    catalogue.append({"name": "ShopItem_" + name, "price": PRICES[kind][i], "spriteItem": sprite, "_type": kind,
                      "nameItem": name, "namePrefab": name, "pathPrefab": FOLDERS[kind] + name})


for name, kind, glyph, size in NEW_THINGS:
    sprites["Shop_" + name] = {"emoji": glyph, "size": [size, size], "pivot": [0.5, 0.0]}
    write_json(FOLDERS[kind] + name + ".json", thing_template(name, kind, size))
for name, kind in TOWN_THINGS:
    picture_of(FOLDERS[kind] + name)  # it must exist
for name, kind in TOWN_THINGS[:6]:
    on_sale(name, kind, picture_of(FOLDERS[kind] + name))
for name, kind, _, _ in NEW_THINGS:
    on_sale(name, kind, "Shop_" + name)
for name, kind in TOWN_THINGS[6:]:
    on_sale(name, kind, picture_of(FOLDERS[kind] + name))
assert len(catalogue) >= 24 and all(50 <= e["price"] <= 1500 for e in catalogue)


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


# A shop slot: the picture in the middle, the price tag at the bottom (hidden once bought), a glow
# shown when bought. The whole slot is its button: buy, then place.
slot = {"name": "SlotShop", "id": "SlotShop",
        "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (CELL, CELL)),
                       {"type": "Image", "sprite": "Inv_Slot"}, {"type": "Button"},
                       {"type": "SlotShop", "image": "SlotShop_Image", "price": "SlotShop_Price",
                        "_glowAnim": "SlotShop_Glow", "_button": "SlotShop"}],
        "children": [
            {"name": "SlotShop_Glow", "id": "SlotShop_Glow", "active": False,
             "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                            {"type": "Image", "sprite": "Shop_Glow", "raycastTarget": False}]},
            {"name": "SlotShop_Image", "id": "SlotShop_Image",
             "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 8), (80, 80)),
                            {"type": "Image", "sprite": "", "raycastTarget": False}]},
            {"name": "SlotShop_PriceTag", "id": "SlotShop_PriceTag",
             "components": [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 4), (104, 38)),
                            {"type": "Image", "sprite": "Shop_PriceTag", "raycastTarget": False}],
             "children": [
                 {"name": "SlotShop_Heart", "components": [rect((0, 0.5), (0, 0.5), (0.5, 0.5), (18, 0), (26, 26)),
                                                           {"type": "Image", "sprite": "Shop_Heart",
                                                            "raycastTarget": False}]},
                 {"name": "SlotShop_Price", "id": "SlotShop_Price",
                  "components": [rect((0, 0), (1, 1), (0.5, 0.5), (12, 0), (-30, 0)),
                                 {"type": "Text", "text": "0", "fontSize": 26, "color": "#A0285A",
                                  "alignment": 4, "raycastTarget": False}]}]},
        ]}

# The rooms' shop button: top right, left of the bag's button (which stands left of the sound's).
SOUND_BUTTON = 84
HALF = HUD_BUTTON // 2
shop_button = {"name": "ShopButton", "id": "ShopButton",
               "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 70}],
               "children": [{"name": "ShopButton_Button", "components": [
                   rect((1, 1), (1, 1), (0.5, 0.5),
                        (-(HUD_MARGIN[0] + SOUND_BUTTON + 12 + HUD_BUTTON + 12 + HALF), -(HUD_MARGIN[1] + HALF)),
                        (HUD_BUTTON, HUD_BUTTON)),
                   {"type": "Image", "sprite": "Shop_BtnShop"}, {"type": "Button"}, {"type": "ShopUIEvent"}]}]}

write_json("Prefabs/UI/ShopCatalogue.json",
           {"name": "ShopCatalogue", "components": [{"type": "ShopCatalogue", "shopItems": catalogue}]})
write_json("Prefabs/UI/SlotShop.json", slot)
write_json("Prefabs/UI/ShopButton.json", shop_button)
update_sprite_table(sprites, prefix="Shop_")
