#pragma once
// The kinds of things in a room, the messages an object receives, and the shop and bag item kinds.
// The numbers are stored in scene data and compared in code: they never change.
#include <any>
#include <cstdint>
#include <optional>

namespace pt {

enum class EGameObjType : int32_t {
  None = 0, Character = 1, Clothes = 2, Shoes = 3, ChrHat = 4, ChrGlasses = 5, ChrMask = 6, Surface = 7, Deco = 8,
  Food = 9, Drink = 10, BottledWater = 11, Water = 12, Glass_Cup = 13, Waterpot = 14, Plate = 15, Bowl = 16,
  Cookware = 17, Spoon = 18, Stove = 19, BunBoMaker = 20, ChaoLongMaker = 21, BunThitMaker = 22, PhoMaker = 23,
  WaterCan = 24, WaterTap = 25, Tree = 26, Chair = 27, Table = 28, Hammock = 29, TrashBin = 30, Box = 31, Bed = 32,
  Blanket = 33, BikeDirt = 34, Mob = 35, Shootable = 36, SeeSaw = 37, Animal = 38, AnimalFood = 39, AnimalBowl = 40,
  AnimalFoodPack = 41, ToiletPaper = 42, Bike = 43, AToiletPaper = 44, ChopstickCanister = 45, Chopsticks = 46,
  DirtObj = 47, SalonCloth = 48, BlenderCup = 49, Baby = 50, BabyShit = 51, JerryObj = 52, CameraObj = 53,
  TowelObj = 54, BedBabyObj = 55, WashingMachine = 56, PowderObj = 57, BandageObj = 58, IVBag = 59, ToolCotton = 60,
  Shit = 61, HandBikeWasher = 62,
};

// What happened to an object, told through KeloGameObj::Despatch.
enum class EMsgType : int32_t {
  Touch = 0,             // a finger went down on it and its touch handler accepted
  Tap = 1,               // a tap was recognised
  Drag = 2,              // dragged this frame, and the drag vector's |x| differs from its |y|
  Hold = 3,              // dragged this frame with |x| == |y| (the finger is still)
  Release = 4,           // the finger was lifted
  CharacterPickUp = 5,   // a character's hand took it
  CharacterPickDown = 6, // a character's hand let go of it
  RemoveParent = 7,      // defined, never sent
  FallingDone = 8,       // a fall after a release reached its destination
};

// The message kind inside an untyped message, or nullopt when it holds no defined kind: handlers
// ignore anything else.
std::optional<EMsgType> AsMsgType(const std::any& msg);

// The kind of a shop or bag item.
enum class ItemType : int32_t {
  CHARACTER = 0, DECORATION = 1, FOODS = 2, GLASSES = 3, HATS = 4, MASKS = 5, PETS = 6, TOYS = 7,
};

// How a released object may hang: on a point (a hook) or along a rail.
enum class EHitSurfaceType : int32_t { None = 0, Point = 1, Rect = 2 };

// The quest goal an object completes; None reports nothing. The room goals join this list with
// the quests.
enum class EQuestId : int32_t { None = -1 };

}  // namespace pt
