#!/usr/bin/env python3
"""Writes the home's doors, keys and secret places: their pictures (the "Home_Door", "Home_Key",
"Home_Secret", "Home_Piggy" and "Home_Shelves" entries of assets/sprites/sprites.json) and the
templates a room makes them from (assets/Prefabs/Home/...):

    Door          a cupboard door with a teddy behind it and flowers on it while it is closed
    SecretDoor    a small door locked by the key hole on it
    Key           the key that opens a key hole
    SecretCabinet a cabinet hidden in the wall that slides out
    SecretFlag    the flag that, planted in its place, slides the cabinet out
    SecretFlagPlace  the holder in the wall the flag is planted in
    Piggy         a piggy bank, broken by a tap to show the key a room hides inside
    Shelves       a glass shelf for one hat and one garment, locked by its key hole

    KeyHole       a key hole plate, placed by a room as a child of a secret door or a shelf

A room wires them, since a template's inner objects cannot be set from outside (it refers to
what it places by "id", or by path from a top object, "R5_Piggy/R5_Key"): it places a
KeyHole under the door or shelf with its "m_KeyObject", and sets the door's "m_SecretKeyObj" (and a
secret door's "listSecretKeys") or the shelf's "m_SecretKeyObj" to it (a door or shelf without
them is never locked); it places a Key under a Piggy, inactive, as the piggy's "m_keyObject"; it
sets the flag's "_secretPlace", the place's "_secretObj" (a cabinet) and the cabinet's
"_positionTarget", and "_linkDoor" between the two sides of one door. Every placed thing gets a
name of its own: names are save keys.

Run again after any change; never edit its outputs by hand."""
from assetlib import box, circle, comp, ellipse, emoji, poly, update_sprite_table, write_json

SND_CABINET_WOOD, SND_TAP, SND_KEYS, SND_DROP = 28, 2, 42, 11
OBJ_DECO = 8
ALIGN_CENTER = 3
HOME = "Prefabs/Home/"
PREFIXES = ("Home_Door", "Home_Key", "Home_Secret", "Home_Piggy", "Home_Shelves")

SPRITES = {}
TEMPLATES = {}


def sprite(name, entry):
    assert name.startswith(PREFIXES), name
    SPRITES[name] = entry
    return name


# Pictures ----------------------------------------------------------------------------------------

WOOD, WOOD_DARK, WOOD_LIGHT = "#C98B4F", "#7A4A20", "#DDA46A"

# The cupboard door: closed with panels and a knob, open onto the dark inside with the door swung.
sprite("Home_Door.Frame", box(1.8, 3.6, WOOD_DARK, radius=0.08, pivot=(0.5, 0)))
sprite("Home_Door.Panel", box(1.5, 3.4, WOOD, WOOD_DARK, radius=0.06, pivot=(0.5, 0)))
sprite("Home_Door.Inset", box(1.0, 1.1, WOOD_LIGHT, "#9A6232", radius=0.06))
sprite("Home_Door.Knob", circle(0.22, "#F2C94C", "#A07800", 0.03))
sprite("Home_Door.Inside", box(1.5, 3.4, "#4E342E", pivot=(0.5, 0)))
sprite("Home_Door.Board", box(1.5, 0.1, "#8D6E63", pivot=(0.5, 0)))
sprite("Home_Door.Swung", poly([[0, 0], [0.45, -0.25], [0.45, 3.35], [0, 3.4]], WOOD, WOOD_DARK))
sprite("Home_Door_Closed", comp([("Home_Door.Frame", (0, 0)), ("Home_Door.Panel", (0, 0.1)),
                                 ("Home_Door.Inset", (0, 2.55)), ("Home_Door.Inset", (0, 1.05)),
                                 ("Home_Door.Knob", (0.5, 1.8))]))
sprite("Home_Door_Open", comp([("Home_Door.Frame", (0, 0)), ("Home_Door.Inside", (0, 0.1)),
                               ("Home_Door.Board", (0, 1.15)), ("Home_Door.Board", (0, 2.35)),
                               ("Home_Door.Swung", (-0.75, 0.1))]))
