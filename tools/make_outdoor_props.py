#!/usr/bin/env python3
"""Writes the outdoor toys' and props' templates (assets/Prefabs/Outdoor/..., the river's wave under
"Prefabs/River/" and the cane press's glass under "Prefabs/Foods/FastFoods/") with their pictures
("Out_Props_..." in the sprite table): a ball, a basketball hoop, a see-saw, a paper plane, a toy boat,
a drawbridge, a camp fire with a skewer over it, a sugar-cane press, a mop, a cloud, the river's
area and the wave ring it puts under what rests in it. The rooms wire them together."""
from assetlib import box, circle, comp, ellipse, emoji, poly, thing, update_sprite_table, write_json

OUT = "Prefabs/Outdoor/"
P = "Out_Props_"
SPRITES = {}

# Kinds and quest goals, as the game numbers them.
OBJ_SHOOTABLE, OBJ_SEESAW, OBJ_MOB, OBJ_SURFACE, OBJ_CHAIR = 36, 37, 35, 7, 27
Q_DRINK_CANE_JUICE, Q_MAKE_PAPER_PLANE, Q_PLAY_SEESAW, Q_PADDLE_BOAT, Q_GRILL_FISH = 2, 44, 48, 143, 144
Q_CLEAN_TOILET = 82
# How a seat puts a character on it (SurfaceAlign): standing on its middle.
ALIGN_BOTTOM = 1


def sprite(name, entry):
    SPRITES[P + name] = entry
    return P + name


def effect(name, spr, pos, loop, rate=0, burst=0, size=(0.6, 0.15), lifetime=0.6, direction=90, spread=160,
           speed=(0.5, 1.2), order=30600):
    """A particle effect a behaviour plays and stops."""
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "ParticleSystem", "sprite": spr, "rate": rate, "burst": burst,
                            "lifetime": lifetime, "speed": list(speed), "direction": direction, "spread": spread,
                            "gravity": 0, "startSize": size[0], "endSize": size[1], "loop": loop,
                            "playOnAwake": False, "sortingOrder": order},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def animator(states, default, target=None):
    """An animator of `states` (name, index, keys); keys turn `target` (a child path) when given."""
    out = []
    for st in states:
        s = {"name": st[0], "loop": True, "length": 1.0, "keys": st[2]}
        if st[1] is not None:
            s["index"] = st[1]
        if target:
            s["target"] = target
        if len(st) > 3:
            s.update(st[3])
        out.append(s)
    return {"type": "Animator", "states": out, "default": default}


def playable(name, count):
    return {"type": "PlayableAnim", "_animator": name, "_stateCount": count}


def tap(name, playable_anim=False, switchable=False):
    t = {"type": "Tap2D", "_keloGameObject": name}
    if playable_anim:
        t["_playable"] = name
    if switchable:
        t["_switchable"] = name
    return t


# The ball and the hoop -----------------------------------------------------------------------------

sprite("Ball", emoji("⚽", 0.55, (0.5, 0.0)))
sprite("Basketball", emoji("🏀", 0.55, (0.5, 0.0)))


def ball(name, spr):
    def spin(z):
        return [{"time": 0, "rotationZ": 0}, {"time": 0.5, "rotationZ": z}, {"time": 1.0, "rotationZ": 2 * z}]

    # Only turns: keys on its position would hold the ball where the animation says.
    states = [("Still", 0, [{"time": 0, "rotationZ": 0}]),
              ("Kicked", 1, spin(-180)),
              ("Bouncing", 2, [{"time": 0, "rotationZ": 0}, {"time": 0.25, "rotationZ": 15},
                               {"time": 0.75, "rotationZ": -15}, {"time": 1.0, "rotationZ": 0}])]
    body = {"type": "ShootableObj", "playableAnim": name, "m_pathPrefab": OUT + name}
    return thing(name, (0, 0), spr, (0.55, 0.55), body,
                 trigger={"type": "CircleCollider2D", "isTrigger": True, "radius": 0.32, "offset": [0, 0.28]},
                 extra=[animator(states, "Still"), playable(name, 3)])


