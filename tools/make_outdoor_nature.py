#!/usr/bin/env python3
"""Writes the outdoor nature templates (assets/Prefabs/Outdoor/..., the picked flower under
assets/Prefabs/Decos/, the animals and their food under assets/Prefabs/Animals/), their animators
and their pictures ("Out_Nature_..." in the sprite table): the fishing rod and its used-bottle
catch, the river bank's raw fish, the fish trap, the float ring, the flowering tree, the watering can, the teapot, the cat
and the bird, the bowl, its pet food and the food pack."""
from assetlib import box, circle, comp, ellipse, emoji, thing, update_sprite_table, write_json

OUT = "Prefabs/Outdoor/"
DECOS = "Prefabs/Decos/"
ANIMALS = "Prefabs/Animals/"
RAW = "Prefabs/Foods/RawFoods/"
P = "Out_Nature_"
SPRITES = {}

# Kinds, liquids and quest goals, as the game numbers them.
OBJ_DECO = 8
LIQUID_BLUE = 3
Q_FISHING, Q_SPRAY_TREE, Q_FEED_CAT, Q_FEED_BIRD, Q_SHRIMP_IN_BASKET = 61, 81, 83, 86, 145
Q_GRILL_FISH = 144
SND_TAP = 2


def sprite(name, entry):
    SPRITES[P + name] = entry
    return P + name


def effect(name, spr, pos, burst=8, size=(0.5, 0.1), lifetime=0.6):
    """A one-shot particle effect a behaviour plays."""
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "ParticleSystem", "sprite": spr, "rate": 0, "burst": burst,
                            "lifetime": lifetime, "speed": [0.5, 1.2], "direction": 90, "spread": 160,
                            "gravity": 0, "startSize": size[0], "endSize": size[1], "loop": False,
                            "playOnAwake": False, "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def animator(name, states):
    write_json("animators/" + name + ".json", {"states": states})
    return "animators/" + name + ".json"


def switcher(target, sprites):
    return {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": target,
                                                         "data": [{"spritesToSwitch": s} for s in sprites]}}


# The fishing rod ---------------------------------------------------------------------------------

sprite("Rod", comp([(P + "Rod.Pole", (0, 0)), (P + "Rod.Reel", (0.1, 0.35))], (1.6, 2.2), (0.5, 0.0)))
sprite("Rod.Pole", box(0.1, 2.4, "#8D6E63", "#5D4037", 0.03, 0.05, (0.5, 0.0)))
sprite("Rod.Reel", circle(0.3, "#90A4AE", "#455A64", 0.03))
sprite("Line", box(0.02, 1.8, "#ECEFF1", pivot=(0.5, 1.0)))
sprite("Bobber", circle(0.22, "#EF5350", "#FFFFFF", 0.04))
sprite("Fish", emoji("🐟", 0.6, (0.5, 1.0)))
sprite("Bottle", emoji("🍾", 0.55, (0.5, 1.0)))
sprite("Shrimp", emoji("🦐", 0.55, (0.5, 1.0)))
sprite("UsedBottle", emoji("🍾", 0.6))

ROD_LINE_END = (0.9, 0.3)   # where the line hangs in the water, from the rod's foot


def fishing_rod(name="FishingRod"):
    """A rod; its line's catch is kept under "<name>_Catch", so a bank with two rods places two of
    the numbered ones."""
    catch = name + "_Catch"
    anim = animator("Out_" + name, [
        {"name": "Waiting", "index": 0, "loop": True, "length": 2.0, "target": catch,
         "keys": [{"time": 0, "rotationZ": 0}, {"time": 1.0, "rotationZ": 3}, {"time": 2.0, "rotationZ": 0}]},
        {"name": "Biting", "index": 1, "loop": True, "length": 0.4, "target": catch,
         "keys": [{"time": 0, "rotationZ": -12}, {"time": 0.2, "rotationZ": 12}, {"time": 0.4, "rotationZ": -12}]},
    ])
    body = {"type": "FishingRodObj", "_playableAnim": name, "_switchableSprite": catch, "_timeToBite": 10.0,
            # The catch of each line sprite: nothing, a fish, a used bottle, a shrimp.
            "_bitterPrefabs": ["", RAW + "Fish", OUT + "UsedBottle", RAW + "Shrimp"],
            "m_questIdentity": Q_FISHING, "m_pathPrefab": OUT + name}
    children = [
        {"name": name + "_Line", "position": [ROD_LINE_END[0], 2.1, 0],
         "components": [{"type": "SpriteRenderer", "sprite": P + "Line", "sortingOrder": 1}]},
        {"name": catch, "id": catch, "position": [ROD_LINE_END[0], ROD_LINE_END[1], 0],
         "components": [{"type": "SpriteRenderer", "sprite": P + "Bobber", "sortingOrder": 2},
                        switcher(catch, [P + "Bobber", P + "Fish", P + "Bottle", P + "Shrimp"])]},
    ]
    extra = [{"type": "Animator", "controller": anim},
             {"type": "PlayableAnim", "_animator": name, "_stateCount": 2},
             # The finger's touch reaches the rod through it: the rod is not dragged.
             {"type": "Tap2D", "_keloGameObject": name}]
    return thing(name, (0, 0), P + "Rod", (1.8, 2.4), body, offset=(0.4, 1.2), children=children, extra=extra,
                 drag=False)


