#!/usr/bin/env python3
"""Writes the templates of the home's baby corner and bathroom (the baby, its bottle and potty, the
dropping, the toilet with its flush, tissues, toilet paper and a sheet of it, a towel), a small
scene to try them in (assets/scenes/HomeLab.json), and adds their pictures to the sprite table.
The rooms place them from these templates."""
from assetlib import backdrop, box, comp, emoji, from_template, thing, update_sprite_table, write_json

OBJ_DECO = 8
HOME = "Prefabs/Home/"
BABY_SHIT = "Prefabs/BabyShit/Baby_Shit"
SHEET = "Prefabs/AToiletPaper/AToiletPaper"

sprites = {}
templates = {}

# Pictures ----------------------------------------------------------------------------------------

# The baby stands on its feet with its middle (its mouth's height) at its origin.
sprites["Home_Baby"] = emoji("👶", 1.1, (0.5, 0.35))
# The bottle hangs from its teat, so that tilted at the mouth it points up and away.
sprites["Home_BabyMilk"] = emoji("🍼", 0.5, (0.5, 0.9))
sprites["Home_Potty.Bowl"] = box(0.8, 0.42, "#FFB3C7", "#C2185B", 0.04, 0.16, (0.5, 0.0))
sprites["Home_Potty.Rim"] = box(0.9, 0.1, "#FFFFFF", "#C2185B", 0.03, 0.05, (0.5, 0.0))
sprites["Home_Potty"] = comp([("Home_Potty.Bowl", (0, 0)), ("Home_Potty.Rim", (0, 0.4))], (0.9, 0.5), (0.5, 0.0))
sprites["Home_BabyShit"] = emoji("💩", 0.4, (0.5, 0.0))
sprites["Home_Toilet.Tank"] = box(0.8, 0.8, "#FFFFFF", "#78909C", 0.04, 0.1, (0.5, 0.0))
sprites["Home_Toilet.Bowl"] = box(1.0, 0.6, "#FFFFFF", "#78909C", 0.04, 0.22, (0.5, 0.0))
sprites["Home_Toilet.Seat"] = box(1.05, 0.12, "#B3E5FC", "#78909C", 0.03, 0.05, (0.5, 0.0))
sprites["Home_Toilet"] = comp([("Home_Toilet.Tank", (0.15, 0.6)), ("Home_Toilet.Bowl", (0, 0)),
                               ("Home_Toilet.Seat", (0, 0.62))], (1.2, 1.4), (0.5, 0.0))
sprites["Home_ToiletSwitch.Plate"] = box(0.5, 0.34, "#ECEFF1", "#78909C", 0.03, 0.06)
sprites["Home_ToiletSwitch.Button"] = box(0.3, 0.18, "#4FC3F7", "#0277BD", 0.03, 0.06)
sprites["Home_ToiletSwitch"] = comp([("Home_ToiletSwitch.Plate", (0, 0)), ("Home_ToiletSwitch.Button", (0, 0))],
                                    (0.5, 0.34), (0.5, 0.5))
sprites["Home_TissueBox.Box"] = box(0.8, 0.45, "#81D4FA", "#0277BD", 0.04, 0.06, (0.5, 0.0))
sprites["Home_TissueBox.Tuft"] = box(0.3, 0.18, "#FFFFFF", "#B0BEC5", 0.02, 0.08, (0.5, 0.0))
sprites["Home_TissueBox"] = comp([("Home_TissueBox.Box", (0, 0)), ("Home_TissueBox.Tuft", (0, 0.42))], (0.8, 0.6),
                                 (0.5, 0.0))
sprites["Home_ToiletPaper"] = emoji("🧻", 0.55, (0.5, 0.0))
sprites["Home_Sheet_Clean"] = box(0.36, 0.36, "#FFFFFF", "#B0BEC5", 0.02, 0.03, (0.5, 0.0))
sprites["Home_Sheet_Crumpled"] = {"shape": "circle", "size": [0.26, 0.22], "fill": "#ECEFF1", "outline": "#90A4AE",
                                  "outlineWidth": 0.03, "pivot": [0.5, 0.0]}
sprites["Home_Towel.Cloth"] = box(0.7, 1.0, "#FF8A65", "#BF360C", 0.04, 0.06, (0.5, 0.0))
sprites["Home_Towel.Stripe"] = box(0.7, 0.12, "#FFFFFF", pivot=(0.5, 0.0))
sprites["Home_Towel_Hung"] = comp([("Home_Towel.Cloth", (0, 0)), ("Home_Towel.Stripe", (0, 0.2)),
                                   ("Home_Towel.Stripe", (0, 0.7))], (0.7, 1.0), (0.5, 0.0))
sprites["Home_Towel_Loose"] = comp([("Home_Towel.Cloth", (0, 0), {"rotation": 8}), ("Home_Towel.Stripe", (0.03, 0.2)),
                                    ("Home_Towel.Stripe", (-0.05, 0.7), {"rotation": 8})], (0.8, 1.0), (0.5, 0.0))


