#!/usr/bin/env python3
"""Writes the quest catalogue template assets/Prefabs/Quests/QuestMgr.json and adds the quest
icons ("Quest_" + the quest's name) to assets/sprites/sprites.json.

An icon shows the thing its quest names: where the room draws that thing, the icon is the room's
own picture of it (the red radio of the eatery is red in its bubble too), else an emoji. Every
quest's description is also spoken: its clip is sounds/Quest_<name>.ogg, made by
tools/make_quest_voices.sh from the catalogue this tool writes.

Every quest id of every room's block is listed once; its room comes from its block (0-19 -> R1,
20-39 -> R2, ... 140-159 -> R8). The numbers are stored in save files and never change.
"""
import json
import os

from assetlib import merged_table

here = os.path.dirname(os.path.abspath(__file__))
assets = os.path.join(here, "..", "assets")

# (name, id, title, description, hearts, emoji), room by room.
QUESTS = [
    # Room 1
    ("TurnOnRedRadio", 0, "Red radio", "Turn on the red radio and listen to the music", 10, "📻"),
    ("SweepFloor", 1, "Sweep the floor", "Sweep the floor with the broom until it is clean", 20, "🧹"),
    ("DrinkCaneJuice", 2, "Cane juice", "Give someone a glass of sugar cane juice", 15, "🥤"),
    ("EatBunBo", 3, "Bún bò", "Give someone a bowl of bún bò noodle soup", 25, "🍜"),
    ("EatChaoLong", 4, "Cháo lòng", "Give someone a warm bowl of rice porridge", 25, "🥣"),
    ("ReadYellowBook", 5, "Yellow book", "Read the yellow book with a friend", 10, "📒"),
    ("MakeBanhMy", 6, "Make bánh mì", "Fill a bread roll to make a bánh mì", 30, "🥖"),
    ("DrinkWinterMelon", 7, "Winter melon tea", "Give someone a cool glass of winter melon tea", 15, "🍵"),
    ("MakeMilkCoffee", 8, "Milk coffee", "Make a glass of milk coffee", 20, "☕"),
    ("EatFriedEgg", 9, "Fried egg", "Cook a fried egg and give it to someone", 20, "🍳"),
    ("EatBanhBeo", 10, "Bánh bèo", "Give someone a plate of little rice cakes", 25, "🍘"),
    # Room 2
    ("UseSewingMachine", 20, "Sewing machine", "Sew something with the sewing machine", 20, "🧵"),
    ("ReadConan", 21, "Comic book", "Read the comic book with a friend", 10, "📘"),
    ("TakeDoremiMedicine", 22, "Medicine time", "Help someone take their medicine", 15, "💊"),
    ("PackStickyRice", 23, "Sticky rice", "Pack a bag of sticky rice", 20, "🍙"),
    ("EatHotVit", 24, "Duck egg", "Give someone a boiled duck egg to eat", 20, "🥚"),
    ("UseHairMachine", 25, "Hair dryer", "Dry someone's hair with the hair dryer", 15, "💇"),
    ("TapButterflyLamp", 26, "Butterfly lamp", "Tap the butterfly lamp to make it shine", 10, "🦋"),
    ("TapFireExtinguisher", 27, "Fire extinguisher", "Tap the red fire extinguisher", 10, "🧯"),
    ("TapMaiVangTree", 28, "Yellow flower tree", "Tap the tree with the yellow flowers", 10, "🌼"),
    # Room 3
    ("ReadBlueBook", 40, "Blue book", "Read the blue book with a friend", 10, "📘"),
    ("EatBanhMi", 41, "Bánh mì", "Give someone a bánh mì sandwich", 25, "🥪"),
    ("TouchCashMachine", 42, "Cash machine", "Touch the cash machine and hear it ring", 10, "💰"),
    ("EatTrangTron", 43, "Rice paper snack", "Give someone a bag of rice paper salad", 20, "🌯"),
    ("MakePaperPlane", 44, "Paper plane", "Fold a paper plane and let it fly", 20, "✈️"),
    ("RotateGlobe", 45, "Spin the globe", "Spin the globe around and around", 10, "🌍"),
    ("TurnOnDiscoBall", 46, "Disco ball", "Turn on the disco ball and dance", 15, "🪩"),
    ("TapBlackBoard", 47, "Blackboard", "Tap the blackboard to draw on it", 10, "📝"),
    ("PlaySeesaw", 48, "Seesaw", "Play on the seesaw with a friend", 15, "🎠"),
    # Room 4
    ("EatCrabSnack", 60, "Crab snack", "Give someone a crunchy crab snack", 20, "🦀"),
    ("Fishing", 61, "Go fishing", "Catch a fish with the fishing rod", 25, "🎣"),
    ("EatChe", 62, "Chè", "Give someone a cup of sweet chè", 20, "🍧"),
    ("EatBunThit", 63, "Bún thịt", "Give someone a bowl of noodles with grilled meat", 25, "🍲"),
    ("EatWatermelon", 64, "Watermelon", "Give someone a slice of watermelon", 15, "🍉"),
    ("TurnOnGreenRadio", 65, "Green radio", "Turn on the green radio and listen to the music", 10, "📻"),
    ("EatBanhChung", 66, "Bánh chưng", "Give someone a piece of square rice cake", 25, "🟩"),
    ("UseBlender", 67, "Blender", "Make a drink with the blender", 20, "🥤"),
    ("EatEggBacon", 68, "Egg and bacon", "Give someone eggs and bacon", 20, "🥓"),
    # Room 5
    ("LieOnHammock", 80, "Hammock", "Help someone lie down in the hammock", 15, "🏖️"),
    ("SprayTree", 81, "Water the tree", "Spray water on the tree", 15, "🌳"),
    ("CleanToilet", 82, "Clean the toilet", "Make the toilet nice and clean", 20, "🚽"),
    ("FeedCat", 83, "Feed the cat", "Give the cat something to eat", 20, "🐱"),
    ("EatRice", 84, "Bowl of rice", "Give someone a bowl of rice", 20, "🍚"),
    ("ReadNewspaper", 85, "Newspaper", "Read the newspaper with someone", 10, "📰"),
    ("FeedBird", 86, "Feed the bird", "Give the bird some seeds", 20, "🐦"),
    ("TapTumblerToy", 87, "Wobbly toy", "Tap the wobbly toy and watch it rock", 10, "🪀"),
    ("TapGirlPainting", 88, "Painting", "Tap the painting on the wall", 10, "🖼️"),
    ("MakeCoffee", 89, "Make coffee", "Make a cup of coffee", 20, "☕"),
    # Room 6
    ("UserBlanket", 100, "Blanket", "Cover someone with a warm blanket", 15, "🛏️"),
    ("ReadNoteBook", 101, "Notebook", "Open the notebook and read it", 10, "📓"),
    ("DoLaundry", 102, "Laundry", "Wash the clothes in the washing machine", 25, "🧺"),
    ("ClearCobwebs", 103, "Cobwebs", "Clear away the cobwebs", 20, "🕸️"),
    ("DoSkinMask", 104, "Face mask", "Put a face mask on someone", 20, "🧖"),
    ("BreastfeedBaby", 105, "Feed the baby", "Help mummy feed the baby", 25, "🍼"),
    ("TakePhotograph", 106, "Take a photo", "Take a photo with the camera", 15, "📷"),
    ("TapComputer", 107, "Computer", "Tap the computer to turn it on", 10, "💻"),
    ("TakeVitaminC", 108, "Vitamin C", "Help someone take their vitamin C", 15, "🍊"),
    # Room 7
    ("AnswerPhone", 120, "Answer the phone", "The phone is ringing: answer it", 10, "📞"),
    ("ChangeWheel", 121, "Change the wheel", "Put a new wheel on the bike", 25, "🛞"),
    ("PaintBike", 122, "Paint the bike", "Paint the bike a new colour", 25, "🎨"),
    ("UseXRayMachine", 123, "X-ray", "Look inside someone with the X-ray machine", 20, "🩻"),
    ("UseCastPlasterMachine", 124, "Plaster cast", "Put a cast on a hurt arm or leg", 25, "🦴"),
    ("RefuelPetrol", 125, "Fill the tank", "Fill the motorbike with petrol", 20, "⛽"),
    ("TransfuseIV", 126, "Drip bag", "Hang a drip bag for a patient", 20, "💉"),
    ("TakeBlisterPack", 127, "Pills", "Give a patient their pills", 15, "💊"),
    ("WearMask", 128, "Wear a mask", "Put a mask on someone", 15, "😷"),
    ("TapBowlToy", 129, "Bowl toy", "Tap the toy in the bowl", 10, "🥏"),
    # Room 8
    ("DrinkCoca", 140, "Fizzy drink", "Give someone a fizzy drink", 15, "🥫"),
    ("MakeIceCream", 141, "Ice cream", "Make an ice cream", 25, "🍦"),
    ("DrinkCoconut", 142, "Coconut", "Give someone a coconut to drink", 20, "🥥"),
    ("PaddleBasketBoat", 143, "Basket boat", "Paddle the round basket boat", 25, "🛶"),
    ("GrillFish", 144, "Grill a fish", "Grill a fish on the fire", 25, "🐟"),
    ("ShrimpInFishingBasket", 145, "Catch shrimp", "Put a shrimp in the fishing basket", 20, "🦐"),
    ("TurnOnGreyRadio", 146, "Grey radio", "Turn on the grey radio and listen to the music", 10, "📻"),
    ("TapOwl", 147, "Owl", "Tap the owl and hear it hoot", 10, "🦉"),
    ("TapWorm", 148, "Worm", "Tap the little worm", 10, "🪱"),
    ("TapMouse", 149, "Mouse", "Tap the mouse and watch it run", 10, "🐭"),
]


