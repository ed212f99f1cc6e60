#!/usr/bin/env python3
"""Writes the seven other rooms of the town, Room2 .. Room8: their pictures (the "R2_" .. "R8_"
entries of assets/sprites/sprites.json), the scenes (assets/scenes/Room<N>.json) and the templates
of the movable things they hold (assets/Prefabs/...).

    Room2  the tailor and salon, with the sticky-rice stall
    Room3  the school and its yard
    Room4  the market
    Room5  the home with the garden (the free room: the first one a newcomer sees)
    Room6  the home with the bedroom and the laundry
    Room7  the clinic beside the bike shop
    Room8  the river bank with the camp fire

Every room is built in assetlib.room_shell. Things that have code of their own (food, bottles,
radios, chairs, clothes, lamps and other tap switchers, wobbling toys) are real; the rest is drawn,
with static surfaces where something stands on it. Movable things are named after their room
("R4_Watermelon_1"): the names are save keys, unique across the town.

Run again after any change; never edit its outputs by hand."""
from assetlib import (backdrop, box, circle, comp, ellipse, emoji, from_template, poly, room_scene, room_shell,
                      surfaces, thing, update_sprite_table, water_tap, write_json)

# Sounds (AudioManager::Sounds).
SND = {"MainScreen": 0, "Tap": 2, "Room3_School": 4, "Room4_cho": 5, "Room7": 7, "Room8_bensong": 8,
       "Room8_fire": 9, "Baby": 14, "Bird_Chick": 25, "brushing_floor": 26, "Button_machines": 27,
       "Cabinet_wood": 28, "Cabinet": 29, "Cash_Register": 30, "Cat_Meow1": 31, "cooking": 32, "Hair_drying": 40,
       "Heart_Rate": 41, "Keys_In_Ignition": 42, "Mia_machine": 43, "Owl": 44, "Phoneringing": 45,
       "Printer": 47, "Radio": 48, "Scan": 50, "Sewingmachine": 51, "Spray2": 52, "Swingtoy": 53,
       "Toy_mouse_sound": 54, "Trash": 55, "TV": 57, "Typing": 58, "Water_can": 59, "Water": 61,
       "Writing": 62, "Water_pouring2": 64}
# Object kinds (EGameObjType).
OBJ_CHAIR, OBJ_SURFACE, OBJ_DECO, OBJ_TABLE = 27, 7, 8, 28
# Foods (FoodObj::EName).
FT_NONE, FT_BACON, FT_BUNTHIT_NOODLE, FT_BREAD, FT_RICE, FP_XOI, FP_ICE = 0, 1, 14, 9, 19, 100, 500
# Liquids (ELiquid).
LQ_BLACK, LQ_WHITE = 5, 1
# Quests (EQuestId), by room.
Q = {
    # Room2
    "UseSewingMachine": 20, "ReadConan": 21, "TakeDoremiMedicine": 22, "PackStickyRice": 23, "EatHotVit": 24,
    "UseHairMachine": 25, "TapButterflyLamp": 26, "TapFireExtinguisher": 27, "TapMaiVangTree": 28,
    # Room3
    "ReadBlueBook": 40, "EatBanhMi": 41, "TouchCashMachine": 42, "EatTrangTron": 43, "MakePaperPlane": 44,
    "RotateGlobe": 45, "TurnOnDiscoBall": 46, "TapBlackBoard": 47, "PlaySeesaw": 48,
    # Room4
    "EatCrabSnack": 60, "Fishing": 61, "EatChe": 62, "EatBunThit": 63, "EatWatermelon": 64,
    "TurnOnGreenRadio": 65, "EatBanhChung": 66, "UseBlender": 67, "EatEggBacon": 68,
    # Room5
    "LieOnHammock": 80, "SprayTree": 81, "CleanToilet": 82, "FeedCat": 83, "EatRice": 84, "ReadNewspaper": 85,
    "FeedBird": 86, "TapTumblerToy": 87, "TapGirlPainting": 88, "MakeCoffee": 89,
    # Room6
    "UserBlanket": 100, "ReadNoteBook": 101, "DoLaundry": 102, "ClearCobwebs": 103, "DoSkinMask": 104,
    "BreastfeedBaby": 105, "TakePhotograph": 106, "TapComputer": 107, "TakeVitaminC": 108,
    # Room7
    "AnswerPhone": 120, "ChangeWheel": 121, "PaintBike": 122, "UseXRayMachine": 123,
    "UseCastPlasterMachine": 124, "RefuelPetrol": 125, "TransfuseIV": 126, "TakeBlisterPack": 127,
    "WearMask": 128, "TapBowlToy": 129,
    # Room8
    "DrinkCoca": 140, "MakeIceCream": 141, "DrinkCoconut": 142, "PaddleBasketBoat": 143, "GrillFish": 144,
    "ShrimpInFishingBasket": 145, "TurnOnGreyRadio": 146, "TapOwl": 147, "TapWorm": 148, "TapMouse": 149,
}
NO_QUEST = -1
# Places (EPlaceOn).
PLACE = {"Room%d" % n: n for n in range(1, 9)}

FLOOR_Y = -2.6  # the floor's top line: the wall above, the floor's depth below
GRASS = "#8CD46A"

GLASS = "Prefabs/Kitchen/GlassAndCups/Glass"
TEACUP = "Prefabs/Kitchen/GlassAndCups/TeaCup"
PLATE = "Prefabs/Kitchen/Plates/Plate"
BREAD = "Prefabs/Foods/FastFoods/Bread"
CHARACTERS = "Prefabs/Characters/"
HOME = "Prefabs/Home/"

SPRITES = {}
TEMPLATES = {}


# Pictures ----------------------------------------------------------------------------------------


def sprite(name, entry):
    """Adds a table entry (its name carries the room's prefix) and returns the name."""
    assert name[:3] in ("R2_", "R3_", "R4_", "R5_", "R6_", "R7_", "R8_"), name
    SPRITES[name] = entry
    return name


def text(t, colour, height):
    return {"text": t, "color": colour, "height": height}


def wall(p, width, paper, stripe, band, band_h=1.4):
    """A room's wall `width` wide and 10 high, centred on its origin: paper with stripes over a
    band of wainscot that meets the floor."""
    sprite(p + "Wall.Paper", box(width, 10.0, paper))
    sprite(p + "Wall.Stripe", box(0.4, 10.0, stripe))
    sprite(p + "Wall.Band", box(width, band_h, band, pivot=(0.5, 0.0)))
    sprite(p + "Wall.Rail", box(width, 0.14, "#FFFFFF", pivot=(0.5, 0.0)))
    n = int(width / 1.3) + 1
    parts = [(p + "Wall.Paper", (0, 0))] + [(p + "Wall.Stripe", (-width / 2 + 0.6 + 1.3 * i, 0)) for i in range(n)]
    parts += [(p + "Wall.Band", (0, FLOOR_Y)), (p + "Wall.Rail", (0, FLOOR_Y + band_h))]
    return sprite(p + "Wall", comp(parts, (width, 10.0)))


def floor_tiles(p, width, a, b, edge):
    sprite(p + "Floor.A", box(1.0, 0.8, a, edge, 0.03))
    sprite(p + "Floor.B", box(1.0, 0.8, b, edge, 0.03))
    n = int(width) + 1
    tiles = [(p + ("Floor.A" if (i + j) % 2 == 0 else "Floor.B"), (-width / 2 + 0.5 + i, -0.4 - 0.8 * j))
             for i in range(n) for j in range(3)]
    return sprite(p + "Floor", comp(tiles, (width, 2.4), (0.5, 1.0)))


def table_sprite(name, w, h, top, leg, cloth=None):
    """A table `w` wide standing `h` high (its pivot at the middle of its feet)."""
    sprite(name + ".Top", box(w, 0.26, top, "#6B3E1E", 0.05, 0.08, (0.5, 1.0)))
    sprite(name + ".Leg", box(0.18, h - 0.2, leg, "#6B3E1E", 0.03, 0.04, (0.5, 0.0)))
    parts = [(name + ".Leg", (-w / 2 + 0.35, 0)), (name + ".Leg", (w / 2 - 0.35, 0))]
    if cloth:
        sprite(name + ".Cloth", box(w - 0.1, 0.5, cloth, pivot=(0.5, 1.0)))
        parts.append((name + ".Cloth", (0, h - 0.1)))
    parts.append((name + ".Top", (0, h)))
    return sprite(name, comp(parts, (w, h), (0.5, 0.0)))


def counter_sprite(name, w, h, body, top, stripe):
    sprite(name + ".Body", box(w - 0.2, h - 0.3, body, "#00000033", 0.05, 0.08, (0.5, 0.0)))
    sprite(name + ".Top", box(w, 0.32, top, "#00000040", 0.05, 0.1, (0.5, 1.0)))
    sprite(name + ".Stripe", box(w - 0.2, 0.3, stripe, pivot=(0.5, 0.0)))
    return sprite(name, comp([(name + ".Body", (0, 0)), (name + ".Stripe", (0, h - 0.9)), (name + ".Top", (0, h))],
                             (w, h), (0.5, 0.0)))


def shelf_sprite(name, w, colour="#B07A45"):
    return sprite(name, box(w, 0.22, colour, "#6B4423", 0.04, 0.05, (0.5, 1.0)))


def glowing(name, base, size, glow="#FFF3A0AA", glow_d=None, offset=(0, 0.5)):
    """Two looks of a thing: as it is ("<name>_Off") and lit up with a glow behind it ("<name>_On")."""
    sprite(name + ".Glow", circle(glow_d or size * 1.4, glow))
    sprite(name + "_Off", comp([(base, (0, 0))], None, None))
    sprite(name + "_On", comp([(name + ".Glow", offset), (base, (0, 0))]))
    return name + "_Off", name + "_On"


# Things of the rooms -----------------------------------------------------------------------------


def looks(target, names, looping=True):
    return {"type": "SwitchableSprite", "_isLooping": looping,
            "_switchInfos": {"spriteTarget": target, "data": [{"spritesToSwitch": n} for n in names]}}


def static_body(quest=NO_QUEST, kind=OBJ_DECO):
    body = {"type": "StaticObj", "m_objectType": kind}
    if quest != NO_QUEST:
        body["m_questIdentity"] = quest
    return body


def reports_tap(name, quest):
    """With a quest, the tap that changes the thing also reports its quest: the touch dispatcher
    hands one tap to every tap behaviour of the object, so this rides along with the thing's own."""
    return [{"type": "TapQuestAction", "_keloGameObject": name}] if quest != NO_QUEST else []


def switcher(name, pos, pictures, size, sound, quest=NO_QUEST, offset=None, looping=True):
    """A thing that shows its next picture on every tap (with a sound) and remembers which."""
    return thing(name, pos, pictures[0], size, static_body(quest), offset=offset, drag=False,
                 extra=[looks(name, pictures, looping),
                        {"type": "Tap2D", "_switchable": name, "_keloGameObject": name, "_sound": SND[sound]}]
                 + reports_tap(name, quest))


def wobbler(name, pos, spr, size, quest=NO_QUEST, offset=None):
    """A toy (or plant, or animal) that wobbles when tapped."""
    return thing(name, pos, spr, size, static_body(quest), offset=offset, drag=False,
                 extra=[{"type": "SquashableOnTap", "Target": name}] + reports_tap(name, quest))


def drawn(name, pos, spr, size, quest, offset=None):
    """A drawn thing that is a quest (a book to read, a hammock to lie in): it has no code of its
    own, so a tap wobbles it, as an answer the child sees, and reports the quest."""
    return thing(name, pos, spr, size, static_body(quest), offset=offset, drag=False,
                 extra=[{"type": "SquashableOnTap", "Target": name}, {"type": "QuestOnTap", "m_questIdentity": quest}])


def animated(name, pos, spr, size, on_keys, sound, quest=NO_QUEST, offset=None, length=None, target=None):
    """A machine a tap starts (its "On" keys play in a loop, with a sound) and the next tap stops."""
    length = length or on_keys[-1]["time"]
    off = {"name": "Off", "index": 0, "loop": True, "length": 1.0,
           "keys": [{"time": 0, **{k: v for k, v in on_keys[0].items() if k != "time"}}]}
    on = {"name": "On", "index": 1, "loop": True, "length": length, "keys": on_keys}
    if target:
        off["target"] = target
        on["target"] = target
    return thing(name, pos, spr, size, static_body(quest), offset=offset, drag=False,
                 extra=[{"type": "Animator", "states": [off, on], "default": "Off"},
                        {"type": "PlayableAnim", "_animator": name, "_stateCount": 2},
                        {"type": "Tap2D", "_playable": name, "_keloGameObject": name, "_sound": SND[sound]}]
                 + reports_tap(name, quest))


def surface_thing(name, pos, spr, size, line, children, kind=OBJ_TABLE, offset=None, above=2.5, order=None):
    """Furniture that carries what is put on it: its top line at local height `line`."""
    return thing(name, pos, spr, size, {"type": "StaticSurfaceObj", "m_objectType": kind, "_surface": name + "_Top"},
                 offset=offset, children=surfaces(name, size[0], line, above) + children, drag=False, order=order)


def tap_switched_surface(node, width, line, above=2.0):
    """`node`, furniture whose tap changes it (a bed whose blanket a tap pulls), given a top that
    carries what is put on it: the carrier is a child of its own, so taps still reach the furniture
    and the top takes no touch."""
    top = node["name"] + "_Top"
    carrier = {"name": top, "id": top, "position": [0, 0, 0],
               "components": [{"type": "StaticSurfaceObj", "m_objectType": OBJ_SURFACE, "_surface": top + "_Top"}],
               "children": surfaces(top, width, line, above)}
    node.setdefault("children", []).append(carrier)
    return node


def shelf(name, pos, spr, width, children):
    return thing(name, pos, spr, (width, 0.22),
                 {"type": "StaticSurfaceObj", "m_objectType": OBJ_SURFACE, "_surface": name + "_Top"},
                 offset=(0, -0.11), children=surfaces(name, width, 0.0, 2.0) + children, drag=False)


def chair(name, pos, spr, size, seat):
    return thing(name, pos, spr, size, {"type": "ChairObj", "m_objectType": OBJ_CHAIR, "_surface": name + "_Top",
                                        "m_collider": name},
                 children=surfaces(name, size[0], seat, 2.0), drag=False)


def rail(name, pos, width):
    """Where clothes hang: let go over it, a garment hangs where it is."""
    return {"name": name, "id": name, "layer": "HitSurface", "position": [pos[0], pos[1], 0],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [width, 0.3]}, {"type": "HitRect"}]}


def puff(name, spr="Puff", burst=6):
    return {"name": name, "id": name, "position": [0, 0.6, 0],
            "components": [{"type": "ParticleSystem", "sprite": spr, "rate": 0, "burst": burst, "lifetime": 0.6,
                            "speed": [0.8, 1.6], "direction": 90, "spread": 160, "gravity": 0, "startSize": 0.8,
                            "endSize": 0.2, "loop": False, "playOnAwake": False, "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def radio(name, pos, spr, quest):
    """The home's radio (tools/make_home_gadgets.py) in the room's colours: a tap turns its music and
    notes on or off, and turning it on is the room's quest."""
    return dict(from_template("Prefabs/Home/Radio", name, pos,
                              [{"type": "RadioObj", "m_questIdentity": quest},
                               {"type": "SpriteRenderer", "sprite": spr}]), id=name)


def radio_sprite(p, body, trim):
    """A radio in the colours given, the size of the Sandbox's."""
    sprite(p + "Radio.Body", box(1.6, 1.05, body, "#00000055", 0.05, 0.2, (0.5, 0.0)))
    sprite(p + "Radio.Grille", circle(0.7, trim, "#00000055"))
    sprite(p + "Radio.Dial", box(0.55, 0.3, "#FFF8E0", "#00000055", 0.03, 0.06))
    sprite(p + "Radio.Knob", circle(0.18, "#333333"))
    sprite(p + "Radio.Antenna", box(0.05, 0.5, "#777777", pivot=(0.5, 0.0)))
    return sprite(p + "Radio", comp([(p + "Radio.Antenna", (0.5, 0.95), {"rotation": -25}),
                                     (p + "Radio.Body", (0, 0)), (p + "Radio.Grille", (-0.38, 0.52)),
                                     (p + "Radio.Dial", (0.38, 0.66)), (p + "Radio.Knob", (0.26, 0.3)),
                                     (p + "Radio.Knob", (0.52, 0.3))], (1.6, 1.3), (0.5, 0.0)))


def trash_bin(p, name, pos):
    sprite(p + "Bin.Body", box(1.1, 1.2, "#4CAF7A", "#2E7A52", 0.05, 0.14, (0.5, 0.0)))
    sprite(p + "Bin.Lid", box(1.26, 0.18, "#3D9468", "#2E7A52", 0.04, 0.08, (0.5, 0.0)))
    sprite(p + "Bin.Sign", emoji("♻️", 0.55, (0.5, 0.5)))
    sprite(p + "Bin", comp([(p + "Bin.Body", (0, 0)), (p + "Bin.Lid", (0, 1.15)), (p + "Bin.Sign", (0, 0.6))],
                           (1.26, 1.33), (0.5, 0.0)))
    fx = name + "_Puff"
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "TrashBinObj", "_playablePS": fx}, {"type": "SortingGroup"},
                           {"type": "SpriteRenderer", "sprite": p + "Bin"},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [1.2, 2.1], "offset": [0, 0.85]},
                           {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name},
                           {"type": "TrashCorner", "_effect": fx, "_sound": SND["Trash"]}],
            "children": [puff(fx)]}


def character(name, kind, pos, room, hat=None, glasses=None):
    """A townsperson from the character templates, living in `room`."""
    body = {"type": "CharacterObj", "m_Place": PLACE[room]}
    if hat:
        body["characterHat"] = hat
    if glasses:
        body["characterGlasses"] = glasses
    return from_template(CHARACTERS + kind, name, pos, [body])


def worn(path, name, pos, components=None):
    """A garment or accessory from its template, named for the room (`components` override its
    fields, such as a quest)."""
    return from_template("Prefabs/" + path, name, pos, components)


# Food and drink ----------------------------------------------------------------------------------


def sparkle(name):
    return {"name": name, "id": name, "position": [0, 0.4, 0],
            "components": [{"type": "ParticleSystem", "sprite": "Sparkle", "rate": 0, "burst": 5, "lifetime": 0.5,
                            "speed": [0.6, 1.2], "direction": 90, "spread": 120, "gravity": 0, "startSize": 0.5,
                            "endSize": 0.1, "loop": False, "playOnAwake": False, "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def food_template(path, cls, pictures, size, ename=FT_NONE, quest=NO_QUEST, topping=False):
    """A food's template: `pictures` is its look, or its looks before and after a tap (whole and
    cut, packed and open). Foods meet mouths and each other through the circle over them."""
    tname = path.split("/")[-1]
    w, h = size
    body = {"type": cls, "m_questIdentity": quest, "_name": ename, "_isTopping": topping, "m_pathPrefab": path}
    extra, children = [], []
    if cls in ("FruitObj", "VegetableObj"):
        body["_switchableSprite"] = tname
        extra = [looks(tname, pictures, looping=False),
                 {"type": "Tap2D", "_switchable": tname, "_keloGameObject": tname}]
    elif cls == "FoodPackObj":
        body.update({"_switchableSprite": tname, "_playablePS": tname + "_Open", "_mainRenderer": tname})
        extra = [looks(tname, pictures, looping=False), {"type": "Tap2D", "_keloGameObject": tname}]
        children = [sparkle(tname + "_Open")]
    TEMPLATES[path] = thing(tname, (0, 0), pictures[0], (w, h), body, extra=extra, children=children or None,
                            trigger={"type": "CircleCollider2D", "isTrigger": True, "radius": round(h * 0.55, 2),
                                     "offset": [0, round(h / 2, 2)]})
    return path


def bottle_template(path, look, drink_look, size, liquid, quest):
    """A bottled drink's template: `drink_look` is the drink inside, shown while it is full."""
    tname = path.split("/")[-1]
    w, h = size
    inside = tname + "_Drink"
    TEMPLATES[path] = thing(tname, (0, 0), look, size,
                            {"type": "BottledWaterObj", "_liquid": liquid, "_liquidObj": inside,
                             "_playablePS": tname + "_Splash", "m_questIdentity": quest, "m_pathPrefab": path},
                            trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [round(w - 0.06, 2),
                                                                                          round(h - 0.06, 2)],
                                     "offset": [0, round(h / 2, 2)]},
                            children=[{"name": inside, "id": inside, "position": [0, 0, 0],
                                       "components": [{"type": "SpriteRenderer", "sprite": drink_look,
                                                       "sortingOrder": 1}]},
                                      sparkle(tname + "_Splash")])
    return path


def xoi_maker(name, pos, spr, size, quest):
    """The sticky-rice maker: open sticky rice let go over it lands inside and is packed a second later."""
    w, h = size
    return thing(name, pos, spr, size, {"type": "XoiMakerObj", "_surface": name + "_Top", "_makerPS": name + "_Steam",
                                         "m_questIdentity": quest},
                 children=surfaces(name, round(w - 0.1, 2), 0.3, 1.5) + [sparkle(name + "_Steam")], drag=False)


def food_machine(name, pos, spr, size, window_at, dishes, counter, buttons_at):
    """A food machine: its window shows the dish chosen with its previous / next / enter buttons,
    and once entered a touch on it pulls that dish (the template "Prefabs/Foods/FastFoods/<dish>",
    pictured by the same name) into the finger, up to its counter's limit. `dishes` are (template
    name, picture) pairs."""
    window = name + "_Window"
    buttons = []
    for i, (kind, look) in enumerate((("Previous", "Prev"), ("Next", "Next"), ("Enter", "Enter"))):
        b = name + "_" + kind
        buttons.append(thing(b, (buttons_at[0] + 0.55 * (i - 1), buttons_at[1]), name + "." + look, (0.42, 0.42),
                             {"type": "FoodMachineButtonObj", "_type": i, "_foodMachine": name,
                              "_sound": SND["Button_machines"]}, offset=(0, 0), drag=False,
                             extra=[{"type": "Tap2D", "_keloGameObject": b}]))
    return thing(name, pos, spr, size,
                 {"type": "FoodMachineObj", "_switchableFood": window, "_prefabFoodNames": [d for d, _ in dishes],
                  "_foodAmount": counter, "_playablePS": name + "_Sparkle"}, drag=False,
                 extra=[{"type": "Tap2D", "_keloGameObject": name}],
                 children=[{"name": window, "id": window, "position": [window_at[0], window_at[1], 0],
                            "components": [{"type": "SpriteRenderer", "sprite": dishes[0][1], "sortingOrder": 2},
                                           looks(window, [pic for _, pic in dishes])]},
                           sparkle(name + "_Sparkle")] + buttons)


def scene_file(room, width, background, music, objects):
    shell = room_shell(width, background, music)
    write_json("scenes/%s.json" % room, room_scene(shell, objects))


# Room2: the tailor and salon, with the sticky-rice stall ------------------------------------------


def salon_tool(path, cls, look, size, states, air=None):
    """The template of a comb, spray bottle or hand dryer: held to a face, it plays state i of its
    animation (0 at rest; the dryer turns to the face's side and back)."""
    tname = path.split("/")[-1]
    w, h = size
    turns = {1: -1, 2: 1, 3: 1, 4: 1, 5: 1, 6: -1}  # which way the dryer points after each turn
    anim_states = []
    for i in states:
        if cls == "CombObj" and i == 1:
            keys = [{"time": 0, "rotationZ": 0}, {"time": 0.2, "rotationZ": 15}, {"time": 0.4, "rotationZ": 0}]
            anim_states.append({"name": "Combing", "index": 1, "loop": True, "length": 0.4, "keys": keys})
        elif i:
            sx = turns[i]
            anim_states.append({"name": "Turn%d" % i, "index": i, "loop": False, "length": 0.2,
                                "keys": [{"time": 0, "scale": [1, 1, 1]}, {"time": 0.2, "scale": [sx, 1, 1]}]})
        else:
            anim_states.append({"name": "Still", "index": 0, "loop": True, "length": 1.0,
                                "keys": [{"time": 0, "rotationZ": 0, "scale": [1, 1, 1]}]})
    anim_field = "playableAnim" if cls == "CombObj" else "playAbleAnim"
    body = {"type": cls, anim_field: tname, "m_pathPrefab": path}
    children = None
    if air:
        body["_PSDusty"] = tname + "_Air"
        children = [{"name": tname + "_Air", "id": tname + "_Air", "position": [-0.4, 0.42, 0],
                     "components": [{"type": "ParticleSystem", "sprite": air, "rate": 6, "lifetime": 0.5,
                                     "speed": [0.8, 1.2], "direction": 180, "spread": 30, "gravity": 0,
                                     "startSize": 0.5, "endSize": 0.2, "loop": True, "playOnAwake": False,
                                     "sortingOrder": 30600},
                                    {"type": "PlayableParticleSystem", "_particleSytem": tname + "_Air"}]}]
    TEMPLATES[path] = thing(tname, (0, 0), look, size, body, children=children,
                            extra=[{"type": "Animator", "states": anim_states, "default": "Still"},
                                   {"type": "PlayableAnim", "_animator": tname, "_stateCount": len(states)}],
                            trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [w, h],
                                     "offset": [0, round(h / 2, 2)]})
    return path


def hair_machine(name, pos, chair_name, board):
    """The machine over the salon chair: a tap switches it on, and it cuts the hair of whoever sits
    in the chair into the board's style (which reports the haircut), then switches itself off."""
    return thing(name, pos, "R2_HairMachine_Off", (1.4, 3.1),
                 {"type": "HairCuttingMachine", "currentSprite": name, "_Chair": chair_name, "currentHairModel": board,
                  "_sound": SND["Button_machines"], "m_questIdentity": Q["UseHairMachine"]}, drag=False,
                 extra=[looks(name, ["R2_HairMachine_Off", "R2_HairMachine_On"]),
                        {"type": "SwitchableSpriteOnTap", "_switchable": name}])


def style_board(name, pos):
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "HairModel", "_switchableModel": name},
                           {"type": "SpriteRenderer", "sprite": "R2_Style_0", "sortingOrder": -30950},
                           looks(name, ["R2_Style_0", "R2_Style_1", "R2_Style_2"])]}