sprite("Home_Door_Teddy", emoji("🧸", 1.0))
sprite("Home_Door_Flowers", emoji("💐", 0.7, (0.5, 0.5)))

# The small secret door with its key hole plate.
sprite("Home_Door.SmallFrame", box(1.3, 2.0, "#5D4037", radius=0.08, pivot=(0.5, 0)))
sprite("Home_Door.SmallPanel", box(1.1, 1.85, "#8E6BBF", "#4A2C7A", radius=0.06, pivot=(0.5, 0)))
sprite("Home_Door.Star", emoji("⭐", 0.45, (0.5, 0.5)))
sprite("Home_Door.SmallInside", box(1.1, 1.85, "#311B92", pivot=(0.5, 0)))
sprite("Home_Door.SmallSwung", poly([[0, 0], [0.35, -0.2], [0.35, 1.95], [0, 1.85]], "#8E6BBF", "#4A2C7A"))
sprite("Home_Door_Secret_Closed", comp([("Home_Door.SmallFrame", (0, 0)), ("Home_Door.SmallPanel", (0, 0.08)),
                                        ("Home_Door.Star", (0, 1.5))]))
sprite("Home_Door_Secret_Open", comp([("Home_Door.SmallFrame", (0, 0)), ("Home_Door.SmallInside", (0, 0.08)),
                                      ("Home_Door.SmallSwung", (-0.55, 0.08))]))
sprite("Home_Door_Treasure", emoji("🎁", 0.8))
sprite("Home_Key.Plate", box(0.42, 0.62, "#FFD54F", "#A07800", 0.03, radius=0.1))
sprite("Home_Key.Hole", poly([[-0.06, -0.16], [0.06, -0.16], [0.035, 0.0], [0.07, 0.06], [0.0, 0.13],
                              [-0.07, 0.06], [-0.035, 0.0]], "#3E2723"))
sprite("Home_KeyHole", comp([("Home_Key.Plate", (0, 0)), ("Home_Key.Hole", (0, 0.02))]))
sprite("Home_Key", emoji("🗝️", 0.6, (0.5, 0.5)))

# The hidden cabinet, the flag and the holder it is planted in.
sprite("Home_Secret.CabinetBody", box(1.6, 1.2, "#4FC3F7", "#01579B", 0.05, radius=0.08))
sprite("Home_Secret.Drawer", box(1.3, 0.4, "#81D4FA", "#0277BD", radius=0.05))
sprite("Home_Secret.Handle", box(0.3, 0.08, "#FFFFFF", "#0277BD", 0.02, radius=0.03))
sprite("Home_Secret_Cabinet", comp([("Home_Secret.CabinetBody", (0, 0)), ("Home_Secret.Drawer", (0, 0.25)),
                                    ("Home_Secret.Drawer", (0, -0.25)), ("Home_Secret.Handle", (0, 0.25)),
                                    ("Home_Secret.Handle", (0, -0.25))]))
sprite("Home_Secret_Gem", emoji("💎", 0.45))
sprite("Home_Secret_Flag", emoji("🚩", 0.7, (0.5, 0.5)))
sprite("Home_Secret.Cup", box(0.5, 0.28, "#A1887F", "#5D4037", 0.04, radius=0.08))
sprite("Home_Secret.Slot", box(0.14, 0.1, "#3E2723"))
sprite("Home_Secret_Place", comp([("Home_Secret.Cup", (0, -0.2)), ("Home_Secret.Slot", (0, -0.1))]))

# The piggy bank, whole and broken, with its coins.
sprite("Home_Piggy.Body", ellipse(1.1, 0.8, "#F8BBD0", "#C2185B", 0.04))
sprite("Home_Piggy.Leg", box(0.16, 0.2, "#F48FB1", "#C2185B", 0.03, radius=0.04, pivot=(0.5, 0)))
sprite("Home_Piggy.Snout", ellipse(0.26, 0.2, "#F48FB1", "#C2185B", 0.03))
sprite("Home_Piggy.Eye", circle(0.08, "#3E2723"))
sprite("Home_Piggy.Ear", poly([[-0.1, 0], [0.1, 0], [0.0, 0.18]], "#F48FB1", "#C2185B", 0.03))
sprite("Home_Piggy.Slot", box(0.28, 0.05, "#880E4F", radius=0.02))
sprite("Home_Piggy.ShardL", poly([[-0.55, 0], [0.0, 0], [-0.15, 0.25], [0.05, 0.45], [-0.35, 0.5]],
                                 "#F8BBD0", "#C2185B", 0.04))
