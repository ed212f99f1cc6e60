#!/usr/bin/env python3
"""Writes the clinic's templates and their pictures (the "Clinic_" entries of
assets/sprites/sprites.json):

    Prefabs/Clinic/IVRack         the drip stand; a bag let go on its hook hangs there
    Prefabs/Clinic/IVBag          a drip bag, which runs into the patient for six seconds
    Prefabs/Clinic/XrayMachine    the machine's body with the printer slot films come out of
    Prefabs/Clinic/XrayScreen     the screen that slides down over the patient and scans
    Prefabs/Clinic/XrayButton     the machine's start button
    Prefabs/Clinic/XrayDoor       the machine's cupboard door, opened by its key in its key hole
    Prefabs/Clinic/XrayKeyHole    the door's key hole plate
    Prefabs/Clinic/XrayKey        the door's key
    Prefabs/Clinic/Scale          a scale whose needle moves while something is on its plate
    Prefabs/Clinic/MagnifyingGlass a magnifying glass that sparkles when held for two seconds
    Prefabs/Clinic/Cotton         a cotton swab that dabs while held on a face
    Prefabs/Bandages/...          the bandages (the food machine's bandage mode makes these too)
    Prefabs/Decos/XrayFilm_...    the films the screen prints, two for each result

and the ClinicLab scene to try them in, wired as a room wires them (assets/scenes/ClinicLab.json).

A room wires them, since a template's inner objects cannot be set from outside: the rack's
"IVTransfusion" gets the bed ("_clinicBed", a bed of Prefabs/Home/) the patient lies on; the
screen gets "_surfaceCheck" (the same bed) and "_xrayFilmTarget" (the machine's
"Clinic_XrayMachine_Printer" or any point); the door gets "m_SecretKeyObj" (its key holes, each
placed with "m_KeyObject", a key). Every placed thing gets a name of its own: names are save keys.

Run again after any change; never edit its outputs by hand."""
from assetlib import backdrop, box, circle, comp, ellipse, emoji, from_template, poly, thing, update_sprite_table, write_json

CLINIC = "Prefabs/Clinic/"
BANDAGES = "Prefabs/Bandages/"
DECOS = "Prefabs/Decos/"
P = "Clinic_"
SPRITES = {}
TEMPLATES = {}

# Kinds and sounds, as the game numbers them.
OBJ_DECO, OBJ_IVBAG, OBJ_BANDAGE, OBJ_COTTON = 8, 59, 58, 60
SND_KEYS = 42
Q_USE_XRAY, Q_TRANSFUSE_IV = 123, 126
ALIGN_CENTER = 3
# The body parts of every character a bandage sticks to (their colliders' names).
BODY_PARTS = ["Face", "LeftHand", "RightHand", "Clothes", "Shoes"]
TRANSFUSE_SECONDS = 6.0


def sprite(name, entry):
    SPRITES[P + name] = entry
    return P + name


# Pictures ----------------------------------------------------------------------------------------

STEEL, STEEL_DARK = "#CFD8DC", "#607D8B"

sprite("IVRack.Pole", box(0.1, 3.3, STEEL, STEEL_DARK, 0.02, pivot=(0.5, 0)))
sprite("IVRack.Arm", box(0.7, 0.08, STEEL, STEEL_DARK, 0.02))
sprite("IVRack.Hook", circle(0.14, "#FFFFFF", STEEL_DARK, 0.03))
sprite("IVRack.Foot", box(0.9, 0.12, STEEL_DARK, radius=0.05, pivot=(0.5, 0)))
sprite("IVRack.Wheel", circle(0.14, "#37474F"))
sprite("IVRack", comp([("Clinic_IVRack.Wheel", (-0.4, 0.07)), ("Clinic_IVRack.Wheel", (0.4, 0.07)),
                       ("Clinic_IVRack.Foot", (0, 0.1)), ("Clinic_IVRack.Pole", (0, 0.1)),
                       ("Clinic_IVRack.Arm", (0.3, 3.3)), ("Clinic_IVRack.Hook", (0.6, 3.22))]))

