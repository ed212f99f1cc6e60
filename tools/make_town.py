#!/usr/bin/env python3
"""Writes the scenes around the rooms: the logo (assets/scenes/Logo.json), the main menu
(MainMenu.json), the town map (Map.json) and the shop's shell (Shop.json), and adds their pictures
(every name starting "Town_") to assets/sprites/sprites.json.

Everything is for children who cannot read yet: big round buttons, pictures and numbers only."""
import math

from assetlib import back_to_map_button, backdrop, grown_up_gate, hearts_and_dialogs, update_sprite_table, write_json

SND_MAIN_SCREEN, SND_MAP = 0, 1
GREEN, GREEN_DARK = "#5CC86A", "#2E8A3C"
ORANGE, ORANGE_DARK = "#FFA24C", "#C0641A"
GOLD, GOLD_DARK = "#FFD25A", "#C08A10"
INK = "#5A3A1A"
WHITE = "#FFFFFF"

# The rooms, Room1..Room8: the house picture, where it stands on the map and its price in hearts.
# Room5 is free and open from the start; 2500 hearts buy two or three of the others.
ROOMS = [
    ("Town_House_Eatery", (-6.3, 1.55), 800),
    ("Town_House_Tailor", (-2.1, 1.55), 1000),
    ("Town_House_School", (2.1, 1.55), 800),
    ("Town_House_Market", (6.3, 1.55), 1000),
    ("Town_House_Garden", (-6.3, -1.95), 0),
    ("Town_House_Bedroom", (-2.1, -1.95), 1200),
    ("Town_House_Clinic", (2.1, -1.95), 1200),
    ("Town_House_River", (6.3, -1.95), 800),
]
FREE_ROOM = 4
HOUSE_SIZE = (300, 270)  # canvas units; 100 make one world unit


# Pictures --------------------------------------------------------------------------------------------

def shape(kind, w, h, fill, outline=None, width=0.05, radius=None, pivot=(0.5, 0.5)):
    e = {"shape": kind, "size": [w, h], "fill": fill, "pivot": list(pivot)}
    if radius:
        e["radius"] = radius
    if outline:
        e.update({"outline": outline, "outlineWidth": width})
    return e


def poly(points, fill, outline=None, width=0.05):
    e = {"shape": "polygon", "points": points, "fill": fill}
    if outline:
        e.update({"outline": outline, "outlineWidth": width})
    return e


def emoji(glyph, size):
    return {"emoji": glyph, "size": [size, size]}


def comp(*parts, size=None, pivot=None):
    """A composition of (sprite, offset) or (sprite, offset, scale) parts, painted in order."""
    e = {"parts": []}
    for p in parts:
        part = {"sprite": p[0], "offset": list(p[1])}
        if len(p) > 2:
            part["scale"] = list(p[2])
        e["parts"].append(part)
    if size:
        e["size"] = list(size)
    if pivot:
        e["pivot"] = list(pivot)
    return e


