#!/usr/bin/env python3
"""Writes the home's cleaning and laundry templates (assets/Prefabs/Home/...) and their pictures
("Home_Cleaning_..." in the sprite table): a cobweb and the dirt of a toilet, which come back two
minutes after they are cleaned, the broom and the feather duster, which puff dust while held, and
the washing machine the tap fills, which washes the clothes dropped into its drum."""
from assetlib import box, circle, comp, ellipse, emoji, thing, update_sprite_table, write_json

HOME = "Prefabs/Home/"
P = "Home_Cleaning_"
SPRITES = {}

# Kinds, dirt types and quest goals, as the game numbers them.
OBJ_DECO = 8
DIRT_TOILET, DIRT_COBWEB = 0, 1
Q_SWEEP_FLOOR, Q_CLEAN_TOILET, Q_DO_LAUNDRY, Q_CLEAR_COBWEBS = 1, 82, 102, 103

# Dirt hangs just in front of the wall's pictures; what it is cleaned on is drawn by the room.
DIRT_ORDER = -30950


def sprite(name, entry):
    SPRITES[P + name] = entry
    return P + name


def effect(name, spr, pos, loop, rate=0, burst=0, size=(0.6, 0.15), lifetime=0.6, direction=90, spread=160):
    """A particle effect a behaviour plays and stops."""
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "ParticleSystem", "sprite": spr, "rate": rate, "burst": burst,
                            "lifetime": lifetime, "speed": [0.5, 1.2], "direction": direction, "spread": spread,
                            "gravity": 0, "startSize": size[0], "endSize": size[1], "loop": loop,
                            "playOnAwake": False, "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def mark(name, spr, pos):
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "SpriteRenderer", "sprite": spr, "sortingOrder": DIRT_ORDER}]}


# Dirt --------------------------------------------------------------------------------------------

sprite("Web", emoji("🕸️", 1.1, (0.5, 0.5)))
sprite("Spider", emoji("🕷️", 0.35, (0.5, 0.5)))
sprite("Stain", ellipse(0.42, 0.2, "#8D6E63"))
sprite("Stain_Small", ellipse(0.22, 0.12, "#A1887F"))
sprite("Fly", emoji("🪰", 0.25, (0.5, 0.5)))


def dirt(name, kind, quest, size, marks):
    """A dirt mark: its trigger is what a tool wipes; `marks` are its pictures, hidden while clean."""
    fx = name + "_Sparkle"
    return {"name": name, "id": name, "position": [0, 0, 0],
            "components": [{"type": "DirtObj", "_type": kind, "_cleanPS": fx, "m_questIdentity": quest,
                            "m_pathPrefab": HOME + name},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": list(size)}],
            "children": [mark(name + "_" + str(i), spr, pos) for i, (spr, pos) in enumerate(marks)]
                        + [effect(fx, "Sparkle", (0, 0), False, burst=6, size=(0.5, 0.1))]}


cobweb = dirt("Cobweb", DIRT_COBWEB, Q_CLEAR_COBWEBS, (1.2, 1.1),
              [(P + "Web", (0, 0)), (P + "Spider", (0.25, -0.3))])
toilet_dirt = dirt("ToiletDirt", DIRT_TOILET, Q_CLEAN_TOILET, (0.9, 0.5),
                   [(P + "Stain", (-0.15, 0)), (P + "Stain_Small", (0.22, 0.08)), (P + "Fly", (0.1, 0.3))])

# The tools ---------------------------------------------------------------------------------------

sprite("Broom", emoji("🧹", (0.9, 1.6)))
sprite("Duster.Handle", box(0.12, 0.85, "#8D5A2B", radius=0.05, pivot=(0.5, 0.0)))
sprite("Duster.Feather", ellipse(0.32, 0.5, "#F48FB1"))
sprite("Duster.Feather2", ellipse(0.3, 0.46, "#CE93D8"))
sprite("Duster", comp([(P + "Duster.Handle", (0, 0)), (P + "Duster.Feather2", (-0.13, 0.95)),
                       (P + "Duster.Feather2", (0.13, 0.95)), (P + "Duster.Feather", (0, 1.1)),
                       (P + "Duster.Feather", (-0.1, 0.85)), (P + "Duster.Feather", (0.1, 0.85))],
                      (0.6, 1.4), (0.5, 0.0)))
sprite("Dust", circle(0.3, "#D7CCC8"))


def broom():
    body = {"type": "BroomObj", "_PSDusty": "Broom_Dust", "m_questIdentity": Q_SWEEP_FLOOR,
            "m_pathPrefab": HOME + "Broom"}
    return thing("Broom", (0, 0), P + "Broom", (0.8, 1.6), body,
                 children=[effect("Broom_Dust", P + "Dust", (-0.28, 0.12), True, rate=14, size=(0.5, 0.2),
                                  lifetime=0.7, spread=120)])


def feather_duster():
    # Its trigger is the feathers: that is what wipes a cobweb.
    body = {"type": "FeatherDuster", "_PSDusty": "FeatherDuster_Dust", "m_pathPrefab": HOME + "FeatherDuster"}
    return thing("FeatherDuster", (0, 0), P + "Duster", (0.5, 1.4), body,
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [0.6, 0.6], "offset": [0, 1.05]},
                 children=[effect("FeatherDuster_Dust", P + "Dust", (0, 1.0), True, rate=8, lifetime=0.6)])


