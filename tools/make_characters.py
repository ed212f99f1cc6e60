#!/usr/bin/env python3
"""Writes the town's people, one look each (girls and boys of every age, a toddler, women and men,
a grandmother and a grandfather): their pictures (the "Chr_" entries of assets/sprites/sprites.json), their rigs (assets/skeletons/<Name>.json, bones, slots, skins and
animations), their object templates (assets/Prefabs/Characters/) and the garments and accessories
they wear (assets/Prefabs/Clothes/, Shoes/, Hats/, Glasses/, Masks/, FaceMask/), the face-cream jar and
the salon cape (assets/Prefabs/Salon/).

Every rig comes from one function, rig(), given a character's proportions, skin tone, hair and
outfit. Pictures are drawn in the frame of the bone they sit on, upright, in "body units": a
child's torso is 0.72 high and its head 1.0 across; the grown-up's rig scales the whole body by
its hip bone and the head by its head bone, so one outfit picture fits everybody.

Run again after any change; never edit its outputs by hand.
    python3 tools/make_characters.py            writes the files
    python3 tools/make_characters.py --out DIR  writes into DIR/assets instead (a scratch copy)
"""
import argparse
import json
import math
import os

from assetlib import merged_table

# ----------------------------------------------------------------------------------------------
# Game constants the templates carry.
OBJ_CHARACTER, OBJ_CLOTHES, OBJ_SHOES, OBJ_HAT, OBJ_GLASSES, OBJ_MASK = 1, 2, 3, 4, 5, 6
OBJ_DECO, OBJ_SALON_CLOTH = 8, 48
HIT_POINT = 1
PLACE_ROOM5 = 5

OUTLINE_W = 0.045

# The names the character code looks the rig up by (CharacterAnimHandler's fields).
NAMES = {
    "Shirt": "Shirt", "TrousersLeft": "TrousersLeft", "TrousersRight": "TrousersRight",
    "HandLeft": "SleeveLeft", "HandRight": "SleeveRight",
    "attShirt": "shirt", "attTrousersLeft": "trousers_left", "attTrousersRight": "trousers_right",
    "attPantLeft": "pant_left", "attPantRight": "pant_right",
    "attHandLeft": "sleeve_left", "attHandRight": "sleeve_right",
    "ShoesL": "ShoeLeft", "ShoesR": "ShoeRight", "attShoesL": "shoe_left", "attShoesR": "shoe_right",
    "slotHairFront": "HairFront", "slotHairBehid": "HairBack",
    "attHairFront": "hair_front", "attHairBehid": "hair_back",
    "slotFace": "Face",
    "attNormalFace": "face_normal", "attAngryFace": "face_angry", "attCryingFace": "face_crying",
    "attHappyFace": "face_happy", "attSurprisedFace": "face_surprised",
}
# The bones CharacterObj attaches things to.
BONES = {"boneMask": "mask", "boneGlasses": "glasses", "boneHat": "hat",
         "boneHoldLeft": "holdL", "boneHoldRight": "holdR", "boneShirt": "shirt"}

# ----------------------------------------------------------------------------------------------
# Picture helpers. Every function returns a sprite table entry.


def r3(v):
    return round(v, 4)


def pts(points):
    return [[r3(x), r3(y)] for x, y in points]


def shape(kind, w, h, fill, outline=None, width=OUTLINE_W, radius=None, pivot=None):
    e = {"shape": kind, "size": [r3(w), r3(h)], "fill": fill}
    if radius is not None:
        e["radius"] = r3(radius)
    if outline:
        e["outline"] = outline
        e["outlineWidth"] = width
    if pivot:
        e["pivot"] = list(pivot)
    return e


def ellipse(w, h, fill, outline=None, width=OUTLINE_W):
    return shape("ellipse", w, h, fill, outline, width)


def rbox(w, h, fill, outline=None, width=OUTLINE_W, radius=None):
    return shape("roundbox", w, h, fill, outline, width, radius if radius is not None else min(w, h) * 0.45)


def poly(points, fill, outline=None, width=OUTLINE_W):
    e = {"shape": "polygon", "points": pts(points), "fill": fill}
    if outline:
        e["outline"] = outline
        e["outlineWidth"] = width
    return e


def line(points, colour, width=0.035):
    return {"shape": "line", "points": pts(points), "outline": colour, "outlineWidth": width}


def emoji(ch, size):
    return {"emoji": ch, "size": [size, size]}


def part(sprite, x=0.0, y=0.0, scale=None, rotation=None, tint=None):
    p = {"sprite": sprite, "offset": [r3(x), r3(y)]}
    if scale is not None:
        p["scale"] = [r3(scale[0]), r3(scale[1])]
    if rotation:
        p["rotation"] = r3(rotation)
    if tint:
        p["tint"] = tint
    return p


def comp(parts, size=None, pivot=None):
    e = {"parts": parts}
    if size:
        e["size"] = [r3(size[0]), r3(size[1])]
    if pivot:
        e["pivot"] = list(pivot)
    return e


def arc(cx, cy, rx, ry, a0, a1, n):
    """Points on an ellipse from angle a0 to a1 (degrees), n + 1 of them."""
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def mirror_points(points):
    return [(-x, y) for x, y in reversed(points)]


SPRITES = {}


def add(name, entry):
    assert name.startswith("Chr_"), name
    assert name not in SPRITES, name
    SPRITES[name] = entry
    return name


# ----------------------------------------------------------------------------------------------
# Skin tones: fill, outline, a deeper shade for ears and cheeks.
TONES = {
    "Light": ("#FFDDBE", "#9A5B3C", "#F7C4A0"),
    "Tan": ("#E8AD78", "#7A4424", "#D99460"),
    "Deep": ("#9A6240", "#4A2614", "#84502F"),
    "Rosy": ("#FFE6DA", "#A8695A", "#FFC7B8"),
    "Golden": ("#D9A066", "#6E4320", "#C48850"),
    "Umber": ("#6F4329", "#33190B", "#5E3620"),
}

# Body pictures, in body units (see the module text): the torso's bottom at the hip joint is y 0.
TORSO_TOP = 0.72      # the neck's base
SHOULDER_X, SHOULDER_Y = 0.29, 0.60
HIP_X = 0.14          # where each leg starts
HEAD_RADIUS = 0.5     # the head, in head units; its centre is HEAD_CENTRE above the head bone
HEAD_CENTRE = 0.45
FACE_CENTRE = HEAD_CENTRE - 0.05
# Canvas of every outfit piece of a slot (the game swaps pictures keeping the template's size).
SHIRT_CANVAS, SHIRT_CENTRE = (1.04, 1.32), 0.2
SLEEVE_CANVAS = (0.24, 0.68)
LEG_CANVAS = (0.28, 0.92)
SHOE_CANVAS = (0.42, 0.27)
HAIR_FRONT_CANVAS = (1.5, 1.3)
HAIR_BACK_CANVAS = (2.3, 2.1)


def skin_pictures():
    for tone, (fill, outl, deep) in TONES.items():
        t = tone
        add(f"Chr_Ear_{t}", ellipse(0.26, 0.28, fill, outl))
        add(f"Chr_EarIn_{t}", ellipse(0.11, 0.14, deep))
        add(f"Chr_HeadShape_{t}", ellipse(1.0, 0.97, fill, outl))
        add(f"Chr_Head_{t}", comp([part(f"Chr_Ear_{t}", -0.49, -0.03), part(f"Chr_EarIn_{t}", -0.5, -0.03),
                                   part(f"Chr_Ear_{t}", 0.49, -0.03), part(f"Chr_EarIn_{t}", 0.5, -0.03),
                                   part(f"Chr_HeadShape_{t}")], size=(1.3, 1.05)))
        add(f"Chr_Torso_{t}", rbox(0.58, 0.78, fill, outl, radius=0.2))
        add(f"Chr_Neck_{t}", rbox(0.2, 0.22, fill, outl, radius=0.06))
        # The body: neck over the torso, the picture's centre at 0.38 above the hip joint.
        add(f"Chr_Body_{t}", comp([part(f"Chr_Neck_{t}", 0, 0.36), part(f"Chr_Torso_{t}", 0, -0.02)],
                                  size=(0.62, 0.96)))
        add(f"Chr_UpperArm_{t}", rbox(0.17, 0.4, fill, outl, radius=0.08))
        add(f"Chr_LowerArm_{t}", rbox(0.16, 0.36, fill, outl, radius=0.075))
        add(f"Chr_Palm_{t}", ellipse(0.19, 0.2, fill, outl))
        add(f"Chr_Thumb_{t}", ellipse(0.08, 0.11, fill, outl, 0.035))
        # A mitten hand, fingers down (the picture hangs along the forearm).
        add(f"Chr_Hand_{t}", comp([part(f"Chr_Thumb_{t}", 0.08, 0.02, rotation=30), part(f"Chr_Palm_{t}")],
                                  size=(0.28, 0.24)))
        add(f"Chr_Thigh_{t}", rbox(0.22, 0.5, fill, outl, radius=0.1))
        add(f"Chr_Shin_{t}", rbox(0.19, 0.46, fill, outl, radius=0.09))
        # The sleeping face: closed eyes over the whole face, whatever expression lies beneath.
        add(f"Chr_FaceSleepSkin_{t}", ellipse(0.9, 0.86, fill))
        add(f"Chr_FaceSleep_{t}", comp([part(f"Chr_FaceSleepSkin_{t}"),
                                        part("Chr_EyeSleep", -0.19, 0.0), part("Chr_EyeSleep", 0.19, 0.0),
                                        part("Chr_Blush", -0.3, -0.12), part("Chr_Blush", 0.3, -0.12),
                                        part("Chr_MouthSleep", 0, -0.21)], size=(0.9, 0.86)))
        # A blink: lids over the eyes only.
        add(f"Chr_LidSkin_{t}", ellipse(0.24, 0.25, fill))
        add(f"Chr_Blink_{t}", comp([part(f"Chr_LidSkin_{t}", -0.19, 0.0), part(f"Chr_LidSkin_{t}", 0.19, 0.0),
                                    part("Chr_EyeSleep", -0.19, 0.0), part("Chr_EyeSleep", 0.19, 0.0)],
                                   size=(0.66, 0.3)))
    add("Chr_Sock", ellipse(0.22, 0.16, "#FFFFFF", "#8C8C99"))


EYE_DARK, BROW, LIP, MOUTH_IN, TONGUE = "#2B1A12", "#4A2C1E", "#8A3A2A", "#8E2B2B", "#FF8A8F"


