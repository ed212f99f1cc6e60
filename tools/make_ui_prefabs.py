#!/usr/bin/env python3
"""Writes the pop-up, heart and buy-button templates (assets/Prefabs/UI/PopUpManager.json, HeartBar.json,
FlyingHeart.json, BuyButton.json), a small scene to look at them (assets/scenes/PopupLab.json), and adds
their pictures (every name starting "UI_") to assets/sprites/sprites.json."""
import json
import os

from assetlib import gate_sprites, grown_up_gate, update_sprite_table

here = os.path.dirname(os.path.abspath(__file__))
assets = os.path.join(here, "..", "assets")

SND_TAP = 2
# The dialogs are for children who cannot read yet: pictures and numbers, big round buttons.
GREEN, GREEN_DARK = "#5CC86A", "#2E8A3C"
RED, RED_DARK = "#FF6B6B", "#B83A3A"
GOLD, GOLD_DARK = "#FFD25A", "#C08A10"
CREAM, CREAM_EDGE = "#FFF7E8", "#E0A050"
INK = "#5A3A1A"


def circle(d, fill, outline=None, width=0.06):
    e = {"shape": "circle", "size": [d, d], "fill": fill}
    if outline:
        e.update({"outline": outline, "outlineWidth": width})
    return e


def roundbox(w, h, fill, outline=None, width=0.06, radius=0.3):
    e = {"shape": "roundbox", "size": [w, h], "fill": fill, "radius": radius}
    if outline:
        e.update({"outline": outline, "outlineWidth": width})
    return e


def line(points, colour, width):
    return {"shape": "line", "points": points, "outline": colour, "outlineWidth": width}


def parts(*ps, size=None):
    e = {"parts": [{"sprite": s, "offset": list(o), **({"scale": list(k)} if k else {})} for s, o, k in ps]}
    if size:
        e["size"] = list(size)
    return e


sprites = {
    "UI_Dim": {"shape": "box", "size": [1, 1], "fill": "#2A1A3A99"},
    "UI_Panel": roundbox(6.0, 4.4, CREAM, CREAM_EDGE, 0.1, 0.5),
    "UI_Heart": {"emoji": "❤️", "size": [1, 1]},
    "UI_Sparkle": {"emoji": "✨", "size": [0.4, 0.4]},
    "UI_Star": {"emoji": "⭐", "size": [0.35, 0.35]},
    "UI_Lock": {"emoji": "🔒", "size": [0.6, 0.6]},
    # The tick and the cross, drawn as strokes so they read the same on every font.
    "UI_Tick": line([[-0.32, 0.0], [-0.08, -0.26], [0.34, 0.24]], "#FFFFFF", 0.16),
    "UI_Cross.A": line([[-0.26, -0.26], [0.26, 0.26]], "#FFFFFF", 0.16),
    "UI_Cross.B": line([[-0.26, 0.26], [0.26, -0.26]], "#FFFFFF", 0.16),
    "UI_RedCross.A": line([[-0.3, -0.3], [0.3, 0.3]], RED, 0.14),
    "UI_RedCross.B": line([[-0.3, 0.3], [0.3, -0.3]], RED, 0.14),
    "UI_Btn_Yes.Base": circle(1.0, GREEN, GREEN_DARK, 0.07),
    "UI_Btn_No.Base": circle(1.0, RED, RED_DARK, 0.07),
    "UI_Btn_Free.Base": circle(1.0, "#B07CFF", "#6A3FC0", 0.07),
    "UI_Play": {"shape": "polygon", "points": [[-0.1, -0.13], [0.16, 0.0], [-0.1, 0.13]], "fill": "#FFFFFF"},
    "UI_Play.Disc": circle(0.42, "#6A3FC0", "#FFFFFF", 0.04),
    "UI_TagBase": roundbox(1.6, 0.7, GOLD, GOLD_DARK, 0.05, 0.3),
    "UI_BarBase": roundbox(2.4, 0.9, "#FFFFFFE6", CREAM_EDGE, 0.06, 0.42),
    "UI_Wifi": {"emoji": "📶", "size": [1, 1]},
    "UI_Tv": {"emoji": "📺", "size": [1, 1]},
    "UI_Sleep": {"emoji": "💤", "size": [0.5, 0.5]},
    "UI_Scroll": {"emoji": "📜", "size": [1, 1]},
    # A toy chest for the lab scene: a locked thing of the room.
    "UI_Lab_Chest.Box": roundbox(1.6, 1.0, "#C8874A", "#7A4A20", 0.05, 0.1),
    "UI_Lab_Chest.Lid": roundbox(1.7, 0.4, "#B06A30", "#7A4A20", 0.05, 0.12),
    "UI_Lab_Chest.Band": {"shape": "box", "size": [0.25, 1.35], "fill": GOLD},
    "UI_Lab_Floor": {"shape": "box", "size": [30, 3.5], "fill": "#E8C99A"},
    "UI_Lab_Wall": {"shape": "box", "size": [30, 8], "fill": "#F6E7CF"},
}
sprites.update(gate_sprites())
sprites["UI_QuestCard"] = circle(3.0, "#FFFFFF", CREAM_EDGE, 0.08)
sprites["UI_Speaker"] = {"emoji": "🔊", "size": [0.6, 0.6]}
sprites["UI_Btn_Speak.Base"] = circle(1.0, "#4FA3E0", "#1B4F72", 0.07)
sprites["UI_Btn_Speak"] = parts(("UI_Btn_Speak.Base", (0, 0), None), ("UI_Speaker", (0, 0), None), size=(1.0, 1.0))
sprites["UI_Btn_Yes"] = parts(("UI_Btn_Yes.Base", (0, 0), None), ("UI_Tick", (0, 0), None))
sprites["UI_Btn_No"] = parts(("UI_Btn_No.Base", (0, 0), None), ("UI_Cross.A", (0, 0), None),
                             ("UI_Cross.B", (0, 0), None))