HOOP_W = 0.9
sprite("Hoop.Board", box(1.3, 0.9, "#FAFAFA", "#E53935", 0.05, 0.05))
sprite("Hoop.Rim", box(HOOP_W, 0.08, "#FF7043", radius=0.03))
sprite("Hoop.Net", poly([(-0.42, 0), (0.42, 0), (0.28, -0.5), (-0.28, -0.5)], "#FFFFFF", "#B0BEC5", 0.03))
sprite("Hoop.Pole", box(0.12, 3.0, "#78909C", pivot=(0.5, 0.0)))
sprite("Hoop.Score", emoji("⭐", 0.6, (0.5, 0.5)))


def hoop():
    name = "BasketHoop"
    net = name + "_Net"
    states = [("Idle", 0, [{"time": 0, "scale": [1, 1, 1]}]),
              ("Swish", 1, [{"time": 0, "scale": [1, 1, 1]}, {"time": 0.25, "scale": [0.85, 1.2, 1]},
                            {"time": 0.5, "scale": [1, 1, 1]}])]
    # The hoop's first collider is its rim: a basket is judged against its width.
    return {"name": name, "id": name, "position": [0, 0, 0],
            "components": [{"type": "BasketballObj", "playableAnim": name, "_ScoreText": name + "_Score",
                            "m_pathPrefab": OUT + name},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [HOOP_W, 0.5], "offset": [0, 2.7]},
                           animator(states, "Idle", target=net), playable(name, 2)],
            "children": [
                {"name": name + "_Pole", "position": [0.75, 0, 0],
                 "components": [{"type": "SpriteRenderer", "sprite": P + "Hoop.Pole", "sortingOrder": -31000}]},
                {"name": name + "_Board", "position": [0.55, 3.2, 0],
                 "components": [{"type": "SpriteRenderer", "sprite": P + "Hoop.Board", "sortingOrder": -30990}]},
                {"name": net, "position": [0, 2.9, 0],
                 "components": [{"type": "SpriteRenderer", "sprite": P + "Hoop.Net", "sortingOrder": 30500}]},
                {"name": name + "_Rim", "position": [0, 2.92, 0],
                 "components": [{"type": "SpriteRenderer", "sprite": P + "Hoop.Rim", "sortingOrder": 30510}]},
                {"name": name + "_Score", "id": name + "_Score", "active": False, "position": [0, 3.9, 0],
                 "components": [{"type": "SpriteRenderer", "sprite": P + "Hoop.Score", "sortingOrder": 30520}]},
            ]}


# The see-saw ---------------------------------------------------------------------------------------

SEESAW_W = 3.2
sprite("SeeSaw.Plank", box(SEESAW_W, 0.16, "#FFB300", "#E65100", 0.04, 0.06))
sprite("SeeSaw.Stand", poly([(-0.35, 0), (0.35, 0), (0, 0.55)], "#42A5F5", "#1565C0", 0.04))
sprite("SeeSaw.Handle", box(0.08, 0.4, "#E65100", pivot=(0.5, 0.0)))


def seat(name, x):
    """A see-saw seat; a character let go anywhere over it (its feet in the area above) sits on it."""
    return {"name": name, "id": name, "layer": "FlatSurfaceOfObject", "position": [x, 0.08, 0],
            "components": [{"type": "StaticSurfaceCharacterObj", "m_objectType": OBJ_SURFACE, "_surface": name,
                                          "_align": ALIGN_BOTTOM},
                           {"type": "BoxCollider2D", "size": [0.8, 0.2], "offset": [0, 0.1]}],
            "children": [{"name": name + "_Above", "layer": "TriggerAreaOfObject_Above",
                          "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.8, 2.1],
                                          "offset": [0, 1.15]}]}]}