def face_pictures():
    add("Chr_EyeBall", ellipse(0.13, 0.17, EYE_DARK))
    add("Chr_EyeShine", {"shape": "circle", "size": [0.055, 0.055], "fill": "#FFFFFF"})
    add("Chr_EyeShineSmall", {"shape": "circle", "size": [0.025, 0.025], "fill": "#FFFFFF"})
    add("Chr_Eye", comp([part("Chr_EyeBall"), part("Chr_EyeShine", 0.025, 0.04),
                         part("Chr_EyeShineSmall", -0.025, -0.04)], size=(0.14, 0.18)))
    add("Chr_EyeWhite", ellipse(0.19, 0.23, "#FFFFFF", EYE_DARK, 0.025))
    add("Chr_EyeWide", comp([part("Chr_EyeWhite"), part("Chr_EyeBall", 0, -0.01, scale=(0.72, 0.68)),
                             part("Chr_EyeShine", 0.02, 0.02)], size=(0.2, 0.24)))
    add("Chr_EyeHappy", line(arc(0, -0.035, 0.075, 0.07, 180, 0, 8), EYE_DARK, 0.04))
    add("Chr_EyeSleep", line(arc(0, 0.03, 0.075, 0.055, 200, 340, 8), EYE_DARK, 0.035))
    add("Chr_EyeSqueezeL", line([(-0.06, 0.045), (0.055, 0.0), (-0.06, -0.045)], EYE_DARK, 0.04))
    add("Chr_EyeSqueezeR", line([(0.06, 0.045), (-0.055, 0.0), (0.06, -0.045)], EYE_DARK, 0.04))
    add("Chr_Brow", line(arc(0, -0.03, 0.075, 0.04, 160, 20, 6), BROW, 0.035))
    add("Chr_BrowAngryL", line([(-0.09, 0.04), (0.07, -0.035)], BROW, 0.05))
    add("Chr_BrowAngryR", line([(0.09, 0.04), (-0.07, -0.035)], BROW, 0.05))
    add("Chr_BrowSadL", line([(-0.08, -0.03), (0.07, 0.035)], BROW, 0.04))
    add("Chr_BrowSadR", line([(0.08, -0.03), (-0.07, 0.035)], BROW, 0.04))
    add("Chr_Blush", ellipse(0.14, 0.075, "#FF7F8A77"))
    add("Chr_BlushHot", ellipse(0.17, 0.09, "#FF4A4A99"))
    add("Chr_MouthSmile", line(arc(0, 0.05, 0.085, 0.07, 200, 340, 8), LIP, 0.038))
    add("Chr_MouthFrown", line(arc(0, -0.06, 0.09, 0.06, 20, 160, 8), LIP, 0.042))
    add("Chr_MouthSleep", ellipse(0.06, 0.045, MOUTH_IN))
    add("Chr_MouthOpenBig", poly([(-0.13, 0.03), (0.13, 0.03)] + arc(0, 0.03, 0.13, 0.13, 0, -180, 12)[1:-1],
                                 MOUTH_IN, "#5A1616", 0.025))
    add("Chr_Tongue", ellipse(0.11, 0.055, TONGUE))
    add("Chr_MouthHappy", comp([part("Chr_MouthOpenBig"), part("Chr_Tongue", 0, -0.06)], size=(0.28, 0.2)))
    add("Chr_MouthWail", ellipse(0.19, 0.13, MOUTH_IN, "#5A1616", 0.025))
    add("Chr_MouthCry", comp([part("Chr_MouthWail"), part("Chr_Tongue", 0, -0.035, scale=(0.9, 0.8))],
                             size=(0.2, 0.14)))
    add("Chr_MouthO", ellipse(0.11, 0.15, MOUTH_IN, "#5A1616", 0.025))
    add("Chr_TearStream", rbox(0.055, 0.2, "#8FD3FFDD", radius=0.025))
    add("Chr_TearDrop", emoji("💧", 0.13))
    add("Chr_Anger", emoji("💢", 0.2))
    ex, ey, by, mx = 0.19, 0.05, 0.2, -0.16
    faces = {
        "Normal": [part("Chr_Brow", -ex, by), part("Chr_Brow", ex, by), part("Chr_Eye", -ex, ey),
                   part("Chr_Eye", ex, ey), part("Chr_Blush", -0.3, -0.08), part("Chr_Blush", 0.3, -0.08),
                   part("Chr_MouthSmile", 0, mx)],
        "Angry": [part("Chr_BlushHot", -0.3, -0.08), part("Chr_BlushHot", 0.3, -0.08),
                  part("Chr_Eye", -ex, ey - 0.01, scale=(1, 0.85)), part("Chr_Eye", ex, ey - 0.01, scale=(1, 0.85)),
                  part("Chr_BrowAngryL", -ex + 0.01, by - 0.03), part("Chr_BrowAngryR", ex - 0.01, by - 0.03),
                  part("Chr_MouthFrown", 0, mx - 0.02), part("Chr_Anger", 0.33, 0.1)],
        "Crying": [part("Chr_BrowSadL", -ex, by + 0.01), part("Chr_BrowSadR", ex, by + 0.01),
                   part("Chr_EyeSqueezeL", -ex, ey), part("Chr_EyeSqueezeR", ex, ey),
                   part("Chr_TearStream", -ex - 0.02, -0.07), part("Chr_TearStream", ex + 0.02, -0.07),
                   part("Chr_TearDrop", -0.31, -0.15), part("Chr_TearDrop", 0.31, -0.15),
                   part("Chr_MouthCry", 0, mx - 0.03)],
        "Happy": [part("Chr_Brow", -ex, by + 0.02), part("Chr_Brow", ex, by + 0.02),
                  part("Chr_EyeHappy", -ex, ey), part("Chr_EyeHappy", ex, ey),
                  part("Chr_BlushHot", -0.3, -0.07), part("Chr_BlushHot", 0.3, -0.07),
                  part("Chr_MouthHappy", 0, mx)],
        "Surprised": [part("Chr_Brow", -ex, by + 0.07), part("Chr_Brow", ex, by + 0.07),
                      part("Chr_EyeWide", -ex, ey), part("Chr_EyeWide", ex, ey),
                      part("Chr_Blush", -0.31, -0.1), part("Chr_Blush", 0.31, -0.1),
                      part("Chr_MouthO", 0, mx - 0.03)],
    }
    for name, parts in faces.items():
        add(f"Chr_Face_{name}", comp(parts, size=(0.8, 0.66)))
    add("Chr_Zzz", emoji("💤", 0.45))


# ----------------------------------------------------------------------------------------------
# Hair: each style gives front and back pictures on fixed canvases centred on the head's centre.
HAIR_COLOURS = {
    "Chestnut": ("#A0522D", "#5C2A12", "#C9773F"),
    "Black": ("#3B2A22", "#170E0A", "#6A5246"),
    "Brown": ("#6D4530", "#35200F", "#95654A"),
    "Blonde": ("#F2C45A", "#9A6E14", "#FFE59A"),
    "Ginger": ("#D9652B", "#7E3010", "#F59A5E"),
    "Grey": ("#B8B8C0", "#6B6B75", "#E4E4EA"),
    "White": ("#F1F1F4", "#8E8E99", "#FFFFFF"),
}


def hair_pictures(style, colour):
    fill, outl, shine = HAIR_COLOURS[colour]
    base = f"Chr_Hair_{style}_{colour}"
    front, back = [], []
    if style == "Pigtails":
        dome = arc(0, 0.02, 0.56, 0.56, 185, -5, 24)
        edge = [(0.46, 0.0), (0.4, 0.12), (0.3, 0.2), (0.2, 0.13), (0.1, 0.22), (0.0, 0.15), (-0.1, 0.22),
                (-0.2, 0.13), (-0.3, 0.2), (-0.4, 0.12), (-0.46, 0.0)]
        front = [part(add(base + ".Cap", poly(dome + edge, fill, outl))),
                 part(add(base + ".Shine", line(arc(0, 0.05, 0.4, 0.4, 130, 100, 5), shine, 0.05))),
                 part(add(base + ".Bow", emoji("🎀", 0.32)), -0.44, 0.34),
                 part(base + ".Bow", 0.44, 0.34)]
        back = [part(add(base + ".TailL", ellipse(0.36, 0.62, fill, outl)), -0.68, -0.12, rotation=-25),
                part(add(base + ".TailR", ellipse(0.36, 0.62, fill, outl)), 0.68, -0.12, rotation=25),
                part(add(base + ".Mass", ellipse(1.14, 1.12, fill, outl)), 0, 0.02),
                part(add(base + ".Tie", {"shape": "circle", "size": [0.13, 0.13], "fill": "#FF5C8A",
                                         "outline": "#B0284F", "outlineWidth": 0.03}), -0.53, 0.12),
                part(base + ".Tie", 0.53, 0.12)]
    elif style == "Bob":
        dome = arc(0, 0.0, 0.57, 0.58, 188, -8, 24)
        edge = [(0.47, -0.02), (0.42, 0.17), (-0.42, 0.17), (-0.47, -0.02)]
        front = [part(add(base + ".Cap", poly(dome + edge, fill, outl))),
                 part(add(base + ".Shine", line(arc(0, 0.02, 0.42, 0.42, 135, 100, 5), shine, 0.05))),
                 part(add(base + ".Clip", emoji("🌸", 0.22)), 0.36, 0.28)]
        back = [part(add(base + ".Mass", rbox(1.24, 1.06, fill, outl, radius=0.42)), 0, -0.1)]
    elif style == "Spiky":
        dome = []
        for i in range(25):
            a = 190 - 200 * i / 24
            r = 0.57 + (0.1 if (i % 4 == 2 and 35 < a < 150) else 0.0)
            dome.append((r * math.cos(math.radians(a)), 0.03 + r * math.sin(math.radians(a))))
        edge = [(0.47, 0.03), (0.38, 0.2), (0.26, 0.13), (0.14, 0.24), (0.02, 0.15), (-0.12, 0.25),
                (-0.24, 0.16), (-0.36, 0.22), (-0.47, 0.03)]
        front = [part(add(base + ".Cap", poly(dome + edge, fill, outl))),
                 part(add(base + ".Shine", line(arc(0, 0.04, 0.42, 0.42, 125, 95, 5), shine, 0.05)))]
        back = [part(add(base + ".Mass", ellipse(1.08, 1.06, fill, outl)), 0, 0.05)]
    elif style == "Short":
        dome = arc(0, 0.02, 0.55, 0.55, 190, -10, 24)
        edge = [(0.47, 0.02), (0.44, 0.2), (0.3, 0.27), (0.05, 0.24), (-0.15, 0.18), (-0.33, 0.17),
                (-0.44, 0.1), (-0.47, 0.02)]
        front = [part(add(base + ".Cap", poly(dome + edge, fill, outl))),
                 part(add(base + ".Part", line([(-0.1, 0.5), (-0.05, 0.3)], outl, 0.03))),
                 part(add(base + ".Shine", line(arc(0, 0.05, 0.4, 0.4, 70, 40, 5), shine, 0.05)))]
        back = [part(add(base + ".Mass", ellipse(1.08, 1.06, fill, outl)), 0, 0.03)]
    elif style == "Curly":
        curl = add(base + ".Curl", {"shape": "circle", "size": [0.27, 0.27], "fill": fill, "outline": outl,
                                    "outlineWidth": 0.035})
        big = add(base + ".BigCurl", {"shape": "circle", "size": [0.36, 0.36], "fill": fill, "outline": outl,
                                      "outlineWidth": 0.04})
        cap = add(base + ".Cap", poly(arc(0, 0.02, 0.52, 0.52, 180, 0, 20) + [(0.4, 0.2), (-0.4, 0.2)], fill))
        front = [part(cap)]
        for i in range(9):
            a = math.radians(190 - 200 * i / 8)
            front.append(part(curl, 0.5 * math.cos(a), 0.05 + 0.5 * math.sin(a)))
        for x in (-0.26, -0.09, 0.09, 0.26):
            front.append(part(curl, x, 0.25))
        back = [part(add(base + ".Mass", ellipse(1.2, 1.16, fill, outl)), 0, 0.02)]
        for i in range(8):
            a = math.radians(215 - 250 * i / 7)
            back.append(part(big, 0.6 * math.cos(a), 0.02 + 0.58 * math.sin(a)))
    elif style == "Bun":
        dome = arc(0, 0.01, 0.545, 0.55, 190, -10, 24)
        edge = arc(0, -0.15, 0.47, 0.42, 5, 175, 12)
        front = [part(add(base + ".Cap", poly(dome + edge, fill, outl))),
                 part(add(base + ".Strand", line(arc(0, -0.15, 0.3, 0.5, 120, 70, 5), shine, 0.045)))]
        back = [part(add(base + ".Bun", {"shape": "circle", "size": [0.46, 0.46], "fill": fill, "outline": outl,
                                         "outlineWidth": OUTLINE_W}), 0, 0.68),
                part(add(base + ".Band", rbox(0.3, 0.08, "#FFB74D", "#B06E12", 0.03)), 0, 0.5),
                part(add(base + ".Mass", ellipse(1.08, 1.06, fill, outl)), 0, 0.02)]
    elif style == "Long":
        # A side fringe, and hair falling behind the shoulders.
        dome = arc(0, 0.01, 0.57, 0.58, 190, -10, 24)
        edge = [(0.47, -0.05), (0.4, 0.12), (0.22, 0.2), (0.0, 0.25), (-0.2, 0.3), (-0.38, 0.22), (-0.47, -0.05)]
        front = [part(add(base + ".Cap", poly(dome + edge, fill, outl))),
                 part(add(base + ".Shine", line(arc(0, 0.03, 0.42, 0.42, 130, 100, 5), shine, 0.05)))]
        back = [part(add(base + ".Mass", rbox(1.26, 1.72, fill, outl, radius=0.5)), 0, -0.36),
                part(add(base + ".Ends", line([(-0.3, -1.1), (-0.1, -1.16), (0.1, -1.16), (0.3, -1.1)], outl, 0.03)),
                     0, 0)]
    elif style == "Ponytail":
        dome = arc(0, 0.02, 0.56, 0.56, 188, -8, 24)
        edge = [(0.47, 0.0), (0.36, 0.2), (-0.36, 0.2), (-0.47, 0.0)]
        front = [part(add(base + ".Cap", poly(dome + edge, fill, outl))),
                 part(add(base + ".Shine", line(arc(0, 0.05, 0.4, 0.4, 130, 100, 5), shine, 0.05)))]
        back = [part(add(base + ".Tail", ellipse(0.38, 0.9, fill, outl)), 0.62, -0.12, rotation=18),
                part(add(base + ".Mass", ellipse(1.1, 1.08, fill, outl)), 0, 0.03),
                part(add(base + ".Tie", {"shape": "circle", "size": [0.14, 0.14], "fill": "#FFD23F",
                                         "outline": "#A67C00", "outlineWidth": 0.03}), 0.5, 0.28)]
    elif style == "Bald":
        # Hair left only around the sides and back; the top of the head shows.
        tuft = add(base + ".Side", ellipse(0.2, 0.34, fill, outl))
        front = [part(tuft, -0.47, 0.08, rotation=-8), part(tuft, 0.47, 0.08, rotation=8),
                 part(add(base + ".Shine", line(arc(0, 0.05, 0.34, 0.34, 125, 100, 5), "#FFFFFF88", 0.05)))]
        back = [part(add(base + ".Mass", ellipse(1.1, 0.62, fill, outl)), 0, -0.06)]
    elif style == "Tuft":
        # A baby's few hairs: one curl on top.
        front = [part(add(base + ".Curl", line(arc(0.04, 0.5, 0.08, 0.08, -90, 200, 10), outl, 0.05))),
                 part(add(base + ".Wisp", line(arc(0, 0.02, 0.5, 0.5, 115, 65, 6), fill, 0.07)))]
        back = [part(add(base + ".Mass", ellipse(1.02, 1.0, fill + "99")), 0, 0.02)]
    else:
        raise ValueError(style)
    f = add(base + "_Front", comp(front, size=HAIR_FRONT_CANVAS))
    b = add(base + "_Back", comp(back, size=HAIR_BACK_CANVAS))
    return f, b