# Free hearts: a heart with a play sign, "watch to get hearts".
sprites["UI_Btn_FreeHearts"] = parts(("UI_Btn_Free.Base", (0, 0), None), ("UI_Heart", (-0.04, 0.04), (0.62, 0.62)),
                                     ("UI_Play.Disc", (0.24, -0.24), None), ("UI_Play", (0.26, -0.24), None),
                                     size=(1.0, 1.0))
sprites["UI_NoInternet"] = parts(("UI_Wifi", (0, 0), None), ("UI_RedCross.A", (0, 0), None),
                                 ("UI_RedCross.B", (0, 0), None), size=(1.0, 1.0))
# Nothing can be kept: a floppy disk with a cross at its corner (shown once, small, in a corner).
sprites["UI_Floppy"] = {"emoji": "💾", "size": [1, 1]}
sprites["UI_SaveTrouble"] = parts(("UI_Floppy", (0, 0), None), ("UI_RedCross.A", (0.28, -0.28), (0.6, 0.6)),
                                  ("UI_RedCross.B", (0.28, -0.28), (0.6, 0.6)), size=(1.2, 1.2))
sprites["UI_NoAd"] = parts(("UI_Tv", (0, 0), None), ("UI_Sleep", (0.32, 0.32), None), size=(1.0, 1.0))
# Not enough hearts: a heart with a cross at its corner.
sprites["UI_HeartMissing"] = parts(("UI_Heart", (0, 0), None), ("UI_RedCross.A", (0.3, -0.3), (0.6, 0.6)),
                                   ("UI_RedCross.B", (0.3, -0.3), (0.6, 0.6)), size=(1.2, 1.2))
sprites["UI_Lab_Chest"] = {"parts": [{"sprite": "UI_Lab_Chest.Box", "offset": [0, 0.5]},
                                     {"sprite": "UI_Lab_Chest.Lid", "offset": [0, 1.1]},
                                     {"sprite": "UI_Lab_Chest.Band", "offset": [0, 0.68]},
                                     {"sprite": "UI_Star", "offset": [0, 0.55]}],
                           "pivot": [0.5, 0.0], "size": [1.8, 1.4]}


# Templates -------------------------------------------------------------------------------------------