sprite("Home_Piggy.ShardR", poly([[0.0, 0], [0.55, 0], [0.4, 0.45], [0.1, 0.35], [0.15, 0.15]],
                                 "#F8BBD0", "#C2185B", 0.04))
sprite("Home_Piggy.Coin", emoji("🪙", 0.28, (0.5, 0.5)))
sprite("Home_Piggy_Whole", comp([("Home_Piggy.Leg", (-0.3, 0)), ("Home_Piggy.Leg", (0.3, 0)),
                                 ("Home_Piggy.Ear", (-0.18, 0.88)), ("Home_Piggy.Body", (0, 0.55)),
                                 ("Home_Piggy.Slot", (0, 0.9)), ("Home_Piggy.Snout", (0.5, 0.5)),
                                 ("Home_Piggy.Eye", (0.3, 0.68))]))
sprite("Home_Piggy_Broken", comp([("Home_Piggy.ShardL", (-0.1, 0)), ("Home_Piggy.ShardR", (0.1, 0)),
                                  ("Home_Piggy.Coin", (-0.55, 0.1)), ("Home_Piggy.Coin", (0.6, 0.12)),
                                  ("Home_Piggy.Coin", (0.0, 0.08)), ("Home_Piggy.Snout", (0.62, 0.35))]))

# The shelf for a hat and a garment: the hat stands on the board, the garment hangs from the rail
# under it, and the lock's plate goes in the top corner.
sprite("Home_Shelves.Back", box(1.8, 2.8, "#FFF8E1", "#8D6E63", 0.05, radius=0.06))
sprite("Home_Shelves.Board", box(1.8, 0.12, "#8D6E63", radius=0.03))
sprite("Home_Shelves.Rail", box(1.5, 0.05, "#9E9E9E", radius=0.02))
sprite("Home_Shelves", comp([("Home_Shelves.Back", (0, 0.1)), ("Home_Shelves.Board", (0, 0.04)),
                             ("Home_Shelves.Rail", (0, -0.16))]))


# Templates ---------------------------------------------------------------------------------------


def drawn(name, spr, pos=(0, 0), order=None, active=True, extra=None):
    """A picture that is only drawn, ordered inside its carrier's group."""
    renderer = {"type": "SpriteRenderer", "sprite": spr}
    if order is not None:
        renderer["sortingOrder"] = order
    o = {"name": name, "id": name, "position": [pos[0], pos[1], 0], "components": [renderer] + (extra or [])}
    if not active:
        o["active"] = False
    return o


def body(name, spr, size, offset, components, children=None, trigger=False, template=None):
    """A sorted, touchable thing: `components` first (its object class), then its sorting group,
    picture, box and sorting order."""
    first = components[0]
    if template and first["type"] not in ("SecretCabinet",):
        first["m_pathPrefab"] = template
    comps = components[:1] + [
        {"type": "SortingGroup"},
        {"type": "SpriteRenderer", "sprite": spr},
        {"type": "BoxCollider2D", "isTrigger": trigger, "size": list(size), "offset": list(offset)},
        {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name},
    ] + components[1:]
    o = {"name": name, "id": name, "position": [0, 0, 0], "components": comps}
    if children:
        o["children"] = children
    return o


def key_hole(name):
    """A key hole plate; its trigger takes the key."""
    return {"name": name, "id": name, "position": [0, 0, 0],
            "components": [{"type": "SpriteRenderer", "sprite": "Home_KeyHole", "sortingOrder": 5},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.7]},
                           {"type": "SecretKeyObj", "_align": ALIGN_CENTER, "_sound": SND_KEYS}]}