def moustache_picture(colour):
    fill, outl, _ = HAIR_COLOURS[colour]
    half = [(0.0, 0.02), (0.1, 0.04), (0.22, 0.0), (0.26, -0.06), (0.16, -0.04), (0.05, -0.05), (0.0, -0.03)]
    shape_ = poly(half + mirror_points(half)[1:-1], fill, outl, 0.03)
    return add(f"Chr_Moustache_{colour}",
               comp([part(add(f"Chr_Moustache_{colour}.Shape", shape_), 0, 0)], size=(0.6, 0.16)))


def beard_picture(colour):
    fill, outl, _ = HAIR_COLOURS[colour]
    outer = arc(0, 0.0, 0.53, 0.53, 182, 358, 22)
    inner = [(0.45, -0.02), (0.36, -0.24), (0.17, -0.33), (0.0, -0.35), (-0.17, -0.33), (-0.36, -0.24),
             (-0.45, -0.02)]
    return add(f"Chr_Beard_{colour}", comp([part(add(f"Chr_Beard_{colour}.Shape", poly(outer + inner, fill, outl)), 0, 0.28)],
                                           size=(1.2, 0.7)))


# ----------------------------------------------------------------------------------------------
# Outfits. Each has a shirt (on a fixed canvas), sleeves and trouser legs (stretched over bending
# meshes, top = shoulder or hip), the seated leg ("Pant": the same leg with the knee seen from the
# front, squashed by the sitting pose), a folded picture and a picture on a hanger.
OUTFITS = {
    # name: shirt colour, its outline, trim, trousers colour, its outline, styles
    "Dress_Pink": dict(shirt=("#FF8FB1", "#B8436B", "#FFFFFF"), legs=("#FFF1F6", "#C98AA3"),
                       body="dress", sleeve="puff", leg="tights", mirror=False),
    "Tshirt_Blue": dict(shirt=("#5DADE2", "#1F5F8B", "#FFD84D"), legs=("#3F6FB5", "#1E3A66"),
                        body="tshirt", sleeve="short", leg="jeans", mirror=False),
    "Sweater_Green": dict(shirt=("#7CC47F", "#2E6B31", "#FFFFFF"), legs=("#8D6E63", "#4E342E"),
                          body="sweater", sleeve="long", leg="long", mirror=False),
    "Pajamas_Stars": dict(shirt=("#A9CCFF", "#4A6FA5", "#FFE082"), legs=("#A9CCFF", "#4A6FA5"),
                          body="pajamas", sleeve="long", leg="long", mirror=True),
    "Hoodie_Orange": dict(shirt=("#FFA24C", "#A65512", "#FFE3C4"), legs=("#7E8CA0", "#3E4A5C"),
                          body="hoodie", sleeve="long", leg="shorts", mirror=True),
    # What the town's people wear from the start (each can be dressed in any other).
    "Dress_Yellow": dict(shirt=("#FFD54F", "#B28704", "#FFFFFF"), legs=("#FFE9A8", "#C9A64A"),
                         body="dress", sleeve="short", leg="tights", mirror=False),
    "Dress_Teal": dict(shirt=("#26A69A", "#00695C", "#FFE082"), legs=("#4E5B6B", "#263140"),
                       body="dress", sleeve="long", leg="tights", mirror=False),
    "Cardigan_Purple": dict(shirt=("#9575CD", "#4A2F80", "#F3E5F5"), legs=("#5D4E6D", "#2E2538"),
                            body="cardigan", sleeve="long", leg="long", mirror=False),
    "Shirt_White": dict(shirt=("#F7F9FC", "#7C8797", "#5DADE2"), legs=("#546E7A", "#263238"),
                        body="shirt", sleeve="long", leg="long", mirror=False),
    "Shirt_Check": dict(shirt=("#E57373", "#9A2F2F", "#FFF3E0"), legs=("#C8A878", "#7A5C30"),
                        body="shirt", sleeve="short", leg="long", mirror=False),
    "Sweater_Brown": dict(shirt=("#A1887F", "#5D4037", "#FFF8E1"), legs=("#78909C", "#37474F"),
                          body="sweater", sleeve="long", leg="long", mirror=False),
    "Tshirt_Red": dict(shirt=("#EF5350", "#9A1F1C", "#FFFFFF"), legs=("#37474F", "#1C262B"),
                       body="tshirt", sleeve="short", leg="shorts", mirror=False),
    "Hoodie_Green": dict(shirt=("#9CCC65", "#4C7A1E", "#F1F8E9"), legs=("#455A64", "#1F2B31"),
                         body="hoodie", sleeve="long", leg="jeans", mirror=True),
    "Tunic_Orange": dict(shirt=("#FF8A65", "#BF360C", "#FFE0B2"), legs=("#FFF8F0", "#B8A89A"),
                         body="dress", sleeve="long", leg="long", mirror=False),
    "Dress_Lilac": dict(shirt=("#CE93D8", "#7B1FA2", "#FFF59D"), legs=("#F3E5F5", "#AB8FB8"),
                        body="dress", sleeve="puff", leg="tights", mirror=False),
    "Tshirt_Yellow": dict(shirt=("#FFD54F", "#B28704", "#E53935"), legs=("#E57373", "#9A2F2F"),
                          body="tshirt", sleeve="short", leg="shorts", mirror=False),
    "Hoodie_Purple": dict(shirt=("#AB47BC", "#6A1B9A", "#F3E5F5"), legs=("#3F6FB5", "#1E3A66"),
                          body="hoodie", sleeve="long", leg="jeans", mirror=True),
    "Sweater_Navy": dict(shirt=("#3F51B5", "#1A237E", "#FFD54F"), legs=("#C8A878", "#7A5C30"),
                         body="sweater", sleeve="long", leg="long", mirror=False),
    "Overalls_Blue": dict(shirt=("#FFEB80", "#B29A1E", "#4F8FE0"), legs=("#4F8FE0", "#1F4F8F"),
                          body="overalls", sleeve="short", leg="shorts", mirror=False),
    # School uniforms: a white shirt with navy shorts, a navy pinafore over white tights.
    "Uniform_Shirt": dict(shirt=("#FFFFFF", "#7C8797", "#E53935"), legs=("#283593", "#121858"),
                          body="shirt", sleeve="short", leg="shorts", mirror=False),
    "Uniform_Pinafore": dict(shirt=("#303F9F", "#1A237E", "#FFFFFF"), legs=("#FFFFFF", "#B0B8C8"),
                             body="dress", sleeve="short", leg="tights", mirror=False),
}


