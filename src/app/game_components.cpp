/*
 * Names the game's component types to the engine's ComponentRegistry in a single pass. Two forms
 * are mixed: direct Register calls, which name one class each, and Register...Components helpers,
 * which stand for a whole area such as locks, doors or bikes. The include list and the function
 * body go together, since a class or helper used below has to be declared by one of those headers.
 * The function keeps no state of its own and only passes types on.
 */
#include "app/game_components.h"

#include "audio/audio_manager.h"
#include "audio/sound_components.h"
#include "characters/character_anim_handler.h"
#include "characters/character_obj.h"
#include "characters/character_stand_ins.h"
#include "characters/clothes.h"

#include "core/input/touch_event_manager.h"
#include "core/input/tap_behaviours.h"
#include "core/input/touch_highlight.h"
#include "core/object/group_sorting_order.h"
#include "core/object/movers.h"
#include "core/object/plain_obj.h"
#include "core/object/registries.h"
#include "core/persistence/compare_data.h"
#include "core/persistence/data_manager.h"
#include "core/persistence/save_trouble.h"
#include "core/object/sprite_switch.h"
#include "core/object/static_obj.h"
#include "core/persistence/object_save_mgr.h"
#include "core/placement/carrier_obj.h"
#include "core/placement/drag_stuff.h"
#include "core/placement/fake_gravity.h"
#include "core/placement/flat_surface.h"
#include "core/placement/hit_surface.h"
#include "core/placement/static_surfaces.h"
#include "economy/heart.h"
#include "economy/inventory.h"
#include "economy/lock_system.h"
#include "navigation/ambient.h"
#include "navigation/camera.h"
#include "navigation/map.h"
#include "navigation/pop_up_manager.h"
#include "objects/clinic/clinic.h"
#include "objects/bikes/bikes.h"
#include "objects/home/cleaning.h"
#include "objects/home/baby_care.h"
#include "objects/home/seats.h"
#include "objects/home/doors.h"
#include "objects/home/painting.h"
#include "objects/home/gadgets.h"
#include "objects/kitchen/containers.h"
#include "objects/kitchen/cooking.h"
#include "objects/kitchen/cup_dispenser.h"
#include "objects/kitchen/dish_makers.h"
#include "objects/kitchen/drink_makers.h"
#include "objects/kitchen/food.h"
#include "objects/kitchen/plates_trays.h"
#include "objects/kitchen/small_items.h"
#include "objects/kitchen/trash_bin.h"
#include "objects/kitchen/trash_corner.h"
#include "objects/kitchen/water_tap.h"
#include "objects/outdoor/props.h"
#include "objects/outdoor/nature.h"
#include "objects/salon/salon.h"
#include "platform/engine/component_registry.h"
#include "quests/quest_mgr.h"
#include "quests/quest_triggers.h"
#include "services/ad_manager.h"

