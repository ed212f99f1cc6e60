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
enum class EQuestId : int32_t {
  None = -1,
  // Room 1
  TurnOnRedRadio = 0, SweepFloor = 1, DrinkCaneJuice = 2, EatBunBo = 3, EatChaoLong = 4, ReadYellowBook = 5,
  MakeBanhMy = 6, DrinkWinterMelon = 7, MakeMilkCoffee = 8, EatFriedEgg = 9, EatBanhBeo = 10,
  // Room 2
  UseSewingMachine = 20, ReadConan = 21, TakeDoremiMedicine = 22, PackStickyRice = 23, EatHotVit = 24,
  UseHairMachine = 25, TapButterflyLamp = 26, TapFireExtinguisher = 27, TapMaiVangTree = 28,
  // Room 3
  ReadBlueBook = 40, EatBanhMi = 41, TouchCashMachine = 42, EatTrangTron = 43, MakePaperPlane = 44,
  RotateGlobe = 45, TurnOnDiscoBall = 46, TapBlackBoard = 47, PlaySeesaw = 48,
  // Room 4
  EatCrabSnack = 60, Fishing = 61, EatChe = 62, EatBunThit = 63, EatWatermelon = 64, TurnOnGreenRadio = 65,
  EatBanhChung = 66, UseBlender = 67, EatEggBacon = 68,
  // Room 5
  LieOnHammock = 80, SprayTree = 81, CleanToilet = 82, FeedCat = 83, EatRice = 84, ReadNewspaper = 85,
  FeedBird = 86, TapTumblerToy = 87, TapGirlPainting = 88, MakeCoffee = 89,
  // Room 6
  UserBlanket = 100, ReadNoteBook = 101, DoLaundry = 102, ClearCobwebs = 103, DoSkinMask = 104,
  BreastfeedBaby = 105, TakePhotograph = 106, TapComputer = 107, TakeVitaminC = 108,
  // Room 7
  AnswerPhone = 120, ChangeWheel = 121, PaintBike = 122, UseXRayMachine = 123, UseCastPlasterMachine = 124,
  RefuelPetrol = 125, TransfuseIV = 126, TakeBlisterPack = 127, WearMask = 128, TapBowlToy = 129,
  // Room 8
  DrinkCoca = 140, MakeIceCream = 141, DrinkCoconut = 142, PaddleBasketBoat = 143, GrillFish = 144,
  ShrimpInFishingBasket = 145, TurnOnGreyRadio = 146, TapOwl = 147, TapWorm = 148, TapMouse = 149,
};

}  // namespace pt