# Templates ---------------------------------------------------------------------------------------


def trigger(size, offset):
    """A trigger box the size of the thing: what it meets (a cot, a bin, a face) is told through it."""
    return {"type": "BoxCollider2D", "isTrigger": True, "size": list(size), "offset": list(offset)}


def looks(target, names):
    return {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": target,
                                                         "data": [{"spritesToSwitch": n} for n in names]}}


def puff(name, at):
    return {"name": name, "id": name, "position": [at[0], at[1], 0],
            "components": [{"type": "ParticleSystem", "sprite": "Home_Sheet_Crumpled", "rate": 0, "burst": 5,
                            "lifetime": 0.6, "speed": [0.6, 1.2], "direction": 90, "spread": 120, "gravity": 0,
                            "startSize": 0.5, "endSize": 0.1, "loop": False, "playOnAwake": False,
                            "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def baby(name):
    # The body is the first child: a character carrying the baby shifts it towards its hand.
    o = thing(name, (0, 0), None, (0.9, 1.05), {"type": "BabyObj", "m_pathPrefab": HOME + "Baby"},
              offset=(0, 0.16), trigger=trigger((0.9, 1.05), (0, 0.16)))
    renderer = next(c for c in o["components"] if c["type"] == "SpriteRenderer")
    o["components"].remove(renderer)
    for c in o["components"]:
        if c["type"] == "GroupSortingOrder":
            c["_renderer"] = name + "_Body"
    o["children"] = [{"name": name + "_Body", "id": name + "_Body",
                      "components": [{"type": "SpriteRenderer", "sprite": "Home_Baby"}]}]
    return o


def milk(name):
    return thing(name, (0, 0), "Home_BabyMilk", (0.3, 0.45), {"type": "BabyMilkObj", "m_objectType": OBJ_DECO,
                                                               "m_pathPrefab": HOME + "BabyMilk"},
                 offset=(0, -0.225), trigger=trigger((0.3, 0.45), (0, -0.225)))


def potty(name):
    o = thing(name, (0, 0), "Home_Potty", (0.9, 0.5), {"type": "JerryObj", "_playablePS": name + "_Puff",
                                                       "m_pathPrefab": HOME + "Potty"})
    o["children"] = [puff(name + "_Puff", (0, 0.6))]
    return o


def dropping(name):
    return thing(name, (0, 0), "Home_BabyShit", (0.4, 0.36), {"type": "BabyShit", "m_pathPrefab": BABY_SHIT},
                 trigger=trigger((0.4, 0.36), (0, 0.18)))


def toilet(name):
    # The seat's top line is 0.75 up; the seat object stands on that line, so a dropping made at its
    # position lands on the seat.
    o = thing(name, (0, 0), "Home_Toilet", (1.2, 1.4), {"type": "ChairToilet", "_surface": name + "_Seat",
                                                        "m_pathPrefab": HOME + "Toilet"}, drag=False)
    o["children"] = [
        {"name": name + "_Seat", "id": name + "_Seat", "layer": "FlatSurfaceOfObject", "position": [0, 0.75, 0],
         "components": [{"type": "BoxCollider2D", "size": [1.0, 0.2], "offset": [0, -0.1]},
                        {"type": "ObjectSurface", "_keloGameObject": name}]},
        {"name": name + "_Above", "layer": "TriggerAreaOfObject_Above", "position": [0, 0.75, 0],
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [1.0, 2.1], "offset": [0, 0.95]}]},
    ]
    return o


def flush(name):
    # The room links it to its toilet ("m_surfaceObject").
    return thing(name, (0, 0), "Home_ToiletSwitch", (0.5, 0.34),
                 {"type": "ToiletSwitchObj", "m_pathPrefab": HOME + "ToiletSwitch"},
                 offset=(0, 0), drag=False, extra=[{"type": "Tap2D", "_keloGameObject": name}])


def giver(name, kind, spr, size):
    return thing(name, (0, 0), spr, size, {"type": kind, "m_pathPrefab": HOME + name},
                 extra=[{"type": "Tap2D", "_keloGameObject": name}], drag=False)


def sheet(name):
    return thing(name, (0, 0), "Home_Sheet_Clean", (0.36, 0.36),
                 {"type": "AToiletPaper", "m_kpaper": name, "_removeable": True, "m_pathPrefab": SHEET},
                 trigger=trigger((0.36, 0.36), (0, 0.18)), extra=[looks(name, ["Home_Sheet_Clean", "Home_Sheet_Crumpled"])])


def towel(name):
    return thing(name, (0, 0), "Home_Towel_Hung", (0.7, 1.0),
                 {"type": "TowelObj", "_SwitchSprite": name, "HitType": 1, "m_pathPrefab": HOME + "Towel"},
                 extra=[looks(name, ["Home_Towel_Hung", "Home_Towel_Loose"])])


templates[HOME + "Baby"] = baby("Baby")
templates[HOME + "BabyMilk"] = milk("BabyMilk")
templates[HOME + "Potty"] = potty("Potty")
templates[BABY_SHIT] = dropping("Baby_Shit")
templates[HOME + "Toilet"] = toilet("Toilet")
templates[HOME + "ToiletSwitch"] = flush("ToiletSwitch")
templates[HOME + "TissueBox"] = giver("TissueBox", "TissueBoxObj", "Home_TissueBox", (0.8, 0.6))
templates[HOME + "ToiletPaper"] = giver("ToiletPaper", "ToiletPaper", "Home_ToiletPaper", (0.55, 0.55))
templates[SHEET] = sheet("AToiletPaper")
templates[HOME + "Towel"] = towel("Towel")


# The lab -----------------------------------------------------------------------------------------

sprites["Home_Lab_Wall"] = {"shape": "box", "size": [30, 8], "fill": "#E3F2FD"}
sprites["Home_Lab_Tiles"] = box(8.6, 4.4, "#FFFFFF", "#B0BEC5", 0.03, pivot=(0.5, 0.0))
sprites["Home_Lab_Floor"] = {"shape": "box", "size": [30, 3.5], "fill": "#D7CCC8"}
# A stand-in for the cot until the home's beds are in: the baby knows a cot by its kind alone.
sprites["Home_Lab_Cot.Bars"] = box(2.2, 1.1, "#FFF8E1", "#A1887F", 0.06, 0.1, (0.5, 0.0))
sprites["Home_Lab_Cot.Sheet"] = box(2.0, 0.25, "#F8BBD0", "#C2185B", 0.03, 0.08, (0.5, 0.0))
sprites["Home_Lab_Cot"] = comp([("Home_Lab_Cot.Bars", (0, 0)), ("Home_Lab_Cot.Sheet", (0, 0.15))], (2.2, 1.1),
                               (0.5, 0.0))
OBJ_BED_BABY = 55


def lab_cot(name, pos):
    return thing(name, pos, "Home_Lab_Cot", (2.2, 1.1), {"type": "PlainObj", "m_objectType": OBJ_BED_BABY},
                 drag=False, order=-100)


def lab_hook(name, pos):
    return {"name": name, "id": name, "layer": "HitSurface", "position": [pos[0], pos[1], 0],
            "components": [{"type": "SpriteRenderer", "sprite": "Hook", "sortingOrder": -29000},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [0.4, 0.4]}, {"type": "HitPoint"}]}