def door(name, closed, opened, size, behind, decor=None, door_type="DoorObj"):
    """A door with its switcher (0 closed, 1 open) and tap; `behind` shows while it is open. A
    secret door's tap component is linked, so the key holes a room gives it lock it."""
    door_fields = {"type": door_type, "m_objectType": OBJ_DECO, "_switchableSprite": name,
                   "affectedObjects": [o["id"] for o in behind]}
    if door_type == "DoorSecretObj":
        door_fields["m_Tap2D"] = name
    children = list(behind) + ([decor] if decor else [])
    return body(name, closed, size, (0, size[1] / 2), [
        door_fields,
        {"type": "SwitchableSprite", "_isLooping": True,
         "_switchInfos": {"spriteTarget": name, "data": [{"spritesToSwitch": closed}, {"spritesToSwitch": opened}]}},
        {"type": "Tap2D", "_switchable": name, "_keloGameObject": name, "_sound": SND_CABINET_WOOD},
    ], children)


TEMPLATES[HOME + "Door"] = door(
    "Home_Door", "Home_Door_Closed", "Home_Door_Open", (1.8, 3.6),
    [drawn("Home_Door_Teddy", "Home_Door_Teddy", (0, 1.25), order=10, active=False)],
    decor={"name": "Home_Door_Decor", "position": [0, 0, 0],
           "components": [{"type": "DoorDecor", "decorInDoor": "Home_Door_Flowers"}],
           "children": [drawn("Home_Door_Flowers", "Home_Door_Flowers", (0, 2.55), order=10)]})

TEMPLATES[HOME + "SecretDoor"] = door(
    "Home_SecretDoor", "Home_Door_Secret_Closed", "Home_Door_Secret_Open", (1.3, 2.0),
    [drawn("Home_SecretDoor_Treasure", "Home_Door_Treasure", (0, 0.15), order=10, active=False)],
    door_type="DoorSecretObj")

TEMPLATES[HOME + "KeyHole"] = key_hole("Home_KeyHole")


def movable(name, spr, size, components):
    return body(name, spr, size, (0, 0), components + [{"type": "DragStuff"}], template=HOME + name[len("Home_"):])


TEMPLATES[HOME + "Key"] = movable("Home_Key", "Home_Key", (0.5, 0.5), [{"type": "PlainObj", "m_objectType": OBJ_DECO}])

TEMPLATES[HOME + "SecretCabinet"] = body(
    "Home_SecretCabinet", "Home_Secret_Cabinet", (1.6, 1.2), (0, 0),
    # Where it slides to is the room's to say (a local position, like where it stands).
    [{"type": "SecretCabinet", "_positionTarget": [0, -1.4]}],
    [drawn("Home_SecretCabinet_Gem", "Home_Secret_Gem", (0, 0.62), order=10)])

TEMPLATES[HOME + "SecretFlag"] = movable("Home_SecretFlag", "Home_Secret_Flag", (0.5, 0.7),
                                         [{"type": "SecretFlagObj", "m_objectType": OBJ_DECO}])

TEMPLATES[HOME + "SecretFlagPlace"] = body("Home_SecretFlagPlace", "Home_Secret_Place", (0.6, 0.6), (0, -0.1),
                                           [{"type": "SecretFlagPlace"}], trigger=True)

TEMPLATES[HOME + "Piggy"] = body(
    "Home_Piggy", "Home_Piggy_Whole", (1.2, 1.0), (0, 0.5),
    [{"type": "PiggyObj", "m_objectType": OBJ_DECO, "_switchable": "Home_Piggy"},
     {"type": "SwitchableSprite", "_isLooping": False,
      "_switchInfos": {"spriteTarget": "Home_Piggy",
                       "data": [{"spritesToSwitch": "Home_Piggy_Whole"}, {"spritesToSwitch": "Home_Piggy_Broken"}]}},
     {"type": "Tap2D", "_keloGameObject": "Home_Piggy", "_sound": SND_DROP}])

TEMPLATES[HOME + "Shelves"] = body("Home_Shelves", "Home_Shelves", (1.8, 2.8), (0, 0.1),
                                   [{"type": "ShelvesObj", "m_objectType": OBJ_DECO}], trigger=True)


for prefix in PREFIXES:
    update_sprite_table({k: v for k, v in SPRITES.items() if k.startswith(prefix)}, prefix=prefix)
for path, data in TEMPLATES.items():
    write_json(path + ".json", data)