sprites = {
    # Shared pieces of the houses.
    "Town_Shadow": shape("ellipse", 3.0, 0.4, "#00000022"),
    "Town_Door": shape("roundbox", 0.55, 0.85, "#A0622D", "#6A3C14", 0.04, 0.1, (0.5, 0)),
    "Town_Window": shape("roundbox", 0.55, 0.5, "#BFE6FF", WHITE, 0.06, 0.06),
    "Town_Knob": shape("circle", 0.09, 0.09, GOLD),
    "Town_Sign": shape("circle", 0.95, 0.95, "#FFFFFFEE", "#00000033", 0.04),
    # The map's ground: grass, the roads between the houses, the river along the bottom.
    "Town_Grass": shape("box", 18.4, 10.4, "#A8DA72"),
    "Town_Road_H": shape("roundbox", 17.6, 0.75, "#EAD7A8", "#D2B77A", 0.05, 0.35),
    "Town_Road_V": shape("roundbox", 0.7, 3.6, "#EAD7A8", "#D2B77A", 0.05, 0.33),
    "Town_River.Water": shape("box", 18.4, 1.6, "#5BB8F0"),
    "Town_River.Wave": {"shape": "line", "points": [[-0.4, 0], [-0.2, 0.1], [0, 0], [0.2, 0.1], [0.4, 0]],
                        "outline": "#E6F6FF", "outlineWidth": 0.05},
    "Town_Tree": emoji("🌳", 1.1),
    "Town_Pine": emoji("🌲", 1.0),
    "Town_Cloud": emoji("☁️", 1.3),
    "Town_Flower": emoji("🌼", 0.4),
    "Town_Sun": emoji("☀️", 1.3),
    # Locked houses: a padlock and a price tag with a heart.
    "Town_Padlock": emoji("🔒", 1.0),
    "Town_Tag": shape("roundbox", 1.8, 0.62, GOLD, GOLD_DARK, 0.05, 0.3),
    "Town_Heart": emoji("❤️", 1.0),
    # Buttons.
    "Town_Btn_Round": shape("circle", 1.0, 1.0, "#FFFFFFDD", "#E0A050", 0.06),
    "Town_Icon_Map": emoji("🗺️", 1.0),
    "Town_Icon_Shop": emoji("🛒", 1.0),
    "Town_Icon_Back": poly([[-0.32, 0.0], [0.02, 0.3], [0.02, 0.12], [0.3, 0.12], [0.3, -0.12], [0.02, -0.12],
                            [0.02, -0.3]], "#FF8A3D", "#B85A16", 0.04),
    "Town_Btn_Play.Base": shape("circle", 1.0, 1.0, GREEN, GREEN_DARK, 0.06),
    "Town_Btn_Play.Arrow": poly([[-0.16, -0.24], [0.28, 0.0], [-0.16, 0.24]], WHITE),
    "Town_Btn_Reset.Base": shape("circle", 1.0, 1.0, ORANGE, ORANGE_DARK, 0.06),
    "Town_Btn_Reset.Arc": {"shape": "line", "points": [[0.22, 0.12], [0.25, 0.0], [0.22, -0.12], [0.13, -0.22],
                                                        [0.0, -0.26], [-0.13, -0.22], [-0.22, -0.12],
                                                        [-0.25, 0.0], [-0.22, 0.12], [-0.13, 0.22], [0.0, 0.25]],
                           "outline": WHITE, "outlineWidth": 0.08},
    "Town_Btn_Reset.Head": poly([[0.0, 0.38], [0.0, 0.12], [0.16, 0.25]], WHITE),
    "Town_Btn_Free.Base": shape("circle", 1.0, 1.0, "#FF6FA8", "#B8306A", 0.06),
    "Town_Gift": emoji("🎁", 0.6),
    # The loading bar: a frame and its fill.
    "Town_LoadFrame": shape("roundbox", 6.0, 0.7, "#FFFFFFEE", "#E0A050", 0.06, 0.33),
    "Town_LoadFill": shape("roundbox", 5.7, 0.45, GREEN, None, 0.0, 0.22),
    # The logo's and the menu's backgrounds.
    "Town_Sky": shape("box", 18.4, 10.4, "#BDE8FF"),
    "Town_Hill": shape("ellipse", 12.0, 4.0, "#9ED36A", "#7FB84A", 0.06),
    "Town_Hill2": shape("ellipse", 10.0, 3.4, "#B5E07F", "#8EC55A", 0.06),
    "Town_Home": emoji("🏡", 1.2),
    "Town_Shop": emoji("🏪", 1.2),
    "Town_SchoolIcon": emoji("🏫", 1.2),
    "Town_Balloon": emoji("🎈", 0.9),
    "Town_Paper": shape("box", 18.4, 10.4, "#FFF3D6"),
}
# A rainbow of six arcs, drawn rather than a glyph so it is whole and as wide as the title.
RAINBOW = ["#FF5A5A", "#FFA24C", "#FFE066", "#7ED957", "#5BB8F0", "#B07CFF"]
for i, colour in enumerate(RAINBOW):
    r = 4.2 - i * 0.32
    sprites["Town_Rainbow.%d" % i] = {"shape": "line", "outline": colour, "outlineWidth": 0.34,
                                      "points": [[round(r * math.cos(math.pi * k / 24), 3),
                                                  round(r * math.sin(math.pi * k / 24), 3)] for k in range(25)]}
sprites["Town_Rainbow"] = comp(*[("Town_Rainbow.%d" % i, (0, 0)) for i in range(len(RAINBOW))])
sprites["Town_River"] = comp(("Town_River.Water", (0, 0)), ("Town_River.Wave", (-6.0, 0.2)),
                             ("Town_River.Wave", (-2.5, -0.25)), ("Town_River.Wave", (1.5, 0.25)),
                             ("Town_River.Wave", (5.0, -0.2)), ("Town_River.Wave", (8.0, 0.3)))