def lab_bin(name, pos):
    return thing(name, pos, "R1_Bin", (1.3, 2.2), {"type": "TrashBinObj"}, offset=(0, 0.9), drag=False,
                 trigger=None)


bin_obj = lab_bin("HomeLab_Bin", (7.6, -3.6))
for c in bin_obj["components"]:
    if c["type"] == "BoxCollider2D":
        c["isTrigger"] = True
lab = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#E3F2FD"}]},
    {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": False}]},
    {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
    {"name": "ReferrenceObjsManager", "components": [{"type": "ReferrenceObjsManager"}]},
    {"name": "AudioManager", "components": [{"type": "AudioManager", "dontDestroy": True}]},
    backdrop("Wall", (0, 1.5), "Home_Lab_Wall", -31000),
    backdrop("Tiles", (3.6, -2.6), "Home_Lab_Tiles", -30990),
    {"name": "Floor", "layer": "Floor", "position": [0, -2.6, 0],
     "components": [{"type": "BoxCollider2D", "size": [30, 2.4], "offset": [0, -1.2]},
                    {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
     "children": [backdrop("Floor_Back", (0, -0.9), "Home_Lab_Floor", -30980)]},
    lab_cot("HomeLab_Cot", (-6.6, -3.0)),
    from_template(HOME + "Baby", "HomeLab_Baby", (-4.6, -3.8)),
    from_template(HOME + "BabyMilk", "HomeLab_BabyMilk", (-3.5, -3.4)),
    from_template(HOME + "Potty", "HomeLab_Potty", (-2.4, -3.9)),
    from_template("Prefabs/Characters/Girl", "HomeLab_Girl", (-0.6, -4.2)),
    dict(from_template(HOME + "Toilet", "HomeLab_Toilet", (1.6, -3.2)), id="HomeLab_Toilet"),
    from_template(HOME + "ToiletSwitch", "HomeLab_Flush", (1.8, 0.4),
                  [{"type": "ToiletSwitchObj", "m_surfaceObject": "HomeLab_Toilet"}]),
    from_template(HOME + "ToiletPaper", "HomeLab_ToiletPaper", (3.2, -3.7)),
    from_template(HOME + "TissueBox", "HomeLab_TissueBox", (4.5, -3.7)),
    lab_hook("HomeLab_Hook", (6.0, 0.6)),
    from_template(HOME + "Towel", "HomeLab_Towel", (6.0, -0.6)),
    bin_obj,
]}

update_sprite_table(sprites)
for path, data in templates.items():
    write_json(path + ".json", data)
write_json("scenes/HomeLab.json", lab)
