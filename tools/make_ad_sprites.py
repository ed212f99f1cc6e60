#!/usr/bin/env python3
"""Adds the pictures of the game's own ads (the full-screen card and the banner strip) to
assets/sprites/sprites.json. Every entry is named "Ad_..."; re-running replaces them all."""

from assetlib import box, update_sprite_table


def circle(d, fill, outline=None, width=0.06):
    e = {"shape": "circle", "size": [d, d], "fill": fill}
    if outline:
        e["outline"] = outline
        e["outlineWidth"] = width
    return e


def emoji(glyph, size):
    return {"emoji": glyph, "size": [size, size]}


new = {
    # Tinted by the card with the request's background colour, so they are plain white.
    "Ad_Backdrop": box(1, 1, "#FFFFFF"),
    "Ad_Strip": box(1, 1, "#FFFFFF"),
    "Ad_Bubble": circle(3, "#FFFFFF"),
    # The card itself: soft cream with a sunny rim and very round corners.
    "Ad_Panel": box(7.8, 5.6, "#FFF8E1", "#FFC107", width=0.14, radius=0.7),
    # What the card shows, one after the other.
    "Ad_Unicorn": emoji("🦄", 3.3),
    "Ad_Whale": emoji("🐳", 3.3),
    "Ad_Rainbow": emoji("🌈", 3.3),
    "Ad_Balloon": emoji("🎈", 3.3),
    "Ad_Rocket": emoji("🚀", 3.3),
    # A rewarded ad's bar fills while it plays; the gift at its end is what waiting brings.
    "Ad_Gift": emoji("🎁", 1.1),
    "Ad_BarBack": box(5.6, 0.56, "#EDE4FA", "#7E57C2", width=0.05, radius=0.28),
    "Ad_Bar": box(5.6, 0.56, "#66BB6A", "#2E7D32", width=0.05, radius=0.28),
    # The seconds left, on an orange coin.
    "Ad_Badge": circle(1.4, "#FF9800", "#FFFFFF", 0.1),
    # The close button: a big red coin with a white cross, no words.
    "Ad_Close.Coin": circle(1.7, "#FF5252", "#FFFFFF", 0.14),
    "Ad_Close.Bar": box(0.95, 0.26, "#FFFFFF", radius=0.13),
    "Ad_Close": {"size": [1.7, 1.7], "parts": [
        {"sprite": "Ad_Close.Coin", "offset": [0, 0]},
        {"sprite": "Ad_Close.Bar", "offset": [0, 0], "rotation": 45},
        {"sprite": "Ad_Close.Bar", "offset": [0, 0], "rotation": -45}]},
}

update_sprite_table(new, prefix="Ad_")
