#!/usr/bin/env python3
"""Writes assets/scenes/Sandbox.json: a small room to try picking, carrying, sorting, sound and the camera."""
import json
import os

OBJ_SURFACE, OBJ_DECO, OBJ_GLASS, OBJ_PLATE, OBJ_TABLE, OBJ_FOOD = 7, 8, 13, 15, 28, 9


def prop(name, pos, sprite, size, offset=(0, 0), kind=OBJ_DECO, children=None, extra=None):
    comps = [
        {"type": "PlainObj", "m_objectType": kind},
        {"type": "SortingGroup"},
        {"type": "SpriteRenderer", "sprite": sprite},
        {"type": "BoxCollider2D", "size": list(size), "offset": list(offset)},
        {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name},
    ]
    comps += extra if extra is not None else [{"type": "TouchHighlight"}]
    o = {"name": name, "id": name, "position": [pos[0], pos[1], 0], "components": comps}
    if children:
        o["children"] = children
    return o


def cup(name, pos, colour):
    return prop(name, pos, "Cup_" + colour, (0.6, 0.7), (0, 0.35), OBJ_GLASS)


def table(name, pos, children):
    return prop(name, pos, "Table_Wood", (4.6, 2.2), (0, 1.1), OBJ_TABLE, children)


def backdrop(name, pos, sprite, order):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}]}


tray = prop("Tray", (-0.5, 2.2), "Tray", (2.6, 0.2), (0, 0.1), OBJ_SURFACE,
            [cup("Cup_1", (-0.6, 0.2), "Red"), cup("Cup_2", (0.5, 0.2), "Blue")])
plate1 = prop("Plate_1", (1.4, 2.35), "Plate", (1.2, 0.3), kind=OBJ_PLATE,
              children=[prop("Noodles_1", (0, 0.05), "Noodles", (0.8, 0.7), (0, 0.35), OBJ_FOOD)])
radio = prop("Radio", (7.5, -3.3), "Radio", (1.6, 1.3), (0, 0.65), OBJ_DECO,
             children=[{"name": "Notes", "id": "Notes", "position": [0, 1.5, 0],
                        "components": [{"type": "ParticleSystem", "sprite": "Note", "rate": 2.5, "lifetime": 2.2,
                                        "speed": [0.6, 1.0], "direction": 90, "spread": 70, "gravity": 0,
                                        "startSize": 1.0, "endSize": 0.6, "loop": True, "playOnAwake": False,
                                        "sortingOrder": 30500}]}],
             extra=[{"type": "SoundToy", "_sound": 48, "_effect": "Notes"}])

scene = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#F3E3C3"},
                    {"type": "PanZoomCamera", "bounds": "RoomBounds", "inertia": 0.9},
                    {"type": "CameraMgr"},
                    {"type": "CameraMovement", "roomCollider": "RoomBounds"}]},
    {"name": "RoomBounds", "id": "RoomBounds", "components": [{"type": "BoxCollider2D", "size": [28, 10]}]},
    {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": False}]},
    {"name": "AudioManager", "components": [{"type": "AudioManager", "dontDestroy": True}]},
    backdrop("Wall_Left", (-5.1, 1), "Room_Wall", -31000),
    backdrop("Wall_Right", (12.6, 1), "Room_Wall", -31000),
    {"name": "Floor", "layer": "Floor", "position": [0, -2.6, 0],
     "components": [{"type": "BoxCollider2D", "size": [28, 2.4], "offset": [0, -1.2]}],
     "children": [backdrop("Floor_Left", (-5.1, 0), "Room_Floor", -30980),
                  backdrop("Floor_Right", (12.6, 0), "Room_Floor", -30980)]},
    table("Table", (-3.5, -3.0), [tray, plate1]),
    cup("Cup_3", (2.4, -3.9), "Green"),
    cup("Cup_4", (2.7, -3.4), "Red"),
    prop("Plate_2", (5.0, -4.0), "Plate", (1.2, 0.3), kind=OBJ_PLATE),
    prop("Plate_3", (5.3, -3.8), "Plate", (1.2, 0.3), kind=OBJ_PLATE),
    radio,
    table("Table_2", (11.0, -3.0), [prop("Noodles_2", (-1.0, 2.2), "Noodles", (0.8, 0.7), (0, 0.35), OBJ_FOOD),
                                     cup("Cup_5", (1.0, 2.2), "Blue")]),
    {"name": "Hud", "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 10}],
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
]}

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "assets", "scenes", "Sandbox.json")
with open(out, "w") as f:
    json.dump(scene, f, indent=1, ensure_ascii=False)
    f.write("\n")
