// The character on a tiny rig of its own: state derivation, the animation start rules, dressing
// the skeleton, hands, face accessories and their save record, the fall of a returned garment,
// expressions, the duplicate check and the stand-in seat, dance floor and character bar; the face
// cream, the salon cape and the clothes store's shelves.
#include "audio/audio_manager.h"
#include "audio/sound_flag.h"
#include "characters/character_anim_handler.h"
#include "characters/character_obj.h"
#include "characters/character_stand_ins.h"
#include "objects/home/gadgets.h"
#include "objects/home/seats.h"
#include "characters/clothes.h"
#include "core/input/touch_event_manager.h"
#include "core/object/group_sorting_order.h"
#include "core/object/quest_report.h"
#include "core/object/sprite_switch.h"
#include "core/persistence/object_save_mgr.h"
#include "core/persistence/object_state_save.h"
#include "core/placement/drag_stuff.h"
#include "game_fixture.h"
#include "platform/anim/animator.h"
#include "platform/anim/bone_follower.h"
#include "platform/anim/skeleton_animation.h"
#include "platform/audio/audio_system.h"
#include "platform/render/render_system.h"
#include "platform/save/save_store.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace pt::test {
namespace {

using Sounds = AudioManager::Sounds;
using S = ECharacterStates;
using Save = CharacterObj::SaveData;

// A prop that writes down the messages it gets ("Cup:PickUp").
class MsgProp : public KeloGameObj {
  PT_COMPONENT(MsgProp)
 public:
  // The log belongs to the running fixture, which sets this pointer in its constructor and clears
  // it in its destructor. While it is null, the prop records nothing.
  static inline std::vector<std::string>* s_lines = nullptr;
  void Despatch(const std::any& msg) override {
    // Indexed by the numeric value of the message, so the order must follow the enum. Drag and
    // Hold keep their places here only to hold the indexes right, since the line below filters
    // them out. A tenth kind of message would need a tenth name.
    static const char* names[] = {"Touch", "Tap", "Drag", "Hold", "Release", "PickUp", "PickDown", "RemoveParent", "FallingDone"};
    const auto m = AsMsgType(msg);
    if (m && s_lines && *m != EMsgType::Drag && *m != EMsgType::Hold) s_lines->push_back(Name() + ":" + names[int(*m)]);
  }
};

// A character bar that is the object named "Bar": a character whose feet are in its box goes in.
class FakeBar : public CharacterBar {
 public:
  // The feet are the character's own position, and a point exactly on the edge of the box counts
  // as inside. The bar is looked up by name at each call, so in a scene without an object called
  // "Bar" the answer is simply no.
  bool IsLetGoOnBar(const CharacterObj& c) const override {
    const glm::vec2 feet(c.GetTransform().Position());
    for (GameObject* go : Engine::Get().FindAll("Bar"))
      if (const auto* box = go->GetComponent<BoxCollider2D>()) {
        const Bounds b = box->GetBounds();
        if (feet.x >= b.min.x && feet.x <= b.max.x && feet.y >= b.min.y && feet.y <= b.max.y) return true;
      }
    return false;
  }
  // Notes the name and changes the place, as both are needed: the tests compare the list, and the
  // character's next Touch is judged by the place it is in. RemoveCharacter mirrors it and puts
  // the place back to Room1.
  void AddCharacter(CharacterObj& c) override {
    added.push_back(c.Name());
    c.SetPlaceOn(EPlaceOn::Inventory);
  }
  void RemoveCharacter(CharacterObj& c) override {
    removed.push_back(c.Name());
    c.SetPlaceOn(EPlaceOn::Room1);
  }
  // Names in the order of the calls, so a repeated call shows up as a second entry.
  std::vector<std::string> added, removed;
};

// Default stream formatting keeps six significant digits and drops trailing zeros, so 0.5 becomes
// "0.5" and -3 becomes "-3", both valid JSON numbers.
std::string Num(float v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
// Gives a JSON position with depth 0: (0, -1.5) becomes "[0, -1.5, 0]".
std::string Pos3(glm::vec2 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", 0]"; }

// The rig: five bones, the outfit, shoe, hair and face slots, every animation the handler names.
// `without` leaves out template attachments by "slot/name".
std::string Rig(const std::set<std::string>& without = {}) {
  struct A {
    const char* slot;
    const char* name;
    const char* sprite;
    const char* extra;
  };
  // The extra text is pasted in as raw JSON and brings its own leading comma. The right arm is a
  // mesh while the other pieces use the default attachment type, so dressing is tried on both. The
  // trousers slots have two templates each, one for the trousers and one for the pant.
  static const A all[] = {
      {"Shirt", "shirt", "KidShirt", ""},         {"TrousersL", "trousersL", "KidTrousers", ""},
      {"TrousersR", "trousersR", "KidTrousers", ""}, {"TrousersL", "pantL", "KidPant", ""},
      {"TrousersR", "pantR", "KidPant", ""},       {"ArmL", "armL", "KidArm", ""},
      {"ArmR", "armR", "KidArm", R"(, "type": "mesh", "width": 0.3, "height": 0.6, "rows": 2)"},
      {"ShoeL", "shoe", "KidShoe", ""},           {"ShoeR", "shoe", "KidShoe", ""},
      {"HairF", "hairF", "KidHair", ""},          {"HairB", "hairB", "KidHair", ""},
      {"Face", "normal", "Face0", ""},            {"Face", "angry", "Face1", ""},
      {"Face", "cry", "Face2", ""},               {"Face", "happy", "Face3", ""},
      {"Face", "surprised", "Face4", ""}};
  std::string atts;
  for (const A& a : all) {
    // The key joins slot and attachment name, so "TrousersL/pantL" drops the pant of the left leg
    // and leaves "TrousersL/trousersL" in place.
    if (without.count(std::string(a.slot) + "/" + a.name)) continue;
    if (!atts.empty()) atts += ", ";
    atts += std::string(R"({"slot": ")") + a.slot + R"(", "name": ")" + a.name + R"(", "sprite": ")" + a.sprite + "\"" + a.extra + "}";
  }
  std::string slots;
  for (const auto& [slot, bone, setup] : std::vector<std::array<const char*, 3>>{
           {"TrousersL", "root", "trousersL"}, {"TrousersR", "root", "trousersR"}, {"ShoeL", "root", "shoe"},
           {"ShoeR", "root", "shoe"}, {"Shirt", "body", "shirt"}, {"ArmL", "handL", "armL"}, {"ArmR", "handR", "armR"},
           {"HairB", "head", "hairB"}, {"Face", "head", "normal"}, {"HairF", "head", "hairF"}}) {
    // A slot must not name a setup attachment that was left out of the skin, so it starts bare
    // instead. With "Shirt/shirt" left out, the Shirt slot gets an empty attachment. Leaving out
    // "TrousersL/pantL" changes no slot, as the pant is not a setup attachment.
    const bool shown = !without.count(std::string(slot) + "/" + setup);
    slots += std::string(slots.empty() ? "" : ", ") + R"({"name": ")" + slot + R"(", "bone": ")" + bone + R"(", "attachment": ")" +
             (shown ? setup : "") + "\"}";
  }
  std::string anims;
  for (const char* n : {"stand", "sit", "to_sleep_right", "to_sleep_left", "move_left", "move_right", "move_up", "move_down",
                        "hand_left", "hand_right", "hand", "dance"})
    anims += std::string(anims.empty() ? "" : ", ") + R"({"name": ")" + n + R"(", "duration": 1})";
  // Bone positions are relative to the parent, so the head stands 1.2 + 0.8 = 2.0 above the feet
  // and the hands 0.8 above them, 0.6 to either side. Kid() places its hand and face triggers at
  // these same points; move a bone and its trigger must move with it.
  return R"({"bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 1.2},
      {"name": "head", "parent": "body", "y": 0.8}, {"name": "handL", "parent": "root", "x": -0.6, "y": 0.8},
      {"name": "handR", "parent": "root", "x": 0.6, "y": 0.8}],
    "slots": [)" + slots + R"(],
    "skins": [{"name": "default", "attachments": [)" +
         atts + R"(]}], "animations": [)" + anims + "]}";
}

// The settings for one character, with defaults that suit most tests. Each setter returns the same
// object, so calls can be chained on a temporary and handed straight to Kid(). The default feet at
// y -1.5 are half a unit above the top of the floor band.
struct KidSpec {
  std::string name = "Kid";
  glm::vec2 pos{0.0f, -1.5f};
  std::string rig = Rig();
  std::string fields;  // more CharacterObj fields, each with a leading comma
  std::string id;      // "" : the name
  KidSpec& Name(std::string n) { name = std::move(n); return *this; }
  KidSpec& At(glm::vec2 p) { pos = p; return *this; }
  KidSpec& WithRig(std::string r) { rig = std::move(r); return *this; }
  KidSpec& Fields(std::string f) { fields = std::move(f); return *this; }
  KidSpec& Id(std::string i) { id = std::move(i); return *this; }
};

// An outfit with only a shirt, and arms if wanted; the other pieces stay empty. A shirt is enough
// for the character to accept the change.
Clothes Outfitted(std::string shirt, std::string hand = "") {
  Clothes c;
  c.Shirt = std::move(shirt);
  c.Hand = std::move(hand);
  return c;
}

// Fills the record's template paths only. The object names, such as hatObject, keep their
// defaults, and a test that needs one sets it afterwards.
Save Record(std::string clothes, std::string shoes, std::string hat = "") {
  Save s;
  s.clothesName = std::move(clothes);
  s.shoesName = std::move(shoes);
  s.hatName = std::move(hat);
  return s;
}

// The character: body box, mouth circle, drag and sorting on the root; the skeleton with its
// handler; two hand triggers on the hand bones, the face trigger, the face tap area, the outfit
// and shoes zones.
std::string Kid(const KidSpec& k = {}) {
  // Name and id are kept apart for the duplicate check, which needs two characters called "Kid" in
  // one scene whose ids differ. The references inside GroupSortingOrder go by id, so each copy
  // points at its own parts.
  const std::string& n = k.name;
  const std::string id = k.id.empty() ? k.name : k.id;
  // Builds a child trigger. Its position is relative to the character's feet: the face at (0, 2)
  // lies at y 0.5 for a character standing at -1.5.
  auto trigger = [](const std::string& name, glm::vec2 at, glm::vec2 size, const std::string& type) {
    return R"({"name": ")" + name + R"(", "position": )" + Pos3(at) + R"(, "components": [{"type": "BoxCollider2D",
        "isTrigger": true, "size": [)" + Num(size.x) + ", " + Num(size.y) + R"(]}, {"type": ")" + type + R"("}]})";
  };
  // The extra fields go after the defaults inside the same component. A test that gives
  // currentClothes again therefore writes the key twice and relies on the later value being taken,
  // so keep the extra fields last.
  return R"({"name": ")" + n + R"(", "id": ")" + id + R"(", "tag": "Character", "position": )" + Pos3(k.pos) +
         R"(, "components": [{"type": "CharacterObj", "boneHoldLeft": "handL", "boneHoldRight": "handR",
        "boneHat": "head", "boneGlasses": "head", "boneMask": "head", "boneShirt": "body",
        "currentClothes": "Prefabs/Clothes/Outfit_Red", "currentShoes": "Prefabs/Shoes/Shoes_Red", "m_Place": 1,
        "currentHairSprite": [{"hairSprite": ["HairA_F", "HairA_B"]}])" +
         k.fields + R"(},
      {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [1, 2.4], "offset": [0, 1.2]},
      {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.2, "offset": [0, 1.7]},
      {"type": "GroupSortingOrder", "_renderer": ")" + id + R"(", "_sortingGroup": ")" + id + R"(", "_collider": ")" + id + R"("},
      {"type": "DragStuff"}],
    "children": [
      {"name": "Skeleton", "components": [{"type": "SkeletonAnimation", "skeleton": )" +
         k.rig + R"(, "animation": "stand"},
        {"type": "CharacterAnimHandler", "Shirt": "Shirt", "attShirt": "shirt", "TrousersLeft": "TrousersL",
         "attTrousersLeft": "trousersL", "TrousersRight": "TrousersR", "attTrousersRight": "trousersR",
         "attPantLeft": "pantL", "attPantRight": "pantR", "HandLeft": "ArmL", "attHandLeft": "armL",
         "HandRight": "ArmR", "attHandRight": "armR", "ShoesL": "ShoeL", "attShoesL": "shoe", "ShoesR": "ShoeR",
         "attShoesR": "shoe", "slotHairFront": "HairF", "attHairFront": "hairF", "slotHairBehid": "HairB",
         "attHairBehid": "hairB", "slotFace": "Face", "attNormalFace": "normal", "attAngryFace": "angry",
         "attCryingFace": "cry", "attHappyFace": "happy", "attSurprisedFace": "surprised"}]},
      )" + trigger("HandL", {-0.6f, 0.8f}, {0.5f, 0.5f}, "LeftHandCollider") +
         ", " + trigger("HandR", {0.6f, 0.8f}, {0.5f, 0.5f}, "RightHandCollider") + ", " +
         trigger("Face", {0.0f, 2.0f}, {0.6f, 0.6f}, "AttachToFace") + R"(,
      {"name": "FaceTap", "tag": "Tap_Touch_Collider", "position": [0, 2, -1], "components": [
        {"type": "BoxCollider2D", "size": [0.3, 0.3]}, {"type": "FaceCollider"}]},
      )" + trigger("ClothesZone", {0.0f, 1.2f}, {0.8f, 0.6f}, "ClothesCollider") +
         ", " + trigger("ShoesZone", {0.0f, 0.1f}, {0.8f, 0.3f}, "ShoesCollider") + "]}";
}

