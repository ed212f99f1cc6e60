#!/usr/bin/env python3
"""Writes the quest bubble template (assets/Prefabs/Quests/QuestBubble.json), the flying heart of
quest rewards (assets/Prefabs/Mission/HeartCollection.json, the same heart as
Prefabs/UI/FlyingHeart) and adds the bubble's pictures (every name starting "QuestUI_") to
assets/sprites/sprites.json."""
import copy
import json
import os

from assetlib import ASSETS, update_sprite_table, write_json

PREFIX = "QuestUI_"
WHITE, EDGE, GOLD, GOLD_DARK = "#FFFFFF", "#E0A050", "#FFD25A", "#C08A10"

# A round speech bubble whose tail points down at the character, drawn as three parts: the tail's
# edge under the body, the body with its outline, then the tail's fill over the join, so the
# outline runs round the whole shape without a line across the tail.
sprites = {
    PREFIX + "Bubble.Body": {"shape": "circle", "size": [1.5, 1.5], "fill": WHITE, "outline": EDGE,
                             "outlineWidth": 0.07},
    PREFIX + "Bubble.TailEdge": {"shape": "polygon", "points": [[-0.3, 0.0], [0.3, 0.0], [0.0, -0.5]],
                                 "fill": EDGE},
    PREFIX + "Bubble.TailFill": {"shape": "polygon", "points": [[-0.22, 0.06], [0.22, 0.06], [0.0, -0.39]],
                                 "fill": WHITE},
    # A small gold star at the bubble's shoulder: "something to do here".
    PREFIX + "Spark": {"shape": "circle", "size": [0.34, 0.34], "fill": GOLD, "outline": GOLD_DARK,
                       "outlineWidth": 0.04},
}
sprites[PREFIX + "Bubble"] = {
    "parts": [{"sprite": PREFIX + "Bubble.TailEdge", "offset": [0, -0.62]},
              {"sprite": PREFIX + "Bubble.Body", "offset": [0, 0.12]},
              {"sprite": PREFIX + "Bubble.TailFill", "offset": [0, -0.62]},
              {"sprite": PREFIX + "Spark", "offset": [0.6, 0.72]}],
    "size": [1.7, 1.9],
}

# The bubble: a world canvas (so a tap on it is a UI tap and never reaches the character behind
# it) whose button opens the quest dialog, with the quest's icon drawn over it. Its sorting group
# keeps it over every part of the character it hangs on.
bubble = {
    "name": "QuestBubble", "id": "QuestBubble",
    "components": [
        {"type": "SortingGroup", "sortingOrder": 32000},
        {"type": "Canvas", "renderMode": "world", "pixelsPerUnit": 100},
        {"type": "RectTransform", "sizeDelta": [170, 190]},
        {"type": "ButtonClick"},
        {"type": "QuestBubble", "_icon": "QuestIcon", "_button": "BubbleButton"}],
    "children": [
        {"name": "BubbleButton", "id": "BubbleButton",
         "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                         "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [170, 190]},
                        {"type": "Image", "sprite": PREFIX + "Bubble", "raycastTarget": True},
                        {"type": "Button"}]},
        {"name": "QuestIcon", "id": "QuestIcon", "position": [0, 0.12, 0], "scale": [0.95, 0.95, 1],
         "components": [{"type": "SpriteRenderer", "sprite": "", "sortingOrder": 10}]},
    ],
}


def heart_collection():
    """The flying heart of Prefabs/UI/FlyingHeart under the name the quest giver makes it by."""
    path = os.path.join(ASSETS, "Prefabs", "UI", "FlyingHeart.json")
    with open(path) as f:
        heart = copy.deepcopy(json.load(f))
    heart["name"] = "HeartCollection"
    heart["id"] = "HeartCollection"
    return heart


write_json("Prefabs/Quests/QuestBubble.json", bubble)
write_json("Prefabs/Mission/HeartCollection.json", heart_collection())
update_sprite_table(sprites, prefix=PREFIX)
