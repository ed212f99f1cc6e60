#!/usr/bin/env python3
"""Writes the inventory bag and character bar templates (assets/Prefabs/UI/InventoryPanel.json, Slot.json,
ItemInventory.json, CharacterBar.json, BagButton.json, BarButton.json), a small scene to look at them
(assets/scenes/BagLab.json), and adds their pictures (every name starting "Inv_") to
assets/sprites/sprites.json."""
from assetlib import HUD_BUTTON, HUD_MARGIN, backdrop, box, surfaces, update_sprite_table, write_json

# For children who cannot read yet: pictures only, big round buttons, warm colours.
WOOD, WOOD_DARK, WOOD_LIGHT = "#C98B4F", "#7A4A20", "#E0A868"
CREAM, CREAM_EDGE = "#FFF7E8", "#E0A050"
OBJ_GLASS, OBJ_TABLE = 13, 28
HIT_POINT = 1

BAG_WIDTH = 300          # canvas units: the panel on the right of the screen
# The open bag stands below the top band, so the bag's own button (and the sound's) stay over it.
BAG_TOP_GAP = HUD_MARGIN[1] + HUD_BUTTON + 12
BAG_BOTTOM = 10
SOUND_BUTTON = 84        # tools/assetlib.py room_shell: the sound button at the top right corner
PUSH_ZONE_WIDTH = 70     # canvas units at the right edge where a carried thing opens the bag
CELL, GAP = 120, 14      # slot size and spacing; two columns
BAR_LENGTH = 30.0        # world units of wooden strip: room for seven characters 4 apart
PLANK = 0.45             # its height, below the line the characters stand on


def circle(d, fill, outline=None, width=0.06):
    e = {"shape": "circle", "size": [d, d], "fill": fill}
    if outline:
        e.update({"outline": outline, "outlineWidth": width})
    return e


def parts(*ps):
    return {"parts": [{"sprite": s, "offset": list(o), **({"scale": list(k)} if k else {})} for s, o, k in ps]}


sprites = {
    # The bag panel: a cream board with a wooden rim, slots like little round baskets.
    "Inv_Panel": box(3.0, 7.2, CREAM, CREAM_EDGE, width=0.08, radius=0.4),
    "Inv_Slot": box(1.2, 1.2, "#FFE9C7", WOOD_LIGHT, width=0.06, radius=0.3),
    "Inv_BagEmoji": {"emoji": "🎒", "size": [0.9, 0.9]},
    "Inv_Kid": {"emoji": "🧒", "size": [0.62, 0.62]},
    # The bar: a long wooden plank whose top edge is the line the characters stand on.
    "Inv_BarWood": box(BAR_LENGTH, PLANK, WOOD, WOOD_DARK, width=0.06, radius=0.2, pivot=(2.0 / BAR_LENGTH, 1.0)),
    # The HUD buttons: round, one with the bag, one with a child on a plank.
    "Inv_BtnBag.Base": circle(1.2, "#FFB347", "#C0781A", 0.08),
    "Inv_BtnBar.Base": circle(1.2, "#6CC3F0", "#2E7FB0", 0.08),
    "Inv_BtnBar.Plank": box(0.8, 0.14, WOOD, WOOD_DARK, width=0.03, radius=0.06),
    # The lab's room.
    "Inv_Lab_Wall": {"shape": "box", "size": [30, 8], "fill": "#F6E7CF"},
    "Inv_Lab_Floor": {"shape": "box", "size": [30, 3.5], "fill": "#E8C99A"},
}
sprites["Inv_BtnBag"] = parts(("Inv_BtnBag.Base", (0, 0), None), ("Inv_BagEmoji", (0, 0.02), (0.9, 0.9)))
sprites["Inv_BtnBar"] = parts(("Inv_BtnBar.Base", (0, 0), None), ("Inv_Kid", (0, 0.12), None),
                              ("Inv_BtnBar.Plank", (0, -0.26), None))


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(sprite, rays=True, colour=None):
    e = {"type": "Image", "sprite": sprite, "raycastTarget": rays}
    if colour:
        e["color"] = colour
    return e