// A movable thing of component `type`: pivot at the bottom of its 0.6 box.
std::string Thing(const std::string& name, const std::string& type, const std::string& fields, glm::vec2 pos = {0, 0},
                  const std::string& dragFields = "") {
  // The name doubles as the id that the sorting component refers to, so names must be unique in a
  // room. The box reaches from the pivot to 0.6 above it, which is why tests grab a thing 0.3
  // above its position: one at (4, -3) is touched at (4, -2.7). Both field texts need a leading
  // comma.
  return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "position": )" + Pos3(pos) + R"(, "components": [
      {"type": ")" + type + "\"" + fields + R"(}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [0.6, 0.6], "offset": [0, 0.3]},
      {"type": "GroupSortingOrder", "_renderer": ")" + name + R"(", "_sortingGroup": ")" + name + R"(", "_collider": ")" +
         name + R"("}, {"type": "DragStuff")" + dragFields + "}]}";
}

std::string Outfit(const std::string& name, const std::string& record, glm::vec2 pos = {0, 0}) {
  // The template path is made from the name, so it has to match the path the fixture writes the
  // template under. The character remembers and saves this path as its outfit, and later makes the
  // garment again from it.
  return Thing(name, "ClothesObj", R"(, "m_pathPrefab": "Prefabs/Clothes/)" + name + R"(", "clothes": )" + record, pos);
}
std::string ShoePair(const std::string& name, const std::string& sprite, glm::vec2 pos = {0, 0}) {
  return Thing(name, "ShoesObj", R"(, "m_pathPrefab": "Prefabs/Shoes/)" + name + R"(", "shoes": {"sprShoes": ")" + sprite + "\"}", pos);
}
std::string Prop(const std::string& name, int kind, glm::vec2 pos = {0, 0}, const std::string& more = "") {
  // The kind number decides whether a hand will take the prop; the table in WhatAHandTakes lists
  // which ones are refused.
  return Thing(name, "MsgProp", R"(, "m_objectType": )" + std::to_string(kind) + more, pos);
}

// The red outfit has a sleeve of its own for the right arm, and a pant; the blue one has neither.
// That difference is what the dressing table uses to check that the left sleeve goes on both arms.
const char* k_Red = R"({"Shirt": "RedShirt", "Trousers": "RedTrousers", "Hand": "RedArm", "HandR": "RedArmR", "Pant": "RedPant"})";
const char* k_Blue = R"({"Shirt": "BlueShirt", "Trousers": "BlueTrousers", "Hand": "BlueArm"})";

// Declares the sprites that the rig, the garments and the hair model name, each as a plain box of
// one size. The tests compare sprite names, never pictures, so the shapes need not differ. A new
// garment sprite needs an entry here as well.
std::string SpriteTableJson() {
  std::string s = "{";
  bool first = true;
  for (const char* n : {"KidShirt", "KidTrousers", "KidPant", "KidArm", "KidShoe", "KidHair", "Face0", "Face1", "Face2", "Face3",
                        "Face4", "RedShirt", "RedTrousers", "RedArm", "RedArmR", "RedPant", "BlueShirt", "BlueTrousers",
                        "BlueArm", "RedShoe", "BlueShoe", "HairA_F", "HairA_B"}) {
    s += std::string(first ? "" : ", ") + "\"" + n + R"(": {"shape": "box", "size": [0.4, 0.5], "fill": "#FF8800"})";
    first = false;
  }
  return s + "}";
}

class Characters : public GameFixture {
 public:
  // Prepares what is common to these tests. The garments and accessories are written as templates
  // because the character makes them by path: an old outfit that drops, a default hat, an
  // accessory from the save record.
  Characters() {
    SoundFlag::Set(true);
    // Scenes and templates name this component by its type string, so it has to be registered
    // before the first one that uses it is loaded.
    ComponentRegistry::Register<MsgProp>();
    MsgProp::s_lines = &m_lines;
    WriteFile("sprites/sprites.json", SpriteTableJson());
    AddSystems();
    WriteTemplate("Prefabs/Clothes/Outfit_Red", Outfit("Outfit_Red", k_Red));
    WriteTemplate("Prefabs/Clothes/Outfit_Blue", Outfit("Outfit_Blue", k_Blue));
    WriteTemplate("Prefabs/Shoes/Shoes_Red", ShoePair("Shoes_Red", "RedShoe"));
    WriteTemplate("Prefabs/Shoes/Shoes_Blue", ShoePair("Shoes_Blue", "BlueShoe"));
    for (const char* hat : {"Hat_Cap", "Hat_Straw"})
      WriteTemplate(std::string("Prefabs/Hats/") + hat, Thing(hat, "HatObj", std::string(R"(, "m_pathPrefab": "Prefabs/Hats/)") + hat + "\""));
    WriteTemplate("Prefabs/Glasses/Glasses_Sun", Thing("Glasses_Sun", "GlassesObj", R"(, "m_pathPrefab": "Prefabs/Glasses/Glasses_Sun")"));
    WriteTemplate("Prefabs/FaceMask/Cream",
                  Thing("Cream", "GlassesObj", R"(, "isFaceMask": true, "m_pathPrefab": "Prefabs/FaceMask/Cream")"));
    // Both masks carry the same quest number, so only their names can make the difference in the
    // quest test.
    WriteTemplate("Prefabs/Masks/mask_4", Thing("mask_4", "MaskObj", R"(, "m_questIdentity": 7, "m_pathPrefab": "Prefabs/Masks/mask_4")"));
    WriteTemplate("Prefabs/Masks/Mask_Cat", Thing("Mask_Cat", "MaskObj", R"(, "m_questIdentity": 7, "m_pathPrefab": "Prefabs/Masks/Mask_Cat")"));
  }
  ~Characters() override {
    // The log is a member of this fixture and is about to go, so the shared pointer is cleared
    // first.
    MsgProp::s_lines = nullptr;
    // The expression is shared by every character of the run: the next test starts from 0.
    ItemLock::SetQuery({});
    // The query was cleared just above because a locked character refuses a new expression, and
    // the reset to 0 would then be lost.
    if (GameObject* kid = Named("Kid"))
      if (CharacterObj* c = kid->GetComponent<CharacterObj>()) c->SetEmojiState(0);
    ItemLock::SetQuery({});
    // FakeBar is a local of the test that sets it, so the global pointer must not outlive that
    // test. The quest reporter is cleared for the same reason, as it holds a reference to a local
    // list.
    CharacterBar::Set(nullptr);
    SetQuestReporter({});
    SoundFlag::Set(true);
  }

  // Called by the constructor and again after a restart, since a new engine starts without
  // systems. Both calls use the same data folder, and that is how a restarted game finds what the
  // earlier one saved.
  void AddSystems() {
    GetEngine().AddSystem(std::make_unique<AnimationSystem>());
    GetEngine().AddSystem(std::make_unique<RenderSystem>());
    GetEngine().AddSystem(std::make_unique<SaveSystem>((Dir() / "data").string()));
    AudioOptions audio;
    // No device is opened, yet the tests can still ask which sounds are playing.
    audio.backend = AudioBackend::Silent;
    audio.soundsDir = std::string(PLAYTOWN_ASSETS_DIR) + "/sounds";
    GetEngine().AddSystem(std::make_unique<AudioSystem>(audio));
  }
  // Quits the game and starts it again on the same folders.
  void Restart() {
    // The old engine's objects are gone after this, so pointers taken before are no longer usable.
    // Tests copy the names they need, then load the room again and look the objects up afresh.
    RestartEngine();
    AddSystems();
  }

  // A room with a camera, the touch dispatcher, a floor band (y -4 .. -2, x -15 .. 15), the sound
  // and object-list managers, the elements root and `objects`; two frames run.
  void Room(std::initializer_list<std::string> objects, const std::string& name = "Room1") {
    // The room's own objects come first and those of the test after them. The name matters when a
    // test loads several rooms: what a room remembers about taken or created objects is kept by
    // room, so a fresh name starts without such records.
    std::vector<std::string> all{MainCamera(),
                                 R"({"name": "Touch", "components": [{"type": "TouchEventManager"}]})",
                                 R"({"name": "Floor", "layer": "Floor", "position": [0, -2, 0], "components": [
                                    {"type": "BoxCollider2D", "size": [30, 2], "offset": [0, -1]},
                                    {"type": "FloorSurface", "_alignableLeft": true, "_alignableRight": true}]})",
                                 R"({"name": "Audio", "components": [{"type": "AudioManager"}]})",
                                 R"({"name": "ObjectSaveMgr", "components": [{"type": "ObjectSaveMgr"}]})",
                                 R"({"name": "--- ELEMENTs ---"})"};
    all.insert(all.end(), objects.begin(), objects.end());
    std::string s = R"({"objects": [)";
    for (size_t i = 0; i < all.size(); ++i) s += (i ? ", " : "") + all[i];
    // A failed ASSERT leaves only this helper, not the test that called it, so the log lines are
    // printed here where the cause is.
    ASSERT_TRUE(LoadScene(name, s + "]}")) << log::LastLines();
    Frames(2);
  }
  // World positions are turned into screen positions at each call, so tests can speak in room
  // units whatever the camera shows.
  void Move(glm::vec2 world) {
    const glm::vec2 s = Screen(world);
    FrameWith([&](Input& in) { in.FingerMove(0, s); });
  }
  // Moves the finger along a straight line in equal steps. From (4, -2.7) to (0, -0.6) in four
  // steps it goes by (-1, 0.525) each time, first to (3, -2.175). The last step already reaches
  // the goal, so the release adds no movement.
  void Carry(glm::vec2 from, glm::vec2 to, int steps = 4) {
    Down(from);
    for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (float(i) / float(steps)));
    Up(to);
  }
  // Makes `name` the drag system's selection, as a touch and release of it would.
  void Select(const std::string& name) {
    // Goes straight to the drag component, without a finger, and releases at once: the object
    // stays selected but is not being dragged.
    DragStuff* d = Named(name)->GetComponent<DragStuff>();
    d->OnTouch();
    d->OnRelease();
  }

  // Does not check for null, so the character must exist. Handler() and Skel() build on it, and so
  // do most checks on the rig.
  CharacterObj* C(const std::string& name = "Kid") { return Named(name)->GetComponent<CharacterObj>(); }
  CharacterAnimHandler* Handler(const std::string& name = "Kid") { return C(name)->GetAnimHandler(); }
  SkeletonAnimation* Skel(const std::string& name = "Kid") { return Handler(name)->GetSkeletonAnimation(); }
  // The sprite the named slot shows now ("" for nothing).
  std::string Shows(const std::string& slot, const std::string& name = "Kid") {
    // The answer is empty both for a slot the rig does not have and for one that shows nothing, so
    // a misspelt slot name looks like a bare slot.
    Skeleton& sk = Skel(name)->GetSkeleton();
    const int i = sk.Data().FindSlotIndex(slot);
    if (i < 0 || !sk.Slots()[size_t(i)].attachment) return "";
    return sk.Slots()[size_t(i)].attachment->Sprite();
  }
  // Gives the attachment's name rather than its sprite. Clothes are checked by sprite, while an
  // expression is a choice between attachments and is told by name.
  std::string ShowsName(const std::string& slot, const std::string& name = "Kid") {
    Skeleton& sk = Skel(name)->GetSkeleton();
    const int i = sk.Data().FindSlotIndex(slot);
    return i < 0 ? "" : sk.Slots()[size_t(i)].attachmentName;
  }
  GroupSortingOrder* Order(const std::string& name) { return Named(name)->GetComponent<GroupSortingOrder>(); }
  // Empty for an object at the top of the scene, which is how the tests see that something let go
  // is back in the room.
  std::string ParentOf(GameObject* go) {
    Transform* p = go->GetTransform().Parent();
    return p ? p->GetGameObject()->Name() : "";
  }
  // Reads the character's record straight from the save store, under the character's name. Without
  // a record it gives the default one, with nothing saved.
  Save Saved(const std::string& name = "Kid") {
    return SaveSystem::Current()->Load(name, "Deleteable/CharacterState.save", Save{});
  }
  // Must run before Room(), because the character reads its record when it starts.
  void PreSave(const Save& s, const std::string& name = "Kid") {
    SaveSystem::Current()->Save(name, s, "Deleteable/CharacterState.save");
  }
  AudioManager* Audio() { return AudioManager::GetInstance(); }
  // The first object whose name starts with `prefix`, or nullptr.
  GameObject* Starting(const std::string& prefix) {
    for (GameObject* go : GetEngine().AllObjects())
      if (go->Name().rfind(prefix, 0) == 0) return go;
    return nullptr;
  }
  // Counts exact lines since the test began. The log is not cleared on the way, so a test with
  // several rounds has to compare with the count from before.
  int Count(const std::string& line) const { return int(std::count(m_lines.begin(), m_lines.end(), line)); }

  std::vector<std::string> m_lines;
};

