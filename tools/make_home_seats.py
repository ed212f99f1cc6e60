#!/usr/bin/env python3
"""Writes the home's furniture templates (assets/Prefabs/Home/...) and their pictures: a chair and a
bench, a bed lying either way, the baby's cot, the hammock, a table, a toy box, and the blankets.
The rooms place them with from_template; their pictures go into the sprite table as "Home_...".

Every piece has its seat, mattress or top as a "<name>_Top" band (what the piece answers for) and an
area above it, the way every carrier in the rooms has (assetlib.surfaces)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assetlib import box, comp, ellipse, surfaces, thing, update_sprite_table, write_json  # noqa: E402

OBJ_CHAIR, OBJ_TABLE, OBJ_HAMMOCK, OBJ_BOX, OBJ_BED, OBJ_BLANKET, OBJ_BED_BABY = 27, 28, 29, 31, 32, 33, 55
QUEST_LIE_ON_HAMMOCK, QUEST_USE_BLANKET = 80, 100
SHORT, LONG = 0, 1
RIGHT, LEFT = 0, 1
ALIGN_NONE = 0
HOME = "Prefabs/Home/"
SLEEP_BAND = 0.2

sprites = {}


def sprite(name, entry):
    assert name.startswith("Home_"), name
    sprites[name] = entry
    return name


def template(path, node):
    node = dict(node)
    body = node["components"][0]
    body["m_pathPrefab"] = HOME + path
    write_json(HOME + path + ".json", node)


# Pictures -----------------------------------------------------------------------------------------

WOOD, WOOD_DARK = "#C98B4F", "#7A4A20"
sprite("Home_Chair.Back", box(0.9, 1.0, WOOD, WOOD_DARK, 0.05, 0.14, (0.5, 0.0)))
sprite("Home_Chair.Seat", box(1.1, 0.2, "#D99A5B", WOOD_DARK, 0.05, 0.08, (0.5, 1.0)))
sprite("Home_Chair.Leg", box(0.12, 0.8, "#9A6532", "#6A4018", 0.03, pivot=(0.5, 0.0)))
sprite("Home_Chair", comp([("Home_Chair.Leg", (-0.42, 0)), ("Home_Chair.Leg", (0.42, 0)),
                           ("Home_Chair.Back", (0, 0.85)), ("Home_Chair.Seat", (0, 0.9))], (1.1, 1.9), (0.5, 0.0)))

sprite("Home_Bench.Back", box(2.3, 0.8, "#8FB98B", "#4C7A48", 0.05, 0.14, (0.5, 0.0)))
sprite("Home_Bench.Seat", box(2.5, 0.22, "#A8D5A2", "#4C7A48", 0.05, 0.08, (0.5, 1.0)))
sprite("Home_Bench", comp([("Home_Chair.Leg", (-1.1, 0)), ("Home_Chair.Leg", (1.1, 0)), ("Home_Chair.Leg", (0, 0)),
                           ("Home_Bench.Back", (0, 0.9)), ("Home_Bench.Seat", (0, 0.9))], (2.5, 1.7), (0.5, 0.0)))

sprite("Home_Bed.Frame", box(3.6, 0.6, "#8D6E63", "#5D4037", 0.05, 0.1, (0.5, 0.0)))
sprite("Home_Bed.Head", box(0.3, 1.8, "#8D6E63", "#5D4037", 0.05, 0.12, (0.5, 0.0)))
sprite("Home_Bed.Foot", box(0.3, 1.1, "#8D6E63", "#5D4037", 0.05, 0.12, (0.5, 0.0)))
sprite("Home_Bed.Mattress", box(3.3, 0.3, "#FFFFFF", "#BDBDBD", 0.03, 0.1, (0.5, 0.0)))
sprite("Home_Bed.Pillow", ellipse(0.8, 0.35, "#FFF9C4", "#FBC02D", 0.03, (0.5, 0.0)))
# The head is on the side the sleeper's head lies: on the right of a bed facing right.
for side, sign in (("Right", 1), ("Left", -1)):
    sprite("Home_Bed" + side, comp([("Home_Bed.Head", (1.75 * sign, 0)), ("Home_Bed.Foot", (-1.75 * sign, 0)),
                                    ("Home_Bed.Frame", (0, 0.2)), ("Home_Bed.Mattress", (0, 0.8)),
                                    ("Home_Bed.Pillow", (1.2 * sign, 1.05))], (3.9, 1.8), (0.5, 0.0)))

sprite("Home_Cot.Bar", box(0.08, 1.0, "#F8BBD0", "#C2185B", 0.02, pivot=(0.5, 0.0)))
sprite("Home_Cot.Rail", box(2.2, 0.12, "#F48FB1", "#C2185B", 0.03, 0.05))
sprite("Home_Cot.Mattress", box(2.0, 0.25, "#FFFFFF", "#BDBDBD", 0.03, 0.08, (0.5, 0.0)))
sprite("Home_Cot.Leg", box(0.14, 0.45, "#F48FB1", "#C2185B", 0.03, pivot=(0.5, 0.0)))
sprite("Home_Cot", comp([("Home_Cot.Leg", (-1.0, 0)), ("Home_Cot.Leg", (1.0, 0)), ("Home_Cot.Mattress", (0, 0.45))] +
                        [("Home_Cot.Bar", (-1.0 + 0.25 * i, 0.45)) for i in range(9)] +
                        [("Home_Cot.Rail", (0, 1.45)), ("Home_Cot.Rail", (0, 0.5))], (2.3, 1.55), (0.5, 0.0)))

sprite("Home_Hammock.Net", {"shape": "polygon", "points": [[-1.7, 0.5], [1.7, 0.5], [1.0, 0.0], [-1.0, 0.0]],
                            "fill": "#FFCC80", "outline": "#E65100", "outlineWidth": 0.05})
sprite("Home_Hammock.Rope", box(0.05, 0.7, "#8D6E63", pivot=(0.5, 0.0)))
sprite("Home_Hammock.Stripe", box(2.6, 0.08, "#E65100"))
sprite("Home_Hammock", comp([("Home_Hammock.Net", (0, 0)), ("Home_Hammock.Stripe", (0, 0.25)),
                             ("Home_Hammock.Rope", (-1.7, 0.5), {"rotation": -30}),
                             ("Home_Hammock.Rope", (1.7, 0.5), {"rotation": 30})], (4.2, 1.2), (0.5, 0.0)))

sprite("Home_Table.Top", box(3.0, 0.25, "#BCAAA4", "#6D4C41", 0.05, 0.08, (0.5, 1.0)))
sprite("Home_Table.Leg", box(0.16, 1.0, "#8D6E63", "#5D4037", 0.03, pivot=(0.5, 0.0)))
sprite("Home_Table", comp([("Home_Table.Leg", (-1.25, 0)), ("Home_Table.Leg", (1.25, 0)), ("Home_Table.Top", (0, 1.2))],
                          (3.0, 1.2), (0.5, 0.0)))

sprite("Home_Box.Body", box(1.6, 1.0, "#90CAF9", "#1565C0", 0.05, 0.1, (0.5, 0.0)))
sprite("Home_Box.Lid", box(1.7, 0.18, "#64B5F6", "#1565C0", 0.05, 0.06, (0.5, 1.0)))
sprite("Home_Box.Star", {"shape": "polygon", "fill": "#FFEB3B", "outline": "#F9A825", "outlineWidth": 0.03,
                         "points": [[0, 0.25], [0.07, 0.08], [0.24, 0.08], [0.1, -0.03], [0.15, -0.2], [0, -0.1],
                                    [-0.15, -0.2], [-0.1, -0.03], [-0.24, 0.08], [-0.07, 0.08]]})
sprite("Home_Box", comp([("Home_Box.Body", (0, 0)), ("Home_Box.Lid", (0, 1.0)), ("Home_Box.Star", (0, 0.45))],
                        (1.7, 1.0), (0.5, 0.0)))

# A blanket folded, and spread over a sleeper lying either way: its turned-down edge is at the
# sleeper's head. Spread, it hangs from its point (the sleeper's feet point, moved along the body)
# up to where the lying body is drawn.
SPREAD_LIFT = 1.25
for name, fill, edge, outline, width in (("Home_Blanket", "#7986CB", "#C5CAE9", "#3949AB", 2.2),
                                         ("Home_BabyBlanket", "#FFF59D", "#FFFDE7", "#F9A825", 1.6)):
    sprite(name + "_Folded", box(0.9, 0.35, fill, outline, 0.04, 0.1))
    sprite(name + ".Body", box(width, 0.55, fill, outline, 0.04, 0.18))
    sprite(name + ".Edge", box(0.35, 0.6, edge, outline, 0.04, 0.12))
    for side, sign in (("_Spread", 1), ("_SpreadLeft", -1)):
        sprite(name + side, comp([(name + ".Body", (0, SPREAD_LIFT)),
                                  (name + ".Edge", (sign * (width / 2 - 0.2), SPREAD_LIFT))],
                                 (width, SPREAD_LIFT + 0.3), (0.5, 0.0)))


# Templates ----------------------------------------------------------------------------------------

def chair(name, spr, size, seat, kind):
    return thing(name, (0, 0), spr, size,
                 {"type": "ChairObj", "m_objectType": OBJ_CHAIR, "_surface": name + "_Top", "m_type": kind,
                  "m_collider": name},
                 children=surfaces(name, size[0], seat, 2.0), drag=False)


# A sleeper's lying body is drawn from 0.85 above its feet point, so where a bed or hammock lays
# it (its "_surface") is a band of its own, low in the frame, that puts the body on the mattress.
LYING_BODY_RAISE = 0.85


def sleep_band(name, width, rest, centred):
    """The band that lays a sleeper with its body's bottom at local height `rest`: the hammock puts
    the feet point at the band's middle, a bed at its middle raised by its height."""
    feet = rest - LYING_BODY_RAISE
    middle = feet if centred else feet - SLEEP_BAND
    return {"name": name + "_Sleep", "id": name + "_Sleep",
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [width, SLEEP_BAND],
                            "offset": [0, round(middle, 3)]}]}


