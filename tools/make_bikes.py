#!/usr/bin/env python3
"""Writes the bike shop's templates (assets/Prefabs/BikeShop/...) and their pictures ("Bike_..." in
the sprite table): the bike on the work stand (its frame the spray cans repaint, its two wheels, the
saddle's tank lid, its dirt and the wheel fitted to it), a ridable bike with its dirt, the washing
station, the hand washer filled at a tap, spare wheels, the air compressor, the petrol can and the
shop's mop (the one mop class, cleaning the bikes' mud as it cleans a toilet).
Every template stands on its bottom middle; a room places them and wires the compressor's valve
points (the work bike's "<bike>/WorkBike_BackValve" and "<bike>/WorkBike_FrontValve")."""
from assetlib import box, circle, comp, ellipse, emoji, poly, thing, update_sprite_table, write_json

SHOP = "Prefabs/BikeShop/"
P = "Bike_"
SPRITES = {}

# Kinds and quest goals, as the game numbers them.
OBJ_DECO = 8
OBJ_MOB = 35
Q_CHANGE_WHEEL = 121

# EBikeFrameClolor, in order, with the frame's paint.
FRAME_COLOURS = [("Black", "#37474F"), ("Blue", "#1E63D6"), ("Green", "#2E9E45"), ("Orange", "#FB8C00"),
                 ("Pink", "#EC407A"), ("Purple", "#8E24AA"), ("Red", "#E53935")]
FRAME_RED = 6

# Spare wheels: name and tyre colour; the work bike comes with the black one fitted.
WHEELS = [("Black", "#263238"), ("Red", "#C62828"), ("Blue", "#1565C0"), ("Yellow", "#F9A825")]

WHEEL_D = 1.3              # a wheel's diameter
BACK_X, FRONT_X = -1.0, 1.0
SHELF_AT = (3.4, 2.6)      # where the work bike's old wheel goes, from the bike's foot
DIRT_ORDER = 6


def sprite(name, entry):
    SPRITES[P + name] = entry
    return P + name


def r3(v):
    return round(v, 3)