// State ------------------------------------------------------------------------------------------

TEST_F(Characters, HoldingStatesFollowTheHandsUnlessAPriorityStateHolds) {
  Room({Kid(), Prop("Cup", 13, {5, -3}), Prop("Ball", 8, {7, -3})});
  CharacterObj* c = C();
  GameObject* cup = Named("Cup");
  GameObject* ball = Named("Ball");
  struct Row {
    S before;
    bool left, right;
    S after;
  };
  // The free states, None, Idle and the holding ones, are worked out anew from the hands: PickUpL
  // with only the right hand full becomes PickUpR. Sitting, sleeping, being dragged and dancing
  // take priority and stay whatever the hands hold.
  const Row rows[] = {
      {S::None, false, false, S::None},           {S::None, true, false, S::PickUpL},
      {S::None, false, true, S::PickUpR},          {S::None, true, true, S::PickUpL_R},
      {S::PickUpL_R, false, false, S::None},      {S::PickUpL, false, true, S::PickUpR},
      {S::Idle, true, false, S::PickUpL},          {S::Idle, false, false, S::None},
      {S::Sit, true, true, S::Sit},                {S::SleepR, true, false, S::SleepR},
      {S::SleepL, false, true, S::SleepL},         {S::DraggedLeft, true, false, S::DraggedLeft},
      {S::DraggedRight, true, true, S::DraggedRight}, {S::DraggedUp, false, true, S::DraggedUp},
      {S::DraggedDown, true, false, S::DraggedDown}, {S::Dancing, true, true, S::Dancing},
  };
  for (const Row& r : rows) {
    // Passing through Idle first makes Idle the previous state in each row. If the frame's
    // derivation went through the setter, it would move the row's own starting state into that
    // place.
    c->SetCharacterState(S::Idle);
    c->SetCharacterState(r.before);
    // The hand slots are filled directly, because the normal pick-up would refuse some rows, such
    // as a sleeping character with a cup.
    c->SetPickUpObjectL(r.left ? cup : nullptr);
    c->SetPickUpObjectR(r.right ? ball : nullptr);
    Frames(1);
    const std::string row = std::string(StateName(r.before)) + (r.left ? " L" : "") + (r.right ? " R" : "");
    EXPECT_EQ(c->GetCharacterState(), r.after) << row;
    EXPECT_EQ(c->GetPreviousCharacterState(), S::Idle) << row << ": the derivation is a plain assignment";
  }
}

TEST_F(Characters, DragVectorGivesTheMovingStateAndADiagonalGivesNone) {
  struct Row {
    glm::vec2 v;
    S state;
  };
  // The larger part of the vector decides: (1, 0.5) is mostly sideways and gives right, (0.2, -1)
  // gives down. When both parts are equal, as in (1, 1) or (0, 0), there is no direction and so no
  // moving state.
  for (const Row& r : {Row{{1, 0.5f}, S::DraggedRight}, Row{{-1, 0.5f}, S::DraggedLeft}, Row{{0.2f, 1}, S::DraggedUp},
                       Row{{0.2f, -1}, S::DraggedDown}, Row{{1, 1}, S::None}, Row{{-1, 1}, S::None}, Row{{0, 0}, S::None}})
    EXPECT_EQ(CharacterObj::StateFromDrag(r.v), r.state) << r.v.x << ", " << r.v.y;
}

TEST_F(Characters, DraggingTheCharacterSetsItsStateAndTheReleaseStandsItUp) {
  Room({Kid()});
  CharacterObj* c = C();
  // The body box reaches from the feet at -1.5 up to 0.9, so this touches the character itself,
  // clear of its face.
  Down({0, -0.5f});
  Frames(1);
  EXPECT_TRUE(c->IsTouching());
  EXPECT_EQ(c->GetCharacterState(), S::None) << "the finger has not moved";
  Move({2, -0.4f});
  EXPECT_EQ(c->GetCharacterState(), S::DraggedRight);
  Frames(1);
  EXPECT_EQ(Skel()->AnimationName(), "move_right");
  // Five moves of 0.5 straight down, from -0.9 to -2.9 at x 2, turn the dragging state from right
  // to down.
  for (int i = 1; i <= 5; ++i) Move({2, -0.4f - 0.5f * float(i)});
  EXPECT_EQ(c->GetCharacterState(), S::DraggedDown);
  // Let go exactly where the last move ended, so the release brings no new direction and the
  // previous state is the one from the drag.
  Up({2, -2.9f});
  EXPECT_FALSE(c->IsTouching());
  EXPECT_EQ(c->GetCharacterState(), S::None);
  EXPECT_EQ(c->GetPreviousCharacterState(), S::DraggedDown);
  EXPECT_NEAR(c->GetPosition().x, 2.0f, 1e-3f) << "the position in the room is remembered at the release";
}

TEST_F(Characters, SleepLaysTheBodyDownWithTheSleepSoundAndAnyReleaseStopsIt) {
  Room({Kid(), Kid(KidSpec().Name("Other").At({5, -1.5f}))});
  CharacterObj* c = C();
  auto* body = Named("Kid")->GetComponent<BoxCollider2D>();
  // Lying down swaps the sides of the body box, from 1 by 2.4 to 2.4 by 1, and starts the sleep
  // sound. Leaving the sleeping state, here for Sit, swaps them back.
  c->SetCharacterState(S::SleepR);
  EXPECT_EQ(body->Size(), glm::vec2(2.4f, 1.0f));
  EXPECT_TRUE(Audio()->IsPlaying(Sounds::All_sleep));
  EXPECT_TRUE(c->isGoingtoSleep());
  // The other character was never asleep, yet its release silences the shared sound. The sleeper's
  // own state is untouched by it.
  C("Other")->Despatch(EMsgType::Release);
  EXPECT_FALSE(Audio()->IsPlaying(Sounds::All_sleep)) << "the sound is shared: any release stops it";
  EXPECT_EQ(c->GetCharacterState(), S::SleepR);
  c->SetCharacterState(S::Sit);
  EXPECT_EQ(body->Size(), glm::vec2(1.0f, 2.4f));
}

// Animation ----------------------------------------------------------------------------------------

TEST_F(Characters, AnimationStartRules) {
  Room({Kid()});
  CharacterAnimHandler* h = Handler();
  AnimationState& anim = Skel()->GetAnimationState();
  struct Row {
    std::string current;  // "" : track 0 empty
    S state;
    std::string started;  // "" : no call
    bool loop;
  };
  // In short: None starts the standing loop unless a resting pose is already playing; the dragging
  // states start their animation anew at each call, without a loop; the other states start theirs
  // only when it is not the current one. Idle and a value outside the enum start nothing, even on
  // an empty track.
  const Row rows[] = {
      {"", S::None, "stand", true},
      {"stand", S::None, "", false},
      {"sit", S::None, "", false},
      // The lying poses are named by side; both count as the lying pose a release keeps.
      {"to_sleep_right", S::None, "", false},
      {"to_sleep_left", S::None, "", false},
      {"move_left", S::None, "stand", true},
      {"hand", S::None, "stand", true},
      {"move_left", S::DraggedLeft, "move_left", false},
      {"", S::DraggedRight, "move_right", false},
      {"stand", S::DraggedUp, "move_up", false},
      {"move_down", S::DraggedDown, "move_down", false},
      {"sit", S::Sit, "", false},
      {"stand", S::Sit, "sit", true},
      {"", S::Sit, "sit", true},
      {"to_sleep_right", S::SleepR, "", false},
      {"sit", S::SleepR, "to_sleep_right", true},
      {"to_sleep_right", S::SleepL, "to_sleep_left", true},
      {"stand", S::PickUpL, "hand_left", true},
      {"hand_right", S::PickUpR, "", false},
      {"hand_left", S::PickUpL_R, "hand", true},
      {"stand", S::Dancing, "dance", true},
      {"dance", S::Dancing, "", false},
      {"sit", S::Idle, "", false},
      {"", S::Idle, "", false},
      {"stand", static_cast<S>(99), "", false},
  };
  for (const Row& r : rows) {
    if (r.current.empty()) anim.ClearTrack(0);
    else anim.SetAnimation(0, r.current, true);
    // The entry itself is compared, not its name. Starting "move_left" over "move_left" makes a
    // new entry with the same name, and only the pointer shows that the call was made.
    const std::shared_ptr<TrackEntry> before = anim.GetCurrent(0);
    h->AnimationUpdate(r.state);
    const std::shared_ptr<TrackEntry> after = anim.GetCurrent(0);
    const std::string row = "'" + r.current + "' + " + std::string(StateName(r.state));
    // An empty name in the table means the playing entry must be left alone, including the case of
    // no entry at all.
    if (r.started.empty()) {
      EXPECT_EQ(after, before) << row << ": no call";
      continue;
    }
    ASSERT_NE(after, nullptr) << row;
    EXPECT_NE(after, before) << row << ": started anew";
    EXPECT_EQ(after->AnimationName(), r.started) << row;
    EXPECT_EQ(after->Loop(), r.loop) << row;
    if (before) {
      // The speed is read from the entry that was playing before. Being dragged down sets 5.1 on
      // that one, and the newly started entry is not what is measured.
      EXPECT_FLOAT_EQ(before->TimeScale(), r.state == S::DraggedDown ? 5.1f : 1.0f) << row;
    }
  }
}

TEST_F(Characters, IdleLeavesThePlayingAnimationAloneFrameAfterFrame) {
  Room({Kid()});
  CharacterObj* c = C();
  c->SetCharacterState(S::Sit);
  Frames(2);
  ASSERT_EQ(Skel()->AnimationName(), "sit");
  const auto entry = Skel()->GetAnimationState().GetCurrent(0);
  // The handler is called directly, because the character itself would turn Idle into None or a
  // holding state in its next frame.
  Handler()->AnimationUpdate(S::Idle);
  EXPECT_EQ(Skel()->GetAnimationState().GetCurrent(0), entry);
}

// Dressing --------------------------------------------------------------------------------------------

TEST_F(Characters, DressingTheSkeleton) {
  struct Row {
    const char* what;
    std::set<std::string> without;  // template attachments the rig lacks
    std::string outfit;             // "" : no outfit given
    bool shoes;
    bool accepted;
    std::map<std::string, std::string> shows;  // slot -> sprite after the change
  };
  // The shirt template is the one piece the change cannot do without. The rows also check that
  // shoes given after an outfit do not undo it, and that a refused outfit leaves the arms and
  // trousers as they were.
  const Row rows[] = {
      {"outfit then shoes keeps both", {}, k_Red, true, true,
       {{"Shirt", "RedShirt"}, {"TrousersL", "RedTrousers"}, {"TrousersR", "RedTrousers"}, {"ArmL", "RedArm"},
        {"ArmR", "RedArmR"}, {"ShoeL", "RedShoe"}, {"ShoeR", "RedShoe"}, {"HairF", "KidHair"}}},
      {"no right sleeve: the left one on both arms", {}, k_Blue, false, true,
       {{"Shirt", "BlueShirt"}, {"ArmL", "BlueArm"}, {"ArmR", "BlueArm"}, {"ShoeL", "KidShoe"}}},
      {"optional pieces the rig lacks are skipped", {"ArmR/armR", "TrousersL/pantL", "TrousersR/pantR", "TrousersL/trousersL"},
       k_Red, false, true, {{"Shirt", "RedShirt"}, {"TrousersR", "RedTrousers"}, {"ArmL", "RedArm"}}},
      {"no shirt template: refused", {"Shirt/shirt"}, k_Red, false, false,
       {{"ArmL", "KidArm"}, {"TrousersR", "KidTrousers"}}},
      {"shoes alone", {}, "", true, true, {{"ShoeL", "RedShoe"}, {"Shirt", "KidShirt"}}},
  };
  for (const Row& r : rows) {
    // Each row loads the room again, so it starts from an undressed rig with just the attachments
    // that row allows.
    Room({Kid(KidSpec().WithRig(Rig(r.without)))});
    CharacterAnimHandler* h = Handler();
    // Cleared after the room has loaded, so the count at the end holds only messages from the
    // dressing.
    log::ClearCaptured();
    if (!r.outfit.empty()) {
      Clothes clothes;
      const nlohmann::json j = nlohmann::json::parse(r.outfit);
      // A key the record lacks gives an empty name. For the blue outfit HandR stays empty, and
      // that makes the handler use the left sleeve for the right arm.
      clothes.Shirt = j.value("Shirt", "");
      clothes.Trousers = j.value("Trousers", "");
      clothes.Hand = j.value("Hand", "");
      clothes.HandR = j.value("HandR", "");
      clothes.Pant = j.value("Pant", "");
      EXPECT_EQ(h->ChangeClothers(clothes), r.accepted) << r.what;
      // An accepted change puts the rig on a skin called "clothers", and shoes on one called
      // "shoes". A refused one keeps "default", which shows that it stopped before touching the
      // skin.
      EXPECT_EQ(Skel()->GetSkeleton().SkinName(), r.accepted ? "clothers" : "default") << r.what;
    }
    if (r.shoes) {
      EXPECT_TRUE(h->ChangeShoes(Shoes{"RedShoe"})) << r.what;
      EXPECT_EQ(Skel()->GetSkeleton().SkinName(), "shoes") << r.what;
    }
    for (const auto& [slot, sprite] : r.shows) EXPECT_EQ(Shows(slot), sprite) << r.what << ": " << slot;
    // Skipping an optional piece is not an error and must log none. Refusing the outfit logs
    // exactly one.
    EXPECT_EQ(log::ErrorCount(), r.accepted ? 0 : 1) << r.what << "\n" << log::LastLines();
  }
}