namespace pt {

// Has no parameters, no result and no branches, so the same calls run in the same order whatever
// the command line or the saved data say. A caller learns nothing from it about how a registration
// went.
void RegisterGameComponents() {
  // Which classes an area helper covers is decided in its own body. Look there before adding a
  // direct line for a class of that area, or the type may end up registered from two places.
  RegisterLockComponents();
  RegisterPopUpComponents();
  RegisterNavigationComponents();
  RegisterHeartComponents();
  RegisterInventoryComponents();
  // The class is passed as a template argument and nothing else goes with it, so whatever the
  // registry needs to know about a component has to come from the type itself.
  ComponentRegistry::Register<QuestMgr>();
  ComponentRegistry::Register<SaveTrouble>();
  RegisterQuestGiverComponents();
  // No condition surrounds this line, so the type is registered whether or not the run makes use
  // of ads.
  ComponentRegistry::Register<GoogleAdMobManager>();
  ComponentRegistry::Register<GroupSortingOrder>();
  ComponentRegistry::Register<RenderingOrderRef>();
  ComponentRegistry::Register<SortingGroupRef>();
  ComponentRegistry::Register<SpriteMaskRenderingOrderRef>();
  ComponentRegistry::Register<PrefabManager>();
  // The spelling has to match the class declaration letter for letter, here and for names such as
  // DonDesTroyOnLoad, CoffeMakerObj and HaiCutingMachineBtn below. Correcting it in this list
  // alone would not compile.
  ComponentRegistry::Register<ReferrenceObjsManager>();
  ComponentRegistry::Register<DonDesTroyOnLoad>();
  ComponentRegistry::Register<TouchEventManager>();
  ComponentRegistry::Register<PlainObj>();
  ComponentRegistry::Register<TouchHighlight>();
  ComponentRegistry::Register<CameraMgr>();
  ComponentRegistry::Register<CameraMovement>();
  RegisterAudioGameComponents();
  RegisterGadgetComponents();
  RegisterBabyCareComponents();
  RegisterDoorComponents();
  // The direct lines from here to CarrierObj name the dragging, surface and collision classes one
  // by one, so a new class among them needs a line of its own.
  ComponentRegistry::Register<Dragable>();
  ComponentRegistry::Register<DragStuff>();
  ComponentRegistry::Register<FakeGravity>();
  ComponentRegistry::Register<FlatSurface>();
  ComponentRegistry::Register<ObjectSurface>();
  ComponentRegistry::Register<FloorSurface>();
  ComponentRegistry::Register<HitSurface>();
  ComponentRegistry::Register<HitPoint>();
  ComponentRegistry::Register<HitRect>();
  ComponentRegistry::Register<LimitArea>();
  // Each template argument is a separate type, and naming one class does not name its relatives:
  // the plain, character and special variants each have their own call.
  ComponentRegistry::Register<StaticSurfaceObj>();
  ComponentRegistry::Register<StaticSurfaceCharacterObj>();
  ComponentRegistry::Register<StaticSurfaceSpecialObj>();
  ComponentRegistry::Register<SurfaceCollision>();
  ComponentRegistry::Register<ContainerCollision>();
  ComponentRegistry::Register<CollisionMgr>();
  ComponentRegistry::Register<CarrierObj>();
  ComponentRegistry::Register<DataManager>();
  ComponentRegistry::Register<CompareData>();
  ComponentRegistry::Register<SwitchableSprite>();
  ComponentRegistry::Register<PlayableAnim>();
  ComponentRegistry::Register<PlayableParticleSystem>();
  ComponentRegistry::Register<PlayAnimInTime>();
  ComponentRegistry::Register<PlayAnimOnColliderTrigger>();
  ComponentRegistry::Register<PlayAnimPickObject>();
  ComponentRegistry::Register<MoveableObject>();
  ComponentRegistry::Register<RotatableObj>();
  ComponentRegistry::Register<ObjectMovingForward>();
  ComponentRegistry::Register<MoveForwardAndBack>();
  ComponentRegistry::Register<StaticObj>();
  ComponentRegistry::Register<Tap2D>();
  ComponentRegistry::Register<Touch2D>();
  // SwitchableSpriteOnTap and SwitchingSpriteOnTap are two different classes, and so is
  // SwitchableSprite above. Since all of them are declared, mixing them up still compiles, with
  // one class named twice and another left out.
  ComponentRegistry::Register<SwitchableSpriteOnTap>();
  ComponentRegistry::Register<SwitchingSpriteOnTap>();
  ComponentRegistry::Register<PlayingAnimTap>();
  ComponentRegistry::Register<SquashableOnTap>();
  ComponentRegistry::Register<ButtonClick>();
  ComponentRegistry::Register<ObjectSaveMgr>();
  ComponentRegistry::Register<CupDispenser>();
  ComponentRegistry::Register<TrashCorner>();
  // FoodObj has its own line beside the more specific food classes, so an object can be registered
  // as plain food as well as fast food, fruit or vegetable.
  ComponentRegistry::Register<FoodObj>();
  ComponentRegistry::Register<FastFoodObj>();
  ComponentRegistry::Register<FruitObj>();
  ComponentRegistry::Register<VegetableObj>();
  ComponentRegistry::Register<FoodPackObj>();
  ComponentRegistry::Register<PlateObj>();
  ComponentRegistry::Register<FoodTrayObj>();
  ComponentRegistry::Register<StoveObj>();
  ComponentRegistry::Register<CookwareObj>();
  ComponentRegistry::Register<SkewerObj>();
  ComponentRegistry::Register<RawFoodObj>();
  ComponentRegistry::Register<TrashBinObj>();
  ComponentRegistry::Register<SaltObj>();
  ComponentRegistry::Register<ChopstickCanisterObj>();
  ComponentRegistry::Register<ChopsticksObj>();
  ComponentRegistry::Register<JarObj>();
  ComponentRegistry::Register<IceCreamLidObj>();
  // This helper sits between direct calls; the dish makers it covers are listed in its body, while
  // the food and cookware classes above are listed here.
  RegisterDishMakerComponents();
  ComponentRegistry::Register<CharacterObj>();
  ComponentRegistry::Register<LeftHandCollider>();
  ComponentRegistry::Register<RightHandCollider>();
  ComponentRegistry::Register<AttachToFace>();
  ComponentRegistry::Register<CharacterAnimHandler>();
  ComponentRegistry::Register<FaceCollider>();
  ComponentRegistry::Register<ClothesObj>();
  ComponentRegistry::Register<ShoesObj>();
  ComponentRegistry::Register<HatObj>();
  ComponentRegistry::Register<GlassesObj>();
  // MaskObj and FaceMaskObj are separate types, as are ClothesObj and ClothesCollider; both of
  // each pair need their line.
  ComponentRegistry::Register<MaskObj>();
  ComponentRegistry::Register<FaceMaskObj>();
  ComponentRegistry::Register<SalonCloth>();
  ComponentRegistry::Register<ClotheStoreManager>();
  ComponentRegistry::Register<ClothesCollider>();
  ComponentRegistry::Register<ShoesCollider>();
  RegisterSeatComponents();
  ComponentRegistry::Register<GlassAndCupObj>();
  ComponentRegistry::Register<GlassObj>();
  ComponentRegistry::Register<CupObj>();
  ComponentRegistry::Register<BottledWaterObj>();
  ComponentRegistry::Register<BaseSpoonObj>();
  ComponentRegistry::Register<SpoonObj>();
  ComponentRegistry::Register<SpoonLiquidArea>();
  ComponentRegistry::Register<WaterTapObj>();
  // WaterTap_Water and Water are distinct classes despite the similar names, and neither call
  // stands in for the other.
  ComponentRegistry::Register<WaterTap_Water>();
  ComponentRegistry::Register<Water>();
  ComponentRegistry::Register<IngredientCoffeObj>();
  ComponentRegistry::Register<CoffeMakerObj>();
  ComponentRegistry::Register<BlenderObj>();
  // The blender, its cup and the cup's spout are separate component types, so removing one of
  // these lines drops only that type from the list.
  ComponentRegistry::Register<BlenderCupObj>();
  ComponentRegistry::Register<BlenderCup_Spout>();
  ComponentRegistry::Register<HairCuttingMachine>();
  ComponentRegistry::Register<HairModel>();
  ComponentRegistry::Register<HaiCutingMachineBtn>();
  ComponentRegistry::Register<CombObj>();
  ComponentRegistry::Register<SprayerObj>();
  ComponentRegistry::Register<DrayerObj>();
  // The remaining areas are again handed over whole, so a new cleaning, painting, clinic, outdoor,
  // ambient, bike or nature class belongs in the matching helper.
  RegisterCleaningComponents();
  RegisterPaintingComponents();
  RegisterClinicComponents();
  RegisterOutdoorPropComponents();
  RegisterAmbientComponents();
  RegisterBikeComponents();
  RegisterNatureComponents();
}

}  // namespace pt
