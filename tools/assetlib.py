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


def circle(d, fill, outline=None, width=0.04):
    """A round picture `d` across."""
    e = {"shape": "circle", "size": [d, d], "fill": fill}
    if outline:
        e["outline"] = outline
        e["outlineWidth"] = width
    return e


def ellipse(w, h, fill, outline=None, width=0.04, pivot=(0.5, 0.5)):
    """An oval picture."""
    e = {"shape": "ellipse", "size": [w, h], "fill": fill, "pivot": list(pivot)}
    if outline:
        e["outline"] = outline
        e["outlineWidth"] = width
    return e


def poly(points, fill, outline=None, width=0.04):
    """A polygon picture through `points` (pivot-relative)."""
    e = {"shape": "polygon", "points": [list(p) for p in points], "fill": fill}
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
    name starts with it, so pictures a tool no longer makes go too. Entries kept or replaced stay
    where they were and new ones go at the end, so a rerun changes only what changed."""
    with open(SPRITE_TABLE) as f:
        table = json.load(f)
    write_json(os.path.relpath(SPRITE_TABLE, ASSETS), merged_table(table, entries, prefix))


def merged_table(table, entries, prefix=None):
    """`table` with `entries` in it: a name already there keeps its place (so a tool run again
    changes only the lines it means to), new names come last; with `prefix`, the names starting
    with it that `entries` lacks are dropped."""
    out = {}
    for k, v in table.items():
        if k in entries:
            out[k] = entries[k]
        elif not (prefix and k.startswith(prefix)):
            out[k] = v
    for k, v in entries.items():
        out.setdefault(k, v)
    return out


# The left edge of every room: the first view's left edge (a camera of size 5 at x 0 on a 16:9
# screen shows x -8.89 .. 8.89), so a room starts where the child first looks.
ROOM_LEFT = -8.9


# The HUD keeps to the screen's corners and its top band (canvas units of the 1280x720 screen):
# the map button at the top left, the heart counter at the top middle, the bag and the sound
# buttons at the top right, and the bar button at the bottom left, where the bar shows just above
# it. Rooms keep their signs and everything a child touches out of these places, in the first
# view and at both ends of the pan (tests/game/hud_clear_test.cpp checks every room).
HUD_BUTTON = 96          # the round buttons' size
HUD_MARGIN = (20, 16)    # from the screen's side and from its top or bottom


def room_shell(width, background, music=None, left=ROOM_LEFT):
    """What every room is built in: the camera panning inside RoomBounds (`width` wide from `left`,
    10 high), the managers, with `music` (a Sounds number) the room's music when it starts, and
    last the HUD (the way back to the map, the sound button) followed by room_pieces(). Put the
    room's own objects before the HUD: `shell[:-1 - len(room_pieces())] + objects + the rest`, or
    simply room_scene(shell, objects)."""
    centre = round(left + width / 2, 3)
    camera = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": background},
                        {"type": "PanZoomCamera", "bounds": "RoomBounds", "inertia": 0.9},
                        {"type": "CameraMgr"},
                        {"type": "CameraMovement", "roomCollider": "RoomBounds"}]},
        {"name": "RoomBounds", "id": "RoomBounds",
         "components": [{"type": "BoxCollider2D", "size": [width, 10], "offset": [centre, 0]}]},
    ]
    managers = [
        {"name": "TouchEventManager", "components": [{"type": "TouchEventManager", "doesTriggersAreHit": False}]},
        {"name": "AudioManager", "components": [{"type": "AudioManager", "dontDestroy": True}]},
        {"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]},
        {"name": "DataManager", "components": [{"type": "DataManager", "dontDestroy": True}]},
    ]
    if music is not None:
        managers.append({"name": "RoomMusic", "components": [{"type": "AudioPlayOnStart", "soundID": music}]})
    hud = {"name": "Hud", "components": [{"type": "Canvas", "renderMode": "screen", "sortingOrder": 10},
                                         {"type": "ButtonClick"}],
           "children": [
               {"name": "SoundButton", "id": "SoundButton", "components": [
                   {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                    "anchoredPosition": [-20, -16], "sizeDelta": [84, 84]},
                   {"type": "Image", "sprite": "Button_Round"},
                   {"type": "Button"},
                   {"type": "SoundSetting", "_soundStatus": "SoundIcon", "_soundSOn": "Sound_On",
                    "_soundSOff": "Sound_Off"}],
                "children": [{"name": "SoundIcon", "id": "SoundIcon", "components": [
                    {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                     "sizeDelta": [54, 54]},
                    {"type": "Image", "sprite": "Sound_On", "raycastTarget": False}]}]},
               back_to_map_button()]}
    return camera + managers + [hud] + room_pieces()


def room_pieces():
    """What every room has besides its own things, after its HUD: the heart counter and the
    dialogs, the quest giver with its bubble, the character bar and the bag with their buttons,
    and the missions' keeper."""
    carry = [{"name": n, "template": "Prefabs/UI/" + n} for n in ("CharacterBar", "InventoryPanel", "BagButton", "ShopButton",
                                                                   "BarButton")]
    # The missions' keeper: it notices the things the day's missions send the child to find.
    missions = [{"name": "MissionManager", "template": "Prefabs/Mission/MissionManager"}]
    return hearts_and_dialogs() + quest_giver() + carry + missions