# The bag: the scroll view (registered as "InventoryScrollView" by the bag itself) holds the bag;
# its third child is the viewport, whose first child is the content holding the slots. The drop
# zone over the room shows only while a picture is dragged; the push zone by the bag brings the
# bag back when a room object is dragged toward it.
panel = {
    "name": "InventoryPanel", "id": "InventoryPanel",
    "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 80}],
    "children": [
        {"name": "ZoneDropItemInventory", "id": "ZoneDropItemInventory", "active": False,
         "components": [rect((0, 0), (1, 1), (0, 0.5), (0, 0), (-BAG_WIDTH, 0)),
                        {"type": "Image", "sprite": "", "color": "#FFFFFF00"},
                        {"type": "ZoneDropInventory"}]},
        {"name": "InventoryScrollView", "id": "InventoryScrollView",
         "components": [rect((1, 0), (1, 1), (1, 0), (0, BAG_BOTTOM), (BAG_WIDTH, -(BAG_BOTTOM + BAG_TOP_GAP))),
                        image("Inv_Panel"),
                        {"type": "ScrollRect", "content": "InventoryContent", "viewport": "InventoryViewport",
                         "cellSize": [CELL, CELL], "spacing": [GAP, GAP], "columns": 2},
                        {"type": "Inventory", "scrollRectInventory": "InventoryScrollView",
                         "prefabSlot": "Prefabs/UI/Slot", "prefabItemInventory": "Prefabs/UI/ItemInventory",
                         "_zoneDropItem": "ZoneDropItemInventory", "_shownAtStart": False}],
         "children": [
             # Everything under the scroll view is clipped to its viewport, so its first two children
             # are empty: the third is the viewport.
             {"name": "ScrollbarHorizontal", "components": [rect((0, 0), (0, 0), (0, 0), (0, 0), (0, 0))]},
             {"name": "ScrollbarVertical", "components": [rect((0, 0), (0, 0), (0, 0), (0, 0), (0, 0))]},
             {"name": "InventoryViewport", "id": "InventoryViewport",
              "components": [rect((0, 0), (1, 1), (0.5, 0), (0, 16), (-(BAG_WIDTH - 2 * CELL - GAP), -36))],
              "children": [{"name": "InventoryContent", "id": "InventoryContent",
                            "components": [rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 0))]}]},
         ]},
        # Only a thing carried to the very edge opens the bag, so the room's right side stays the
        # room's for putting things down.
        {"name": "DragZonePushToInventory",
         "components": [rect((1, 0), (1, 1), (1, 0.5), (0, 0), (PUSH_ZONE_WIDTH, 0)),
                        {"type": "DragZonePushToInventory"}]},
    ]}

slot = {"name": "Slot", "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (CELL, CELL)),
                                       image("Inv_Slot"), {"type": "InventorySlot"}],
        "children": [{"name": "Item", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-18, -18))]}]}

# A picture in a slot: it draws over the panel and the HUD while it is dragged.
item = {"name": "ItemInventory",
        "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (90, 90)),
                       {"type": "Canvas", "overrideSorting": True, "sortingOrder": 85},
                       {"type": "Image", "sprite": ""},
                       {"type": "InventoryDragHandler"}]}

# The bar: the plank's top edge is the bar's position. Its box is the plank and nothing more: the
# finger scrolls the bar by it, and a character in the room behind it is still touched above and
# below it. A character goes in when let go with its feet on the plank (InventoryBar::k_FeetBand).
# (A trigger would not do: over it the touch dispatcher would give the finger to nothing.)
bar = {"name": "CharacterBar", "id": "CharacterBar",
       "components": [{"type": "InventoryBar"},
                      {"type": "SortingGroup"},
                      {"type": "SpriteRenderer", "sprite": "Inv_BarWood"},
                      {"type": "BoxCollider2D", "size": [BAR_LENGTH, PLANK],
                       "offset": [BAR_LENGTH / 2 - 2.0, -PLANK / 2]},
                      {"type": "GroupSortingOrder", "_renderer": "CharacterBar", "_sortingGroup": "CharacterBar",
                       "_collider": "CharacterBar"},
                      {"type": "InventoryDrag"}]}