TEST_F(Characters, HairIsKeptThroughLaterOutfitsAndTheExpressionThroughTheSetupPose) {
  Room({Kid()});
  CharacterObj* c = C();
  // The number picks an entry from the character's hair list, which sets front and back together.
  // The list here has a single entry, so 0 is the one valid number and 4 below is out of range.
  c->ChangeHairModel(0);
  EXPECT_EQ(Shows("HairF"), "HairA_F");
  EXPECT_EQ(Shows("HairB"), "HairA_B");
  // Expressions are numbered 0 normal, 1 angry, 2 crying, 3 happy and 4 surprised. The second
  // argument keeps the voice silent.
  c->ChangeEmojiState(3, true);
  ASSERT_EQ(ShowsName("Face"), "happy");
  // A change of outfit puts the slots back to their setup pose, where the face is normal, so the
  // handler has to show the current expression again afterwards.
  Handler()->ChangeClothers(Outfitted("BlueShirt", "BlueArm"));
  EXPECT_EQ(Shows("HairF"), "HairA_F") << "the working skin keeps everything given before";
  EXPECT_EQ(ShowsName("Face"), "happy") << "a change of clothes keeps the expression";
  log::ClearCaptured();
  c->ChangeHairModel(4);
  EXPECT_EQ(Shows("HairF"), "HairA_F");
  EXPECT_EQ(log::WarningCount(), 1) << "an unknown hair model changes nothing";
}

// Hands -------------------------------------------------------------------------------------------------

TEST_F(Characters, WhatAHandTakes) {
  Room({Kid(), Kid(KidSpec().Name("Other").At({8, -1.5f}))});
  CharacterObj* c = C();
  struct Row {
    std::string what;
    int kind;
    std::function<void()> setup;
    bool taken;
  };
  // Each setup puts the character, or the thing, into the condition of its row, and is undone at
  // the end of the round. Sitting does not stop a hand from taking something; sleeping does.
  const std::vector<Row> rows = {
      {"a cup", 13, [] {}, true},
      {"a decoration", 8, [] {}, true},
      {"kind None", 0, [] {}, false},
      {"a character", 1, [] {}, false},
      {"a chair", 27, [] {}, false},
      {"a hammock", 29, [] {}, false},
      {"a blanket", 33, [] {}, false},
      {"a salon cape", 48, [] {}, false},
      {"a bandage", 58, [] {}, false},
      {"while asleep (right)", 13, [c] { c->SetCharacterState(S::SleepR); }, false},
      {"while asleep (left)", 13, [c] { c->SetCharacterState(S::SleepL); }, false},
      {"while seated", 13, [c] { c->SetCharacterState(S::Sit); }, true},
      {"from the bar", 13, [c] { c->SetPlaceOn(EPlaceOn::Inventory); }, false},
      {"while locked", 13, [] { ItemLock::SetQuery([](const GameObject& go) { return go.Name() == "Kid"; }); }, false},
      {"held by another character", 13, [this] { C("Other")->PickUpObjectL(Starting("Thing")); }, false},
  };
  // Each round uses a name of its own, so its messages cannot be mixed with those of the thing
  // before. The earlier ones are destroyed by then, which leaves one object for Starting("Thing")
  // to find.
  int n = 0;
  for (const Row& r : rows) {
    const std::string name = "Thing" + std::to_string(n++);
    WriteTemplate("Prefabs/Props/" + name, Prop(name, r.kind, {4, -3}));
    GameObject* thing = GetEngine().Instantiate("Prefabs/Props/" + name);
    ASSERT_NE(thing, nullptr);
    Frames(1);
    r.setup();
    // Taken after the setup, because in the last row the setup lets the other character pick the
    // thing up, and that already writes one PickUp line.
    const int before = Count(name + ":PickUp");
    c->PickUpObjectL(thing);
    EXPECT_EQ(c->GetPickUpObjectL() == thing, r.taken) << r.what;
    // The message goes out once for a thing that is taken, and not at all for one that is refused.
    EXPECT_EQ(Count(name + ":PickUp") - before, r.taken ? 1 : 0) << r.what;
    // Back to a free, standing character with an empty hand.
    if (c->GetPickUpObjectL()) c->PickDownObjectL(c->GetPickUpObjectL());
    if (C("Other")->GetPickUpObjectL()) C("Other")->PickDownObjectL(C("Other")->GetPickUpObjectL());
    ItemLock::SetQuery({});
    c->SetPlaceOn(EPlaceOn::Room1);
    c->SetCharacterState(S::None);
    Engine::Get().Destroy(thing);
  }
}

TEST_F(Characters, TakingAndLettingGoOfAHeldObject) {
  Room({Kid(), Prop("Cup", 13, {4, -3}), Prop("Book", 8, {6, -3})});
  CharacterObj* c = C();
  GameObject* cup = Named("Cup");
  // Lists the cup as made in play, so the test can see that picking it up does not strike it from
  // the room's list.
  ObjectSaveMgr::Instance()->AddCreatedObj("Cup", "Prefabs/Props/Cup");
  c->PickUpObjectL(cup);
  EXPECT_EQ(Count("Cup:PickUp"), 1);
  ASSERT_NE(cup->GetComponent<BoneFollower>(), nullptr);
  EXPECT_EQ(cup->GetComponent<BoneFollower>()->BoneName(), "handL");
  EXPECT_EQ(ParentOf(cup), "Kid");
  EXPECT_FALSE(cup->GetComponent<KeloGameObj>()->activeFall());
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated("Cup")) << "still the room's, which makes it again at a launch";
  Frames(1);
  // The bone's place is added to the feet: 0 - 0.6 = -0.6 across, and -1.5 + 0.8 = -0.7 up.
  EXPECT_NEAR(cup->GetTransform().Position().x, -0.6f, 1e-4f) << "on the left hand bone";
  EXPECT_NEAR(cup->GetTransform().Position().y, -0.7f, 1e-4f);
  EXPECT_EQ(c->GetCharacterState(), S::PickUpL);

  c->PickUpObjectL(Named("Book"));
  EXPECT_EQ(c->GetPickUpObjectL(), cup) << "a hand holds one object";
  c->PickUpObjectR(cup);
  EXPECT_EQ(c->GetPickUpObjectR(), nullptr) << "held already";

  // First the wrong hand, then the right hand with the wrong object. Both must do nothing, so a
  // stray call cannot empty a hand.
  c->PickDownObjectR(cup);
  c->PickDownObjectL(Named("Book"));
  EXPECT_EQ(Count("Cup:PickDown"), 0) << "only the hand holding it lets it go";
  EXPECT_EQ(Count("Book:PickDown"), 0) << "nothing to tell an object no hand holds";

  // The cup is tilted on purpose, since a follower may turn with its bone. Letting go has to set
  // it upright again, as the check on the angle below shows.
  cup->GetTransform().SetEulerAngles({0, 0, 30});
  c->PickDownObjectL(cup);
  EXPECT_EQ(Count("Cup:PickDown"), 1);
  EXPECT_EQ(c->GetPickUpObjectL(), nullptr);
  EXPECT_EQ(cup->GetComponent<BoneFollower>(), nullptr);
  EXPECT_EQ(ParentOf(cup), "");
  // Back at the top of the scene that is active now, not kept with the character.
  EXPECT_EQ(cup->GetScene(), GetEngine().ActiveScene());
  EXPECT_NEAR(cup->GetTransform().EulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(Characters, ACupLetGoOnAHandIsTakenAndDraggingItAwayLetsGo) {
  Room({Kid(), Prop("Cup", 13, {4, -3})});
  CharacterObj* c = C();
  // Held over the right hand for a few steps first: that hand holds nothing to let go of.
  Down({4, -2.7f});
  // The right hand trigger is centred on (0.6, -0.7) and reaches down to -0.95, so the finger at
  // -0.9 is inside it. As long as the finger holds the cup, the hand must neither take it nor tell
  // it to let go.
  Move({0.6f, -0.9f});
  Frames(3);
  EXPECT_EQ(Count("Cup:PickDown"), 0);
  EXPECT_EQ(c->GetPickUpObjectR(), nullptr);
  EXPECT_EQ(Named("Cup")->GetTransform().EulerAngles(), glm::vec3(0.0f));
  Move({-0.6f, -0.9f});
  Up({-0.6f, -0.9f});
  Frames(1);
  EXPECT_EQ(c->GetPickUpObjectL(), Named("Cup")) << "taken at the first physics step it stays there released";
  Frames(3);
  EXPECT_EQ(c->GetCharacterState(), S::PickUpL);
  EXPECT_EQ(ParentOf(Named("Cup")), "Kid");
  // Read again after the cup has been placed on the bone, because the next touch must land on the
  // middle of the box where it is now.
  const glm::vec2 held(Named("Cup")->GetTransform().Position());
  Down(held + glm::vec2(0, 0.3f));
  Frames(1);
  EXPECT_EQ(c->GetPickUpObjectL(), nullptr) << "dragging it makes the hand let go";
  EXPECT_EQ(Count("Cup:PickDown"), 1);
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsCreated("Cup")) << "the room's own cup again, not one made in play";
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsDestroyed("Cup"));
  Carry(held + glm::vec2(0, 0.3f), {5, -2.5f});
  // Leaves time for the cup to fall and come to rest before its parent and the character's state
  // are checked.
  Frames(40);
  EXPECT_EQ(ParentOf(Named("Cup")), "");
  EXPECT_EQ(c->GetCharacterState(), S::None);
}

TEST_F(Characters, OnlyTheSelectedObjectMayBeTakenOrPutOn) {
  Room({Kid(), Prop("Cup", 13, {4, -3}), Prop("Spoon", 18, {6, -3})});
  EXPECT_FALSE(CharacterObj::AttachIsGranted(Named("Cup"))) << "nothing selected yet";
  // There is one selection at a time, and it stays after the release. That lets a hand tell the
  // object the child just let go of from others that merely lie near it.
  Select("Cup");
  EXPECT_TRUE(CharacterObj::AttachIsGranted(Named("Cup")));
  EXPECT_FALSE(CharacterObj::AttachIsGranted(Named("Spoon")));
  EXPECT_FALSE(CharacterObj::AttachIsGranted(nullptr));
  // Selecting the character also ends the cup's selection, so both are refused: the one for being
  // a character, the other for no longer being selected.
  Select("Kid");
  EXPECT_FALSE(CharacterObj::AttachIsGranted(Named("Kid"))) << "a character is never taken";
  EXPECT_FALSE(CharacterObj::AttachIsGranted(Named("Cup")));
}

TEST_F(Characters, NothingIsTakenWhileAGarmentFalls) {
  Room({Kid(), Outfit("Outfit_Blue", k_Blue, {5, -3}), Prop("Cup", 13, {8, -3})});
  CharacterObj* c = C();
  // Passing the garment object makes this a change made in play: the old outfit is returned to the
  // room and starts to fall, and while it does the hands take nothing.
  ASSERT_TRUE(c->ChangeClothers(Outfitted("BlueShirt"), Named("Outfit_Blue")));
  ASSERT_TRUE(c->IsFallingObj());
  c->PickUpObjectR(Named("Cup"));
  EXPECT_EQ(c->GetPickUpObjectR(), nullptr);
  EXPECT_TRUE(c->AcceptsGarment(Named("Cup"), false)) << "garments are still taken meanwhile";
  Frames(30);
  EXPECT_FALSE(c->IsFallingObj());
  c->PickUpObjectR(Named("Cup"));
  EXPECT_EQ(c->GetPickUpObjectR(), Named("Cup"));
}

// Face accessories -----------------------------------------------------------------------------------------

