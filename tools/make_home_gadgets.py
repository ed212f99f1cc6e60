#!/usr/bin/env python3
"""Writes the home's music and gadget templates with their pictures: a radio, a disco corner (a
switch stepping through the light levels, its ball and the dance floor in front of it), a dance rug
a room links to its radio, a landline and a mobile phone, a camera and the photos it prints, a
book, a guitar, a power switch, a vase that may be thrown away, a bottle on display and the
school things a pupil carries about (pencils, crayons, a ruler, a set square, an eraser, a
notebook, a school bag, a desk clock, an abacus, scissors). A room places them from
"Prefabs/Home/..."; the photos live under "Prefabs/Decos/"."""
from assetlib import box, circle, emoji, update_sprite_table, write_json

HOME = "Prefabs/Home/"
PHOTOS = "Prefabs/Decos/"
SPRITE_PREFIX = "Home_Gadget_"
P = SPRITE_PREFIX

OBJ_NONE, OBJ_DECO, OBJ_CAMERA = 0, 8, 53
SND_TAP, SND_RADIO, SND_SWITCH = 2, 48, 27   # AudioManager.Sounds: Tap, Radio, Button_machines
Q_DISCO = 46                                 # TurnOnDiscoBall

# The disco switch's pictures, one a level: off, the first and the second dance music.
DISCO_LEVELS = [("Off", "#555555"), ("One", "#FF4FA3"), ("Two", "#4FC3FF")]
# The camera prints photos Deco_Pic4 .. Deco_Pic8 (the default draws 4 to 7).
PHOTO_PICS = [(4, "🐱", "#FFE0B2"), (5, "🌈", "#BBDEFB"), (6, "🏠", "#C8E6C9"), (7, "🌻", "#FFF9C4"),
              (8, "🎈", "#F8BBD0")]


# School things: picture (a glyph, or a drawn entry), its size, and the box a finger takes it by.
SCHOOL_THINGS = {
    "School_Pencil": ("✏️", 0.55, (0.5, 0.5)),
    "School_Crayon": ("🖍️", 0.55, (0.5, 0.5)),
    "School_Ruler": ("📏", 0.6, (0.6, 0.6)),
    "School_SetSquare": ("📐", 0.6, (0.6, 0.6)),
    "School_Eraser": (box(0.42, 0.22, "#F48FB1", "#AD1457", width=0.03, radius=0.05, pivot=(0.5, 0)), 0,
                      (0.42, 0.22)),
    "School_Notebook": ("📓", 0.6, (0.6, 0.6)),
    "School_Bag": ("🎒", 0.9, (0.8, 0.9)),
    "School_Clock": ("⏰", 0.6, (0.6, 0.6)),
    "School_Abacus": ("🧮", 0.7, (0.7, 0.7)),
    "School_Scissors": ("✂️", 0.5, (0.5, 0.5)),
}


def r3(v):
    return round(v, 3)