def see_saw():
    name = "SeeSaw"
    plank = name + "_Plank"

    def tilt(z):
        return [{"time": 0, "rotationZ": z}]

    states = [("Seesaw_Off", None, tilt(0)), ("Seesaw_On", None, tilt(0)),
              ("Seesaw_L", None, tilt(12)), ("Seesaw_R", None, tilt(-12))]
    body = {"type": "SeeSawObj", "SeatSurfaceL": name + "_SeatL", "SeatSurfaceR": name + "_SeatR",
            "animator": name, "m_questIdentity": Q_PLAY_SEESAW, "m_pathPrefab": OUT + name}
    children = [
        {"name": plank, "position": [0, 0.55, 0],
         "components": [{"type": "SpriteRenderer", "sprite": P + "SeeSaw.Plank", "sortingOrder": 1}],
         "children": [seat(name + "_SeatL", -1.25), seat(name + "_SeatR", 1.25),
                      {"name": name + "_HandleL", "position": [-0.9, 0.08, 0],
                       "components": [{"type": "SpriteRenderer", "sprite": P + "SeeSaw.Handle", "sortingOrder": 1}]},
                      {"name": name + "_HandleR", "position": [0.9, 0.08, 0],
                       "components": [{"type": "SpriteRenderer", "sprite": P + "SeeSaw.Handle", "sortingOrder": 1}]}]},
    ]
    return thing(name, (0, 0), P + "SeeSaw.Stand", (SEESAW_W, 0.7), body, children=children, drag=False,
                 extra=[animator(states, "Seesaw_Off", target=plank)])


# The paper plane -----------------------------------------------------------------------------------

# A sheet of ruled paper with its corner turned down, to be folded into the plane.
sprite("Paper.Sheet", poly([(-0.35, 0.0), (0.35, 0.0), (0.35, 0.36), (0.21, 0.5), (-0.35, 0.5)],
                           "#FFFFFF", "#90A4AE", 0.03))
sprite("Paper.Rule", box(0.56, 0.025, "#90CAF9"))
sprite("Paper.Margin", box(0.025, 0.46, "#EF9A9A"))
sprite("Paper.Corner", poly([(0.21, 0.36), (0.35, 0.36), (0.21, 0.5)], "#CFD8DC", "#90A4AE", 0.02))
sprite("Paper", comp([(P + "Paper.Sheet", (0, 0))] + [(P + "Paper.Rule", (0.0, y)) for y in (0.1, 0.2, 0.3)] +
                     [(P + "Paper.Margin", (-0.22, 0.25)), (P + "Paper.Corner", (0, 0))], (0.7, 0.5), (0.5, 0.0)))
sprite("Plane", poly([(-0.45, 0.05), (0.45, 0.3), (-0.2, 0.3), (-0.45, 0.45)], "#E3F2FD", "#1E88E5", 0.03))


def paper_plane():
    name = "PaperPlane"
    body = {"type": "PaperPlaneObj", "_switchable": name, "m_DragStuff": name,
            "m_questIdentity": Q_MAKE_PAPER_PLANE, "m_pathPrefab": OUT + name}
    # A tap folds the paper; a folded plane stays folded.
    return thing(name, (0, 0), P + "Paper", (0.7, 0.5), body,
                 extra=[{"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": name, "data": [
                     {"spritesToSwitch": P + "Paper"}, {"spritesToSwitch": P + "Plane"}]}},
                        tap(name, switchable=True)])


# The toy boat --------------------------------------------------------------------------------------

sprite("Boat", poly([(-0.9, 0.35), (0.9, 0.35), (0.6, 0), (-0.6, 0)], "#8D6E63", "#4E342E", 0.05))
# The round basket boat: its hull, its weave and a paddle resting in it.
sprite("BasketBoat.Hull", ellipse(2.0, 0.8, "#8D6E63", "#4E342E", 0.06, (0.5, 0.5)))
sprite("BasketBoat.Weave", ellipse(1.6, 0.5, "#A1887F", "#6D4C41", 0.04, (0.5, 0.5)))
sprite("BasketBoat.Paddle", box(0.08, 1.3, "#6D4C41", pivot=(0.5, 0.0)))
sprite("BasketBoat", comp([(P + "BasketBoat.Paddle", (0.55, 0.1), {"rotation": -35}), (P + "BasketBoat.Hull", (0, 0.3)),
                           (P + "BasketBoat.Weave", (0, 0.38))], (2.2, 1.4), (0.5, 0.0)))