TEST_F(Characters, AccessoriesGoOnTheirSlotsAndAreSavedAndTakenOff) {
  Room({Kid(), Thing("Hat_Cap", "HatObj", R"(, "m_pathPrefab": "Prefabs/Hats/Hat_Cap")", {4, -3}),
        Thing("Hat_Straw", "HatObj", R"(, "m_pathPrefab": "Prefabs/Hats/Hat_Straw")", {6, -3}),
        Thing("Glasses_Sun", "GlassesObj", R"(, "m_pathPrefab": "Prefabs/Glasses/Glasses_Sun")", {8, -3}),
        Thing("Cream", "GlassesObj", R"(, "isFaceMask": true, "m_pathPrefab": "Prefabs/FaceMask/Cream")", {10, -3})});
  CharacterObj* c = C();
  Frames(1);
  // Read before the hat goes on, so the hat's order can be checked against it. The worn hat is
  // drawn three steps above its wearer.
  const int order = Order("Kid")->GetCurrentSortingOrder();
  // The face trigger is centred on -1.5 + 2 = 0.5 and is 0.6 high, so it spans 0.2 to 0.8 and the
  // release at 0.3 lies inside it.
  Carry({4, -2.7f}, {0, 0.3f});
  Frames(1);
  EXPECT_EQ(c->GetCharacterHat(), Named("Hat_Cap")) << "let go on the face trigger";
  EXPECT_EQ(Named("Hat_Cap")->GetComponent<BoneFollower>()->BoneName(), "head");
  Frames(2);
  EXPECT_EQ(Order("Hat_Cap")->GetCurrentSortingOrder(), order + 3);
  EXPECT_EQ(Saved().hatName, "Prefabs/Hats/Hat_Cap");
  EXPECT_EQ(Saved().clothesName, "Prefabs/Clothes/Outfit_Red") << "the whole record is written";

  // Called directly, so it is the taken hat slot that turns the second hat away, not the place
  // where it was let go.
  c->AttachObjToCharacter(Named("Hat_Straw"), "");
  EXPECT_EQ(c->GetCharacterHat(), Named("Hat_Cap")) << "a second hat is ignored";
  EXPECT_EQ(Named("Hat_Straw")->GetComponent<BoneFollower>(), nullptr);

  // Dragging the hat off the face takes it off.
  const glm::vec2 hat(Named("Hat_Cap")->GetTransform().Position());
  Carry(hat + glm::vec2(0, 0.3f), {3, -2.5f});
  EXPECT_EQ(c->GetCharacterHat(), nullptr);
  EXPECT_EQ(Named("Hat_Cap")->GetComponent<BoneFollower>(), nullptr);
  // A marker is saved rather than nothing at all. An absent entry lets the template's default hat
  // come back at the next start, while "removed" keeps the head bare.
  EXPECT_EQ(Saved().hatName, "removed");

  c->RemoveFaceAttachObj(Named("Hat_Straw"));
  EXPECT_EQ(Saved().hatName, "removed") << "not the worn hat: nothing happens";

  c->AttachObjToCharacter(Named("Glasses_Sun"), "");
  EXPECT_EQ(c->GetCharaterGlasses(), Named("Glasses_Sun"));
  EXPECT_EQ(Saved().glassesName, "Prefabs/Glasses/Glasses_Sun");
  // Cream and glasses share one slot. The cream is refused while the glasses are worn and accepted
  // once they are off.
  c->AttachObjToCharacter(Named("Cream"), "");
  EXPECT_EQ(c->GetCharaterGlasses(), Named("Glasses_Sun")) << "no cream over glasses";

  c->RemoveFaceAttachObj(Named("Glasses_Sun"));
  c->AttachObjToCharacter(Named("Cream"), "");
  ASSERT_EQ(c->GetCharaterGlasses(), Named("Cream"));
  EXPECT_EQ(Saved().glassesName, "Prefabs/FaceMask/Cream");
  // Listed as made in play, like a cream from the jar. Taking it off must strike it from that
  // list, and must not enter it as destroyed either, since it never came with the room.
  ObjectSaveMgr::Instance()->AddCreatedObj("Cream", "Prefabs/FaceMask/Cream");
  c->RemoveFaceAttachObj(Named("Cream"));
  EXPECT_EQ(Named("Cream"), nullptr) << "a face cream taken off is used up";
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsCreated("Cream"));
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsDestroyed("Cream"));
  EXPECT_EQ(Saved().glassesName, "removed");
}

TEST_F(Characters, AMaskNamedMask4WithAQuestReportsItsGoal) {
  std::vector<int> reports;
  // The reporter is global and writes into this local list; the fixture's destructor takes it away
  // again.
  SetQuestReporter([&](EQuestId id, const glm::vec3&) { reports.push_back(int(id)); });
  Room({Kid(), Thing("mask_4", "MaskObj", R"(, "m_questIdentity": 7)", {4, -3}),
        Thing("Mask_Cat", "MaskObj", R"(, "m_questIdentity": 7)", {6, -3}),
        Kid(KidSpec().Name("Other").At({8, -1.5f}))});
  // This mask has the same quest number but another name, so nothing may be reported. The other
  // character wears it, which leaves the first one's mask slot free.
  C("Other")->AttachObjToCharacter(Named("Mask_Cat"), "");
  EXPECT_TRUE(reports.empty());
  C()->AttachObjToCharacter(Named("mask_4"), "");
  EXPECT_EQ(C()->GetCharaterMask(), Named("mask_4"));
  EXPECT_EQ(reports, std::vector<int>{7});
  // While worn, the mask is held at a forced drawing order instead of one worked out from its
  // place in the room.
  EXPECT_EQ(Order("mask_4")->IsForcedOrder(), true);
}

TEST_F(Characters, AccessoriesComeBackAtStart) {
  struct Row {
    std::string what;
    std::string defaultHat;  // the template's default ("" : none)
    std::string saved;       // the record's hatName
    std::string savedObject; // the record's hatObject
    std::string worn;        // the hat worn after the start ("" : none)
  };
  // A hat of the wearer's own carries the wearer's name, so two townspeople's sun hats never
  // share one room record; one put on in play comes back under the name it had.
  const Row rows[] = {
      {"default, nothing saved", "Prefabs/Hats/Hat_Cap", "", "", "Kid_Hat_Cap"},
      {"default taken off", "Prefabs/Hats/Hat_Cap", "removed", "", ""},
      {"default replaced, from an old record", "Prefabs/Hats/Hat_Cap", "Prefabs/Hats/Hat_Straw", "", "Kid_Hat_Straw"},
      {"default replaced", "Prefabs/Hats/Hat_Cap", "Prefabs/Hats/Hat_Straw", "Hat_Straw", "Hat_Straw"},
      {"no default, one put on", "", "Prefabs/Hats/Hat_Straw", "R4_Seller_Hat_Straw", "R4_Seller_Hat_Straw"},
      {"no default, nothing saved", "", "", "", ""},
      {"no default, removed", "", "removed", "", ""},
  };
  // The rows give the order of precedence: a saved hat wins over the template's default, "removed"
  // wins over the default as well, and the default is used only when nothing is saved.
  for (const Row& r : rows) {
    Save record = Record("Prefabs/Clothes/Outfit_Red", "Prefabs/Shoes/Shoes_Red", r.saved);
    record.hatObject = r.savedObject;
    // Replaces the record left by the row before, and has to be in place before the room starts
    // the character.
    PreSave(record);
    Room({Kid(KidSpec().Fields(r.defaultHat.empty() ? "" : R"(, "characterHat": ")" + r.defaultHat + "\""))});
    GameObject* hat = C()->GetCharacterHat();
    EXPECT_EQ(hat ? hat->Name() : "", r.worn) << r.what;
    if (hat) {
      EXPECT_EQ(ParentOf(hat), "Kid") << r.what;
      EXPECT_EQ(hat->GetComponent<BoneFollower>()->BoneName(), "head") << r.what;
    }
  }
}

TEST_F(Characters, ASavedOutfitIsShownAtStartAndAMissingOneLeavesTheDefault) {
  // The blue outfit has a template and these shoes have none, so one start shows both outcomes.
  // The failing shoes must not keep the outfit from being shown.
  PreSave(Record("Prefabs/Clothes/Outfit_Blue", "Prefabs/Shoes/Shoes_Gone"));
  Room({Kid()});
  EXPECT_EQ(Shows("Shirt"), "BlueShirt");
  EXPECT_EQ(C()->GetClothesName(), "Prefabs/Clothes/Outfit_Blue");
  EXPECT_EQ(Shows("ShoeL"), "KidShoe") << "the saved shoes have no template";
  EXPECT_EQ(C()->GetShoeName(), "Prefabs/Shoes/Shoes_Red") << "the name follows what is shown";
  EXPECT_EQ(Starting("Outfit_Blue"), nullptr) << "the temporary instance is gone";
  EXPECT_EQ(Named("Outfit_Blue_tmp"), nullptr);
}

// Outfits and the returned garment's fall ----------------------------------------------------------------------

TEST_F(Characters, AnOutfitLetGoOnTheZoneIsPutOnAndTheOldOneFallsBelow) {
  Room({Kid(), Outfit("Outfit_Blue", k_Blue, {4, -3})});
  CharacterObj* c = C();
  // The outfit zone is centred on y -1.5 + 1.2 = -0.3 and spans -0.6 to 0, with x from -0.4 to
  // 0.4. The finger ends on its lower edge and the garment's box reaches into it.
  Carry({4, -2.7f}, {0, -0.6f});
  Frames(1);
  EXPECT_EQ(Named("Outfit_Blue"), nullptr) << "the offered garment is gone";
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsDestroyed("Outfit_Blue")) << "it came with the room";
  EXPECT_EQ(Shows("Shirt"), "BlueShirt");
  EXPECT_EQ(c->GetClothesName(), "Prefabs/Clothes/Outfit_Blue");
  EXPECT_EQ(Saved().clothesName, "Prefabs/Clothes/Outfit_Blue");
  EXPECT_TRUE(Audio()->IsPlaying(Sounds::Effect_change2));
  // The old outfit is made from its template under a new name and listed as created, so the room
  // can make it again at the next load.
  GameObject* old = Starting("Outfit_Red_created_");
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(ObjectSaveMgr::Instance()->IsCreated(old->Name()));
  EXPECT_TRUE(c->IsFallingObj());
  // The garment keeps a forced drawing order during the fall, and it has to be given up on
  // landing. One that stayed would no longer be sorted among the things on the floor.
  EXPECT_TRUE(Order(old->Name())->IsForcedOrder());
  Frames(30);
  EXPECT_FALSE(c->IsFallingObj());
  // The character stands at -1.5, so 2 below is -3.5, inside the floor band from -4 to -2.
  EXPECT_NEAR(old->GetTransform().Position().y, -3.5f, 1e-4f) << "two below the character, on the floor";
  EXPECT_FALSE(Order(old->Name())->IsForcedOrder());
  EXPECT_TRUE(c->AllowPickUp(old));
  // Taking the returned garment off the floor and throwing it away does not list it as destroyed.
  ObjectSaveMgr::RemoveFromRoom(old);
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsDestroyed(old->Name()));
}

TEST_F(Characters, ADraggedGarmentIsNotTakenAndALockedCharacterRefusesOne) {
  Room({Kid(), Outfit("Outfit_Blue", k_Blue, {4, -3}), ShoePair("Shoes_Blue", "BlueShoe", {6, -3})});
  Down({4, -2.7f});
  // The same path as Carry(), but without the release, so the garment hovers over the outfit zone
  // under the finger.
  for (int i = 1; i <= 4; ++i) Move(glm::vec2(4, -2.7f) + (glm::vec2(0, -0.6f) - glm::vec2(4, -2.7f)) * (float(i) / 4));
  Frames(3);
  EXPECT_NE(Named("Outfit_Blue"), nullptr) << "not taken while the finger still holds it";
  // Locked while the garment is still held, so the refusal is decided at the moment of the
  // release.
  ItemLock::SetQuery([](const GameObject& go) { return go.Name() == "Kid"; });
  Up({0, -0.6f});
  Frames(40);
  ASSERT_NE(Named("Outfit_Blue"), nullptr) << "refused by the locked character";
  EXPECT_GT(Named("Outfit_Blue")->GetTransform().Position().y, -4.0f) << "left in sight, not moved away";
  EXPECT_EQ(Shows("Shirt"), "KidShirt");
  EXPECT_EQ(Starting("Outfit_Red_created_"), nullptr);
  // The shoes zone is centred on -1.5 + 0.1 = -1.4 and spans -1.55 to -1.25, so the finger at -1.5
  // is inside it.
  Carry({6, -2.7f}, {0, -1.5f});
  Frames(40);
  ASSERT_NE(Named("Shoes_Blue"), nullptr) << "shoes are refused the same way";
  EXPECT_GT(Named("Shoes_Blue")->GetTransform().Position().y, -4.0f);
  EXPECT_EQ(Shows("ShoeR"), "KidShoe");
  ItemLock::SetQuery({});
  // The refused shoes have fallen since, so their place is read again before the second try, which
  // has to succeed now that the lock is gone.
  const glm::vec2 shoes(Named("Shoes_Blue")->GetTransform().Position());
  Carry(shoes + glm::vec2(0, 0.1f), {0, -1.5f});
  Frames(1);
  EXPECT_EQ(Named("Shoes_Blue"), nullptr);
  EXPECT_EQ(Shows("ShoeR"), "BlueShoe");
  EXPECT_EQ(C()->GetShoeName(), "Prefabs/Shoes/Shoes_Blue");
  GameObject* old = Starting("Shoes_Red_created_");
  ASSERT_NE(old, nullptr);
  Frames(30);
  EXPECT_NEAR(old->GetTransform().Position().y, -3.5f, 1e-3f) << "1.8 below the character, then 0.2 lower";
}