def used_bottle():
    body = {"type": "PlainObj", "m_objectType": OBJ_DECO, "m_pathPrefab": OUT + "UsedBottle"}
    return thing("UsedBottle", (0, 0), P + "UsedBottle", (0.35, 0.6), body)


# The fish trap -----------------------------------------------------------------------------------

sprite("Cage", comp([(P + "Cage.Body", (0, 0)), (P + "Cage.Bars", (0, 0.3)), (P + "Cage.Bars", (0, 0.6))], (1.4, 1.0), (0.5, 0.0)))
sprite("Cage.Body", ellipse(1.4, 1.0, "#D7B98E", "#8D6E63", 0.06, (0.5, 0.0)))
sprite("Cage.Bars", box(1.1, 0.12, "#8D6E63", radius=0.05, pivot=(0.5, 0.0)))


def fish_cage():
    name = "FishCage"
    anim = animator("Out_FishCage", [
        {"name": "Still", "index": 0, "loop": True, "length": 1.0, "keys": [{"time": 0, "rotationZ": 0}]},
        {"name": "Shaking", "index": 1, "loop": True, "length": 0.3,
         "keys": [{"time": 0, "rotationZ": -5}, {"time": 0.15, "rotationZ": 5}, {"time": 0.3, "rotationZ": -5}]},
    ])
    body = {"type": "FishCageObj", "_playableAnim": name, "_bitterPrefabs": ["Fish", "Shrimp"],
            "m_questIdentity": Q_SHRIMP_IN_BASKET, "m_pathPrefab": OUT + name}
    extra = [{"type": "Animator", "controller": anim},
             {"type": "PlayableAnim", "_animator": name, "_stateCount": 2},
             {"type": "Tap2D", "_keloGameObject": name, "_sound": SND_TAP}]
    return thing(name, (0, 0), P + "Cage", (1.4, 1.0), body, extra=extra, drag=False)


# The float ring ----------------------------------------------------------------------------------

sprite("Ring", ellipse(1.6, 0.6, "#FF7043", "#FFFFFF", 0.12))
sprite("Ring.Water", comp([(P + "Ring.Ripple", (0, -0.12)), (P + "Ring", (0, 0))], (1.9, 0.8)))
sprite("Ring.Ripple", ellipse(1.9, 0.4, "#81D4FA"))
sprite("Stand", box(1.2, 0.25, "#A1887F", "#6D4C41", 0.03, 0.05, (0.5, 1.0)))


def floater():
    name = "Floater"
    seat = name + "_Seat"
    stand = name + "_Stand"
    body = {"type": "FloaterObj", "_surface": seat, "_switchableSprite": name, "_stand": stand,
            "m_pathPrefab": OUT + name}
    children = [
        {"name": seat, "id": seat, "layer": "FlatSurfaceOfObject", "position": [0, 0.3, 0],
         "components": [{"type": "BoxCollider2D", "size": [1.0, 0.3]}]},
        {"name": stand, "id": stand, "position": [0, 0.0, 0],
         "components": [{"type": "SpriteRenderer", "sprite": P + "Stand", "sortingOrder": -1}]},
    ]
    extra = [switcher(name, [P + "Ring", P + "Ring.Water"])]
    return thing(name, (0, 0), P + "Ring", (1.6, 0.6), body, offset=(0, 0.3), children=children, extra=extra)


# The flowering tree and its picked flower --------------------------------------------------------

sprite("Tree", emoji("🌳", (3.2, 3.6)))
sprite("Blossom", emoji("🌸", 0.6, (0.5, 0.5)))
sprite("Flower", emoji("🌸", 0.6))

FLOWER_SPOTS = [(-0.9, 2.6), (0.0, 3.1), (0.9, 2.6), (-0.5, 1.9), (0.6, 1.9)]