def boat(name="BoatMini", spr=P + "Boat", size=(1.8, 0.4)):
    """A boat a character rides; its seat is named after it, so a rider is kept on the right boat."""
    # It rocks under a passenger; its position is the mover's.
    states = [("Empty", 0, [{"time": 0, "rotationZ": 0}]),
              ("Passenger", 1, [{"time": 0, "rotationZ": 0}, {"time": 0.25, "rotationZ": 3},
                                {"time": 0.75, "rotationZ": -3}, {"time": 1.0, "rotationZ": 0}])]
    seat_name = name + "_Seat"
    body = {"type": "BoatMiniObj", "playableAnim": name, "_surface": seat_name, "_ObjMove": name,
            "m_questIdentity": Q_PADDLE_BOAT, "m_pathPrefab": OUT + name}
    children = [
        {"name": seat_name, "id": seat_name, "layer": "FlatSurfaceOfObject", "position": [0, 0.3, 0],
         "components": [{"type": "StaticSurfaceCharacterObj", "enabled": False, "m_objectType": OBJ_CHAIR, "_surface": seat_name,
                         "_align": 1},
                        {"type": "BoxCollider2D", "size": [1.2, 0.2], "offset": [0, 0.1]}]},
    ]
    return thing(name, (0, 0), spr, size, body, children=children, drag=False,
                 # Its trigger meets a rider on the seat; kept low, it takes no touch from what stands
                 # on the bank behind the boat.
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [1.2, 0.5], "offset": [0, 0.55]},
                 extra=[{"type": "MoveForwardAndBack", "enabled": False, "_moveDistant": 6.0, "_speed": 0.8},
                        animator(states, "Empty"), playable(name, 2), tap(name)])


# The drawbridge ------------------------------------------------------------------------------------

sprite("Bridge.Deck", box(3.0, 0.22, "#A1887F", "#5D4037", 0.05))
sprite("Bridge.Tower", box(0.4, 1.8, "#9E9E9E", "#616161", 0.05, pivot=(0.5, 0.0)))


def bridge():
    name = "Bridge"
    deck = name + "_Deck"
    states = [("Raised", 0, [{"time": 0, "rotationZ": 80}]), ("Lowered", 1, [{"time": 0, "rotationZ": 0}])]
    body = {"type": "BridgeObj", "playableAnim": name, "m_Bridge_Surface": name + "_Walkway",
            "m_pathPrefab": OUT + name}
    children = [
        {"name": deck, "position": [-1.5, 0.9, 0],
         "components": [{"type": "SpriteRenderer", "sprite": P + "Bridge.Deck", "sortingOrder": 1}]},
        {"name": name + "_Walkway", "id": name + "_Walkway", "active": False, "layer": "Floor",
         "position": [0, 0.9, 0],
         "components": [{"type": "BoxCollider2D", "size": [3.0, 0.2], "offset": [0, 0]},
                        {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}]},
    ]
    return thing(name, (0, 0), P + "Bridge.Tower", (0.4, 1.8), body, children=children, drag=False,
                 extra=[animator(states, "Raised", target=deck), playable(name, 2), tap(name, playable_anim=True)])


# The camp fire and its skewer ----------------------------------------------------------------------

sprite("Fire.Log", box(1.0, 0.18, "#6D4C41", "#3E2723", 0.03, 0.08, (0.5, 0.0)))
sprite("Fire.Logs", comp([(P + "Fire.Log", (0, 0)), (P + "Fire.Log", (0, 0.16))], (1.2, 0.4), (0.5, 0.0)))
sprite("Flame", emoji("🔥", 0.5, (0.5, 0.5)))
sprite("Fire.Stand", box(0.08, 1.3, "#5D4037", pivot=(0.5, 0.0)))


def camp_fire():
    name = "CampFire"
    body = {"type": "CampFireObj", "_playablePS": name + "_Flames", "m_questIdentity": Q_GRILL_FISH,
            "m_pathPrefab": OUT + name}
    return thing(name, (0, 0), P + "Fire.Logs", (1.2, 0.5), body, drag=False,
                 children=[effect(name + "_Flames", P + "Flame", (0, 0.3), True, rate=10, lifetime=0.8,
                                  size=(0.7, 0.2), spread=30, speed=(0.4, 0.9))],
                 extra=[tap(name)])


