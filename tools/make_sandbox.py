#!/usr/bin/env python3
"""Writes assets/scenes/Sandbox.json, a small room to try picking, carrying, sorting, sound, the camera
and keeping things, and the templates it makes things from (assets/Prefabs/...)."""
from assetlib import backdrop, from_template, hearts_and_dialogs, locked, surfaces, write_json

SND_TAP, SND_BUTTON_MACHINES, SND_CABINET_WOOD, SND_TRASH = 2, 27, 28, 55
OBJ_SURFACE, OBJ_DECO, OBJ_GLASS, OBJ_PLATE, OBJ_TABLE, OBJ_FOOD, OBJ_TOWEL = 7, 8, 13, 15, 28, 9, 54
HIT_NONE, HIT_POINT = 0, 1

# Movable things carry the drag behaviour. The red cup on the tray keeps the touch highlight only:
# the program test that checks what a finger on it takes expects it to stay on the tray while held.
HIGHLIGHT_ONLY = set()


# The templates the Sandbox's movable things are made again from (out of the bag, or a room's list).
SANDBOX = "Prefabs/Sandbox/"
templates = {}


def prop(name, pos, sprite, size, offset=(0, 0), kind=OBJ_DECO, children=None, extra=None, obj="PlainObj",
         hit=HIT_NONE, obj_fields=None, template=None):
    body = {"type": obj, "m_objectType": kind}
    if template:
        body["m_pathPrefab"] = template
    if hit:
        body["HitType"] = hit
    body.update(obj_fields or {})
    comps = [
        body,
        {"type": "SortingGroup"},
        {"type": "SpriteRenderer", "sprite": sprite},
        {"type": "BoxCollider2D", "size": list(size), "offset": list(offset)},
        {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name},
    ]
    if extra is not None:
        comps += extra
    elif name in HIGHLIGHT_ONLY:
        comps += [{"type": "TouchHighlight"}]
    else:
        comps += [{"type": "DragStuff"}]
    o = {"name": name, "id": name, "position": [pos[0], pos[1], 0], "components": comps}
    if children:
        o["children"] = children
    return o


def cup(name, pos, colour, template=None):
    return prop(name, pos, "Cup_" + colour, (0.6, 0.7), (0, 0.35), OBJ_GLASS, hit=HIT_POINT,
                template=template or SANDBOX + "Cup_" + colour)


def plate(name, pos, children=None, template=SANDBOX + "Plate"):
    # A plate carries food: its top line is 0.1 above its middle.
    return prop(name, pos, "Plate", (1.2, 0.3), kind=OBJ_PLATE, obj="CarrierObj", template=template,
                obj_fields={"_surface": name + "_Top"}, children=surfaces(name, 1.2, 0.1, 1.5) + (children or []))


def noodles(name, pos, template=SANDBOX + "Noodles"):
    return prop(name, pos, "Noodles", (0.8, 0.7), (0, 0.35), OBJ_FOOD, template=template)


def towel(name, pos, template=SANDBOX + "Towel"):
    return prop(name, pos, "Towel", (0.8, 1.1), (0, 0.55), OBJ_TOWEL, hit=HIT_POINT, template=template)


def tray_of(name, pos, children=None, template=SANDBOX + "Tray"):
    return prop(name, pos, "Tray", (2.6, 0.2), (0, 0.1), OBJ_SURFACE, surfaces(name, 2.6, 0.2, 2.0) + (children or []),
                obj="CarrierObj", obj_fields={"_surface": name + "_Top"}, template=template)


# Each template is the thing alone: what stood on it stays where it is.
for colour in ("Red", "Blue", "Green"):
    templates[SANDBOX + "Cup_" + colour] = cup("Cup_" + colour, (0, 0), colour)
for make, what in ((plate, "Plate"), (noodles, "Noodles"), (towel, "Towel"), (tray_of, "Tray")):
    templates[SANDBOX + what] = make(what, (0, 0))


def table(name, pos, children):
    return prop(name, pos, "Table_Wood", (4.6, 2.2), (0, 1.1), OBJ_TABLE, surfaces(name, 4.6, 2.2) + children,
                extra=[], obj="StaticSurfaceObj", obj_fields={"_surface": name + "_Top"})


def hook(name, pos, rail=False):
    size = [3.2, 0.3] if rail else [0.4, 0.4]
    return {"name": name, "id": name, "layer": "HitSurface", "position": [pos[0], pos[1], 0],
            "components": [{"type": "SpriteRenderer", "sprite": "Rail" if rail else "Hook", "sortingOrder": -29000},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": size},
                           {"type": "HitRect" if rail else "HitPoint"}]}


def worn(path, pos):
    """Something to put on a character, from its template under Prefabs/."""
    return {"name": path.split("/")[-1], "template": "Prefabs/" + path, "position": [pos[0], pos[1], 0]}


