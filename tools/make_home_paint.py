#!/usr/bin/env python3
"""Writes the home's painting templates and their pictures: a drawing board (an easel with a blank
canvas and a tray of markers in six colours, cyan among them) and spray-paint cans in red, blue and
green that repaint a bike frame held in their spray. A room places them from "Prefabs/Home/..."."""
from assetlib import box, update_sprite_table, write_json

HOME = "Prefabs/Home/"
OBJ_DECO = 8
SPRITE_PREFIX = "Home_Paint_"

# The canvas: 3 x 2 world units at 100 pixels a unit, so its texture is 300 x 200 pixels.
CANVAS_SIZE = (3.0, 2.0)
CANVAS_AT = (0, 2.1)           # the canvas's middle, above the board's foot
PIXELS_PER_UNIT = 100

# Markers: name, colour (0..1 RGBA, the pen it gives), picture colour, pen width in pixels.
MARKERS = [
    ("Red", [0.9, 0.15, 0.15, 1], "#E52626", 4),
    ("Blue", [0.15, 0.35, 0.9, 1], "#2659E5", 4),
    ("Green", [0.1, 0.7, 0.25, 1], "#1AB340", 4),
    ("Yellow", [1.0, 0.85, 0.1, 1], "#FFD91A", 6),
    ("Black", [0.1, 0.1, 0.1, 1], "#1A1A1A", 2),
    ("Cyan", [0.0, 1.0, 1.0, 1], "#00FFFF", 3),
]
MARKER_SIZE = (0.24, 0.9)

# Spray cans: name, EBikeFrameClolor number, picture colour.
# The marker tray under the canvas: markers stand on the floor in front of it and reach no higher
# than the canvas's bottom edge, so a finger on a marker is never a finger on the canvas.
TRAY_Y = round(CANVAS_AT[1] - CANVAS_SIZE[1] / 2 - 0.25, 3)

BOTTLES = [("Red", 6, "#E53935"), ("Blue", 1, "#1E63D6"), ("Green", 2, "#2E9E45")]
BOTTLE_SIZE = (0.5, 1.0)


def r3(v):
    return round(v, 3)


def sprites():
    s = {}
    # The easel: two legs, a foot bar, the white paper the canvas is drawn over, and the marker tray.
    s[SPRITE_PREFIX + "Easel.Leg"] = box(0.16, 3.6, "#A9713A", "#6E4420", radius=0.06, pivot=(0.5, 0))
    s[SPRITE_PREFIX + "Easel.Frame"] = box(CANVAS_SIZE[0] + 0.3, CANVAS_SIZE[1] + 0.3, "#C88A4A", "#6E4420",
                                           width=0.05, radius=0.08)
    s[SPRITE_PREFIX + "Easel.Paper"] = box(CANVAS_SIZE[0], CANVAS_SIZE[1], "#FFFFFF", "#D8D8D8", width=0.02)
    s[SPRITE_PREFIX + "Easel.Tray"] = box(CANVAS_SIZE[0] + 0.5, 0.16, "#C88A4A", "#6E4420", width=0.04, radius=0.05)
    s[SPRITE_PREFIX + "Easel"] = {"parts": [
        {"sprite": SPRITE_PREFIX + "Easel.Leg", "offset": [-1.2, 0]},
        {"sprite": SPRITE_PREFIX + "Easel.Leg", "offset": [1.2, 0]},
        {"sprite": SPRITE_PREFIX + "Easel.Frame", "offset": [CANVAS_AT[0], CANVAS_AT[1]]},
        {"sprite": SPRITE_PREFIX + "Easel.Paper", "offset": [CANVAS_AT[0], CANVAS_AT[1]]},
        {"sprite": SPRITE_PREFIX + "Easel.Tray", "offset": [0, TRAY_Y]}],
        "pivot": [0.5, 0]}
    # What the canvas takes its size in pixels from: the drawing replaces it when the canvas wakes.
    canvas = box(CANVAS_SIZE[0], CANVAS_SIZE[1], "#FFFFFF00")
    canvas["pixelsPerUnit"] = PIXELS_PER_UNIT
    s[SPRITE_PREFIX + "Canvas"] = canvas
    # Markers: a white barrel with a cap and a band in the marker's colour.
    s[SPRITE_PREFIX + "Marker.Barrel"] = box(MARKER_SIZE[0], MARKER_SIZE[1] * 0.7, "#F4F4F4", "#9A9A9A",
                                             width=0.03, radius=0.05, pivot=(0.5, 0))
    for name, _, fill, _ in MARKERS:
        cap = SPRITE_PREFIX + "Marker.Cap_" + name
        s[cap] = box(MARKER_SIZE[0] + 0.02, MARKER_SIZE[1] * 0.32, fill, "#444444", width=0.03, radius=0.06,
                     pivot=(0.5, 0))
        band = SPRITE_PREFIX + "Marker.Band_" + name
        s[band] = box(MARKER_SIZE[0] - 0.06, 0.12, fill)
        s[SPRITE_PREFIX + "Marker_" + name] = {"parts": [
            {"sprite": SPRITE_PREFIX + "Marker.Barrel", "offset": [0, 0]},
            {"sprite": band, "offset": [0, 0.25]},
            {"sprite": cap, "offset": [0, r3(MARKER_SIZE[1] * 0.66)]}], "pivot": [0.5, 0]}
    # Spray cans: a can in its colour, a grey top and nozzle; their spray is drops of the colour.
    s[SPRITE_PREFIX + "Bottle.Top"] = box(BOTTLE_SIZE[0] * 0.8, 0.16, "#B0B0B0", "#6A6A6A", width=0.03,
                                          radius=0.05, pivot=(0.5, 0))
    s[SPRITE_PREFIX + "Bottle.Nozzle"] = box(0.14, 0.12, "#6A6A6A", radius=0.03, pivot=(0.5, 0))
    s[SPRITE_PREFIX + "Bottle.Label"] = box(BOTTLE_SIZE[0] - 0.08, 0.3, "#FFFFFF", radius=0.04)
    for name, _, fill in BOTTLES:
        body = SPRITE_PREFIX + "Bottle.Body_" + name
        s[body] = box(BOTTLE_SIZE[0], BOTTLE_SIZE[1] * 0.72, fill, "#333333", width=0.03, radius=0.08,
                      pivot=(0.5, 0))
        dot = SPRITE_PREFIX + "Bottle.Dot_" + name
        s[dot] = {"shape": "circle", "size": [0.16, 0.16], "fill": fill}
        s[SPRITE_PREFIX + "Bottle_" + name] = {"parts": [
            {"sprite": body, "offset": [0, 0]},
            {"sprite": SPRITE_PREFIX + "Bottle.Label", "offset": [0, 0.36]},
            {"sprite": dot, "offset": [0, 0.36]},
            {"sprite": SPRITE_PREFIX + "Bottle.Top", "offset": [0, r3(BOTTLE_SIZE[1] * 0.72)]},
            {"sprite": SPRITE_PREFIX + "Bottle.Nozzle", "offset": [0, r3(BOTTLE_SIZE[1] * 0.72 + 0.16)]}],
            "pivot": [0.5, 0]}
        s[SPRITE_PREFIX + "Spray_" + name] = {"shape": "circle", "size": [0.2, 0.2], "fill": fill + "C0"}
    return s