def camp_fire_with_skewer():
    """The fire with its two stands and a skewer across them, the skewer asking the fire whether it burns."""
    name = "CampFireWithSkewer"
    fire = camp_fire()
    fire["position"] = [0, 0, 0]
    skewer = {"name": name + "_Skewer", "template": "Prefabs/Kitchen/Skewer", "position": [0, 1.3, 0],
              "components": [{"type": "SkewerObj", "_campFireObj": "CampFire"}]}
    return {"name": name, "id": name, "position": [0, 0, 0], "components": [],
            "children": [fire,
                         {"name": name + "_StandL", "position": [-0.75, 0, 0],
                          "components": [{"type": "SpriteRenderer", "sprite": P + "Fire.Stand", "sortingOrder": -1}]},
                         {"name": name + "_StandR", "position": [0.75, 0, 0],
                          "components": [{"type": "SpriteRenderer", "sprite": P + "Fire.Stand", "sortingOrder": -1}]},
                         skewer]}


# The sugar-cane press and its glass ----------------------------------------------------------------

sprite("Press", box(1.4, 1.5, "#66BB6A", "#2E7D32", 0.05, 0.12, (0.5, 0.0)))
sprite("Press.Wheel", circle(0.7, "#BDBDBD", "#616161", 0.05))
sprite("Cane", box(0.12, 1.0, "#C5E1A5", "#689F38", 0.02))
sprite("JuiceGlass.Cup", box(0.36, 0.5, "#E1F5FE", "#90A4AE", 0.03, 0.04, (0.5, 0.0)))
sprite("JuiceGlass.Juice", box(0.3, 0.38, "#DCE775", radius=0.03, pivot=(0.5, 0.0)))
sprite("JuiceGlass", comp([(P + "JuiceGlass.Cup", (0, 0)), (P + "JuiceGlass.Juice", (0, 0.04))], (0.36, 0.5),
                          (0.5, 0.0)))
sprite("Drop", circle(0.14, "#DCE775"))


def cane_machine():
    name = "CaneMachine"
    wheel = name + "_Wheel"
    states = [("Idle", 0, [{"time": 0, "rotationZ": 0}]),
              ("Press", 1, [{"time": 0, "rotationZ": 0}, {"time": 1.5, "rotationZ": -720}],
               {"loop": False, "length": 1.5, "events": [{"time": 1.5, "name": "CompleteCaneJuice"}]})]
    body = {"type": "CaneMachineObj", "_playableAnim": name, "_playablePS": name + "_Drops",
            "_prefabCaneJuice": "CaneJuiceGlass", "_transCaneGlass": name + "_GlassPlace",
            "_caneGlassAmount": {"name": "CaneJuiceGlass", "m_maxAmount": 3}, "m_questIdentity": Q_DRINK_CANE_JUICE,
            "m_pathPrefab": OUT + name}
    children = [
        {"name": wheel, "position": [0, 1.0, 0],
         "components": [{"type": "SpriteRenderer", "sprite": P + "Press.Wheel", "sortingOrder": 1}]},
        {"name": name + "_Cane", "position": [-0.4, 1.3, 0],
         "components": [{"type": "SpriteRenderer", "sprite": P + "Cane", "sortingOrder": 2}]},
        {"name": name + "_GlassPlace", "id": name + "_GlassPlace", "position": [0.35, 0.1, 0]},
        effect(name + "_Drops", P + "Drop", (0.35, 0.7), False, burst=6, size=(0.2, 0.05), direction=270,
               spread=40),
    ]
    # The wheel turns in the press state; its end tells the press to hand out the glass.
    return thing(name, (0, 0), P + "Press", (1.4, 1.5), body, children=children, drag=False,
                 extra=[animator(states, "Idle", target=wheel), playable(name, 2), tap(name)])