def bed(name, spr, size, mattress, cls, kind, direction):
    """A bed whose mattress top is at local height `mattress`; the body sinks into it a little."""
    width = size[0] - 0.4
    return thing(name, (0, 0), spr, size,
                 {"type": cls, "m_objectType": kind, "_surface": name + "_Sleep", "bedDirection": direction},
                 children=surfaces(name, width, mattress, 2.0) + [sleep_band(name, width, mattress - 0.2, False)],
                 drag=False)


def blanket(name, spr, baby):
    return thing(name, (0, 0), spr + "_Folded", (0.9, 0.35),
                 {"type": "BlanketObj", "m_objectType": OBJ_BLANKET, "_switchableSprite": name,
                  "isBabyBlanket": baby, "m_questIdentity": -1 if baby else QUEST_USE_BLANKET},
                 offset=(0, 0),
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [0.9, 0.35]},
                 extra=[{"type": "SwitchableSprite",
                         "_switchInfos": {"spriteTarget": name,
                                          "data": [{"spritesToSwitch": spr + s}
                                                   for s in ("_Folded", "_Spread", "_SpreadLeft")]}}])


template("Chair", chair("Chair", "Home_Chair", (1.1, 1.9), 0.9, SHORT))
template("Bench", chair("Bench", "Home_Bench", (2.5, 1.7), 0.9, LONG))
template("BedRight", bed("BedRight", "Home_BedRight", (3.9, 1.8), 1.1, "BedObj", OBJ_BED, RIGHT))
template("BedLeft", bed("BedLeft", "Home_BedLeft", (3.9, 1.8), 1.1, "BedObj", OBJ_BED, LEFT))
template("BabyCot", bed("BabyCot", "Home_Cot", (2.3, 1.55), 0.7, "BedBabyObj", OBJ_BED_BABY, RIGHT))
template("Hammock", thing("Hammock", (0, 0), "Home_Hammock", (3.4, 0.8),
                          {"type": "HammockObj", "m_objectType": OBJ_HAMMOCK, "_surface": "Hammock_Sleep",
                           "m_questIdentity": QUEST_LIE_ON_HAMMOCK},
                          offset=(0, 0.4), children=surfaces("Hammock", 3.0, 0.5, 2.0) +
                          [sleep_band("Hammock", 3.0, 0.2, True)], drag=False))
template("Table", thing("Table", (0, 0), "Home_Table", (3.0, 1.2),
                        {"type": "TableObj", "m_objectType": OBJ_TABLE, "_surface": "Table_Top"},
                        children=surfaces("Table", 3.0, 1.2, 2.5), drag=False))
template("ToyBox", thing("ToyBox", (0, 0), "Home_Box", (1.7, 1.0),
                         {"type": "BoxObj", "m_objectType": OBJ_BOX, "_surface": "ToyBox_Top", "_aligning": ALIGN_NONE},
                         children=surfaces("ToyBox", 1.7, 1.0, 2.0), drag=False))
template("Blanket", blanket("Blanket", "Home_Blanket", False))
template("BabyBlanket", blanket("BabyBlanket", "Home_BabyBlanket", True))

update_sprite_table(sprites)