def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    r = {"type": "RectTransform", "anchorMin": [0, 0] if stretch else list(anchor),
         "anchorMax": [1, 1] if stretch else list(anchor), "pivot": list(pivot),
         "anchoredPosition": list(pos), "sizeDelta": [0, 0] if stretch else list(size)}
    return r


def image(name, sprite, pos=(0, 0), size=(100, 100), raycast=False, oid=None, extra=None, **kw):
    comps = [rect(pos, size, **kw), {"type": "Image", "sprite": sprite, "raycastTarget": raycast}]
    o = {"name": name, "components": comps + (extra or [])}
    if oid:
        o["id"] = oid
    return o


def text(name, value, pos=(0, 0), size=(200, 80), font=48, colour=INK, oid=None, align=4, wrap=False):
    label = {"type": "Text", "text": value, "fontSize": font, "color": colour, "alignment": align,
             "raycastTarget": False}
    if wrap:
        label["wrap"] = True
    o = {"name": name, "components": [rect(pos, size), label]}
    if oid:
        o["id"] = oid
    return o


def button(name, sprite, pos, diameter=150, oid=None):
    o = image(name, sprite, pos, (diameter, diameter), raycast=True, oid=oid or name)
    o["components"].append({"type": "Button"})
    return o


def dialog(name, children, size=(600, 440)):
    """A dialog: a dim layer over the whole screen (it takes every touch) and a panel in the middle."""
    return {"name": name, "id": name, "active": False,
            "components": [rect(stretch=True)],
            "children": [image(name + "_Dim", "UI_Dim", raycast=True, stretch=True),
                         {**image(name + "_Panel", "UI_Panel", size=size, raycast=True), "children": children}]}


buy_item = dialog("Popup_BuyItem", [
    image("Hearts", "UI_Heart", (-90, 60), (150, 150)),
    text("BuyPrice", "0", (80, 60), (200, 110), 84, oid="BuyPrice", align=3),
    button("Btn_BuyClose", "UI_Btn_No", (-130, -110), 140),
    button("Btn_BuyConfirm", "UI_Btn_Yes", (130, -110), 160),
])
not_enough = dialog("Popup_NotEnoughMoney", [
    image("HeartMissing", "UI_HeartMissing", (-205, 90), (130, 130)),
    text("HaveHearts", "0", (-60, 90), (160, 90), 60, oid="HaveHearts", align=5),
    text("Slash", "/", (40, 90), (40, 90), 56),
    text("NeedHearts", "0", (145, 90), (160, 90), 60, oid="NeedHearts", align=3),
    # Free hearts start an ad: a grown-up holds the button.
    grown_up_gate(button("Btn_FreeHeart", "UI_Btn_FreeHearts", (0, -60), 190), 190),
    button("Btn_NotEnoughClose", "UI_Btn_No", (255, 175), 100),
])
no_internet = dialog("Popup_Internet_Connectivity", [
    image("NoInternet", "UI_NoInternet", (0, 50), (200, 200)),
    button("Btn_InternetClose", "UI_Btn_Yes", (0, -135), 130),
], size=(460, 440))
no_ads = dialog("Popup_Ads_IsNotAvailable", [
    image("NoAd", "UI_NoAd", (0, 50), (200, 200)),
    button("Btn_AdsClose", "UI_Btn_Yes", (0, -135), 130),
], size=(460, 440))
# The quest dialog: the thing to find drawn large on a round card, for a child who cannot read
# the words beside it (they are read out as it opens, and again from the speaker button).
quest_info = dialog("Popup_QuestInfo", [
    image("QuestPictureCard", "UI_QuestCard", (-205, 20), (300, 300)),
    image("QuestPicture", "UI_Scroll", (-205, 20), (250, 250), oid="QuestPicture"),
    text("QuestTitle", "", (150, 130), (380, 80), 44, oid="QuestTitle"),
    text("QuestDescription", "", (150, 0), (380, 180), 34, oid="QuestDescription", wrap=True),
    button("Btn_QuestSpeak", "UI_Btn_Speak", (60, -165), 110),
    button("Btn_QuestClose", "UI_Btn_Yes", (230, -165), 120),
], size=(780, 500))
quest_info["components"].append({"type": "QuestPopup", "_title": "QuestTitle", "_description": "QuestDescription",
                                 "_picture": "QuestPicture", "_btnClose": "Btn_QuestClose",
                                 "_btnSpeak": "Btn_QuestSpeak"})