def outfit_pictures(name, o):
    fill, outl, trim = o["shirt"]
    lfill, loutl = o["legs"]
    base = f"Chr_{name}"
    c = SHIRT_CENTRE  # shirt pictures: canvas centre at 0.2 above the hip joint

    def at(x, y):
        return x, y - c

    parts = []
    if o["body"] == "dress":
        body = poly([(-0.26, 0.74), (0.26, 0.74), (0.34, 0.5), (0.45, -0.36), (-0.45, -0.36), (-0.34, 0.5)],
                    fill, outl)
        parts = [part(add(base + ".Body", body), *at(0, 0))]
        parts += [part(add(base + ".Hem", line([(-0.42, 0), (0.42, 0)], trim, 0.06)), *at(0, -0.28))]
        dot = add(base + ".Dot", {"shape": "circle", "size": [0.09, 0.09], "fill": trim})
        for x, y in [(-0.2, 0.4), (0.15, 0.48), (0.0, 0.22), (-0.28, 0.05), (0.27, 0.12), (-0.05, -0.08),
                     (0.2, -0.15), (-0.3, -0.18), (0.33, -0.14)]:
            parts.append(part(dot, *at(x, y)))
        collar = add(base + ".Collar", ellipse(0.2, 0.12, trim, outl, 0.03))
        parts += [part(collar, *at(-0.09, 0.69), rotation=-15), part(collar, *at(0.09, 0.69), rotation=15)]
    else:
        hem = -0.16 if o["body"] != "hoodie" else -0.18
        top = 0.75
        body = rbox(0.74, top - hem, fill, outl, radius=0.13)
        if o["body"] == "hoodie":
            parts.append(part(add(base + ".Hood", ellipse(0.56, 0.24, trim, outl)), *at(0, 0.74)))
        parts.append(part(add(base + ".Body", body), *at(0, (top + hem) / 2)))
        if o["body"] == "tshirt":
            parts.append(part(add(base + ".Collar", ellipse(0.28, 0.11, "#00000000", outl, 0.04)), *at(0, 0.72)))
            parts.append(part("Star", *at(0, 0.3), scale=(0.42, 0.42)))
        elif o["body"] == "sweater":
            parts.append(part(add(base + ".Rib", rbox(0.74, 0.1, trim, outl, 0.03, radius=0.04)), *at(0, hem + 0.05)))
            parts.append(part(add(base + ".Neck", rbox(0.3, 0.09, trim, outl, 0.03, radius=0.04)), *at(0, 0.72)))
            zig = [(-0.34 + 0.085 * i, 0.32 + (0.05 if i % 2 else -0.05)) for i in range(9)]
            parts.append(part(add(base + ".Zig", line(zig, trim, 0.05)), *at(0, 0)))
        elif o["body"] == "pajamas":
            parts.append(part(add(base + ".Placket", line([(0, 0.7), (0, hem + 0.04)], outl, 0.025)), *at(0, 0)))
            button = add(base + ".Button", {"shape": "circle", "size": [0.07, 0.07], "fill": "#FFFFFF",
                                            "outline": outl, "outlineWidth": 0.02})
            for y in (0.55, 0.35, 0.15):
                parts.append(part(button, *at(0.05, y)))
            parts.append(part(add(base + ".Moon", emoji("🌙", 0.2)), *at(-0.2, 0.45)))
            for x, y in [(0.22, 0.5), (-0.2, 0.08), (0.24, 0.02)]:
                parts.append(part("Star", *at(x, y), scale=(0.16, 0.16)))
            parts.append(part(add(base + ".Collar", ellipse(0.3, 0.1, "#00000000", outl, 0.035)), *at(0, 0.72)))
        elif o["body"] == "cardigan":
            parts.append(part(add(base + ".Vee", poly([(-0.14, 0.75), (0.14, 0.75), (0.0, 0.42)], trim, outl, 0.03)),
                              *at(0, 0)))
            parts.append(part(add(base + ".Placket", line([(0, 0.42), (0, hem + 0.02)], outl, 0.03)), *at(0, 0)))
            button = add(base + ".Button", {"shape": "circle", "size": [0.075, 0.075], "fill": trim,
                                            "outline": outl, "outlineWidth": 0.02})
            for y in (0.3, 0.12, -0.04):
                parts.append(part(button, *at(0.05, y)))
            pocket = add(base + ".Pocket", rbox(0.16, 0.14, fill, outl, 0.03, radius=0.04))
            parts += [part(pocket, *at(-0.2, 0.02)), part(pocket, *at(0.22, 0.02))]
        elif o["body"] == "shirt":
            tab = fill if o["sleeve"] != "short" else trim
            right = [(0.0, 0.0), (0.17, 0.04), (0.12, -0.12)]
            parts += [part(add(base + ".CollarR", poly(right, tab, outl, 0.03)), *at(0.02, 0.73)),
                      part(add(base + ".CollarL", poly(mirror_points(right), tab, outl, 0.03)), *at(-0.02, 0.73))]
            parts.append(part(add(base + ".Placket", line([(0, 0.7), (0, hem + 0.03)], outl, 0.025)), *at(0, 0)))
            button = add(base + ".Button", {"shape": "circle", "size": [0.06, 0.06], "fill": "#FFFFFF",
                                            "outline": outl, "outlineWidth": 0.02})
            for y in (0.5, 0.3, 0.1):
                parts.append(part(button, *at(0.045, y)))
            if o["sleeve"] == "short":
                # Checks: a few stripes each way.
                for x in (-0.22, 0.22):
                    parts.append(part(add(base + f".Down{int(x * 100)}", line([(0, 0.6), (0, -0.08)], trim, 0.04)),
                                      *at(x, 0.0)))
                for y in (0.45, 0.15):
                    parts.append(part(add(base + f".Across{int(y * 100)}", line([(-0.33, 0), (-0.08, 0)], trim, 0.04)),
                                      *at(0, y)))
                    parts.append(part(add(base + f".Across{int(y * 100)}R", line([(0.08, 0), (0.33, 0)], trim, 0.04)),
                                      *at(0, y)))
            else:
                parts.append(part(add(base + ".Pocket", rbox(0.16, 0.14, fill, outl, 0.025, radius=0.03)), *at(-0.2, 0.46)))
                parts.append(part(add(base + ".Pen", rbox(0.035, 0.14, trim, outl, 0.015, radius=0.015)), *at(-0.24, 0.5)))
        elif o["body"] == "overalls":
            parts.append(part(add(base + ".Bib", rbox(0.5, 0.5, trim, outl, 0.035, radius=0.08)), *at(0, 0.08)))
            strap = add(base + ".Strap", line([(0, 0), (0.04, 0.36)], trim, 0.07))
            parts += [part(strap, *at(-0.2, 0.32), scale=(-1, 1)), part(strap, *at(0.2, 0.32))]
            button = add(base + ".Button", {"shape": "circle", "size": [0.08, 0.08], "fill": "#FFD23F",
                                            "outline": "#A67C00", "outlineWidth": 0.02})
            parts += [part(button, *at(-0.18, 0.3)), part(button, *at(0.18, 0.3))]
            parts.append(part(add(base + ".Pocket", rbox(0.22, 0.14, fill, outl, 0.03, radius=0.04)), *at(0, 0.12)))
            parts.append(part("Star", *at(0, 0.12), scale=(0.12, 0.12)))
        elif o["body"] == "hoodie":
            parts.append(part(add(base + ".Pocket", rbox(0.42, 0.18, trim, outl, 0.035, radius=0.07)), *at(0, 0.02)))
            parts.append(part(add(base + ".StringL", line([(0, 0), (-0.02, -0.2)], "#FFFFFF", 0.03)), *at(-0.07, 0.68)))
            parts.append(part(add(base + ".StringR", line([(0, 0), (0.02, -0.2)], "#FFFFFF", 0.03)), *at(0.07, 0.68)))
    shirt = add(base + "_Shirt", comp(parts, size=SHIRT_CANVAS))

    # Sleeves: the canvas is the whole arm, shoulder at the top.
    sw, sh = SLEEVE_CANVAS
    sleeve_parts = []
    if o["sleeve"] == "puff":
        sleeve_parts = [part(add(base + ".Puff", ellipse(0.24, 0.22, fill, outl)), 0, sh / 2 - 0.13),
                        part(add(base + ".PuffTrim", line([(-0.08, 0), (0.08, 0)], trim, 0.04)), 0, sh / 2 - 0.22)]
    elif o["sleeve"] == "short":
        sleeve_parts = [part(add(base + ".Sleeve", rbox(0.22, 0.26, fill, outl, radius=0.08)), 0, sh / 2 - 0.13),
                        part(add(base + ".SleeveTrim", line([(-0.08, 0), (0.08, 0)], trim, 0.035)), 0, sh / 2 - 0.22)]
    else:
        length = sh - 0.04
        sleeve_parts = [part(add(base + ".Sleeve", rbox(0.22, length, fill, outl, radius=0.09)), 0, sh / 2 - length / 2),
                        part(add(base + ".Cuff", rbox(0.22, 0.08, trim, outl, 0.03, radius=0.035)), 0, -sh / 2 + 0.08)]
        if o["body"] == "hoodie" or o["body"] == "cardigan":
            sleeve_parts.append(part(add(base + ".Stripe", line([(0, 0.2), (0, -0.2)], trim, 0.035)), -0.06, 0.02))
        if o["body"] == "pajamas":
            sleeve_parts.append(part("Star", -0.02, 0.1, scale=(0.12, 0.12)))
    hand = add(base + "_Hand", comp(sleeve_parts, size=SLEEVE_CANVAS))
    hand_r = None
    if o["mirror"]:
        hand_r = add(base + "_HandR", comp([part(hand, scale=(-1, 1))], size=SLEEVE_CANVAS))

    # Trouser legs: hip at the top of the canvas.
    lw, lh = LEG_CANVAS

    def leg(seated):
        ps = []
        sfx = "Seat" if seated else "Leg"
        if o["leg"] == "shorts":
            ps.append(part(add(f"{base}.{sfx}", rbox(0.27, 0.4, lfill, loutl, radius=0.08)), 0, lh / 2 - 0.2))
            ps.append(part(add(f"{base}.{sfx}Hem", line([(-0.1, 0), (0.1, 0)], loutl, 0.03)), 0, lh / 2 - 0.35))
        else:
            width = 0.22 if o["leg"] == "tights" else 0.27
            ps.append(part(add(f"{base}.{sfx}", rbox(width, lh - 0.02, lfill, loutl, radius=0.09)), 0, 0))
            if o["leg"] == "jeans":
                ps.append(part(add(f"{base}.{sfx}Seam", line([(0.05, lh / 2 - 0.05), (0.05, -lh / 2 + 0.12)],
                                                             "#7FA7E0", 0.025)), 0, 0))
            if o["leg"] != "tights":
                ps.append(part(add(f"{base}.{sfx}Cuff", rbox(0.27, 0.08, trim if o["body"] == "pajamas" else loutl,
                                                             loutl, 0.02, radius=0.035)), 0, -lh / 2 + 0.06))
        if seated:
            # The thigh seen end on: the sitting pose squashes the top half to a third.
            ps.append(part(add(f"{base}.Knee", ellipse(0.24, 0.3, "#FFFFFF33", loutl, 0.02)), 0, lh / 2 - 0.3,
                           scale=(1, 1)))
        return ps

    trousers = add(base + "_Trousers", comp(leg(False), size=LEG_CANVAS))
    pant = add(base + "_Pant", comp(leg(True), size=LEG_CANVAS))

    # Folded, lying on a surface (the origin at the bottom middle).
    fold = add(base + "_Fold", comp([
        part(add(base + ".FoldLegs", rbox(0.86, 0.2, lfill, loutl, radius=0.08)), 0, 0.1),
        part(add(base + ".FoldShirt", rbox(0.8, 0.3, fill, outl, radius=0.1)), 0, 0.33),
        part(add(base + ".FoldLine", line([(-0.28, 0), (0.28, 0)], outl, 0.025)), 0, 0.36),
        part(add(base + ".FoldTrim", rbox(0.22, 0.08, trim, outl, 0.025, radius=0.035)), 0, 0.44),
    ]))
    # On a hanger: the hook's tip at the origin.
    hanger_parts = [
        part("Chr_HangerHook", 0, 0),
        part("Chr_HangerBar", 0, 0),
        part(shirt, 0, -0.72, scale=(0.72, 0.72)),
    ]
    on_hanger = add(base + "_Hanger", comp(hanger_parts))
    return dict(Shirt=shirt, Trousers=trousers, Hand=hand, Pant=pant, Fold=fold, HandR=hand_r, Hanger=on_hanger)


SHOES = {
    "Shoes_Pink": dict(upper=("#FF7FA8", "#A8325A"), sole="#FFFFFF", style="strap"),
    "Sneakers_Red": dict(upper=("#E84C3D", "#8A1F14"), sole="#FFFFFF", style="laces"),
    "Boots_Brown": dict(upper=("#8B5A2B", "#4A2C12"), sole="#3A2A1E", style="boot"),
    "Boots_Yellow": dict(upper=("#FFD23F", "#A67C00"), sole="#5B8DB8", style="boot"),
    "Sneakers_Blue": dict(upper=("#4FA3E0", "#1B4F72"), sole="#FFFFFF", style="laces"),
    "Shoes_Red": dict(upper=("#D32F2F", "#7F1212"), sole="#3A2A1E", style="strap"),
    "Shoes_Black": dict(upper=("#37353A", "#111014"), sole="#1A1A1A", style="laces"),
    "Slippers_Purple": dict(upper=("#B39DDB", "#5E35B1"), sole="#EDE7F6", style="strap"),
    "Sneakers_Green": dict(upper=("#66BB6A", "#1B5E20"), sole="#FFFFFF", style="laces"),
}


def shoe_pictures(name, s):
    fill, outl = s["upper"]
    base = f"Chr_{name}"
    w, h = SHOE_CANVAS
    ps = []
    if s["style"] == "boot":
        ps.append(part(add(base + ".Shaft", rbox(0.24, 0.2, fill, outl, radius=0.07)), 0, 0.03))
    ps.append(part(add(base + ".Upper", ellipse(0.4, 0.21, fill, outl)), 0, -0.015))
    ps.append(part(add(base + ".Sole", rbox(0.4, 0.07, s["sole"], outl, 0.03, radius=0.03)), 0, -h / 2 + 0.035))
    if s["style"] == "laces":
        ps.append(part(add(base + ".Laces", line([(-0.05, 0.02), (0.05, 0.05), (-0.05, 0.06), (0.05, 0.02)],
                                                 "#FFFFFF", 0.025)), 0, 0))
    elif s["style"] == "strap":
        ps.append(part(add(base + ".Strap", line([(-0.12, 0.05), (0.12, 0.05)], outl, 0.035)), 0, 0))
        ps.append(part(add(base + ".Flower", emoji("🌼", 0.09)), 0.1, 0.05))
    shoe = add(base, comp(ps, size=SHOE_CANVAS))
    pair = add(base + "_Pair", comp([part(shoe, -0.19, h / 2), part(shoe, 0.19, h / 2)]))
    return shoe, pair


# The state the character's sprayer effect plays (CharacterObj::k_SprayerEffectName).
CharacterSprayerState = "SalonSprayer_Play"


def effect_pictures():
    add("Chr_Crumb", {"shape": "circle", "size": [0.12, 0.12], "fill": "#E8B65A", "outline": "#B07A2A",
                      "outlineWidth": 0.02})
    add("Chr_HairSnip", line([(-0.06, -0.03), (0.0, 0.03), (0.06, -0.02)], "#6D4C41", 0.035))
    add("Chr_SprayMist.Drop", {"shape": "circle", "size": [0.16, 0.16], "fill": "#CFEFFFCC"})
    add("Chr_SprayMist", comp([part("Chr_SprayMist.Drop", x, y) for x, y in
                               ((-0.2, 0.05), (0.0, 0.18), (0.2, 0.04), (-0.08, -0.12), (0.14, -0.14), (0.3, 0.2))]))