sprite("IVBag.Bag", box(0.6, 0.8, "#E3F2FD", "#90A4AE", 0.03, radius=0.12, pivot=(0.5, 0)))
sprite("IVBag.Tube", box(0.04, 0.5, "#B0BEC5", pivot=(0.5, 1)))
for look, level in (("Full", 0.62), ("Half", 0.36), ("Low", 0.12)):
    sprite("IVBag.Liquid" + look, box(0.5, level, "#EF5350", radius=0.08, pivot=(0.5, 0)))
    sprite("IVBag_" + look, comp([("Clinic_IVBag.Tube", (0, 0.05)), ("Clinic_IVBag.Bag", (0, 0.05)),
                                  ("Clinic_IVBag.Liquid" + look, (0, 0.1)),
                                  ("Clinic_IVBag.Cross", (0, 0.62))]))
sprite("IVBag.Cross", emoji("➕", 0.18, (0.5, 0.5)))
sprite("Sparkle", emoji("✨", 0.4, (0.5, 0.5)))

sprite("Xray.Body", box(2.4, 4.6, "#ECEFF1", STEEL_DARK, 0.05, radius=0.12, pivot=(0.5, 0)))
sprite("Xray.Slot", box(1.0, 0.1, "#37474F", radius=0.04))
sprite("Xray.Light", circle(0.16, "#66BB6A", "#2E7D32", 0.03))
sprite("XrayMachine", comp([("Clinic_Xray.Body", (0, 0)), ("Clinic_Xray.Slot", (0, 1.0)),
                            ("Clinic_Xray.Light", (0.8, 4.2))]))
sprite("Xray.Frame", box(2.0, 1.4, "#455A64", "#263238", 0.05, radius=0.1))
sprite("Xray.Glass", box(1.8, 1.2, "#102027", radius=0.06))
sprite("Xray.GlassIdle", box(1.8, 1.2, "#37474F", radius=0.06))
sprite("Xray.Beam", box(1.6, 0.12, "#80DEEA", radius=0.05))
sprite("Xray.Bone", box(0.16, 0.7, "#FFFFFF", radius=0.07))
sprite("Xray.Rib", box(1.0, 0.07, "#FFFFFF", radius=0.03))
sprite("Xray.Skull", ellipse(0.7, 0.8, "#FFFFFF"))
sprite("Xray.Eye", circle(0.16, "#102027"))
sprite("Xray.Crack", poly([[-0.1, 0.1], [0.05, 0.0], [-0.02, -0.04], [0.1, -0.12], [-0.04, -0.02], [0.02, 0.02]], "#EF5350"))
sprite("Xray.Heart", emoji("❤️", 0.3, (0.5, 0.5)))
sprite("Xray.Tooth", emoji("🦷", 0.25, (0.5, 0.5)))
HAND = [("Clinic_Xray.Bone", (-0.3, -0.1)), ("Clinic_Xray.Bone", (-0.1, 0.0)), ("Clinic_Xray.Bone", (0.1, 0.0)),
        ("Clinic_Xray.Bone", (0.3, -0.1))]
CHEST = [("Clinic_Xray.Rib", (0, 0.3)), ("Clinic_Xray.Rib", (0, 0.05)), ("Clinic_Xray.Rib", (0, -0.2)),
         ("Clinic_Xray.Bone", (0, 0.05))]
SKULL = [("Clinic_Xray.Skull", (0, 0)), ("Clinic_Xray.Eye", (-0.15, 0.05)), ("Clinic_Xray.Eye", (0.15, 0.05))]
RESULTS = {"Hand": (HAND, HAND + [("Clinic_Xray.Crack", (-0.1, 0.05))]),
           "Chest": (CHEST, CHEST + [("Clinic_Xray.Heart", (0.2, 0.0))]),
           "Skull": (SKULL, SKULL + [("Clinic_Xray.Tooth", (0, -0.3))])}