def sprites():
    s = {}
    s[P + "Radio"] = {"parts": [{"sprite": "Radio", "offset": [0, 0]}]}
    for name, light in DISCO_LEVELS:
        s[P + "DiscoSwitch.Light_" + name] = circle(0.22, light, "#222222")
        s[P + "DiscoSwitch_" + name] = {"parts": [
            {"sprite": P + "DiscoSwitch.Plate", "offset": [0, 0]},
            {"sprite": P + "DiscoSwitch.Light_" + name, "offset": [0, 0.32]}], "pivot": [0.5, 0]}
    s[P + "DiscoSwitch.Plate"] = box(0.5, 0.7, "#EEEEEE", "#666666", width=0.04, radius=0.08, pivot=(0.5, 0))
    s[P + "DiscoBall"] = emoji("🪩", 1.0, pivot=(0.5, 0.5))
    s[P + "DiscoBall.String"] = box(0.04, 1.2, "#999999", pivot=(0.5, 0))
    s[P + "DanceFloor"] = box(3.0, 0.9, "#6A1B9A80", "#4A148C", width=0.04, radius=0.2)
    s[P + "Phone_Landline"] = emoji("☎️", 0.9)
    s[P + "Phone_Mobile_Off"] = box(0.45, 0.8, "#263238", "#111111", width=0.04, radius=0.08, pivot=(0.5, 0))
    s[P + "Phone.Screen"] = box(0.35, 0.6, "#4FC3F7", radius=0.04)
    s[P + "Phone_Mobile_On"] = {"parts": [{"sprite": P + "Phone_Mobile_Off", "offset": [0, 0]},
                                          {"sprite": P + "Phone.Screen", "offset": [0, 0.4]}], "pivot": [0.5, 0]}
    s[P + "Camera"] = emoji("📷", 0.9)
    s[P + "Book_Closed"] = emoji("📕", 0.7)
    s[P + "Book_Open"] = emoji("📖", 0.8)
    s[P + "Guitar"] = emoji("🎸", 1.2)
    s[P + "PowerSwitch.Plate"] = box(0.5, 0.7, "#FAFAFA", "#777777", width=0.04, radius=0.06, pivot=(0.5, 0))
    for name, y, fill in (("Off", 0.2, "#B0BEC5"), ("On", 0.45, "#66BB6A")):
        s[P + "PowerSwitch.Key_" + name] = box(0.2, 0.22, fill, "#555555", width=0.03, radius=0.04)
        s[P + "PowerSwitch_" + name] = {"parts": [
            {"sprite": P + "PowerSwitch.Plate", "offset": [0, 0]},
            {"sprite": P + "PowerSwitch.Key_" + name, "offset": [0, y]}], "pivot": [0.5, 0]}
    s[P + "Vase"] = emoji("🏺", 0.8)
    s[P + "Bottle"] = emoji("🍾", 0.9)
    for name, (glyph, size, _) in SCHOOL_THINGS.items():
        s[P + name] = glyph if isinstance(glyph, dict) else emoji(glyph, size)
    s[P + "Bubble"] = circle(0.14, "#FFFFFFA0", "#90CAF9")
    s[P + "Photo.Frame"] = box(0.8, 0.9, "#FFFFFF", "#9E9E9E", width=0.03, pivot=(0.5, 1.0))
    for n, ch, back in PHOTO_PICS:
        s[P + "Photo.Back_%d" % n] = box(0.66, 0.6, back, pivot=(0.5, 1.0))
        s[P + "Photo.Glyph_%d" % n] = emoji(ch, 0.45, pivot=(0.5, 1.0))
        s[P + "Pic%d" % n] = {"parts": [
            {"sprite": P + "Photo.Frame", "offset": [0, 0]},
            {"sprite": P + "Photo.Back_%d" % n, "offset": [0, -0.07]},
            {"sprite": P + "Photo.Glyph_%d" % n, "offset": [0, -0.14]}], "pivot": [0.5, 1.0]}
    return s


def animators():
    turning = [{"time": t / 4, "scale": [1, 1, 1], "rotationZ": -90 * t} for t in range(5)]
    write_json("animators/Home_Gadget_DiscoBall.json", {"states": [
        {"name": "Still", "index": 0, "loop": True, "length": 1.0,
         "keys": [{"time": 0, "scale": [1, 1, 1], "rotationZ": 0}]},
        {"name": "Turning", "index": 1, "loop": True, "length": 1.0, "keys": turning}], "default": "Still"})
    write_json("animators/Home_Gadget_Camera.json", {"states": [
        {"name": "Idle", "index": 0, "loop": True, "length": 1.0,
         "keys": [{"time": 0, "scale": [1, 1, 1], "rotationZ": 0}]},
        {"name": "Flash", "index": 1, "loop": False, "length": 0.3,
         "keys": [{"time": 0, "scale": [1, 1, 1], "rotationZ": 0}, {"time": 0.1, "scale": [1.15, 1.15, 1], "rotationZ": 0},
                  {"time": 0.3, "scale": [1, 1, 1], "rotationZ": 0}]}], "default": "Idle"})


def node(name, pos, body, sprite, size, offset=None, extra=None, children=None, drag=True, order=None):
    """A drawn, sorted, touchable thing: `body` is its object component."""
    offset = offset if offset is not None else (0, size[1] / 2)
    renderer = {"type": "SpriteRenderer", "sprite": sprite}
    if order is not None:
        renderer["sortingOrder"] = order
    comps = [body, {"type": "SortingGroup"}, renderer,
             {"type": "BoxCollider2D", "size": [r3(size[0]), r3(size[1])], "offset": [r3(offset[0]), r3(offset[1])]},
             {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name}]
    comps += extra or []
    if drag:
        comps.append({"type": "DragStuff"})
    o = {"name": name, "id": name, "position": [r3(pos[0]), r3(pos[1]), 0], "components": comps}
    if children:
        o["children"] = children
    return o


def switcher(name, sprites_):
    return {"type": "SwitchableSprite", "_isLooping": True,
            "_switchInfos": {"spriteTarget": name, "data": [{"spritesToSwitch": sp} for sp in sprites_]}}