popups = {
    "name": "PopUpManager", "id": "PopUpManager",
    "components": [
        {"type": "Canvas", "renderMode": "screen", "sortingOrder": 100},
        {"type": "ButtonClick"},
        {"type": "PopUpManager",
         "Popup_BuyItem": "Popup_BuyItem", "Popup_NotEnoughMoney": "Popup_NotEnoughMoney",
         "Popup_QuestInfo": "Popup_QuestInfo", "Popup_Internet_Connectivity": "Popup_Internet_Connectivity",
         "Popup_Ads_IsNotAvailable": "Popup_Ads_IsNotAvailable", "_playPS": "Celebration",
         "heartAmountText": "HaveHearts", "_buyPriceText": "BuyPrice", "_notEnoughPriceText": "NeedHearts",
         "_btnBuyConfirm": "Btn_BuyConfirm", "_btnBuyClose": "Btn_BuyClose", "_btnFreeHeart": "Btn_FreeHeart",
         "_btnNotEnoughClose": "Btn_NotEnoughClose", "_btnInternetClose": "Btn_InternetClose",
         "_btnAdsClose": "Btn_AdsClose"}],
    "children": [
        buy_item, not_enough, no_internet, no_ads, quest_info,
        # Sparkles over the middle of the screen whenever the balance changes.
        {"name": "Celebration", "id": "Celebration",
         "components": [{"type": "ParticleSystem", "sprite": "UI_Sparkle", "rate": 30, "lifetime": 0.8,
                         "speed": [1.5, 3.0], "direction": 90, "spread": 360, "gravity": 1.5, "startSize": 1.2,
                         "endSize": 0.3, "loop": True, "playOnAwake": False, "sortingOrder": 31000},
                        {"type": "PlayableParticleSystem", "_particleSytem": "Celebration"}]},
    ],
}

heart_bar = {
    "name": "HeartBar", "id": "HeartBar",
    "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 90}],
    "children": [
        {"name": "Bar", "id": "Bar",
         "components": [rect((0, -14), (240, 96), anchor=(0.5, 1), pivot=(0.5, 1)),
                        {"type": "Image", "sprite": "UI_BarBase", "raycastTarget": False},
                        {"type": "Heart", "_heartCollectionPS": "HeartSparkles", "heartAmountText": "HeartCount"}],
         "children": [image("HeartIcon", "UI_Heart", (-72, 0), (74, 74)),
                      text("HeartCount", "0", (30, 0), (150, 80), 52, oid="HeartCount", align=3)]},
        {"name": "HeartSparkles", "id": "HeartSparkles",
         "components": [{"type": "ParticleSystem", "sprite": "UI_Sparkle", "rate": 18, "lifetime": 0.7,
                         "speed": [0.8, 1.6], "direction": 270, "spread": 200, "gravity": 0, "startSize": 1.0,
                         "endSize": 0.2, "loop": True, "playOnAwake": False, "sortingOrder": 31000},
                        {"type": "PlayableParticleSystem", "_particleSytem": "HeartSparkles"}]},
    ],
}

flying_heart = {
    "name": "FlyingHeart", "id": "FlyingHeart", "scale": [1.0, 1.0, 1.0],
    "components": [{"type": "SpriteRenderer", "sprite": "UI_Heart", "sortingOrder": 30900},
                   {"type": "HeartCollection"}],
}