def accessory_pictures():
    add("Chr_HangerHook", line(arc(0.05, -0.05, 0.05, 0.05, 180, -60, 8) + [(0.0, -0.16)], "#7A7F88", 0.03))
    add("Chr_HangerBar", line([(-0.42, -0.32), (0.0, -0.16), (0.42, -0.32), (-0.42, -0.32)], "#B07A45", 0.045))
    # A straw sun hat; the brim's middle at the origin.
    add("Chr_Hat_Sun.Brim", ellipse(1.34, 0.24, "#F4D58D", "#A8742A"))
    add("Chr_Hat_Sun.Crown", rbox(0.72, 0.46, "#F4D58D", "#A8742A", radius=0.22))
    add("Chr_Hat_Sun.Band", rbox(0.72, 0.11, "#FF6F91", "#B23A5B", 0.03, radius=0.03))
    add("Chr_Hat_Sun.Flower", emoji("🌼", 0.24))
    add("Chr_Hat_Sun", comp([part("Chr_Hat_Sun.Crown", 0, 0.2), part("Chr_Hat_Sun.Band", 0, 0.05),
                             part("Chr_Hat_Sun.Brim", 0, -0.02), part("Chr_Hat_Sun.Flower", 0.24, 0.08)]))
    # A red cap with its peak to the front; the band's middle at the origin.
    add("Chr_Hat_Cap.Crown", ellipse(0.78, 0.5, "#E53935", "#9E1F1C", 0.04))
    add("Chr_Hat_Cap.Peak", ellipse(0.62, 0.14, "#C62828", "#8A1715", 0.03))
    add("Chr_Hat_Cap.Button", {"shape": "circle", "size": [0.1, 0.1], "fill": "#FFFFFF"})
    add("Chr_Hat_Cap", comp([part("Chr_Hat_Cap.Crown", 0, 0.12), part("Chr_Hat_Cap.Peak", 0.34, -0.02),
                             part("Chr_Hat_Cap.Button", 0, 0.36)]))
    # A knitted winter hat with a pompom.
    add("Chr_Hat_Beanie.Crown", rbox(0.76, 0.46, "#5C6BC0", "#303F9F", radius=0.24))
    add("Chr_Hat_Beanie.Band", rbox(0.82, 0.16, "#FFCA28", "#C79100", 0.03, radius=0.06))
    add("Chr_Hat_Beanie.Pompom", {"shape": "circle", "size": [0.22, 0.22], "fill": "#FFFFFF",
                                  "outline": "#C5CAE9", "outlineWidth": 0.03})
    add("Chr_Hat_Beanie", comp([part("Chr_Hat_Beanie.Crown", 0, 0.2), part("Chr_Hat_Beanie.Band", 0, 0.02),
                                part("Chr_Hat_Beanie.Pompom", 0, 0.46)]))
    # Round red glasses, dark sunglasses and blue reading glasses; the bridge at the origin.
    for name, lens, rim, size in (("Glasses_Red", "#CFEFFF66", "#E53935", [0.27, 0.27]),
                                  ("Glasses_Sun", "#263238DD", "#111111", [0.28, 0.26]),
                                  ("Glasses_Blue", "#E3F2FD66", "#1E88E5", [0.28, 0.26])):
        add(f"Chr_{name}.Lens", {"shape": "circle", "size": size, "fill": lens, "outline": rim,
                                 "outlineWidth": 0.045})
        add(f"Chr_{name}.Bridge", line(arc(0, -0.02, 0.06, 0.04, 160, 20, 5), rim, 0.04))
        add(f"Chr_{name}.Arm", line([(0, 0), (0.1, 0.02)], rim, 0.04))
        add(f"Chr_{name}", comp([part(f"Chr_{name}.Arm", 0.32, 0.02), part(f"Chr_{name}.Arm", -0.42, 0.02),
                                 part(f"Chr_{name}.Lens", -0.19, 0), part(f"Chr_{name}.Lens", 0.19, 0),
                                 part(f"Chr_{name}.Bridge", 0, 0)]))
    # A doctor's mask over nose and mouth; its middle at the origin.
    add("Chr_Mask_Doctor.Cloth", rbox(0.52, 0.32, "#B5E3F5", "#3F87AE", radius=0.1))
    add("Chr_Mask_Doctor.Pleat", line([(-0.18, 0), (0.18, 0)], "#7FBBD6", 0.025))
    add("Chr_Mask_Doctor.Loop", line([(0, 0.1), (-0.13, 0.06), (-0.13, -0.06), (0, -0.1)], "#E8F6FC", 0.03))
    add("Chr_Mask_Doctor", comp([part("Chr_Mask_Doctor.Loop", -0.26, 0), part("Chr_Mask_Doctor.Loop", 0.26, 0, scale=(-1, 1)),
                                 part("Chr_Mask_Doctor.Cloth"), part("Chr_Mask_Doctor.Pleat", 0, 0.05),
                                 part("Chr_Mask_Doctor.Pleat", 0, -0.04)]))
    # A mint face cream with cucumber slices on the eyes; worn on the glasses bone, so the
    # eyes' line at the origin.
    add("Chr_FaceCream.Cream", ellipse(0.74, 0.6, "#C9F0C2", "#8CCB83", 0.03))
    add("Chr_FaceCream.Cucumber", {"shape": "circle", "size": [0.2, 0.2], "fill": "#DFF5B8",
                                   "outline": "#4E9A3A", "outlineWidth": 0.035})
    add("Chr_FaceCream.Dab", ellipse(0.09, 0.06, "#F4FFF1"))
    add("Chr_FaceCream", comp([part("Chr_FaceCream.Cream", 0, -0.06),
                               part("Chr_FaceCream.Cucumber", -0.19, 0), part("Chr_FaceCream.Cucumber", 0.19, 0),
                               part("Chr_FaceCream.Dab", 0, -0.2), part("Chr_FaceCream.Dab", -0.2, -0.22),
                               part("Chr_FaceCream.Dab", 0.21, -0.21)]))
    # The jar the cream is rubbed on with; the finger holds it by the middle.
    add("Chr_CreamJar.Pot", rbox(0.5, 0.36, "#FFB3C7", "#C2577A", radius=0.08))
    add("Chr_CreamJar.Lid", rbox(0.56, 0.12, "#FFFFFF", "#C2577A", 0.035, radius=0.05))
    add("Chr_CreamJar.Cream", ellipse(0.4, 0.16, "#C9F0C2", "#8CCB83", 0.03))
    add("Chr_CreamJar.Leaf", emoji("🥒", 0.2))
    add("Chr_CreamJar", comp([part("Chr_CreamJar.Cream", 0, 0.2), part("Chr_CreamJar.Pot", 0, -0.06),
                              part("Chr_CreamJar.Lid", 0, 0.1), part("Chr_CreamJar.Leaf", 0, -0.08)]))
    # The salon cape: folded on the shelf, and worn from the neck down over the shirt (the shirt
    # bone, a little under the shoulders, at the origin).
    add("Chr_SalonCape_Folded.Cloth", rbox(0.7, 0.3, "#7FC8F8", "#2F7FB5", radius=0.07))
    add("Chr_SalonCape_Folded.Stripe", line([(-0.3, 0), (0.3, 0)], "#FFFFFF", 0.04))
    add("Chr_SalonCape_Folded", comp([part("Chr_SalonCape_Folded.Cloth"), part("Chr_SalonCape_Folded.Stripe", 0, 0.05),
                                      part("Chr_SalonCape_Folded.Stripe", 0, -0.06)]))
    add("Chr_SalonCape_Worn.Cloth", poly([(-0.16, 0.27), (0.16, 0.27), (0.52, -0.6), (-0.52, -0.6)],
                                         "#7FC8F8", "#2F7FB5"))
    add("Chr_SalonCape_Worn.Collar", rbox(0.38, 0.1, "#FFFFFF", "#2F7FB5", 0.03, radius=0.04))
    add("Chr_SalonCape_Worn.Stripe", line([(-0.4, 0), (0.4, 0)], "#FFFFFF", 0.04))
    add("Chr_SalonCape_Worn", comp([part("Chr_SalonCape_Worn.Cloth"), part("Chr_SalonCape_Worn.Stripe", 0, -0.42),
                                    part("Chr_SalonCape_Worn.Collar", 0, 0.26)]))


# ----------------------------------------------------------------------------------------------
# Rigs.


class Aff:
    """A 2D affine transform [a b x; c d y] (the rig format's Affine2)."""

    def __init__(self, a=1.0, b=0.0, c=0.0, d=1.0, x=0.0, y=0.0):
        self.a, self.b, self.c, self.d, self.x, self.y = a, b, c, d, x, y

    @staticmethod
    def trs(x, y, deg, sx=1.0, sy=1.0):
        co, si = math.cos(math.radians(deg)), math.sin(math.radians(deg))
        return Aff(co * sx, -si * sy, si * sx, co * sy, x, y)

    def __mul__(self, o):
        return Aff(self.a * o.a + self.b * o.c, self.a * o.b + self.b * o.d,
                   self.c * o.a + self.d * o.c, self.c * o.b + self.d * o.d,
                   self.a * o.x + self.b * o.y + self.x, self.c * o.x + self.d * o.y + self.y)

    def apply(self, p):
        return (self.a * p[0] + self.b * p[1] + self.x, self.c * p[0] + self.d * p[1] + self.y)


def rot(v, deg):
    co, si = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return (co * v[0] - si * v[1], si * v[0] + co * v[1])


def direction(deg):
    return (math.cos(math.radians(deg)), math.sin(math.radians(deg)))


class Rig:
    """Bones placed by their pose in the hip's frame (position, angle, scale relative to the hip),
    turned into the format's parent-relative values."""

    def __init__(self):
        self.bones = []      # format entries
        self.frame = {}      # name -> (origin in hip frame, angle, scale); root and hip: world
        self.parent = {}
        self.slots = []
        self.attachments = []

    def add_bone(self, name, parent, origin, angle, scale=1.0, length=0.0, local=None):
        entry = {"name": name}
        if parent:
            entry["parent"] = parent
            self.parent[name] = parent
        if local is not None:
            x, y, r, s = local
        else:
            po, pa, ps = self.frame[parent]
            lx, ly = rot((origin[0] - po[0], origin[1] - po[1]), -pa)
            x, y, r, s = lx / ps, ly / ps, angle - pa, scale / ps
        for key, value, default in (("x", x, 0), ("y", y, 0), ("rotation", r, 0), ("scaleX", s, 1), ("scaleY", s, 1),
                                    ("length", length, 0)):
            if abs(value - default) > 1e-6:
                entry[key] = r3(value)
        self.bones.append(entry)
        self.frame[name] = (origin, angle, scale)

    def along(self, bone, distance):
        o, a, s = self.frame[bone]
        d = direction(a)
        return (o[0] + d[0] * distance * s, o[1] + d[1] * distance * s)

    def slot(self, name, bone, attachment=""):
        s = {"name": name, "bone": bone}
        if attachment:
            s["attachment"] = attachment
        self.slots.append(s)

    def region(self, slot, name, sprite, bone, centre, angle=0.0, size=None):
        """A picture whose centre sits at `centre` (hip frame), turned `angle` from upright, `size`
        in the bone's own units (absent: the sprite's own size)."""
        o, a, s = self.frame[bone]
        lx, ly = rot((centre[0] - o[0], centre[1] - o[1]), -a)
        e = {"slot": slot, "name": name, "sprite": sprite, "x": r3(lx / s), "y": r3(ly / s)}
        if abs(angle - a) > 1e-6:
            e["rotation"] = r3(angle - a)
        if size:
            e["width"], e["height"] = r3(size[0]), r3(size[1])
        self.attachments.append(e)

    def limb_mesh(self, slot, name, sprite, first, second, start, end, width, rows, blend=0.06, cols=1):
        """A picture stretched along two bones from `start` before the first bone's origin to `end`
        past it (bone units), bending at the joint between them; upright picture, top at start."""
        length = self.bone_length(first)
        height = start + end
        centre_along = (end - start) / 2
        e = {"slot": slot, "name": name, "type": "mesh", "sprite": sprite,
             "x": r3(centre_along), "y": 0, "rotation": 90, "width": r3(width), "height": r3(height),
             "cols": cols, "rows": rows, "bones": [first, second]}
        weights = []
        for j in range(rows + 1):
            v = -height / 2 + height * j / rows     # picture's y, bottom row first
            x_along = centre_along - v              # the picture's up is the bone's -x
            w = (x_along - (length - blend)) / (2 * blend)
            w = max(0.0, min(1.0, w))
            weights += [r3(w)] * (cols + 1)
        e["weights"] = weights
        self.attachments.append(e)

    def bone_length(self, name):
        for b in self.bones:
            if b["name"] == name:
                return b.get("length", 0.0)
        raise KeyError(name)