def effect(name, spr, pos, loop, rate=0, burst=0, size=(0.4, 0.1), lifetime=0.6, direction=90, spread=60,
           speed=(0.8, 1.6), gravity=0):
    """A particle effect a behaviour plays and stops."""
    return {"name": name, "id": name, "position": [r3(pos[0]), r3(pos[1]), 0],
            "components": [{"type": "ParticleSystem", "sprite": spr, "rate": rate, "burst": burst,
                            "lifetime": lifetime, "speed": list(speed), "direction": direction, "spread": spread,
                            "gravity": gravity, "startSize": size[0], "endSize": size[1], "loop": loop,
                            "playOnAwake": False, "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def part(name, pos, components, children=None, tag=None, active=True):
    o = {"name": name, "id": name, "position": [r3(pos[0]), r3(pos[1]), 0], "components": components}
    if children:
        o["children"] = children
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    return o


def trigger(size, offset=(0, 0), enabled=True):
    c = {"type": "BoxCollider2D", "isTrigger": True, "size": [r3(size[0]), r3(size[1])],
         "offset": [r3(offset[0]), r3(offset[1])]}
    if not enabled:
        c["enabled"] = False
    return c


# Pictures ----------------------------------------------------------------------------------------

sprite("Drop", circle(0.14, "#4FC3F7"))
sprite("Petrol", circle(0.12, "#FFB300"))
sprite("Sparkle", emoji("✨", 0.4, (0.5, 0.5)))
sprite("Mud", ellipse(0.5, 0.26, "#6D4C41"))
sprite("Mud_Small", ellipse(0.28, 0.16, "#795548"))
sprite("Mud_Splash", ellipse(0.36, 0.2, "#8D6E63"))

for wname, tyre in WHEELS:
    sprite("Wheel.Tyre_" + wname, circle(WHEEL_D, tyre, "#111111", 0.04))
sprite("Wheel.Rim", circle(WHEEL_D - 0.26, "#ECEFF1", "#90A4AE", 0.04))
sprite("Wheel.Spokes", poly([[-0.5, -0.02], [0.5, -0.02], [0.5, 0.02], [-0.5, 0.02]], "#90A4AE"))
sprite("Wheel.Hub", circle(0.18, "#78909C", "#455A64", 0.03))
for wname, _ in WHEELS:
    sprite("Wheel_" + wname, comp([(P + "Wheel.Tyre_" + wname, (0, WHEEL_D / 2)), (P + "Wheel.Rim", (0, WHEEL_D / 2)),
                                   (P + "Wheel.Spokes", (0, WHEEL_D / 2)), (P + "Wheel.Hub", (0, WHEEL_D / 2))],
                                  (WHEEL_D, WHEEL_D), (0.5, 0.0)))

# The frame: a diamond of tubes between the wheels' hubs, in each colour.
FRAME_W, FRAME_H = 2.4, 1.3
for cname, paint in FRAME_COLOURS:
    sprite("Frame_" + cname, poly([[-1.0, -0.45], [-0.15, -0.45], [0.75, 0.5], [0.95, 0.5], [0.05, -0.3],
                                   [1.0, -0.45], [1.05, -0.35], [-0.35, 0.55], [-0.55, 0.55], [0.05, -0.3],
                                   [-0.95, -0.35]], paint, "#212121", 0.03))
sprite("Saddle", box(0.6, 0.16, "#3E2723", "#1B0E0A", 0.03, 0.07))
sprite("Tank", box(0.6, 0.3, "#B71C1C", "#4A0C0C", 0.03, 0.08))
sprite("TankLid", box(0.26, 0.08, "#FFD54F", "#8D6E00", 0.02, 0.03, pivot=(0.0, 0.0)))
sprite("Handlebar", box(0.12, 0.5, "#424242", radius=0.05, pivot=(0.5, 0.0)))
sprite("Stand", comp([(P + "Stand.Foot", (0, 0)), (P + "Stand.Post", (0, 0.05))], (2.8, 0.7), (0.5, 0.0)))
sprite("Stand.Foot", box(2.8, 0.1, "#607D8B", radius=0.04, pivot=(0.5, 0.0)))
sprite("Stand.Post", box(0.14, 0.6, "#78909C", radius=0.04, pivot=(0.5, 0.0)))
sprite("Valve", circle(0.1, "#FFEB3B"))

# The ridable bike: a smaller one, blue, with a pedal crank that turns while it rides.
sprite("Ride.Frame", poly([[-0.7, 0.35], [0.0, 0.35], [0.55, 0.95], [0.7, 0.95], [0.1, 0.45], [0.75, 0.35],
                           [0.75, 0.45], [-0.25, 1.0], [-0.4, 1.0], [0.0, 0.45], [-0.65, 0.45]], "#0288D1",
                          "#01579B", 0.03))
sprite("Ride.Wheel", circle(0.75, "#263238", "#111111", 0.04))
sprite("Ride.Rim", circle(0.55, "#ECEFF1", "#90A4AE", 0.03))
sprite("Ride.Saddle", box(0.36, 0.1, "#3E2723", radius=0.05))
sprite("Ride", comp([(P + "Ride.Wheel", (-0.7, 0.38)), (P + "Ride.Rim", (-0.7, 0.38)), (P + "Ride.Wheel", (0.7, 0.38)),
                     (P + "Ride.Rim", (0.7, 0.38)), (P + "Ride.Frame", (0, 0.03)), (P + "Ride.Saddle", (-0.32, 1.05))],
                    (2.2, 1.2), (0.5, 0.0)))
sprite("Ride.Crank", box(0.36, 0.07, "#424242", radius=0.03))

# The washing station: two posts, a beam with nozzles and a button box on the right post.
ST_W, ST_H = 3.8, 3.4
sprite("Station.Post", box(0.24, ST_H, "#90A4AE", "#546E7A", 0.03, 0.06, (0.5, 0.0)))
sprite("Station.Beam", box(ST_W, 0.34, "#CFD8DC", "#546E7A", 0.03, 0.1))
sprite("Station.Nozzle", box(0.2, 0.2, "#546E7A", radius=0.04))
sprite("Station.Button", box(0.5, 0.7, "#FFFFFF", "#546E7A", 0.03, 0.08))
sprite("Station.Light", circle(0.22, "#29B6F6", "#0277BD", 0.03))
sprite("Station", comp([(P + "Station.Post", (-ST_W / 2 + 0.12, 0)), (P + "Station.Post", (ST_W / 2 - 0.12, 0)),
                        (P + "Station.Beam", (0, ST_H - 0.1)), (P + "Station.Nozzle", (-0.9, ST_H - 0.35)),
                        (P + "Station.Nozzle", (0, ST_H - 0.35)), (P + "Station.Nozzle", (0.9, ST_H - 0.35)),
                        (P + "Station.Button", (ST_W / 2 + 0.2, 1.5)), (P + "Station.Light", (ST_W / 2 + 0.2, 1.6))],
                       (ST_W + 0.7, ST_H + 0.1), (0.5, 0.0)))

# The hand washer: a bucket with a sponge brush; empty, full of water, and washing (two frames).
sprite("HandWasher.Bucket", box(0.7, 0.6, "#FFA000", "#8D5A00", 0.03, 0.1, (0.5, 0.0)))
sprite("HandWasher.Water", box(0.6, 0.14, "#4FC3F7", radius=0.05))
sprite("HandWasher.Sponge", box(0.5, 0.22, "#FFEE58", "#C0A800", 0.03, 0.08))
sprite("HandWasher.Foam", circle(0.2, "#FFFFFF", "#B3E5FC", 0.02))
sprite("HandWasher_Empty", comp([(P + "HandWasher.Bucket", (0, 0.2)), (P + "HandWasher.Sponge", (0, 0.28))],
                                (0.8, 0.9), (0.5, 0.0)))
sprite("HandWasher_Full", comp([(P + "HandWasher.Bucket", (0, 0.2)), (P + "HandWasher.Water", (0, 0.72)),
                               (P + "HandWasher.Sponge", (0, 0.28))], (0.8, 0.9), (0.5, 0.0)))
sprite("HandWasher_Washing1", comp([(P + "HandWasher.Bucket", (0, 0.2)), (P + "HandWasher.Water", (0, 0.72)),
                                   (P + "HandWasher.Sponge", (-0.08, 0.28)), (P + "HandWasher.Foam", (0.2, 0.1))],
                                  (0.8, 0.9), (0.5, 0.0)))
sprite("HandWasher_Washing2", comp([(P + "HandWasher.Bucket", (0, 0.2)), (P + "HandWasher.Water", (0, 0.72)),
                                   (P + "HandWasher.Sponge", (0.08, 0.28)), (P + "HandWasher.Foam", (-0.2, 0.12))],
                                  (0.8, 0.9), (0.5, 0.0)))

# The air compressor: a tank on wheels with a hose ending in a head on its right.
sprite("Compressor.Tank", box(1.0, 0.7, "#D32F2F", "#7F0000", 0.03, 0.3, (0.5, 0.0)))
sprite("Compressor.Motor", box(0.5, 0.3, "#424242", radius=0.06))
sprite("Compressor.Gauge", circle(0.24, "#FFFFFF", "#424242", 0.03))
sprite("Compressor.Foot", circle(0.2, "#212121"))
sprite("Compressor", comp([(P + "Compressor.Tank", (0, 0.12)), (P + "Compressor.Motor", (-0.1, 0.95)),
                           (P + "Compressor.Gauge", (0.25, 0.5)), (P + "Compressor.Foot", (-0.35, 0.1)),
                           (P + "Compressor.Foot", (0.35, 0.1))], (1.1, 1.15), (0.5, 0.0)))
sprite("Compressor.Hose", box(0.5, 0.06, "#212121", radius=0.03, pivot=(0.0, 0.5)))
sprite("Compressor.Head", box(0.14, 0.2, "#FFC107", "#8D6E00", 0.02, 0.04))
sprite("Air", circle(0.12, "#E1F5FE"))

# The petrol can: a red jerrycan with a spout on its right; held, it tips right to pour.
sprite("PetrolCan.Body", box(0.7, 0.8, "#C62828", "#5D0F0F", 0.04, 0.1, (0.5, 0.0)))
sprite("PetrolCan.Handle", box(0.4, 0.12, "#5D0F0F", radius=0.05))
sprite("PetrolCan.Spout", poly([[0.05, 0], [-0.05, 0], [0.2, 0.28], [0.3, 0.24]], "#424242"))
sprite("PetrolCan", comp([(P + "PetrolCan.Body", (0, 0)), (P + "PetrolCan.Handle", (-0.05, 0.86)),
                          (P + "PetrolCan.Spout", (0.25, 0.72))], (0.9, 1.0), (0.5, 0.0)))


# Dirt --------------------------------------------------------------------------------------------

def dirt_layer(bike, pos, size, marks):
    """A bike's dirt: its trigger is what the cleaners touch; its marks start see-through."""
    name = bike + "_Dirt"
    fx = name + "_Sparkle"
    mark_nodes = [part(name + "_" + str(i), m[1], [{"type": "SpriteRenderer", "sprite": P + m[0],
                                                    "sortingOrder": DIRT_ORDER}]) for i, m in enumerate(marks)]
    return part(name, pos, [{"type": "BikeDirt", "_dirtyRenderers": [n["id"] for n in mark_nodes], "_cleanPS": fx},
                            trigger(size)],
                children=mark_nodes + [effect(fx, P + "Sparkle", (0, 0), False, burst=8, size=(0.5, 0.1),
                                              spread=180)])


# Wheels ------------------------------------------------------------------------------------------

def spare_wheel(wname, name=None, pos=(0, 0)):
    name = name or "Wheel_" + wname
    body = {"type": "BikeWheelObj", "m_objectType": OBJ_DECO, "m_questIdentity": Q_CHANGE_WHEEL,
            "m_pathPrefab": SHOP + "Wheel_" + wname}
    return thing(name, pos, P + "Wheel_" + wname, (WHEEL_D * 0.9, WHEEL_D), body, order=1)


def wheel_part(name, x):
    return part(name, (x, 0.05), [{"type": "SpriteRenderer", "sprite": P + "Wheel_Black", "sortingOrder": 1},
                                  {"type": "BikeWheelPart"},
                                  trigger((WHEEL_D * 0.8, WHEEL_D * 0.8), (0, WHEEL_D / 2))])


def work_bike():
    name = "WorkBike"
    frame = name + "_Frame"
    lid = name + "_TankLid"
    frame_list = [{"id": i, "sprite": P + "Frame_" + c} for i, (c, _) in enumerate(FRAME_COLOURS)]
    children = [
        part(name + "_Stand", (0, 0), [{"type": "SpriteRenderer", "sprite": P + "Stand", "sortingOrder": 0}]),
        wheel_part(name + "_BackWheel", BACK_X),
        wheel_part(name + "_FrontWheel", FRONT_X),
        # The frame takes the spray of a can held beside it.
        part(frame, (0, 1.15), [{"type": "SpriteRenderer", "sprite": P + "Frame_Red", "sortingOrder": 2},
                                {"type": "BikeFramePart", "_frameList": frame_list, "m_currentFrame": FRAME_RED},
                                trigger((1.9, 0.9))]),
        part(name + "_Handlebar", (0.85, 1.6), [{"type": "SpriteRenderer", "sprite": P + "Handlebar",
                                                 "sortingOrder": 3}]),
        part(name + "_Saddle", (-0.5, 1.78), [{"type": "SpriteRenderer", "sprite": P + "Saddle", "sortingOrder": 3}]),
        part(name + "_Tank", (0.15, 1.62), [{"type": "SpriteRenderer", "sprite": P + "Tank", "sortingOrder": 3}]),
        # The lid turns on its left end; the can's spout opens it.
        part(lid, (0.02, 1.77), [{"type": "SpriteRenderer", "sprite": P + "TankLid", "sortingOrder": 4},
                                 {"type": "BikeSaddlePart"}, trigger((0.5, 0.4), (0.13, 0.1))]),
        part(name + "_BackValve", (BACK_X + 0.35, 0.05 + WHEEL_D - 0.2),
             [{"type": "SpriteRenderer", "sprite": P + "Valve", "sortingOrder": 5}]),
        part(name + "_FrontValve", (FRONT_X - 0.35, 0.05 + WHEEL_D - 0.2),
             [{"type": "SpriteRenderer", "sprite": P + "Valve", "sortingOrder": 5}]),
        part(name + "_Shelf", SHELF_AT, []),
        dirt_layer(name, (0, 0.9), (2.8, 1.6), [("Mud", (-0.9, -0.4)), ("Mud_Small", (0.9, -0.5)),
                                                 ("Mud_Splash", (0.1, 0.1)), ("Mud_Small", (-0.3, 0.45))]),
        # The wheel fitted: out of sight above the bike, its picture shown by both wheels.
        spare_wheel("Black", name + "_Wheel", (0, 15)),
    ]
    return {"name": name, "id": name, "position": [0, 0, 0],
            "components": [{"type": "SortingGroup"},
                           {"type": "BikeUpgrade", "_frameTarget": frame,
                            "_frameSpriteList": [f["sprite"] for f in frame_list],
                            "_frontWheel": name + "_FrontWheel", "_backWheel": name + "_BackWheel",
                            "_shelfPosition": name + "_Shelf"}],
            "children": children}


# The ridable bike --------------------------------------------------------------------------------

def ride_bike():
    name = "Bike"
    crank = name + "_Crank"
    states = [{"name": "Stand", "index": 0, "loop": True, "length": 1.0, "target": crank,
               "keys": [{"time": 0, "rotationZ": 0}]},
              {"name": "Ride", "index": 1, "loop": True, "length": 0.8, "target": crank,
               "keys": [{"time": 0, "rotationZ": 0}, {"time": 0.8, "rotationZ": -360}]}]
    body = {"type": "BikeObj", "m_anim": name, "stateCount": 2, "m_moveObject": name,
            "m_pathPrefab": SHOP + name}
    return thing(name, (0, 0), P + "Ride", (2.2, 1.2), body, drag=False,
                 extra=[{"type": "Tap2D", "_keloGameObject": name},
                        {"type": "Animator", "states": states, "default": "Stand"},
                        {"type": "ObjectMovingForward"}],
                 children=[part(crank, (0.05, 0.4), [{"type": "SpriteRenderer", "sprite": P + "Ride.Crank",
                                                      "sortingOrder": 1}]),
                           dirt_layer(name, (0, 0.6), (2.0, 1.0), [("Mud", (-0.7, -0.25)), ("Mud_Small", (0.7, -0.3)),
                                                                   ("Mud_Splash", (0.0, 0.2))])])


# The washing station -----------------------------------------------------------------------------

def washing_station():
    name = "BikeWasher"
    nozzles = [-0.9, 0, 0.9]
    water = [effect(name + "_Water_" + str(i), P + "Drop", (x, ST_H - 0.45), True, rate=30, lifetime=0.9,
                    direction=270, spread=20, speed=(2.5, 3.5), size=(0.9, 0.6)) for i, x in enumerate(nozzles)]
    body = {"type": "BikeWasherObj", "_washingPSList": [w["id"] for w in water], "m_pathPrefab": SHOP + name}
    # Only the button box takes taps: a bike standing in the station stays the bike's.
    return thing(name, (0, 0), P + "Station", (0.6, 0.8), body, offset=(ST_W / 2 + 0.2, 1.5), drag=False, order=-1,
                 extra=[{"type": "Tap2D", "_keloGameObject": name}],
                 children=[part(name + "_Wash", (0, 0), [{"type": "BikeWashingCollision"},
                                                         trigger((ST_W - 0.5, 2.4), (0, 1.2))])] + water)


# The hand washer ---------------------------------------------------------------------------------

def hand_washer():
    name = "HandBikeWasher"
    states = [{"name": "Empty", "index": 0, "loop": True, "length": 1.0,
               "frames": [{"time": 0, "sprite": P + "HandWasher_Empty"}]},
              {"name": "Full", "index": 1, "loop": True, "length": 1.0,
               "frames": [{"time": 0, "sprite": P + "HandWasher_Full"}]},
              {"name": "Washing", "index": 2, "loop": True, "length": 1.5,
               "frames": [{"time": 0, "sprite": P + "HandWasher_Washing1"}, {"time": 0.25, "sprite": P + "HandWasher_Washing2"},
                          {"time": 0.5, "sprite": P + "HandWasher_Washing1"}, {"time": 0.75, "sprite": P + "HandWasher_Washing2"},
                          {"time": 1.0, "sprite": P + "HandWasher_Washing1"}, {"time": 1.25, "sprite": P + "HandWasher_Washing2"}],
               "events": [{"time": 1.5, "name": "OnWashingComplete"}]}]
    sponge = name + "_Sponge"
    mouth = name + "_Mouth"
    splash = name + "_Splash"
    body = {"type": "HandBikeWasherObj", "_animState": name, "_washingColl": sponge, "_waterPS": splash,
            "_waterColl2D": mouth, "m_pathPrefab": SHOP + name}
    return thing(name, (0, 0), P + "HandWasher_Empty", (0.8, 0.9), body,
                 extra=[{"type": "Animator", "states": states, "default": "Empty"},
                        {"type": "PlayableAnim", "_animator": name, "_stateCount": 3}],
                 children=[part(sponge, (0, 0.1), [{"type": "HBW_WashingColl", "m_hbWasher": name},
                                                    trigger((0.6, 0.35))]),
                           # The stream fills what is tagged as a can's mouth.
                           part(mouth, (0, 0.85), [trigger((0.6, 0.3), enabled=False),
                                                   {"type": "HBW_WaterColl", "m_hbWasher": name}],
                                tag="WaterCan_Area_Containing"),
                           effect(splash, P + "Drop", (0, 0.8), False, burst=10, size=(0.6, 0.3), spread=90)])


# The air compressor ------------------------------------------------------------------------------

HOSE_HEAD_AT = (1.1, 0.75)


def air_compressor():
    name = "AirCompressor"
    shake = name + "_Motor"
    states = [{"name": "Idle", "index": 0, "loop": True, "length": 1.0, "target": shake,
               "keys": [{"time": 0, "position": [0, 0, 0]}]},
              {"name": "Pump", "index": 1, "loop": True, "length": 0.2, "target": shake,
               "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.1, "position": [0, 0.04, 0]},
                        {"time": 0.2, "position": [0, 0, 0]}]}]
    head = name + "_HoseHead"
    body = {"type": "AirCompressorObj", "_wheelTransList": [], "_hoseHead": head, "_pumpAnim": name,
            "m_pathPrefab": SHOP + name}
    return thing(name, (0, 0), P + "Compressor", (1.1, 1.15), body, drag=False,
                 extra=[{"type": "Tap2D", "_keloGameObject": name},
                        {"type": "Animator", "states": states, "default": "Idle"},
                        {"type": "PlayableAnim", "_animator": name, "_stateCount": 2}],
                 children=[part(shake, (0, 0), []),
                           part(name + "_Hose", (0.5, HOSE_HEAD_AT[1]),
                                [{"type": "SpriteRenderer", "sprite": P + "Compressor.Hose", "sortingOrder": 1}]),
                           part(head, HOSE_HEAD_AT,
                                [{"type": "SpriteRenderer", "sprite": P + "Compressor.Head", "sortingOrder": 2}],
                                children=[effect(name + "_Air", P + "Air", (0, 0), True, rate=8, lifetime=0.4,
                                                 size=(0.3, 0.6))])])


# The petrol can ----------------------------------------------------------------------------------

def petrol_can():
    name = "PetrolCan"
    spout = name + "_Spout"
    drops = name + "_Drops"
    body = {"type": "PetrolCanObj", "_petrolDropPS": drops, "k_refuelingAngle": -45, "m_objectType": OBJ_DECO,
            "m_pathPrefab": SHOP + name}
    return thing(name, (0, 0), P + "PetrolCan", (0.7, 1.0), body,
                 children=[part(spout, (0.5, 1.0), [{"type": "PetrolDropCollision", "_petrolCan": name},
                                                    trigger((0.4, 0.4))]),
                           effect(drops, P + "Petrol", (0.5, 1.0), True, rate=20, lifetime=0.5, direction=290,
                                  spread=15, speed=(1.0, 1.6), size=(0.6, 0.4))])


# The mop -----------------------------------------------------------------------------------------

sprite("Mop.Handle", box(0.1, 1.5, "#A1887F", radius=0.04, pivot=(0.5, 0.0)))
sprite("Mop.Head", box(0.6, 0.3, "#E0E0E0", "#9E9E9E", 0.03, 0.1))
sprite("Mop", comp([(P + "Mop.Head", (0, 0.15)), (P + "Mop.Handle", (0, 0.25))], (0.6, 1.75), (0.5, 0.0)))


sprite("Dust", circle(0.3, "#D7CCC8"))


def mop():
    """The shop's mop: dust puffs while it is held, and the bike mud its head wipes is cleaned."""
    body = {"type": "Mob", "_PSDusty": "Mop_Dust", "m_pathPrefab": SHOP + "Mop"}
    # Its trigger is the head: that is what cleans.
    return thing("Mop", (0, 0), P + "Mop", (0.6, 1.75), body, trigger=trigger((0.6, 0.4), (0, 0.2)),
                 children=[effect("Mop_Dust", P + "Dust", (0, 0.1), True, rate=10, lifetime=0.6, size=(0.4, 0.1))])


templates = {
    "Mop": mop(),
    "WorkBike": work_bike(),
    "Bike": ride_bike(),
    "BikeWasher": washing_station(),
    "HandBikeWasher": hand_washer(),
    "AirCompressor": air_compressor(),
    "PetrolCan": petrol_can(),
}
for wheel_name, _ in WHEELS:
    templates["Wheel_" + wheel_name] = spare_wheel(wheel_name)
for tname, data in templates.items():
    write_json(SHOP + tname + ".json", data)
update_sprite_table(SPRITES, prefix=P)