TEST_F(Characters, TheFatesOfAFallingGarment) {
  struct Row {
    std::string what;
    glm::vec2 kid;
    // Gets the fixture and the falling garment and does one thing to them in mid-fall. Whatever it
    // does, the character must afterwards be free to take things again.
    std::function<void(Characters&, GameObject*)> during;  // run the frame after the change
    bool gone;
    // Not a number means that the resting height is left unchecked, which suits the rows where the
    // finger, a removal or a hidden character decides the outcome.
    float restY = std::nanf("");  // where it ends, when that is the point
  };
  // The floor ends at x 15, so a character at 20 has nothing below it and its old outfit ends at
  // the height where it was made, -1.5. Over the floor it ends at -1.5 - 2 = -3.5.
  const std::vector<Row> rows = {
      {"lands on the floor", {0, -1.5f}, [](Characters&, GameObject*) {}, false, -3.5f},
      {"no floor below: dropped by a forced release, rests where made", {20, -1.5f}, [](Characters&, GameObject*) {}, false, -1.5f},
      {"picked up by the child", {0, -1.5f},
       [](Characters& t, GameObject* g) { t.Down(glm::vec2(g->GetTransform().Position()) + glm::vec2(0, 0.3f)); }, false},
      {"thrown away", {0, -1.5f}, [](Characters&, GameObject* g) { ObjectSaveMgr::RemoveFromRoom(g); }, true},
      {"character hidden", {0, -1.5f}, [](Characters& t, GameObject*) { t.Named("Kid")->SetActive(false); }, false},
  };
  int n = 0;
  for (const Row& r : rows) {
    // A room of its own each time (the room remembers that its outfit was taken), and a
    // character in its default outfit.
    PreSave(Save{});
    Room({Kid(KidSpec().At(r.kid)), Outfit("Outfit_Blue", k_Blue, {4, -3})}, "Fate" + std::to_string(n++));
    CharacterObj* c = C();
    ASSERT_TRUE(c->ChangeClothers(Outfitted("BlueShirt"), Named("Outfit_Blue"))) << r.what;
    GameObject* old = Starting("Outfit_Red_created_");
    ASSERT_NE(old, nullptr) << r.what;
    // The reference turns empty when the garment is destroyed, so it can be tested after the fall.
    // The plain pointer is used later only in the rows with a resting height, where the garment
    // survives.
    const Ref<GameObject> ref(old);
    const std::string name = old->Name();
    Frames(1);
    EXPECT_TRUE(c->IsFallingObj()) << r.what;
    r.during(*this, old);
    // One frame for the change to be noticed, then sixty for the fall to end.
    Frames(1);
    Frames(60);
    EXPECT_FALSE(c->IsFallingObj()) << r.what << ": pick-ups allowed again";
    EXPECT_EQ(!ref, r.gone) << r.what;
    if (GameObject* g = ref.Get()) {
      GroupSortingOrder* order = g->GetComponent<GroupSortingOrder>();
      // In the row where the child picks the garment up, the finger still holds it here. Its order
      // may then be forced, but it has to be the pick-up order and not the one left from the fall.
      const bool held = g->GetComponent<DragStuff>()->GetDragg();
      EXPECT_EQ(order->IsForcedOrder(), held) << r.what << ": only the finger's pick-up order remains";
      if (held) {
        EXPECT_EQ(order->GetCurrentSortingOrder(), GroupSortingOrder::SORTING_ORDER_PICKUP) << r.what;
      }
    }
    if (!r.gone) {
      EXPECT_TRUE(c->AllowPickUp(ref.Get())) << r.what;
    }
    if (!std::isnan(r.restY)) {
      EXPECT_NEAR(old->GetTransform().Position().y, r.restY, 1e-3f) << r.what;
      EXPECT_EQ(old->GetComponent<DragStuff>()->GetState(), DragStuff::EState::Idle) << r.what;
    }
    // Lifts the finger away from the character, so the next row does not begin with a touch still
    // going on.
    if (ref && ref->GetComponent<DragStuff>()->GetDragg()) Up({-5, 0});
  }
}

TEST_F(Characters, AGarmentThatNeverSettlesStopsBlockingAfterTheTimeLimit) {
  // Its drag falls at a crawl: the watch gives up after three seconds.
  WriteTemplate("Prefabs/Clothes/Outfit_Slow",
                Thing("Outfit_Slow", "ClothesObj", R"(, "m_pathPrefab": "Prefabs/Clothes/Outfit_Slow", "clothes": {"Shirt": "RedShirt"})",
                      {0, 0}, R"(, "m_fallingSpeed": 0.01)"));
  // The character stands at y 4, far above the floor, and its old outfit falls at 0.01, so it
  // cannot land within the test.
  Room({Kid(KidSpec().At({0, 4}).Fields(R"(, "currentClothes": "Prefabs/Clothes/Outfit_Slow")")), Outfit("Outfit_Blue", k_Blue, {4, -3})});
  CharacterObj* c = C();
  ASSERT_TRUE(c->ChangeClothers(Outfitted("BlueShirt"), Named("Outfit_Blue")));
  GameObject* old = Starting("Outfit_Slow_created_");
  ASSERT_NE(old, nullptr);
  // The limit has to fall between the two checks, at 170 and at 190 frames. At 60 frames a second,
  // three seconds are 180.
  Frames(170);
  // Still falling, so it is the time limit and not a landing that ends the block on the hands soon
  // after.
  EXPECT_EQ(old->GetComponent<DragStuff>()->GetState(), DragStuff::EState::Falling);
  EXPECT_TRUE(c->IsFallingObj());
  Frames(20);
  EXPECT_FALSE(c->IsFallingObj());
}

TEST_F(Characters, AMissingOldGarmentTemplateStillChangesTheOutfit) {
  // The current outfit names a path without a template. Nothing can be made to fall, but the new
  // outfit goes on all the same and the hands are not blocked.
  Room({Kid(KidSpec().Fields(R"(, "currentClothes": "Prefabs/Clothes/Outfit_Gone")")), Outfit("Outfit_Blue", k_Blue, {4, -3})});
  CharacterObj* c = C();
  EXPECT_TRUE(c->ChangeClothers(Outfitted("BlueShirt"), Named("Outfit_Blue")));
  EXPECT_EQ(Shows("Shirt"), "BlueShirt");
  EXPECT_EQ(c->GetClothesName(), "Prefabs/Clothes/Outfit_Blue");
  EXPECT_FALSE(c->IsFallingObj()) << "nothing falls";
  EXPECT_EQ(Starting("Outfit_Gone"), nullptr);
}

TEST_F(Characters, AnOutfitHangsOnItsRailWhenTheRoomOpensWithTheHangingLook) {
  // The rail's box spans y 1.85 to 2.15. The outfit starts at 1.8 and its box reaches up to 2.4,
  // so the two overlap as soon as the room opens, without a drag.
  const std::string rail = R"({"name": "Rail", "layer": "HitSurface", "position": [0, 2, 0], "components": [
      {"type": "BoxCollider2D", "isTrigger": true, "size": [6, 0.3]}, {"type": "HitRect"}]})";
  // The two looks are listed by index: 0 for lying and 1 for hanging. The outfit switches its own
  // component, which is why the reference points back at itself.
  const std::string outfit = R"({"name": "Outfit_Blue", "id": "Outfit_Blue", "position": [1, 1.8, 0], "components": [
      {"type": "ClothesObj", "HitType": 2, "m_pathPrefab": "Prefabs/Clothes/Outfit_Blue", "_SwitchSprite": "Outfit_Blue",
       "clothes": {"Shirt": "BlueShirt"}},
      {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [0.6, 0.6], "offset": [0, 0.3]},
      {"type": "GroupSortingOrder", "_renderer": "Outfit_Blue", "_sortingGroup": "Outfit_Blue", "_collider": "Outfit_Blue"},
      {"type": "DragStuff"},
      {"type": "SwitchableSprite", "_switchInfos": {"spriteTarget": "Outfit_Blue",
       "data": [{"spritesToSwitch": "BlueShirt"}, {"spritesToSwitch": "RedShirt"}]}}]})";
  Room({rail, outfit});
  Frames(3);
  GameObject* go = Named("Outfit_Blue");
  EXPECT_EQ(ParentOf(go), "Rail");
  EXPECT_EQ(go->GetComponent<SwitchableSprite>()->GetCurrentId(), 1) << "the hanging look while on the rail";
  // Grabbed at its middle, 1.8 + 0.3 = 2.1, and let go over the floor. It has to leave the rail as
  // its parent and change its look back.
  Carry({1, 2.1f}, {4, -2.5f});
  Frames(3);
  EXPECT_EQ(ParentOf(go), "");
  EXPECT_EQ(go->GetComponent<SwitchableSprite>()->GetCurrentId(), 0) << "the lying look off it";
  EXPECT_FALSE(go->GetComponent<ClothesObj>()->IsTouching());
}

// Expressions --------------------------------------------------------------------------------------------------

TEST_F(Characters, TappingTheFaceCyclesTheFiveExpressionsWithTheVoice) {
  struct Voice {
    bool male;
    std::vector<Sounds> voices;
  };
  // The voices stand in the order the taps bring them, starting with angry, because the first tap
  // leaves the normal face. Normal comes last, when the cycle closes.
  for (const Voice& v : {Voice{true, {Sounds::Male_angry, Sounds::Male_cry, Sounds::Male_happy, Sounds::Male_suprise, Sounds::Male_normal}},
                         Voice{false, {Sounds::Female_angry, Sounds::Female_cry, Sounds::Female_happy, Sounds::Female_suprise,
                                       Sounds::Female_normal}}}) {
    Room({Kid(KidSpec().Fields(v.male ? "" : R"(, "is_Male": false)"))});
    // The expression is shared by all characters and outlives a room, so each pass sets it to 0
    // before it counts taps.
    C()->SetEmojiState(0);
    C()->ChangeEmojiState(0, true);
    const char* faces[] = {"angry", "cry", "happy", "surprised", "normal"};
    for (int i = 0; i < 5; ++i) {
      // Silenced before each tap, so a voice still playing from the tap before cannot pass the
      // check.
      Audio()->StopAllSound();
      // The tap area on the face is centred 2 above the feet, at -1.5 + 2 = 0.5.
      Down({0, 0.5f});
      Up({0, 0.5f});
      // Starting from 0, the five taps give 1, 2, 3, 4 and then 0 again.
      EXPECT_EQ(CharacterObj::GetEmojiState(), (i + 1) % 5);
      EXPECT_EQ(ShowsName("Face"), faces[i]);
      EXPECT_TRUE(Audio()->IsPlaying(v.voices[size_t(i)])) << faces[i] << (v.male ? " male" : " female");
    }
    EXPECT_EQ(C()->GetCharacterState(), S::None) << "the tap did not pick the character up";
  }
}

TEST_F(Characters, ExpressionsOutsideTheTableAndAtStartArePlayedSilently) {
  Room({Kid()});
  C()->SetEmojiState(2);
  Audio()->StopAllSound();
  // The second argument is true, so the face changes without a voice. This is also how a starting
  // character takes on the shared expression.
  C()->ChangeEmojiState(2, true);
  EXPECT_EQ(ShowsName("Face"), "cry");
  EXPECT_FALSE(Audio()->IsPlaying(Sounds::Male_cry));
  // Not silent, but 7 is outside the five expressions, so the face stays as it was.
  C()->ChangeEmojiState(7, false);
  EXPECT_EQ(ShowsName("Face"), "cry");
  // A second character starting shows the shared expression without a voice.
  WriteTemplate("Prefabs/Kids/Kid2", Kid(KidSpec().Name("Kid2").At({6, -1.5f})));
  GetEngine().Instantiate("Prefabs/Kids/Kid2");
  Frames(1);
  EXPECT_EQ(ShowsName("Face", "Kid2"), "cry");
  EXPECT_FALSE(Audio()->IsPlaying(Sounds::Male_cry));
  ItemLock::SetQuery([](const GameObject&) { return true; });
  C()->SetEmojiState(4);
  EXPECT_EQ(CharacterObj::GetEmojiState(), 2) << "a locked character does not change the shared expression";
}

// Start, the stand-ins and the dump ---------------------------------------------------------------------------------