for result, (usual, other) in RESULTS.items():
    sprite("XrayScreen_" + result, comp([("Clinic_Xray.Frame", (0, 0)), ("Clinic_Xray.Glass", (0, 0))] + usual))
    sprite("XrayFilm.Sheet", box(0.9, 1.1, "#263238", "#90A4AE", 0.03, radius=0.05))
    sprite("XrayFilm_" + result, comp([("Clinic_XrayFilm.Sheet", (0, 0))] + [(s, (o[0] * 0.8, o[1] * 0.8))
                                                                              for s, o in usual]))
    sprite("XrayFilm_" + result + "Other", comp([("Clinic_XrayFilm.Sheet", (0, 0))] +
                                                [(s, (o[0] * 0.8, o[1] * 0.8)) for s, o in other]))
sprite("XrayScreen_Scanning", comp([("Clinic_Xray.Frame", (0, 0)), ("Clinic_Xray.Glass", (0, 0)),
                                    ("Clinic_Xray.Beam", (0, 0.2)), ("Clinic_Xray.Beam", (0, -0.2))]))
sprite("XrayScreen_Idle", comp([("Clinic_Xray.Frame", (0, 0)), ("Clinic_Xray.GlassIdle", (0, 0))]))
sprite("XrayButton", comp([("Clinic_XrayButton.Base", (0, 0)), ("Clinic_XrayButton.Top", (0, 0.04))]))
sprite("XrayButton.Base", circle(0.5, "#B0BEC5", "#455A64", 0.04))
sprite("XrayButton.Top", circle(0.36, "#E53935", "#B71C1C", 0.03))
sprite("XrayDoor_Closed", box(1.8, 1.6, "#90A4AE", "#455A64", 0.05, radius=0.08, pivot=(0.5, 0)))
sprite("XrayDoor.Inside", box(1.8, 1.6, "#37474F", "#263238", 0.05, radius=0.08, pivot=(0.5, 0)))
sprite("XrayDoor.Swung", poly([[0, 0], [0.4, -0.2], [0.4, 1.75], [0, 1.6]], "#90A4AE", "#455A64"))
sprite("XrayDoor_Open", comp([("Clinic_XrayDoor.Inside", (0, 0)), ("Clinic_XrayDoor.Swung", (-0.9, 0))]))
sprite("XrayDoor_Prize", emoji("🧸", 0.8))
sprite("XrayKeyHole", comp([("Clinic_XrayKeyHole.Plate", (0, 0)), ("Clinic_XrayKeyHole.Hole", (0, 0.02))]))
sprite("XrayKeyHole.Plate", box(0.42, 0.62, "#B3E5FC", "#0277BD", 0.03, radius=0.1))
sprite("XrayKeyHole.Hole", poly([[-0.06, -0.16], [0.06, -0.16], [0.035, 0.0], [0.07, 0.06], [0.0, 0.13],
                                 [-0.07, 0.06], [-0.035, 0.0]], "#01579B"))
sprite("XrayKey", emoji("🔑", 0.6, (0.5, 0.5)))

sprite("Scale.Body", box(1.4, 0.5, "#FFFFFF", "#78909C", 0.04, radius=0.12, pivot=(0.5, 0)))
sprite("Scale.Dial", circle(0.34, "#FFF8E1", "#78909C", 0.03))
sprite("Scale.Plate", box(1.5, 0.1, "#B0BEC5", "#607D8B", 0.02, radius=0.04))
sprite("Scale", comp([("Clinic_Scale.Body", (0, 0)), ("Clinic_Scale.Plate", (0, 0.52)),
                      ("Clinic_Scale.Dial", (0, 0.25))]))