def cane_glass(name="CaneJuiceGlass", quest=Q_DRINK_CANE_JUICE):
    """A glass of cane juice the press hands out; drunk, it reports `quest`. A press in a room whose
    goals hold no cane juice hands out the "CaneJuiceCup", which reports nothing."""
    body = {"type": "FastFoodObj", "m_questIdentity": quest, "m_pathPrefab": "Prefabs/Foods/FastFoods/" + name}
    return thing(name, (0, 0), P + "JuiceGlass", (0.36, 0.5), body)


# The mop -------------------------------------------------------------------------------------------

sprite("Mop.Handle", box(0.1, 1.5, "#8D6E63", pivot=(0.5, 0.0)))
sprite("Mop.Head", ellipse(0.6, 0.35, "#E0E0E0", "#9E9E9E", 0.03, (0.5, 0.0)))
sprite("Mop", comp([(P + "Mop.Handle", (0, 0.3)), (P + "Mop.Head", (0, 0))], (0.6, 1.8), (0.5, 0.0)))
sprite("Dust", circle(0.3, "#B3E5FC"))


def mop():
    name = "Mop"
    body = {"type": "Mob", "_PSDusty": name + "_Dust", "m_pathPrefab": OUT + name}
    # Its trigger is the head: that is what cleans.
    return thing(name, (0, 0), P + "Mop", (0.6, 1.8), body,
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [0.6, 0.4], "offset": [0, 0.2]},
                 children=[effect(name + "_Dust", P + "Dust", (0, 0.1), True, rate=10, lifetime=0.6,
                                  size=(0.4, 0.1))])


# Sky and river -------------------------------------------------------------------------------------

sprite("Cloud", emoji("☁️", (4.0, 2.4), (0.5, 0.5)))
sprite("Wave", ellipse(1.4, 0.3, "#B3E5FC", "#E1F5FE", 0.05))
sprite("River", box(20.0, 2.0, "#4FC3F7", pivot=(0.5, 0.5)))


def cloud():
    return {"name": "Cloud", "id": "Cloud", "position": [0, 0, 0],
            "components": [{"type": "SpriteRenderer", "sprite": P + "Cloud", "sortingOrder": -32000},
                           {"type": "CloudAnimation", "_speed": 0.5}]}


def river():
    return {"name": "River", "id": "River", "position": [0, 0, 0],
            "components": [{"type": "SpriteRenderer", "sprite": P + "River", "sortingOrder": -31500},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [20.0, 2.0]},
                           {"type": "RiverManager"}]}


def wave():
    # The ring's box only measures it: it is no collider of its own. It draws behind the thing it
    # rings: a thing's own picture is at the bottom of its sorting group (-30000), the ring under it.
    return {"name": "River_Wave", "id": "River_Wave", "position": [0, 0, 0],
            "components": [{"type": "SpriteRenderer", "sprite": P + "Wave", "sortingOrder": -30001},
                           {"type": "BoxCollider2D", "enabled": False, "size": [1.4, 0.3]},
                           {"type": "RiverWaveObj"}]}


templates = {
    OUT + "Ball": ball("Ball", P + "Ball"),
    OUT + "Basketball": ball("Basketball", P + "Basketball"),
    OUT + "BasketHoop": hoop(),
    OUT + "SeeSaw": see_saw(),
    OUT + "PaperPlane": paper_plane(),
    OUT + "BoatMini": boat(),
    OUT + "BasketBoat": boat("BasketBoat", P + "BasketBoat", (2.0, 0.7)),
    OUT + "Bridge": bridge(),
    OUT + "CampFire": camp_fire(),
    OUT + "CampFireWithSkewer": camp_fire_with_skewer(),
    OUT + "CaneMachine": cane_machine(),
    "Prefabs/Foods/FastFoods/CaneJuiceGlass": cane_glass(),
    "Prefabs/Foods/FastFoods/CaneJuiceCup": cane_glass("CaneJuiceCup", -1),
    OUT + "Mop": mop(),
    OUT + "Cloud": cloud(),
    OUT + "River": river(),
    "Prefabs/River/River_Wave": wave(),
}
for path, data in templates.items():
    write_json(path + ".json", data)
update_sprite_table(SPRITES, prefix=P)