# Quests whose thing the room draws itself: the icon is that picture, made to fit the bubble.
ROOM_PICTURES = {
    "TurnOnRedRadio": "R1_Radio", "ReadConan": "R2_Comic", "UseHairMachine": "R2_HairMachine_Off",
    "ReadBlueBook": "R3_BlueBook", "TapBlackBoard": "R3_Board_1",
    "TurnOnGreenRadio": "R4_Radio", "UseBlender": "R4_Blender_Off", "LieOnHammock": "Home_Hammock",
    "TapTumblerToy": "R5_Tumbler", "TapBowlToy": "R7_BowlToy", "TurnOnGreyRadio": "R8_Radio",
    "UseSewingMachine": "R2_Machine_Idle", "RotateGlobe": "R3_Globe", "TapGirlPainting": "R5_Painting_0",
    "FeedCat": "R5_Cat_Sit", "DoLaundry": "R6_Washer", "TapComputer": "R6_Computer_Off",
    "ClearCobwebs": "R6_Cobweb_On", "RefuelPetrol": "Bike_PetrolCan",
}
# Things no room draws and no emoji shows: drawn here.
DRAWN = {
    "PlaySeesaw": {
        "Quest_PlaySeesaw.Plank": {"shape": "roundbox", "size": [0.95, 0.1], "radius": 0.04, "fill": "#E57373",
                                   "outline": "#9A2F2F", "outlineWidth": 0.025},
        "Quest_PlaySeesaw.Stand": {"shape": "polygon", "points": [[-0.16, -0.3], [0.16, -0.3], [0.0, 0.0]],
                                   "fill": "#FFB74D", "outline": "#A65512", "outlineWidth": 0.025},
        "Quest_PlaySeesaw.Seat": {"shape": "roundbox", "size": [0.14, 0.07], "radius": 0.03, "fill": "#4FA3E0"},
        "Quest_PlaySeesaw": {"parts": [{"sprite": "Quest_PlaySeesaw.Stand", "offset": [0, -0.08]},
                                       {"sprite": "Quest_PlaySeesaw.Plank", "offset": [0, -0.04], "rotation": 14},
                                       {"sprite": "Quest_PlaySeesaw.Seat", "offset": [-0.38, -0.11], "rotation": 14},
                                       {"sprite": "Quest_PlaySeesaw.Seat", "offset": [0.38, 0.08], "rotation": 14}],
                             "size": [1, 1]},
    },
}
ICON_SIDE = 1.0   # the longer side of a room's picture in its icon
# Pictures that take their size from their parts: the box they fill, and their pivot.
BOUNDS = {"R1_Radio": ([1.7, 1.85], [0.5, 0.04])}


