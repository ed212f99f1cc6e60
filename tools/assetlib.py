"""What the asset tools share: the assets folder, picture and scene pieces, and writing JSON the
way every generated file is written (so re-running a tool changes nothing it did not mean to)."""
import json
import os

ASSETS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
SPRITE_TABLE = os.path.join(ASSETS, "sprites", "sprites.json")


def box(w, h, fill, outline=None, width=0.04, radius=0.0, pivot=(0.5, 0.5), shape=None):
    """A box picture (rounded when `radius` is given)."""
    e = {"shape": shape or ("roundbox" if radius else "box"), "size": [w, h], "fill": fill, "pivot": list(pivot)}
    if radius:
        e["radius"] = radius
    if outline:
        e["outline"] = outline
        e["outlineWidth"] = width
    return e


def surfaces(name, width, line, above=2.5):
    """The carrier's top line at local height `line`: a band just under it that snaps, and an area
    above it (reaching 0.1 under the line, so what stands on the line is inside) that falls."""
    return [
        {"name": name + "_Top", "id": name + "_Top", "layer": "FlatSurfaceOfObject",
         "components": [{"type": "BoxCollider2D", "size": [width, 0.2], "offset": [0, line - 0.1]},
                        {"type": "ObjectSurface", "_keloGameObject": name}]},
        {"name": name + "_Above", "layer": "TriggerAreaOfObject_Above",
         "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [width, above + 0.1],
                         "offset": [0, line - 0.1 + (above + 0.1) / 2]}]},
    ]


def backdrop(name, pos, sprite, order):
    """A picture that is only drawn."""
    return {"name": name, "position": [pos[0], pos[1], 0],
            "components": [{"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}]}


def write_json(relative, data):
    """Writes `data` to assets/`relative`."""
    out = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def update_sprite_table(entries, prefix=None):
    """Adds or replaces `entries` in the sprite table; with `prefix`, first drops every entry whose
    name starts with it, so pictures a tool no longer makes go too."""
    with open(SPRITE_TABLE) as f:
        table = json.load(f)
    if prefix:
        for k in [k for k in table if k.startswith(prefix)]:
            del table[k]
    table.update(entries)
    write_json(os.path.relpath(SPRITE_TABLE, ASSETS), table)