TEST_F(Characters, ALaterCopyOfACharacterRemovesItselfAndStopsItsStart) {
  // Two characters with one name and different ids. Each would make its own default hat at its
  // start, so the number of hats tells whether the copy's start was cut short.
  Room({Kid(KidSpec().Fields(R"(, "characterHat": "Prefabs/Hats/Hat_Cap")")),
        Kid(KidSpec().At({5, -1.5f}).Fields(R"(, "characterHat": "Prefabs/Hats/Hat_Cap")").Id("KidCopy"))});
  const std::vector<GameObject*> kids = GetEngine().FindAll("Kid");
  ASSERT_EQ(kids.size(), 1u);
  EXPECT_NEAR(kids[0]->GetTransform().Position().x, 0.0f, 1e-4f) << "the first one survives";
  EXPECT_EQ(GetEngine().FindAll("Kid_Hat_Cap").size(), 1u) << "the copy made no hat of its own";
  // Finding a character by name gives the survivor and not the removed copy; an unknown name gives
  // null.
  EXPECT_EQ(CharacterLookup::GetCharacterObjByName("Kid"), kids[0]->GetComponent<CharacterObj>());
  EXPECT_EQ(CharacterLookup::GetCharacterObjByName("Nobody"), nullptr);
}

TEST_F(Characters, AChairSeatsACharacterAndTheReleaseStandsItUp) {
  const std::string chair = R"({"name": "Chair", "id": "Chair", "position": [5, -3, 0], "components": [
      {"type": "ChairObj", "_surface": "Chair_Seat"}, {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [1.2, 1], "offset": [0, 0.5]},
      {"type": "GroupSortingOrder", "_renderer": "Chair", "_sortingGroup": "Chair", "_collider": "Chair"}],
    "children": [
      {"name": "Chair_Seat", "id": "Chair_Seat", "layer": "FlatSurfaceOfObject", "components": [
        {"type": "BoxCollider2D", "size": [1.2, 0.3], "offset": [0, 0.85]}, {"type": "ObjectSurface", "_keloGameObject": "Chair"}]},
      {"name": "Chair_Above", "layer": "TriggerAreaOfObject_Above", "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [1.2, 3], "offset": [0, 2.4]}]}]})";
  Room({Kid(), Kid(KidSpec().Name("Other").At({-6, -1.5f})), chair});
  CharacterObj* c = C();
  auto* seat = Named("Chair")->GetComponent<ChairObj>();
  EXPECT_TRUE(seat->IsPutable(c));
  // Attached directly, without a drag. Becoming a child of the chair is what makes the character
  // sit, so no state is set by the test.
  EXPECT_TRUE(seat->AttachChild(Named("Kid")->GetTransform()));
  EXPECT_EQ(c->GetCharacterState(), S::Sit);
  EXPECT_EQ(ParentOf(Named("Kid")), "Chair");
  EXPECT_FALSE(seat->IsPutable(C("Other"))) << "one seat";
  Frames(2);
  EXPECT_EQ(Skel()->AnimationName(), "sit");
  const glm::vec2 at = seat->GetPositionToPut(C("Other"));
  EXPECT_NEAR(at.x, 5.0f, 1e-4f);
  // The chair stands at -3 and its seat is centred 0.85 above that, which gives -2.15. The place
  // is worked out even though the seat is taken.
  EXPECT_NEAR(at.y, -2.15f, 1e-4f) << "the centre of the seat";
  // The release ends the sitting state at once, and the character remembers Sit as the state
  // before.
  c->Despatch(EMsgType::Release);
  EXPECT_EQ(c->GetCharacterState(), S::None);
  EXPECT_EQ(c->GetPreviousCharacterState(), S::Sit);
  Frames(1);
  // State and animation differ here by design of the start rules: None does not replace a playing
  // "sit".
  EXPECT_EQ(Skel()->AnimationName(), "sit") << "released while seated, the seated pose stays until another starts";
}

TEST_F(Characters, TheDanceFloorFollowsTheMusic) {
  // A radio: a tap switches it on or off, and it plays while on.
  Room({Kid(), R"({"name": "Radio", "id": "Radio", "components": [{"type": "RadioObj"}]})",
        R"({"name": "DanceFloor", "position": [0, -1, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true,
            "size": [6, 2]}, {"type": "DancingArea", "_discoController": "Radio"}]})"});
  // The dance floor spans x -3 to 3 and y -2 to 0, so the character's feet at (0, -1.5) stand on
  // it from the start. Only the radio and the character's own condition decide whether it dances.
  CharacterObj* c = C();
  auto* radio = Named("Radio")->GetComponent<RadioObj>();
  Frames(2);
  EXPECT_EQ(c->GetCharacterState(), S::None);
  radio->Despatch(EMsgType::Tap);
  Frames(2);
  EXPECT_TRUE(Audio()->IsPlaying(Sounds::Radio));
  EXPECT_EQ(c->GetCharacterState(), S::Dancing);
  EXPECT_EQ(Skel()->AnimationName(), "dance");
  radio->Despatch(EMsgType::Tap);
  Frames(2);
  EXPECT_EQ(c->GetCharacterState(), S::None);
  // Put in the bar before the radio goes on again, though its feet are still within the area: the
  // place alone keeps it from dancing.
  c->SetPlaceOn(EPlaceOn::Inventory);
  radio->Despatch(EMsgType::Tap);
  Frames(2);
  EXPECT_EQ(c->GetCharacterState(), S::None) << "not from the bar";
  // Back in the room with the radio still on from the last tap, so only the touch can hold the
  // dancing back.
  c->SetPlaceOn(EPlaceOn::Room1);
  c->Despatch(EMsgType::Touch);
  Frames(2);
  EXPECT_EQ(c->GetCharacterState(), S::None) << "not while touched";
}

TEST_F(Characters, TheCharacterBarTakesACharacterReleasedOverItAndGivesItBackOnTouch) {
  FakeBar bar;
  // Set before the room is loaded, so the character finds a bar from its first release on. Without
  // one, a release over the box would have nowhere to go.
  CharacterBar::Set(&bar);
  Room({Kid(), R"({"name": "Bar", "position": [0, -1, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}]})",
        R"({"name": "Shelf", "position": [0, -1, 0], "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [1, 1]}]})"});
  CharacterObj* c = C();
  // The bar's box spans y -1.5 to -0.5 and the feet are at -1.5, exactly on its edge, which
  // FakeBar counts as inside.
  c->Despatch(EMsgType::Release);
  EXPECT_EQ(bar.added, std::vector<std::string>{"Kid"});
  EXPECT_EQ(c->GetPlaceOn(), EPlaceOn::Inventory);
  c->Despatch(EMsgType::Touch);
  EXPECT_EQ(bar.removed, std::vector<std::string>{"Kid"});
  // The first Touch set the place back to Room1, so this one must not ask the bar to give the
  // character back again.
  c->Despatch(EMsgType::Touch);
  EXPECT_EQ(bar.removed.size(), 1u) << "only a character in the bar is taken out";
}

TEST_F(Characters, MouthTestAndSelf) {
  Room({Kid()});
  auto* mouth = Named("Kid")->GetComponent<CircleCollider2D>();
  auto* body = Named("Kid")->GetComponent<BoxCollider2D>();
  // The round trigger on the character is its mouth and the box is its body; only the first may
  // pass. The lock further down changes the answer for the same collider.
  EXPECT_TRUE(CharacterObj::IsMouth(mouth));
  EXPECT_FALSE(CharacterObj::IsMouth(body));
  EXPECT_EQ(CharacterObj::GetSelf(Named("Kid")), C());
  ItemLock::SetQuery([](const GameObject&) { return true; });
  EXPECT_FALSE(CharacterObj::IsMouth(mouth)) << "a locked character has no mouth";
}

TEST_F(Characters, DumpTellsStateHandsAndClothes) {
  Room({Kid(), Prop("Cup", 13, {4, -3})});
  C()->PickUpObjectR(Named("Cup"));
  // The state is worked out in the character's frame and the animation follows from it, so both
  // dumps are read only after frames have run.
  Frames(2);
  nlohmann::json c, h;
  C()->DumpState(c);
  Handler()->DumpState(h);
  EXPECT_EQ(c["state"], "PickUpR");
  EXPECT_EQ(c["place"], "Room1");
  EXPECT_EQ(c["holdingRight"], "Cup");
  EXPECT_EQ(c["holdingLeft"], "");
  EXPECT_EQ(c["clothes"], "Prefabs/Clothes/Outfit_Red");
  EXPECT_EQ(c["isFallingObj"], false);
  EXPECT_EQ(h["animation"], "hand_right");
  // The character names the red outfit as its own, yet the rig still wears the default skin:
  // without a saved record nothing is put on at the start.
  EXPECT_EQ(h["skin"], "default");
  EXPECT_EQ(h["face"], "normal");
}

}  // namespace
}  // namespace pt::test

namespace pt::test {
namespace {

// A character standing in the floor band (its position is its feet) drops its old outfit beside
// its feet and its old shoes on the other side, in sight, not under the floor or behind it.
TEST_F(Characters, OnTheFloorTheOldGarmentsLandBesideTheFeet) {
  // The feet are at -2.5, inside the floor band that ends at -4. The usual drop of 2 would end at
  // -4.5, below the floor, so the old outfit is put beside the feet instead.
  Room({Kid(KidSpec().At({0, -2.5f})), Outfit("Outfit_Blue", k_Blue, {4, -3}), ShoePair("Shoes_Blue", "BlueShoe", {6, -3})});
  CharacterObj* c = C();
  ASSERT_TRUE(c->ChangeClothers(Outfitted("BlueShirt"), Named("Outfit_Blue")));
  Frames(60);
  GameObject* shirt = Starting("Outfit_Red_created_");
  ASSERT_NE(shirt, nullptr);
  // It comes to rest 0.9 to the right of the feet and 0.2 below them: -2.5 - 0.2 = -2.7.
  EXPECT_NEAR(shirt->GetTransform().Position().x, 0.9f, 1e-3f);
  EXPECT_NEAR(shirt->GetTransform().Position().y, -2.7f, 1e-3f);
  EXPECT_FALSE(c->IsFallingObj());
}

}  // namespace
}  // namespace pt::test

namespace pt::test {
namespace {

// The face-cream jar: a box to pick it up by and a small trigger at its foot, where the finger
// carries it, that finds faces.
std::string Jar(glm::vec2 pos = {4, -3}, const std::string& fields = "") {
  // The jar names the template of the cream and makes a new one for each face; it is not used up
  // and not put on itself.
  return R"({"name": "Jar", "id": "Jar", "position": )" + Pos3(pos) + R"(, "components": [
      {"type": "FaceMaskObj", "creamPrefabObj": "Prefabs/FaceMask/Cream")" + fields + R"(},
      {"type": "SortingGroup"}, {"type": "SpriteRenderer"},
      {"type": "BoxCollider2D", "size": [0.6, 0.6], "offset": [0, 0.3]},
      {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.1, "offset": [0, 0]},
      {"type": "GroupSortingOrder", "_renderer": "Jar", "_sortingGroup": "Jar", "_collider": "Jar"}, {"type": "DragStuff"}]})";
}

// Adds the moves with the jar to the character fixture, and ways to count the creams in the room.
class Creams : public Characters {
 protected:
  // Carries the jar from where it lies over the face of the character standing at `kid` and
  // holds it there for a few frames; `release` carries it off the face and lets it go.
  void Rub(glm::vec2 kid = {0, -1.5f}, bool release = true) {
    // Measured from where the jar lies now, so Rub() can be called again after the jar has been
    // put down somewhere else.
    const glm::vec2 from = glm::vec2(Named("Jar")->GetTransform().Position()) + glm::vec2(0, 0.3f);
    const glm::vec2 face = kid + glm::vec2(0, 2.0f);
    Down(from);
    for (int i = 1; i <= 4; ++i) Move(from + (face - from) * (float(i) / 4.0f));
    // Several frames over the face give the trigger time to find it. They also give a second cream
    // the chance to appear, which must not happen.
    Frames(3);
    // Returns with the finger still down, so the caller has to lift it.
    if (!release) return;
    // Away from every face before it is let go.
    const glm::vec2 away(kid.x + 3.0f, -2.7f);
    for (int i = 1; i <= 4; ++i) Move(face + (away - face) * (float(i) / 4.0f));
    Up(away);
    // Lets the jar come to rest, since the next Rub() reads its place in order to grab it.
    Frames(30);
  }
  // A cream is worn in the slot of the glasses, so this is also where the tests look for it.
  GameObject* Glasses(const std::string& name = "Kid") { return C(name)->GetCharaterGlasses(); }
  // Accepts null and says no, so it can be asked about an empty glasses slot.
  static bool IsCream(const GameObject* go) {
    const auto* g = go ? go->GetComponent<GlassesObj>() : nullptr;
    return g && g->IsFaceMask();
  }
  // Looks through the whole room and not only at faces, to find a cream left lying about. One that
  // is destroyed but still listed is not counted.
  int CreamCount() {
    int n = 0;
    for (GameObject* go : GetEngine().AllObjects()) n += IsCream(go) && go->IsAlive();
    return n;
  }
};

// One set of conditions and whether a cream is expected from it. Each row that expects none
// changes a single thing from the row that does.
struct CreamCase {
  const char* name;
  bool wearsGlasses;
  bool locked;
  bool dragged;  // false: the jar lies on the face, let go there by hand
  bool creamed;
};

