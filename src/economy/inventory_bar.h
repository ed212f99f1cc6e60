#pragma once
// The character bar: a wooden strip in the world on which characters ride from one room to
// another. A character let go over it goes in (its hands are emptied into the room), a character
// touched in it comes out into the room shown. The bar survives scene loads and waits out of view
// while hidden; its button shows it just above the button, and a drag along it scrolls it.
#include "characters/character_obj.h"
#include "characters/character_stand_ins.h"
#include "core/input/touchable.h"
#include "core/object/kelo_game_obj.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_events.h"

#include <nlohmann/json_fwd.hpp>

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

class PanZoomCamera;
class Scene;

class InventoryBar : public KeloGameObj, public CharacterBar {
  PT_COMPONENT(InventoryBar)
 public:
  static constexpr int INVENTORY_SORTING_ORDER = 28998;
  // The characters in the bar show just above it.
  static constexpr int k_CharacterSortingOrder = 28999;
  static constexpr glm::vec3 _offset{4.0f, 0.0f, 0.0f};
  static constexpr glm::vec3 _scaleRate{0.8f, 0.8f, 0.8f};
  static constexpr glm::vec3 _infinityPosition{-50.0f, -50.0f, 0.0f};

  // The one bar, or nullptr.
  static InventoryBar* GetInstance() { return s_instance.Get(); }

  // How far above the plank's top the feet of a character let go may be and still stand on it.
  static constexpr float k_FeetBand = 0.5f;

  // CharacterBar: the character's feet (its position) over the plank (its collider), from the
  // plank's bottom to k_FeetBand above its top; false while the bar is hidden.
  bool IsLetGoOnBar(const CharacterObj& character) const override;
  // The bar's own colliders.
  bool IsBarCollider(const Collider2D& collider) const;
  // The character rides on the bar: a child of it, on its line, scaled down, place Inventory, its
  // hands emptied into the room, out of the drag system's falls until it is taken out.
  void AddCharacter(CharacterObj& character) override;
  // The character leaves the bar into the room shown: no parent, full size, its place named like
  // the active scene (outside a room, the place it had before the bar; logged).
  void RemoveCharacter(CharacterObj& character) override;
  // Lets go of what each hand holds (left, then right); each object drops back into the room where
  // the child last picked it up, registered as made in the room again when it was made in play.
  void TakeItemsOutHand(CharacterObj& character);

  // Hidden: the camera pans again and the bar waits at _infinityPosition. Shown: the camera stops
  // panning, the bar stands at the world point of `screenPosition` (z 0) and the bag's scroll view
  // hides.
  void InventoryShow(bool status, glm::vec3 screenPosition = glm::vec3(0.0f));
  // Whether the bar is shown now.
  bool IsShown() const { return m_shown; }
  // Turns the camera's drag panning on or off.
  void EnableCameraPan(bool status);
  // Lines the characters in the bar up by x: the first at the bar's position, each next one
  // _offset further; each above the bar with its item lock refreshed.
  void UpdateCharacter();
  // Draws `character` just above the bar.
  static void UpdateCharacterSortingOrder(CharacterObj& character);
  // The number formed by the first run of digits in `roomName` (pattern "\d+"); -1 when none.
  static int RoomToInterger(std::string_view roomName);

  // The characters in the bar, sorted by x.
  std::vector<CharacterObj*> InventoryCharacters() const;

  // A second bar removes itself; the first survives scene loads and waits out of view.
  void Awake() override;
  // Falling and rotation flags; the characters in the bar take their bar scale.
  void Start() override;
  // Above everything of the room; the characters lined up.
  void Update() override;
  void OnDestroy() override;
  // Touch marks the bar touched, Release clears it.
  void Despatch(const std::any& msg) override;
  // A character dragged in shows above the bar.
  void OnTriggerEnter2D(Collider2D* other) override;
  // A character in the bar, or standing free, over the bar refreshes the manager's list.
  void OnTriggerStay2D(Collider2D* other) override;
  // {"shown", "characters": [names in order]} for --dump.
  void DumpState(nlohmann::json& out) const override;

  bool IsTouching() const { return is_Touching; }

 private:
  Routine MoveObjIntoRoom(Ref<GameObject> obj);
  void FindCamera();

  static inline Ref<InventoryBar> s_instance;
  Ref<PanZoomCamera> cam;
  bool is_Touching = false;
  bool m_shown = false;
  uint64_t m_listRefreshFrame = ~uint64_t(0);
  // The place each character had before it went into the bar, for a scene that is no room.
  std::map<std::string, EPlaceOn> m_placeBeforeBar;
};

// Scrolls the bar along x by the finger while it is touched, never so far that the characters
// leave the screen.
class InventoryDrag : public TouchableAndRelease {
  PT_COMPONENT(InventoryDrag)
 public:
  static constexpr glm::vec2 resetInput{-100.0f, -100.0f};
  // How far (world units) the first and last characters keep from the screen edges.
  static constexpr float k_EdgeMargin = 4.0f;

  // The finger's movement dx, or 0 when moving by it would take the first character to within
  // k_EdgeMargin of the left edge L going right, or the last one to within it of the right edge R
  // going left.
  static float ClampScroll(float dx, float firstX, float lastX, float L, float R);

  bool OnTouch() override;
  bool OnRelease() override;
  // While touched: moves the bar by the finger's x movement since the last frame, clamped.
  void Update() override;

 private:
  glm::vec2 m_lastInput = resetInput;
  bool m_isTouching = false;
};

// On the button that shows and hides the bar: each click toggles the bar, shown just above the
// button.
class InventoryUIEvent : public Behaviour {
  PT_COMPONENT(InventoryUIEvent)
 public:
  // Listens to the button on its object.
  void Start() override;
  // Shows the bar when it is hidden (however it was hidden), hides it when shown.
  void OnClick();
  // The screen point just above the button where the bar stands.
  glm::vec3 BarScreenPosition() const;

  bool ShowBar = false;
};

// On the bag's button: shows the bag's scroll view (hiding the bar), turns the shop shown back to the
// bag, or hides the bag when shown.
class InventoryBagUIEvent : public Behaviour {
  PT_COMPONENT(InventoryBagUIEvent)
 public:
  // Listens to the button on its object.
  void Start() override;
  void OnClick();
};

}  // namespace pt