sprites["Town_Btn_Play"] = comp(("Town_Btn_Play.Base", (0, 0)), ("Town_Btn_Play.Arrow", (0.0, 0)))
sprites["Town_Btn_Reset"] = comp(("Town_Btn_Reset.Base", (0, 0)), ("Town_Btn_Reset.Arc", (0, 0)),
                                 ("Town_Btn_Reset.Head", (0, 0)), size=(1.0, 1.0))
sprites["Town_Btn_Free"] = comp(("Town_Btn_Free.Base", (0, 0)), ("Town_Gift", (0, 0.02)), size=(1.0, 1.0))
# The reset's question: every house as new again.
sprites["Town_ResetPicture"] = comp(("Town_Home", (-0.5, 0)), ("Town_Btn_Reset", (0.55, -0.25), (0.7, 0.7)),
                                    size=(2.2, 1.4))


def house(name, body, roof, sign, extras=(), roof_points=None):
    """A house of the map: body, roof, door, two windows, a round sign with what is inside, and
    `extras` ((sprite, offset) parts painted last)."""
    sprites[name + ".Body"] = shape("roundbox", 2.4, 1.6, body, "#00000033", 0.05, 0.12, (0.5, 0))
    sprites[name + ".Roof"] = poly(roof_points or [[-1.45, 0], [1.45, 0], [0, 1.0]], roof, "#00000033", 0.05)
    sprites[name + ".Sign"] = emoji(sign, 0.72)
    parts = [("Town_Shadow", (0, 0.12)), (name + ".Body", (0, 0.12)), (name + ".Roof", (0, 1.62)),
             ("Town_Door", (0.55, 0.12)), ("Town_Knob", (0.72, 0.55)), ("Town_Window", (-0.6, 0.95)),
             ("Town_Sign", (0, 2.12)), (name + ".Sign", (0, 2.12))]
    sprites[name] = comp(*(parts + list(extras)), size=(3.0, 2.7), pivot=(0.5, 0.0))


def sprite_bits(**glyphs):
    for key, (glyph, size) in glyphs.items():
        sprites["Town_Bit_" + key] = emoji(glyph, size)


sprite_bits(Burger=("🍔", 0.5), Dress=("👗", 0.55), Scissors=("✂️", 0.45), Books=("📚", 0.5), Bell=("🔔", 0.4),
            Apple=("🍎", 0.4), Carrot=("🥕", 0.4), Banana=("🍌", 0.4), Sunflower=("🌻", 0.55), Tulip=("🌷", 0.45),
            Bed=("🛏️", 0.5), Moon=("🌙", 0.45), Bike=("🚲", 0.7), Tent=("⛺", 1.6), Fire=("🔥", 0.55),
            Fishing=("🎣", 0.6), Duck=("🦆", 0.45), Cross=("➕", 0.5), Device=("📱", 0.6), Cloud=("☁️", 0.6))
sprites["Town_Crate"] = shape("roundbox", 0.9, 0.35, "#C8874A", "#7A4A20", 0.04, 0.05, (0.5, 0))
sprites["Town_Awning"] = comp(*[("Town_Awning.Stripe" + ("A" if i % 2 == 0 else "B"), (-1.2 + i * 0.3, 0))
                                for i in range(9)], pivot=(0.5, 0.5))
sprites["Town_Awning.StripeA"] = shape("box", 0.3, 0.35, "#43A047", pivot=(0.5, 0.5))
sprites["Town_Awning.StripeB"] = shape("box", 0.3, 0.35, WHITE, pivot=(0.5, 0.5))
sprites["Town_Sand"] = shape("ellipse", 3.0, 0.9, "#F4DFA0", "#D9BC6A", 0.05)
sprites["Town_Dock"] = shape("box", 1.2, 0.18, "#A0622D", "#6A3C14", 0.03)

house("Town_House_Eatery", "#FFE0B2", "#E53935", "🍜", [("Town_Bit_Burger", (-0.6, 0.42))])
house("Town_House_Tailor", "#F8BBD0", "#8E24AA", "👗",
      [("Town_Bit_Scissors", (-0.6, 0.42)), ("Town_Bit_Dress", (-0.95, 1.95))])