def room_of(quest_id):
    """Room 0..7 of a quest id: the ids come in blocks of twenty per room."""
    return quest_id // 20


def icon_name(name):
    return "Quest_" + name


def voice_name(name):
    """The quest's spoken description: the clip sounds/Quest_<name>.ogg."""
    return "Quest_" + name


def catalogue():
    infos = []
    for name, quest_id, title, description, hearts, _ in QUESTS:
        infos.append({"id": quest_id, "title": title, "description": description, "heartReward": hearts,
                      "icon": icon_name(name), "roomId": room_of(quest_id), "voice": voice_name(name)})
    return {"name": "QuestMgr", "components": [{"type": "QuestMgr", "dontDestroy": True, "m_questInfos": infos}]}


def check():
    ids = [q[1] for q in QUESTS]
    names = [q[0] for q in QUESTS]
    assert len(set(ids)) == len(ids), "a quest id is listed twice"
    assert len(set(names)) == len(names), "a quest name is listed twice"
    for room in range(8):
        assert any(room_of(i) == room for i in ids), "room %d has no quest" % (room + 1)
    for name in list(ROOM_PICTURES) + list(DRAWN):
        assert name in names, name


def write_template():
    folder = os.path.join(assets, "Prefabs", "Quests")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "QuestMgr.json"), "w") as f:
        json.dump(catalogue(), f, indent=1, ensure_ascii=False)
        f.write("\n")