def tree():
    name = "FlowerTree"
    flowers = []
    for i, (x, y) in enumerate(FLOWER_SPOTS):
        f = "Flower_" + str(i + 1)
        # A group of its own keeps each flower at its place over the crown; the touch dispatcher
        # reads a touched thing's order from its GroupSortingOrder.
        flowers.append({"name": f, "id": f, "position": [x, y, 0], "scale": [0.1, 0.1, 1],
                        "components": [{"type": "FlowerObj", "_prefabName": "Flower", "k_FloweringTime": 1.0},
                                       {"type": "SortingGroup", "sortingOrder": 5 + i},
                                       {"type": "SpriteRenderer", "sprite": P + "Blossom"},
                                       {"type": "CircleCollider2D", "radius": 0.3},
                                       {"type": "GroupSortingOrder", "_renderer": f, "_sortingGroup": f,
                                        "_AllowUpdateSortingGroup": False},
                                       {"type": "Tap2D", "_keloGameObject": f}]})
    body = {"type": "TreeObj", "_flowersList": [f["id"] for f in flowers], "m_pathPrefab": OUT + name}
    return thing(name, (0, 0), P + "Tree", (2.8, 3.4), body, children=flowers, drag=False)


def picked_flower():
    body = {"type": "PlainObj", "m_objectType": OBJ_DECO, "m_pathPrefab": DECOS + "Flower"}
    return thing("Flower", (0, 0), P + "Flower", (0.5, 0.6), body)


# The watering can --------------------------------------------------------------------------------

sprite("Can", emoji("🪣", (1.1, 1.0)))
sprite("Can.Full", comp([(P + "Can", (0, 0)), (P + "Can.Water", (0, 0.8))], (1.1, 1.0), (0.5, 0.0)))
sprite("Can.Water", ellipse(0.8, 0.18, "#4FC3F7"))
sprite("Mist", comp([(P + "Drop", (-0.2, 0)), (P + "Drop", (0.1, -0.25)), (P + "Drop", (0.3, 0.1)),
                     (P + "Drop", (0.0, -0.55)), (P + "Drop", (-0.3, -0.4))], (0.9, 0.9)))
sprite("Drop", circle(0.14, "#4FC3F7"))


def water_can():
    name = "WaterCan"
    spray = name + "_Spray"
    mist = name + "_Mist"
    anim = animator("Out_WaterCan", [
        {"name": "Idle", "index": 0, "loop": True, "length": 1.0, "target": mist,
         "keys": [{"time": 0, "scale": [0, 0, 1]}]},
        # The spray plays once through; its end empties the can and makes the tree flower.
        {"name": "Spraying", "index": 1, "length": 1.5, "target": mist,
         "keys": [{"time": 0, "scale": [0.3, 0.3, 1]}, {"time": 0.4, "scale": [1.1, 1.1, 1]},
                  {"time": 1.2, "scale": [1.0, 1.0, 1]}, {"time": 1.5, "scale": [0, 0, 1]}],
         "events": [{"time": 1.5, "name": "CompleteSpraying"}]},
    ])
    body = {"type": "WaterCanObj", "_sprayAnim": name, "_waterSwitch": name, "_playablePS": name + "_Splash",
            "m_questIdentity": Q_SPRAY_TREE, "m_pathPrefab": OUT + name}
    children = [
        # The mouth the tap's stream fills it through.
        {"name": name + "_Area", "tag": "WaterCan_Area_Containing", "position": [0, 0.9, 0],
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.7, 0.4]}]},
        # What the spout sprays on: below and in front of it.
        {"name": spray, "id": spray, "position": [0.9, -0.2, 0],
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.9, 1.2]},
                        {"type": "WaterCan_Spray", "_waterCan": name}]},
        {"name": mist, "id": mist, "position": [0.9, 0.1, 0], "scale": [0, 0, 1],
         "components": [{"type": "SpriteRenderer", "sprite": P + "Mist", "sortingOrder": 3}]},
        effect(name + "_Splash", P + "Drop", (0, 1.0)),
    ]
    extra = [switcher(name, [P + "Can", P + "Can.Full"]),
             {"type": "Animator", "controller": anim},
             {"type": "PlayableAnim", "_animator": name, "_stateCount": 2}]
    return thing(name, (0, 0), P + "Can", (1.0, 1.0), body, children=children, extra=extra)


# The teapot --------------------------------------------------------------------------------------

sprite("Teapot", emoji("🫖", (1.1, 0.9)))


def teapot():
    name = "Teapot"
    spout = name + "_Spout"
    body = {"type": "WaterpotObj", "_type": 1, "_liquid": LIQUID_BLUE, "_rotatableObj": name,
            "m_pathPrefab": OUT + name}
    children = [{"name": spout, "position": [0.6, -0.3, 0],
                 "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.8]},
                                {"type": "Waterpot_Spout", "_waterpot": name}]}]
    extra = [{"type": "RotatableObj", "_target": name, "_maxAngle": -35, "_maxTimeToComplete": 0.3}]
    return thing(name, (0, 0), P + "Teapot", (1.0, 0.9), body, children=children, extra=extra)