house("Town_House_School", "#FFF59D", "#1E88E5", "📚", [("Town_Bit_Bell", (0.0, 2.62)), ("Town_Bit_Books", (-0.6, 0.42))])
house("Town_House_Market", "#C8E6C9", "#2E7D32", "🍎",
      [("Town_Awning", (0, 1.45)), ("Town_Crate", (-0.55, 0.12)), ("Town_Bit_Apple", (-0.8, 0.62)),
       ("Town_Bit_Carrot", (-0.5, 0.62)), ("Town_Bit_Banana", (-0.2, 0.62))])
house("Town_House_Garden", "#FFCCBC", "#6D4C41", "🌻",
      [("Town_Bit_Sunflower", (-1.25, 0.35)), ("Town_Bit_Tulip", (1.2, 0.3)), ("Town_Flower", (-0.95, 0.2)),
       ("Town_Flower", (0.15, 0.18))])
house("Town_House_Bedroom", "#BBDEFB", "#3949AB", "🛏️", [("Town_Bit_Moon", (1.0, 2.35)), ("Town_Bit_Bed", (-0.6, 0.95))])
house("Town_House_Clinic", "#FFFFFF", "#E53935", "➕", [("Town_Bit_Bike", (-0.65, 0.42))])
# The river bank is no house: a tent by a campfire, a fishing rod on a little dock and a duck.
sprites["Town_House_River"] = comp(("Town_Shadow", (0, 0.12)), ("Town_Sand", (0, 0.45)), ("Town_Bit_Tent", (-0.45, 1.2)),
                                   ("Town_Bit_Fire", (0.75, 0.6)), ("Town_Dock", (0.9, 1.25)),
                                   ("Town_Bit_Fishing", (1.05, 1.65)), ("Town_Bit_Duck", (-1.2, 0.35)),
                                   ("Town_Sign", (0, 2.12)), ("Town_Bit_Fishing", (0, 2.12)),
                                   size=(3.0, 2.7), pivot=(0.5, 0.0))


# Scene pieces ----------------------------------------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    return {"type": "RectTransform", "anchorMin": [0, 0] if stretch else list(anchor),
            "anchorMax": [1, 1] if stretch else list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": [0, 0] if stretch else list(size)}


def image(name, sprite, pos=(0, 0), size=(100, 100), raycast=False, oid=None, extra=None, children=None, **kw):
    o = {"name": name, "components": [rect(pos, size, **kw), {"type": "Image", "sprite": sprite,
                                                               "raycastTarget": raycast}] + (extra or [])}
    if oid:
        o["id"] = oid
    if children:
        o["children"] = children
    return o


def text(name, value, pos=(0, 0), size=(200, 80), font=48, colour=INK, oid=None, align=4):
    o = {"name": name, "components": [rect(pos, size), {"type": "Text", "text": value, "fontSize": font,
                                                        "color": colour, "alignment": align,
                                                        "raycastTarget": False}]}
    if oid:
        o["id"] = oid
    return o


def hud_button(name, icon, pos, anchor=(0, 1), pivot=(0, 1), size=96, extra=None):
    """A round button of a screen canvas with an icon in it."""
    return image(name, "Town_Btn_Round", pos, (size, size), raycast=True, oid=name, anchor=anchor, pivot=pivot,
                 extra=[{"type": "Button"}] + (extra or []),
                 children=[image(name + "_Icon", icon, size=(size * 0.66, size * 0.66))])


def world_button(name, sprite, pos, size, order=10, extra=None, children=None):
    """A button standing in the world: its own world canvas (100 canvas units a world unit) with one
    clickable picture. The picture is the object named `name`; the canvas is `name` + "_Canvas"."""
    return {"name": name + "_Canvas", "position": [pos[0], pos[1], 0],
            "components": [{"type": "Canvas", "renderMode": "world", "pixelsPerUnit": 100, "sortingOrder": order},
                           {"type": "RectTransform", "sizeDelta": list(size)},
                           {"type": "ButtonClick"}],
            "children": [image(name, sprite, size=size, raycast=True, oid=name,
                               extra=[{"type": "Button"}] + (extra or []), children=children)]}


def sound_button():
    return {"name": "SoundButton", "id": "SoundButton", "components": [
        rect((-20, -16), (96, 96), anchor=(1, 1), pivot=(1, 1)),
        {"type": "Image", "sprite": "Button_Round"},
        {"type": "Button"},
        {"type": "SoundSetting", "_soundStatus": "SoundIcon", "_soundSOn": "Sound_On", "_soundSOff": "Sound_Off"}],
        "children": [{"name": "SoundIcon", "id": "SoundIcon", "components": [
            rect(size=(62, 62)), {"type": "Image", "sprite": "Sound_On", "raycastTarget": False}]}]}