def radio(name="Radio"):
    """Tapped, it plays its music with notes rising, or goes quiet; a room sets its quest and picture."""
    notes = name + "_Notes"
    return node(name, (0, 0), {"type": "RadioObj", "m_objectType": OBJ_NONE, "m_pathPrefab": HOME + "Radio",
                               "_playableAnim": name, "_sound": SND_RADIO, "_notes": notes},
                P + "Radio", (1.6, 1.3), drag=False,
                extra=[{"type": "Animator", "controller": "animators/Radio.json"},
                       {"type": "PlayableAnim", "_animator": name, "_stateCount": 2},
                       {"type": "Tap2D", "_keloGameObject": name, "_sound": SND_TAP}],
                children=[{"name": notes, "id": notes, "position": [0, 1.5, 0],
                           "components": [{"type": "ParticleSystem", "sprite": "Note", "rate": 2.5, "lifetime": 2.2,
                                           "speed": [0.6, 1.0], "direction": 90, "spread": 70, "gravity": 0,
                                           "startSize": 1.0, "endSize": 0.6, "loop": True, "playOnAwake": False,
                                           "sortingOrder": 30500}]}])


def dance_rug(name="DanceRug"):
    """A rug on which characters standing free dance while the music a room links to plays."""
    return {"name": name, "id": name, "position": [0, 0, 0],
            "components": [{"type": "SpriteRenderer", "sprite": "DanceRug", "sortingOrder": -30900},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [2.6, 0.9]},
                           {"type": "DancingArea"}]}


def disco_corner(name="DiscoCorner"):
    """The switch on the wall, the ball hanging above the floor and the floor, linked together."""
    switch, ball, floor = name + "_Switch", name + "_Ball", name + "_Floor"
    levels = [P + "DiscoSwitch_" + n for n, _ in DISCO_LEVELS]
    switch_node = node(switch, (-2.0, 1.0), {"type": "DiscoBallControllerObj", "m_objectType": OBJ_DECO,
                                             "m_questIdentity": Q_DISCO,
                                             "_switchableSprite": switch, "_discoBallObj": ball},
                       levels[0], (0.5, 0.7), drag=False,
                       extra=[switcher(switch, levels), {"type": "Tap2D", "_keloGameObject": switch, "_sound": SND_SWITCH}])
    ball_node = {"name": ball, "id": ball, "position": [0, 4.0, 0],
                 "components": [{"type": "DiscoBallObj", "m_objectType": OBJ_DECO, "_playableAnim": ball},
                                {"type": "SpriteRenderer", "sprite": P + "DiscoBall", "sortingOrder": 200},
                                {"type": "Animator", "controller": "animators/Home_Gadget_DiscoBall.json"},
                                {"type": "PlayableAnim", "_animator": ball, "_stateCount": 2}]}
    # The string stays still while the ball turns on it.
    string_node = {"name": ball + "_String", "position": [0, 4.45, 0],
                   "components": [{"type": "SpriteRenderer", "sprite": P + "DiscoBall.String", "sortingOrder": 199}]}
    floor_node = {"name": floor, "id": floor, "position": [0, 0, 0],
                  "components": [{"type": "SpriteRenderer", "sprite": P + "DanceFloor", "sortingOrder": -30900},
                                 {"type": "BoxCollider2D", "isTrigger": True, "size": [3.0, 0.9]},
                                 {"type": "DancingArea", "_discoController": switch}]}
    return {"name": name, "id": name, "position": [0, 0, 0], "children": [floor_node, string_node, ball_node, switch_node]}


def phone(landline):
    name = "Phone_Landline" if landline else "Phone_Mobile"
    body = {"type": "PhoneObj", "m_objectType": OBJ_DECO, "m_pathPrefab": HOME + name, "isLandline": landline}
    if landline:
        # Picked up it talks; put down it hangs up.
        return node(name, (0, 0), body, P + "Phone_Landline", (0.9, 0.8))
    # A tap lights the screen or puts it out; it talks while the screen is on.
    screens = [P + "Phone_Mobile_Off", P + "Phone_Mobile_On"]
    body["_switchable"] = name
    return node(name, (0, 0), body, screens[0], (0.45, 0.8),
                extra=[switcher(name, screens), {"type": "Tap2D", "_switchable": name, "_keloGameObject": name}])


