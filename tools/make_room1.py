#!/usr/bin/env python3
"""Writes Room1, the noodle eatery: its pictures (the "R1_" entries of assets/sprites/sprites.json),
the scene (assets/scenes/Room1.json) and the templates its things are made from (assets/Prefabs/...).

The counter holds the sink with its tap and the food trays; the shelf above it the bottled drinks,
glasses, cups, the jar, the salt and the chopstick canister; the dining table plates and a bowl of
soup; the cook stands behind the counter's end and a guest by the table; the bin is on the floor in
front. Further right, past the table, the bread cart and the red radio; past the radio the stove
corner (x 17 to 22.5), the soup makers' counter (x 22.5 to 31) and the coffee corner (x 31 to 36.5)."""
import json

from assetlib import SPRITE_TABLE
from assetlib import (backdrop, box, comp, emoji, from_template, locked, room_scene, room_shell, surfaces,
                      thing, update_sprite_table, water_tap, write_json)

# Sounds (AudioManager::Sounds) and object kinds (EGameObjType) the room uses.
SND_TAP, SND_ROOM1, SND_RADIO, SND_TRASH = 2, 3, 48, 55
OBJ_SURFACE, OBJ_DECO, OBJ_TABLE = 7, 8, 28
# Quests of the eatery (EQuestId).
Q_RADIO, Q_SWEEP, Q_CANE, Q_BUNBO, Q_CHAOLONG, Q_YELLOWBOOK, Q_BANHMY, Q_WINTERMELON, Q_MILKCOFFEE, Q_FRIEDEGG, Q_BANHBEO = \
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
# Food names (FoodObj::EName).
FT_PORK, FT_NOODLE, FT_CHAOLONG, FT_BREAD, FT_BANHBEO, FT_NONE = 4, 3, 8, 9, 20, 0
# Liquids (ELiquid) in the order of a glass's looks.
LIQUIDS = ["Empty", "White", "DarkBrown", "Blue", "Brown", "Black", "Yellow", "Green", "Pink"]
LIQUID_COLOURS = {"White": "#FFFFFF", "DarkBrown": "#7A4A1E", "Blue": "#7EC8F2", "Brown": "#C48A55",
                  "Black": "#3A2618", "Yellow": "#F2DC5D", "Green": "#9ED36A", "Pink": "#F7A1C4"}
# A cup's looks: empty, then these liquids (it has no look for the coffees).
CUP_LIQUIDS = ["Empty", "White", "DarkBrown", "Blue", "Yellow", "Green", "Pink"]
CANE_JUICE, WINTER_MELON = 6, 2  # ELiquid Yellow, DarkBrown

# Pictures ----------------------------------------------------------------------------------------


sprites = {}
# The wall: warm yellow with a row of tiles at the bottom, red lanterns and the shop's sign.
sprites["R1_Wall.Paper"] = box(46.0, 10.0, "#FFE8B0")
sprites["R1_Wall.Stripe"] = box(0.35, 10.0, "#FCDC98")
sprites["R1_Wall.Tile"] = box(0.62, 0.62, "#FFFFFF", "#8FC1B5", 0.05, 0.06)
sprites["R1_Wall.TileBand"] = box(46.0, 1.5, "#CFE8E0", pivot=(0.5, 0.0))
parts = [("R1_Wall.Paper", (0, 0))]
parts += [("R1_Wall.Stripe", (-22.6 + 1.2 * i, 0)) for i in range(39)]
parts += [("R1_Wall.TileBand", (0, -5.0))]
parts += [("R1_Wall.Tile", (-22.7 + 0.7 * i, -4.6 + 0.7 * j)) for i in range(66) for j in range(2)]
sprites["R1_Wall"] = comp(parts, (46.0, 10.0))
sprites["R1_Floor.Tile"] = box(1.0, 1.0, "#E9D3B0", "#C9AD85", 0.03)
sprites["R1_Floor.TileDark"] = box(1.0, 1.0, "#D9BE95", "#C9AD85", 0.03)
floor = [("R1_Floor.Tile" if (i + j) % 2 == 0 else "R1_Floor.TileDark", (-22.5 + i, -0.5 - j)) for i in range(46)
         for j in range(3)]
sprites["R1_Floor"] = comp(floor, (46.0, 3.0), (0.5, 1.0))
sprites["R1_Lantern"] = emoji("🏮", (1.0, 1.0), (0.5, 1.0))
sprites["R1_Sign.Board"] = box(5.2, 1.2, "#D7263D", "#8C1020", 0.08, 0.3)
sprites["R1_Sign.Text"] = {"text": "Quán Ăn 🍜", "color": "#FFF4C2", "height": 0.62}
sprites["R1_Sign"] = comp([("R1_Sign.Board", (0, 0)), ("R1_Sign.Text", (0, 0.02))])
sprites["R1_Menu.Board"] = box(2.6, 1.9, "#2F4F3A", "#7A5230", 0.12, 0.12)
sprites["R1_Menu.Bowl"] = emoji("🍜", (0.55, 0.55), (0.5, 0.5))
sprites["R1_Menu.Bread"] = emoji("🥖", (0.55, 0.55), (0.5, 0.5))
sprites["R1_Menu.Egg"] = emoji("🍳", (0.55, 0.55), (0.5, 0.5))
sprites["R1_Menu.Drink"] = emoji("🧋", (0.55, 0.55), (0.5, 0.5))
sprites["R1_Menu.Line"] = box(0.7, 0.06, "#FFFFFF")
sprites["R1_Menu"] = comp([("R1_Menu.Board", (0, 0)), ("R1_Menu.Bowl", (-0.7, 0.4)), ("R1_Menu.Line", (0.35, 0.4)),
                           ("R1_Menu.Bread", (-0.7, -0.05)), ("R1_Menu.Line", (0.35, -0.05)),
                           ("R1_Menu.Egg", (-0.7, -0.5)), ("R1_Menu.Drink", (0.35, -0.5))])
# The counter: a long wooden top over panels, with a sink set into its left end.
sprites["R1_Counter.Top"] = box(8.6, 0.35, "#C6864A", "#7A4A22", 0.05, 0.1, (0.5, 1.0))
sprites["R1_Counter.Body"] = box(8.3, 2.0, "#A8683A", "#6B3E1E", 0.05, 0.06, (0.5, 0.0))
sprites["R1_Counter.Panel"] = box(1.7, 1.4, "#B87A48", "#7A4A22", 0.04, 0.1)
sprites["R1_Counter.Tile"] = box(8.3, 0.22, "#E4572E", pivot=(0.5, 0.0))
sprites["R1_Counter"] = comp([("R1_Counter.Body", (0, 0)), ("R1_Counter.Tile", (0, 0.05))] +
                             [("R1_Counter.Panel", (-3.2 + 2.13 * i, 1.0)) for i in range(4)] +
                             [("R1_Counter.Top", (0, 2.3))], (8.6, 2.3), (0.5, 0.0))
sprites["R1_Sink.Basin"] = box(1.3, 0.3, "#C9D6DF", "#7D8B96", 0.04, 0.08, (0.5, 0.0))
sprites["R1_Sink.Water"] = box(1.0, 0.08, "#A7D8F0", pivot=(0.5, 0.0))
sprites["R1_Sink"] = comp([("R1_Sink.Basin", (0, 0)), ("R1_Sink.Water", (0, 0.2))], (1.3, 0.3), (0.5, 0.0))
sprites["R1_Tap.Pipe"] = box(0.18, 1.0, "#9AA5AE", "#5E6870", 0.03, 0.06, (0.5, 0.0))
sprites["R1_Tap.Arm"] = box(0.75, 0.18, "#9AA5AE", "#5E6870", 0.03, 0.06, (0.0, 0.5))
sprites["R1_Tap.Spout"] = box(0.2, 0.22, "#9AA5AE", "#5E6870", 0.03, 0.05, (0.5, 1.0))
sprites["R1_Tap.Handle"] = box(0.42, 0.14, "#3E8ED0", "#1F5A8A", 0.03, 0.06)
sprites["R1_Tap"] = comp([("R1_Tap.Pipe", (0, 0)), ("R1_Tap.Arm", (0, 0.95)), ("R1_Tap.Spout", (0.68, 0.95)),
                          ("R1_Tap.Handle", (0, 1.1))], (1.0, 1.25), (0.2, 0.0))