def style_button(name, pos, kind, board, look):
    return thing(name, pos, look, (0.5, 0.5),
                 {"type": "HaiCutingMachineBtn", "_type": kind, "_hairModel": board, "_sound": SND["Tap"]},
                 offset=(0, 0), drag=False, extra=[{"type": "Tap2D", "_keloGameObject": name}])


def clothes_store(name, pos, arrows_y, pages):
    """The store's stack of four shelves, shown a page at a time: each page is four shelves of
    things, from the lowest up; the arrows over the stack turn to the page before or after."""
    page_names = [f"{name}_Page_{i + 1}" for i in range(len(pages))]
    children = []
    for i, (page, shelves) in enumerate(zip(page_names, pages)):
        rows = [shelf("R2_ClothesShelf_%d" % (k + 1) if i == 0 else "R2_ClothesShelf_%d_%d" % (i + 1, k + 1),
                      (0, -1.6 + 1.4 * k), "R2_Shelf", 1.7, things) for k, things in enumerate(shelves)]
        # Every page is active in the scene: the store hides all but the first when the room starts.
        children.append({"name": page, "id": page, "position": [0, 0, 0], "components": [],
                         "children": rows})
    for left, x in ((True, -0.35), (False, 0.65)):
        arrow = f"{name}_{'Left' if left else 'Right'}"
        children.append(thing(arrow, (x, arrows_y), "R2_StyleBtn_" + ("Prev" if left else "Next"), (0.5, 0.5),
                              {"type": "ArrowBtn", "clothStore": name, "is_LeftBtn": left, "_sound": SND["Tap"]},
                              offset=(0, 0), drag=False, extra=[{"type": "Tap2D", "_keloGameObject": arrow}]))
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "ClotheStoreManager", "shelvesObjs": page_names}], "children": children}


def room2():
    p = "R2_"
    width = 24.0
    cx = -8.9 + width / 2
    wall(p, width, "#FDE2EC", "#F9D0DF", "#F6B8CF")
    floor_tiles(p, width, "#F3E6D8", "#E6D2BE", "#CDB49A")
    sprite(p + "Sign.Board", box(4.4, 1.1, "#9B5DE5", "#5A2E96", 0.08, 0.3))
    sprite(p + "Sign.Text", text("May Đo ✂️", "#FFFFFF", 0.6))
    sprite(p + "Sign", comp([(p + "Sign.Board", (0, 0)), (p + "Sign.Text", (0, 0.02))]))
    sprite(p + "Sign2.Board", box(4.0, 1.0, "#F4A261", "#B5651D", 0.08, 0.3))
    sprite(p + "Sign2.Text", text("Xôi 🍙", "#FFFFFF", 0.55))
    sprite(p + "Sign2", comp([(p + "Sign2.Board", (0, 0)), (p + "Sign2.Text", (0, 0.02))]))
    # The tailor's table and machine.
    table_sprite(p + "Table", 3.6, 2.0, "#E9A86B", "#B5773F", cloth="#C9E4FF")
    sprite(p + "Machine.Body", box(1.6, 0.9, "#2A9D8F", "#1D6D63", 0.05, 0.25, (0.5, 0.0)))
    sprite(p + "Machine.Arm", box(1.3, 0.35, "#2A9D8F", "#1D6D63", 0.05, 0.12, (0.5, 0.0)))
    sprite(p + "Machine.Wheel", circle(0.42, "#E9C46A", "#9A7B2F"))
    sprite(p + "Machine.Needle", box(0.06, 0.35, "#CCCCCC", pivot=(0.5, 1.0)))
    sprite(p + "Machine.Thread", emoji("🧵", 0.4))
    sprite(p + "Machine.Cloth", box(1.2, 0.08, "#E76F51", pivot=(0.5, 0.0)))
    sprite(p + "Machine.Stitch", box(0.12, 0.05, "#FFFFFF"))
    base = [(p + "Machine.Body", (0, 0)), (p + "Machine.Arm", (-0.1, 0.85)), (p + "Machine.Wheel", (0.7, 0.9)),
            (p + "Machine.Thread", (-0.2, 1.2)), (p + "Machine.Needle", (-0.55, 0.9))]
    sprite(p + "Machine_Idle", comp(base, (1.8, 1.6), (0.5, 0.0)))
    sprite(p + "Machine_Sewing", comp(base + [(p + "Machine.Cloth", (-0.45, 0.0))] +
                                      [(p + "Machine.Stitch", (-0.95 + 0.2 * i, 0.04)) for i in range(4)],
                                      (1.8, 1.6), (0.5, 0.0)))
    # Clothes rail, mirror, salon chair, hair dryer.
    sprite(p + "Rail.Bar", box(4.0, 0.12, "#B0B7C0", "#6E7781", 0.03, 0.05))
    sprite(p + "Rail.Pole", box(0.12, 4.2, "#B0B7C0", "#6E7781", 0.03, 0.05, (0.5, 0.0)))
    sprite(p + "Rail.Foot", box(0.9, 0.12, "#6E7781", radius=0.05, pivot=(0.5, 0.0)))
    sprite(p + "Rail", comp([(p + "Rail.Pole", (-1.9, 0)), (p + "Rail.Pole", (1.9, 0)), (p + "Rail.Foot", (-1.9, 0)),
                             (p + "Rail.Foot", (1.9, 0)), (p + "Rail.Bar", (0, 4.1)), (p + "Rail.Bar", (0, 2.3))],
                            (4.6, 4.3), (0.5, 0.0)))
    sprite(p + "Mirror.Frame", ellipse(2.0, 2.8, "#E9C46A", "#A8802F", 0.08))
    sprite(p + "Mirror.Glass", ellipse(1.7, 2.5, "#DDF3FF"))
    sprite(p + "Mirror.Shine", box(0.15, 1.2, "#FFFFFFCC", radius=0.07))
    sprite(p + "Mirror", comp([(p + "Mirror.Frame", (0, 0)), (p + "Mirror.Glass", (0, 0)),
                               (p + "Mirror.Shine", (-0.45, 0.3), {"rotation": -20})]))
    sprite(p + "SalonChair.Seat", box(1.3, 0.3, "#E63946", "#9D1C26", 0.05, 0.12, (0.5, 1.0)))
    sprite(p + "SalonChair.Back", box(1.1, 1.2, "#E63946", "#9D1C26", 0.05, 0.3, (0.5, 0.0)))
    sprite(p + "SalonChair.Pole", box(0.2, 0.6, "#9AA5AE", pivot=(0.5, 0.0)))
    sprite(p + "SalonChair.Foot", ellipse(1.1, 0.25, "#6E7781"))
    sprite(p + "SalonChair", comp([(p + "SalonChair.Foot", (0, 0.1)), (p + "SalonChair.Pole", (0, 0.1)),
                                   (p + "SalonChair.Back", (0, 0.85)), (p + "SalonChair.Seat", (0, 0.95))],
                                  (1.3, 2.05), (0.5, 0.0)))
    # The hair cutting machine: a hood on a stand reaching over the salon chair; cutting, it buzzes.
    sprite(p + "HairMachine.Hood", ellipse(1.2, 0.9, "#F4A3C1", "#B5577A", 0.05))
    sprite(p + "HairMachine.Pole", box(0.12, 2.0, "#9AA5AE", pivot=(0.5, 0.0)))
    sprite(p + "HairMachine.Arm", box(0.9, 0.1, "#9AA5AE", pivot=(0.5, 0.5)))
    sprite(p + "HairMachine.Foot", ellipse(0.9, 0.2, "#6E7781"))
    sprite(p + "HairMachine.Light", circle(0.18, "#7BD389", "#2F7F45"))
    sprite(p + "HairMachine.Scissors", emoji("✂️", 0.5, (0.5, 0.5)))
    machine = [(p + "HairMachine.Foot", (0.4, 0.1)), (p + "HairMachine.Pole", (0.4, 0.1)),
               (p + "HairMachine.Arm", (-0.15, 2.1)), (p + "HairMachine.Hood", (-0.7, 2.55))]
    sprite(p + "HairMachine_Off", comp(machine, (2.8, 3.2), (0.5, 0.0)))
    sprite(p + "HairMachine_On", comp(machine + [(p + "HairMachine.Light", (-0.7, 2.6)),
                                                 (p + "HairMachine.Scissors", (-0.75, 1.85), {"rotation": -30})],
                                      (2.8, 3.2), (0.5, 0.0)))
    # The style board: a face with each of the three hair styles, and its buttons.
    sprite(p + "Style.Frame", box(1.6, 1.6, "#FFFFFF", "#9B5DE5", 0.08, 0.15))
    sprite(p + "Style.Face", circle(0.6, "#F7D2B6", "#C79A7A"))
    sprite(p + "Style.Short", ellipse(0.72, 0.34, "#5A3A22"))
    sprite(p + "Style.Long", box(0.8, 0.9, "#8A4B2A", radius=0.3))
    sprite(p + "Style.Bun", circle(0.34, "#2B2B2B"))
    sprite(p + "Style.Top", ellipse(0.7, 0.3, "#2B2B2B"))
    sprite(p + "Style_0", comp([(p + "Style.Frame", (0, 0)), (p + "Style.Face", (0, -0.05)),
                                (p + "Style.Short", (0, 0.22))], (1.6, 1.6)))
    sprite(p + "Style_1", comp([(p + "Style.Frame", (0, 0)), (p + "Style.Long", (0, -0.05)),
                                (p + "Style.Face", (0, -0.05))], (1.6, 1.6)))
    sprite(p + "Style_2", comp([(p + "Style.Frame", (0, 0)), (p + "Style.Bun", (0, 0.42)), (p + "Style.Top", (0, 0.2)),
                                (p + "Style.Face", (0, -0.05))], (1.6, 1.6)))
    sprite(p + "StyleBtn.Back", circle(0.5, "#9B5DE5", "#5A2E96", 0.05))
    sprite(p + "StyleBtn.Next", text("▶", "#FFFFFF", 0.3))
    sprite(p + "StyleBtn.Prev", text("◀", "#FFFFFF", 0.3))
    sprite(p + "StyleBtn.Ok", text("✔", "#FFFFFF", 0.3))
    for key in ("Next", "Prev", "Ok"):
        sprite(p + "StyleBtn_" + key, comp([(p + "StyleBtn.Back", (0, 0)), (p + "StyleBtn." + key, (0, 0.01))],
                                           (0.5, 0.5)))
    # The comb, the spray bottle and the hand dryer a child holds to a face.
    sprite(p + "Comb.Back", box(0.5, 0.1, "#F28AB2", "#B5577A", 0.03, 0.04))
    sprite(p + "Comb.Tooth", box(0.035, 0.14, "#F28AB2", pivot=(0.5, 1.0)))
    sprite(p + "Comb", comp([(p + "Comb.Tooth", (-0.21 + 0.06 * i, 0.02)) for i in range(8)] +
                            [(p + "Comb.Back", (0, 0.12))], (0.5, 0.2), (0.5, 0.0)))
    sprite(p + "Sprayer.Bottle", box(0.3, 0.45, "#7FC8F8", "#2F7FB5", 0.04, 0.08, (0.5, 0.0)))
    sprite(p + "Sprayer.Head", box(0.16, 0.14, "#FFFFFF", "#2F7FB5", 0.03, 0.03, (0.5, 0.0)))
    sprite(p + "Sprayer.Nozzle", box(0.12, 0.05, "#FFFFFF", "#2F7FB5", 0.02))
    sprite(p + "Sprayer", comp([(p + "Sprayer.Bottle", (0, 0)), (p + "Sprayer.Head", (0, 0.45)),
                                (p + "Sprayer.Nozzle", (-0.12, 0.54))], (0.4, 0.6), (0.5, 0.0)))
    sprite(p + "HandDryer.Body", circle(0.34, "#F4A3C1", "#B5577A"))
    sprite(p + "HandDryer.Nozzle", box(0.26, 0.16, "#F4A3C1", "#B5577A", 0.03, 0.04))
    sprite(p + "HandDryer.Grip", box(0.12, 0.3, "#B5577A", radius=0.04, pivot=(0.5, 0.0)))
    sprite(p + "HandDryer", comp([(p + "HandDryer.Grip", (0.05, 0)), (p + "HandDryer.Nozzle", (-0.22, 0.42)),
                                  (p + "HandDryer.Body", (0.02, 0.42))], (0.6, 0.6), (0.5, 0.0)))
    sprite(p + "HandDryer.Air", emoji("💨", 0.4, (0.5, 0.5)))
    # The changing corner: a curtain on a rod.
    sprite(p + "Curtain.Rod", box(2.0, 0.1, "#B0B7C0", "#6E7781", 0.03, 0.05))
    sprite(p + "Curtain.Cloth", box(0.5, 4.4, "#9B5DE5", "#5A2E96", 0.04, 0.2, (0.5, 1.0)))
    sprite(p + "Curtain", comp([(p + "Curtain.Cloth", (-0.7 + 0.45 * i, 0)) for i in range(4)] +
                               [(p + "Curtain.Rod", (0, 0.02))], (2.0, 4.5), (0.5, 1.0)))
    # Wall shelf with the butterfly lamp and the comic; the extinguisher; the mai vàng tree.
    shelf_sprite(p + "Shelf", 3.2, "#C08552")
    sprite(p + "Butterfly", emoji("🦋", 0.8))
    lamp_off, lamp_on = glowing(p + "Lamp", p + "Butterfly", 0.8, "#FFF06A99", 1.2, (0, 0.4))
    sprite(p + "Comic.Cover", box(0.6, 0.8, "#FFD23F", "#C9A20F", 0.03, 0.05, (0.5, 0.0)))
    sprite(p + "Comic.Face", emoji("🕵️", 0.4, (0.5, 0.5)))
    sprite(p + "Comic", comp([(p + "Comic.Cover", (0, 0)), (p + "Comic.Face", (0, 0.45))], (0.6, 0.8), (0.5, 0.0)))
    sprite(p + "Medicine", emoji("🧴", 0.55))
    sprite(p + "Extinguisher", emoji("🧯", 1.0))
    sprite(p + "Spray", emoji("☁️", 0.7, (0.5, 0.5)))
    sprite(p + "Extinguisher_Spray", comp([(p + "Extinguisher", (0, 0)), (p + "Spray", (0.6, 0.85))],
                                          (1.6, 1.3), (0.32, 0.0)))
    sprite(p + "Extinguisher_Still", comp([(p + "Extinguisher", (0, 0))], (1.6, 1.3), (0.32, 0.0)))
    sprite(p + "MaiVang.Pot", box(1.0, 0.8, "#C0392B", "#7B241C", 0.05, 0.15, (0.5, 0.0)))
    sprite(p + "MaiVang.Trunk", box(0.22, 1.4, "#8B5A2B", radius=0.08, pivot=(0.5, 0.0)))
    sprite(p + "MaiVang.Crown", ellipse(2.0, 1.6, "#7CB342"))
    sprite(p + "MaiVang.Flower", emoji("🌼", 0.38, (0.5, 0.5)))
    flowers = [(-0.6, 2.6), (-0.1, 2.95), (0.45, 2.7), (0.7, 2.3), (-0.75, 2.15), (0.05, 2.35), (0.3, 3.05),
               (-0.35, 2.45)]
    sprite(p + "MaiVang", comp([(p + "MaiVang.Trunk", (0, 0.7)), (p + "MaiVang.Crown", (0, 2.55)), (p + "MaiVang.Pot", (0, 0))] +
                               [(p + "MaiVang.Flower", f) for f in flowers], (2.0, 3.4), (0.5, 0.0)))
    # The sticky-rice stall: a counter, packs of xôi, a hột vịt lộn in its cup.
    counter_sprite(p + "Stall", 4.4, 2.1, "#F4A261", "#E76F51", "#FFFFFF")
    sprite(p + "Xoi_Pack", comp([(p + "Xoi.Leaf", (0, 0)), (p + "Xoi.Band", (0, 0.25))], (0.8, 0.5), (0.5, 0.0)))
    sprite(p + "Xoi.Leaf", box(0.8, 0.5, "#5DAE4B", "#2F6B25", 0.04, 0.18, (0.5, 0.0)))
    sprite(p + "Xoi.Band", box(0.12, 0.52, "#E9D8A6", pivot=(0.5, 0.5)))
    sprite(p + "Xoi.Rice", ellipse(0.62, 0.38, "#FFF6DA", "#E0C98C", 0.03, (0.5, 0.0)))
    sprite(p + "Xoi.Bean", circle(0.1, "#F2C14E"))
    sprite(p + "Xoi_Open", comp([(p + "Xoi.Leaf", (0, 0), {"scale": [1.1, 0.4]}), (p + "Xoi.Rice", (0, 0.08)),
                                 (p + "Xoi.Bean", (-0.1, 0.3)), (p + "Xoi.Bean", (0.12, 0.28))],
                                (0.9, 0.5), (0.5, 0.0)))
    # The sticky-rice maker: a bamboo steamer.
    sprite(p + "XoiMaker.Body", box(0.9, 0.5, "#D9B26F", "#8B5A2B", 0.04, 0.1, (0.5, 0.0)))
    sprite(p + "XoiMaker.Band", box(0.9, 0.07, "#8B5A2B", pivot=(0.5, 0.0)))
    sprite(p + "XoiMaker", comp([(p + "XoiMaker.Body", (0, 0)), (p + "XoiMaker.Band", (0, 0.12)),
                                 (p + "XoiMaker.Band", (0, 0.32))], (0.9, 0.55), (0.5, 0.0)))
    sprite(p + "HotVit", comp([(p + "HotVit.Cup", (0, 0)), (p + "HotVit.Egg", (0, 0.2))], (0.5, 0.62), (0.5, 0.0)))
    sprite(p + "HotVit.Cup", box(0.44, 0.28, "#FFFFFF", "#3E8ED0", 0.04, 0.06, (0.5, 0.0)))
    sprite(p + "HotVit.Egg", ellipse(0.34, 0.42, "#F5EBDD", "#C9B79C", 0.03, (0.5, 0.0)))

    xoi = food_template("Prefabs/Foods/Packs/StickyRice", "FoodPackObj", [p + "Xoi_Pack", p + "Xoi_Open"], (0.8, 0.5),
                        FP_XOI, Q["PackStickyRice"])
    hotvit = food_template("Prefabs/Foods/Dishes/HotVit", "FoodObj", [p + "HotVit"], (0.46, 0.62), FT_NONE,
                           Q["EatHotVit"])
    salon_tools = [salon_tool("Prefabs/Salon/Comb", "CombObj", p + "Comb", (0.5, 0.2), [0, 1]),
                   salon_tool("Prefabs/Salon/Sprayer", "SprayerObj", p + "Sprayer", (0.4, 0.6), [0]),
                   salon_tool("Prefabs/Salon/HandDryer", "DrayerObj", p + "HandDryer", (0.6, 0.6),
                              list(range(7)), air=p + "HandDryer.Air")]
    stall_x = 10.2
    objects = [
        backdrop("R2_Wall", (cx, 0), p + "Wall", -31000),
        backdrop("R2_Sign", (-4.85, 4.0), p + "Sign", -30990),
        backdrop("R2_Sign2", (stall_x, 2.9), p + "Sign2", -30990),
        backdrop("R2_Mirror", (4.2, 1.2), p + "Mirror", -30990),
        {"name": "R2_Floor", "layer": "Floor", "position": [0, FLOOR_Y, 0],
         "components": [{"type": "BoxCollider2D", "size": [width, 2.4], "offset": [cx, -1.2]},
                        {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
         "children": [backdrop("R2_FloorTiles", (cx, 0), p + "Floor", -30980)]},
        backdrop("R2_Curtain", (-7.9, 2.0), p + "Curtain", -30900),
        backdrop("R2_RailStand", (-0.9, -3.3), p + "Rail", -30900),
        rail("R2_Rail", (-0.9, 0.7), 3.6),
        rail("R2_RailLow", (-0.9, -1.1), 3.6),
        worn("Clothes/Tshirt_Blue", "R2_Tshirt_Blue", (-2.5, 0.7)),
        worn("Clothes/Hoodie_Orange", "R2_Hoodie_Orange", (-1.7, 0.7)),
        worn("Clothes/Pajamas_Stars", "R2_Pajamas_Stars", (-0.9, 0.7)),
        worn("Clothes/Dress_Yellow", "R2_Dress_Yellow", (-0.1, 0.7)),
        worn("Clothes/Shirt_Check", "R2_Shirt_Check", (0.7, 0.7)),
        worn("Clothes/Overalls_Blue", "R2_Overalls_Blue", (-2.4, -1.1)),
        worn("Clothes/Dress_Teal", "R2_Dress_Teal", (-1.4, -1.1)),
        worn("Clothes/Sweater_Navy", "R2_Sweater_Navy", (-0.4, -1.1)),
        worn("Clothes/Cardigan_Purple", "R2_Cardigan_Purple", (0.6, -1.1)),
        worn("Shoes/Boots_Yellow", "R2_Boots_Yellow", (-2.5, -3.35)),
        worn("Shoes/Sneakers_Blue", "R2_Sneakers_Blue", (-1.4, -3.35)),
        worn("Shoes/Shoes_Red", "R2_Shoes_Red", (-0.3, -3.35)),
        worn("Shoes/Slippers_Purple", "R2_Slippers_Purple", (0.8, -3.35)),
        clothes_store("R2_ClothesStore", (2.3, 0), 3.3, [
            [[worn("Clothes/Tshirt_Red", "R2_Tshirt_Red", (-0.35, 0)),
              worn("Shoes/Shoes_Pink", "R2_Shoes_Pink", (0.5, 0))],
             [worn("Clothes/Sweater_Green", "R2_Sweater_Green", (-0.35, 0)),
              worn("Shoes/Sneakers_Green", "R2_Sneakers_Green", (0.5, 0))],
             [worn("Clothes/Tunic_Orange", "R2_Tunic_Orange", (-0.3, 0)),
              worn("Masks/Mask_Doctor", "R2_Mask_Doctor", (0.5, 0))],
             [worn("Clothes/Hoodie_Green", "R2_Hoodie_Green", (-0.35, 0)),
              worn("Clothes/Dress_Lilac", "R2_Dress_Lilac", (0.45, 0))]],
            [[worn("Clothes/Sweater_Brown", "R2_Sweater_Brown", (-0.35, 0)),
              worn("Hats/Hat_Beanie", "R2_Hat_Beanie", (0.45, 0))],
             [worn("Clothes/Shirt_White", "R2_Shirt_White", (-0.35, 0)),
              worn("Glasses/Glasses_Blue", "R2_Glasses_Blue", (0.45, 0.05))],
             [worn("Clothes/Dress_Pink", "R2_Dress_Pink", (-0.35, 0)),
              worn("Glasses/Glasses_Sun", "R2_Glasses_Sun", (0.45, 0.05))],
             [worn("Clothes/Hoodie_Purple", "R2_Hoodie_Purple", (-0.35, 0)),
              worn("Hats/Hat_Cap", "R2_Hat_Cap", (0.45, 0))]],
        ]),
        worn("Shoes/Boots_Brown", "R2_Boots_Brown", (-7.6, -3.35)),
        worn("Shoes/Sneakers_Red", "R2_Sneakers_Red", (-6.8, -3.35)),
        worn("Shoes/Shoes_Black", "R2_Shoes_Black", (-3.4, -3.35)),
        surface_thing("R2_TailorTable", (-5.6, -3.3), p + "Table", (3.6, 2.0), 2.0, [
            switcher("R2_SewingMachine", (-0.8, 2.0), [p + "Machine_Idle", p + "Machine_Sewing"], (1.8, 1.6),
                     "Sewingmachine", Q["UseSewingMachine"]),
            worn("Glasses/Glasses_Red", "R2_Glasses_Red", (0.6, 2.0)),
            worn("Hats/Hat_Sun", "R2_Hat_Sun", (1.3, 2.0)),
        ]),
        shelf("R2_Shelf", (-5.6, 1.9), p + "Shelf", 3.2, [
            switcher("R2_ButterflyLamp", (-0.9, 0), [lamp_off, lamp_on], (0.8, 0.8), "Tap", Q["TapButterflyLamp"]),
            drawn("R2_Conan", (0.1, 0), p + "Comic", (0.6, 0.8), Q["ReadConan"]),
            drawn("R2_DoremiMedicine", (0.9, 0), p + "Medicine", (0.5, 0.55), Q["TakeDoremiMedicine"]),
        ]),
        switcher("R2_FireExtinguisher", (-8.2, -3.2), [p + "Extinguisher_Still", p + "Extinguisher_Spray"],
                 (0.8, 1.0), "Spray2", Q["TapFireExtinguisher"], offset=(0, 0.5)),
        chair("R2_SalonChair", (4.2, -3.4), p + "SalonChair", (1.3, 2.05), 0.95),
        hair_machine("R2_HairMachine", (5.0, -3.35), "R2_SalonChair", "R2_StyleBoard"),
        style_board("R2_StyleBoard", (6.9, 0.9)),
        style_button("R2_StylePrevious", (6.3, -0.5), 0, "R2_StyleBoard", p + "StyleBtn_Prev"),
        style_button("R2_StyleEnter", (6.9, -0.5), 2, "R2_StyleBoard", p + "StyleBtn_Ok"),
        style_button("R2_StyleNext", (7.5, -0.5), 1, "R2_StyleBoard", p + "StyleBtn_Next"),
        shelf("R2_SalonShelf", (6.8, 2.2), p + "Shelf", 3.0, [
            from_template(salon_tools[0], "R2_Comb", (-1.2, 0)),
            from_template(salon_tools[1], "R2_Sprayer", (-0.6, 0)),
            from_template(salon_tools[2], "R2_HandDryer", (0.0, 0)),
            from_template("Prefabs/Salon/FaceCreamJar", "R2_FaceCreamJar", (0.65, 0)),
            from_template("Prefabs/Salon/SalonCape", "R2_SalonCape", (1.2, 0)),
        ]),
        wobbler("R2_MaiVang", (14.0, -3.4), p + "MaiVang", (2.0, 3.4), Q["TapMaiVangTree"]),
        surface_thing("R2_Stall", (stall_x, -3.4), p + "Stall", (4.4, 2.1), 2.1, [
            from_template(xoi, "R2_StickyRice_1", (-1.5, 2.1)),
            from_template(xoi, "R2_StickyRice_2", (-0.55, 2.1)),
            from_template(xoi, "R2_StickyRice_3", (0.4, 2.1)),
            from_template(hotvit, "R2_HotVit_1", (1.0, 2.1)),
            xoi_maker("R2_XoiMaker", (1.7, 2.1), p + "XoiMaker", (0.9, 0.55), Q["PackStickyRice"]),
        ]),
        character("R2_Tailor", "Grandma", (2.0, -4.6), "Room2", glasses="Glasses_Red"),
        character("R2_Girl", "Girl", (7.9, -4.75), "Room2"),
        shelf("R2_StallShelf", (13.6, 1.6), p + "Shelf", 2.6, [
            from_template(xoi, "R2_StickyRice_4", (-0.8, 0)),
            from_template(xoi, "R2_StickyRice_5", (0.1, 0)),
            from_template(hotvit, "R2_HotVit_2", (0.9, 0)),
        ]),
    ]
    scene_file("Room2", width, "#FDE2EC", SND["MainScreen"], objects)


# Room3: the school and its yard -------------------------------------------------------------------


R3_SCHOOL = HOME + "School_"  # the school things' templates (tools/make_home_gadgets.py)
R3_TABLE_TOP = 1.2  # the height of the home table's top


def r3_chalk(name, pos, look, colour, width):
    """A stick of chalk on the board's ledge: touched, it becomes the pen the board is drawn with."""
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "DrawingSettings", "m_Color": colour, "Pen_Width": width, "Transparency": 1},
                           {"type": "SortingGroup", "sortingOrder": 2},
                           {"type": "SpriteRenderer", "sprite": look},
                           {"type": "BoxCollider2D", "size": [0.6, 0.5], "offset": [0, 0.1]},
                           {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name,
                            "_AllowUpdateSortingGroup": False},
                           {"type": "Touch2D", "_keloGameObject": name}]}