# The animals, the bowl and the pet food ----------------------------------------------------------

sprite("Cat", emoji("🐈", (1.4, 1.2)))
sprite("Bird", emoji("🐦", (0.8, 0.8)))
sprite("Bowl", ellipse(0.9, 0.35, "#E57373", "#B71C1C", 0.04, (0.5, 0.0)))
sprite("CatFood", comp([(P + "Kibble", (-0.12, 0)), (P + "Kibble", (0.1, 0.02)), (P + "Kibble", (0, 0.1))],
                       (0.5, 0.3)))
sprite("Kibble", circle(0.16, "#A1887F", "#6D4C41", 0.02))
sprite("FoodPack", comp([(P + "FoodPack.Bag", (0, 0)), (P + "FoodPack.Paw", (0, 0.45))], (0.7, 0.9), (0.5, 0.0)))
sprite("FoodPack.Bag", box(0.7, 0.9, "#FFB74D", "#E65100", 0.04, 0.08, (0.5, 0.0)))
sprite("FoodPack.Paw", emoji("🐾", 0.35, (0.5, 0.5)))
sprite("Crumb", circle(0.12, "#A1887F"))


def animal(name, spr, size, mouth_at, quest):
    mouth = name + "_Mouth"
    body = {"type": "AnimalObj", "_playablePS": name + "_Munch", "m_questIdentity": quest,
            "m_pathPrefab": ANIMALS + name}
    children = [{"name": mouth, "tag": "Slot", "position": [mouth_at[0], mouth_at[1], 0],
                 "components": [{"type": "CircleCollider2D", "isTrigger": True, "radius": 0.3}]},
                effect(name + "_Munch", P + "Crumb", mouth_at, burst=6)]
    return thing(name, (0, 0), spr, size, body, children=children)


def bowl():
    body = {"type": "AnimalBowl", "_playablePS": "Bowl_Fill", "m_pathPrefab": ANIMALS + "Bowl"}
    return thing("Bowl", (0, 0), P + "Bowl", (0.9, 0.35), body, children=[effect("Bowl_Fill", "Sparkle", (0, 0.4))])


def cat_food():
    body = {"type": "AnimalFood", "m_pathPrefab": ANIMALS + "Cat_Food"}
    return thing("Cat_Food", (0, 0), P + "CatFood", (0.5, 0.3), body,
                 trigger={"type": "CircleCollider2D", "isTrigger": True, "radius": 0.25, "offset": [0, 0.15]})


def food_pack():
    body = {"type": "AnimalFoodPack", "m_pathPrefab": ANIMALS + "FoodPack"}
    return thing("FoodPack", (0, 0), P + "FoodPack", (0.7, 0.9), body,
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [0.9, 1.4], "offset": [0, 0.2]})


def river_fish():
    """The raw fish the river bank's rods catch: the kitchen's raw fish (its picture "R1_RawFish"
    comes from make_room1.py), whose goal, once grilled and eaten, is the grilled fish."""
    name = "RiverFish"
    return thing(name, (0, 0), "R1_RawFish", (0.6, 0.45),
                 {"type": "RawFoodObj", "m_questIdentity": Q_GRILL_FISH, "_cookedColor": "#C98A4B",
                  "_mainRenderer": name, "m_pathPrefab": RAW + name},
                 trigger={"type": "CircleCollider2D", "isTrigger": True, "radius": 0.25, "offset": [0, 0.23]})


templates = {
    RAW + "RiverFish": river_fish(),
    OUT + "FishingRod": fishing_rod(),
    OUT + "FishingRod_1": fishing_rod("FishingRod_1"),
    OUT + "FishingRod_2": fishing_rod("FishingRod_2"),
    OUT + "UsedBottle": used_bottle(),
    OUT + "FishCage": fish_cage(),
    OUT + "Floater": floater(),
    OUT + "FlowerTree": tree(),
    DECOS + "Flower": picked_flower(),
    OUT + "WaterCan": water_can(),
    OUT + "Teapot": teapot(),
    ANIMALS + "Cat": animal("Cat", P + "Cat", (1.3, 1.1), (0.5, 0.85), Q_FEED_CAT),
    ANIMALS + "Bird": animal("Bird", P + "Bird", (0.7, 0.7), (0.25, 0.55), Q_FEED_BIRD),
    ANIMALS + "Bowl": bowl(),
    ANIMALS + "Cat_Food": cat_food(),
    ANIMALS + "FoodPack": food_pack(),
}
for path, data in templates.items():
    write_json(path + ".json", data)
update_sprite_table(SPRITES, prefix=P)