CHARACTERS = {
    "Girl": dict(male=False, tone="Light", scale=1.0, head=1.0, thigh=0.4, shin=0.38, upper=0.3, lower=0.27,
                 hair=[("Pigtails", "Chestnut"), ("Bob", "Chestnut"), ("Curly", "Chestnut")],
                 outfit="Dress_Pink", shoes="Shoes_Pink", beard=None),
    "Boy": dict(male=True, tone="Tan", scale=1.0, head=1.0, thigh=0.42, shin=0.4, upper=0.31, lower=0.28,
                hair=[("Spiky", "Black"), ("Short", "Black"), ("Curly", "Black")],
                outfit="Tshirt_Blue", shoes="Sneakers_Red", beard=None),
    "Grownup": dict(male=True, tone="Deep", scale=1.14, head=0.86, thigh=0.56, shin=0.53, upper=0.38, lower=0.35,
                    hair=[("Short", "Brown"), ("Curly", "Brown"), ("Bun", "Brown")],
                    outfit="Sweater_Green", shoes="Boots_Brown", beard="Brown"),
    # Children of every age: the little ones a head shorter, the big ones nearly grown.
    "LittleGirl": dict(male=False, tone="Deep", scale=0.9, head=1.05, thigh=0.36, shin=0.34, upper=0.27, lower=0.25,
                       hair=[("Pigtails", "Black"), ("Bob", "Black"), ("Ponytail", "Black")],
                       outfit="Dress_Lilac", shoes="Shoes_Pink", beard=None),
    "LittleBoy": dict(male=True, tone="Light", scale=0.9, head=1.05, thigh=0.37, shin=0.35, upper=0.27, lower=0.25,
                      hair=[("Curly", "Brown"), ("Short", "Brown"), ("Spiky", "Brown")],
                      outfit="Tshirt_Yellow", shoes="Sneakers_Red", beard=None),
    "BigGirl": dict(male=False, tone="Tan", scale=1.07, head=0.93, thigh=0.45, shin=0.43, upper=0.33, lower=0.3,
                    hair=[("Ponytail", "Chestnut"), ("Long", "Chestnut"), ("Bun", "Chestnut")],
                    outfit="Hoodie_Purple", shoes="Sneakers_Blue", beard=None),
    "BigBoy": dict(male=True, tone="Umber", scale=1.07, head=0.93, thigh=0.46, shin=0.44, upper=0.33, lower=0.3,
                   hair=[("Spiky", "Brown"), ("Short", "Brown"), ("Curly", "Brown")],
                   outfit="Sweater_Navy", shoes="Sneakers_Green", beard=None),
    # A toddler: short legs and arms under a big head.
    "Toddler": dict(male=True, tone="Rosy", scale=0.74, head=1.2, thigh=0.3, shin=0.27, upper=0.25, lower=0.22,
                    hair=[("Tuft", "Blonde"), ("Curly", "Blonde"), ("Short", "Blonde")],
                    outfit="Overalls_Blue", shoes="Sneakers_Blue", beard=None),
    "Schoolgirl": dict(male=False, tone="Umber", scale=1.04, head=0.96, thigh=0.43, shin=0.41, upper=0.32,
                       lower=0.29, hair=[("Curly", "Black"), ("Ponytail", "Black"), ("Bob", "Black")],
                       outfit="Tshirt_Red", shoes="Sneakers_Green", beard=None),
    "Schoolboy": dict(male=True, tone="Rosy", scale=1.04, head=0.97, thigh=0.43, shin=0.41, upper=0.32,
                      lower=0.29, hair=[("Short", "Ginger"), ("Spiky", "Ginger"), ("Curly", "Ginger")],
                      outfit="Hoodie_Green", shoes="Sneakers_Blue", beard=None),
    # Pupils of the school, in their uniforms.
    "PupilGirl": dict(male=False, tone="Golden", scale=0.98, head=0.99, thigh=0.41, shin=0.39, upper=0.31,
                      lower=0.28, hair=[("Pigtails", "Blonde"), ("Bob", "Blonde"), ("Ponytail", "Blonde")],
                      outfit="Uniform_Pinafore", shoes="Shoes_Black", beard=None),
    "PupilBoy": dict(male=True, tone="Umber", scale=1.0, head=0.98, thigh=0.42, shin=0.4, upper=0.31,
                     lower=0.28, hair=[("Curly", "Ginger"), ("Short", "Ginger"), ("Spiky", "Ginger")],
                     outfit="Uniform_Shirt", shoes="Sneakers_Red", beard=None),
    "Woman": dict(male=False, tone="Golden", scale=1.1, head=0.86, thigh=0.54, shin=0.51, upper=0.37, lower=0.34,
                  hair=[("Long", "Black"), ("Bun", "Black"), ("Ponytail", "Black")],
                  outfit="Dress_Yellow", shoes="Shoes_Red", beard=None),
    "Mother": dict(male=False, tone="Light", scale=1.08, head=0.87, thigh=0.53, shin=0.5, upper=0.36, lower=0.33,
                   hair=[("Ponytail", "Blonde"), ("Long", "Blonde"), ("Bob", "Blonde")],
                   outfit="Dress_Teal", shoes="Shoes_Black", beard=None),
    "Aunt": dict(male=False, tone="Deep", scale=1.12, head=0.86, thigh=0.55, shin=0.52, upper=0.37, lower=0.34,
                 hair=[("Bun", "Black"), ("Curly", "Black"), ("Long", "Black")],
                 outfit="Tunic_Orange", shoes="Boots_Yellow", beard=None),
    "Man": dict(male=True, tone="Light", scale=1.16, head=0.85, thigh=0.57, shin=0.54, upper=0.39, lower=0.36,
                hair=[("Short", "Blonde"), ("Spiky", "Blonde"), ("Curly", "Blonde")],
                outfit="Shirt_Check", shoes="Sneakers_Red", beard=None),
    "Uncle": dict(male=True, tone="Golden", scale=1.15, head=0.86, thigh=0.56, shin=0.54, upper=0.38, lower=0.35,
                  hair=[("Short", "Black"), ("Spiky", "Black"), ("Bald", "Black")],
                  outfit="Shirt_White", shoes="Shoes_Black", beard=None, moustache="Black"),
    # The bike shop's mechanic: a grown woman in her work hoodie and boots.
    "Mechanic": dict(male=False, tone="Umber", scale=1.12, head=0.86, thigh=0.55, shin=0.52, upper=0.37, lower=0.34,
                     hair=[("Ponytail", "Ginger"), ("Bun", "Ginger"), ("Short", "Ginger")],
                     outfit="Hoodie_Orange", shoes="Boots_Brown", beard=None),
    # The grandparents: a little shorter than the parents, grey and white haired.
    "Grandma": dict(male=False, tone="Tan", scale=1.08, head=0.88, thigh=0.52, shin=0.5, upper=0.35, lower=0.32,
                    hair=[("Bun", "Grey"), ("Curly", "Grey"), ("Bob", "Grey")],
                    outfit="Cardigan_Purple", shoes="Slippers_Purple", beard=None),
    "Grandpa": dict(male=True, tone="Light", scale=1.1, head=0.88, thigh=0.52, shin=0.5, upper=0.36, lower=0.33,
                    hair=[("Bald", "White"), ("Short", "White"), ("Curly", "White")],
                    outfit="Sweater_Brown", shoes="Boots_Brown", beard="White"),
}

ANKLE = 0.17   # from the ground to the ankle, body units


def measures(c):
    """Where things are in the world at setup (skeleton space, feet on y 0)."""
    S, hs = c["scale"], c["head"]
    hip_y = S * (c["thigh"] + c["shin"] + ANKLE)
    head_base = hip_y + S * (TORSO_TOP + 0.05)
    top = head_base + S * hs * (HEAD_CENTRE + HEAD_RADIUS)
    return dict(S=S, hs=hs, hip_y=hip_y, head_base=head_base, top=top,
                head_centre=head_base + S * hs * HEAD_CENTRE, mouth=head_base + S * hs * (FACE_CENTRE - 0.16),
                width=S * 1.0)


def rig(name, outfit=None, shoes=None, hair_index=0):
    """The rig of character `name`, dressed by default in its own outfit and shoes (or those given)."""
    c = CHARACTERS[name]
    m = measures(c)
    S, hs = c["scale"], c["head"]
    T, N, U, L = c["thigh"], c["shin"], c["upper"], c["lower"]
    tone = c["tone"]
    outfit = OUTFIT_PICS[outfit or c["outfit"]]
    shoe = SHOE_PICS[shoes or c["shoes"]][0]
    hair_front, hair_back = HAIR_PICS[name][hair_index]
    r = Rig()
    r.add_bone("root", None, (0, 0), 0, local=(0, 0, 0, 1))
    r.frame["root"] = ((0, 0), 0, 1.0)
    # The hip's frame is "body units": the bones below it are placed by body-unit positions.
    r.add_bone("hip", "root", None, 0, local=(0, m["hip_y"], 0, S))
    r.frame["hip"] = ((0, 0), 0, 1.0)
    r.add_bone("body", "hip", (0, 0), 90, length=TORSO_TOP)
    r.add_bone("shirt", "body", (0, 0.45), 0)
    r.add_bone("neck", "body", (0, TORSO_TOP - 0.02), 90, length=0.07)
    head_o = (0, TORSO_TOP + 0.05)
    r.add_bone("head", "neck", head_o, 90, hs, length=0.95)

    def head_pt(x, y):
        return (head_o[0] + hs * x, head_o[1] + hs * y)

    r.add_bone("face", "head", head_pt(0, FACE_CENTRE), 0, hs)
    r.add_bone("glasses", "head", head_pt(0, HEAD_CENTRE), 0, hs)
    r.add_bone("mask", "head", head_pt(0, FACE_CENTRE - 0.13), 0, hs)
    r.add_bone("hat", "head", head_pt(0, HEAD_CENTRE + 0.3), 0, hs)
    r.add_bone("fx", "head", head_pt(0.5, HEAD_CENTRE + 0.55), 0, hs)
    for side, sx, angle in (("L", -1, -104), ("R", 1, -76)):
        shoulder = (sx * SHOULDER_X, SHOULDER_Y)
        r.add_bone("upperArm" + side, "body", shoulder, angle, length=U)
        elbow = r.along("upperArm" + side, U)
        r.add_bone("lowerArm" + side, "upperArm" + side, elbow, angle, length=L)
        wrist = r.along("lowerArm" + side, L)
        r.add_bone("hand" + side, "lowerArm" + side, wrist, angle, length=0.12)
        r.add_bone("hold" + side, "hand" + side, r.along("hand" + side, 0.09), 0)
    for side, sx in (("L", -1), ("R", 1)):
        r.add_bone("thigh" + side, "hip", (sx * HIP_X, 0), -90, length=T)
        r.add_bone("shin" + side, "thigh" + side, (sx * HIP_X, -T), -90, length=N)
        r.add_bone("foot" + side, "shin" + side, (sx * HIP_X, -T - N), 0, length=0.1)

    hc = head_pt(0, HEAD_CENTRE)

    def arm(side, sleeve_slot, sleeve_att, sleeve_sprite):
        up, lo, hd = "upperArm" + side, "lowerArm" + side, "hand" + side
        ua = r.frame[up][1] + 90
        r.slot("UpperArm" + side, up, "skin")
        r.region("UpperArm" + side, "skin", f"Chr_UpperArm_{tone}", up, r.along(up, U / 2), ua, (0.17, U + 0.1))
        r.slot("LowerArm" + side, lo, "skin")
        r.region("LowerArm" + side, "skin", f"Chr_LowerArm_{tone}", lo, r.along(lo, L / 2), ua, (0.16, L + 0.08))
        r.slot("Hand" + side, hd, "skin")
        r.region("Hand" + side, "skin", f"Chr_Hand_{tone}", hd, r.along(hd, 0.07), ua)
        r.slot(sleeve_slot, up, sleeve_att)
        r.limb_mesh(sleeve_slot, sleeve_att, sleeve_sprite, up, lo, 0.05, U + L + 0.01, SLEEVE_CANVAS[0], 10)

    def leg(side, trouser_slot, att_trousers, att_pant, shoe_slot, att_shoe):
        th, sh, ft = "thigh" + side, "shin" + side, "foot" + side
        r.slot("Thigh" + side, th, "skin")
        r.region("Thigh" + side, "skin", f"Chr_Thigh_{tone}", th, r.along(th, T / 2), 0, (0.22, T + 0.12))
        r.slot("Shin" + side, sh, "skin")
        r.region("Shin" + side, "skin", f"Chr_Shin_{tone}", sh, r.along(sh, N / 2), 0, (0.19, N + 0.1))
        r.slot("Foot" + side, ft, "sock")
        ankle = r.frame[ft][0]
        out = -0.015 if side == "L" else 0.015
        r.region("Foot" + side, "sock", "Chr_Sock", ft, (ankle[0] + out, ankle[1] - 0.06))
        r.slot(shoe_slot, ft, att_shoe)
        r.region(shoe_slot, att_shoe, shoe, ft, (ankle[0] + out, ankle[1] - ANKLE + SHOE_CANVAS[1] / 2))
        r.slot(trouser_slot, th, att_trousers)
        for att, sprite in ((att_trousers, outfit["Trousers"]), (att_pant, outfit["Pant"])):
            r.limb_mesh(trouser_slot, att, sprite, th, sh, 0.1, T + N + 0.02, LEG_CANVAS[0], 12, blend=0.07)

    n = NAMES
    # Draw order, back to front.
    r.slot(n["slotHairBehid"], "head", n["attHairBehid"])
    r.region(n["slotHairBehid"], n["attHairBehid"], hair_back, "head", hc)
    arm("R", n["HandRight"], n["attHandRight"], outfit["HandR"] or outfit["Hand"])
    leg("L", n["TrousersLeft"], n["attTrousersLeft"], n["attPantLeft"], n["ShoesL"], n["attShoesL"])
    leg("R", n["TrousersRight"], n["attTrousersRight"], n["attPantRight"], n["ShoesR"], n["attShoesR"])
    r.slot("Body", "body", "skin")
    r.region("Body", "skin", f"Chr_Body_{tone}", "body", (0, 0.38))
    r.slot(n["Shirt"], "body", n["attShirt"])
    r.region(n["Shirt"], n["attShirt"], outfit["Shirt"], "body", (0, SHIRT_CENTRE))
    r.slot("Head", "head", "skin")
    r.region("Head", "skin", f"Chr_Head_{tone}", "head", hc)
    r.slot(n["slotFace"], "face", n["attNormalFace"])
    for key, pic in (("attNormalFace", "Normal"), ("attAngryFace", "Angry"), ("attCryingFace", "Crying"),
                     ("attHappyFace", "Happy"), ("attSurprisedFace", "Surprised")):
        r.region(n["slotFace"], n[key], f"Chr_Face_{pic}", "face", head_pt(0, FACE_CENTRE))
    r.slot("FaceSleep", "face")
    r.region("FaceSleep", "sleep", f"Chr_FaceSleep_{tone}", "face", hc)
    r.region("FaceSleep", "blink", f"Chr_Blink_{tone}", "face", head_pt(0, HEAD_CENTRE))
    if c["beard"]:
        r.slot("Beard", "head", "beard")
        r.region("Beard", "beard", BEARD_PICS[c["beard"]], "head", head_pt(0, HEAD_CENTRE - 0.28))
    if c.get("moustache"):
        r.slot("Moustache", "head", "moustache")
        r.region("Moustache", "moustache", MOUSTACHE_PICS[c["moustache"]], "head", head_pt(0, FACE_CENTRE - 0.1))
    r.slot(n["slotHairFront"], "head", n["attHairFront"])
    r.region(n["slotHairFront"], n["attHairFront"], hair_front, "head", hc)
    arm("L", n["HandLeft"], n["attHandLeft"], outfit["Hand"])
    r.slot("Zzz", "fx")
    r.region("Zzz", "zzz", "Chr_Zzz", "fx", head_pt(0.5, HEAD_CENTRE + 0.55))

    return {"bones": r.bones, "slots": r.slots,
            "skins": [{"name": "default", "attachments": r.attachments}],
            "animations": animations(r, c, m)}