def room_scene(shell, objects):
    """The room's scene: the shell with the room's own `objects` before its HUD."""
    split = len(shell) - 1 - len(room_pieces())
    return {"objects": shell[:split] + objects + shell[split:]}


def locked(node, price, button_at=(0, -0.35)):
    """`node` (an object or a template placement) locked until bought for `price` hearts: touches
    are off while locked, and a buy button with the price hangs under it."""
    node.setdefault("components", []).append({"type": "LockSystem", "_isLocked": True, "_lockedType": 0})
    node.setdefault("children", []).append(
        {"template": "Prefabs/UI/BuyButton", "name": node["name"] + "_Buy",
         "position": [button_at[0], button_at[1], 0], "components": [{"type": "BuyObj", "price": str(price)}]})
    return node


def hearts_and_dialogs():
    """The heart counter at the top of the screen and the scene's dialogs (buying, not enough
    hearts, no internet, no ad, the quest)."""
    return [{"name": "HeartBar", "template": "Prefabs/UI/HeartBar"},
            {"name": "PopUpManager", "template": "Prefabs/UI/PopUpManager"}]


def emoji(ch, size, pivot=(0.5, 0.0)):
    """A colour glyph fitted into `size` (one number for a square)."""
    w, h = (size, size) if isinstance(size, (int, float)) else size
    return {"emoji": ch, "size": [w, h], "pivot": list(pivot)}


def comp(parts, size=None, pivot=None):
    """A composition of (sprite, offset[, extra fields]) parts."""
    e = {"parts": [{"sprite": p[0], "offset": list(p[1]), **(p[2] if len(p) > 2 else {})} for p in parts]}
    if size:
        e["size"] = list(size)
    if pivot:
        e["pivot"] = list(pivot)
    return e


def thing(name, pos, spr, size, body, offset=None, children=None, extra=None, drag=True, trigger=None, order=None):
    """A drawn, sorted, touchable thing: `body` is its object component (a dict with "type")."""
    offset = offset if offset is not None else (0, size[1] / 2)
    renderer = {"type": "SpriteRenderer", "sprite": spr}
    if order is not None:
        renderer["sortingOrder"] = order
    comps = [body, {"type": "SortingGroup"}, renderer,
             {"type": "BoxCollider2D", "size": [round(size[0], 3), round(size[1], 3)],
              "offset": [round(offset[0], 3), round(offset[1], 3)]}]
    if trigger:
        comps.append(trigger)
    comps.append({"type": "GroupSortingOrder", "_renderer": name, "_sortingGroup": name, "_collider": name})
    comps += extra or []
    if drag:
        comps.append({"type": "DragStuff"})
    o = {"name": name, "id": name, "position": [round(pos[0], 3), round(pos[1], 3), 0], "components": comps}
    if children:
        o["children"] = children
    return o


def from_template(path, name, pos, components=None):
    """The template at `path` placed as `name`; `components` override fields of its components."""
    o = {"name": name, "template": path, "position": [round(pos[0], 3), round(pos[1], 3), 0]}
    if components:
        o["components"] = components
    return o


def water_tap(name, pos, sound=2):
    """A water tap (its pictures "R1_Tap", "R1_Stream" and "R1_NoStream" come from make_room1.py):
    a tap turns its stream on or off with `sound` (a Sounds number, Tap by default), and what can
    be filled (a glass, a can, a machine's inlet) fills under the running stream."""
    stream = name + "_Stream"
    anim = {"states": [{"name": "Off", "index": 0, "loop": True, "length": 1.0, "target": stream,
                        "frames": [{"time": 0, "sprite": "R1_NoStream"}]},
                       {"name": "On", "index": 1, "loop": True, "length": 0.3, "target": stream,
                        "frames": [{"time": 0, "sprite": "R1_Stream"}],
                        "keys": [{"time": 0, "scale": [1, 1, 1]}, {"time": 0.15, "scale": [1.25, 1, 1]},
                                 {"time": 0.3, "scale": [1, 1, 1]}]}], "default": "Off"}
    return thing(name, pos, "R1_Tap", (0.9, 1.25),
                 {"type": "WaterTapObj", "_type": 0, "_waterAnim": name}, offset=(0.25, 0.62),
                 extra=[{"type": "Animator", "states": anim["states"], "default": "Off"},
                        {"type": "PlayableAnim", "_animator": name, "_stateCount": 2},
                        {"type": "Tap2D", "_playable": name, "_keloGameObject": name, "_sound": sound}],
                 drag=False,
                 children=[{"name": stream, "id": stream, "position": [0.68, 0.84, 0],
                            "components": [{"type": "SpriteRenderer", "sprite": "R1_NoStream", "sortingOrder": 5},
                                           {"type": "BoxCollider2D", "isTrigger": True, "size": [0.5, 0.95],
                                            "offset": [0, -0.47]},
                                           {"type": "WaterTap_Water", "m_waterTap": name}]}])


