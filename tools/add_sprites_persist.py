#!/usr/bin/env python3
"""Adds the lamp, door, cup dispenser, trash corner, teddy, chair and dance rug pictures to assets/sprites/sprites.json."""

from assetlib import box, update_sprite_table


def poly(points, fill, outline=None, width=0.04):
    e = {"shape": "polygon", "points": points, "fill": fill}
    if outline:
        e["outline"] = outline
        e["outlineWidth"] = width
    return e


new = {
    # A floor lamp: a round foot, a pole and a shade; switched on, the shade glows with a halo.
    "Lamp.Foot": box(0.9, 0.2, "#6B4A2B", "#3E2A16", radius=0.09, pivot=(0.5, 0)),
    "Lamp.Pole": box(0.1, 2.3, "#8A6A45", pivot=(0.5, 0)),
    "Lamp.ShadeOff": poly([[-0.35, 0], [0.35, 0], [0.6, -0.75], [-0.6, -0.75]], "#E9D8B4", "#A88A58", 0.05),
    "Lamp.ShadeOn": poly([[-0.35, 0], [0.35, 0], [0.6, -0.75], [-0.6, -0.75]], "#FFE066", "#E0A800", 0.05),
    "Lamp.Glow": {"shape": "circle", "size": [2.2, 2.2], "fill": "#FFF3A080"},
    "Lamp.Beam": poly([[-0.6, 0], [0.6, 0], [1.1, -1.5], [-1.1, -1.5]], "#FFF6B060"),
    "Lamp_Off": {"parts": [{"sprite": "Lamp.Pole", "offset": [0, 0.1]},
                           {"sprite": "Lamp.Foot", "offset": [0, 0]},
                           {"sprite": "Lamp.ShadeOff", "offset": [0, 3.1]}]},
    "Lamp_On": {"parts": [{"sprite": "Lamp.Glow", "offset": [0, 2.75]},
                          {"sprite": "Lamp.Beam", "offset": [0, 2.35]},
                          {"sprite": "Lamp.Pole", "offset": [0, 0.1]},
                          {"sprite": "Lamp.Foot", "offset": [0, 0]},
                          {"sprite": "Lamp.ShadeOn", "offset": [0, 3.1]}]},
    # A door in the wall: closed with two panels and a knob; open onto a garden.
    "Door.Frame": box(1.8, 3.7, "#7A4A20", radius=0.08, pivot=(0.5, 0)),
    "Door.Panel": box(1.5, 3.5, "#C8874A", "#7A4A20", radius=0.06, pivot=(0.5, 0)),
    "Door.Inset": box(1.0, 1.2, "#B97A40", "#8A5A2B", radius=0.06),
    "Door.Knob": {"shape": "circle", "size": [0.2, 0.2], "fill": "#F2C94C", "outline": "#A07800", "outlineWidth": 0.03},
    "Door.Sky": box(1.5, 2.3, "#9FD8FF", pivot=(0.5, 0)),
    "Door.Grass": box(1.5, 1.2, "#8BC34A", pivot=(0.5, 0)),
    "Door.Swung": poly([[0, 0], [0.45, -0.3], [0.45, 3.3], [0, 3.5]], "#C8874A", "#7A4A20", 0.04),
    "Door.Flower": {"emoji": "🌼", "size": [0.45, 0.45]},
    "Door.Sun": {"emoji": "☀️", "size": [0.5, 0.5]},
    "Door_Closed": {"parts": [{"sprite": "Door.Frame", "offset": [0, 0]},
                              {"sprite": "Door.Panel", "offset": [0, 0.1]},
                              {"sprite": "Door.Inset", "offset": [0, 2.6]},
                              {"sprite": "Door.Inset", "offset": [0, 1.1]},
                              {"sprite": "Door.Knob", "offset": [0.5, 1.85]}]},
    "Door_Open": {"parts": [{"sprite": "Door.Frame", "offset": [0, 0]},
                            {"sprite": "Door.Grass", "offset": [0, 0.1]},
                            {"sprite": "Door.Sky", "offset": [0, 1.3]},
                            {"sprite": "Door.Sun", "offset": [0.35, 3.0]},
                            {"sprite": "Door.Flower", "offset": [-0.3, 0.5]},
                            {"sprite": "Door.Flower", "offset": [0.35, 0.35]},
                            {"sprite": "Door.Swung", "offset": [-0.75, 0.1]}]},
    # A cup dispenser on the wall: a stack of cups behind glass and a red button.
    "Dispenser.Back": box(1.0, 1.7, "#E8F4FF", "#5B8DB8", width=0.05, radius=0.12, pivot=(0.5, 0)),
    "Dispenser.Glass": box(0.7, 1.05, "#CFE8FF", "#8FB8DD", radius=0.08, pivot=(0.5, 0)),
    "Dispenser.Button": {"shape": "circle", "size": [0.24, 0.24], "fill": "#FF5A5A", "outline": "#A02020", "outlineWidth": 0.03},
    "Dispenser.Spout": box(0.5, 0.15, "#5B8DB8", radius=0.05),
    "CupDispenser": {"parts": [{"sprite": "Dispenser.Back", "offset": [0, 0]},
                               {"sprite": "Dispenser.Glass", "offset": [0, 0.5]},
                               {"sprite": "Cup_Green", "offset": [0, 0.55], "scale": [0.7, 0.7]},
                               {"sprite": "Cup_Green", "offset": [0, 0.85], "scale": [0.7, 0.7]},
                               {"sprite": "Cup_Green", "offset": [0, 1.15], "scale": [0.7, 0.7]},
                               {"sprite": "Dispenser.Button", "offset": [0, 0.27]},
                               {"sprite": "Dispenser.Spout", "offset": [0, 0.02]}]},
    # The trash corner: a bin on a green mat.
    "Trash.Mat": {"shape": "ellipse", "size": [1.7, 0.55], "fill": "#9CC8A0", "outline": "#5E8C62", "outlineWidth": 0.04},
    "Trash.Bin": {"emoji": "🗑️", "size": [1.1, 1.1], "pivot": [0.5, 0]},
    "TrashCorner": {"parts": [{"sprite": "Trash.Mat", "offset": [0, 0.1]},
                              {"sprite": "Trash.Bin", "offset": [0.35, 0.15]}]},
    "Puff": {"emoji": "💨", "size": [0.6, 0.6]},
    # A wooden chair to sit a character on, and a dance rug.
    "Chair.Back": box(0.9, 1.0, "#C98B4F", "#7A4A20", width=0.05, radius=0.14, pivot=(0.5, 0)),
    "Chair.Slat": box(0.6, 0.12, "#B57A40", radius=0.05),
    "Chair.Seat": box(1.1, 0.2, "#D99A5B", "#7A4A20", width=0.05, radius=0.08, pivot=(0.5, 0)),
    "Chair.Leg": box(0.12, 0.75, "#9A6532", "#6A4018", width=0.03, pivot=(0.5, 0)),
    "Chair": {"parts": [{"sprite": "Chair.Back", "offset": [0, 0.85]},
                        {"sprite": "Chair.Slat", "offset": [0, 1.45]},
                        {"sprite": "Chair.Slat", "offset": [0, 1.2]},
                        {"sprite": "Chair.Leg", "offset": [-0.42, 0]},
                        {"sprite": "Chair.Leg", "offset": [0.42, 0]},
                        {"sprite": "Chair.Seat", "offset": [0, 0.7]}]},
    "Rug.Base": {"shape": "ellipse", "size": [2.8, 0.9], "fill": "#B39DDB", "outline": "#6A4FA3", "outlineWidth": 0.05},
    "Rug.Ring": {"shape": "ellipse", "size": [2.2, 0.6], "fill": "#D1C4E9"},
    "Rug.Star": {"emoji": "⭐", "size": [0.3, 0.3]},
    "DanceRug": {"parts": [{"sprite": "Rug.Base", "offset": [0, 0]},
                           {"sprite": "Rug.Ring", "offset": [0, 0]},
                           {"sprite": "Rug.Star", "offset": [-0.6, 0.05]},
                           {"sprite": "Rug.Star", "offset": [0.6, -0.05]},
                           {"sprite": "Rug.Star", "offset": [0, 0.1]}]},
    # A soft toy that wobbles when tapped.
    "Teddy": {"emoji": "🧸", "size": [1.0, 1.0], "pivot": [0.5, 0]},
}
update_sprite_table(new)