def camera(name="Camera"):
    """Dragged against a face, it flashes and prints a photo below itself."""
    return node(name, (0, 0), {"type": "CameraObj", "m_objectType": OBJ_CAMERA, "m_pathPrefab": HOME + name,
                               "playAbleAnim": name, "m_numberPic": 8},
                P + "Camera", (0.9, 0.7), offset=(0, 0.4),
                extra=[{"type": "CircleCollider2D", "isTrigger": True, "radius": 0.3, "offset": [0, 0.45]},
                       {"type": "Animator", "controller": "animators/Home_Gadget_Camera.json"},
                       {"type": "PlayableAnim", "_animator": name, "_stateCount": 2}])


def photo(n):
    name = "Deco_Pic%d" % n
    return {"name": name, "position": [0, 0, 0],
            "components": [{"type": "SpriteRenderer", "sprite": P + "Pic%d" % n, "sortingOrder": -1}]}


def book(name="Book"):
    """Open in a character's hand, closed again when put down."""
    pages = [P + "Book_Closed", P + "Book_Open"]
    return node(name, (0, 0), {"type": "BookObj", "m_objectType": OBJ_DECO, "m_pathPrefab": HOME + name,
                               "_switchableSprite": name,
                               "_rotationData": {"Picking": 0, "HitSurface": 0, "Surface": 0}},
                pages[0], (0.7, 0.7), extra=[switcher(name, pages)])


def guitar(name="Guitar"):
    return node(name, (0, 0), {"type": "GuitaObj", "m_objectType": OBJ_DECO, "m_pathPrefab": HOME + name},
                P + "Guitar", (0.6, 1.2))


def power_switch(name="PowerSwitch"):
    keys = [P + "PowerSwitch_Off", P + "PowerSwitch_On"]
    return node(name, (0, 0), {"type": "PowerSwitchObj", "m_objectType": OBJ_DECO, "_switchableSprite": name,
                               "_sound": SND_SWITCH},
                keys[0], (0.5, 0.7), drag=False,
                extra=[switcher(name, keys), {"type": "Tap2D", "_keloGameObject": name}])


def vase(name="Vase"):
    """A decoration a child may throw in the bin, for good."""
    return node(name, (0, 0), {"type": "DecoObj", "m_objectType": OBJ_DECO, "m_pathPrefab": HOME + name,
                               "_removeable": True, "_sound": SND_TAP},
                P + "Vase", (0.6, 0.8))


def bottle(name="BottleDeco"):
    """Held, it tilts and bubbles; let go, it stands up again."""
    bubbles = name + "_Bubbles"
    return node(name, (0, 0), {"type": "BottleDecoObj", "m_objectType": OBJ_DECO, "m_pathPrefab": HOME + name,
                               "_rotatable": name, "_playablePS": bubbles},
                P + "Bottle", (0.45, 0.9),
                extra=[{"type": "RotatableObj", "_target": name, "_maxAngle": 30, "_maxTimeToComplete": 0.25}],
                children=[{"name": bubbles, "id": bubbles, "position": [0, 0.9, 0],
                           "components": [{"type": "ParticleSystem", "sprite": P + "Bubble", "rate": 12, "lifetime": 0.8,
                                           "speed": [0.6, 1.2], "direction": 90, "spread": 40, "gravity": 0,
                                           "startSize": 1.0, "endSize": 0.4, "loop": True, "playOnAwake": False,
                                           "sortingOrder": 30600},
                                          {"type": "PlayableParticleSystem", "_particleSytem": bubbles}]}])


def school_thing(name):
    """A school thing to carry about and put down; it stays where it is left."""
    return node(name, (0, 0), {"type": "DecoObj", "m_objectType": OBJ_DECO, "m_pathPrefab": HOME + name,
                               "_sound": SND_TAP},
                P + name, SCHOOL_THINGS[name][2])


def main():
    update_sprite_table(sprites(), prefix=SPRITE_PREFIX)
    animators()
    write_json(HOME + "Radio.json", radio())
    write_json(HOME + "DanceRug.json", dance_rug())
    write_json(HOME + "DiscoCorner.json", disco_corner())
    write_json(HOME + "Phone_Landline.json", phone(True))
    write_json(HOME + "Phone_Mobile.json", phone(False))
    write_json(HOME + "Camera.json", camera())
    for n, _, _ in PHOTO_PICS:
        write_json(PHOTOS + "Deco_Pic%d.json" % n, photo(n))
    write_json(HOME + "Book.json", book())
    write_json(HOME + "Guitar.json", guitar())
    write_json(HOME + "PowerSwitch.json", power_switch())
    write_json(HOME + "Vase.json", vase())
    write_json(HOME + "BottleDeco.json", bottle())
    for name in SCHOOL_THINGS:
        write_json(HOME + name + ".json", school_thing(name))


if __name__ == "__main__":
    main()