# A world-space button to put under a locked object as a child; its label is the price in digits.
buy_button = {
    "name": "BuyButton", "id": "BuyButton", "position": [0, -0.45, 0],
    "components": [
        {"type": "SortingGroup"},
        {"type": "Canvas", "renderMode": "world", "pixelsPerUnit": 100},
        {"type": "RectTransform", "sizeDelta": [170, 80]},
        {"type": "ButtonClick"},
        {"type": "BuyObj", "_buyButton": "BuyTag", "_buyEffectPS": "BuyEffect"}],
    "children": [
        {"name": "BuyTag", "id": "BuyTag",
         "components": [rect(size=(170, 76)), {"type": "Image", "sprite": "UI_TagBase"}, {"type": "Button"}],
         "children": [image("TagHeart", "UI_Heart", (-50, 0), (56, 56)),
                      text("Price", "150", (24, 0), (110, 70), 44, colour=INK, align=3)]},
        {"name": "BuyEffect", "id": "BuyEffect",
         "components": [{"type": "ParticleSystem", "sprite": "UI_Star", "rate": 0, "burst": 14, "lifetime": 0.6,
                         "speed": [1.5, 3.0], "direction": 90, "spread": 360, "gravity": 2, "startSize": 1.2,
                         "endSize": 0.3, "loop": False, "playOnAwake": False, "sortingOrder": 1000},
                        {"type": "PlayableParticleSystem", "_particleSytem": "BuyEffect"}]},
    ],
}

# The lab: a locked toy chest (taps off while locked), a locked girl and a locked cabinet without
# colliders, with the heart bar and the pop-ups.
OBJ_DECO = 8
chest = {"name": "LabChest", "id": "LabChest", "position": [-3.5, -3.2, 0],
         "components": [{"type": "StaticObj", "m_objectType": OBJ_DECO}, {"type": "SortingGroup"},
                        {"type": "SpriteRenderer", "sprite": "UI_Lab_Chest"},
                        {"type": "BoxCollider2D", "size": [1.8, 1.4], "offset": [0, 0.7]},
                        {"type": "GroupSortingOrder", "_renderer": "LabChest", "_sortingGroup": "LabChest",
                         "_collider": "LabChest"},
                        {"type": "SquashableOnTap", "Target": "LabChest"},
                        {"type": "LockSystem", "_isLocked": True, "_lockedType": 0}],
         "children": [{"template": "Prefabs/UI/BuyButton", "name": "LabChest_Buy",
                       "components": [{"type": "BuyObj", "_follower": "LabChest", "price": "150"}]}]}
girl = {"name": "LabGirl", "template": "Prefabs/Characters/Girl", "position": [1.5, -4.2, 0],
        "components": [{"type": "LockSystem", "_isLocked": True, "_lockedType": 0}],
        "children": [{"template": "Prefabs/UI/BuyButton", "name": "LabGirl_Buy", "position": [0, -0.35, 0],
                      "components": [{"type": "BuyObj", "price": "3000"}]}]}

lab = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#F6E7CF"}]},
    {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": False}]},
    {"name": "AudioManager", "components": [{"type": "AudioManager", "dontDestroy": True}]},
    {"name": "DataManager", "components": [{"type": "DataManager", "dontDestroy": True}]},
    {"name": "GoogleAdMobManager", "components": [{"type": "GoogleAdMobManager"}]},
    {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
    {"name": "Wall", "position": [0, 1.2, 0],
     "components": [{"type": "SpriteRenderer", "sprite": "UI_Lab_Wall", "sortingOrder": -31000}]},
    {"name": "Floor", "layer": "Floor", "position": [0, -2.6, 0],
     "components": [{"type": "BoxCollider2D", "size": [30, 2.4], "offset": [0, -1.2]},
                    {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
     "children": [{"name": "FloorPicture", "position": [0, -1.2, 0],
                   "components": [{"type": "SpriteRenderer", "sprite": "UI_Lab_Floor", "sortingOrder": -30980}]}]},
    chest,
    girl,
    {"name": "HeartBar", "template": "Prefabs/UI/HeartBar"},
    {"name": "PopUpManager", "template": "Prefabs/UI/PopUpManager"},
]}


def write(relative, data):
    out = os.path.join(assets, relative)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


write("Prefabs/UI/PopUpManager.json", popups)
write("Prefabs/UI/HeartBar.json", heart_bar)
write("Prefabs/UI/FlyingHeart.json", flying_heart)
write("Prefabs/UI/BuyButton.json", buy_button)
write("scenes/PopupLab.json", lab)

update_sprite_table(sprites, prefix="UI_")