def sorted_child(name, pos, sprite, size, body, order, extra=None, offset=(0, 0)):
    """A part of the board that takes touches: its own group drawn at `order` inside the board's."""
    comps = [body,
             {"type": "SortingGroup", "sortingOrder": order},
             {"type": "SpriteRenderer", "sprite": sprite},
             {"type": "BoxCollider2D", "size": [r3(size[0]), r3(size[1])], "offset": [r3(offset[0]), r3(offset[1])]},
             {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name,
              "_AllowUpdateSortingGroup": False},
             {"type": "Touch2D", "_keloGameObject": name}] + (extra or [])
    return {"name": name, "id": name, "position": [r3(pos[0]), r3(pos[1]), 0], "components": comps}


def drawing_board(name="DrawingBoard"):
    canvas = sorted_child(name + "_Canvas", CANVAS_AT, SPRITE_PREFIX + "Canvas", CANVAS_SIZE,
                          {"type": "Drawable", "Drawing_Layers": ["Default"], "Reset_Canvas_On_Play": True,
                           "Reset_Colour": [0, 0, 0, 0]}, 1)
    step = (CANVAS_SIZE[0] - 0.3) / (len(MARKERS) - 1)
    markers = []
    for i, (colour, rgba, _, width) in enumerate(MARKERS):
        x = -(CANVAS_SIZE[0] - 0.3) / 2 + i * step
        markers.append(sorted_child(name + "_Marker_" + colour, (x, 0), SPRITE_PREFIX + "Marker_" + colour,
                                    MARKER_SIZE, {"type": "DrawingSettings", "m_Color": rgba, "Pen_Width": width,
                                                  "Transparency": 1}, 2, offset=(0, MARKER_SIZE[1] / 2)))
    return {"name": name, "id": name, "position": [0, 0, 0],
            "components": [{"type": "SortingGroup"},
                           {"type": "SpriteRenderer", "sprite": SPRITE_PREFIX + "Easel"},
                           {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name}],
            "children": [canvas] + markers}


def paint_bottle(colour, number):
    name = "PaintBottle_" + colour
    path = HOME + name
    nozzle_y = r3(BOTTLE_SIZE[1] * 0.72 + 0.22)
    spray = name + "_Spray"
    return {"name": name, "id": name, "position": [0, 0, 0],
            "components": [
                {"type": "PaintBottleObj", "m_objectType": OBJ_DECO, "m_pathPrefab": path, "_frameColor": number,
                 "_sprayingPaintPS": spray},
                {"type": "SortingGroup"},
                {"type": "SpriteRenderer", "sprite": SPRITE_PREFIX + "Bottle_" + colour},
                {"type": "BoxCollider2D", "size": [BOTTLE_SIZE[0], BOTTLE_SIZE[1]], "offset": [0, BOTTLE_SIZE[1] / 2]},
                {"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name},
                {"type": "DragStuff"}],
            "children": [
                # The spray reaches left of the nozzle: what lies there is painted.
                {"name": name + "_Nozzle", "id": name + "_Nozzle", "position": [-0.6, nozzle_y, 0],
                 "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.8, 0.5]},
                                {"type": "SprayingPaintCollision", "_paintBottle": name}]},
                {"name": spray, "id": spray, "position": [-0.1, nozzle_y, 0],
                 "components": [{"type": "ParticleSystem", "sprite": SPRITE_PREFIX + "Spray_" + colour, "rate": 40,
                                 "burst": 0, "lifetime": 0.35, "speed": [1.5, 2.5], "direction": 180, "spread": 30,
                                 "gravity": 0, "startSize": 0.8, "endSize": 1.6, "loop": True, "playOnAwake": False,
                                 "sortingOrder": 30600},
                                {"type": "PlayableParticleSystem", "_particleSytem": spray}]}]}


def main():
    update_sprite_table(sprites(), prefix=SPRITE_PREFIX)
    write_json(HOME + "DrawingBoard.json", drawing_board())
    for colour, number, _ in BOTTLES:
        write_json(HOME + "PaintBottle_" + colour + ".json", paint_bottle(colour, number))


if __name__ == "__main__":
    main()