tray = tray_of("Tray", (-0.5, 2.2), [cup("Cup_1", (-0.6, 0.2), "Red"), cup("Cup_2", (0.5, 0.2), "Blue")])
# The Sandbox's own names where a room has the same thing: names are kept town-wide.
plate1 = plate("SB_Plate_1", (1.4, 2.35),
               [noodles("Noodles_1", (0, 0.05))])
# The radio, the home's own (tools/make_home_gadgets.py): a tap switches its music and notes on or
# off, and it is kept.
radio = dict(from_template("Prefabs/Home/Radio", "SB_Radio", (7.5, -3.3)), id="SB_Radio")


def switcher(name, pos, sprites, size, offset, sound):
    """A thing that shows the next of its pictures on every tap, and remembers which."""
    return prop(name, pos, sprites[0], size, offset, OBJ_DECO, obj="StaticObj",
                extra=[{"type": "SwitchableSprite", "_isLooping": True,
                        "_switchInfos": {"spriteTarget": name, "data": [{"spritesToSwitch": sp} for sp in sprites]}},
                       {"type": "Tap2D", "_switchable": name, "_keloGameObject": name, "_sound": sound}])


lamp = switcher("Lamp", (-7.3, -3.2), ["Lamp_Off", "Lamp_On"], (1.2, 3.4), (0, 1.7), SND_TAP)
door = switcher("Door", (0.6, -2.75), ["Door_Closed", "Door_Open"], (1.8, 3.7), (0, 1.85), SND_CABINET_WOOD)
# Each tap pours a cup from the template; the cups are the room's and come back with it.
dispenser = prop("CupDispenser", (3.7, -0.6), "CupDispenser", (1.0, 1.7), (0, 0.85), OBJ_DECO, obj="StaticObj",
                 children=[{"name": "Spout", "id": "Spout", "position": [0, -0.4, 0]}],
                 extra=[{"type": "CupDispenser", "_cupTemplate": "Prefabs/Kitchen/GlassAndCups/Cup",
                         "_spout": "Spout", "_sound": SND_BUTTON_MACHINES}])
# A chair at the second table, the home's own (tools/make_home_seats.py): a character let go over
# it sits down.
chair = from_template("Prefabs/Home/Chair", "Chair", (11.4, -3.4))
# A rug in front of the radio: characters standing on it dance while the radio plays.
dance_rug = from_template("Prefabs/Home/DanceRug", "DanceRug", (7.6, -4.45),
                          [{"type": "DancingArea", "_discoController": "SB_Radio"}])
# The three characters.
characters = [{"name": n, "template": "Prefabs/Characters/" + n, "position": [x, y, 0]}
              for n, x, y in (("Girl", 8.6, -4.7), ("Boy", 10.0, -4.7), ("Grownup", 12.8, -4.7))]
# A friend by the plates who joins when bought with hearts.
characters.append(locked({"name": "Kid_Locked", "template": "Prefabs/Characters/Boy", "position": [6.3, -4.7, 0]}, 3000, (0, 3.1)))
# A teddy on the shelf that wobbles when tapped.
teddy = locked(prop("Teddy", (-6.5, 1.0), "Teddy", (0.9, 0.95), (0, 0.48), OBJ_DECO, obj="StaticObj",
             extra=[{"type": "SquashableOnTap", "Target": "Teddy"}]), 100, (0, 1.35))
# Whatever comes to rest on the mat is thrown away for good.
trash = {"name": "TrashCorner", "position": [-7.8, -4.6, 0],
         "components": [{"type": "SpriteRenderer", "sprite": "TrashCorner", "sortingOrder": -30900},
                        {"type": "BoxCollider2D", "isTrigger": True, "size": [1.8, 1.2], "offset": [0, 0.5]},
                        {"type": "TrashCorner", "_effect": "TrashPuff", "_sound": SND_TRASH}],
         "children": [{"name": "TrashPuff", "id": "TrashPuff",
                       "components": [{"type": "ParticleSystem", "sprite": "Puff", "rate": 0, "burst": 6,
                                       "lifetime": 0.6, "speed": [0.8, 1.6], "direction": 90, "spread": 160,
                                       "gravity": 0, "startSize": 1.0, "endSize": 0.2, "loop": False,
                                       "playOnAwake": False, "sortingOrder": 30600}]}]}
# A shelf on the wall: part of the room, it carries what is put on it.
shelf = prop("Shelf", (-7.3, 1.0), "WallShelf", (3.0, 0.25), (0, -0.125), OBJ_SURFACE,
             surfaces("Shelf", 3.0, 0.0, 2.0) + [worn("Hats/Hat_Sun", (-0.7, 0.0))], extra=[], obj="StaticSurfaceObj",
             obj_fields={"_surface": "Shelf_Top"})