sprites["R1_Stream"] = box(0.14, 0.95, "#7EC8F2", radius=0.06, pivot=(0.5, 1.0))
sprites["R1_NoStream"] = box(0.14, 0.95, "#00000000", pivot=(0.5, 1.0))
# The shelf on the wall.
sprites["R1_Shelf"] = box(7.8, 0.22, "#B07A45", "#6B4423", 0.04, 0.05, (0.5, 1.0))
sprites["R1_Shelf.Bracket"] = box(0.16, 0.45, "#8A5A30", pivot=(0.5, 1.0))
# Food trays: a tray with three of its dishes on it.
sprites["R1_Tray.Base"] = box(1.35, 0.18, "#9DB4C0", "#5E7480", 0.04, 0.06, (0.5, 0.0))
FOODS = {
    # name: (emoji, size, EName, quest, class, topping)
    # Bun bo is finished with the ladle and chao long in a bowl of the soup counter: those report
    # their quests, not the ready bowls of the trays.
    "BunBo": ("🍜", 0.85, FT_NOODLE, -1, "FoodObj", False),
    "ChaoLong": ("🥣", 0.8, FT_CHAOLONG, -1, "FoodObj", False),
    "BanhBeo": ("🍥", 0.7, FT_BANHBEO, Q_BANHBEO, "FoodObj", False),
    "FriedEgg": ("🍳", 0.75, FT_NONE, Q_FRIEDEGG, "FoodObj", False),
    "Bread": ("🥖", 0.95, FT_BREAD, Q_BANHMY, "FastFoodObj", True),
    "Pork": ("🥓", 0.6, FT_PORK, -1, "FastFoodObj", True),
}
for name, (ch, size, *_rest) in FOODS.items():
    sprites["R1_" + name] = emoji(ch, (size, size), (0.5, 0.05))
    small = round(size * 0.55, 2)
    sprites["R1_Tray." + name] = emoji(ch, (small, small), (0.5, 0.0))
    sprites["R1_Tray_" + name] = comp([("R1_Tray.Base", (0, 0)), ("R1_Tray." + name, (-0.4, 0.12)),
                                      ("R1_Tray." + name, (0.4, 0.12)), ("R1_Tray." + name, (0, 0.2))],
                                     (1.35, 0.2 + small), (0.5, 0.0))
# Glasses: clear with the liquid in them; cups: white with a red band.
sprites["R1_Glass.Body"] = box(0.5, 0.72, "#E8F6FFAA", "#7FA7C0", 0.04, 0.08, (0.5, 0.0))
sprites["R1_Glass.Shine"] = box(0.06, 0.45, "#FFFFFFCC", radius=0.03, pivot=(0.5, 0.0))
for i, liquid in enumerate(LIQUIDS):
    parts = [("R1_Glass.Body", (0, 0))]
    if liquid != "Empty":
        sprites["R1_Glass.Liquid" + liquid] = box(0.4, 0.5, LIQUID_COLOURS[liquid], radius=0.06, pivot=(0.5, 0.0))
        parts.append(("R1_Glass.Liquid" + liquid, (0, 0.06)))
    parts.append(("R1_Glass.Shine", (-0.14, 0.14)))
    sprites["R1_Glass_" + liquid] = comp(parts, (0.5, 0.72), (0.5, 0.0))
sprites["R1_Cup.Body"] = box(0.56, 0.5, "#FFFFFF", "#5A5A5A", 0.04, 0.1, (0.5, 0.0))
sprites["R1_Cup.Band"] = box(0.5, 0.08, "#D7263D", pivot=(0.5, 0.0))
sprites["R1_Cup.Handle"] = box(0.18, 0.26, "#FFFFFF", "#5A5A5A", 0.04, 0.08)
for liquid in CUP_LIQUIDS:
    parts = [("R1_Cup.Handle", (0.3, 0.26)), ("R1_Cup.Body", (0, 0)), ("R1_Cup.Band", (0, 0.1))]
    if liquid != "Empty":
        sprites["R1_Cup.Liquid" + liquid] = box(0.44, 0.1, LIQUID_COLOURS[liquid], radius=0.04, pivot=(0.5, 0.0))
        parts.append(("R1_Cup.Liquid" + liquid, (0, 0.36)))
    sprites["R1_Cup_" + liquid] = comp(parts, (0.72, 0.5), (0.4, 0.0))
# Bottled drinks: a bottle, its drink inside shown while full, and its label.
sprites["R1_Bottle"] = comp([("R1_Bottle.Neck", (0, 0.8)), ("R1_Bottle.Glass", (0, 0)), ("R1_Bottle.Cap", (0, 1.12))],
                            (0.46, 1.18), (0.5, 0.0))
sprites["R1_Bottle.Glass"] = box(0.46, 0.86, "#F4FBFFAA", "#7FA7C0", 0.04, 0.12, (0.5, 0.0))
sprites["R1_Bottle.Neck"] = box(0.2, 0.34, "#F4FBFFAA", "#7FA7C0", 0.04, 0.05, (0.5, 0.0))
sprites["R1_Bottle.Cap"] = box(0.24, 0.1, "#D7263D", radius=0.03)
for drink, colour in (("CaneJuice", LIQUID_COLOURS["Yellow"]), ("WinterMelon", "#B5793A")):
    sprites["R1_BottleDrink." + drink] = box(0.36, 0.6, colour, radius=0.08, pivot=(0.5, 0.0))
    sprites["R1_BottleLabel." + drink] = box(0.38, 0.2, "#FFFFFF", "#D7263D", 0.03, 0.04)
    sprites["R1_BottleDrink_" + drink] = comp([("R1_BottleDrink." + drink, (0, 0)),
                                               ("R1_BottleLabel." + drink, (0, 0.3))], (0.38, 0.6), (0.5, 0.0))
# Plates for the table (the Sandbox's plate), a bin, salt, a jar and the chopsticks.
sprites["R1_Bin.Body"] = box(1.2, 1.3, "#4CAF7A", "#2E7A52", 0.05, 0.14, (0.5, 0.0))
sprites["R1_Bin.Lid"] = box(1.36, 0.18, "#3D9468", "#2E7A52", 0.04, 0.08, (0.5, 0.0))
sprites["R1_Bin.Sign"] = emoji("♻️", (0.6, 0.6), (0.5, 0.5))
sprites["R1_Bin"] = comp([("R1_Bin.Body", (0, 0)), ("R1_Bin.Lid", (0, 1.25)), ("R1_Bin.Sign", (0, 0.65))],
                         (1.36, 1.43), (0.5, 0.0))
sprites["R1_Salt"] = emoji("🧂", (0.5, 0.5), (0.5, 0.0))
sprites["R1_Jar.Body"] = box(0.56, 0.6, "#F4FBFFAA", "#7FA7C0", 0.04, 0.1, (0.5, 0.0))
sprites["R1_Jar.Pickles"] = box(0.46, 0.4, "#9CC95A", radius=0.08, pivot=(0.5, 0.0))
sprites["R1_Jar.Lid"] = box(0.62, 0.12, "#E4572E", "#9A3A1E", 0.03, 0.04, (0.5, 0.0))
sprites["R1_Jar_Closed"] = comp([("R1_Jar.Body", (0, 0)), ("R1_Jar.Pickles", (0, 0.05)), ("R1_Jar.Lid", (0, 0.6))],
                                (0.62, 0.72), (0.5, 0.0))