def fitted(picture, entry):
    """A 1 x 1 icon of `picture`, its longer side ICON_SIDE, centred whatever its pivot."""
    w, h = entry["size"]
    k = ICON_SIDE / max(w, h)
    px, py = entry.get("pivot", [0.5, 0.5])
    offset = [round((px - 0.5) * w * k, 4), round((py - 0.5) * h * k, 4)]
    return {"parts": [{"sprite": picture, "offset": offset, "scale": [round(k, 4), round(k, 4)]}], "size": [1, 1]}


def write_sprites():
    path = os.path.join(assets, "sprites", "sprites.json")
    with open(path) as f:
        table = json.load(f)
    # Only this tool's own entries are added or replaced; other tools own the rest of the table.
    icons = {}
    for name, _, _, _, _, emoji in QUESTS:
        picture = ROOM_PICTURES.get(name)
        if name in DRAWN:
            icons.update(DRAWN[name])
        elif picture and picture in table and ("size" in table[picture] or picture in BOUNDS):
            entry = table[picture]
            if picture in BOUNDS:
                entry = {"size": BOUNDS[picture][0], "pivot": BOUNDS[picture][1]}
            icons[icon_name(name)] = fitted(picture, entry)
        else:
            if picture:
                print("make_quest_catalogue: no picture %s for %s yet; run the room tools first" % (picture, name))
            icons[icon_name(name)] = {"emoji": emoji, "size": [1, 1]}
    table = merged_table(table, icons, prefix="Quest_")
    with open(path, "w") as f:
        json.dump(table, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    check()
    write_template()
    write_sprites()