def hud(*children):
    return {"name": "Hud", "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 10},
                                          {"type": "ButtonClick"}],
            "children": list(children)}


def camera(colour):
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": colour}]}


def managers(music=None):
    objs = [{"name": "AudioManager", "components": [{"type": "AudioManager", "dontDestroy": True}]},
            {"name": "DataManager", "components": [{"type": "DataManager", "dontDestroy": True}]}]
    if music is not None:
        objs.append({"name": "Music", "components": [{"type": "AudioPlayOnStart", "soundID": music}]})
    return objs


def loading_bar():
    """Shown while the next scene loads: the screen dimmed and a bar filling up."""
    return {"name": "LoadingBar", "id": "LoadingBar", "active": False,
            "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 200}, rect(stretch=True)],
            "children": [image("LoadingBar_Dim", "UI_Dim", raycast=True, stretch=True),
                         image("LoadingBar_Frame", "Town_LoadFrame", (0, -250), (600, 70),
                               children=[{"name": "LoadingBar_Fill", "components": [
                                   rect(size=(570, 45)), {"type": "LoadingBar", "sprite": "Town_LoadFill",
                                                          "raycastTarget": False}]}])]}


def scene_changer():
    return {"name": "SceneChanger", "id": "SceneChanger",
            "components": [{"type": "ChangeScene", "loadingBar": "LoadingBar"}]}


def go_button(name, icon, pos, scene, **kw):
    return hud_button(name, icon, pos, extra=[{"type": "ChangeSceneButton", "sceneName": scene,
                                               "_changeScene": "SceneChanger"}], **kw)


# The logo ----------------------------------------------------------------------------------------------------

logo = {"objects": [
    camera("#FFF3D6"),
    *managers(),
    backdrop("Paper", (0, 0), "Town_Paper", -31000),
    backdrop("Rainbow", (0, 0.9), "Town_Rainbow", -30900),
    backdrop("Hill", (-4.0, -5.0), "Town_Hill", -30800),
    backdrop("Hill2", (4.5, -5.2), "Town_Hill2", -30790),
    backdrop("LogoHome", (-2.2, -3.3), "Town_Home", -30700),
    backdrop("LogoShop", (0.0, -3.1), "Town_Shop", -30700),
    backdrop("LogoSchool", (2.2, -3.3), "Town_SchoolIcon", -30700),
    backdrop("LogoBalloon", (6.3, 2.6), "Town_Balloon", -30700),
    backdrop("LogoBalloon2", (-6.5, 2.0), "Town_Balloon", -30700),
    {"name": "Title", "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 10}],
     "children": [text("TitleShadow", "Playtown", (5, -71), (1000, 180), 150, "#00000022"),
                  text("TitleText", "Playtown", (0, -66), (1000, 180), 150, "#FF7043")]},
    # The logo passes on to the main menu after a moment or at the first tap.
    {"name": "Logo", "components": [{"type": "LogoTimer", "_passOn": "PassOn", "seconds": 2.0}]},
    {"name": "PassOn", "id": "PassOn", "active": False,
     "components": [{"type": "ChangeScene", "sceneToLoad": "MainMenu", "loadingBar": "LoadingBar"}]},
    loading_bar(),
]}


# The main menu -------------------------------------------------------------------------------------------------

def dialog(name, children, size=(600, 440)):
    return {"name": name, "id": name, "active": False, "components": [rect(stretch=True)],
            "children": [image(name + "_Dim", "UI_Dim", raycast=True, stretch=True),
                         image(name + "_Panel", "UI_Panel", size=size, raycast=True, children=children)]}


reset_dialog = {"name": "ResetLayer", "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 100},
                                                     {"type": "ButtonClick"}],
                "children": [dialog("ResetDialog", [
                    image("ResetPicture", "Town_ResetPicture", (0, 85), (260, 165)),
                    image("Btn_ResetNo", "UI_Btn_No", (-130, -90), (140, 140), raycast=True, oid="Btn_ResetNo",
                          extra=[{"type": "Button"}]),
                    # Yes wipes every room: a grown-up holds it.
                    grown_up_gate(image("Btn_ResetYes", "UI_Btn_Yes", (130, -90), (160, 160), raycast=True,
                                        oid="Btn_ResetYes", extra=[{"type": "Button"}]), 160)])]}