sprites["R1_Jar_Open"] = comp([("R1_Jar.Body", (0, 0)), ("R1_Jar.Pickles", (0, 0.05)),
                               ("R1_Jar.Lid", (0.42, 0.62), {"rotation": -40})], (1.0, 0.9), (0.31, 0.0))
sprites["R1_Canister.Body"] = box(0.5, 0.55, "#D7263D", "#8C1020", 0.04, 0.08, (0.5, 0.0))
sprites["R1_Canister.Stick"] = box(0.05, 0.55, "#E9C27A", "#9A7430", 0.01, pivot=(0.5, 0.0))
sprites["R1_Canister"] = comp([("R1_Canister.Stick", (-0.12, 0.3), {"rotation": 6}),
                               ("R1_Canister.Stick", (-0.04, 0.32)), ("R1_Canister.Stick", (0.05, 0.3), {"rotation": -5}),
                               ("R1_Canister.Stick", (0.13, 0.33), {"rotation": -9}),
                               ("R1_Canister.Body", (0, 0))], (0.5, 0.9), (0.5, 0.0))
sprites["R1_Chopsticks"] = comp([("R1_Canister.Stick", (-0.04, 0)), ("R1_Canister.Stick", (0.05, 0), {"rotation": -6})],
                                (0.2, 0.56), (0.5, 0.0))
# Stools by the table; the bread cart.
sprites["R1_Stool.Seat"] = box(0.9, 0.18, "#D7263D", "#8C1020", 0.04, 0.08, (0.5, 1.0))
sprites["R1_Stool.Leg"] = box(0.1, 0.9, "#7A4A22", pivot=(0.5, 0.0))
sprites["R1_Stool"] = comp([("R1_Stool.Leg", (-0.32, 0)), ("R1_Stool.Leg", (0.32, 0)), ("R1_Stool.Seat", (0, 1.05))],
                           (0.9, 1.05), (0.5, 0.0))
sprites["R1_Cart.Body"] = box(3.4, 1.6, "#3E8ED0", "#1F5A8A", 0.06, 0.12, (0.5, 0.0))
sprites["R1_Cart.Glass"] = box(3.0, 0.9, "#E8F6FF99", "#7FA7C0", 0.05, 0.08, (0.5, 0.0))
sprites["R1_Cart.Wheel"] = {"shape": "circle", "size": [0.6, 0.6], "fill": "#333333", "outline": "#111111",
                            "outlineWidth": 0.06}
sprites["R1_Cart.Sign"] = {"text": "Bánh mì", "color": "#FFFFFF", "height": 0.45}
sprites["R1_Cart.Roof"] = box(3.8, 0.3, "#FFD23F", "#C9A20F", 0.04, 0.1, (0.5, 0.0))
sprites["R1_Cart.Pole"] = box(0.12, 1.5, "#7A7A7A", pivot=(0.5, 0.0))
sprites["R1_Cart"] = comp([("R1_Cart.Pole", (-1.6, 1.6)), ("R1_Cart.Pole", (1.6, 1.6)), ("R1_Cart.Roof", (0, 3.05)),
                           ("R1_Cart.Body", (0, 0.3)), ("R1_Cart.Sign", (0, 1.05)),
                           ("R1_Cart.Wheel", (-1.1, 0.3)), ("R1_Cart.Wheel", (1.1, 0.3))], (3.8, 3.35), (0.5, 0.0))
sprites["R1_Plant"] = emoji("🪴", (1.3, 1.3))
# Things a tap does a quest with: the broom sweeps, the yellow book is read, the phin drips coffee.
sprites["R1_Broom"] = emoji("🧹", (1.5, 1.5))
sprites["R1_Book"] = emoji("📒", (0.5, 0.5))
# The coffee corner: a tin filter (phin) standing on a glass, packs of ground coffee and tins of
# condensed milk.
sprites["R1_Filter.Cup"] = box(0.46, 0.34, "#B0BEC5", "#607D8B", 0.04, 0.06, (0.5, 0.0))
sprites["R1_Filter.Lid"] = box(0.3, 0.1, "#90A4AE", "#607D8B", 0.03, 0.04, (0.5, 0.0))
sprites["R1_Filter.Rim"] = box(0.62, 0.06, "#90A4AE", "#607D8B", 0.02, 0.02, (0.5, 0.0))
sprites["R1_Filter.Drip"] = box(0.05, 0.14, "#3A2618", radius=0.02, pivot=(0.5, 1.0))
for maker, liquid in (("Black", "Black"), ("White", "White")):
    sprites["R1_CoffeeMaker_" + maker] = comp([("R1_Glass_" + liquid, (0, 0)), ("R1_Filter.Drip", (0, 0.72)),
                                               ("R1_Filter.Rim", (0, 0.72)), ("R1_Filter.Cup", (0, 0.76)),
                                               ("R1_Filter.Lid", (0, 1.1))], (0.62, 1.2), (0.5, 0.0))
sprites["R1_CoffeePack.Bag"] = box(0.5, 0.7, "#6D4C41", "#3E2723", 0.04, 0.08, (0.5, 0.0))
sprites["R1_CoffeePack.Label"] = box(0.36, 0.26, "#FFE0B2", "#3E2723", 0.02, 0.04)
sprites["R1_CoffeePack.Bean"] = emoji("☕", (0.22, 0.22), (0.5, 0.5))
sprites["R1_CoffeePack"] = comp([("R1_CoffeePack.Bag", (0, 0)), ("R1_CoffeePack.Label", (0, 0.36)),
                                 ("R1_CoffeePack.Bean", (0, 0.36))], (0.5, 0.7), (0.5, 0.0))
sprites["R1_Milk.Tin"] = box(0.44, 0.5, "#E3F2FD", "#1565C0", 0.04, 0.06, (0.5, 0.0))
sprites["R1_Milk.Band"] = box(0.44, 0.16, "#1565C0", pivot=(0.5, 0.0))
sprites["R1_Milk.Drop"] = emoji("🥛", (0.2, 0.2), (0.5, 0.5))
sprites["R1_CondensedMilk"] = comp([("R1_Milk.Tin", (0, 0)), ("R1_Milk.Band", (0, 0.17)), ("R1_Milk.Drop", (0, 0.38))],
                                   (0.44, 0.5), (0.5, 0.0))
sprites["R1_Steam"] = emoji("♨️", (0.5, 0.5), (0.5, 0.5))
# The red radio: the Sandbox's radio with a red body (its quest and its icon say red).
sprites["R1_Radio.Body"] = {"shape": "roundbox", "size": [1.5, 0.95], "radius": 0.18, "pivot": [0.5, 0],
                            "fill": "#E53935", "outline": "#8E1B18", "outlineWidth": 0.05}

# The stove corner: a low counter, a gas stove whose knob turns and flames show when it is lit, a
# frying pan, a red pot, a skewer and raw food on the shelf above.
sprites["R1_LowCounter.Body"] = box(5.2, 1.45, "#8E9AA6", "#56616B", 0.05, 0.06, (0.5, 0.0))
sprites["R1_LowCounter.Top"] = box(5.4, 0.22, "#C9D1D8", "#56616B", 0.04, 0.06, (0.5, 1.0))
sprites["R1_LowCounter.Door"] = box(1.1, 0.95, "#9FAAB5", "#56616B", 0.04, 0.08)
sprites["R1_LowCounter"] = comp([("R1_LowCounter.Body", (0, 0))] +
                                [("R1_LowCounter.Door", (-1.9 + 1.27 * i, 0.65)) for i in range(4)] +
                                [("R1_LowCounter.Top", (0, 1.6))], (5.4, 1.6), (0.5, 0.0))