# ----------------------------------------------------------------------------------------------
# Animations. A pose gives, per bone, [rotation, x, y, scaleX, scaleY] added to (scales: times) the
# setup; every bone an animation moves is keyed at every pose time, so the held points can be
# kept level exactly (their turn undoes the sum of their parents').

KEYED = ["root", "hip", "body", "neck", "head", "upperArmL", "lowerArmL", "handL", "upperArmR", "lowerArmR",
         "handR", "thighL", "shinL", "footL", "thighR", "shinR", "footR", "fx"]
LEVELLED = {"holdL": ["root", "hip", "body", "upperArmL", "lowerArmL", "handL"],
            "holdR": ["root", "hip", "body", "upperArmR", "lowerArmR", "handR"],
            "fx": ["root", "hip", "body", "neck", "head"]}


def P(**bones):
    """A pose: bone=rotation or bone=(rotation, x, y[, scaleX, scaleY])."""
    out = {}
    for b, v in bones.items():
        if isinstance(v, (int, float)):
            v = (v, 0, 0)
        v = tuple(v) + (1, 1)[len(v) - 3:] if len(v) < 5 else tuple(v)
        out[b] = v
    return out


def merge(*poses):
    out = {}
    for p in poses:
        for b, v in p.items():
            if b in out:
                o = out[b]
                out[b] = (o[0] + v[0], o[1] + v[1], o[2] + v[2], o[3] * v[3], o[4] * v[4])
            else:
                out[b] = v
    return out


def mirror(p):
    """The same pose the other way round (left and right swapped)."""
    out = {}
    for b, (r_, x, y, sx, sy) in p.items():
        nb = b[:-1] + {"L": "R", "R": "L"}[b[-1]] if b[-1] in "LR" else b
        out[nb] = (-r_, -x, y, sx, sy)
    return out


def knees(a):
    """Knees bent outward by `a` degrees, feet kept flat and under the hips."""
    return P(thighL=-a, shinL=2 * a, footL=-a, thighR=a, shinR=-2 * a, footR=a)


def drop(c, a):
    """How far the hip sinks (world units) when the knees bend by `a`."""
    S = c["scale"]
    return S * (c["thigh"] + c["shin"]) * (1 - math.cos(math.radians(a)))


def animation(name, poses, slot_keys, duration=None):
    """`poses`: [(time, pose)]; `slot_keys`: {slot: [(time, attachment)]}."""
    bones = {}
    for b in KEYED + [b for b in LEVELLED if b not in KEYED]:
        rots, trans, scales = [], [], []
        for t, p in poses:
            v = p.get(b, (0, 0, 0, 1, 1))
            if b in LEVELLED:
                v = (v[0] - sum(p.get(a, (0,))[0] for a in LEVELLED[b]),) + tuple(v[1:])
            rots.append({"time": r3(t), "angle": r3(v[0])})
            trans.append({"time": r3(t), "x": r3(v[1]), "y": r3(v[2])})
            scales.append({"time": r3(t), "x": r3(v[3]), "y": r3(v[4])})
        entry = {"bone": b}
        if any(k["angle"] for k in rots):
            entry["rotate"] = rots
        if any(k["x"] or k["y"] for k in trans):
            entry["translate"] = trans
        if any(k["x"] != 1 or k["y"] != 1 for k in scales):
            entry["scale"] = scales
        if len(entry) > 1:
            bones[b] = entry
    slots = [{"slot": s, "attachment": [{"time": r3(t), "name": a} for t, a in keys]} for s, keys in slot_keys.items()]
    a = {"name": name, "duration": r3(duration if duration is not None else poses[-1][0]),
         "bones": list(bones.values()), "slots": slots}
    return a


def animations(r, c, m):
    n = NAMES
    S = c["scale"]
    standing = {n["TrousersLeft"]: [(0, n["attTrousersLeft"])], n["TrousersRight"]: [(0, n["attTrousersRight"])],
                "FaceSleep": [(0, "")], "Zzz": [(0, "")]}

    def slots(**extra):
        out = dict(standing)
        out.update(extra)
        return out

    anims = []
    # Standing: slow breaths, the arms float out a little, a blink.
    breathe_in = P(body=(0, 0, 0, 1.03, 1.0), head=2, upperArmL=-3, upperArmR=3, lowerArmL=-2, lowerArmR=2)
    anims.append(animation("stand", [(0, {}), (1.2, breathe_in), (2.4, {})],
                           slots(FaceSleep=[(0, ""), (1.9, "blink"), (2.02, "")])))

    # Sitting: the root is the seat; the body sinks onto it, the thighs come toward us (squashed),
    # the shins hang and kick in turn, the hands rest on the lap.
    seat = 0.14 * S - m["hip_y"]
    sit_base = P(hip=(0, 0, seat), thighL=(-8, 0, 0, 0.32, 1), thighR=(8, 0, 0, 0.32, 1),
                 shinL=(8, 0, 0, 1 / 0.32, 1), shinR=(-8, 0, 0, 1 / 0.32, 1),
                 upperArmL=18, lowerArmL=28, upperArmR=-18, lowerArmR=-28, handL=10, handR=-10)

    def kick(l, rr, tilt):
        return merge(sit_base, P(shinL=l, footL=-l * 0.5, shinR=rr, footR=-rr * 0.5, head=tilt,
                                 body=(0, 0, 0, 1.01 if tilt else 1.0, 1)))
    anims.append(animation("sit", [(0, kick(0, 0, 0)), (0.5, kick(-14, 0, 3)), (1.0, kick(0, 0, 0)),
                                   (1.5, kick(0, 14, -3)), (2.0, kick(0, 0, 0))],
                           slots(**{n["TrousersLeft"]: [(0, n["attPantLeft"])],
                                    n["TrousersRight"]: [(0, n["attPantRight"])]})))

    # Sleeping: the whole body turns about the middle of its standing box (the body collider
    # turns the same way), breathing slowly, eyes closed, a "zzz".
    half = m["top"] / 2

    def lying(turn):
        side = -1 if turn < 0 else 1
        base = P(root=(turn, side * half, half), upperArmL=8, upperArmR=-8, lowerArmL=6, lowerArmR=-6,
                 thighL=2, thighR=-2)
        return base
    for name, turn in (("to_sleep_right", -90), ("to_sleep_left", 90)):
        base = lying(turn)
        inhale = merge(base, P(body=(0, 0, 0, 1.04, 1.02), head=2 if turn < 0 else -2,
                               fx=(0, 0, 0.06, 1.25, 1.25)))
        anims.append(animation(name, [(0, base), (1.5, inhale), (3.0, base)],
                               slots(FaceSleep=[(0, "sleep")], Zzz=[(0, "zzz")])))

    # Carried: the first pose is what shows while the finger moves (the drag starts the animation
    # again every frame); once left alone the legs swing back.
    carry_left = P(hip=(14, 0, 0), thighL=(10, 0, 0), thighR=(16, 0, 0), shinL=10, shinR=6,
                   upperArmL=-55, lowerArmL=-15, upperArmR=40, lowerArmR=20, head=-10, body=(-4, 0, 0))
    swing = P(thighL=-12, thighR=-12, shinL=-8, shinR=-8)
    swing_back = P(thighL=6, thighR=6, shinL=3, shinR=3)
    for name, p in (("move_left", carry_left), ("move_right", mirror(carry_left))):
        sw = swing if name == "move_left" else mirror(swing)
        sb = swing_back if name == "move_left" else mirror(swing_back)
        anims.append(animation(name, [(0, p), (0.25, merge(p, sw)), (0.5, merge(p, sb)), (0.7, p)], slots()))
    carry_up = P(body=(0, 0, 0, 1.04, 1.0), upperArmL=-70, lowerArmL=-20, upperArmR=70, lowerArmR=20,
                 thighL=5, thighR=-5, footL=-8, footR=8, head=0)
    anims.append(animation("move_up", [(0, carry_up), (0.25, merge(carry_up, P(thighL=-8, thighR=8, shinL=6, shinR=-6))),
                                       (0.5, merge(carry_up, P(thighL=5, thighR=-5))), (0.7, carry_up)], slots()))
    carry_down = merge(P(body=(0, 0, 0, 0.97, 1.0), upperArmL=-135, lowerArmL=-25, upperArmR=135, lowerArmR=25,
                         head=0), knees(28), P(shinL=-12, shinR=12))
    anims.append(animation("move_down", [(0, carry_down), (0.25, merge(carry_down, P(shinL=10, shinR=-10))),
                                         (0.5, carry_down)], slots()))

    # Holding out a hand (or both): the forearm comes up level, the palm (the held point) up.
    hold_l = P(upperArmL=-40, lowerArmL=-50, handL=-10)

    def holding(pose, breath):
        return merge(pose, P(body=(0, 0, 0, 1.0 + 0.025 * breath, 1.0), head=2 * breath))
    for name, pose in (("hand_left", hold_l), ("hand_right", mirror(hold_l)), ("hand", merge(hold_l, mirror(hold_l)))):
        anims.append(animation(name, [(0, holding(pose, 0)), (1.0, holding(pose, 1)), (2.0, holding(pose, 0))],
                               slots()))

    # Dancing: hips sway, knees bounce, both arms up and waving, one second a loop.
    bend = 16
    d = drop(c, bend)

    def dance_pose(side, down):
        sway = side * 6
        p = P(hip=(sway, -side * 0.05 * S, -d if down else 0), body=(-side * 9, 0, 0), head=side * 8,
              upperArmL=-100 - (16 if side < 0 else 0), lowerArmL=-22 + 12 * side,
              upperArmR=100 + (16 if side > 0 else 0), lowerArmR=22 + 12 * side,
              handL=-25 * side, handR=-25 * side)
        legs = knees(bend) if down else {}
        # The legs stay upright while the hips tilt.
        legs = merge(legs, P(thighL=-sway, thighR=-sway))
        return merge(p, legs)
    anims.append(animation("dance", [(0, dance_pose(1, True)), (0.25, dance_pose(0, False)),
                                     (0.5, dance_pose(-1, True)), (0.75, dance_pose(0, False)),
                                     (1.0, dance_pose(1, True))], slots()))
    return anims


# ----------------------------------------------------------------------------------------------
# Templates.


def sprite_prop(name, kind, cls, sprite, size, offset, extra_fields=None, extra=None, hit=None, folder=None):
    body = {"type": cls, "m_objectType": kind, "m_pathPrefab": f"Prefabs/{folder}/{name}"}
    if hit:
        body["HitType"] = hit
    body.update(extra_fields or {})
    comps = [body,
             {"type": "SortingGroup"},
             {"type": "SpriteRenderer", "sprite": sprite}]
    comps += extra or []
    comps += [{"type": "BoxCollider2D", "size": [r3(size[0]), r3(size[1])], "offset": [r3(offset[0]), r3(offset[1])]},
              {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name},
              {"type": "DragStuff"}]
    return {"name": name, "id": name, "position": [0, 0, 0], "components": comps}


def garment_template(name, pics):
    clothes = {k: pics[k] for k in ("Shirt", "Trousers", "Hand", "Pant", "Fold")}
    if pics["HandR"]:
        clothes["HandR"] = pics["HandR"]
    switch = {"type": "SwitchableSprite", "_isLooping": False,
              "_switchInfos": {"spriteTarget": name, "data": [{"spritesToSwitch": pics["Fold"]},
                                                              {"spritesToSwitch": pics["Hanger"]}]}}
    return sprite_prop(name, OBJ_CLOTHES, "ClothesObj", pics["Fold"], (0.9, 0.5), (0, 0.25),
                       extra_fields={"clothes": clothes, "_SwitchSprite": name}, extra=[switch], hit=HIT_POINT,
                       folder="Clothes")