def quest_giver():
    """The room's quest giver and its bubble, hidden until the first quest shows over a character.
    The giver's heart counter is the one of hearts_and_dialogs(): put both into the room."""
    return [{"name": "QuestGiver",
             "components": [{"type": "QuestGiver", "_questBubble": "QuestBubble", "_heartBar": "HeartBar/Bar"}]},
            {"name": "QuestBubble", "template": "Prefabs/Quests/QuestBubble", "active": False}]


def back_to_map_button():
    """A HUD button (a child for a screen canvas such as a room's "Hud") at the top left that goes
    back to the town map through its own ChangeScene, so the room's lists are saved on the way.
    Its pictures ("Town_...") come from tools/make_town.py."""
    return {"name": "BackToMap", "id": "BackToMap", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [HUD_MARGIN[0], -HUD_MARGIN[1]], "sizeDelta": [HUD_BUTTON, HUD_BUTTON]},
        {"type": "Image", "sprite": "Town_Btn_Round"},
        {"type": "Button"},
        {"type": "ChangeScene"},
        {"type": "ChangeSceneButton", "sceneName": "Map"}],
        "children": [{"name": "BackToMap_Icon", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [64, 64]},
            {"type": "Image", "sprite": "Town_Icon_Map", "raycastTarget": False}]}]}


# The grown-up's gate -------------------------------------------------------------------------------------

GATE_SOUND_GROWNUP_HOLD = 67  # AudioManager::Sounds::Grownup_Hold


def gate_sprites():
    """The pictures of a grown-up's gate: the bar that fills while held and the hint bubble."""
    return {
        "UI_Gate_BarBack": {"shape": "roundbox", "size": [2.0, 0.3], "fill": "#FFFFFF", "radius": 0.15,
                            "outline": "#E0A050", "outlineWidth": 0.05},
        "UI_Gate_Bar": {"shape": "roundbox", "size": [2.0, 0.3], "fill": "#FFB300", "radius": 0.15},
        "UI_Gate_Bubble": {"shape": "roundbox", "size": [3.0, 1.3], "fill": "#FFFFFF", "radius": 0.35,
                           "outline": "#7A4FD0", "outlineWidth": 0.07},
        "UI_Gate_Hand": {"emoji": "✋", "size": [1, 1]},
        "UI_Gate_Clock": {"emoji": "⏳", "size": [1, 1]},
    }


def _ui(name, sprite, pos, size, pivot=(0.5, 0.5), extra=None, children=None, active=True):
    o = {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": list(pivot),
         "anchoredPosition": list(pos), "sizeDelta": list(size)},
        {"type": sprite[0], "sprite": sprite[1], "raycastTarget": False, **(extra or {})}]}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def grown_up_gate(button, diameter):
    """Makes the UI button object `button` (round, `diameter` canvas units) a grown-up's: what it
    does happens only once it is held for two seconds. Adds the GrownUpGate, the bar under the
    button that fills while it is held, and the hint over it (a hand, an hourglass and "2"; the
    spoken hint is the gate's sound) shown when a press is let go too soon."""
    name = button["name"]
    r = diameter / 2
    bar_w = max(diameter, 150)
    ids = {"ring": name + "_Hold", "hint": name + "_Hint"}
    bar_back = _ui(name + "_HoldBack", ("Image", "UI_Gate_BarBack"), (0, -r - 24), (bar_w, 30))
    bar = _ui(name + "_Hold", ("LoadingBar", "UI_Gate_Bar"), (0, -r - 24), (bar_w, 30), extra={"progress": 0})
    bar["id"] = ids["ring"]
    hint = _ui(name + "_Hint", ("Image", "UI_Gate_Bubble"), (0, r + 80), (270, 117), active=False, children=[
        _ui(name + "_HintHand", ("Image", "UI_Gate_Hand"), (-82, 6), (80, 80)),
        _ui(name + "_HintClock", ("Image", "UI_Gate_Clock"), (8, 6), (72, 72)),
        {"name": name + "_HintSeconds", "components": [
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
             "anchoredPosition": [88, 6], "sizeDelta": [80, 90]},
            {"type": "Text", "text": "2", "fontSize": 72, "color": "#7A4FD0", "alignment": 4,
             "raycastTarget": False}]},
    ])
    hint["id"] = ids["hint"]
    button.setdefault("children", []).extend([bar_back, bar, hint])
    button["components"].append({"type": "GrownUpGate", "holdSeconds": 2.0, "_ring": ids["ring"],
                                 "_hint": ids["hint"], "hintSeconds": 3.0,
                                 "_hintSound": GATE_SOUND_GROWNUP_HOLD})
    return button