sprites["R1_Stove.Body"] = box(2.6, 0.62, "#3C3F44", "#1E2023", 0.05, 0.1, (0.5, 0.0))
sprites["R1_Stove.Front"] = box(2.4, 0.28, "#55595F", radius=0.06)
sprites["R1_Stove.Burner"] = box(0.8, 0.1, "#222222", radius=0.04, pivot=(0.5, 0.0))
sprites["R1_Stove.Knob"] = {"shape": "circle", "size": [0.26, 0.26], "fill": "#D7263D", "outline": "#8C1020",
                            "outlineWidth": 0.04}
sprites["R1_Stove.KnobMark"] = box(0.05, 0.13, "#FFFFFF", pivot=(0.5, 0.0))
sprites["R1_Stove.Flame"] = emoji("🔥", (0.42, 0.42), (0.5, 0.0))
stove_parts = [("R1_Stove.Body", (0, 0)), ("R1_Stove.Front", (0, 0.24)),
               ("R1_Stove.Burner", (-0.6, 0.62)), ("R1_Stove.Burner", (0.6, 0.62)),
               ("R1_Stove.Knob", (-0.8, 0.24)), ("R1_Stove.Knob", (0.8, 0.24))]
sprites["R1_Stove_Off"] = comp(stove_parts + [("R1_Stove.KnobMark", (-0.8, 0.24)), ("R1_Stove.KnobMark", (0.8, 0.24))],
                               (2.6, 0.75), (0.5, 0.0))
sprites["R1_Stove_On"] = comp(stove_parts + [("R1_Stove.KnobMark", (-0.8, 0.24), {"rotation": -90}),
                                             ("R1_Stove.KnobMark", (0.8, 0.24), {"rotation": -90}),
                                             ("R1_Stove.Flame", (-0.75, 0.6)), ("R1_Stove.Flame", (-0.45, 0.6)),
                                             ("R1_Stove.Flame", (0.45, 0.6)), ("R1_Stove.Flame", (0.75, 0.6))],
                              (2.6, 1.05), (0.5, 0.0))
sprites["R1_FryingPan.Body"] = box(1.1, 0.22, "#2F3236", "#141517", 0.04, 0.1, (0.5, 0.0))
sprites["R1_FryingPan.Handle"] = box(0.75, 0.1, "#7A4A22", radius=0.04, pivot=(0.0, 0.5))
sprites["R1_FryingPan"] = comp([("R1_FryingPan.Handle", (0.5, 0.17)), ("R1_FryingPan.Body", (0, 0))],
                               (1.85, 0.22), (0.3, 0.0))
sprites["R1_RedPot.Body"] = box(0.95, 0.6, "#D7263D", "#8C1020", 0.04, 0.1, (0.5, 0.0))
sprites["R1_RedPot.Rim"] = box(1.05, 0.1, "#E4572E", "#8C1020", 0.03, 0.04, (0.5, 0.0))
sprites["R1_RedPot.Ear"] = box(0.16, 0.1, "#8C1020", radius=0.04)
sprites["R1_RedPot"] = comp([("R1_RedPot.Ear", (-0.55, 0.45)), ("R1_RedPot.Ear", (0.55, 0.45)),
                             ("R1_RedPot.Body", (0, 0)), ("R1_RedPot.Rim", (0, 0.56))], (1.26, 0.66), (0.5, 0.0))
sprites["R1_Skewer.Stick"] = box(1.5, 0.06, "#E9C27A", "#9A7430", 0.01, pivot=(0.5, 0.5))
sprites["R1_Skewer.Grip"] = box(0.3, 0.14, "#7A4A22", radius=0.04)
sprites["R1_Skewer"] = comp([("R1_Skewer.Stick", (0, 0.07)), ("R1_Skewer.Grip", (-0.7, 0.07))], (1.6, 0.14),
                            (0.5, 0.0))
RAW_FOODS = {
    # name: (emoji, size, cooked colour, quest)
    "Egg": ("🥚", 0.6, "#F2C46D", Q_FRIEDEGG),
    "Meat": ("🥩", 0.75, "#A0603A", -1),
    "Fish": ("🐟", 0.75, "#C98A4B", -1),
    "Shrimp": ("🦐", 0.65, "#F08A4B", -1),
}
for name, (ch, size, *_rest) in RAW_FOODS.items():
    sprites["R1_Raw" + name] = emoji(ch, (size, size), (0.5, 0.0))
sprites["R1_Smoke"] = emoji("💨", (0.5, 0.5), (0.5, 0.5))

# Things of the room -------------------------------------------------------------------------------


def food(name, path, amount=None):
    ch, size, ename, quest, cls, topping = FOODS[name]
    w = round(size * 0.8, 2)
    h = round(size * 0.6, 2)
    body = {"type": cls, "m_questIdentity": quest, "_name": ename, "_isTopping": topping, "m_pathPrefab": path}
    if amount:
        body["_objectAmount"] = {"name": "R1_" + name, "m_maxAmount": amount}
    # Foods meet each other (to stack) and mouths through the circle over them.
    return thing(name, (0, 0), "R1_" + name, (w, h), body,
                 trigger={"type": "CircleCollider2D", "isTrigger": True, "radius": round(h * 0.55, 2),
                          "offset": [0, round(h / 2, 2)]})


def tray(name, food_name, pos, amount):
    return thing(name, pos, "R1_Tray_" + food_name, (1.35, 0.5),
                 {"type": "FoodTrayObj", "_foodPrefabName": food_name, "_name": FOODS[food_name][2],
                  "_foodAmount": {"name": "R1_" + food_name, "m_maxAmount": amount}},
                 extra=[{"type": "Tap2D", "_keloGameObject": name}], drag=False)


def looks(target, names):
    return {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": target,
                                                         "data": [{"spritesToSwitch": n} for n in names]}}