def character_template(name):
    c = CHARACTERS[name]
    m = measures(c)
    S = c["scale"]
    skel = name + "_Skeleton"
    handler = {"type": "CharacterAnimHandler", "templateSkinName": "default"}
    handler.update(NAMES)
    hair = [{"hairSprite": list(fb)} for fb in HAIR_PICS[name]]
    setup = setup_world(name)
    hold_l, hold_r = setup["holdL"], setup["holdR"]
    face = setup["face"]
    shirt = setup["shirt"]
    hip = setup["hip"]
    head_size = S * c["head"] * 1.0
    root = {
        "type": "CharacterObj", "m_objectType": OBJ_CHARACTER, "m_pathPrefab": f"Prefabs/Characters/{name}",
        "is_Male": c["male"], "skeletonAnimation": skel,
        "currentClothes": f"Prefabs/Clothes/{c['outfit']}", "currentShoes": f"Prefabs/Shoes/{c['shoes']}",
        "currentHairSprite": hair, "m_Place": PLACE_ROOM5,
        "_eatingPS": name + "_EatingPS", "_hairCuttingPS": name + "_HairCutPS",
        "_changeClothesPS": name + "_ChangeClothesPS", "sprayerEffect": name + "_SprayerEffect",
    }
    root.update(BONES)

    def follower(bone):
        return {"type": "BoneFollower", "skeletonAnimation": skel, "boneName": bone}

    def pos(p, z=0):
        return [r3(p[0]), r3(p[1]), z]

    hand_box = [r3(0.32 * S), r3(0.32 * S)]
    return {
        "name": name, "id": name, "tag": "Character", "position": [0, 0, 0],
        "components": [
            root,
            {"type": "SortingGroup"},
            {"type": "BoxCollider2D", "size": [r3(m["width"]), r3(m["top"])], "offset": [0, r3(m["top"] / 2)]},
            {"type": "CircleCollider2D", "isTrigger": True, "radius": r3(0.14 * S * c["head"]),
             "offset": [0, r3(m["mouth"])]},
            {"type": "DragStuff"},
            {"type": "GroupSortingOrder", "_renderer": skel, "_sortingGroup": name, "_collider": name},
        ],
        "children": [
            {"name": "Skeleton", "id": skel,
             "components": [{"type": "SkeletonAnimation", "skeletonData": f"skeletons/{name}.json",
                             "animation": "stand", "loop": True},
                            handler]},
            {"name": "LeftHand", "position": pos(hold_l),
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": hand_box},
                            {"type": "LeftHandCollider"}, follower(BONES["boneHoldLeft"])]},
            {"name": "RightHand", "position": pos(hold_r),
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": hand_box},
                            {"type": "RightHandCollider"}, follower(BONES["boneHoldRight"])]},
            {"name": "Face", "position": pos(face),
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [r3(head_size * 0.62), r3(head_size * 0.5)]},
                            {"type": "AttachToFace"}, follower("face")]},
            # A little nearer the camera than the body: a finger on the face finds this first.
            {"name": "FaceTap", "tag": "Tap_Touch_Collider", "position": pos(face, -0.1),
             "components": [{"type": "CircleCollider2D", "radius": r3(head_size * 0.36)},
                            {"type": "FaceCollider"}, follower("face")]},
            {"name": "Clothes", "position": pos(shirt),
             "components": [{"type": "BoxCollider2D", "isTrigger": True,
                             "size": [r3(0.8 * S), r3(0.8 * S)], "offset": [0, r3(-0.12 * S)]},
                            {"type": "ClothesCollider"}, follower("shirt")]},
            {"name": "Shoes", "position": pos(hip),
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [r3(0.8 * S), r3(0.4 * S)],
                             "offset": [0, r3(0.18 * S - m["hip_y"])]},
                            {"type": "ShoesCollider"}, follower("hip")]},
        ] + effects(name, S, face, shirt, follower),
    }


def effects(name, S, face, shirt, follower):
    """What a character shows for what is done to it: crumbs at its mouth when it eats, snips of
    hair round its head while the salon's machine cuts, sparkles when its outfit changes, and a
    puff of mist when its hair is sprayed. All follow their bone, none plays until asked."""
    def burst(suffix, at, bone, sprite, rate, burst_n, loop, spread, size):
        n = name + suffix
        return {"name": n, "id": n, "position": [r3(at[0]), r3(at[1]), 0],
                "components": [{"type": "ParticleSystem", "sprite": sprite, "rate": rate, "burst": burst_n,
                                "lifetime": 0.6, "speed": [0.6 * S, 1.3 * S], "direction": 90, "spread": spread,
                                "gravity": 2.0, "startSize": size, "endSize": size * 0.3, "loop": loop,
                                "playOnAwake": False, "sortingOrder": 30600},
                               {"type": "PlayableParticleSystem", "_particleSytem": n}, follower(bone)]}
    spray = name + "_SprayerEffect"
    return [burst("_EatingPS", face, "face", "Chr_Crumb", 0, 6, False, 120, 1.6),
            burst("_HairCutPS", face, "face", "Chr_HairSnip", 16, 0, True, 160, 2.6),
            burst("_ChangeClothesPS", shirt, "shirt", "Sparkle", 0, 10, False, 180, 0.9),
            {"name": spray, "id": spray, "position": [r3(face[0]), r3(face[1]), 0],
             "components": [{"type": "Animator", "controller": "animators/SalonSprayer.json"}, follower("face")],
             "children": [{"name": "Mist", "position": [0, 0, 0], "scale": [0, 0, 1],
                           "components": [{"type": "SpriteRenderer", "sprite": "Chr_SprayMist",
                                           "sortingOrder": 30600}]}]}]


def setup_world(name):
    """Every bone's setup position in skeleton space."""
    data = RIGS[name]
    world = {}
    for b in data["bones"]:
        local = Aff.trs(b.get("x", 0), b.get("y", 0), b.get("rotation", 0), b.get("scaleX", 1), b.get("scaleY", 1))
        world[b["name"]] = (world[b["parent"]] * local) if "parent" in b else local
    return {k: (v.x, v.y) for k, v in world.items()}


# ----------------------------------------------------------------------------------------------

OUTFIT_PICS, SHOE_PICS, HAIR_PICS, BEARD_PICS, MOUSTACHE_PICS, RIGS = {}, {}, {}, {}, {}, {}


def make_all():
    skin_pictures()
    face_pictures()
    accessory_pictures()
    effect_pictures()
    for name, o in OUTFITS.items():
        OUTFIT_PICS[name] = outfit_pictures(name, o)
    for name, s in SHOES.items():
        SHOE_PICS[name] = shoe_pictures(name, s)
    made = {}
    for name, c in CHARACTERS.items():
        HAIR_PICS[name] = []
        for style, colour in c["hair"]:
            if (style, colour) not in made:
                made[(style, colour)] = hair_pictures(style, colour)
            HAIR_PICS[name].append(made[(style, colour)])
        if c["beard"] and c["beard"] not in BEARD_PICS:
            BEARD_PICS[c["beard"]] = beard_picture(c["beard"])
        if c.get("moustache") and c["moustache"] not in MOUSTACHE_PICS:
            MOUSTACHE_PICS[c["moustache"]] = moustache_picture(c["moustache"])
    check_looks()
    for name in CHARACTERS:
        RIGS[name] = rig(name)


def look_of(c):
    """What tells one look from another at a glance: skin, hair, clothes and size."""
    return (c["tone"], c["hair"][0], c["outfit"], c["scale"])


def check_looks():
    looks = [look_of(c) for c in CHARACTERS.values()]
    assert len(set(looks)) == len(looks), "two characters look the same"
    for i in (1, 2):
        worn = [look[i] for look in looks]
        assert len(set(worn)) == len(worn), "two characters share their hair or their clothes"
    for name, c in CHARACTERS.items():
        assert len(c["hair"]) == 3, name + ": the salon gives three hair models"


def write_json(root, relative, data):
    out = os.path.join(root, relative)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="write into OUT/assets instead of the repository's assets")
    args = ap.parse_args()
    assets = os.path.join(args.out, "assets") if args.out else os.path.join(here, "..", "assets")

    make_all()
    table_path = os.path.join(assets, "sprites", "sprites.json")
    with open(table_path) as f:
        table = json.load(f)
    # Every earlier entry stays; the characters' own are replaced as a whole.
    table = merged_table(table, SPRITES, prefix="Chr_")
    write_json(assets, "sprites/sprites.json", table)

    for name, data in RIGS.items():
        write_json(assets, f"skeletons/{name}.json", data)
        write_json(assets, f"Prefabs/Characters/{name}.json", character_template(name))
    for name, pics in OUTFIT_PICS.items():
        write_json(assets, f"Prefabs/Clothes/{name}.json", garment_template(name, pics))
    for name, (shoe, pair) in SHOE_PICS.items():
        write_json(assets, f"Prefabs/Shoes/{name}.json",
                   sprite_prop(name, OBJ_SHOES, "ShoesObj", pair, (0.74, 0.26), (0, 0.13),
                               extra_fields={"shoes": {"sprShoes": shoe}}, folder="Shoes"))
    # The mist over a sprayed head: hidden, then it swells and fades back in under a second.
    write_json(assets, "animators/SalonSprayer.json", {
        "states": [{"name": "Idle", "index": 0, "loop": True, "length": 1.0, "target": "Mist",
                    "keys": [{"time": 0, "scale": [0, 0, 1]}]},
                   {"name": CharacterSprayerState, "index": 1, "length": 0.8, "next": "Idle", "target": "Mist",
                    "keys": [{"time": 0, "scale": [0.3, 0.3, 1]}, {"time": 0.3, "scale": [1.2, 1.2, 1]},
                             {"time": 0.8, "scale": [0, 0, 1]}]}],
        "default": "Idle"})
    write_json(assets, "Prefabs/Hats/Hat_Sun.json",
               sprite_prop("Hat_Sun", OBJ_HAT, "HatObj", "Chr_Hat_Sun", (1.3, 0.6), (0, 0.2), folder="Hats"))
    for name, size, offset in (("Hat_Cap", (0.9, 0.55), (0.05, 0.15)), ("Hat_Beanie", (0.85, 0.6), (0, 0.22))):
        write_json(assets, f"Prefabs/Hats/{name}.json",
                   sprite_prop(name, OBJ_HAT, "HatObj", f"Chr_{name}", size, offset, folder="Hats"))
    for name in ("Glasses_Red", "Glasses_Sun", "Glasses_Blue"):
        write_json(assets, f"Prefabs/Glasses/{name}.json",
                   sprite_prop(name, OBJ_GLASSES, "GlassesObj", f"Chr_{name}", (0.8, 0.3), (0, 0), folder="Glasses"))
    write_json(assets, "Prefabs/Masks/Mask_Doctor.json",
               sprite_prop("Mask_Doctor", OBJ_MASK, "MaskObj", "Chr_Mask_Doctor", (0.7, 0.34), (0, 0), folder="Masks"))
    write_json(assets, "Prefabs/FaceMask/FaceCream.json",
               sprite_prop("FaceCream", OBJ_GLASSES, "GlassesObj", "Chr_FaceCream", (0.74, 0.6), (0, -0.06),
                           extra_fields={"isFaceMask": True}, folder="FaceMask"))
    # The jar finds a face with a small trigger where the finger holds it, after the box it is
    # picked up by (the object's first collider).
    jar = sprite_prop("FaceCreamJar", OBJ_DECO, "FaceMaskObj", "Chr_CreamJar", (0.56, 0.5), (0, 0.02),
                      extra_fields={"creamPrefabObj": "Prefabs/FaceMask/FaceCream"}, folder="Salon")
    jar["components"].append({"type": "CircleCollider2D", "isTrigger": True, "radius": 0.12})
    write_json(assets, "Prefabs/Salon/FaceCreamJar.json", jar)
    cape_look = {"type": "SwitchableSprite", "_isLooping": False,
                 "_switchInfos": {"spriteTarget": "SalonCape", "data": [{"spritesToSwitch": "Chr_SalonCape_Folded"},
                                                                        {"spritesToSwitch": "Chr_SalonCape_Worn"}]}}
    write_json(assets, "Prefabs/Salon/SalonCape.json",
               sprite_prop("SalonCape", OBJ_SALON_CLOTH, "SalonCloth", "Chr_SalonCape_Folded", (0.7, 0.4), (0, 0),
                           extra_fields={"_switchable": "SalonCape"}, extra=[cape_look], folder="Salon"))


if __name__ == "__main__":
    main()