def hud_button(name, sprite, corner, pos, behaviour):
    """A round HUD button whose middle is `pos` from the screen's `corner` ((0, 0) bottom left,
    (1, 1) top right)."""
    return {"name": name, "id": name,
            "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 70}],
            "children": [{"name": name + "_Button", "components": [
                rect(corner, corner, (0.5, 0.5), pos, (HUD_BUTTON, HUD_BUTTON)), image(sprite), {"type": "Button"},
                {"type": behaviour}]}]}


HALF = HUD_BUTTON // 2
# The bag at the top right, beside the sound button and over the bag it opens; the bar at the bottom
# left, where the bar shows just above it along the bottom of the screen.
bag_button = hud_button("BagButton", "Inv_BtnBag", (1, 1),
                        (-(HUD_MARGIN[0] + SOUND_BUTTON + 12 + HALF), -(HUD_MARGIN[1] + HALF)), "InventoryBagUIEvent")
bar_button = hud_button("BarButton", "Inv_BtnBar", (0, 0), (HUD_MARGIN[0] + HALF, HUD_MARGIN[1] + HALF),
                        "InventoryUIEvent")


def prop(name, pos, sprite, size, offset, kind, obj="PlainObj", fields=None, children=None, drag=True):
    body = {"type": obj, "m_objectType": kind}
    body.update(fields or {})
    comps = [body, {"type": "SortingGroup"}, {"type": "SpriteRenderer", "sprite": sprite},
             {"type": "BoxCollider2D", "size": list(size), "offset": list(offset)},
             {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name}]
    if drag:
        comps.append({"type": "DragStuff"})
    o = {"name": name, "id": name, "position": [pos[0], pos[1], 0], "components": comps}
    if children:
        o["children"] = children
    return o


table = prop("Table", (-3.0, -3.0), "Table_Wood", (4.6, 2.2), (0, 1.1), OBJ_TABLE, obj="StaticSurfaceObj",
             fields={"_surface": "Table_Top"}, children=surfaces("Table", 4.6, 2.2), drag=False)
glass = "Prefabs/Kitchen/GlassAndCups/Glass"
lab = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#F3E3C3"},
                    {"type": "PanZoomCamera", "bounds": "RoomBounds", "inertia": 0.9}]},
    {"name": "RoomBounds", "id": "RoomBounds", "components": [{"type": "BoxCollider2D", "size": [18, 10]}]},
    {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": False}]},
    {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
    {"name": "ReferrenceObjsManager", "components": [{"type": "ReferrenceObjsManager"}]},
    backdrop("Wall", (0, 1.5), "Inv_Lab_Wall", -31000),
    {"name": "Floor", "layer": "Floor", "position": [0, -2.6, 0],
     "components": [{"type": "BoxCollider2D", "size": [30, 2.4], "offset": [0, -1.2]},
                    {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
     "children": [backdrop("Floor_Back", (0, -0.9), "Inv_Lab_Floor", -30980)]},
    table,
    {"name": "Lab_Glass_1", "template": glass, "position": [-4.2, -0.8, 0]},
    {"name": "Lab_Glass_2", "template": glass, "position": [-2.4, -0.8, 0]},
    {"name": "LabBoy", "template": "Prefabs/Characters/Boy", "position": [1.8, -4.2, 0]},
    {"name": "CharacterBar", "template": "Prefabs/UI/CharacterBar"},
    {"name": "InventoryPanel", "template": "Prefabs/UI/InventoryPanel"},
    {"name": "BagButton", "template": "Prefabs/UI/BagButton"},
    {"name": "BarButton", "template": "Prefabs/UI/BarButton"},
]}

write_json("Prefabs/UI/InventoryPanel.json", panel)
write_json("Prefabs/UI/Slot.json", slot)
write_json("Prefabs/UI/ItemInventory.json", item)
write_json("Prefabs/UI/CharacterBar.json", bar)
write_json("Prefabs/UI/BagButton.json", bag_button)
write_json("Prefabs/UI/BarButton.json", bar_button)
write_json("scenes/BagLab.json", lab)
update_sprite_table(sprites, prefix="Inv_")