def r3_blackboard(p, name, pos, size):
    """The blackboard a child draws on with the chalk: a finger dragged over it draws with the chalk
    touched last, and a tap on it is the room's quest."""
    sprite(p + "Board.Canvas", box(size[0], size[1], "#00000000"))
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "Drawable", "Drawing_Layers": ["Default"], "Reset_Canvas_On_Play": True,
                            "Reset_Colour": [0, 0, 0, 0]},
                           {"type": "SortingGroup", "sortingOrder": 1},
                           {"type": "SpriteRenderer", "sprite": p + "Board.Canvas"},
                           {"type": "BoxCollider2D", "size": list(size), "offset": [0, 0]},
                           {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name,
                            "_AllowUpdateSortingGroup": False},
                           {"type": "Touch2D", "_keloGameObject": name},
                           {"type": "QuestOnTap", "m_questIdentity": Q["TapBlackBoard"]}]}


def r3_school(kind, name, pos):
    return from_template(R3_SCHOOL + kind, name, pos)


def room3():
    p = "R3_"
    width = 38.0
    cx = -8.9 + width / 2
    inside_w = 26.0  # the classroom; the yard beyond its wall
    inside_x = -8.9 + inside_w / 2
    yard_w = width - inside_w + 0.2
    yard_x = -8.9 + inside_w + yard_w / 2
    wall(p, inside_w, "#E3F2FD", "#D3E9FA", "#90CAF9")
    # The yard beyond the classroom's wall: sky, a fence and grass.
    sprite(p + "Sky", box(yard_w, 10.0, "#BDE6FF"))
    sprite(p + "Sun", emoji("☀️", 1.4, (0.5, 0.5)))
    sprite(p + "Cloud", emoji("☁️", 1.3, (0.5, 0.5)))
    sprite(p + "Fence.Post", box(0.25, 1.6, "#FFFFFF", "#B0B0B0", 0.03, 0.06, (0.5, 0.0)))
    sprite(p + "Fence.Bar", box(yard_w, 0.18, "#FFFFFF", "#B0B0B0", 0.03))
    posts = int(yard_w / 0.7)
    sprite(p + "Yard", comp([(p + "Sky", (0, 0)), (p + "Sun", (2.0, 2.4)), (p + "Cloud", (-2.6, 2.0)),
                             (p + "Cloud", (0.2, 1.4))] +
                            [(p + "Fence.Post", (-yard_w / 2 + 0.3 + 0.7 * i, FLOOR_Y)) for i in range(posts)] +
                            [(p + "Fence.Bar", (0, FLOOR_Y + 0.5)), (p + "Fence.Bar", (0, FLOOR_Y + 1.2))],
                            (yard_w, 10.0)))
    sprite(p + "SchoolEdge", box(0.3, 10.0, "#90CAF9", "#5C8DB8", 0.06))
    floor_tiles(p, inside_w, "#F1E3C8", "#E4D1AE", "#C9AD85")
    sprite(p + "Grass", comp([(p + "Grass.A", (0, -1.2))], (yard_w, 2.4), (0.5, 1.0)))
    sprite(p + "Grass.A", box(yard_w, 2.4, GRASS))
    # The blackboard's frame and slate, with its ledge for the chalk; the drawing goes on the slate.
    sprite(p + "Board.Frame", box(5.0, 2.6, "#8D6E63", "#5D4037", 0.08, 0.1))
    sprite(p + "Board.Slate", box(4.6, 2.2, "#2E6B4F"))
    sprite(p + "Board.Abc", text("A B C", "#FFFFFFB0", 0.35))
    sprite(p + "Board_1", comp([(p + "Board.Frame", (0, 0)), (p + "Board.Slate", (0, 0)), (p + "Board.Abc", (-1.6, 0.85))],
                               (5.0, 2.6)))
    # The blue book: its cover closed, the home book's pages open.
    sprite(p + "BlueBook", emoji("📘", 0.7))
    sprite(p + "Board.Ledge", box(4.8, 0.2, "#A1887F", "#5D4037", 0.03, 0.04, (0.5, 1.0)))
    chalks = [("White", "#FFFFFF", [1.0, 1.0, 1.0, 1], 8), ("Yellow", "#FFF176", [1.0, 0.93, 0.35, 1], 8),
              ("Pink", "#F48FB1", [1.0, 0.55, 0.75, 1], 8), ("Blue", "#81D4FA", [0.5, 0.83, 1.0, 1], 10)]
    for colour, fill, _, _ in chalks:
        sprite(p + "Chalk_" + colour, box(0.5, 0.14, fill, "#00000040", 0.02, 0.05, (0.5, 0.0)))
    sprite(p + "WallClock", emoji("🕒", 1.0))
    # Desks, the teacher's table, the globe.
    table_sprite(p + "Desk", 2.6, 1.6, "#FFB74D", "#A0522D")
    table_sprite(p + "TeacherDesk", 3.4, 1.9, "#A1887F", "#6D4C41", cloth="#FFCDD2")
    shelf_sprite(p + "Shelf", 2.8)
    sprite(p + "Globe.Ball", emoji("🌏", 0.9, (0.5, 0.5)))
    sprite(p + "Globe.Stand", box(0.12, 0.4, "#6D4C41", pivot=(0.5, 0.0)))
    sprite(p + "Globe.Foot", ellipse(0.6, 0.16, "#6D4C41"))
    sprite(p + "Globe.Ring", ellipse(1.05, 1.05, "#00000000", "#BF8F00", 0.05))
    sprite(p + "Globe", comp([(p + "Globe.Foot", (0, 0.08)), (p + "Globe.Stand", (0, 0.08)),
                              (p + "Globe.Ring", (0, 0.95)), (p + "Globe.Ball", (0, 0.95))], (1.1, 1.5), (0.5, 0.0)))
    # The canteen corner: a cash machine on a little counter, bánh mì and bánh tráng trộn.
    counter_sprite(p + "Canteen", 3.6, 1.9, "#4DB6AC", "#00897B", "#FFF59D")
    sprite(p + "Till.Body", box(1.0, 0.55, "#FF7043", "#BF360C", 0.04, 0.1, (0.5, 0.0)))
    sprite(p + "Till.Screen", box(0.5, 0.25, "#E0F7FA", "#006064", 0.03, 0.04, (0.5, 0.0)))
    sprite(p + "Till.Drawer", box(1.0, 0.2, "#FFAB91", "#BF360C", 0.04, 0.05, (0.5, 1.0)))
    sprite(p + "Till.Coin", emoji("🪙", 0.28, (0.5, 0.5)))
    till = [(p + "Till.Body", (0, 0)), (p + "Till.Screen", (0.1, 0.55))]
    sprite(p + "Till_Shut", comp(till, (1.2, 0.9), (0.5, 0.0)))
    sprite(p + "Till_Open", comp([(p + "Till.Drawer", (0.15, 0.12)), (p + "Till.Coin", (0.0, 0.2)),
                                  (p + "Till.Coin", (0.3, 0.18))] + till, (1.2, 0.9), (0.5, 0.0)))
    sprite(p + "TrangTron_Pack", comp([(p + "TrangTron.Bag", (0, 0)), (p + "TrangTron.Star", (0, 0.28)), (p + "TrangTron.Tie", (0, 0.55))],
                                      (0.6, 0.7), (0.5, 0.0)))
    sprite(p + "TrangTron.Bag", box(0.55, 0.6, "#FFB74D", "#E65100", 0.04, 0.12, (0.5, 0.0)))
    sprite(p + "TrangTron.Star", emoji("🌶️", 0.3, (0.5, 0.5)))
    sprite(p + "TrangTron.Tie", box(0.3, 0.08, "#E53935"))
    sprite(p + "TrangTron.Mix", ellipse(0.56, 0.32, "#F4C27A", "#C98A3A", 0.03, (0.5, 0.0)))
    sprite(p + "TrangTron.Bit", box(0.16, 0.05, "#6AAE3E"))
    sprite(p + "TrangTron_Open", comp([(p + "TrangTron.Mix", (0, 0)), (p + "TrangTron.Bit", (-0.1, 0.25)),
                                       (p + "TrangTron.Bit", (0.1, 0.2), {"rotation": 30})], (0.6, 0.4),
                                      (0.5, 0.0)))
    sprite(p + "Tree", emoji("🌳", 3.2))
    sprite(p + "Bush", emoji("🌿", 0.9))
    globe = animated("R3_Globe", (-1.2, 1.9), p + "Globe", (1.1, 1.5), [
        {"time": 0, "scale": [1, 1, 1]}, {"time": 0.5, "scale": [-1, 1, 1]}, {"time": 1.0, "scale": [1, 1, 1]}],
        "Tap", Q["RotateGlobe"])
    trangtron = food_template("Prefabs/Foods/Packs/TrangTron", "FoodPackObj",
                              [p + "TrangTron_Pack", p + "TrangTron_Open"], (0.55, 0.65), FT_NONE, Q["EatTrangTron"])
    banh_mi = [{"type": "FastFoodObj", "m_questIdentity": Q["EatBanhMi"]}]
    plane = "Prefabs/Outdoor/PaperPlane"
    board_x, board_y = -2.2, 1.5
    disco_x = 13.6
    yard = -8.9 + inside_w  # where the classroom ends and the yard begins
    objects = [
        backdrop("R3_Wall", (inside_x, 0), p + "Wall", -31000),
        backdrop("R3_Yard", (yard_x, 0), p + "Yard", -31000),
        backdrop("R3_SchoolEdge", (yard, 0), p + "SchoolEdge", -30985),
        {"name": "R3_Floor", "layer": "Floor", "position": [0, FLOOR_Y, 0],
         "components": [{"type": "BoxCollider2D", "size": [width, 2.4], "offset": [cx, -1.2]},
                        {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
         "children": [backdrop("R3_FloorTiles", (inside_x, 0), p + "Floor", -30980),
                      backdrop("R3_Grass", (yard_x, 0), p + "Grass", -30980)]},
        # The blackboard, its chalk on the ledge and the clock.
        backdrop("R3_Board", (board_x, board_y), p + "Board_1", -30990),
        r3_blackboard(p, "R3_BlackBoard", (board_x, board_y), (4.6, 2.2)),
        backdrop("R3_BoardLedge", (board_x, board_y - 1.3), p + "Board.Ledge", -30970),
    ] + [r3_chalk("R3_Chalk_" + c, (board_x - 1.8 + 0.75 * i, board_y - 1.3), p + "Chalk_" + c, colour, w)
         for i, (c, _, colour, w) in enumerate(chalks)] + [
        wobbler("R3_WallClock", (3.6, 2.6), p + "WallClock", (1.0, 1.0)),
        # The teacher's desk with the globe, the blue book, a clock and an apple; the bookshelf over it.
        surface_thing("R3_TeacherDesk", (-6.4, -3.2), p + "TeacherDesk", (3.4, 1.9), 1.9, [
            globe,
            r3_school("Clock", "R3_DeskClock", (-0.35, 1.9)),
            from_template(FRUITS + "Apple", "R3_Apple", (0.35, 1.9)),
            dict(from_template(HOME + "Book", "R3_BlueBook", (1.1, 1.9),
                               [{"type": "BookObj", "m_questIdentity": Q["ReadBlueBook"]},
                                {"type": "SpriteRenderer", "sprite": p + "BlueBook"},
                                looks("R3_BlueBook", [p + "BlueBook", "Home_Gadget_Book_Open"])]), id="R3_BlueBook"),
        ]),
        shelf("R3_BookShelf", (-6.4, 0.9), p + "Shelf", 2.8, [
            from_template(HOME + "Book", "R3_Book_1", (-1.05, 0.0)),
            from_template(HOME + "Book", "R3_Book_2", (-0.4, 0.0)),
            r3_school("Notebook", "R3_Notebook_1", (0.3, 0.0)),
            r3_school("Abacus", "R3_Abacus", (1.0, 0.0)),
        ]),
        # The shelf of crayons, pencils and rulers right of the board.
        shelf("R3_SupplyShelf", (3.6, 1.0), p + "Shelf", 2.8, [
            r3_school("Crayon", "R3_Crayon_1", (-1.1, 0.0)),
            r3_school("Crayon", "R3_Crayon_2", (-0.6, 0.0)),
            r3_school("Pencil", "R3_Pencil_1", (-0.1, 0.0)),
            r3_school("Ruler", "R3_Ruler_1", (0.45, 0.0)),
            r3_school("Scissors", "R3_Scissors", (1.05, 0.0)),
        ]),
        # The pupils' desks and chairs.
        surface_thing("R3_Desk_1", (-1.6, -3.7), p + "Desk", (2.6, 1.6), 1.6, [
            r3_school("Eraser", "R3_Eraser_1", (-1.0, 1.6)),
            from_template(plane, "R3_PaperPlane_1", (-0.4, 1.6)),
            from_template(BREAD, "R3_BanhMi_1", (0.65, 1.6), banh_mi),
        ]),
        dict(from_template(HOME + "Chair", "R3_Chair_1", (0.3, -3.5)), id="R3_Chair_1"),
        surface_thing("R3_Desk_2", (2.2, -3.7), p + "Desk", (2.6, 1.6), 1.6, [
            from_template(trangtron, "R3_TrangTron_1", (-0.85, 1.6)),
            from_template(trangtron, "R3_TrangTron_2", (-0.2, 1.6)),
            r3_school("Notebook", "R3_Notebook_2", (0.5, 1.6)),
            r3_school("Pencil", "R3_Pencil_2", (1.05, 1.6)),
        ]),
        surface_thing("R3_Canteen", (5.2, -3.3), p + "Canteen", (3.6, 1.9), 1.9, [
            switcher("R3_CashMachine", (-0.9, 1.9), [p + "Till_Shut", p + "Till_Open"], (1.2, 0.9), "Cash_Register",
                     Q["TouchCashMachine"]),
            from_template(BREAD, "R3_BanhMi_2", (0.6, 1.9), banh_mi),
            from_template(GLASS, "R3_Glass_1", (1.4, 1.9)),
        ]),
        dict(from_template(HOME + "Chair", "R3_Chair_2", (7.65, -3.5)), id="R3_Chair_2"),
        surface_thing("R3_Desk_3", (9.6, -3.7), p + "Desk", (2.6, 1.6), 1.6, [
            r3_school("Ruler", "R3_Ruler_2", (-0.85, 1.6)),
            r3_school("SetSquare", "R3_SetSquare", (-0.2, 1.6)),
            r3_school("Eraser", "R3_Eraser_2", (0.4, 1.6)),
            from_template(HOME + "Book", "R3_Book_3", (0.95, 1.6)),
        ]),
        # The cabinet on the wall over the third desk: locked until its key is put in its hole.
        dict(from_template(HOME + "SecretDoor", "R3_Cabinet", (9.6, -0.5),
                           [{"type": "DoorSecretObj", "m_SecretKeyObj": ["R3_CabinetHole"],
                             "listSecretKeys": ["R3_CabinetHole"]}]),
             id="R3_Cabinet", children=[
                 dict(from_template(HOME + "KeyHole", "R3_CabinetHole", (0.35, 0.9),
                                    [{"type": "SecretKeyObj", "m_KeyObject": "R3_CabinetKey"}]), id="R3_CabinetHole")]),
        # School bags left on the floor.
        r3_school("Bag", "R3_Bag_1", (-2.9, -4.85)),
        r3_school("Bag", "R3_Bag_2", (3.7, -4.85)),
        # The cabinet's key lies hidden under the third.
        dict(from_template(HOME + "Key", "R3_CabinetKey", (11.2, -4.7)), id="R3_CabinetKey"),
        r3_school("Bag", "R3_Bag_3", (11.2, -4.9)),
        # The disco corner: its switch on the wall, the ball over the dance floor, a guitar by it.
        from_template(HOME + "DiscoCorner", "R3_Disco", (disco_x, -2.8)),
        from_template(HOME + "Guitar", "R3_Guitar", (16.0, -4.7)),
        shelf("R3_CornerShelf", (15.9, 0.4), p + "Shelf", 2.8, [
            from_template(HOME + "Book", "R3_Book_4", (-0.8, 0.0)),
            r3_school("Pencil", "R3_Pencil_3", (-0.15, 0.0)),
            r3_school("Crayon", "R3_Crayon_3", (0.4, 0.0)),
            r3_school("Notebook", "R3_Notebook_4", (1.0, 0.0)),
        ]),
        # The yard: the see-saw, a table of paper planes, balls, the tree.
        from_template("Prefabs/Outdoor/SeeSaw", "R3_SeeSaw", (yard + 3.4, -3.4)),
        dict(from_template(HOME + "Table", "R3_YardTable", (yard + 7.6, -3.4)), id="R3_YardTable", children=[
            from_template(plane, "R3_PaperPlane_2", (-1.0, R3_TABLE_TOP)),
            from_template(plane, "R3_PaperPlane_3", (-0.2, R3_TABLE_TOP)),
            r3_school("Notebook", "R3_Notebook_3", (0.6, R3_TABLE_TOP)),
            from_template(FRUITS + "Banana", "R3_Banana", (1.15, R3_TABLE_TOP)),
        ]),
        from_template("Prefabs/Outdoor/Ball", "R3_Ball", (yard + 6.6, -4.7)),
        from_template("Prefabs/Outdoor/Basketball", "R3_Basketball", (yard + 5.2, -4.8)),
        worn("Hats/Hat_Cap", "R3_Hat_Cap", (yard + 9.9, -4.8)),
        backdrop("R3_Tree", (yard + 10.7, -3.3), p + "Tree", -30900),
        backdrop("R3_Bush", (yard + 11.3, -4.2), p + "Bush", -30800),
        character("R3_Teacher", "Aunt", (-4.2, -4.6), "Room3", glasses="Glasses_Red"),
        character("R3_Boy", "Schoolboy", (1.4, -4.75), "Room3"),
        character("R3_PupilGirl", "PupilGirl", (disco_x, -3.0), "Room3"),
        character("R3_PupilBoy", "PupilBoy", (yard + 0.9, -4.75), "Room3"),
    ]
    scene_file("Room3", width, "#E3F2FD", SND["Room3_School"], objects)


# Room4: the market --------------------------------------------------------------------------------


BLENDER_CUP = "Prefabs/Drinks/BlenderCup"
FRUITS = "Prefabs/Foods/Fruits/"


def blender_cup_template(p):
    """The blender's jug: fruit let go in it shows as pieces, the blender's whirl spins while it
    blends, and its spout (the top left corner) pours the juice into a glass held under it. Only
    the picture tilts to pour: the spout's trigger stays over the glass it found."""
    name = "BlenderCup"
    jug, whirl, spout = name + "_Jug", name + "_Whirl", name + "_Spout"
    still = {"name": "Still", "index": 0, "loop": True, "length": 1.0, "target": jug + "/" + whirl,
             "keys": [{"time": 0, "scale": [0, 0, 1], "rotationZ": 0}]}
    blending = {"name": "Blending", "index": 1, "loop": True, "length": 0.5, "target": jug + "/" + whirl,
                "keys": [{"time": 0, "scale": [1, 1, 1], "rotationZ": 0}, {"time": 0.25, "scale": [1, 1, 1], "rotationZ": 180},
                         {"time": 0.5, "scale": [1, 1, 1], "rotationZ": 360}]}
    TEMPLATES[BLENDER_CUP] = thing(
        name, (0, 0), p + "BlenderCup.None", (0.66, 1.0),
        {"type": "BlenderCupObj", "_blendingAnim": name, "_switchableSprite": name, "_rotatableObj": name,
         "m_pathPrefab": BLENDER_CUP},
        trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [0.6, 0.9], "offset": [0, 0.5]},
        extra=[looks(jug, [p + "BlenderCup_" + look for look in ("Empty", "Fruit", "Green", "Red", "Yellow")],
                     looping=False),
               {"type": "Animator", "states": [still, blending], "default": "Still"},
               {"type": "PlayableAnim", "_animator": name, "_stateCount": 2},
               {"type": "RotatableObj", "_target": jug, "_maxAngle": 50, "_maxTimeToComplete": 0.25}],
        children=[{"name": jug, "id": jug, "position": [0, 0, 0],
                   "components": [{"type": "SpriteRenderer", "sprite": p + "BlenderCup_Empty", "sortingOrder": 1}],
                   "children": [{"name": whirl, "id": whirl, "position": [0, 0.45, 0], "scale": [0, 0, 1],
                                 "components": [{"type": "SpriteRenderer", "sprite": p + "Blender.Whirl",
                                                 "sortingOrder": 2}]}]},
                  {"name": spout, "id": spout, "position": [-0.36, 0.95, 0],
                   "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.3, 0.5], "offset": [0, -0.25]},
                                  {"type": "BlenderCup_Spout", "_blenderCup": name}]}])