# The washing machine -----------------------------------------------------------------------------

W, H = 1.8, 2.1      # the machine, standing on its bottom centre
DRUM = (0, 0.85)     # the middle of its round door
sprite("Washer.Body", box(W, H, "#FAFAFA", "#90A4AE", 0.05, 0.18, (0.5, 0.0)))
sprite("Washer.Panel", box(W - 0.2, 0.36, "#ECEFF1", "#B0BEC5", 0.03, 0.08))
sprite("Washer.Knob", circle(0.22, "#78909C", "#455A64", 0.03))
sprite("Washer.Light", circle(0.1, "#81C784"))
sprite("Washer.Door", circle(1.22, "#CFD8DC", "#607D8B", 0.08))
sprite("Washer.Glass", circle(0.96, "#E1F5FE", "#90A4AE", 0.03))
sprite("Washer", comp([(P + "Washer.Body", (0, 0)), (P + "Washer.Panel", (0, H - 0.3)),
                       (P + "Washer.Knob", (0.55, H - 0.3)), (P + "Washer.Light", (-0.6, H - 0.3)),
                       (P + "Washer.Door", DRUM), (P + "Washer.Glass", DRUM)], (W, H), (0.5, 0.0)))
sprite("Washer.Water", circle(0.94, "#4FC3F7"))
sprite("Bubble", circle(0.22, "#FFFFFF", "#81D4FA", 0.03))


def washing_machine():
    name = "WashingMachine"
    drum = name + "_Drum"
    water = name + "_Water"
    body = {"type": "WashingMachineObj", "_waterObjs": [water], "_soupBubbleVFX": name + "_Suds",
            "_cleanVFX": name + "_Sparkle", "_washingTime": 5.0, "_surface": drum, "m_questIdentity": Q_DO_LAUNDRY,
            "m_pathPrefab": HOME + name}
    children = [
        # The clothes come to rest on the middle of this band, in the middle of the round door.
        {"name": drum, "id": drum, "layer": "FlatSurfaceOfObject", "position": [DRUM[0], DRUM[1], 0],
         "components": [{"type": "BoxCollider2D", "size": [1.0, 0.9], "offset": [0, -0.2]}]},
        # Clothes let go above the machine fall in through its lid.
        {"name": name + "_Above", "layer": "TriggerAreaOfObject_Above",
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [W, 2.2], "offset": [0, H + 1.0]}]},
        {"name": water, "id": water, "active": False, "position": [DRUM[0], DRUM[1], 0],
         "components": [{"type": "SpriteRenderer", "sprite": P + "Washer.Water", "sortingOrder": 1}]},
        effect(name + "_Suds", P + "Bubble", (DRUM[0], DRUM[1] + 0.2), True, rate=6, lifetime=1.2,
               size=(0.8, 0.4), spread=90),
        effect(name + "_Sparkle", "Sparkle", (DRUM[0], DRUM[1] + 0.6), False, burst=8, size=(0.6, 0.1)),
    ]
    return thing(name, (0, 0), P + "Washer", (W, H), body, children=children, drag=False)


templates = {
    "Cobweb": cobweb,
    "ToiletDirt": toilet_dirt,
    "Broom": broom(),
    "FeatherDuster": feather_duster(),
    "WashingMachine": washing_machine(),
}
for tname, data in templates.items():
    write_json(HOME + tname + ".json", data)
update_sprite_table(SPRITES, prefix=P)