def splash(name):
    return {"name": name, "id": name, "position": [0, 0.6, 0],
            "components": [{"type": "ParticleSystem", "sprite": "Sparkle", "rate": 0, "burst": 5, "lifetime": 0.5,
                            "speed": [0.6, 1.2], "direction": 90, "spread": 120, "gravity": 0, "startSize": 0.5,
                            "endSize": 0.1, "loop": False, "playOnAwake": False, "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def container(name, cls, size, liquids, path):
    """A glass or cup showing its liquid with one look per liquid ("R1_<Glass|Cup>_<liquid>")."""
    w, h = size
    prefix = "R1_Glass_" if cls == "GlassObj" else "R1_Cup_"
    return thing(name, (0, 0), prefix + "Empty", size,
                 {"type": cls, "_switchableSprite": name, "_playablePS": name + "_Splash", "m_pathPrefab": path},
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [round(w - 0.06, 2), round(h - 0.05, 2)],
                          "offset": [0, round(h / 2, 2)]},
                 extra=[looks(name, [prefix + n for n in liquids])], children=[splash(name + "_Splash")])


def bottle(name, drink, liquid, quest, pos):
    inside = name + "_Drink"
    return thing(name, pos, "R1_Bottle", (0.46, 1.18),
                 {"type": "BottledWaterObj", "_liquid": liquid, "_liquidObj": inside, "_playablePS": name + "_Splash",
                  "m_questIdentity": quest, "m_pathPrefab": "Prefabs/Drinks/Bottles/" + drink},
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [0.4, 1.1], "offset": [0, 0.56]},
                 children=[{"name": inside, "id": inside, "position": [0, 0.06, 0],
                            "components": [{"type": "SpriteRenderer", "sprite": "R1_BottleDrink_" + drink,
                                            "sortingOrder": 1}]},
                           splash(name + "_Splash")])


def plate(name, pos, children=None):
    return thing(name, pos, "Plate", (1.2, 0.3), {"type": "PlateObj", "_surface": name + "_Top",
                                                   "m_pathPrefab": "Prefabs/Kitchen/Plates/Plate"},
                 offset=(0, 0), children=surfaces(name, 1.2, 0.1, 1.5) + (children or []))


def counter(name, pos, width, children):
    return thing(name, pos, "R1_Counter", (width, 2.3),
                 {"type": "StaticSurfaceObj", "m_objectType": OBJ_TABLE, "_surface": name + "_Top"},
                 children=surfaces(name, width, 2.3) + children, drag=False)


def table(name, pos, children):
    return thing(name, pos, "Table_Wood", (4.6, 2.2),
                 {"type": "StaticSurfaceObj", "m_objectType": OBJ_TABLE, "_surface": name + "_Top"},
                 children=surfaces(name, 4.6, 2.2) + children, drag=False)


def stool(name, pos):
    return thing(name, pos, "R1_Stool", (0.9, 1.05),
                 {"type": "StaticSurfaceObj", "m_objectType": OBJ_SURFACE, "_surface": name + "_Top"},
                 children=surfaces(name, 0.9, 1.05, 1.5), drag=False)


def shelf(name, pos, width, children):
    return thing(name, pos, "R1_Shelf", (width, 0.22),
                 {"type": "StaticSurfaceObj", "m_objectType": OBJ_SURFACE, "_surface": name + "_Top"},
                 offset=(0, -0.11), children=surfaces(name, width, 0.0, 2.0) + children, drag=False)


def salt(name, pos):
    anim = {"states": [{"name": "Still", "index": 0, "loop": True, "length": 1.0,
                        "keys": [{"time": 0, "rotationZ": 0}]},
                       {"name": "Shake", "index": 1, "loop": True, "length": 0.4,
                        "keys": [{"time": 0, "rotationZ": 150}, {"time": 0.2, "rotationZ": 170},
                                 {"time": 0.4, "rotationZ": 150}]}], "default": "Still"}
    return thing(name, pos, "R1_Salt", (0.4, 0.48), {"type": "SaltObj", "playableAnim": name,
                                                      "m_pathPrefab": "Prefabs/Kitchen/Salt"},
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 1.4], "offset": [0, -0.5]},
                 extra=[{"type": "Animator", "states": anim["states"], "default": "Still"},
                        {"type": "PlayableAnim", "_animator": name, "_stateCount": 2}])


def jar(name, pos):
    return thing(name, pos, "R1_Jar_Closed", (0.62, 0.72), {"type": "JarObj", "_switchable": name,
                                                             "m_pathPrefab": "Prefabs/Kitchen/Jar"},
                 extra=[looks(name, ["R1_Jar_Closed", "R1_Jar_Open"])])


def canister(name, pos):
    return thing(name, pos, "R1_Canister", (0.5, 0.6), {"type": "ChopstickCanisterObj"},
                 extra=[{"type": "Tap2D", "_keloGameObject": name, "_sound": SND_TAP}], drag=False)


def trash_bin(name, pos):
    puff = name + "_Puff"
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "TrashBinObj", "_playablePS": puff}, {"type": "SortingGroup"},
                           {"type": "SpriteRenderer", "sprite": "R1_Bin"},
                           # Food and bottles know the bin by touching it; whatever else comes to rest
                           # in it (a plate, a glass) is thrown away by the corner behaviour.
                           {"type": "BoxCollider2D", "isTrigger": True, "size": [1.3, 2.2], "offset": [0, 0.9]},
                           {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name},
                           {"type": "TrashCorner", "_effect": puff, "_sound": SND_TRASH}],
            "children": [{"name": puff, "id": puff, "position": [0, 1.4, 0],
                          "components": [{"type": "ParticleSystem", "sprite": "Puff", "rate": 0, "burst": 6,
                                          "lifetime": 0.6, "speed": [0.8, 1.6], "direction": 90, "spread": 160,
                                          "gravity": 0, "startSize": 1.0, "endSize": 0.2, "loop": False,
                                          "playOnAwake": False, "sortingOrder": 30600},
                                         {"type": "PlayableParticleSystem", "_particleSytem": puff}]}]}


def tap_quest(name, pos, sprite, size, quest):
    """A thing that wobbles when tapped, and the tap does its quest."""
    return thing(name, pos, sprite, size, {"type": "StaticObj", "m_objectType": OBJ_DECO, "m_questIdentity": quest},
                 drag=False, extra=[{"type": "SquashableOnTap", "Target": name},
                                    {"type": "QuestOnTap", "m_questIdentity": quest}])


def radio(name, pos):
    """The home's radio (tools/make_home_gadgets.py) in red: turning it on is the red radio's quest."""
    return dict(from_template("Prefabs/Home/Radio", name, pos,
                              [{"type": "RadioObj", "m_questIdentity": Q_RADIO},
                               {"type": "SpriteRenderer", "sprite": "R1_Radio"}]), id=name)


GLASS = "Prefabs/Kitchen/GlassAndCups/Glass"
TEACUP = "Prefabs/Kitchen/GlassAndCups/TeaCup"
FAST = "Prefabs/Foods/FastFoods/"
TRAY_AMOUNT = 3

COUNTER_X, COUNTER_W = -4.5, 8.4
counter_things = [
    thing("Sink", (-3.35, 2.3), "R1_Sink", (1.3, 0.3), {"type": "StaticObj", "m_objectType": OBJ_DECO},
          drag=False, order=-10),
    water_tap("WaterTap", (-3.75, 2.3), SND_TAP),
    tray("Tray_BunBo", "BunBo", (-1.95, 2.3), TRAY_AMOUNT),
    tray("Tray_ChaoLong", "ChaoLong", (-0.45, 2.3), TRAY_AMOUNT),
    tray("Tray_BanhBeo", "BanhBeo", (1.05, 2.3), TRAY_AMOUNT),
]
# A stack of three plates at the counter's end: only the top one takes food.
plate_stack = plate("Plate_Stack1", (3.6, 2.45), [plate("Plate_Stack2", (0, 0.12), [plate("Plate_Stack3", (0, 0.12))])])
counter_things.append(plate_stack)

shelf_things = [
    bottle("Bottle_CaneJuice", "CaneJuice", CANE_JUICE, Q_CANE, (-3.4, 0)),
    bottle("Bottle_WinterMelon", "WinterMelon", WINTER_MELON, Q_WINTERMELON, (-2.8, 0)),
    from_template(GLASS, "Glass_1", (-1.9, 0)),
    from_template(GLASS, "Glass_2", (-1.3, 0)),
    from_template(GLASS, "Glass_3", (-0.7, 0)),
    from_template(TEACUP, "TeaCup_1", (0.1, 0)),
    from_template(TEACUP, "TeaCup_2", (0.8, 0)),
    locked(jar("Jar", (1.7, 0)), 150, (0, -0.3)),
    salt("Salt", (2.45, 0)),
    canister("ChopstickCanister", (3.2, 0)),
    tap_quest("YellowBook", (3.65, 0), "R1_Book", (0.4, 0.5), Q_YELLOWBOOK),
]

table_things = [
    plate("Plate_1", (-1.2, 2.35), [from_template(FAST + "BunBo", "BunBo_Table", (0, 0.1))]),
    plate("Plate_2", (0.6, 2.35)),
    from_template(TEACUP, "TeaCup_3", (1.45, 2.2)),
]

cart_things = [
    tray("Tray_Bread", "Bread", (-0.8, 1.9), TRAY_AMOUNT),
    tray("Tray_Pork", "Pork", (0.8, 1.9), 6),
]
cart = thing("BreadCart", (12.0, -3.9), "R1_Cart", (3.4, 1.9), {"type": "StaticSurfaceObj", "m_objectType": OBJ_TABLE,
                                                                "_surface": "BreadCart_Top"},
             offset=(0, 0.95), children=surfaces("BreadCart", 3.4, 1.9) + cart_things, drag=False)



