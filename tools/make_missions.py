#!/usr/bin/env python3
"""Writes the missions' name lists: the template "Prefabs/Mission/MissionManager" that every room
and the map carry, listing for each room the things a mission may send the child to find there (its
movable things, characters left out: they wander between rooms) with each thing's picture for the
map's board. Run it after the room tools: it reads the room scenes as they are."""
import json
import os

from assetlib import ASSETS, write_json

ROOMS = ["Room%d" % (i + 1) for i in range(8)]


def load(relative):
    with open(os.path.join(ASSETS, relative)) as f:
        return json.load(f)


def components(node):
    """The node's components, its template's first, then its own."""
    comps = []
    if "template" in node:
        comps += components(load(node["template"] + ".json"))
    return comps + node.get("components", [])


def first_sprite(node):
    """The first picture the node or its template draws, looking through children too."""
    for c in node.get("components", []):
        if c.get("type") == "SpriteRenderer" and c.get("sprite"):
            return c["sprite"]
    for child in node.get("children", []):
        found = first_sprite(child)
        if found:
            return found
    if "template" in node:
        return first_sprite(load(node["template"] + ".json"))
    return None


def things(nodes):
    """(name, picture) of every movable thing, characters left out, in scene order."""
    for node in nodes:
        types = {c.get("type") for c in components(node)}
        if "DragStuff" in types and "CharacterObj" not in types:
            sprite = first_sprite(node)
            if sprite:
                yield node["name"], sprite
        yield from things(node.get("children", []))


def main():
    fields = {"type": "MissionManager", "dontDestroy": True}
    pictures = []
    for i, room in enumerate(ROOMS):
        scene = load("scenes/%s.json" % room)
        found = list(things(scene["objects"]))
        fields["listMissionNameRoom%d" % (i + 1)] = [name for name, _ in found]
        pictures += [{"name": name, "sprite": sprite} for name, sprite in found]
    fields["pictures"] = pictures
    write_json("Prefabs/Mission/MissionManager.json",
               {"name": "MissionManager", "id": "MissionManager", "components": [fields]})


if __name__ == "__main__":
    main()