sprite("Scale_Needle", box(0.03, 0.14, "#E53935", pivot=(0.5, 0)))
sprite("MagnifyingGlass", emoji("🔍", 0.7, (0.5, 0.5)))
sprite("Cotton.Stick", box(0.6, 0.05, "#FFFFFF", "#B0BEC5", 0.01, radius=0.02))
sprite("Cotton.Tip", ellipse(0.16, 0.12, "#FFFFFF", "#CFD8DC", 0.02))
sprite("Cotton", comp([("Clinic_Cotton.Stick", (0, 0)), ("Clinic_Cotton.Tip", (-0.3, 0)),
                       ("Clinic_Cotton.Tip", (0.3, 0))]))
sprite("Bandage_Plaster", emoji("🩹", 0.5, (0.5, 0.5)))
sprite("Bandage_Roll.Roll", box(0.5, 0.22, "#FFFFFF", "#BDBDBD", 0.02, radius=0.06))
sprite("Bandage_Roll.Cross", emoji("➕", 0.14, (0.5, 0.5)))
sprite("Bandage_Roll", comp([("Clinic_Bandage_Roll.Roll", (0, 0)), ("Clinic_Bandage_Roll.Cross", (0, 0))]))
sprite("Bandage_Star", comp([("Clinic_Bandage_Roll.Roll", (0, 0)), ("Clinic_Bandage_Star.Star", (0, 0))]))
sprite("Bandage_Star.Star", emoji("⭐", 0.16, (0.5, 0.5)))


# Templates ---------------------------------------------------------------------------------------