def keep_side(side, icon, x):
    """One half of the backup question: the hearts of one copy, and the button that keeps it."""
    return [text("CloudChoice_" + side + "Hearts", "0", (x + 30, 95), (200, 90), 64, oid="CloudChoice_" + side + "Hearts"),
            image("CloudChoice_" + side + "Heart", "Town_Heart", (x - 80, 95), (70, 70)),
            image("Btn_Keep" + side, "Town_Btn_Round", (x, -80), (190, 190), raycast=True, oid="Btn_Keep" + side,
                  extra=[{"type": "Button"}], children=[image("Btn_Keep" + side + "_Icon", icon, size=(125, 125))])]


# A backup arrived that differs from this device's progress: keep the device's or the cloud's.
cloud_dialog = {"name": "CloudLayer", "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 110},
                                                     {"type": "ButtonClick"}],
                "children": [dialog("CloudChoice", keep_side("Device", "Town_Bit_Device", -160) +
                                    keep_side("Cloud", "Town_Bit_Cloud", 160), size=(700, 460))]}
compare_data = {"name": "CompareData", "components": [
    {"type": "CompareData", "popupChoiseData": "CloudChoice", "numberHeartLocal": "CloudChoice_DeviceHearts",
     "numberHeartRemote": "CloudChoice_CloudHearts", "_btnLocal": "Btn_KeepDevice", "_btnRemote": "Btn_KeepCloud"}]}

main_menu = {"objects": [
    camera("#BDE8FF"),
    *managers(SND_MAIN_SCREEN),
    scene_changer(),
    backdrop("Sky", (0, 0), "Town_Sky", -31000),
    backdrop("Sun", (-7.2, 3.8), "Town_Sun", -30950),
    backdrop("Cloud", (-3.5, 3.6), "Town_Cloud", -30950),
    backdrop("Cloud2", (4.0, 3.9), "Town_Cloud", -30950),
    backdrop("Hill", (-4.5, -5.0), "Town_Hill", -30800),
    backdrop("Hill2", (5.0, -5.3), "Town_Hill2", -30790),
    backdrop("MenuHome", (-5.5, -2.9), "Town_Home", -30700),
    backdrop("MenuShop", (5.4, -3.0), "Town_Shop", -30700),
    backdrop("MenuSchool", (7.3, -2.7), "Town_SchoolIcon", -30700),
    backdrop("MenuTree", (-3.6, -3.1), "Town_Tree", -30700),
    backdrop("MenuTree2", (3.4, -3.3), "Town_Pine", -30700),
    {"name": "Title", "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 5}],
     "children": [text("TitleShadow", "Playtown", (4, 226), (900, 140), 110, "#00000022"),
                  text("TitleText", "Playtown", (0, 230), (900, 140), 110, "#FF7043")]},
    # Play: the big green button in the middle.
    world_button("PlayButton", "Town_Btn_Play", (0, -0.4), (320, 320),
                 extra=[{"type": "ChangeSceneButton", "sceneName": "Map", "_changeScene": "SceneChanger"}]),
    # Reset, small in the corner, behind its question.
    world_button("ResetButton", "Town_Btn_Reset", (-7.6, -3.9), (140, 140)),
    {"name": "MainMenu", "components": [{"type": "MainMenuControl", "_btnReset": "ResetButton",
                                         "_resetDialog": "ResetDialog", "_btnResetYes": "Btn_ResetYes",
                                         "_btnResetNo": "Btn_ResetNo"}]},
    hud(sound_button()),
    reset_dialog,
    cloud_dialog,
    compare_data,
    loading_bar(),
]}


# The map ---------------------------------------------------------------------------------------------------------

def room_house(index):
    sprite, pos, price = ROOMS[index]
    name = "Room%d" % (index + 1)
    fields = {"type": "MapRoomButton", "roomId": index, "price": price, "_house": name, "_map": "Map"}
    children = []
    if index != FREE_ROOM:
        fields.update({"_lockedLook": name + "_Locked", "_priceText": name + "_Price"})
        children = [{"name": name + "_Locked", "id": name + "_Locked", "components": [rect(stretch=True)],
                     "children": [image(name + "_Padlock", "Town_Padlock", (0, -12), (100, 100)),
                                  image(name + "_Tag", "Town_Tag", (0, -95), (190, 66), children=[
                                      image(name + "_TagHeart", "Town_Heart", (-58, 0), (50, 50)),
                                      text(name + "_Price", str(price), (24, 0), (120, 60), 44, oid=name + "_Price",
                                           align=3)])]}]
    return world_button(name, sprite, pos, HOUSE_SIZE, extra=[fields], children=children)