RAW = "Prefabs/Foods/RawFoods/"
COOKWARE = "Prefabs/Kitchen/Cookware/"
SKEWER = "Prefabs/Kitchen/Skewer"
SND_COOK = SND_TAP


def puff(name, sprite, pos):
    """A short burst of `sprite` (smoke over the stove, steam over a pan), played by the object."""
    return {"name": name, "id": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "ParticleSystem", "sprite": sprite, "rate": 0, "burst": 4, "lifetime": 0.9,
                            "speed": [0.5, 0.9], "direction": 90, "spread": 50, "gravity": 0, "startSize": 0.8,
                            "endSize": 0.3, "loop": False, "playOnAwake": False, "sortingOrder": 30600},
                           {"type": "PlayableParticleSystem", "_particleSytem": name}]}


def raw_food(name, path):
    ch, size, cooked, quest = RAW_FOODS[name]
    w, h = round(size * 0.8, 2), round(size * 0.6, 2)
    # A raw piece is tinted by its own picture when cooked; it lies flat, hangs flat.
    return thing("Raw" + name, (0, 0), "R1_Raw" + name, (w, h),
                 {"type": "RawFoodObj", "m_questIdentity": quest, "_cookedColor": cooked, "_mainRenderer": "Raw" + name,
                  "m_pathPrefab": path},
                 trigger={"type": "CircleCollider2D", "isTrigger": True, "radius": round(h * 0.55, 2),
                          "offset": [0, round(h / 2, 2)]})


def cookware(name, kind, sprite, size, inside, path):
    """A pan (kind 1) or pot (kind 0) whose inside, `inside` over its bottom, takes food."""
    return thing(name, (0, 0), sprite, size,
                 {"type": "CookwareObj", "_type": kind, "_surface": name + "_Top", "_playablePS": name + "_Steam",
                  "m_pathPrefab": path},
                 children=surfaces(name, round(size[0] - 0.1, 2), inside, 1.2) +
                 [puff(name + "_Steam", "R1_Steam", (0, inside + 0.3))])


def skewer(name, path):
    """A stick raw food hangs from; over a camp fire it cooks (there is none in the eatery)."""
    return thing(name, (0, 0), "R1_Skewer", (1.5, 0.14), {"type": "SkewerObj", "_surface": name + "_Top",
                                                         "m_pathPrefab": path},
                 children=surfaces(name, 1.5, 0.14, 1.2))


def gas_stove(name, pos, children):
    """A gas stove: a tap turns its knobs, shows the flames and lights it (or puts it out)."""
    return thing(name, pos, "R1_Stove_Off", (2.6, 0.75),
                 {"type": "StoveObj", "_type": 0, "_switchableSprite": name, "_smokePS": name + "_Smoke",
                  "_surface": name + "_Top"},
                 extra=[dict(looks(name, ["R1_Stove_Off", "R1_Stove_On"]), _isLooping=True),
                        {"type": "Tap2D", "_switchable": name, "_keloGameObject": name, "_sound": SND_COOK}],
                 drag=False,
                 children=surfaces(name, 2.4, 0.72, 1.5) + [puff(name + "_Smoke", "R1_Smoke", (0, 1.1))] + children)


def stove_corner():
    """The cooks' corner, x 17 to 22.5: the stove with the frying pan on it, the red pot and two eggs
    on the low counter; meat, fish, shrimp and the skewer on the shelf above."""
    low = thing("StoveCounter", (19.75, -3.75), "R1_LowCounter", (5.2, 1.6),
                {"type": "StaticSurfaceObj", "m_objectType": OBJ_TABLE, "_surface": "StoveCounter_Top"},
                drag=False, children=surfaces("StoveCounter", 5.2, 1.6) + [
                    gas_stove("Stove_Gas", (-1.1, 1.6), [from_template(COOKWARE + "FryingPan", "FryingPan_1",
                                                                       (0.1, 0.72))]),
                    from_template(COOKWARE + "RedPot", "RedPot_1", (1.0, 1.6)),
                    from_template(RAW + "Egg", "RawEgg_1", (1.75, 1.6)),
                    from_template(RAW + "Egg", "RawEgg_2", (2.3, 1.6)),
                ])
    shelf_things = [from_template(RAW + "Meat", "RawMeat_1", (-1.6, 0)),
                    from_template(RAW + "Fish", "RawFish_1", (-0.7, 0)),
                    from_template(RAW + "Shrimp", "RawShrimp_1", (0.2, 0)),
                    from_template(SKEWER, "Skewer_1", (1.2, 0))]
    return [low, shelf("StoveShelf", (19.75, 0.2), 4.6, shelf_things)]
# The soup counter (x 22.5 to 31) ------------------------------------------------------------------
# Four pots on a long counter (bun bo, bun thit and pho give broth to the ladle; chao long needs
# none), the ladle, three bowls, and every soup's ingredients on the shelf above.
OBJ_CHAOLONG_MAKER = 21
INGREDIENTS = [
    # name, emoji, FoodObj::EName
    ("BunBoBacon", "🥓", 1), ("BunBoBeef", "🥩", 2), ("BunBoNoodle", "🍝", 3), ("BunBoPork", "🍖", 4),
    ("BunBoSalad", "🥬", 5),
    ("ChaoLongQuay", "🥖", 6), ("ChaoLongScallion", "🌿", 7), ("ChaoLongRice", "🍚", 8),
    ("PhoBeef", "🥩", 17), ("PhoNoodle", "🍜", 18), ("PhoHerbs", "🌱", 16),
    ("BunThitBacon", "🥓", 13), ("BunThitMeatball", "🧆", 11), ("BunThitNoodle", "🍝", 14),
    ("BunThitTomato", "🍅", 12), ("BunThitSalad", "🥗", 15),
]
INGREDIENT = "Prefabs/Foods/Ingredients/"
BOWL = "Prefabs/Kitchen/Bowls/Bowl"
LADLE = "Prefabs/Kitchen/Ladle"
POTS = [("BunBo", "BunBoMakerObj", "Soup_Area_BunBo", "Bún bò"), ("BunThit", "BunThitMakerObj", "Soup_Area_BunThit", "Bún thịt"),
        ("Pho", "PhoMakerObj", "Soup_Area_Pho", "Phở"), ("ChaoLong", None, None, "Cháo lòng")]
for name, ch, _ in INGREDIENTS:
    sprites["R1_Soup_" + name] = emoji(ch, (0.46, 0.46), (0.5, 0.05))
sprites["R1_SoupPot.Body"] = box(1.0, 0.7, "#5E6870", "#2F353A", 0.05, 0.12, (0.5, 0.0))
sprites["R1_SoupPot.Rim"] = box(1.1, 0.12, "#8A949C", "#2F353A", 0.04, 0.05, (0.5, 0.0))
sprites["R1_SoupPot.Steam"] = emoji("♨️", (0.45, 0.45), (0.5, 0.0))
sprites["R1_SoupPot"] = comp([("R1_SoupPot.Body", (0, 0)), ("R1_SoupPot.Rim", (0, 0.66)), ("R1_SoupPot.Steam", (0, 0.8))],
                             (1.1, 1.25), (0.5, 0.0))
for pot, _, _, label in POTS:
    sprites["R1_SoupLabel_" + pot] = comp([("R1_SoupLabel.Board", (0, 0)),
                                           ("R1_SoupLabel.Text_" + pot, (0, 0.01))])
    sprites["R1_SoupLabel.Text_" + pot] = {"text": label, "color": "#FFF4C2", "height": 0.23}