def sparkle(name, at, loop=False):
    """A burst of sparkles, or with `loop` a sparkling that goes on until stopped."""
    return {"name": name, "id": name, "position": [at[0], at[1], 0],
            "components": [{"type": "ParticleSystem", "sprite": P + "Sparkle", "rate": 8 if loop else 0,
                            "burst": 6,
                            "lifetime": 0.7, "speed": [0.6, 1.2], "direction": 90, "spread": 160, "gravity": 0,
                            "startSize": 0.4, "endSize": 0.1, "loop": loop, "playOnAwake": False,
                            "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def steps(name, states, target=None):
    """An animator with `states` (name, index, loop, length, frames, keys, events, next) and the
    playable animation that steps it."""
    out = []
    for s in states:
        st = {"name": s[0], "index": s[1], "loop": s[2], "length": s[3]}
        for key, value in zip(("frames", "keys", "events", "next"), s[4:]):
            if value:
                st[key] = value
        if target:
            st["target"] = target
        out.append(st)
    return [{"type": "Animator", "states": out, "default": states[0][0]},
            {"type": "PlayableAnim", "_animator": name, "_stateCount": len(states)}]


def area(name, size, offset, layer):
    return {"name": name, "id": name, "layer": layer,
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": list(size), "offset": list(offset)}]}


def trigger(size, offset=(0, 0)):
    return {"type": "BoxCollider2D", "isTrigger": True, "size": list(size), "offset": list(offset)}


# The drip: the bag's bottom hangs at the bottom of the hook area, under the arm's hook.
rack = thing("Clinic_IVRack", (0, 0), P + "IVRack", (0.5, 3.4),
             {"type": "IVRackObj", "_collider": "Clinic_IVRack_Hook", "_ivTransfusion": "Clinic_IVRack",
              "m_pathPrefab": CLINIC + "IVRack"},
             drag=False, children=[area("Clinic_IVRack_Hook", (1.0, 1.25), (0.6, 2.975), "TriggerAreaOfObject_Above")],
             extra=[{"type": "IVTransfusion", "_ivRack": "Clinic_IVRack"}])
TEMPLATES[CLINIC + "IVRack"] = rack

frames = [{"time": 0, "sprite": P + "IVBag_Full"}, {"time": TRANSFUSE_SECONDS / 3, "sprite": P + "IVBag_Half"},
          {"time": 2 * TRANSFUSE_SECONDS / 3, "sprite": P + "IVBag_Low"}]
TEMPLATES[CLINIC + "IVBag"] = thing(
    "Clinic_IVBag", (0, 0), P + "IVBag_Full", (0.6, 0.85),
    {"type": "IVBagObj", "_transfusionAnim": "Clinic_IVBag", "_cleanPS": "Clinic_IVBag_Sparkle",
     "m_questIdentity": Q_TRANSFUSE_IV, "m_pathPrefab": CLINIC + "IVBag"},
    offset=(0, 0.475), children=[sparkle("Clinic_IVBag_Sparkle", (0, 0.5))],
    extra=steps("Clinic_IVBag", [
        ("Idle", 0, True, 1.0, [{"time": 0, "sprite": P + "IVBag_Full"}]),
        ("Transfusing", 1, False, TRANSFUSE_SECONDS, frames, None,
         [{"time": TRANSFUSE_SECONDS, "name": "OnTranfuseComplete"}], "Idle")]))

# The x-ray machine: its body, the screen sliding on its front, the button and the door.
TEMPLATES[CLINIC + "XrayMachine"] = {
    "name": "Clinic_XrayMachine", "id": "Clinic_XrayMachine", "position": [0, 0, 0],
    "components": [{"type": "SpriteRenderer", "sprite": P + "XrayMachine", "sortingOrder": -100}],
    "children": [{"name": "Clinic_XrayMachine_Printer", "id": "Clinic_XrayMachine_Printer",
                  "position": [0, 0.9, 0], "components": []}]}

results = list(RESULTS)
screen_looks = [P + "XrayScreen_" + r for r in results] + [P + "XrayScreen_Scanning", P + "XrayScreen_Idle"]
films = []
for r in results:
    films += [DECOS + "XrayFilm_" + r, DECOS + "XrayFilm_" + r + "Other"]
TEMPLATES[CLINIC + "XrayScreen"] = thing(
    "Clinic_XrayScreen", (0, 0), P + "XrayScreen_Idle", (2.0, 1.4),
    {"type": "XrayMachineScreenObj", "switchableSprite": "Clinic_XrayScreen", "_xrayFilm": films,
     "m_questIdentity": Q_USE_XRAY, "m_pathPrefab": CLINIC + "XrayScreen"},
    offset=(0, 0), drag=False,
    extra=[{"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Clinic_XrayScreen",
                                                          "data": [{"spritesToSwitch": s} for s in screen_looks]}},
           {"type": "Touch2D", "_keloGameObject": "Clinic_XrayScreen"}])

TEMPLATES[CLINIC + "XrayButton"] = thing(
    "Clinic_XrayButton", (0, 0), P + "XrayButton", (0.5, 0.5), {"type": "XrayMachineBtn"}, offset=(0, 0),
    drag=False, extra=[{"type": "Touch2D", "_keloGameObject": "Clinic_XrayButton"}])

TEMPLATES[CLINIC + "XrayDoor"] = thing(
    "Clinic_XrayDoor", (0, 0), P + "XrayDoor_Closed", (1.8, 1.6),
    {"type": "DoorXrayMachineObj", "m_objectType": OBJ_DECO, "_switchableSprite": "Clinic_XrayDoor",
     "affectedObjects": ["Clinic_XrayDoor_Prize"]},
    drag=False,
    children=[{"name": "Clinic_XrayDoor_Prize", "id": "Clinic_XrayDoor_Prize", "position": [0, 0.3, 0],
               "active": False, "components": [{"type": "SpriteRenderer", "sprite": P + "XrayDoor_Prize",
                                                 "sortingOrder": 10}]}],
    extra=[{"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Clinic_XrayDoor", "data": [
        {"spritesToSwitch": P + "XrayDoor_Closed"}, {"spritesToSwitch": P + "XrayDoor_Open"}]}}])

TEMPLATES[CLINIC + "XrayKeyHole"] = {
    "name": "Clinic_XrayKeyHole", "id": "Clinic_XrayKeyHole", "position": [0, 0, 0],
    "components": [{"type": "SpriteRenderer", "sprite": P + "XrayKeyHole", "sortingOrder": 5},
                   {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.7]},
                   {"type": "SecretKeyObj", "_align": ALIGN_CENTER, "_sound": SND_KEYS}]}
TEMPLATES[CLINIC + "XrayKey"] = thing("Clinic_XrayKey", (0, 0), P + "XrayKey", (0.5, 0.5),
                                      {"type": "PlainObj", "m_objectType": OBJ_DECO, "m_pathPrefab": CLINIC + "XrayKey"},
                                      offset=(0, 0))

for r in results:
    for film in ("XrayFilm_" + r, "XrayFilm_" + r + "Other"):
        TEMPLATES[DECOS + film] = thing(film, (0, 0), P + film, (0.9, 1.1),
                                        {"type": "PlainObj", "m_objectType": OBJ_DECO, "m_pathPrefab": DECOS + film},
                                        offset=(0, 0))

# The smaller tools.
for name, look, size in (("Bandage_Plaster", "Bandage_Plaster", (0.5, 0.3)), ("Bandage_Roll", "Bandage_Roll", (0.5, 0.22)),
                         ("Bandage_Star", "Bandage_Star", (0.5, 0.22))):
    TEMPLATES[BANDAGES + name] = thing(
        name, (0, 0), P + look, size,
        {"type": "BandageObj", "m_objectType": OBJ_BANDAGE, "attachToBone": BODY_PARTS,
         "_objectAmount": {"name": "Bandages", "m_maxAmount": 6}, "m_pathPrefab": BANDAGES + name},
        offset=(0, 0), trigger=trigger(size))

needle = {"name": "Clinic_Scale_Needle", "id": "Clinic_Scale_Needle", "position": [0, 0.2, 0],
          "components": [{"type": "SpriteRenderer", "sprite": P + "Scale_Needle", "sortingOrder": 2}]}
plate = {"name": "Clinic_Scale_Plate", "id": "Clinic_Scale_Plate", "layer": "FlatSurfaceOfObject",
         "position": [0, 0.57, 0],
         "components": [{"type": "BoxCollider2D", "size": [1.5, 0.2], "offset": [0, -0.1]},
                        {"type": "ObjectSurface", "_keloGameObject": "Clinic_Scale"}]}
TEMPLATES[CLINIC + "Scale"] = thing(
    "Clinic_Scale", (0, 0), P + "Scale", (1.4, 0.57),
    {"type": "ScaleObj", "_surface": "Clinic_Scale_Plate", "_playableAnim": "Clinic_Scale",
     "m_pathPrefab": CLINIC + "Scale"},
    drag=False,
    children=[needle, plate, area("Clinic_Scale_Above", (1.5, 2.0), (0, 1.5), "TriggerAreaOfObject_Above")],
    extra=steps("Clinic_Scale", [
        ("Rest", 0, True, 1.0, None, [{"time": 0, "rotationZ": 60}]),
        ("Weigh", 1, True, 1.6, None, [{"time": 0, "rotationZ": 60}, {"time": 0.6, "rotationZ": -20},
                                       {"time": 1.1, "rotationZ": -5}, {"time": 1.6, "rotationZ": -20}])],
        target="Clinic_Scale_Needle"))

TEMPLATES[CLINIC + "MagnifyingGlass"] = thing(
    "Clinic_MagnifyingGlass", (0, 0), P + "MagnifyingGlass", (0.7, 0.7),
    {"type": "MagnifyingGlassObj", "m_objectType": OBJ_DECO, "_playPS": "Clinic_MagnifyingGlass_Sparkle",
     "m_pathPrefab": CLINIC + "MagnifyingGlass"},
    offset=(0, 0), children=[sparkle("Clinic_MagnifyingGlass_Sparkle", (0.1, 0.1), loop=True)],
    extra=[{"type": "Tap2D", "_keloGameObject": "Clinic_MagnifyingGlass"}])

TEMPLATES[CLINIC + "Cotton"] = thing(
    "Clinic_Cotton", (0, 0), P + "Cotton", (0.75, 0.2),
    {"type": "ToolCottonObj", "m_objectType": OBJ_COTTON, "playableAnim": "Clinic_Cotton",
     "m_pathPrefab": CLINIC + "Cotton"},
    offset=(0, 0), trigger=trigger((0.75, 0.2)),
    extra=steps("Clinic_Cotton", [
        ("Still", 0, True, 1.0, None, [{"time": 0, "rotationZ": 0}]),
        ("Dab", 1, True, 0.4, None, [{"time": 0, "rotationZ": -15}, {"time": 0.2, "rotationZ": 15},
                                     {"time": 0.4, "rotationZ": -15}])]))

# The lab: a bed with the drip beside it and the x-ray machine over it, the tools on the floor, and
# the x-ray door with its key hole above and its key at the far left.
sprite("Lab_Wall", box(30, 8, "#E0F7FA", pivot=(0.5, 0.5)))
sprite("Lab_Floor", box(30, 2.4, "#D7CCC8", pivot=(0.5, 0.5)))
L = "ClinicLab_"
lab = {"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#E0F7FA"}]},
    {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": False}]},
    {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
    {"name": "ReferrenceObjsManager", "components": [{"type": "ReferrenceObjsManager"}]},
    {"name": "AudioManager", "components": [{"type": "AudioManager", "dontDestroy": True}]},
    backdrop("Wall", (0, 1.4), P + "Lab_Wall", -31000),
    {"name": "Floor", "layer": "Floor", "position": [0, -2.6, 0],
     "components": [{"type": "BoxCollider2D", "size": [30, 2.4], "offset": [0, -1.2]},
                    {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
     "children": [backdrop("Floor_Back", (0, -1.2), P + "Lab_Floor", -30980)]},
    from_template(CLINIC + "XrayMachine", L + "Xray", (-4, -2.6)),
    from_template("Prefabs/Home/BedRight", L + "Bed", (-4, -3.4)),
    from_template(CLINIC + "IVRack", L + "Rack", (-1.2, -3.4), [{"type": "IVTransfusion", "_clinicBed": L + "Bed"}]),
    from_template(CLINIC + "IVBag", L + "Bag", (1.0, -3.4)),
    from_template(CLINIC + "XrayScreen", L + "Screen", (-4, 2.8),
                  [{"type": "XrayMachineScreenObj", "_surfaceCheck": L + "Bed",
                    "_xrayFilmTarget": L + "Xray/Clinic_XrayMachine_Printer"}]),
    from_template(CLINIC + "XrayButton", L + "Button", (-2.2, 1.0)),
    from_template(CLINIC + "Scale", L + "Scale", (3.0, -3.6)),
    from_template(CLINIC + "MagnifyingGlass", L + "Glass", (4.5, -3.4)),
    from_template(CLINIC + "Cotton", L + "Cotton", (5.2, -3.4)),
    from_template(BANDAGES + "Bandage_Plaster", L + "Plaster", (2.0, -3.5)),
    from_template("Prefabs/Characters/Girl", L + "Girl", (6.5, -4.2)),
    from_template(CLINIC + "XrayDoor", L + "Door", (7.5, -1.0),
                  [{"type": "DoorXrayMachineObj", "m_SecretKeyObj": [L + "KeyHole"]}]),
    from_template(CLINIC + "XrayKeyHole", L + "KeyHole", (7.5, 1.4), [{"type": "SecretKeyObj", "m_KeyObject": L + "Key"}]),
    from_template(CLINIC + "XrayKey", L + "Key", (-7.5, -3.5)),
]}

update_sprite_table(SPRITES, prefix=P)
for path, data in TEMPLATES.items():
    write_json(path + ".json", data)
write_json("scenes/ClinicLab.json", lab)