def scatter(prefix, sprite, points, order):
    return [backdrop("%s_%d" % (prefix, i), p, sprite, order) for i, p in enumerate(points)]


town = [
    backdrop("Grass", (0, 0), "Town_Grass", -31000),
    backdrop("River", (0, -4.3), "Town_River", -30950),
    backdrop("Road", (0, -0.25), "Town_Road_H", -30900),
    *scatter("Road_V", "Town_Road_V", [(-4.2, 1.4), (0, 1.4), (4.2, 1.4), (-4.2, -1.9), (0, -1.9), (4.2, -1.9)],
             -30890),
    *scatter("Tree", "Town_Tree", [(-8.3, 3.6), (-4.2, 3.7), (8.4, 0.2), (-8.3, -0.5), (4.2, 3.7)], -30800),
    *scatter("Pine", "Town_Pine", [(0.0, 3.8), (8.3, 3.3), (-8.4, -2.8)], -30800),
    *scatter("Flower", "Town_Flower", [(-3.0, -0.8), (1.2, 0.3), (3.4, -0.8), (-1.0, 0.35), (5.3, 0.3), (-5.0, 0.35)],
             -30790),
    *scatter("Cloud", "Town_Cloud", [(-1.9, 4.3), (5.4, 4.4)], -30780),
]

# The mission board: a button beside the shop's opens a panel of the day's ten things to find,
# each slot the thing's picture, the number of its room, and a tick once it was found.
sprites["Town_Icon_Missions"] = emoji("🔍", 1.0)
sprites["Town_MissionSlot"] = shape("roundbox", 1.5, 1.5, "#FFF8E7", "#E0B774", 0.06, 0.25)
sprites["Town_MissionBadge"] = shape("circle", 0.5, 0.5, "#FF7043", WHITE, 0.05)
sprites["Town_MissionTick"] = emoji("✅", 0.6)
sprites["Town_Icon_Close"] = emoji("✖️", 0.6)
MISSION_SLOTS = 10


def mission_slot(i):
    name = "MissionSlot_%d" % (i + 1)
    col, row = i % 5, i // 5
    pos = (-340 + 170 * col, 70 - 180 * row)
    return image(name, "Town_MissionSlot", pos, (150, 150), oid=name,
                 extra=[{"type": "MissionObject"},
                        {"type": "MissionSlot", "_mission": name, "_picture": name + "_Picture",
                         "_room": name + "_Room", "_tick": name + "_Tick"}],
                 children=[image(name + "_Picture", "Town_Icon_Missions", size=(110, 110), oid=name + "_Picture"),
                           image(name + "_Badge", "Town_MissionBadge", (-52, 52), (48, 48),
                                 children=[text(name + "_Room", "", size=(48, 48), font=30, colour=WHITE,
                                                oid=name + "_Room")]),
                           image(name + "_Tick", "Town_MissionTick", (50, -50), (56, 56), oid=name + "_Tick")])


mission_panel = image("MissionBoard_Panel", "UI_Panel", (0, -30), (900, 470), raycast=True, oid="MissionBoard_Panel",
                      children=[image("MissionBoard_Title", "Town_Icon_Missions", (0, 200), (70, 70)),
                                hud_button("MissionBoard_Close", "Town_Icon_Close", (420, 205), anchor=(0.5, 0.5),
                                           pivot=(0.5, 0.5), size=70)]
                      + [mission_slot(i) for i in range(MISSION_SLOTS)])
mission_board = {"name": "MissionBoard", "id": "MissionBoard",
                 "components": [{"type": "MissionBoard", "_button": "MissionButton", "_close": "MissionBoard_Close",
                                 "_panel": "MissionBoard_Panel",
                                 "_slots": ["MissionSlot_%d" % (i + 1) for i in range(MISSION_SLOTS)]}]}