sprites["R1_SoupLabel.Board"] = box(1.12, 0.42, "#2F4F3A", "#7A5230", 0.05, 0.08)
sprites["R1_Bowl.Body"] = box(0.85, 0.36, "#FFFFFF", "#3E8ED0", 0.04, 0.16, (0.5, 0.0))
sprites["R1_Bowl.Band"] = box(0.7, 0.06, "#3E8ED0", pivot=(0.5, 0.0))
sprites["R1_Bowl"] = comp([("R1_Bowl.Body", (0, 0)), ("R1_Bowl.Band", (0, 0.14))], (0.85, 0.36), (0.5, 0.0))
sprites["R1_Bowl_Broth"] = box(0.74, 0.14, "#E0893A", radius=0.06, pivot=(0.5, 0.0))
sprites["R1_Ladle.Handle"] = box(0.09, 0.95, "#9AA5AE", "#5E6870", 0.02, 0.04, (0.5, 0.0))
sprites["R1_Ladle.Cup"] = box(0.36, 0.22, "#9AA5AE", "#5E6870", 0.03, 0.1, (0.5, 0.0))
sprites["R1_Ladle"] = comp([("R1_Ladle.Handle", (0, 0.12)), ("R1_Ladle.Cup", (0, 0))], (0.36, 1.07), (0.5, 0.0))
sprites["R1_Ladle_Broth"] = box(0.28, 0.1, "#E0893A", radius=0.04, pivot=(0.5, 0.0))


def ingredient(name, ename, path):
    return thing(name, (0, 0), "R1_Soup_" + name.replace("R1_", ""), (0.4, 0.34),
                 {"type": "FoodObj", "_name": ename, "m_pathPrefab": path},
                 trigger={"type": "CircleCollider2D", "isTrigger": True, "radius": 0.18, "offset": [0, 0.17]})


def bowl(name, path):
    """A bowl: what is let go over it rests inside at 0.3; its broth shows once a soup is done."""
    return thing(name, (0, 0), "R1_Bowl", (0.85, 0.36),
                 {"type": "BowlObj", "_surface": name + "_Top", "_eatingPs": name + "_Splash", "_broth": name + "_Broth",
                  "m_questIdentity": Q_CHAOLONG, "m_pathPrefab": path},
                 trigger={"type": "CircleCollider2D", "isTrigger": True, "radius": 0.32, "offset": [0, 0.3]},
                 children=surfaces(name, 0.8, 0.3, 1.5) + [
                     {"name": name + "_Broth", "id": name + "_Broth", "position": [0, 0.2, 0],
                      "components": [{"type": "SpriteRenderer", "sprite": "R1_Bowl_Broth", "sortingOrder": 1,
                                      "enabled": False}]},
                     splash(name + "_Splash")])


def ladle(name, path):
    """The ladle: held by its handle, its cup at the bottom is the tip that meets broth and bowls."""
    return thing(name, (0, 0), "R1_Ladle", (0.36, 1.07),
                 {"type": "LadleObj", "_liquid": name + "_Broth", "_positionToHang": [0, 1.0, 0], "m_pathPrefab": path},
                 children=[{"name": name + "_Tip", "position": [0, 0.1, 0],
                            "components": [{"type": "CircleCollider2D", "isTrigger": True, "radius": 0.14},
                                           {"type": "SpoonLiquidArea", "_spoon": name}]},
                           {"name": name + "_Broth", "id": name + "_Broth", "position": [0, 0.1, 0],
                            "components": [{"type": "SpriteRenderer", "sprite": "R1_Ladle_Broth", "sortingOrder": 1,
                                            "enabled": False}]}])


def soup_pot(name, cls, tag):
    if cls:
        body = {"type": cls}
        extra = None
    else:
        body = {"type": "StaticObj", "m_objectType": OBJ_CHAOLONG_MAKER}
        extra = [{"type": "ChaoLongMaker"}]
    children = []
    if tag:
        # The broth at the pot's rim: the ladle's tip dipped there fills it.
        children.append({"name": name + "_Broth", "tag": tag, "position": [0, 0.7, 0],
                         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.9, 0.3]}]})
    return thing(name, (0, 0), "R1_SoupPot", (1.1, 0.8), body, extra=extra, children=children or None, drag=False)


SOUP_X, SOUP_W = 26.75, 8.2


def soup_counter():
    """The soup makers' counter with its shelf, pots, ladle, bowls and ingredients (x 22.5 to 31)."""
    on_counter = []
    for i, (pot, cls, tag, _) in enumerate(POTS):
        node = soup_pot("R1_" + pot + "Pot", cls, tag)
        node["position"] = [round(-3.4 + 1.15 * i, 3), 2.3, 0]
        on_counter.append(node)
    on_counter.append(from_template(LADLE, "R1_Ladle", (0.95, 2.3)))
    for i in range(3):
        on_counter.append(from_template(BOWL, "R1_Bowl_%d" % (i + 1), (1.85 + 0.95 * i, 2.3)))
    on_shelf = [from_template(INGREDIENT + name, "R1_" + name, (round(-3.75 + 0.5 * i, 3), 0))
                for i, (name, _, _) in enumerate(INGREDIENTS)]
    labels = [backdrop("R1_SoupLabel_" + pot, (round(SOUP_X - 3.4 + 1.15 * i, 3), -2.35), "R1_SoupLabel_" + pot, 20000)
              for i, (pot, _, _, _) in enumerate(POTS)]
    return labels + [
        {"name": "R1_SoupShelfBrackets", "position": [SOUP_X, 1.5, 0], "components": [],
         "children": [backdrop("R1_SoupBracket_%d" % i, (x, 0), "R1_Shelf.Bracket", -30970) for i, x in
                      enumerate((-3.6, 0.0, 3.6))]},
        shelf("R1_SoupShelf", (SOUP_X, 1.5), SOUP_W, on_shelf),
        counter("R1_SoupCounter", (SOUP_X, -3.55), SOUP_W, on_counter),
    ]


COFFEE_MAKERS = "Prefabs/Drinks/CoffeMakers/"
COFFEE_PACK = "Prefabs/Drinks/CoffeePack"
CONDENSED_MILK = "Prefabs/Drinks/CondensedMilk"
COFFEE_PACK_TYPE, CONDENSED_MILK_TYPE = 0, 1  # IngredientCoffeObj::EType


def coffee_ingredient(name, sprite, size, kind, quest, path):
    """A pack of ground coffee (held over an empty glass) or condensed milk (over a black maker)."""
    w, h = size
    body = {"type": "IngredientCoffeObj", "_type": kind, "_playablePS": name + "_Splash", "m_pathPrefab": path}
    if quest is not None:
        body["m_questIdentity"] = quest
    return thing(name, (0, 0), sprite, size, body,
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [round(w - 0.04, 2), round(h - 0.04, 2)],
                          "offset": [0, round(h / 2, 2)]},
                 children=[splash(name + "_Splash")])


def coffee_maker(name, kind):
    """A filter standing on a glass; a tap leaves the glass of coffee."""
    return thing(name, (0, 0), "R1_CoffeeMaker_" + name.split("_")[-1], (0.5, 1.2),
                 {"type": "CoffeMakerObj", "_type": kind, "_playablePS": name + "_Splash", "m_objectType": 10,
                  "m_pathPrefab": COFFEE_MAKERS + name},
                 trigger={"type": "BoxCollider2D", "isTrigger": True, "size": [0.46, 1.1], "offset": [0, 0.6]},
                 extra=[{"type": "Tap2D", "_keloGameObject": name, "_sound": SND_TAP}],
                 children=[splash(name + "_Splash")])