# The wall's window: whatever is let go in front of its glass goes back where it was picked up.
window = {"name": "Window", "position": [-1.55, 2.3, 0],
          "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [3.0, 2.0]},
                         {"type": "LimitArea"}]}

scene = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#F3E3C3"},
                    {"type": "PanZoomCamera", "bounds": "RoomBounds", "inertia": 0.9},
                    {"type": "CameraMgr"},
                    {"type": "CameraMovement", "roomCollider": "RoomBounds"}]},
    {"name": "RoomBounds", "id": "RoomBounds", "components": [{"type": "BoxCollider2D", "size": [28, 10]}]},
    {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": False}]},
    {"name": "AudioManager", "components": [{"type": "AudioManager", "dontDestroy": True}]},
    {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
    {"name": "DataManager", "components": [{"type": "DataManager", "dontDestroy": True}]},
    backdrop("Wall_Left", (-5.1, 1), "Room_Wall", -31000),
    backdrop("Wall_Right", (12.6, 1), "Room_Wall", -31000),
    door,
    dispenser,
    trash,
    dance_rug,
    lamp,
    chair,
    {"name": "Floor", "layer": "Floor", "position": [0, -2.6, 0],
     "components": [{"type": "BoxCollider2D", "size": [28, 2.4], "offset": [0, -1.2]},
                    {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
     "children": [backdrop("Floor_Left", (-5.1, 0), "Room_Floor", -30980),
                  backdrop("Floor_Right", (12.6, 0), "Room_Floor", -30980)]},
    table("Table", (-3.5, -3.0), [tray, plate1]),
    cup("Cup_3", (2.4, -3.9), "Green"),
    cup("Cup_4", (2.7, -3.4), "Red"),
    plate("SB_Plate_2", (5.0, -4.0)),
    plate("Plate_3", (5.3, -3.8)),
    towel("Towel", (0.4, -4.4)),
    hook("Hook_1", (1.2, 2.2)),
    hook("Hook_2", (2.6, 2.2)),
    hook("Rail", (6.0, 1.4), rail=True),
    shelf,
    teddy,
    window,
    radio,
    table("Table_2", (11.0, -3.0), [noodles("Noodles_2", (-1.0, 2.2)),
                                     cup("Cup_5", (1.0, 2.2), "Blue"),
                                     worn("Glasses/Glasses_Red", (0.0, 2.2))]),
    # Clothes to dress the characters in: an outfit on a hook, another on the rail, boots.
    worn("Clothes/Hoodie_Orange", (2.6, 2.2)),
    worn("Clothes/Pajamas_Stars", (5.2, 1.4)),
    worn("Shoes/Boots_Yellow", (4.3, -4.85)),
    *characters,
    {"name": "Hud", "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 10},
                                   {"type": "ButtonClick"}],
     "children": [
         {"name": "Title", "components": [
             {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
              "anchoredPosition": [24, -18], "sizeDelta": [420, 56]},
             {"type": "Text", "text": "Sandbox 🍜", "fontSize": 40, "color": "#7A4A20", "alignment": 3,
              "raycastTarget": False}]},
         {"name": "SoundButton", "id": "SoundButton", "components": [
             {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "anchoredPosition": [-20, -16], "sizeDelta": [84, 84]},
             {"type": "Image", "sprite": "Button_Round"},
             {"type": "Button"},
             {"type": "SoundSetting", "_soundStatus": "SoundIcon", "_soundSOn": "Sound_On", "_soundSOff": "Sound_Off"}],
          "children": [{"name": "SoundIcon", "id": "SoundIcon", "components": [
              {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
               "sizeDelta": [54, 54]},
              {"type": "Image", "sprite": "Sound_On", "raycastTarget": False}]}]}]},
    *hearts_and_dialogs(),
]}

write = write_json


write("scenes/Sandbox.json", scene)
write("Prefabs/Kitchen/GlassAndCups/Cup.json", cup("Cup", (0, 0), "Green", "Prefabs/Kitchen/GlassAndCups/Cup"))
for path, data in templates.items():
    write(path + ".json", data)
write("animators/Radio.json", {
    "states": [
        {"name": "Off", "index": 0, "loop": True, "length": 1.0,
         "keys": [{"time": 0, "scale": [1, 1, 1], "rotationZ": 0}]},
        {"name": "On", "index": 1, "loop": True, "length": 0.5,
         "keys": [{"time": 0, "scale": [1, 1, 1], "rotationZ": 0},
                  {"time": 0.125, "scale": [1.06, 0.94, 1], "rotationZ": 2},
                  {"time": 0.25, "scale": [1, 1, 1], "rotationZ": 0},
                  {"time": 0.375, "scale": [1.06, 0.94, 1], "rotationZ": -2},
                  {"time": 0.5, "scale": [1, 1, 1], "rotationZ": 0}]}],
    "default": "Off"})