houses = [room_house(i) for i in range(8)]
# The free room's button: a gift on the corner of Room5's house; it goes once Room5 was visited.
free_button = world_button("FreeRoomButton", "Town_Btn_Free", (-5.0, -0.75), (120, 120), order=20,
                           extra=[{"type": "MapRoomButton", "roomId": FREE_ROOM, "price": 0, "_map": "Map"}])
free_button["id"] = "FreeRoomButton_Canvas"

map_scene = {"objects": [
    camera("#A8DA72"),
    *managers(SND_MAP),
    scene_changer(),
    {"name": "Map", "id": "Map", "components": [{"type": "RoomUnlockList"},
                                                {"type": "Map", "_freeBtn": "FreeRoomButton_Canvas",
                                                 "_changeScene": "SceneChanger"}]},
    *town,
    *houses,
    free_button,
    hud(go_button("MenuButton", "Town_Icon_Back", (20, -16), "MainMenu"),
        go_button("ShopButton", "Town_Icon_Shop", (132, -16), "Shop"),
        hud_button("MissionButton", "Town_Icon_Missions", (244, -16)),
        sound_button(),
        mission_panel),
    mission_board,
    {"name": "MissionManager", "template": "Prefabs/Mission/MissionManager"},
    *hearts_and_dialogs(),
    loading_bar(),
]}


# The shop's shell -------------------------------------------------------------------------------------------------

sprites["Town_ShopFloor"] = shape("box", 18.4, 3.0, "#F6D0DE")
sprites["Town_ShopFront.Body"] = shape("roundbox", 6.0, 3.6, "#FFF0F5", "#D48AA8", 0.08, 0.2, (0.5, 0))
sprites["Town_ShopFront.Window"] = shape("roundbox", 4.6, 1.9, "#D9F1FF", WHITE, 0.1, 0.15)
sprites["Town_ShopFront.StripeA"] = shape("box", 0.6, 0.8, "#FF6FA8")
sprites["Town_ShopFront.StripeB"] = shape("box", 0.6, 0.8, WHITE)
sprites["Town_ShopFront"] = comp(("Town_ShopFront.Body", (0, 0)), ("Town_ShopFront.Window", (0, 1.7)),
                                 *[("Town_ShopFront.Stripe" + ("A" if i % 2 == 0 else "B"), (-3.0 + i * 0.6, 3.75))
                                   for i in range(11)],
                                 ("Town_Bit_Dress", (-1.5, 1.7), (1.6, 1.6)), ("Town_Gift", (-0.3, 1.6), (1.6, 1.6)),
                                 ("Town_Bit_Apple", (0.8, 1.55), (1.6, 1.6)), ("Town_Balloon", (1.8, 1.9)),
                                 ("Town_Sign", (0, 4.7), (1.5, 1.5)), ("Town_Icon_Shop", (0, 4.7), (0.9, 0.9)),
                                 pivot=(0.5, 0.0))

# The shop's screen is the inventory panel in its shop mode (its slots and catalogue come from
# tools/make_shop.py); the heart counter shows the balance and the big yellow button earns free hearts
# with an ad, paid by the scene's pop-up manager.
free_hearts = hud_button("FreeHeartsButton", "Shop_Gift", (-150, 40), anchor=(0.5, 0), pivot=(0.5, 0), size=150)
free_hearts["components"][1]["sprite"] = "Shop_BtnFree"
free_hearts["components"][0]["sizeDelta"] = [260, 100]
free_hearts["children"] = []
grown_up_gate(free_hearts, 100)
shop = {"objects": [
    camera("#FFE3EE"),
    *managers(),
    {"name": "ReferrenceObjsManager", "components": [{"type": "ReferrenceObjsManager"}]},
    backdrop("Floor", (0, -4.0), "Town_ShopFloor", -31000),
    backdrop("ShopFront", (-1.5, -3.4), "Town_ShopFront", -30900),
    hud(back_to_map_button(), free_hearts),
    scene_changer(),
    *hearts_and_dialogs(),
    {"name": "InventoryPanel", "template": "Prefabs/UI/InventoryPanel"},
    {"name": "Shop", "components": [{"type": "Shop", "_btnFreeHeart": "FreeHeartsButton"}]},
    loading_bar(),
]}

write_json("scenes/Logo.json", logo)
write_json("scenes/MainMenu.json", main_menu)
write_json("scenes/Map.json", map_scene)
write_json("scenes/Shop.json", shop)
update_sprite_table(sprites, prefix="Town_")