def coffee_corner():
    """The coffee corner at the right end (x 31 to 36.5): a shelf of coffee packs and condensed milk
    over a table with empty glasses. A pack held over a glass makes a black coffee maker, the milk
    held over that makes it white (the milk coffee quest), and a tap on the maker leaves the glass."""
    shelf_items = [from_template(COFFEE_PACK, "CoffeePack_1", (-1.5, 0)),
                   from_template(COFFEE_PACK, "CoffeePack_2", (-0.8, 0)),
                   from_template(CONDENSED_MILK, "CondensedMilk_1", (0.6, 0)),
                   from_template(CONDENSED_MILK, "CondensedMilk_2", (1.3, 0))]
    table_items = [from_template(GLASS, "CoffeeGlass_1", (-1.2, 2.2)),
                   from_template(GLASS, "CoffeeGlass_2", (-0.4, 2.2)),
                   from_template(GLASS, "CoffeeGlass_3", (0.4, 2.2))]
    return [
        {"name": "CoffeeShelfBrackets", "position": [33.7, 0.6, 0], "components": [],
         "children": [backdrop("CoffeeBracket_%d" % i, (x, 0), "R1_Shelf.Bracket", -30970) for i, x in
                      enumerate((-1.6, 1.6))]},
        shelf("CoffeeShelf", (33.7, 0.6), 4.4, shelf_items),
        table("CoffeeTable", (33.7, -3.0), table_items),
        stool("CoffeeStool", (32.2, -4.5)),
    ]


def lives_here(node):
    """A character whose place is this room (EPlaceOn Room1)."""
    node["components"] = [{"type": "CharacterObj", "m_Place": 1}]
    return node


# Character names are kept across rooms: each is the eatery's own.
characters = [lives_here(from_template("Prefabs/Characters/Grownup", "R1_Cook", (-1.3, -4.55))),
              lives_here(from_template("Prefabs/Characters/BigGirl", "R1_Guest", (6.4, -4.7))),
              locked(lives_here(from_template("Prefabs/Characters/Boy", "R1_Boy", (9.0, -4.7))), 300, (0, 3.1))]

shell = room_shell(45.8, "#FFE8B0", SND_ROOM1)
scene = room_scene(shell, [
    backdrop("Wall", (14.0, 0), "R1_Wall", -31000),
    backdrop("Sign", (-4.5, 3.9), "R1_Sign", -30990),
    backdrop("Lantern_2", (2.6, 4.9), "R1_Lantern", -30985),
    backdrop("Lantern_3", (10.4, 4.9), "R1_Lantern", -30985),
    backdrop("Lantern_4", (18.2, 4.9), "R1_Lantern", -30985),
    backdrop("Lantern_5", (26.0, 4.9), "R1_Lantern", -30985),
    backdrop("Lantern_6", (33.8, 4.9), "R1_Lantern", -30985),
    backdrop("Menu", (4.6, 2.4), "R1_Menu", -30990),
    backdrop("Plant", (36.2, -4.6), "R1_Plant", -30900),
    {"name": "Floor", "layer": "Floor", "position": [0, -2.6, 0],
     "components": [{"type": "BoxCollider2D", "size": [45.8, 2.4], "offset": [14.0, -1.2]},
                    {"type": "FloorSurface", "_alignableLeft": True, "_alignableRight": True}],
     "children": [backdrop("Floor_Tiles", (14.0, 0), "R1_Floor", -30980)]},
    {"name": "ShelfBrackets", "position": [-4.5, 1.0, 0], "components": [],
     "children": [backdrop("Bracket_%d" % i, (x, 0), "R1_Shelf.Bracket", -30970) for i, x in
                  enumerate((-3.4, 0.0, 3.4))]},
    shelf("Shelf", (-4.5, 1.0), 7.8, shelf_things),
    counter("Counter", (COUNTER_X, -3.55), COUNTER_W, counter_things),
    table("Table", (4.6, -3.0), table_things),
    stool("Stool_1", (3.2, -4.5)),
    stool("Stool_2", (5.0, -4.5)),
    trash_bin("TrashBin", (1.9, -4.85)),
    cart,
    tap_quest("Broom", (7.7, -4.85), "R1_Broom", (0.8, 1.4), Q_SWEEP),
    shelf("RadioShelf", (15.0, 0.6), 2.6, [radio("Radio", (0, 0))]),
    # Characters standing on the rug below the radio dance while it plays.
    from_template("Prefabs/Home/DanceRug", "R1_DanceRug", (15.0, -4.45),
                  [{"type": "DancingArea", "_discoController": "Radio"}]),
    *stove_corner(),
    *soup_counter(),
    *coffee_corner(),
    *characters,
])

# Templates ----------------------------------------------------------------------------------------

templates = {GLASS: container("Glass", "GlassObj", (0.5, 0.72), LIQUIDS, GLASS),
             TEACUP: container("TeaCup", "CupObj", (0.56, 0.5), CUP_LIQUIDS, TEACUP)}
for food_name in FOODS:
    templates["Prefabs/Foods/FoodsInTray/" + food_name] = food(food_name, "Prefabs/Foods/FoodsInTray/" + food_name,
                                                               amount=TRAY_AMOUNT if food_name != "Pork" else 6)
    templates[FAST + food_name] = food(food_name, FAST + food_name)
for drink, liquid, quest in (("CaneJuice", CANE_JUICE, Q_CANE), ("WinterMelon", WINTER_MELON, Q_WINTERMELON)):
    templates["Prefabs/Drinks/Bottles/" + drink] = bottle(drink, drink, liquid, quest, (0, 0))
templates["Prefabs/Chopsticks/Chopsticks"] = thing("Chopsticks", (0, 0), "R1_Chopsticks", (0.2, 0.56),
                                                   {"type": "ChopsticksObj", "m_pathPrefab": "Prefabs/Chopsticks/Chopsticks"})
templates["Prefabs/Kitchen/Plates/Plate"] = plate("Plate", (0, 0))
# The stove corner's pans, skewer and raw food.
for raw_name in RAW_FOODS:
    templates[RAW + raw_name] = raw_food(raw_name, RAW + raw_name)
templates[COOKWARE + "FryingPan"] = cookware("FryingPan", 1, "R1_FryingPan", (1.1, 0.22), 0.16, COOKWARE + "FryingPan")
templates[COOKWARE + "RedPot"] = cookware("RedPot", 0, "R1_RedPot", (0.95, 0.62), 0.3, COOKWARE + "RedPot")
templates[SKEWER] = skewer("Skewer", SKEWER)
# The soup counter's own.
for name, _, ename in INGREDIENTS:
    templates[INGREDIENT + name] = ingredient(name, ename, INGREDIENT + name)
templates[BOWL] = bowl("Bowl", BOWL)
templates[LADLE] = ladle("Ladle", LADLE)
# The coffee corner's packs and the makers they turn a glass into.
templates[COFFEE_PACK] = coffee_ingredient("CoffeePack", "R1_CoffeePack", (0.5, 0.7), COFFEE_PACK_TYPE, None, COFFEE_PACK)
templates[CONDENSED_MILK] = coffee_ingredient("CondensedMilk", "R1_CondensedMilk", (0.44, 0.5), CONDENSED_MILK_TYPE,
                                              Q_MILKCOFFEE, CONDENSED_MILK)
templates[COFFEE_MAKERS + "CoffeMaker_Black"] = coffee_maker("CoffeMaker_Black", 0)
templates[COFFEE_MAKERS + "CoffeMaker_White"] = coffee_maker("CoffeMaker_White", 1)
# The bag makes these again when a child takes them out in another room.
templates["Prefabs/Kitchen/Salt"] = salt("Salt", (0, 0))
templates["Prefabs/Kitchen/Jar"] = jar("Jar", (0, 0))


def red_radio():
    """The Sandbox's radio picture, every part as it is but the body."""
    with open(SPRITE_TABLE) as f:
        radio_parts = json.load(f)["Radio"]["parts"]
    return {"parts": [dict(p, sprite="R1_Radio.Body") if p["sprite"] == "Radio.Body" else p for p in radio_parts]}


sprites["R1_Radio"] = red_radio()
update_sprite_table(sprites, prefix="R1_")
write_json("scenes/Room1.json", scene)
for path, data in templates.items():
    write_json(path + ".json", data)