class CreamOnAFace : public Creams, public ::testing::WithParamInterface<CreamCase> {};

TEST_P(CreamOnAFace, GoesOnOnlyABareFreeFaceWhileTheJarIsCarried) {
  const CreamCase& c = GetParam();
  std::vector<int> reports;
  SetQuestReporter([&](EQuestId id, const glm::vec3&) { reports.push_back(int(id)); });
  // The jar's quest number is reported when a cream goes on, so an empty list of reports is a
  // second sign that nothing happened.
  Room({Kid(), Jar({4, -3}, R"(, "m_questIdentity": 9)"),
        Thing("Glasses_Sun", "GlassesObj", R"(, "m_pathPrefab": "Prefabs/Glasses/Glasses_Sun")", {8, -3})});
  if (c.wearsGlasses) C()->AttachObjToCharacter(Named("Glasses_Sun"), "");
  if (c.locked) ItemLock::SetQuery([](const GameObject& go) { return go.Name() == "Kid"; });
  if (c.dragged) {
    Rub();
  } else {
    // The jar is put straight on the face, without a finger. Its small trigger at (0, 0.2) touches
    // the lower edge of the face trigger, so only the missing drag keeps the cream away.
    Named("Jar")->GetTransform().SetPosition({0.0f, 0.2f, 0.0f});
    Frames(3);
  }
  Frames(2);
  if (c.creamed) {
    GameObject* cream = Glasses();
    ASSERT_TRUE(IsCream(cream));
    EXPECT_EQ(cream->Name().rfind("Cream_created_", 0), 0u) << cream->Name();
    EXPECT_EQ(cream->GetComponent<BoneFollower>()->BoneName(), "head");
    EXPECT_EQ(Named("Jar")->GetComponent<FaceMaskObj>()->GetCurrentCream(), cream);
    EXPECT_EQ(Saved().glassesName, "Prefabs/FaceMask/Cream");
    // The object's name is saved next to the template path, so that the cream comes back after a
    // restart under the name it had.
    EXPECT_EQ(Saved().glassesObject, cream->Name());
    EXPECT_EQ(CreamCount(), 1) << "one cream, however long the jar stays on the face";
    EXPECT_FALSE(reports.empty());
    // Only the first report is compared; the number of reports is left open.
    EXPECT_EQ(reports.front(), 9);
  } else {
    EXPECT_FALSE(IsCream(Glasses()));
    EXPECT_EQ(CreamCount(), 0) << "no cream is made to lie about";
    EXPECT_TRUE(reports.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CreamOnAFace,
                         ::testing::Values(CreamCase{"BareFace", false, false, true, true},
                                           CreamCase{"WearingGlasses", true, false, true, false},
                                           CreamCase{"Locked", false, true, true, false},
                                           CreamCase{"JarNotCarried", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Creams, EachFaceGetsItsOwnCreamAndOneTakenOffIsUsedUp) {
  Room({Kid(), Kid(KidSpec().Name("Other").At({-6, -1.5f})), Jar()});
  Rub();
  GameObject* first = Glasses();
  ASSERT_TRUE(IsCream(first));
  // The same jar serves a second face. The jar now remembers the newer cream, while the first
  // stays with its wearer.
  Rub({-6, -1.5f});
  GameObject* second = Glasses("Other");
  ASSERT_TRUE(IsCream(second));
  EXPECT_NE(first, second);
  EXPECT_NE(first->Name(), second->Name());
  EXPECT_EQ(Glasses(), first) << "the first face keeps its own";
  Rub();
  EXPECT_EQ(Glasses(), first) << "a second cream is not put over the first";
  EXPECT_EQ(CreamCount(), 2);

  // Wiped off the face with a finger: gone for good.
  const std::string name = first->Name();
  const glm::vec2 on(first->GetTransform().Position());
  // The name was copied beforehand, because dragging the cream off destroys the object the pointer
  // refers to.
  Carry(on + glm::vec2(0, 0.3f), {4, -2.5f});
  Frames(2);
  EXPECT_EQ(Named(name), nullptr);
  EXPECT_EQ(Glasses(), nullptr);
  EXPECT_EQ(Saved().glassesName, "removed");
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsCreated(name));
  // Neither list may keep it: as created it would be made again with the room, and as destroyed it
  // would leave an entry for something the room never had.
  EXPECT_FALSE(ObjectSaveMgr::Instance()->IsDestroyed(name));
}

TEST_F(Creams, ACreamIsKeptAcrossARestartAndIsUsedUpAfterIt) {
  Room({Kid(), Jar()});
  Rub();
  Frames(2);
  ASSERT_TRUE(IsCream(Glasses()));
  // Copied before the restart, which takes the object away.
  const std::string name = Glasses()->Name();

  Restart();
  Room({Kid(), Jar()});
  GameObject* cream = Glasses();
  ASSERT_TRUE(IsCream(cream)) << "the cream is on the face again";
  EXPECT_EQ(cream->Name(), name);
  EXPECT_EQ(ParentOf(cream), "Kid");
  // The character's record and the room's list of created objects could each bring the cream back,
  // so the count checks that only one of them did.
  EXPECT_EQ(CreamCount(), 1) << "and nowhere else in the room";
  // The jar does not remember its cream across a restart. Taking the cream off has to work through
  // the character alone, as the next steps show.
  EXPECT_EQ(Named("Jar")->GetComponent<FaceMaskObj>()->GetCurrentCream(), nullptr);

  const glm::vec2 on(cream->GetTransform().Position());
  Carry(on + glm::vec2(0, 0.3f), {4, -2.5f});
  Frames(2);
  EXPECT_EQ(Named(name), nullptr);
  Restart();
  Room({Kid(), Jar()});
  EXPECT_EQ(Glasses(), nullptr) << "used up, it does not come back";
  EXPECT_EQ(CreamCount(), 0);
}

// The salon cape --------------------------------------------------------------------------------------------

std::string Cape(glm::vec2 pos = {4, -3}) {
  // The cape has two looks, 0 lying and 1 worn, and refers to itself as the object to switch. It
  // is a single object that moves between room and character, with no template to make it again.
  return R"({"name": "Cape", "id": "Cape", "position": )" + Pos3(pos) + R"(, "components": [
      {"type": "SalonCloth", "_switchable": "Cape"}, {"type": "SortingGroup"}, {"type": "SpriteRenderer", "sprite": "BlueShirt"},
      {"type": "SwitchableSprite", "_isLooping": false, "_switchInfos": {"spriteTarget": "Cape",
        "data": [{"spritesToSwitch": "BlueShirt"}, {"spritesToSwitch": "RedShirt"}]}},
      {"type": "BoxCollider2D", "size": [0.6, 0.6], "offset": [0, 0.3]},
      {"type": "GroupSortingOrder", "_renderer": "Cape", "_sortingGroup": "Cape", "_collider": "Cape"}, {"type": "DragStuff"}]})";
}

TEST_F(Characters, TheCapeGoesOnTheShirtBoneWithItsWornLookAndComesOffWhenDragged) {
  Room({Kid(), Cape()});
  GameObject* cape = Named("Cape");
  auto* look = cape->GetComponent<SwitchableSprite>();
  EXPECT_EQ(look->GetCurrentId(), 0);
  // The same release point as for an outfit: the cape is found by the outfit zone too, but it goes
  // onto the shirt's bone instead of changing the skin.
  Carry({4, -2.7f}, {0, -0.6f});
  Frames(2);
  ASSERT_NE(cape->GetComponent<BoneFollower>(), nullptr) << "let go on the outfit zone";
  EXPECT_EQ(cape->GetComponent<BoneFollower>()->BoneName(), "body");
  EXPECT_TRUE(cape->GetComponent<SalonCloth>()->IsWorn());
  EXPECT_EQ(look->GetCurrentId(), 1);
  EXPECT_EQ(Shows("Shirt"), "KidShirt") << "the outfit stays as it was";

  const glm::vec2 on(cape->GetTransform().Position());
  // Grabbed at the middle of its box at the place where the bone holds it. The drag alone has to
  // undo the wearing: the follower, the look and the parent.
  Carry(on + glm::vec2(0, 0.3f), {4, -2.5f});
  Frames(2);
  EXPECT_EQ(cape->GetComponent<BoneFollower>(), nullptr);
  EXPECT_EQ(look->GetCurrentId(), 0);
  EXPECT_NE(ParentOf(cape), "Kid");
}

TEST_F(Characters, AWornCapeIsStillWornAfterARestartAndOneTakenOffIsNot) {
  Room({Kid(), Cape()});
  Carry({4, -2.7f}, {0, -0.6f});
  Frames(2);
  ASSERT_NE(Named("Cape")->GetComponent<BoneFollower>(), nullptr);
  nlohmann::json dump;
  C()->DumpState(dump);
  // The character reports the worn cape by its object name, and after the restart the same object
  // from the room has to be found and put on again.
  EXPECT_EQ(dump["cape"], "Cape");

  Restart();
  Room({Kid(), Cape()});
  Frames(3);
  GameObject* cape = Named("Cape");
  ASSERT_NE(cape->GetComponent<BoneFollower>(), nullptr) << "on again";
  EXPECT_EQ(cape->GetComponent<BoneFollower>()->BoneName(), "body");
  // The look is checked as well, since the room loads the cape lying and putting it back on has to
  // switch it.
  EXPECT_EQ(cape->GetComponent<SwitchableSprite>()->GetCurrentId(), 1);

  const glm::vec2 on(cape->GetTransform().Position());
  Carry(on + glm::vec2(0, 0.3f), {4, -2.5f});
  // Long enough for the cape to land, so the game is restarted with it at rest on the floor and no
  // longer worn.
  Frames(30);
  ASSERT_EQ(Named("Cape")->GetComponent<BoneFollower>(), nullptr);
  Restart();
  Room({Kid(), Cape()});
  Frames(3);
  EXPECT_EQ(Named("Cape")->GetComponent<BoneFollower>(), nullptr) << "left off";
  EXPECT_NE(ParentOf(Named("Cape")), "Kid");
}

// The clothes store's shelves ---------------------------------------------------------------------------------

class Store : public GameFixture {
 protected:
  // Loads a store with three shelves of which only the first is active in the scene. The starting
  // index is written as both the current and the previous shelf, so the manager begins without a
  // change pending.
  void Open(int start = 0) {
    ASSERT_TRUE(LoadScene("Store", R"({"objects": [
        {"name": "Shelf0", "id": "Shelf0"}, {"name": "Shelf1", "id": "Shelf1", "active": false},
        {"name": "Shelf2", "id": "Shelf2", "active": false},
        {"name": "Store", "id": "Store", "components": [{"type": "ClotheStoreManager", "currentShelves": )" +
                                      std::to_string(start) + R"(, "previousShelvel": )" + std::to_string(start) +
                                      R"(, "shelvesObjs": ["Shelf0", "Shelf1", "Shelf2"]}]}]})"));
    Frames(1);
  }
  ClotheStoreManager* M() { return Named("Store")->GetComponent<ClotheStoreManager>(); }
  // Lists the active shelves by number, so "0" means only the first one shows and "01" would mean
  // that two show at once.
  std::string Shown() {
    std::string s;
    for (int i = 0; i < 3; ++i)
      if (Named("Shelf" + std::to_string(i))->ActiveSelf()) s += std::to_string(i);
    return s;
  }
};

TEST_F(Store, OneShelfShowsAtATimeAndTheIndexStaysInRange) {
  Open();
  EXPECT_EQ(Shown(), "0");
  struct Step {
    int set;
    int current;
    std::string shown;
  };
  // The index is held within 0 to 2: -1 becomes 0 and 7 becomes 2. Setting the shelf that already
  // shows, as the second 2 does, must not hide it.
  for (const Step& s : {Step{1, 1, "1"}, Step{-1, 0, "0"}, Step{7, 2, "2"}, Step{2, 2, "2"}, Step{0, 0, "0"}}) {
    M()->SetShelves(s.set);
    // The index is right at once, while the shelves themselves are checked only after the next
    // frame.
    EXPECT_EQ(M()->GetShelves(), s.current) << "SetShelves(" << s.set << ")";
    Frames(1);
    EXPECT_EQ(Shown(), s.shown) << "SetShelves(" << s.set << ")";
  }
  // Two arrow taps before the next frame: only the last shelf shows.
  M()->SetShelves(1);
  // The first change has not been shown yet when the second arrives. Shelf 0 is still the one
  // showing, so it has to be hidden although the previous index is no longer 0.
  M()->SetShelves(2);
  Frames(1);
  EXPECT_EQ(Shown(), "2");
}

TEST_F(Store, TheStartingShelfIsShownWhenTheStoreOpens) {
  Open(1);
  // The scene leaves shelf 1 inactive, so finding it among the active ones shows that the manager
  // turned it on at the start.
  EXPECT_NE(Shown().find('1'), std::string::npos);
}

}  // namespace
}  // namespace pt::test