def juice_blender(p, name, pos, cup_name):
    """The blender's base: a tap blends what the cup on it holds and the next tap stops it; the cup
    stands exactly on its seat. The cup is its child in the scene."""
    seat = name + "_Top"
    children = [{"name": seat, "id": seat, "layer": "FlatSurfaceOfObject", "position": [0, 0.45, 0],
                 "components": [{"type": "BoxCollider2D", "size": [0.7, 0.2], "offset": [0, -0.1]},
                                {"type": "ObjectSurface", "_keloGameObject": name}]},
                {"name": name + "_Above", "layer": "TriggerAreaOfObject_Above", "position": [0, 0.45, 0],
                 "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.7, 1.6], "offset": [0, 0.7]}]},
                from_template(BLENDER_CUP, cup_name, (0, 0.45))]
    return thing(name, pos, p + "BlenderBase_Off", (0.7, 0.45),
                 {"type": "BlenderObj", "m_objectType": OBJ_DECO, "_controlSprite": name, "_surface": seat,
                  "m_questIdentity": Q["UseBlender"]},
                 drag=False, children=children,
                 extra=[looks(name, [p + "BlenderBase_Off", p + "BlenderBase_On"], looping=False),
                        {"type": "Tap2D", "_keloGameObject": name, "_sound": SND["Button_machines"]}])


def room4():
    p = "R4_"
    # Past the stalls, at the right end, the fishing corner.
    width = 52.0
    cx = -8.9 + width / 2
    wall(p, width, "#FFF3C4", "#FFEBA1", "#FFCC80")
    floor_tiles(p, width, "#E8D5B5", "#D8C097", "#BFA276")
    sprite(p + "Awning.Stripe", box(1.0, 0.9, "#E53935", pivot=(0.5, 1.0)))
    sprite(p + "Awning.White", box(1.0, 0.9, "#FFFFFF", pivot=(0.5, 1.0)))
    sprite(p + "Awning.Scallop", circle(0.5, "#E53935"))
    sprite(p + "Awning.ScallopW", circle(0.5, "#FFFFFF"))
    for name, w in (("Awning", 5.0), ("AwningSmall", 4.0)):
        n = int(w)
        sprite(p + name, comp([(p + ("Awning.Stripe" if i % 2 == 0 else "Awning.White"), (-w / 2 + 0.5 + i, 0))
                               for i in range(n)] +
                              [(p + ("Awning.Scallop" if i % 2 == 0 else "Awning.ScallopW"), (-w / 2 + 0.5 + i, -0.9))
                               for i in range(n)], (w, 1.2), (0.5, 1.0)))
    sprite(p + "Sign.Board", box(4.4, 1.0, "#43A047", "#1B5E20", 0.08, 0.3))
    sprite(p + "Sign.Text", text("Chợ 🧺", "#FFFFFF", 0.6))
    sprite(p + "Sign", comp([(p + "Sign.Board", (0, 0)), (p + "Sign.Text", (0, 0.02))]))
    counter_sprite(p + "FruitStall", 5.0, 1.9, "#8D6E63", "#A1887F", "#FFD54F")
    counter_sprite(p + "FoodStall", 5.6, 1.9, "#4FC3F7", "#0288D1", "#FFFFFF")
    table_sprite(p + "VegStall", 3.6, 1.6, "#AED581", "#6D4C41", cloth="#FFF59D")
    sprite(p + "Crate", box(1.3, 0.8, "#D7A86E", "#8B5A2B", 0.05, 0.06, (0.5, 0.0)))
    sprite(p + "Crate.Slat", box(1.2, 0.06, "#8B5A2B"))
    sprite(p + "FishTub.Water", ellipse(1.5, 0.5, "#81D4FA", "#0277BD", 0.05))
    sprite(p + "FishTub.Body", box(1.5, 0.7, "#90A4AE", "#546E7A", 0.05, 0.15, (0.5, 0.0)))
    sprite(p + "FishTub.Fish", emoji("🐟", 0.5, (0.5, 0.5)))
    sprite(p + "FishTub", comp([(p + "FishTub.Body", (0, 0)), (p + "FishTub.Water", (0, 0.7)),
                                (p + "FishTub.Fish", (-0.3, 0.75)), (p + "FishTub.Fish", (0.35, 0.72), {"scale": [-1, 1]})],
                               (1.6, 1.05), (0.5, 0.0)))
    sprite(p + "Crate_Veg", comp([(p + "Crate", (0, 0)), (p + "Crate.Slat", (0, 0.3)), (p + "Crate.Slat", (0, 0.55))],
                                 (1.3, 0.8), (0.5, 0.0)))
    sprite(p + "Basket", emoji("🧺", 1.3))
    # Foods: watermelon whole and cut, vegetables whole and cut, the dishes and snacks.
    sprite(p + "Watermelon", emoji("🍉", (0.9, 0.9), (0.5, 0.05)))
    sprite(p + "Watermelon.Slice", poly([(-0.35, 0.0), (0.35, 0.0), (0.0, 0.55)], "#FF5252", "#2E7D32", 0.06))
    sprite(p + "Watermelon.Seed", ellipse(0.05, 0.08, "#212121"))
    sprite(p + "Watermelon_Cut", comp([(p + "Watermelon.Slice", (-0.2, 0.02), {"rotation": 12}),
                                       (p + "Watermelon.Slice", (0.2, 0.02), {"rotation": -12}),
                                       (p + "Watermelon.Seed", (-0.18, 0.22)), (p + "Watermelon.Seed", (0.2, 0.2))],
                                      (0.9, 0.6), (0.5, 0.0)))
    vegs = {"Carrot": "🥕", "Cabbage": "🥬", "Corn": "🌽"}
    for v, ch in vegs.items():
        sprite(p + v, emoji(ch, (0.7, 0.7), (0.5, 0.05)))
        sprite(p + v + ".Half", emoji(ch, (0.45, 0.45), (0.5, 0.0)))
        sprite(p + v + "_Cut", comp([(p + v + ".Half", (-0.17, 0), {"rotation": 15}),
                                     (p + v + ".Half", (0.17, 0), {"rotation": -15})], (0.8, 0.5), (0.5, 0.0)))
    sprite(p + "CrabSnack_Pack", comp([(p + "CrabSnack.Bag", (0, 0)), (p + "CrabSnack.Crab", (0, 0.3))],
                                      (0.65, 0.75), (0.5, 0.0)))
    sprite(p + "CrabSnack.Bag", box(0.62, 0.72, "#FF7043", "#BF360C", 0.04, 0.14, (0.5, 0.0)))
    sprite(p + "CrabSnack.Crab", emoji("🦀", 0.42, (0.5, 0.5)))
    sprite(p + "CrabSnack.Sticks", emoji("🍟", 0.5))
    sprite(p + "CrabSnack_Open", comp([(p + "CrabSnack.Bag", (0, 0), {"scale": [1, 0.6]}),
                                       (p + "CrabSnack.Sticks", (0, 0.25))], (0.65, 0.75), (0.5, 0.0)))
    sprite(p + "Che", comp([(p + "Che.Glass", (0, 0)), (p + "Che.Layer1", (0, 0.05)), (p + "Che.Layer2", (0, 0.28)),
                            (p + "Che.Layer3", (0, 0.48)), (p + "Che.Spoon", (0.12, 0.5), {"rotation": -15})],
                           (0.5, 0.85), (0.5, 0.0)))
    sprite(p + "Che.Glass", box(0.46, 0.72, "#FFFFFFAA", "#90A4AE", 0.04, 0.08, (0.5, 0.0)))
    sprite(p + "Che.Layer1", box(0.38, 0.22, "#8E5A3C", radius=0.05, pivot=(0.5, 0.0)))
    sprite(p + "Che.Layer2", box(0.38, 0.2, "#9CCC65", radius=0.05, pivot=(0.5, 0.0)))
    sprite(p + "Che.Layer3", box(0.38, 0.18, "#FFF8E1", radius=0.05, pivot=(0.5, 0.0)))
    sprite(p + "Che.Spoon", box(0.05, 0.45, "#FF80AB", pivot=(0.5, 0.0)))
    sprite(p + "BunThit", emoji("🍝", (0.8, 0.8), (0.5, 0.05)))
    sprite(p + "BanhChung", comp([(p + "BanhChung.Leaf", (0, 0)), (p + "BanhChung.Tie", (0, 0.3)),
                                  (p + "BanhChung.Tie", (0, 0.3), {"rotation": 90})], (0.66, 0.6), (0.5, 0.0)))
    sprite(p + "BanhChung.Leaf", box(0.6, 0.6, "#388E3C", "#1B5E20", 0.05, 0.05, (0.5, 0.0)))
    sprite(p + "BanhChung.Tie", box(0.6, 0.05, "#E57373"))
    sprite(p + "EggBacon", comp([(p + "EggBacon.Plate", (0, 0)), (p + "EggBacon.Egg", (-0.15, 0.06)),
                                 (p + "EggBacon.Bacon", (0.25, 0.06))], (1.0, 0.55), (0.5, 0.0)))
    sprite(p + "EggBacon.Plate", ellipse(1.0, 0.22, "#FFFFFF", "#B0BEC5", 0.03, (0.5, 0.0)))
    sprite(p + "EggBacon.Egg", emoji("🍳", 0.5))
    sprite(p + "EggBacon.Bacon", emoji("🥓", 0.45))
    sprite(p + "Blender.Jug", box(0.6, 0.9, "#E1F5FEAA", "#0288D1", 0.04, 0.1, (0.5, 0.0)))
    sprite(p + "Blender.Lid", box(0.66, 0.12, "#01579B", radius=0.04, pivot=(0.5, 0.0)))
    sprite(p + "Blender.Base", box(0.7, 0.45, "#43A047", "#1B5E20", 0.04, 0.1, (0.5, 0.0)))
    sprite(p + "Blender.Button", circle(0.14, "#FFEB3B", "#F57F17"))
    # The blender as the quest's icon shows it.
    blender = [(p + "Blender.Base", (0, 0)), (p + "Blender.Button", (0, 0.22))]
    sprite(p + "Blender_Off", comp(blender + [(p + "Blender.Jug", (0, 0.45)), (p + "Blender.Lid", (0, 1.35))],
                                   (0.7, 1.5), (0.5, 0.0)))
    # The real blender: its base with the switch, and the jug that stands on it.
    sprite(p + "Blender.ButtonOn", circle(0.14, "#FF5252", "#B71C1C"))
    sprite(p + "Blender.Light", circle(0.09, "#FFF59D"))
    sprite(p + "BlenderBase_Off", comp([(p + "Blender.Base", (0, 0)), (p + "Blender.Button", (0, 0.22))],
                                       (0.7, 0.45), (0.5, 0.0)))
    sprite(p + "BlenderBase_On", comp([(p + "Blender.Base", (0, 0)), (p + "Blender.ButtonOn", (0, 0.22)),
                                       (p + "Blender.Light", (0.24, 0.32))], (0.7, 0.45), (0.5, 0.0)))
    sprite(p + "Blender.Pieces", emoji("🍓", 0.3, (0.5, 0.0)))
    sprite(p + "Blender.PiecesB", emoji("🍌", 0.3, (0.5, 0.0)))
    sprite(p + "Blender.Whirl", emoji("🌀", 0.45, (0.5, 0.5)))
    sprite(p + "BlenderCup.None", box(0.1, 0.1, "#00000000"))
    cup = [(p + "Blender.Jug", (0, 0)), (p + "Blender.Lid", (0, 0.9))]
    sprite(p + "BlenderCup_Empty", comp(cup, (0.66, 1.02), (0.5, 0.0)))
    sprite(p + "BlenderCup_Fruit", comp([(p + "Blender.Jug", (0, 0)), (p + "Blender.Pieces", (-0.1, 0.05)),
                                         (p + "Blender.PiecesB", (0.12, 0.08), {"rotation": 30}),
                                         (p + "Blender.Lid", (0, 0.9))], (0.66, 1.02), (0.5, 0.0)))
    for look, colour in (("Green", "#9ED36A"), ("Red", "#F7A1C4"), ("Yellow", "#F2DC5D")):
        sprite(p + "Blender.Juice" + look, box(0.52, 0.62, colour, radius=0.08, pivot=(0.5, 0.0)))
        sprite(p + "BlenderCup_" + look, comp([(p + "Blender.Juice" + look, (0, 0.05)), (p + "Blender.Jug", (0, 0)),
                                               (p + "Blender.Lid", (0, 0.9))], (0.66, 1.02), (0.5, 0.0)))
    blender_cup_template(p)
    # Fruit for the blender and the stalls: whole, and cut in two by a tap.
    fruits = {"Banana": "🍌", "Orange": "🍊", "Mango": "🥭", "Apple": "🍎", "Pineapple": "🍍", "Pear": "🍐",
              "Peach": "🍑", "Lemon": "🍋"}
    for f, ch in fruits.items():
        sprite(p + f, emoji(ch, (0.6, 0.6), (0.5, 0.05)))
        sprite(p + f + ".Half", emoji(ch, (0.4, 0.4), (0.5, 0.0)))
        sprite(p + f + "_Cut", comp([(p + f + ".Half", (-0.15, 0), {"rotation": 15}),
                                     (p + f + ".Half", (0.15, 0), {"rotation": -15})], (0.7, 0.45), (0.5, 0.0)))
    fruit = {f: food_template(FRUITS + f, "FruitObj", [p + f, p + f + "_Cut"], (0.55, 0.5)) for f in fruits}
    # Packs on the dry-goods shelf: rice crackers, noodles and tea.
    packs = {"RiceCracker": ("🍘", "#FFE082", "#FF8F00"), "Noodles": ("🍜", "#EF9A9A", "#C62828"),
             "Tea": ("🍵", "#C5E1A5", "#558B2F")}
    for name, (ch, fill, edge) in packs.items():
        sprite(p + name + ".Bag", box(0.56, 0.66, fill, edge, 0.04, 0.12, (0.5, 0.0)))
        sprite(p + name + ".Mark", emoji(ch, 0.36, (0.5, 0.5)))
        sprite(p + name + "_Pack", comp([(p + name + ".Bag", (0, 0)), (p + name + ".Mark", (0, 0.33))],
                                        (0.6, 0.7), (0.5, 0.0)))
        sprite(p + name + "_Open", comp([(p + name + ".Bag", (0, 0), {"scale": [1, 0.6]}),
                                         (p + name + ".Mark", (0, 0.42))], (0.6, 0.7), (0.5, 0.0)))
    pack = {name: food_template("Prefabs/Foods/Packs/" + name, "FoodPackObj", [p + name + "_Pack", p + name + "_Open"],
                                (0.56, 0.66)) for name in packs}
    counter_sprite(p + "JuiceStall", 5.4, 1.9, "#FFB74D", "#EF6C00", "#FFFFFF")
    table_sprite(p + "FruitTable", 4.4, 1.6, "#FFCC80", "#6D4C41", cloth="#C8E6C9")
    radio_sprite(p, "#66BB6A", "#1B5E20")
    shelf_sprite(p + "Shelf", 2.6)
    shelf_sprite(p + "DryShelf", 4.4)
    trash = trash_bin(p, "R4_TrashBin", (-1.4, -4.7))

    melon = food_template("Prefabs/Foods/Fruits/Watermelon", "FruitObj", [p + "Watermelon", p + "Watermelon_Cut"],
                          (0.8, 0.6), FT_NONE, Q["EatWatermelon"])
    veg = {v: food_template("Prefabs/Foods/Vegetables/" + v, "VegetableObj", [p + v, p + v + "_Cut"], (0.6, 0.5))
           for v in vegs}
    crab = food_template("Prefabs/Foods/Packs/CrabSnack", "FoodPackObj", [p + "CrabSnack_Pack", p + "CrabSnack_Open"],
                         (0.62, 0.72), FT_NONE, Q["EatCrabSnack"])
    che = food_template("Prefabs/Foods/Dishes/Che", "FoodObj", [p + "Che"], (0.46, 0.8), FT_NONE, Q["EatChe"])
    bunthit = food_template("Prefabs/Foods/Dishes/BunThit", "FoodObj", [p + "BunThit"], (0.7, 0.55),
                            FT_BUNTHIT_NOODLE, Q["EatBunThit"])
    chung = food_template("Prefabs/Foods/Dishes/BanhChung", "FoodObj", [p + "BanhChung"], (0.6, 0.6), FT_NONE,
                          Q["EatBanhChung"])
    eggbacon = food_template("Prefabs/Foods/Dishes/EggBacon", "FoodObj", [p + "EggBacon"], (0.9, 0.5), FT_BACON,
                             Q["EatEggBacon"])
    objects = [
        backdrop("R4_Wall", (cx, 0), p + "Wall", -31000),
        backdrop("R4_Sign", (-4.8, 4.1), p + "Sign", -30990),
        backdrop("R4_Awning_1", (-4.8, 2.6), p + "Awning", -30985),
        backdrop("R4_Awning_2", (3.6, 2.6), p + "Awning", -30985),
        backdrop("R4_Awning_3", (11.4, 2.6), p + "AwningSmall", -30985),
        {"name": "R4_Floor", "layer": "Floor", "position": [0, FLOOR_Y, 0],
         "components": [{"type": "BoxCollider2D", "size": [width, 2.4], "offset": [cx, -1.2]},
                        {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
         "children": [backdrop("R4_FloorTiles", (cx, 0), p + "Floor", -30980)]},
        surface_thing("R4_FruitStall", (-4.8, -3.3), p + "FruitStall", (5.0, 1.9), 1.9, [
            from_template(melon, "R4_Watermelon_1", (-1.8, 1.9)),
            from_template(melon, "R4_Watermelon_2", (-0.8, 1.9)),
            from_template(veg["Carrot"], "R4_Carrot_1", (0.2, 1.9)),
            from_template(veg["Cabbage"], "R4_Cabbage_1", (1.0, 1.9)),
            from_template(veg["Corn"], "R4_Corn_1", (1.8, 1.9)),
        ]),
        surface_thing("R4_VegCrate", (-7.9, -4.9), p + "Crate_Veg", (1.3, 0.8), 0.8, [], kind=OBJ_SURFACE),
        surface_thing("R4_FoodStall", (3.6, -3.3), p + "FoodStall", (5.6, 1.9), 1.9, [
            from_template(crab, "R4_CrabSnack_1", (-2.3, 1.9)),
            from_template(che, "R4_Che_1", (-1.5, 1.9)),
            from_template(bunthit, "R4_BunThit_1", (-0.6, 1.9)),
            from_template(chung, "R4_BanhChung_1", (0.35, 1.9)),
            from_template(eggbacon, "R4_EggBacon_1", (1.4, 1.9)),
            from_template(che, "R4_Che_2", (2.35, 1.9)),
        ]),
        trash,
        wobbler("R4_FishTub", (7.6, -4.6), p + "FishTub", (1.6, 1.05)),
        shelf("R4_RadioShelf", (8.2, 0.9), p + "Shelf", 2.6, [radio("R4_GreenRadio", (0, 0), p + "Radio",
                                                                   Q["TurnOnGreenRadio"])]),
        surface_thing("R4_VegStall", (11.4, -3.4), p + "VegStall", (3.6, 1.6), 1.6, [
            from_template(melon, "R4_Watermelon_3", (-1.1, 1.6)),
            from_template(veg["Carrot"], "R4_Carrot_2", (-0.1, 1.6)),
            from_template(veg["Corn"], "R4_Corn_2", (0.6, 1.6)),
            from_template(veg["Cabbage"], "R4_Cabbage_2", (1.3, 1.6)),
        ]),
        surface_thing("R4_Basket", (14.2, -4.4), p + "Basket", (1.3, 1.0), 0.9, [
            from_template(fruit["Mango"], "R4_Mango_2", (-0.25, 0.9)),
            from_template(fruit["Peach"], "R4_Peach_2", (0.25, 0.9)),
        ], kind=OBJ_SURFACE),
        *food_machine_corner(p),
        # The floor from x 15.2 to 16.8 holds the food machine. Past it the juice stall: the blender with its
        # cup, fruit to blend and glasses to pour into; then the fruit table and the dry-goods shelf.
        backdrop("R4_Awning_4", (20.0, 2.6), p + "Awning", -30985),
        surface_thing("R4_JuiceStall", (20.0, -3.3), p + "JuiceStall", (5.4, 1.9), 1.9, [
            juice_blender(p, "R4_Blender", (-2.0, 1.9), "R4_BlenderCup"),
            from_template(fruit["Banana"], "R4_Banana_1", (-1.1, 1.9)),
            from_template(fruit["Orange"], "R4_Orange_1", (-0.45, 1.9)),
            from_template(fruit["Mango"], "R4_Mango_1", (0.2, 1.9)),
            from_template(GLASS, "R4_Glass_1", (0.95, 1.9)),
            from_template(GLASS, "R4_Glass_2", (1.6, 1.9)),
            from_template(GLASS, "R4_Glass_3", (2.25, 1.9)),
        ]),
        surface_thing("R4_FruitTable", (27.2, -3.4), p + "FruitTable", (4.4, 1.6), 1.6, [
            from_template(fruit["Apple"], "R4_Apple_1", (-1.8, 1.6)),
            from_template(fruit["Pineapple"], "R4_Pineapple_1", (-1.1, 1.6)),
            from_template(fruit["Pear"], "R4_Pear_1", (-0.4, 1.6)),
            from_template(fruit["Peach"], "R4_Peach_1", (0.3, 1.6)),
            from_template(fruit["Lemon"], "R4_Lemon_1", (1.0, 1.6)),
            from_template(fruit["Banana"], "R4_Banana_2", (1.7, 1.6)),
        ]),
        shelf("R4_DryShelf", (27.2, 0.8), p + "DryShelf", 4.4, [
            from_template(pack["RiceCracker"], "R4_RiceCracker_1", (-1.7, 0)),
            from_template(pack["RiceCracker"], "R4_RiceCracker_2", (-1.0, 0)),
            from_template(pack["Noodles"], "R4_Noodles_1", (-0.3, 0)),
            from_template(pack["Noodles"], "R4_Noodles_2", (0.4, 0)),
            from_template(pack["Tea"], "R4_Tea_1", (1.1, 0)),
            from_template(pack["Tea"], "R4_Tea_2", (1.8, 0)),
        ]),
        surface_thing("R4_FruitCrate", (23.6, -4.9), p + "Crate_Veg", (1.3, 0.8), 0.8, [
            from_template(fruit["Orange"], "R4_Orange_2", (-0.3, 0.8)),
            from_template(fruit["Apple"], "R4_Apple_2", (0.3, 0.8)),
        ], kind=OBJ_SURFACE),
        surface_thing("R4_FruitCrate_2", (31.0, -4.9), p + "Crate_Veg", (1.3, 0.8), 0.8, [
            from_template(fruit["Pear"], "R4_Pear_2", (-0.3, 0.8)),
            from_template(fruit["Lemon"], "R4_Lemon_2", (0.3, 0.8)),
        ], kind=OBJ_SURFACE),
        *room4_fishing_corner(p),
        character("R4_Seller", "Man", (0.0, -4.6), "Room4", hat="Hat_Sun"),
        character("R4_Boy", "BigBoy", (5.9, -4.75), "Room4"),
    ]
    scene_file("Room4", width, "#FFF3C4", SND["Room4_cho"], objects)


def room4_fishing_corner(p):
    """The fishing corner past the dry goods: a pond whose water puts a ring under what rests in it,
    a rod on each bank (a fish on the line is the quest; a touch takes the catch), a fish trap
    standing in the water that a tap shakes, and a bucket to put the catch in."""
    out = "Prefabs/Outdoor/"
    sprite(p + "Pond", ellipse(6.6, 2.0, "#4FC3F7", "#2E7D32", 0.12))
    sprite(p + "Pond.Ripple", ellipse(1.2, 0.25, "#B3E5FC"))
    sprite(p + "Pond.Lily", emoji("🪷", 0.5, (0.5, 0.5)))
    sprite(p + "Pond.Reed", emoji("🌾", (0.9, 1.3), (0.5, 0.0)))
    sprite(p + "PondWater", comp([(p + "Pond", (0, 0)), (p + "Pond.Ripple", (-1.2, 0.3)), (p + "Pond.Ripple", (1.0, -0.4)),
                                  (p + "Pond.Lily", (2.2, 0.45)), (p + "Pond.Lily", (-2.3, -0.3))], (6.6, 2.0)))
    sprite(p + "Reeds", comp([(p + "Pond.Reed", (-3.0 + 1.2 * i, 0), {"scale": [1 - 0.15 * (i % 2), 1 - 0.2 * (i % 3)]})
                              for i in range(6)], (7.0, 1.3), (0.5, 0.0)))
    sprite(p + "FishSign.Board", box(2.4, 0.9, "#8D6E63", "#4E342E", 0.06, 0.15))
    sprite(p + "FishSign.Rod", emoji("🎣", 0.7, (0.5, 0.5)))
    sprite(p + "FishSign.Fish", emoji("🐟", 0.7, (0.5, 0.5)))
    sprite(p + "FishSign", comp([(p + "FishSign.Board", (0, 0)), (p + "FishSign.Rod", (-0.5, 0)),
                                 (p + "FishSign.Fish", (0.5, 0))]))
    sprite(p + "Bucket", emoji("🪣", (1.1, 1.1)))
    pond_at = (37.6, -3.95)
    return [
        backdrop("R4_Reeds", (pond_at[0], FLOOR_Y - 0.35), p + "Reeds", -30975),
        backdrop("R4_FishSign", (37.6, 1.2), p + "FishSign", -30990),
        {"name": "R4_Pond", "id": "R4_Pond", "position": [pond_at[0], pond_at[1], 0],
         "components": [{"type": "SpriteRenderer", "sprite": p + "PondWater", "sortingOrder": -30970},
                        {"type": "BoxCollider2D", "isTrigger": True, "size": [6.0, 1.6]},
                        {"type": "RiverManager"}]},
        from_template(out + "FishingRod", "R4_FishingRod_1", (33.9, -4.55)),
        from_template(out + "FishingRod", "R4_FishingRod_2", (36.3, -3.45)),
        # Its catch is raw fish and shrimp; the shrimp's quest belongs to the river bank.
        from_template(out + "FishCage", "R4_FishTrap", (39.6, -4.5), [{"type": "FishCageObj", "m_questIdentity": NO_QUEST}]),
        surface_thing("R4_Bucket", (41.9, -4.7), p + "Bucket", (1.1, 1.1), 0.75, [], kind=OBJ_SURFACE),
    ]


def food_machine_corner(p):
    """Room4's food machine on the floor past the basket, and the dishes it hands out."""
    # The market's own dishes, in the pictures of the food stall.
    dishes = [("R4_MachineBanhChung", p + "BanhChung", (0.6, 0.6), Q["EatBanhChung"]),
              ("R4_MachineChe", p + "Che", (0.46, 0.8), Q["EatChe"]),
              ("R4_MachineEggBacon", p + "EggBacon", (0.9, 0.5), Q["EatEggBacon"])]
    counter = {"name": "R4_MachineDishes", "m_maxAmount": 4}
    for name, look, size, quest in dishes:
        path = "Prefabs/Foods/FastFoods/" + name
        food_template(path, "FoodObj", [look], size, FT_NONE, quest)
        # What it hands out counts on the machine's counter, and eaten counts down.
        TEMPLATES[path]["components"][0]["_objectAmount"] = counter
    sprite(p + "FoodMachine.Body", box(1.7, 2.7, "#E53935", "#8E1C1A", 0.06, 0.15, (0.5, 0.0)))
    sprite(p + "FoodMachine.Window", box(1.2, 0.9, "#E3F2FD", "#1565C0", 0.05, 0.08))
    sprite(p + "FoodMachine.Slot", box(1.0, 0.3, "#37474F", "#263238", 0.04, 0.06))
    sprite(p + "FoodMachine", comp([(p + "FoodMachine.Body", (0, 0)), (p + "FoodMachine.Window", (0, 2.0)),
                                    (p + "FoodMachine.Slot", (0, 0.55))], (1.7, 2.7), (0.5, 0.0)))
    sprite("R4_FoodMachine.Prev", comp([(p + "FoodMachine.Key", (0, 0)), (p + "FoodMachine.KeyPrev", (0, 0))]))
    sprite("R4_FoodMachine.Next", comp([(p + "FoodMachine.Key", (0, 0)), (p + "FoodMachine.KeyNext", (0, 0))]))
    sprite("R4_FoodMachine.Enter", comp([(p + "FoodMachine.KeyOk", (0, 0)), (p + "FoodMachine.KeyEnter", (0, 0))]))
    sprite(p + "FoodMachine.Key", circle(0.42, "#FFD54F", "#F57F17"))
    sprite(p + "FoodMachine.KeyOk", circle(0.42, "#81C784", "#2E7D32"))
    sprite(p + "FoodMachine.KeyPrev", text("◀", "#5D4037", 0.24))
    sprite(p + "FoodMachine.KeyNext", text("▶", "#5D4037", 0.24))
    sprite(p + "FoodMachine.KeyEnter", text("✔", "#FFFFFF", 0.26))
    return [food_machine("R4_FoodMachine", (16.3, -4.6), p + "FoodMachine", (1.7, 2.7), (0, 2.0),
                         [(name, look) for name, look, _, _ in dishes], counter, (0, 1.2))]


# Room5: the home with the garden ------------------------------------------------------------------


R5_TABLE_TOP = 1.2  # the height of the home table's top


def r5_table(name, pos, children):
    """The home's table, carrying `children` on its top."""
    return dict(from_template(HOME + "Table", name, pos), id=name, children=children)


def r5_chair(name, pos):
    return dict(from_template(HOME + "Chair", name, pos), id=name)


def r5_hook(name, pos):
    """A hook on the wall: a towel let go on it hangs there."""
    return {"name": name, "id": name, "layer": "HitSurface", "position": [pos[0], pos[1], 0],
            "components": [{"type": "SpriteRenderer", "sprite": "Hook", "sortingOrder": -29000},
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [0.4, 0.4]}, {"type": "HitPoint"}]}


def r5_garden(p, x0):
    """The garden's play stretch from `x0`: the tap with the watering cans, the flowering tree, the
    tea table, the cat with its bowl and food pack, the bird on its perch, the hoop whose three
    baskets let the shed's door be opened."""
    out = "Prefabs/Outdoor/"
    animals = "Prefabs/Animals/"
    sprite(p + "TapPost", box(0.3, 2.0, "#8D6E63", "#5D4037", 0.04, 0.05, (0.5, 0.0)))
    sprite(p + "Perch.Post", box(0.2, 2.0, "#A1887F", "#5D4037", 0.03, 0.04, (0.5, 0.0)))
    sprite(p + "Perch.House", emoji("🏠", 1.0))
    sprite(p + "Perch", comp([(p + "Perch.Post", (0, 0)), (p + "Perch.House", (0, 1.9))], (1.0, 2.9), (0.5, 0.0)))
    sprite(p + "Shed.Wall", box(2.4, 3.9, "#A5D6A7", "#2E7D32", 0.06, 0.08, (0.5, 0.0)))
    sprite(p + "Shed.Roof", poly([(-1.5, 0), (1.5, 0), (0, 0.9)], "#E57373", "#B71C1C", 0.06))
    sprite(p + "Shed", comp([(p + "Shed.Wall", (0, 0)), (p + "Shed.Roof", (0, 3.9))], (3.0, 4.8), (0.5, 0.0)))
    tap_x = x0 + 0.5
    shed_x = x0 + 17.5
    return [
        backdrop("R5_TapPost", (tap_x, FLOOR_Y - 0.4), p + "TapPost", -30900),
        water_tap("R5_GardenTap", (tap_x, -1.2), SND["Tap"]),
        # Held under the running tap a can fills; held over the tree it waters it.
        from_template(out + "WaterCan", "R5_WaterCan_1", (tap_x + 0.7, -3.2)),
        from_template(out + "WaterCan", "R5_WaterCan_2", (tap_x + 1.9, -4.4)),
        from_template(out + "FlowerTree", "R5_FlowerTree", (x0 + 4.5, -3.2)),
        r5_table("R5_GardenTable", (x0 + 8.1, -3.4), [
            from_template(out + "Teapot", "R5_Teapot", (-0.8, R5_TABLE_TOP)),
            from_template(TEACUP, "R5_TeaCup_4", (0.3, R5_TABLE_TOP)),
            from_template("Prefabs/Kitchen/GlassAndCups/Cup", "R5_Cup_3", (0.9, R5_TABLE_TOP)),
        ]),
        # The pack refills the bowl; what is in the bowl, let go on a mouth, is eaten.
        from_template(animals + "FoodPack", "R5_FoodPack", (x0 + 5.8, -4.7)),
        from_template(animals + "Bowl", "R5_PetBowl", (x0 + 10.3, -4.75)),
        from_template(animals + "Cat", "R5_PetCat", (x0 + 11.5, -4.5)),
        # The bird sits on the roof of its little house on a post.
        surface_thing("R5_Perch", (x0 + 12.8, FLOOR_Y - 0.4), p + "Perch", (1.0, 2.9), 2.9,
                      [from_template(animals + "Bird", "R5_PetBird", (0.0, 2.9))], kind=OBJ_SURFACE),
        dict(from_template(out + "BasketHoop", "R5_Hoop", (x0 + 15.1, -3.0),
                           [{"type": "BasketballObj", "_SecretObj": "R5_ShedDoor"}]), id="R5_Hoop"),
        from_template(out + "Basketball", "R5_Basketball", (x0 + 13.8, -4.6)),
        backdrop("R5_Shed", (shed_x, FLOOR_Y - 0.4), p + "Shed", -30890),
        # The shed's door is a secret: it takes taps only once three baskets are in.
        dict(from_template(HOME + "Door", "R5_ShedDoor", (shed_x, -3.0)), id="R5_ShedDoor"),
    ]


def room5():
    p = "R5_"
    width = 56.5
    cx = -8.9 + width / 2
    inside_w = 29.5
    wall(p, inside_w, "#FFE0B2", "#FFD59A", "#D7A86E")
    floor_tiles(p, inside_w, "#E8C39E", "#DDB48A", "#BF9468")
    sprite(p + "Sky", box(width - inside_w + 0.2, 10.0, "#B3E5FC"))
    sprite(p + "Grass", box(width - inside_w + 0.2, 2.4, GRASS, pivot=(0.5, 1.0)))
    sprite(p + "Cloud", emoji("☁️", 1.4, (0.5, 0.5)))
    sprite(p + "Sun", emoji("☀️", 1.5, (0.5, 0.5)))
    sprite(p + "Flower", emoji("🌷", 0.5))
    sprite(p + "HouseEdge", box(0.3, 10.0, "#D7A86E", "#A1887F", 0.06))
    sprite(p + "Window.Frame", box(3.0, 2.2, "#FFFFFF", "#A1887F", 0.1, 0.1))
    sprite(p + "Window.Glass", box(2.7, 1.9, "#B3E5FC"))
    sprite(p + "Window.Bar", box(0.1, 1.9, "#FFFFFF"))
    sprite(p + "Window.Curtain", box(0.6, 2.4, "#FF8A80", radius=0.1))
    sprite(p + "Window", comp([(p + "Window.Frame", (0, 0)), (p + "Window.Glass", (0, 0)), (p + "Window.Bar", (0, 0)),
                               (p + "Cloud", (-0.7, 0.3)), (p + "Window.Curtain", (-1.55, 0)),
                               (p + "Window.Curtain", (1.55, 0))], (3.8, 2.4)))
    sprite(p + "Rug", ellipse(4.4, 0.9, "#FFAB91", "#FF7043", 0.08))
    sprite(p + "Heart", emoji("💛", 0.5, (0.5, 0.5)))
    # The painting: a tap turns it to the girl's next picture.
    sprite(p + "Painting.Frame", box(1.8, 1.5, "#FFCA28", "#F57F17", 0.1, 0.08))
    sprite(p + "Painting.Paper", box(1.5, 1.2, "#FFFFFF"))
    for i, ch in enumerate(("🌈", "🐱", "🌻")):
        sprite(p + "Painting.Art%d" % i, emoji(ch, 0.9, (0.5, 0.5)))
        sprite(p + "Painting_%d" % i, comp([(p + "Painting.Frame", (0, 0)), (p + "Painting.Paper", (0, 0)),
                                            (p + "Painting.Art%d" % i, (0, 0))], (1.8, 1.5)))
    # The rice on the table, the newspaper, the kitchen counter.
    counter_sprite(p + "Counter", 3.0, 2.1, "#FFCC80", "#FB8C00", "#FFFFFF")
    sprite(p + "Rice", comp([(p + "Rice.Bowl", (0, 0)), (p + "Rice.Top", (0, 0.3)),
                             (p + "Rice.Chopstick", (0.1, 0.35), {"rotation": -30})], (0.75, 0.7), (0.5, 0.0)))
    sprite(p + "Rice.Bowl", {"shape": "polygon", "points": [[-0.35, 0.35], [0.35, 0.35], [0.22, 0.0], [-0.22, 0.0]],
                             "fill": "#FFFFFF", "outline": "#1E88E5", "outlineWidth": 0.04})
    sprite(p + "Rice.Top", ellipse(0.66, 0.3, "#FFFDF5", "#E0E0E0", 0.03))
    sprite(p + "Rice.Chopstick", box(0.04, 0.55, "#8D6E63", pivot=(0.5, 0.0)))
    sprite(p + "Newspaper", emoji("📰", 0.7))
    shelf_sprite(p + "Shelf", 2.6)
    # The cat on its cushion, the tumbler toy, the tiles of the bathroom.
    sprite(p + "Cushion", ellipse(1.3, 0.35, "#CE93D8", "#8E24AA", 0.04, (0.5, 0.0)))
    sprite(p + "Cat.Body", emoji("🐈", 1.0))
    # The cat on its cushion is the picture of its goal (the cat itself lives in the garden).
    sprite(p + "Cat_Sit", comp([(p + "Cushion", (0, 0)), (p + "Cat.Body", (0, 0.1))], (1.3, 1.2), (0.5, 0.0)))
    sprite(p + "Tumbler", emoji("🪆", 0.9))
    sprite(p + "Bath.Tile", box(0.5, 0.5, "#E0F7FA", "#80DEEA", 0.03))
    sprite(p + "Bath", comp([(p + "Bath.Tile", (-1.25 + 0.5 * i, -0.25 + 0.5 * j)) for i in range(6) for j in range(7)],
                            (3.0, 3.5), (0.5, 0.0)))
    # The garden: the big tree and the palm the hammock hangs from.
    sprite(p + "Tree", emoji("🌳", 3.4))
    sprite(p + "Palm", emoji("🌴", 3.6))
    sprite(p + "Plant", emoji("🪴", 1.1))
    sprite(p + "Sign.Board", box(3.6, 1.0, "#FF8A65", "#D84315", 0.08, 0.3))
    sprite(p + "Sign.Text", text("Nhà 🏡", "#FFFFFF", 0.6))
    sprite(p + "Sign", comp([(p + "Sign.Board", (0, 0)), (p + "Sign.Text", (0, 0.02))]))
    sprite(p + "Photo.Frame", box(1.1, 1.3, "#A1887F", "#6D4C41", 0.08, 0.08))
    sprite(p + "Photo.Paper", box(0.85, 1.05, "#FFF8E1"))
    sprite(p + "Photo.Family", emoji("👪", 0.7, (0.5, 0.5)))
    sprite(p + "Photo", comp([(p + "Photo.Frame", (0, 0)), (p + "Photo.Paper", (0, 0)), (p + "Photo.Family", (0, 0))],
                             (1.1, 1.3)))
    lamp_off, lamp_on = glowing(p + "Lamp", p + "Lamp.Body", 1.0, "#FFF59D99", 1.4, (0, 2.6))
    sprite(p + "Lamp.Body", comp([(p + "Lamp.Pole", (0, 0)), (p + "Lamp.Shade", (0, 2.3)), (p + "Lamp.Foot", (0, 0))],
                                 (1.0, 3.0), (0.5, 0.0)))
    sprite(p + "Lamp.Pole", box(0.1, 2.4, "#6D4C41", pivot=(0.5, 0.0)))
    sprite(p + "Lamp.Shade", poly([(-0.45, 0), (0.45, 0), (0.28, 0.6), (-0.28, 0.6)], "#FFE082", "#FFA000"))
    sprite(p + "Lamp.Foot", ellipse(0.7, 0.18, "#6D4C41", pivot=(0.5, 0.0)))

    radio_sprite(p, "#FF8A65", "#BF360C")

    rice = food_template("Prefabs/Foods/Dishes/Rice", "FoodObj", [p + "Rice"], (0.7, 0.55), FT_RICE, Q["EatRice"])
    garden_x = -8.9 + inside_w + (width - inside_w) / 2
    door_x = -8.9 + inside_w  # where the house ends and the garden begins
    # The garden's play stretch past the door, then the hammock between the palm and the big tree.
    hammock_x = door_x + 22.7
    objects = [
        backdrop("R5_Wall", (-8.9 + inside_w / 2, 0), p + "Wall", -31000),
        backdrop("R5_Sky", (garden_x, 0), p + "Sky", -31000),
        backdrop("R5_Sun", (door_x + 6.0, 2.6), p + "Sun", -30995),
        backdrop("R5_Cloud", (door_x + 3.5, 2.2), p + "Cloud", -30995),
        backdrop("R5_Cloud_2", (door_x + 12.5, 2.2), p + "Cloud", -30995),
        backdrop("R5_Cloud_3", (door_x + 21.0, 2.6), p + "Cloud", -30995),
        backdrop("R5_Window", (-0.4, 1.6), p + "Window", -30990),
        backdrop("R5_Heart_1", (-0.4, 3.3), p + "Heart", -30990),
        backdrop("R5_Bath", (15.9, FLOOR_Y), p + "Bath", -30990),
        backdrop("R5_Bath_2", (18.9, FLOOR_Y), p + "Bath", -30990),
        backdrop("R5_GardenWall", (door_x, 0), p + "HouseEdge", -30985),
        {"name": "R5_Floor", "layer": "Floor", "position": [0, FLOOR_Y, 0],
         "components": [{"type": "BoxCollider2D", "size": [width, 2.4], "offset": [cx, -1.2]},
                        {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
         "children": [backdrop("R5_FloorTiles", (-8.9 + inside_w / 2, 0), p + "Floor", -30980),
                      backdrop("R5_Grass", (garden_x, 0), p + "Grass", -30980)]},
        backdrop("R5_Rug", (-2.0, -4.2), p + "Rug", -30970),
        switcher("R5_GirlPainting", (-6.2, 1.9), [p + "Painting_0", p + "Painting_1", p + "Painting_2"], (1.8, 1.5),
                 "Tap", Q["TapGirlPainting"], offset=(0, 0)),
        switcher("R5_Lamp", (-8.0, -3.3), [lamp_off, lamp_on], (1.0, 3.0), "Tap"),
        surface_thing("R5_Counter", (-6.3, -3.3), p + "Counter", (3.0, 2.1), 2.1, [
            # Coffee is made by holding the pack over the empty glass.
            from_template("Prefabs/Drinks/CoffeePack", "R5_CoffeePack", (-1.1, 2.1),
                          [{"type": "IngredientCoffeObj", "m_questIdentity": Q["MakeCoffee"]}]),
            from_template(GLASS, "R5_Glass_4", (-0.4, 2.1)),
            from_template(TEACUP, "R5_TeaCup_1", (0.3, 2.1)),
            from_template(TEACUP, "R5_TeaCup_2", (1.0, 2.1)),
        ]),
        # The kitchen shelf above the counter's right end: plates, a glass, a jar, the salt.
        shelf("R5_KitchenShelf", (-3.5, 0.3), p + "Shelf", 2.6, [
            from_template(PLATE, "R5_Plate_1", (-0.9, 0.0)),
            from_template(PLATE, "R5_Plate_2", (-0.2, 0.0)),
            from_template(GLASS, "R5_Glass_1", (0.45, 0.0)),
            from_template("Prefabs/Kitchen/Jar", "R5_Jar", (1.0, 0.0)),
        ]),
        # The shelf right of the window: a cup, the salt, a tea cup and the snacks.
        shelf("R5_SnackShelf", (3.2, 0.6), p + "Shelf", 2.6, [
            from_template(TEACUP, "R5_TeaCup_3", (-1.0, 0.0)),
            from_template("Prefabs/Kitchen/GlassAndCups/Cup", "R5_Cup", (-0.5, 0.0)),
            from_template("Prefabs/Kitchen/Salt", "R5_Salt", (0.0, 0.0)),
            from_template("Prefabs/Foods/Packs/Noodles", "R5_Noodles", (0.5, 0.0)),
            from_template("Prefabs/Foods/Packs/RiceCracker", "R5_RiceCracker", (1.05, 0.0)),
        ]),
        r5_table("R5_Table", (-0.9, -3.4), [
            from_template(rice, "R5_Rice_1", (-1.0, R5_TABLE_TOP)),
            from_template(rice, "R5_Rice_2", (-0.2, R5_TABLE_TOP)),
            drawn("R5_Newspaper", (0.9, R5_TABLE_TOP), p + "Newspaper", (0.7, 0.7), Q["ReadNewspaper"]),
        ]),
        r5_chair("R5_Chair", (2.0, -3.5)),
        wobbler("R5_TumblerToy", (3.6, -4.5), p + "Tumbler", (0.7, 0.9), Q["TapTumblerToy"]),
        backdrop("R5_Plant", (3.2, -3.0), p + "Plant", -30900),
        backdrop("R5_Sign", (-4.2, 3.9), p + "Sign", -30990),
        backdrop("R5_Photo", (-3.4, 1.9), p + "Photo", -30990),
        # The painting corner: the drawing board and a chair to sit at it.
        from_template(HOME + "DrawingBoard", "R5_DrawingBoard", (6.0, -3.3)),
        r5_chair("R5_Chair_2", (8.0, -3.5)),
        # Above it the shelf with the radio, a vase and a bottle to look at.
        shelf("R5_DecoShelf", (7.2, 1.3), p + "Shelf", 2.6, [
            radio("R5_Radio", (-0.5, 0.0), p + "Radio", NO_QUEST),
            from_template(HOME + "Vase", "R5_Vase", (0.65, 0.0)),
            from_template(HOME + "BottleDeco", "R5_BottleDeco", (1.1, 0.0)),
        ]),
        # The bedroom: the bed with the blankets, the box of fruit, the piggy bank on the shelf above
        # the bed with the key of the little treasure door inside.
        dict(from_template(HOME + "BedRight", "R5_Bed", (10.6, -3.3)), id="R5_Bed", children=[
            from_template(HOME + "Blanket", "R5_Blanket_1", (0.4, 1.1), [{"type": "BlanketObj", "m_questIdentity": NO_QUEST}]),
            from_template(HOME + "Blanket", "R5_Blanket_2", (1.35, 1.1), [{"type": "BlanketObj", "m_questIdentity": NO_QUEST}]),
        ]),
        dict(from_template(HOME + "ToyBox", "R5_FruitBox", (13.5, -3.4)), id="R5_FruitBox", children=[
            from_template("Prefabs/Foods/Fruits/Apple", "R5_Apple", (-0.55, 0.9)),
            from_template("Prefabs/Foods/Fruits/Banana", "R5_Banana", (0.0, 0.9)),
            from_template("Prefabs/Foods/Fruits/Orange", "R5_Orange", (0.55, 0.9)),
        ]),
        shelf("R5_BedShelf", (10.6, 0.2), p + "Shelf", 2.6, [
            dict(from_template(HOME + "Piggy", "R5_Piggy", (-0.6, 0.0), [{"type": "PiggyObj", "m_keyObject": "R5_Key"}]),
                 children=[dict(from_template(HOME + "Key", "R5_Key", (0.0, 0.45)), id="R5_Key", active=False)]),
            worn("Hats/Hat_Beanie", "R5_Hat_Beanie", (0.5, 0.0)),
            worn("Glasses/Glasses_Blue", "R5_Glasses_Blue", (1.0, 0.0)),
        ]),
        dict(from_template(HOME + "SecretDoor", "R5_TreasureDoor", (13.5, -1.6),
                           [{"type": "DoorSecretObj", "m_SecretKeyObj": ["R5_TreasureHole"],
                             "listSecretKeys": ["R5_TreasureHole"]}]),
             id="R5_TreasureDoor", children=[
                 dict(from_template(HOME + "KeyHole", "R5_TreasureHole", (0.35, 0.9),
                                    [{"type": "SecretKeyObj", "m_KeyObject": "R5_Key"}]), id="R5_TreasureHole")]),
        # Above it the glass shelf showing a sun hat and a dress (no key holes: never locked).
        dict(from_template(HOME + "Shelves", "R5_GlassShelf", (13.7, 1.85)), id="R5_GlassShelf", children=[
            worn("Hats/Hat_Sun", "R5_Hat_Sun", (0.0, 0.2)),
            worn("Clothes/Dress_Lilac", "R5_Dress_Lilac", (0.2, 0.1)),
        ]),
        worn("Clothes/Hoodie_Green", "R5_Hoodie", (7.0, -4.6)),
        worn("Clothes/Pajamas_Stars", "R5_Pajamas", (9.0, -4.6)),
        worn("Shoes/Slippers_Purple", "R5_Slippers", (9.9, -4.7)),
        worn("Clothes/Sweater_Green", "R5_Sweater", (10.8, -4.7)),
        worn("Clothes/Tshirt_Yellow", "R5_Tshirt", (11.7, -4.6)),
        worn("Clothes/Dress_Yellow", "R5_Dress", (12.6, -4.6)),
        worn("Shoes/Shoes_Red", "R5_Shoes", (13.5, -4.7)),
        worn("Shoes/Sneakers_Blue", "R5_Sneakers", (14.3, -4.7)),
        worn("Shoes/Boots_Yellow", "R5_Boots", (21.1, -4.7)),
        from_template("Prefabs/Foods/Fruits/Pineapple", "R5_Pineapple", (-0.4, -4.7)),
        # The bathroom: the toilet with the dirt beside it and its flush (the mop cleans the dirt; the
        # flush counts as cleaning too), the paper, the mop, towels on hooks, the broom and the duster,
        # the cobweb in the corner.
        dict(from_template(HOME + "Toilet", "R5_Toilet", (15.6, -3.3)), id="R5_Toilet"),
        from_template(HOME + "ToiletDirt", "R5_ToiletDirt", (16.45, -3.5)),
        from_template(HOME + "ToiletSwitch", "R5_Flush", (15.8, -0.6),
                      [{"type": "ToiletSwitchObj", "m_surfaceObject": "R5_Toilet", "m_questIdentity": Q["CleanToilet"]},
                       {"type": "TapQuestAction", "_keloGameObject": "R5_Flush"}]),
        from_template(HOME + "ToiletPaper", "R5_ToiletPaper", (14.8, -1.9)),
        # The mop leaning by the toilet: rubbed over the dirt while held, it cleans it.
        from_template("Prefabs/Outdoor/Mop", "R5_Mop", (14.3, -4.45)),
        shelf("R5_BathShelf", (16.2, 1.5), p + "Shelf", 2.6, [
            from_template(GLASS, "R5_Glass_2", (-1.0, 0.0)),
            from_template(GLASS, "R5_Glass_3", (-0.5, 0.0)),
            from_template("Prefabs/Kitchen/GlassAndCups/Cup", "R5_Cup_2", (0.0, 0.0)),
            worn("Hats/Hat_Cap", "R5_Hat_Cap", (0.55, 0.0)),
            worn("Glasses/Glasses_Sun", "R5_Glasses_Sun", (1.05, 0.0)),
        ]),
        r5_hook("R5_Hook_1", (17.0, 0.4)), from_template(HOME + "Towel", "R5_Towel_1", (17.0, -0.8)),
        r5_hook("R5_Hook_2", (17.7, 0.4)), from_template(HOME + "Towel", "R5_Towel_2", (17.7, -0.8)),
        r5_hook("R5_Hook_3", (18.4, 0.4)), from_template(HOME + "Towel", "R5_Towel_3", (18.4, -0.8)),
        from_template(HOME + "Broom", "R5_Broom", (17.2, -4.3), [{"type": "BroomObj", "m_questIdentity": NO_QUEST}]),
        from_template(HOME + "FeatherDuster", "R5_FeatherDuster", (18.2, -4.3)),
        from_template(HOME + "Cobweb", "R5_Cobweb", (19.6, 2.4), [{"type": "DirtObj", "m_questIdentity": NO_QUEST}]),
        # Muddy marks on the floor by the garden door.
        from_template(HOME + "ToiletDirt", "R5_FloorDirt_1", (20.8, -4.2), [{"type": "DirtObj", "m_questIdentity": NO_QUEST}]),
        from_template(HOME + "ToiletDirt", "R5_FloorDirt_2", (22.0, -4.6), [{"type": "DirtObj", "m_questIdentity": NO_QUEST}]),
        # The door between the house and the garden: its two sides open and close together.
        dict(from_template(HOME + "Door", "R5_GardenDoor", (door_x - 1.0, -3.0), [{"type": "DoorObj", "_linkDoor": "R5_GardenDoorOut"}]),
             id="R5_GardenDoor"),
        dict(from_template(HOME + "Door", "R5_GardenDoorOut", (door_x + 1.0, -3.0), [{"type": "DoorObj", "_linkDoor": "R5_GardenDoor"}]),
             id="R5_GardenDoorOut"),
        # The garden.
        *r5_garden(p, door_x + 1.9),
        backdrop("R5_Flower_1", (hammock_x - 0.6, -4.9), p + "Flower", -100),
        backdrop("R5_Flower_2", (hammock_x + 3.2, -4.9), p + "Flower", -100),
        backdrop("R5_Hammock_Tree1", (hammock_x - 2.2, -3.5), p + "Palm", -30900),
        from_template(HOME + "Hammock", "R5_Hammock", (hammock_x, -3.0)),
        # The big tree holds the hammock's other end.
        wobbler("R5_Tree", (hammock_x + 2.3, -3.6), p + "Tree", (2.6, 3.4)),
        character("R5_Mum", "Woman", (-4.3, -4.6), "Room5"),
        character("R5_Girl", "Schoolgirl", (1.5, -4.75), "Room5", hat="Hat_Sun"),
    ]
    scene_file("Room5", width, "#FFE0B2", SND["MainScreen"], objects)


# Room6: the home with the bedroom and the laundry -------------------------------------------------


def room6():
    p = "R6_"
    width = 38.0
    cx = -8.9 + width / 2
    wall(p, width, "#E8EAF6", "#DCDFF2", "#9FA8DA")
    floor_tiles(p, width, "#D7CCC8", "#C8B8B2", "#A1887F")
    sprite(p + "Moon", emoji("🌙", 0.9, (0.5, 0.5)))
    sprite(p + "Clock", emoji("🕰️", 0.9, (0.5, 0.5)))
    sprite(p + "Window.Frame", box(2.6, 2.2, "#FFFFFF", "#7986CB", 0.1, 0.1))
    sprite(p + "Window.Night", box(2.3, 1.9, "#3949AB"))
    sprite(p + "Window.Curtain", box(0.5, 2.4, "#CE93D8", radius=0.1))
    sprite(p + "Window", comp([(p + "Window.Frame", (0, 0)), (p + "Window.Night", (0, 0)),
                               (p + "Window.Curtain", (-1.35, 0)), (p + "Window.Curtain", (1.35, 0))], (3.2, 2.4)))
    sprite(p + "Star", emoji("⭐", 0.45, (0.5, 0.5)))
    table_sprite(p + "NightTable", 2.6, 1.5, "#BCAAA4", "#6D4C41")
    table_sprite(p + "Desk", 3.0, 1.8, "#90CAF9", "#1565C0")
    table_sprite(p + "Vanity", 2.4, 1.6, "#F8BBD0", "#AD1457", cloth="#FCE4EC")
    sprite(p + "Notebook", emoji("📓", 0.6))
    sprite(p + "Notebook_Open", emoji("📖", 0.75))
    sprite(p + "Storybook", emoji("📘", 0.6))
    sprite(p + "Storybook_Open", emoji("📖", 0.75))
    sprite(p + "PhoneStand", box(0.9, 0.16, "#A1887F", "#5D4037", 0.03, 0.05, (0.5, 0.0)))
    sprite(p + "Camera", emoji("📷", 0.7))
    sprite(p + "Camera.Flash", emoji("💥", 0.5, (0.5, 0.5)))
    sprite(p + "Camera_Still", comp([(p + "Camera", (0, 0))], (1.0, 0.9), (0.4, 0.0)))
    sprite(p + "Camera_Flash", comp([(p + "Camera", (0, 0)), (p + "Camera.Flash", (0.35, 0.7))], (1.0, 0.9), (0.4, 0.0)))
    sprite(p + "VitaminC", comp([(p + "VitaminC.Tube", (0, 0)), (p + "VitaminC.Cap", (0, 0.6)),
                                 (p + "VitaminC.Label", (0, 0.3))], (0.32, 0.7), (0.5, 0.0)))
    sprite(p + "VitaminC.Tube", box(0.3, 0.6, "#FFB300", "#E65100", 0.03, 0.08, (0.5, 0.0)))
    sprite(p + "VitaminC.Cap", box(0.32, 0.1, "#FFFFFF", radius=0.03, pivot=(0.5, 0.0)))
    sprite(p + "VitaminC.Label", text("C", "#FFFFFF", 0.25))
    sprite(p + "Computer.Screen", box(1.3, 0.9, "#455A64", "#263238", 0.06, 0.08, (0.5, 0.0)))
    sprite(p + "Computer.On", box(1.1, 0.7, "#81D4FA", pivot=(0.5, 0.0)))
    sprite(p + "Computer.Stand", box(0.2, 0.3, "#263238", pivot=(0.5, 0.0)))
    sprite(p + "Computer.Keys", box(1.2, 0.12, "#CFD8DC", "#607D8B", 0.02, 0.03, (0.5, 0.0)))
    sprite(p + "Computer.Smile", emoji("😊", 0.45, (0.5, 0.5)))
    pc = [(p + "Computer.Keys", (0, 0)), (p + "Computer.Stand", (0, 0.1)), (p + "Computer.Screen", (0, 0.35))]
    sprite(p + "Computer_Off", comp(pc, (1.3, 1.25), (0.5, 0.0)))
    sprite(p + "Computer_On", comp(pc + [(p + "Computer.On", (0, 0.45)), (p + "Computer.Smile", (0, 0.8))],
                                   (1.3, 1.25), (0.5, 0.0)))
    sprite(p + "MaskJar.Jar", box(0.5, 0.4, "#FFFFFF", "#EC407A", 0.04, 0.1, (0.5, 0.0)))
    sprite(p + "MaskJar.Lid", box(0.56, 0.12, "#EC407A", radius=0.04, pivot=(0.5, 0.0)))
    sprite(p + "MaskJar.Cream", ellipse(0.4, 0.16, "#A5D6A7", pivot=(0.5, 0.0)))
    sprite(p + "MaskJar.Cucumber", emoji("🥒", 0.35, (0.5, 0.5)))
    sprite(p + "MaskJar_Shut", comp([(p + "MaskJar.Jar", (0, 0)), (p + "MaskJar.Lid", (0, 0.4))], (0.9, 0.8),
                                    (0.4, 0.0)))
    sprite(p + "MaskJar_Open", comp([(p + "MaskJar.Jar", (0, 0)), (p + "MaskJar.Cream", (0, 0.36)),
                                     (p + "MaskJar.Lid", (0.4, 0.05), {"rotation": -80}),
                                     (p + "MaskJar.Cucumber", (-0.1, 0.65))], (0.9, 0.8), (0.4, 0.0)))
    sprite(p + "VanityMirror", ellipse(1.4, 1.7, "#E1F5FE", "#F48FB1", 0.1))
    # The washing machine and the cobweb, drawn for the quest pictures.
    sprite(p + "Washer.Body", box(1.6, 1.8, "#FFFFFF", "#90A4AE", 0.05, 0.15, (0.5, 0.0)))
    sprite(p + "Washer.Panel", box(1.4, 0.3, "#CFD8DC", radius=0.06))
    sprite(p + "Washer.Knob", circle(0.18, "#42A5F5"))
    sprite(p + "Washer.Door", circle(1.05, "#B3E5FC", "#607D8B", 0.08))
    sprite(p + "Washer", comp([(p + "Washer.Body", (0, 0)), (p + "Washer.Panel", (0, 1.55)),
                               (p + "Washer.Knob", (0.5, 1.55)), (p + "Washer.Door", (0, 0.75))], (1.6, 1.8),
                              (0.5, 0.0)))
    sprite(p + "Cobweb", emoji("🕸️", 1.3, (0.5, 0.5)))
    sprite(p + "Cobweb.Spider", emoji("🕷️", 0.4, (0.5, 0.5)))
    sprite(p + "Cobweb_On", comp([(p + "Cobweb", (0, 0)), (p + "Cobweb.Spider", (0.2, -0.3))], (1.4, 1.4)))
    sprite(p + "Tile", box(0.55, 0.55, "#E0F2F1", "#80CBC4", 0.03))
    sprite(p + "LaundryWall", comp([(p + "Tile", (-2.2 + 0.55 * i, 0.28 + 0.55 * j)) for i in range(9) for j in range(7)],
                                   (5.0, 3.9), (0.5, 0.0)))

    # The dresser: a tap pulls its drawer out or pushes it back; its top carries things.
    sprite(p + "Dresser.Body", box(2.4, 1.5, "#FFE0B2", "#E65100", 0.05, 0.12, (0.5, 0.0)))
    sprite(p + "Dresser.Drawer", box(2.0, 0.5, "#FFCC80", "#E65100", 0.04, 0.08))
    sprite(p + "Dresser.Knob", circle(0.16, "#8D6E63"))
    sprite(p + "Dresser.Socks", emoji("🧦", 0.4, (0.5, 0.5)))
    dresser = [(p + "Dresser.Body", (0, 0)), (p + "Dresser.Drawer", (0, 1.0)), (p + "Dresser.Knob", (0, 1.0))]
    sprite(p + "Dresser_Shut", comp(dresser + [(p + "Dresser.Drawer", (0, 0.4)), (p + "Dresser.Knob", (0, 0.4))],
                                    (2.4, 1.5), (0.5, 0.0)))
    sprite(p + "Dresser_Open", comp(dresser + [(p + "Dresser.Drawer", (0, 0.3), {"scale": [1.08, 1.15]}),
                                               (p + "Dresser.Socks", (-0.4, 0.55)), (p + "Dresser.Socks", (0.3, 0.58)),
                                               (p + "Dresser.Knob", (0, 0.3))], (2.4, 1.5), (0.5, 0.0)))
    # The baby's little table, the laundry table and the line the washing dries on.
    table_sprite(p + "BabyTable", 2.2, 1.3, "#B2EBF2", "#00838F", cloth="#E0F7FA")
    table_sprite(p + "LaundryTable", 2.8, 1.4, "#CFD8DC", "#546E7A")
    sprite(p + "Line.Rope", box(5.4, 0.05, "#8D6E63"))
    sprite(p + "Line.Post", box(0.12, 0.5, "#8D6E63", pivot=(0.5, 1.0)))
    sprite(p + "Line", comp([(p + "Line.Post", (-2.7, 0.25)), (p + "Line.Post", (2.7, 0.25)), (p + "Line.Rope", (0, 0))],
                            (5.6, 0.6)))
    sprite(p + "Rug", ellipse(3.6, 0.9, "#F8BBD0", "#F06292", 0.05))
    sprite(p + "Teddy", emoji("🧸", 0.9, (0.5, 0.0)))

    vitamin = food_template("Prefabs/Medicines/VitaminC", "FoodObj", [p + "VitaminC"], (0.3, 0.66), FT_NONE,
                            Q["TakeVitaminC"])
    washer_at = (23.2, -3.2)
    objects = [
        backdrop("R6_Wall", (cx, 0), p + "Wall", -31000),
        backdrop("R6_Clock", (-0.6, 2.3), p + "Clock", -30990),
        backdrop("R6_Window", (-3.6, 1.7), p + "Window", -30990),
        backdrop("R6_Moon", (-3.9, 1.9), p + "Moon", -30990),
        backdrop("R6_Star_1", (-3.0, 2.3), p + "Star", -30990),
        backdrop("R6_Star_2", (-3.2, 1.2), p + "Star", -30990),
        backdrop("R6_LaundryWall", (25.4, FLOOR_Y), p + "LaundryWall", -30990),
        backdrop("R6_VanityMirror", (6.0, 0.6), p + "VanityMirror", -30990),
        backdrop("R6_Rug", (12.6, -4.3), p + "Rug", -30970),
        backdrop("R6_Teddy", (16.6, -2.55), p + "Teddy", -30960),
        {"name": "R6_Floor", "layer": "Floor", "position": [0, FLOOR_Y, 0],
         "components": [{"type": "BoxCollider2D", "size": [width, 2.4], "offset": [cx, -1.2]},
                        {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
         "children": [backdrop("R6_FloorTiles", (cx, 0), p + "Floor", -30980)]},
    ]
    objects += room6_bedroom(p, vitamin)
    objects += room6_baby_corner(p)
    objects += room6_laundry(p, washer_at)
    objects += [
        character("R6_Mum", "Mother", (1.0, -4.6), "Room6"),
        character("R6_Boy", "Toddler", (4.3, -4.75), "Room6"),
    ]
    scene_file("Room6", width, "#E8EAF6", SND["MainScreen"], objects)


def room6_bedroom(p, vitamin):
    """The bedroom: the grown-ups' bed with its blanket, the bedroom door, the night table, the desk
    kept for the computer, the vanity with the shelf key, the lockable shelf over the desk and the
    dresser."""
    home = "Prefabs/Home/"
    shelves, hole, key = "R6_Shelves", "R6_ShelfHole", "R6_ShelfKey"
    dresser = tap_switched_surface(switcher("R6_Dresser", (8.6, -3.4), [p + "Dresser_Shut", p + "Dresser_Open"],
                                            (2.4, 1.5), "Cabinet_wood"), 2.2, 1.5)
    dresser["children"][-1]["children"] += [worn("Clothes/Cardigan_Purple", "R6_Cardigan_Purple", (-0.6, 1.5)),
                                            worn("Clothes/Hoodie_Purple", "R6_Hoodie_Purple", (0.3, 1.5)),
                                            worn("Glasses/Glasses_Blue", "R6_Glasses_Blue", (0.85, 1.65))]
    return [
        from_template(home + "Door", "R6_Door", (-7.7, FLOOR_Y)),
        from_template(home + "BedRight", "R6_Bed", (-4.9, -3.4)),
        from_template(home + "Blanket", "R6_Blanket_1", (-3.0, -4.4)),
        worn("Shoes/Slippers_Purple", "R6_Slippers_Purple", (-6.3, -4.3)),
        worn("Shoes/Shoes_Black", "R6_Shoes_Black", (-3.2, -4.4)),
        # By the bed: the notebook, the mother's mobile, the camera and the vitamins.
        surface_thing("R6_NightTable", (-1.2, -3.3), p + "NightTable", (2.6, 1.5), 1.5, [
            room6_book("R6_Notebook", (-0.95, 1.5), p + "Notebook", p + "Notebook_Open", Q["ReadNoteBook"]),
            room6_mobile((-0.35, 1.5)),
            from_template(home + "Camera", "R6_Camera", (0.3, 1.5),
                          [{"type": "CameraObj", "m_questIdentity": Q["TakePhotograph"]}]) | {"id": "R6_Camera"},
            from_template(vitamin, "R6_VitaminC_1", (0.95, 1.5)),
        ]),
        # The desk: the landline on its stand, the computer and the tissues; its switch is on the wall.
        surface_thing("R6_Desk", (2.4, -3.2), p + "Desk", (3.0, 1.8), 1.8, [
            room6_phone_stand(p, (-1.0, 1.8)),
            room6_computer(p, (0.3, 1.8)),
            from_template(home + "TissueBox", "R6_Tissues_2", (1.15, 1.8)),
        ]),
        from_template(home + "PowerSwitch", "R6_PowerSwitch", (4.35, -1.4),
                      [{"type": "PowerSwitchObj", "_caneMachine": "R6_Computer"},
                       {"type": "Tap2D", "_switchable": "R6_Computer"}]),
        from_template(home + "Guitar", "R6_Guitar", (-0.3, -4.7)),
        # The shelf over the desk is locked by the key left on the vanity.
        from_template(home + "Shelves", shelves, (3.0, 1.5), [{"type": "ShelvesObj", "m_SecretKeyObj": [hole]}])
        | {"id": shelves, "children": [
            from_template(home + "KeyHole", hole, (0.7, 1.3), [{"type": "SecretKeyObj", "m_KeyObject": key}]) | {"id": hole},
            worn("Hats/Hat_Sun", "R6_Hat_Sun", (0.0, 0.19)),
            worn("Clothes/Dress_Lilac", "R6_Dress_Lilac", (0.0, -0.125))]},
        surface_thing("R6_Vanity", (6.0, -3.4), p + "Vanity", (2.4, 1.6), 1.6, [
            switcher("R6_SkinMask", (-0.7, 1.6), [p + "MaskJar_Shut", p + "MaskJar_Open"], (0.6, 0.6), "Tap",
                     Q["DoSkinMask"]),
            from_template(home + "Key", key, (0.6, 1.85)) | {"id": key},
            from_template(vitamin, "R6_VitaminC_2", (-0.1, 1.6)),
        ]),
        worn("Glasses/Glasses_Red", "R6_Glasses_Red", (5.0, -4.5)),
        dresser,
        worn("Shoes/Shoes_Pink", "R6_Shoes_Pink", (8.0, -4.5)),
        worn("Shoes/Sneakers_Red", "R6_Sneakers_Red", (9.1, -4.6)),
        worn("Glasses/Glasses_Sun", "R6_Glasses_Sun", (6.9, -4.6)),
    ]


def room6_book(name, pos, closed, open_, quest):
    """A book from the home's template with pictures of its own: open in a character's hand (which
    reports `quest`), closed again when put down."""
    return from_template(HOME + "Book", name, pos,
                         [{"type": "BookObj", "m_questIdentity": quest},
                          {"type": "SpriteRenderer", "sprite": closed},
                          looks(name, [closed, open_])]) | {"id": name}


def room6_mobile(pos):
    """The mother's mobile: a tap lights its screen and calls the landline, which rings on its stand."""
    return from_template(HOME + "Phone_Mobile", "R6_Mobile", pos,
                         [{"type": "Tap2D", "_keloGameObject": "R6_PhoneStand"}]) | {"id": "R6_Mobile"}


def room6_phone_stand(p, pos):
    """The landline's stand on the desk: it rings when the mobile calls, and only the landline goes
    on it. Lifted off it, the landline talks while it is held."""
    name = "R6_PhoneStand"
    stand = thing(name, pos, p + "PhoneStand", (0.9, 0.16),
                  {"type": "StaticSurfaceSpecialObj", "_surface": name + "_Top", "m_putableObjs": ["R6_Landline"]},
                  drag=False, children=surfaces(name, 0.9, 0.16, 1.2) + [
                      from_template(HOME + "Phone_Landline", "R6_Landline", (0, 0.16)) | {"id": "R6_Landline"}])
    return stand


def room6_computer(p, pos):
    """The computer on the desk: the power switch on the wall lights its screen or puts it out (the
    screen is kept); a tap makes it wobble and is its quest."""
    name = "R6_Computer"
    return thing(name, pos, p + "Computer_Off", (1.3, 1.25), static_body(Q["TapComputer"]), drag=False,
                 extra=[looks(name, [p + "Computer_Off", p + "Computer_On"]),
                        {"type": "SquashableOnTap", "Target": name},
                        {"type": "QuestOnTap", "m_questIdentity": Q["TapComputer"]}])


def room6_baby_corner(p):
    """The baby's corner: the cot with its blanket, the baby on the rug, its bottle and potty, the
    tissues, and the toddler's bed with its blanket."""
    home = "Prefabs/Home/"
    return [
        from_template(home + "BabyCot", "R6_Cot", (11.4, -3.4)),
        from_template(home + "Baby", "R6_Baby", (13.9, -4.2)),
        from_template(home + "Potty", "R6_Potty", (15.2, -4.5)),
        surface_thing("R6_BabyTable", (16.0, -3.3), p + "BabyTable", (2.2, 1.3), 1.3, [
            from_template(home + "BabyMilk", "R6_BabyMilk", (-0.6, 1.75),
                          [{"type": "BabyMilkObj", "m_questIdentity": Q["BreastfeedBaby"]}]),
            from_template(home + "TissueBox", "R6_Tissues_1", (0.35, 1.3)),
            from_template(home + "BabyBlanket", "R6_BabyBlanket", (-0.1, 1.45)),
        ]),
        from_template(home + "BedLeft", "R6_KidsBed", (19.4, -3.4)),
        from_template(home + "Blanket", "R6_Blanket_2", (19.4, -2.2)),
        worn("Shoes/Sneakers_Green", "R6_Sneakers_Green", (18.2, -4.4)),
        worn("Shoes/Boots_Yellow", "R6_Boots_Yellow", (19.2, -4.5)),
        worn("Clothes/Pajamas_Stars", "R6_Pajamas_Stars", (20.6, -4.4)),
        worn("Hats/Hat_Beanie", "R6_Hat_Beanie", (10.0, -4.6)),
        room6_book("R6_Storybook", (10.9, -4.75), p + "Storybook", p + "Storybook_Open", NO_QUEST),
        worn("Hats/Hat_Cap", "R6_Hat_Cap", (21.0, -4.6)),
        worn("Shoes/Shoes_Red", "R6_Shoes_Red", (17.4, -4.7)),
    ]


def room6_laundry(p, washer_at):
    """The laundry: the washing machine under its tap, the washing line and the table of clothes to
    wash, the feather duster and the broom, and cobwebs high in the corners."""
    home = "Prefabs/Home/"
    wx, wy = washer_at
    tap_at = (wx - 0.68, wy + 2.3)
    faucet = water_tap("R6_Faucet", tap_at, SND["Tap"])
    hanging = ["Tshirt_Red", "Shirt_White", "Hoodie_Green", "Sweater_Brown", "Tshirt_Blue", "Sweater_Navy"]
    folded = ["Tshirt_Yellow", "Dress_Pink", "Overalls_Blue", "Tunic_Orange", "Dress_Yellow"]
    line_at = (26.3, 1.0)
    return [
        from_template(home + "WashingMachine", "R6_Washer", washer_at),
        faucet,
        {"name": "R6_Line", "position": [line_at[0], line_at[1], 0],
         "components": [{"type": "SpriteRenderer", "sprite": p + "Line", "sortingOrder": -30950}]},
        rail("R6_LineRail", (line_at[0], line_at[1] - 0.1), 5.0),
        *[worn("Clothes/" + c, "R6_" + c, (line_at[0] - 2.0 + 0.8 * i, line_at[1] - 0.1)) for i, c in enumerate(hanging)],
        surface_thing("R6_LaundryTable", (26.6, -3.3), p + "LaundryTable", (2.8, 1.4), 1.4,
                      [worn("Clothes/" + c, "R6_" + c, (-1.0 + 0.5 * i, 1.4)) for i, c in enumerate(folded)]),
        from_template(home + "FeatherDuster", "R6_Duster", (21.9, -4.2)),
        from_template(home + "Broom", "R6_Broom", (28.5, -4.3)),
        from_template(home + "Cobweb", "R6_Cobweb_1", (-6.0, 3.9)),
        from_template(home + "Cobweb", "R6_Cobweb_2", (15.0, 3.9)),
        from_template(home + "Cobweb", "R6_Cobweb_3", (23.3, 3.9)),
    ]


# Room7: the clinic beside the bike shop -----------------------------------------------------------


def room7():
    """The clinic on the left (the desk with the phone and the pills, the x-ray machine over the
    patient's bed, the drip beside it, the bandages, the scale, the tools and the x-ray cupboard
    with its key) and the bike shop on the right (the work bike in the washing station, the
    compressor, the wheel shelf, the spray cans, the petrol can, the sink with the bucket, the mop
    and the ridable bike)."""
    p = "R7_"
    width = 40.0
    cx = -8.9 + width / 2
    clinic_w = 21.4
    wall(p, clinic_w, "#E0F7FA", "#D0F0F4", "#80DEEA")
    garage_w = width - clinic_w + 0.2
    sprite(p + "Garage.Wall", box(garage_w, 10.0, "#ECEFF1"))
    sprite(p + "Garage.Brick", box(0.9, 0.4, "#FFAB91", "#E64A19", 0.03, 0.05))
    sprite(p + "Garage", comp([(p + "Garage.Wall", (0, 0))] +
                              [(p + "Garage.Brick", (-garage_w / 2 + 0.5 + 1.0 * i + 0.5 * (j % 2), -2.2 + 0.5 * j))
                               for i in range(int(garage_w) - 1) for j in range(3)], (garage_w, 10.0)))
    floor_tiles(p, width, "#ECEFF1", "#CFD8DC", "#B0BEC5")
    sprite(p + "Sign.Board", box(3.6, 1.0, "#FFFFFF", "#E53935", 0.08, 0.3))
    sprite(p + "Sign.Text", text("Phòng Khám 🏥", "#E53935", 0.5))
    sprite(p + "Sign", comp([(p + "Sign.Board", (0, 0), {"scale": [1.3, 1]}), (p + "Sign.Text", (0, 0.02))]))
    sprite(p + "Sign2.Board", box(3.6, 1.0, "#FFB300", "#E65100", 0.08, 0.3))
    sprite(p + "Sign2.Text", text("Sửa Xe 🔧", "#5D4037", 0.55))
    sprite(p + "Sign2", comp([(p + "Sign2.Board", (0, 0)), (p + "Sign2.Text", (0, 0.02))]))
    sprite(p + "Cross", emoji("➕", 0.7, (0.5, 0.5)))
    table_sprite(p + "Desk", 3.4, 1.8, "#B0BEC5", "#546E7A", cloth="#FFFFFF")
    table_sprite(p + "Trolley", 1.8, 1.2, "#E0E0E0", "#78909C")
    table_sprite(p + "PaintTable", 2.4, 1.2, "#A1887F", "#5D4037")
    table_sprite(p + "SinkTable", 1.8, 1.3, "#B0BEC5", "#455A64")
    shelf_sprite(p + "Shelf", 2.4, "#90A4AE")
    shelf_sprite(p + "LongShelf", 3.0, "#90A4AE")
    shelf_sprite(p + "WheelShelf", 4.6, "#8D6E63")
    # The cast machine (its own object is still to come): a tap rolls out the bandage.
    sprite(p + "Cast.Body", box(1.3, 1.0, "#FFFFFF", "#90A4AE", 0.05, 0.15, (0.5, 0.0)))
    sprite(p + "Cast.Roll", box(0.9, 0.3, "#FFF8E1", "#BCAAA4", 0.03, 0.12))
    sprite(p + "Cast.Button", circle(0.16, "#EF5350"))
    sprite(p + "Cast.Bandage", emoji("🩹", 0.45, (0.5, 0.5)))
    cast = [(p + "Cast.Body", (0, 0)), (p + "Cast.Roll", (0, 0.6)), (p + "Cast.Button", (0.42, 0.25))]
    sprite(p + "Cast_Off", comp(cast, (1.3, 1.3), (0.5, 0.0)))
    sprite(p + "Cast_On", comp(cast + [(p + "Cast.Bandage", (-0.2, 1.05)), (p + "Cast.Bandage", (0.25, 1.1))],
                               (1.3, 1.3), (0.5, 0.0)))
    sprite(p + "Blister", comp([(p + "Blister.Foil", (0, 0))] +
                               [(p + "Blister.Pill", (-0.14 + 0.14 * i, 0.08 + 0.14 * j)) for i in range(3)
                                for j in range(2)], (0.48, 0.32), (0.5, 0.0)))
    sprite(p + "Blister.Foil", box(0.48, 0.32, "#E0E0E0", "#9E9E9E", 0.02, 0.04, (0.5, 0.0)))
    sprite(p + "Blister.Pill", circle(0.1, "#F48FB1"))
    sprite(p + "BowlToy", emoji("🥣", 0.8))
    sprite(p + "Basin", box(1.5, 0.35, "#ECEFF1", "#607D8B", 0.04, 0.12, (0.5, 0.0)))
    sprite(p + "Tools", emoji("🧰", 0.9))
    sprite(p + "Tyres", emoji("🛞", 0.8))

    clinic = "Prefabs/Clinic/"
    shop = "Prefabs/BikeShop/"
    blister = food_template("Prefabs/Medicines/BlisterPack", "FoodObj", [p + "Blister"], (0.48, 0.32), FT_NONE,
                            Q["TakeBlisterPack"])
    objects = [
        backdrop("R7_Wall", (-8.9 + clinic_w / 2, 0), p + "Wall", -31000),
        backdrop("R7_Garage", (-8.9 + clinic_w + garage_w / 2 - 0.1, 0), p + "Garage", -31000),
        backdrop("R7_Sign", (-4.5, 4.1), p + "Sign", -30990),
        backdrop("R7_Sign2", (17.0, 2.6), p + "Sign2", -30990),
        backdrop("R7_Cross", (-7.6, 2.7), p + "Cross", -30990),
        {"name": "R7_Floor", "layer": "Floor", "position": [0, FLOOR_Y, 0],
         "components": [{"type": "BoxCollider2D", "size": [width, 2.4], "offset": [cx, -1.2]},
                        {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
         "children": [backdrop("R7_FloorTiles", (cx, 0), p + "Floor", -30980)]},
    ]
    objects += room7_clinic(p, clinic, blister)
    objects += room7_bike_shop(p, shop)
    objects += [
        character("R7_Doctor", "Uncle", (-2.9, -4.6), "Room7", glasses="Glasses_Blue"),
        character("R7_Boy", "LittleBoy", (7.0, -4.75), "Room7"),
        character("R7_Mechanic", "Mechanic", (24.6, -4.6), "Room7", hat="Hat_Cap"),
    ]
    scene_file("Room7", width, "#E0F7FA", SND["Room7"], objects)


def room7_clinic(p, clinic, blister):
    """The clinic: a patient on the bed is scanned by the x-ray screen over it (the start button on
    the wall beside it, the film printed from the machine) and takes the drip hung on the rack
    beside it; the x-ray cupboard opens with the key from the bandage shelf."""
    bed, screen, hole, key = "R7_PatientBed", "R7_XrayScreen", "R7_XrayKeyHole", "R7_XrayKey"
    bed_x = 3.2
    bandages = "Prefabs/Bandages/"
    return [
        surface_thing("R7_Desk", (-5.6, -3.2), p + "Desk", (3.4, 1.8), 1.8, [
            from_template(HOME + "Phone_Landline", "R7_Phone", (-1.0, 1.8),
                          [{"type": "PhoneObj", "m_questIdentity": Q["AnswerPhone"]}]),
            from_template(blister, "R7_BlisterPack_1", (0.1, 1.8)),
            from_template(blister, "R7_BlisterPack_2", (0.7, 1.8)),
            wobbler("R7_BowlToy", (1.3, 1.8), p + "BowlToy", (0.7, 0.6), Q["TapBowlToy"]),
        ]),
        shelf("R7_MaskShelf", (-5.6, 1.4), p + "Shelf", 2.4, [
            # Worn by a townsperson, this mask is the quest (the character reports a "mask_4" mask).
            worn("Masks/Mask_Doctor", "R7_mask_4_Doctor", (-0.5, 0.0),
                 [{"type": "MaskObj", "m_questIdentity": Q["WearMask"]}]),
            from_template(blister, "R7_BlisterPack_3", (0.3, 0.0)),
            worn("Glasses/Glasses_Sun", "R7_Glasses_Sun", (0.9, 0.0)),
        ]),
        # The x-ray cupboard's key waits here, near enough to its key hole to be carried there.
        shelf("R7_BandageShelf", (-1.0, 1.0), p + "LongShelf", 3.0, [
            from_template(bandages + "Bandage_Plaster", "R7_Plaster_1", (-1.25, 0.0)),
            from_template(bandages + "Bandage_Plaster", "R7_Plaster_2", (-0.75, 0.0)),
            from_template(bandages + "Bandage_Star", "R7_BandageStar_1", (-0.25, 0.0)),
            from_template(bandages + "Bandage_Star", "R7_BandageStar_2", (0.3, 0.0)),
            from_template(clinic + "XrayKey", key, (0.95, 0.0)) | {"id": key},
        ]),
        surface_thing("R7_Trolley", (-0.9, -3.0), p + "Trolley", (1.8, 1.2), 1.2, [
            from_template(clinic + "MagnifyingGlass", "R7_Magnifier", (-0.5, 1.55)),
            from_template(clinic + "Cotton", "R7_Cotton_1", (0.35, 1.2)),
            from_template(clinic + "Cotton", "R7_Cotton_2", (0.35, 1.45)),
            from_template(bandages + "Bandage_Roll", "R7_BandageRoll_1", (-0.35, 1.2)),
            from_template(bandages + "Bandage_Roll", "R7_BandageRoll_2", (0.45, 1.7)),
        ]),
        from_template(clinic + "Scale", "R7_Scale", (-0.7, -4.3)),
        # The machine stands behind the bed; its screen slides down over whoever lies on it.
        from_template(clinic + "XrayMachine", "R7_XRay", (bed_x, FLOOR_Y)),
        from_template(HOME + "BedRight", bed, (bed_x, -3.4)) | {"id": bed},
        from_template(clinic + "XrayScreen", screen, (bed_x, 2.8),
                      [{"type": "XrayMachineScreenObj", "_surfaceCheck": bed,
                        "_xrayFilmTarget": "R7_XrayFilmOut"}]),
        # The film comes out beside the machine, clear of the patient on the bed, onto the film
        # shelf on the machine's side (the film's foot is 0.55 under where it is printed).
        {"name": "R7_XrayFilmOut", "id": "R7_XrayFilmOut", "position": [bed_x - 1.6, -1.0, 0], "components": []},
        shelf("R7_FilmShelf", (bed_x - 1.6, -1.55), shelf_sprite(p + "FilmShelf", 1.3, "#B0BEC5"), 1.3, []),
        from_template(clinic + "XrayButton", "R7_XrayButton", (bed_x + 1.9, 0.6)),
        from_template(clinic + "IVRack", "R7_IVRack", (bed_x + 2.6, -3.4),
                      [{"type": "IVTransfusion", "_clinicBed": bed}]),
        shelf("R7_DripShelf", (8.2, 0.9), p + "Shelf", 2.4, [
            from_template(clinic + "IVBag", "R7_IVBag_%d" % (i + 1), (-0.75 + 0.75 * i, 0.0)) for i in range(3)]),
        switcher("R7_CastMachine", (8.6, -3.3), [p + "Cast_Off", p + "Cast_On"], (1.3, 1.3), "Mia_machine",
                 Q["UseCastPlasterMachine"]),
        # The x-ray cupboard on the wall, its key hole over it.
        from_template(clinic + "XrayDoor", "R7_XrayDoor", (11.0, -0.9),
                      [{"type": "DoorXrayMachineObj", "m_SecretKeyObj": [hole]}]),
        from_template(clinic + "XrayKeyHole", hole, (11.0, 1.3), [{"type": "SecretKeyObj", "m_KeyObject": key}])
        | {"id": hole},
        # The waiting corner.
        from_template(HOME + "Bench", "R7_Bench", (10.6, -3.4)),
        from_template(HOME + "Book", "R7_Book_1", (9.9, -4.5)),
        from_template(HOME + "Book", "R7_Book_2", (11.4, -4.6)),
        from_template("Prefabs/Outdoor/Ball", "R7_Ball", (12.2, -4.5)),
        from_template("Prefabs/Toys/Toy_Blocks", "R7_Toy_Blocks", (8.9, -4.7)),
        from_template("Prefabs/Toys/Toy_Yoyo", "R7_Toy_Yoyo", (10.6, -4.7)),
        from_template("Prefabs/Toys/Toy_Robot", "R7_Toy_Robot", (12.9, -4.7)),
        worn("Clothes/Shirt_White", "R7_Shirt_White", (5.6, -4.6)),
        worn("Shoes/Sneakers_Blue", "R7_Sneakers_Blue", (-6.2, -4.6)),
    ]


def room7_bike_shop(p, shop):
    """The bike shop: the work bike stands in the washing station, with the compressor beside it
    wired to its valves; its old wheel goes to the wheel shelf over it, where the spare wheels wait;
    the spray cans stand on their table, the bucket on the sink under the tap; the mop, the petrol
    can and the ridable bike stand on the floor."""
    bike = "R7_WorkBike"
    bike_at = (16.0, -3.6)
    shelf_at = (bike_at[0] + 3.4 + 2.0, bike_at[1] + 2.6)  # the bike's old wheel goes to its left end
    faucet_at = (26.3, -0.9)
    faucet = water_tap("R7_Faucet", faucet_at, SND["Tap"])
    return [
        from_template(shop + "AirCompressor", "R7_Compressor", (bike_at[0] - 3.0, bike_at[1]),
                      [{"type": "AirCompressorObj",
                        "_wheelTransList": [bike + "/WorkBike_BackValve", bike + "/WorkBike_FrontValve"]}]),
        from_template(shop + "BikeWasher", "R7_BikeWasher", bike_at),
        from_template(shop + "WorkBike", bike, bike_at),
        shelf("R7_WheelShelf", (shelf_at[0], shelf_at[1]), p + "WheelShelf", 4.6, [
            from_template(shop + "Wheel_" + w, "R7_Wheel_" + w, (-0.9 + 1.25 * i, 0.0))
            for i, w in enumerate(("Red", "Blue", "Yellow"))]),
        backdrop("R7_Tyres", (shelf_at[0] + 1.6, shelf_at[1] + 2.0), p + "Tyres", -30990),
        from_template(shop + "PetrolCan", "R7_PetrolCan", (19.4, -4.4)),
        surface_thing("R7_PaintTable", (22.2, -3.3), p + "PaintTable", (2.4, 1.2), 1.2, [
            from_template(HOME + "PaintBottle_" + c, "R7_Spray_" + c, (-0.7 + 0.7 * i, 1.2))
            for i, c in enumerate(("Red", "Blue", "Green"))]),
        worn("Clothes/Overalls_Blue", "R7_Overalls_Blue", (21.0, -4.6)),
        worn("Shoes/Boots_Brown", "R7_Boots_Brown", (23.3, -4.7)),
        from_template(shop + "Mop", "R7_Mop", (26.0, -4.3)),
        # The bucket waits on the sink; held under the running tap it fills.
        surface_thing("R7_Sink", (26.95, -3.3), p + "SinkTable", (1.8, 1.3), 1.3, [
            backdrop("R7_Basin", (0, 1.3), p + "Basin", 1),
            from_template(shop + "HandBikeWasher", "R7_Bucket", (0.0, 1.3)),
        ]),
        faucet,
        backdrop("R7_Tools", (29.6, -1.2), p + "Tools", -30990),
        worn("Clothes/Shirt_Check", "R7_Shirt_Check", (29.6, -4.6)),
        worn("Hats/Hat_Beanie", "R7_Hat_Beanie", (30.3, -4.5)),
        from_template(shop + "Bike", "R7_RideBike", (28.6, -3.7)),
    ]


# Room8: the river bank with the camp fire ---------------------------------------------------------


R8_WIDTH = 34.0
R8_RIVER = (6.2, R8_WIDTH - 8.9)   # the river runs from here to the room's right end; the camp is on dry grass
# The river runs along the front of the bank: what rests with its foot in this band is in the water,
# and what stands on the grass behind it reaches up, away from the water.
R8_WATER = (-5.0, -4.25)
RAW_FISH = "Prefabs/Foods/RawFoods/Fish"
RAW_SHRIMP = "Prefabs/Foods/RawFoods/Shrimp"
COCONUT = "Prefabs/Drinks/Bottles/Coconut"


def room8_pictures(p, width):
    sprite(p + "Sky", box(width, 10.0, "#A7DBF7"))
    sprite(p + "Hill", ellipse(9.0, 3.6, "#A5D6A7"))
    river_w = R8_RIVER[1] - R8_RIVER[0]
    water_h = R8_WATER[1] - R8_WATER[0]
    sprite(p + "River.Water", box(river_w, water_h, "#4FC3F7", pivot=(0.5, 0.0)))
    sprite(p + "River.Edge", box(river_w, 0.08, "#7CB342", pivot=(0.5, 0.0)))
    sprite(p + "River.Shore", ellipse(1.4, water_h * 2, "#4FC3F7"))
    sprite(p + "River.Wave", box(0.8, 0.08, "#E1F5FE", radius=0.04))
    sprite(p + "Bank", box(width, 2.4, "#9CCC65", pivot=(0.5, 1.0)))
    sprite(p + "Bank.Tuft", emoji("🌿", 0.5))
    sprite(p + "Cloud", emoji("☁️", 1.5, (0.5, 0.5)))
    sprite(p + "Sun", emoji("☀️", 1.5, (0.5, 0.5)))
    left = -8.9
    n = int(river_w / 1.6)
    sprite(p + "Scenery", comp([(p + "Sky", (0, 0)), (p + "Hill", (-8.0, FLOOR_Y + 1.1)), (p + "Hill", (-1.0, FLOOR_Y + 0.9)),
                                (p + "Hill", (9.0, FLOOR_Y + 1.0)), (p + "Hill", (19.0, FLOOR_Y + 1.2))], (width, 10.0)))
    # The river in front of the bank, drawn from its left end.
    sprite(p + "River", comp([(p + "River.Shore", (0, 0)), (p + "River.Water", (river_w / 2, 0)),
                              (p + "River.Edge", (river_w / 2, water_h - 0.04))] +
                             [(p + "River.Wave", (0.9 + 1.6 * i, 0.2 + 0.25 * (i % 2))) for i in range(n)],
                             (river_w + 0.7, water_h), (0.0, 0.0)))
    # The camp fire's stones and the spit the skewers rest on.
    sprite(p + "Fire.Stone", ellipse(0.35, 0.22, "#9E9E9E", "#616161", 0.03))
    sprite(p + "Fire.Stones", comp([(p + "Fire.Stone", (-0.75, 0.05)), (p + "Fire.Stone", (-0.4, -0.05)),
                                    (p + "Fire.Stone", (0.4, -0.05)), (p + "Fire.Stone", (0.75, 0.05))], (1.9, 0.3)))
    sprite(p + "Spit.Stand", box(0.1, 1.3, "#5D4037", "#3E2723", 0.02, pivot=(0.5, 0.0)))
    sprite(p + "Spit.Fork", box(0.3, 0.08, "#5D4037", radius=0.03))
    sprite(p + "Spit", comp([(p + "Spit.Stand", (-1.45, 0)), (p + "Spit.Stand", (1.45, 0)),
                             (p + "Spit.Fork", (-1.45, 1.28)), (p + "Spit.Fork", (1.45, 1.28))], (3.2, 1.35), (0.5, 0.0)))
    sprite(p + "FishBasket.Body", box(2.0, 0.9, "#D7A86E", "#8B5A2B", 0.05, 0.3, (0.5, 0.0)))
    sprite(p + "FishBasket.Weave", box(1.9, 0.06, "#8B5A2B"))
    sprite(p + "FishBasket", comp([(p + "FishBasket.Body", (0, 0)), (p + "FishBasket.Weave", (0, 0.3)),
                                   (p + "FishBasket.Weave", (0, 0.6))], (2.0, 0.9), (0.5, 0.0)))
    # The picnic cooler, the drinks, the ice-cream tub and its lid, the cones.
    sprite(p + "Cooler.Body", box(3.4, 1.2, "#29B6F6", "#0277BD", 0.05, 0.15, (0.5, 0.0)))
    sprite(p + "Cooler.Lid", box(3.5, 0.25, "#FFFFFF", "#0277BD", 0.04, 0.1, (0.5, 1.0)))
    sprite(p + "Cooler", comp([(p + "Cooler.Body", (0, 0)), (p + "Cooler.Lid", (0, 1.35))], (3.5, 1.35), (0.5, 0.0)))
    sprite(p + "Coca.Bottle", box(0.36, 0.75, "#5D1A12CC", "#3E0D08", 0.04, 0.12, (0.5, 0.0)))
    sprite(p + "Coca.Neck", box(0.16, 0.28, "#5D1A12CC", "#3E0D08", 0.03, 0.05, (0.5, 0.0)))
    sprite(p + "Coca.Cap", box(0.2, 0.08, "#E53935", radius=0.03))
    sprite(p + "Coca", comp([(p + "Coca.Neck", (0, 0.73)), (p + "Coca.Bottle", (0, 0)), (p + "Coca.Cap", (0, 1.02))],
                            (0.4, 1.08), (0.5, 0.0)))
    sprite(p + "Coca.Label", box(0.38, 0.2, "#E53935", "#FFFFFF", 0.03, 0.04))
    sprite(p + "Coca.Drink", box(0.28, 0.5, "#3E0D08", radius=0.06, pivot=(0.5, 0.0)))
    sprite(p + "CocaDrink", comp([(p + "Coca.Drink", (0, 0.05)), (p + "Coca.Label", (0, 0.35))], (0.4, 0.6),
                                 (0.5, 0.0)))
    sprite(p + "Coconut.Nut", emoji("🥥", 0.7, (0.5, 0.0)))
    sprite(p + "Coconut.Straw", box(0.06, 0.5, "#EC407A", pivot=(0.5, 0.0)))
    sprite(p + "Coconut", comp([(p + "Coconut.Nut", (0, 0))], (0.7, 0.9), (0.5, 0.0)))
    sprite(p + "CoconutDrink", comp([(p + "Coconut.Straw", (0.12, 0.5), {"rotation": -15})], (0.7, 0.9), (0.5, 0.0)))
    sprite(p + "IceCream.Tub", box(0.9, 0.55, "#FFF8E1", "#F48FB1", 0.04, 0.1, (0.5, 0.0)))
    sprite(p + "IceCream.Scoop", emoji("🍨", 0.55))
    sprite(p + "IceCreamTub", comp([(p + "IceCream.Tub", (0, 0)), (p + "IceCream.Scoop", (0, 0.35))], (0.9, 0.95),
                                   (0.5, 0.0)))
    sprite(p + "IceCreamLid", box(0.98, 0.14, "#F48FB1", "#AD1457", 0.03, 0.05, (0.0, 0.0)))
    sprite(p + "IceCreamCone", emoji("🍦", (0.45, 0.7)))
    sprite(p + "Fish", emoji("🐟", (0.75, 0.5), (0.5, 0.0)))
    sprite(p + "Shrimp", emoji("🦐", (0.45, 0.45), (0.5, 0.0)))
    radio_sprite(p, "#90A4AE", "#455A64")
    # The animals: the owl in the tree, the worm, the mouse.
    sprite(p + "Tree", emoji("🌳", 3.8))
    sprite(p + "Owl", emoji("🦉", 0.8))
    sprite(p + "Owl.Hoot", emoji("💬", 0.4, (0.5, 0.5)))
    sprite(p + "Owl_Still", comp([(p + "Owl", (0, 0))], (1.2, 1.1), (0.4, 0.0)))
    sprite(p + "Owl_Hoot", comp([(p + "Owl", (0, 0)), (p + "Owl.Hoot", (0.55, 0.85))], (1.2, 1.1), (0.4, 0.0)))
    sprite(p + "Worm", emoji("🪱", 0.6))
    sprite(p + "Mouse", emoji("🐁", 0.9))
    sprite(p + "Mouse.Cheese", emoji("🧀", 0.35, (0.5, 0.0)))
    sprite(p + "Mouse_Still", comp([(p + "Mouse", (0, 0))], (1.1, 0.7), (0.35, 0.0)))
    sprite(p + "Mouse_Squeak", comp([(p + "Mouse", (0, 0)), (p + "Mouse.Cheese", (0.5, 0.0))], (1.1, 0.7), (0.35, 0.0)))
    sprite(p + "Reeds", emoji("🌾", 1.0))
    sprite(p + "Rock", ellipse(1.8, 0.45, "#BDBDBD", "#757575", 0.04, (0.5, 0.0)))
    # The picnic table, the bench and the fruit crate.
    table_sprite(p + "Table", 5.0, 1.0, "#A1887F", "#6D4C41", "#FFCDD2")
    sprite(p + "Bench", comp([(p + "Bench.Seat", (0, 0.55)), (p + "Bench.Leg", (-0.8, 0)), (p + "Bench.Leg", (0.8, 0))],
                             (2.2, 0.7), (0.5, 0.0)))
    sprite(p + "Bench.Seat", box(2.2, 0.15, "#8D6E63", "#5D4037", 0.03, 0.04, (0.5, 0.0)))
    sprite(p + "Bench.Leg", box(0.14, 0.6, "#5D4037", pivot=(0.5, 0.0)))
    sprite(p + "Crate", box(2.2, 0.7, "#C8A165", "#8B5A2B", 0.05, 0.06, (0.5, 0.0)))


def room8_camp(p):
    """The camp on the grass: the fire with its two skewers on the spit, the baskets of raw fish and
    shrimp to grill, the cooler with the drinks and the ice cream, the picnic table and the bench."""
    # The raw fish given to someone once grilled is the room's grilled fish.
    grill_me = [{"type": "RawFoodObj", "m_questIdentity": Q["GrillFish"]}]
    coca = bottle_template("Prefabs/Drinks/Bottles/Coca", p + "Coca", p + "CocaDrink", (0.4, 1.08), LQ_BLACK,
                           Q["DrinkCoca"])
    coconut = bottle_template(COCONUT, p + "Coconut", p + "CoconutDrink", (0.7, 0.7),
                              LQ_WHITE, Q["DrinkCoconut"])
    # The cooked fish and shrimp the bank once laid out: a bag or a room record may still hold one.
    food_template("Prefabs/Foods/Dishes/GrilledFish", "FoodObj", [p + "Fish"], (0.7, 0.4), FT_NONE, Q["GrillFish"])
    food_template("Prefabs/Foods/Dishes/Shrimp", "FoodObj", [p + "Shrimp"], (0.42, 0.4), FT_NONE,
                  Q["ShrimpInFishingBasket"])
    cone = food_template("Prefabs/Foods/Dishes/IceCreamCone", "FoodObj", [p + "IceCreamCone"], (0.45, 0.7))
    no_quest = lambda cls: [{"type": cls, "m_questIdentity": NO_QUEST}]
    fire_at = (-3.2, -3.6)
    return [
        backdrop("R8_FireStones", (fire_at[0], fire_at[1] + 0.02), p + "Fire.Stones", -200),
        # A tap lights it and the next one puts it out; the skewers over it cook while it burns.
        # Its tap reports nothing: the grilled fish is the fish's own goal, once it is grilled and eaten.
        dict(from_template("Prefabs/Outdoor/CampFire", "R8_CampFire", fire_at, no_quest("CampFireObj")),
             id="R8_CampFire"),
        # The spit's stands hold the skewers over the flames: they stay there, as the spit's own.
        dict(backdrop("R8_Spit", fire_at, p + "Spit", -210), children=[
            from_template("Prefabs/Kitchen/Skewer", "R8_Skewer_%d" % (i + 1), (x, 1.3),
                          [{"type": "SkewerObj", "_campFireObj": "R8_CampFire"}, {"type": "DragStuff", "enabled": False}])
            for i, x in enumerate((-0.72, 0.72))]),
        surface_thing("R8_FishBasket", (-0.4, -4.5), p + "FishBasket", (2.0, 0.9), 0.9, [
            from_template(RAW_FISH, "R8_Fish_%d" % (i + 1), (x, 0.9), grill_me) for i, x in enumerate((-0.6, 0.0, 0.6))]),
        surface_thing("R8_ShrimpBasket", (1.9, -4.75), p + "FishBasket", (2.0, 0.9), 0.9, [
            from_template(RAW_SHRIMP, "R8_Shrimp_%d" % (i + 1), (x, 0.9)) for i, x in enumerate((-0.6, 0.0, 0.6))]),
        surface_thing("R8_Cooler", (4.6, -3.7), p + "Cooler", (3.5, 1.35), 1.35, [
            from_template(coca, "R8_Coca_1", (-1.4, 1.35)),
            from_template(coca, "R8_Coca_2", (-0.95, 1.35)),
            from_template(coconut, "R8_Coconut_1", (-0.35, 1.35)),
            thing("R8_IceCreamTub", (0.9, 1.35), p + "IceCreamTub", (0.9, 0.95), static_body(), drag=False, children=[
                thing("R8_IceCreamLid", (-0.49, 0.55), p + "IceCreamLid", (0.98, 0.14),
                      {"type": "IceCreamLidObj", "m_objectType": OBJ_DECO, "m_questIdentity": Q["MakeIceCream"]},
                      offset=(0.49, 0.07), drag=False,
                      extra=[{"type": "Tap2D", "_keloGameObject": "R8_IceCreamLid", "_sound": SND["Tap"]}]
                      + reports_tap("R8_IceCreamLid", Q["MakeIceCream"])),
            ]),
        ]),
        surface_thing("R8_PicnicTable", (0.8, -2.9), p + "Table", (5.0, 1.0), 1.0, [
            from_template("Prefabs/Outdoor/Teapot", "R8_Teapot", (-1.95, 1.0)),
            from_template(GLASS, "R8_Glass_1", (-1.2, 1.0)),
            from_template(GLASS, "R8_Glass_2", (-0.7, 1.0)),
            from_template(cone, "R8_IceCream_1", (-0.2, 1.0)),
            from_template(cone, "R8_IceCream_2", (0.2, 1.0)),
            from_template(PLATE, "R8_Plate_1", (0.9, 1.0)),
            from_template(PLATE, "R8_Plate_2", (1.95, 1.0)),
            from_template(BREAD, "R8_Bread_1", (0.9, 1.0), no_quest("FastFoodObj")),
        ]),
        surface_thing("R8_Bench", (-6.1, -4.45), p + "Bench", (2.2, 0.7), 0.7, [
            worn("Hats/Hat_Cap", "R8_Hat_Cap", (-0.55, 0.7)),
            worn("Glasses/Glasses_Sun", "R8_Glasses_Sun", (0.2, 0.7)),
            worn("Glasses/Glasses_Red", "R8_Glasses_Red", (0.8, 0.7)),
        ], kind=OBJ_SURFACE),
        from_template(coca, "R8_Coca_3", (-7.0, -3.1)),
        from_template(coconut, "R8_Coconut_3", (6.9, -3.9)),
        from_template(BREAD, "R8_Bread_2", (-2.4, -4.95), no_quest("FastFoodObj")),
        from_template("Prefabs/Outdoor/Basketball", "R8_Basketball", (-6.0, -3.3)),
        from_template("Prefabs/Outdoor/PaperPlane", "R8_PaperPlane", (5.4, -4.95), no_quest("PaperPlaneObj")),
    ]


def room8_river(p):
    """The river bank: the river's area (what rests in it gets a wave), its water (the float ring let
    go on it floats there), the two fishing rods, the fish trap, the float ring, the basket boat and
    the toy boat sailing with their waves, the cane press and the fruit crate."""
    x0, x1 = R8_RIVER
    river_w = x1 - x0
    water_mid = (R8_WATER[0] + R8_WATER[1]) / 2
    water_h = R8_WATER[1] - R8_WATER[0]
    river = dict(from_template("Prefabs/Outdoor/River", "R8_River", ((x0 + x1) / 2, water_mid),
                               [{"type": "BoxCollider2D", "size": [river_w, water_h]}]), id="R8_River")
    drawn_river = backdrop("R8_RiverWater", (x0, R8_WATER[0]), p + "River", -30975)
    water = {"name": "R8_Water", "id": "R8_Water", "layer": "HitSurface",
             "position": [(x0 + x1) / 2, water_mid, 0],
             "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [river_w, water_h]},
                            {"type": "HitRect"}]}

    def boat(name, template, pos, distance):
        over = [{"type": "MoveForwardAndBack", "_moveDistant": distance, "_speed": 0.6}]
        node = dict(from_template("Prefabs/Outdoor/" + template, name, pos, over), id=name)
        node["children"] = [from_template("Prefabs/River/River_Wave", name + "_Wave", (0, -0.08),
                                          [{"type": "RiverWaveObj", "isStaticObj": True}])]
        return node

    no_quest = lambda cls: [{"type": cls, "m_questIdentity": NO_QUEST}]
    rod_y = -4.55   # planted in the shallows, the bobber out on the water
    # The rods catch the river fish, which is the grilled fish once grilled and eaten.
    river_rod = [{"type": "FishingRodObj", "m_questIdentity": NO_QUEST,
                  "_bitterPrefabs": ["", "Prefabs/Foods/RawFoods/RiverFish", "Prefabs/Outdoor/UsedBottle",
                                     "Prefabs/Foods/RawFoods/Shrimp"]}]
    # The float ring hangs where it is let go on the water, like a thing on a rail.
    ring = [{"type": "FloaterObj", "HitType": 2}]
    return [
        drawn_river, river, water,
        from_template("Prefabs/Outdoor/FishingRod_1", "R8_Rod_1", (11.0, rod_y), river_rod),
        from_template("Prefabs/Outdoor/FishingRod_2", "R8_Rod_2", (15.0, rod_y), river_rod),
        from_template(RAW_FISH, "R8_Fish_4", (13.4, -3.4), [{"type": "RawFoodObj", "m_questIdentity": Q["GrillFish"]}]),
        from_template(RAW_SHRIMP, "R8_Shrimp_4", (14.2, -3.1)),
        from_template("Prefabs/Outdoor/UsedBottle", "R8_UsedBottle", (21.2, -4.85)),
        dict(from_template("Prefabs/Outdoor/FishCage", "R8_FishTrap", (16.2, -4.95)), id="R8_FishTrap"),
        from_template("Prefabs/Outdoor/Floater", "R8_FloatRing", (17.3, -3.75), ring),
        boat("R8_BasketBoat", "BasketBoat", (10.0, -4.8), 4.0),
        boat("R8_ToyBoat", "BoatMini", (20.0, -4.75), 3.6),
        from_template("Prefabs/Outdoor/WaterCan", "R8_WaterCan", (12.2, -3.0), no_quest("WaterCanObj")),
        from_template("Prefabs/Outdoor/Ball", "R8_Ball", (16.3, -3.0)),
        # The cane juice is no goal of the river bank: its press hands out the cup that reports nothing.
        dict(from_template("Prefabs/Outdoor/CaneMachine", "R8_CanePress", (19.8, -3.1),
                           [{"type": "CaneMachineObj", "m_questIdentity": NO_QUEST, "_prefabCaneJuice": "CaneJuiceCup"}]),
             id="R8_CanePress"),
        surface_thing("R8_FruitCrate", (22.2, -2.9), p + "Crate", (2.2, 0.7), 0.7, [
            from_template("Prefabs/Foods/Fruits/Pineapple", "R8_Pineapple", (-0.7, 0.7)),
            from_template("Prefabs/Foods/Fruits/Mango", "R8_Mango", (-0.1, 0.7)),
            from_template("Prefabs/Foods/Fruits/Banana", "R8_Banana", (0.45, 0.7)),
            from_template(COCONUT, "R8_Coconut_2", (0.85, 0.7)),
        ], kind=OBJ_SURFACE),
        from_template("Prefabs/Foods/Fruits/Lemon", "R8_Lemon", (21.0, -3.7)),
        from_template("Prefabs/Foods/Fruits/Orange", "R8_Orange", (18.6, -3.8)),
        surface_thing("R8_RadioRock", (23.4, -3.9), p + "Rock", (1.8, 0.45), 0.45, [
            radio("R8_GreyRadio", (0, 0.45), p + "Radio", Q["TurnOnGreyRadio"])], kind=OBJ_SURFACE),
        switcher("R8_Mouse", (24.6, -3.2), [p + "Mouse_Still", p + "Mouse_Squeak"], (0.8, 0.6), "Toy_mouse_sound",
                 Q["TapMouse"]),
        backdrop("R8_Reeds_1", (x0 + 0.6, R8_WATER[1] - 0.2), p + "Reeds", -30960),
        backdrop("R8_Reeds_2", (16.4, R8_WATER[1] - 0.25), p + "Reeds", -30960),
        backdrop("R8_Reeds_3", (24.6, R8_WATER[1] - 0.2), p + "Reeds", -30960),
    ]


def room8():
    p = "R8_"
    width = R8_WIDTH
    cx = -8.9 + width / 2
    room8_pictures(p, width)

    def cloud(name, pos, speed):
        # Drifting left across the sky, in front of it.
        return from_template("Prefabs/Outdoor/Cloud", name, pos,
                             [{"type": "SpriteRenderer", "sprite": p + "Cloud", "sortingOrder": -30995},
                              {"type": "CloudAnimation", "_speed": speed}])

    objects = [
        backdrop("R8_Scenery", (cx, 0), p + "Scenery", -31000),
        backdrop("R8_Sun", (2.2, 3.9), p + "Sun", -30996),
        cloud("R8_Cloud_1", (-4.5, 3.4), 0.25),
        cloud("R8_Cloud_2", (11.0, 3.0), 0.35),
        cloud("R8_Cloud_3", (20.0, 3.6), 0.3),
        {"name": "R8_Floor", "layer": "Floor", "position": [0, FLOOR_Y, 0],
         "components": [{"type": "BoxCollider2D", "size": [width, 2.4], "offset": [cx, -1.2]},
                        {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
         "children": [backdrop("R8_Bank", (cx, -0.05), p + "Bank", -30980)] +
                     [backdrop("R8_Tuft_%d" % i, (x, -0.5 - 0.6 * (i % 3)), p + "Bank.Tuft", -30970)
                      for i, x in enumerate((-7.5, -2.2, 3.4, 8.8, 15.5, 20.4, 24.0))]},
        backdrop("R8_Tree", (-7.3, -3.0), p + "Tree", -30900),
        switcher("R8_Owl", (-7.1, 0.2), [p + "Owl_Still", p + "Owl_Hoot"], (0.8, 0.8), "Owl", Q["TapOwl"]),
        wobbler("R8_Worm", (-4.4, -4.95), p + "Worm", (0.6, 0.5), Q["TapWorm"]),
    ] + room8_camp(p) + room8_river(p) + [
        # Where the first view and the view at the right end meet: whole in both.
        character("R8_Fisher", "Grandpa", (8.1, -3.3), "Room8", hat="Hat_Sun"),
        character("R8_Girl", "LittleGirl", (3.9, -4.8), "Room8"),
    ]
    scene_file("Room8", width, "#A7DBF7", SND["Room8_bensong"], objects)


for make in (room2, room3, room4, room5, room6, room7, room8):
    make()
for prefix in ("R2_", "R3_", "R4_", "R5_", "R6_", "R7_", "R8_"):
    update_sprite_table({k: v for k, v in SPRITES.items() if k.startswith(prefix)}, prefix=prefix)
for path, data in TEMPLATES.items():
    write_json(path + ".json", data)
