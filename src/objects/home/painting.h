#pragma once
// Two ways of putting colour on things: a spray can that, held on a bike frame for a second,
// repaints the frame in its colour; and a drawing canvas the child draws on with a finger, in the
// colour and width of the last marker touched. The pen is shared by every canvas and lasts only
// while the program runs; a canvas starts blank each time it is made (drawings are not kept).
#include "core/object/kelo_game_obj.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pt {

class Collider2D;
class PlayableParticleSystem;
class SpriteRenderer;
class TouchEventManager;
class WritableTexture;

// The frame colours a can sprays; stored in templates by number.
enum class EBikeFrameClolor : int32_t { Black = 0, Blue = 1, Green = 2, Orange = 3, Pink = 4, Purple = 5, Red = 6 };

// What a spray can paints: the bike shop's frame implements it on one of its components, and the
// can finds it on (or above) the collider that comes into its nozzle.
class IPaintableFrame {
 public:
  virtual ~IPaintableFrame() = default;
  // Shows the frame in `color`.
  virtual void ChangeColor(EBikeFrameClolor color) = 0;
};

// A spray can: held, it sprays; held on a frame for k_PaintSeconds, the frame takes its colour.
class PaintBottleObj : public KeloGameObj {
  PT_COMPONENT(PaintBottleObj)
 public:
  static constexpr float k_PaintSeconds = 1.0f;

  // Falling and rotation ready, not held, not painting; without the base's start.
  void Start() override;
  // Touch: DoOnTouch. Release: DoOnRelease. Others are ignored.
  void Despatch(const std::any& msg) override;

  bool IsPicking() const { return m_isPicking; }
  bool IsPainting() const { return m_isPainting; }
  EBikeFrameClolor FrameColor() const { return _frameColor; }

  // Held, and the spray starts.
  void DoOnTouch();
  // Not held, the spray stops and so does any painting.
  void DoOnRelease();
  // Painting on; once it has gone on for k_PaintSeconds without a stop, `frame` takes the colour.
  // Starting again starts the second over.
  void StartPainting(Component* frame);
  // Painting off: a frame not yet painted keeps its colour.
  void StopPainting(Component* frame);

  void ReadFields(FieldReader& r) override;
  // The colour, held and painting, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Routine Paint(Ref<Component> frame);

  EBikeFrameClolor _frameColor = EBikeFrameClolor::Black;
  Ref<PlayableParticleSystem> _sprayingPaintPS;
  bool m_isPicking = false;
  bool m_isPainting = false;
  RoutineHandle m_paint;
};

// On the can's nozzle trigger: a frame coming in while the can is held starts the painting, the
// same frame going out stops it.
class SprayingPaintCollision : public Behaviour {
  PT_COMPONENT(SprayingPaintCollision)
 public:
  // The paintable frame on `other`'s object or the nearest one above it, as its component; nullptr
  // when there is none.
  static Component* FrameOf(const Collider2D* other);

  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;

  // The frame remembered as being under the nozzle, or nullptr.
  Component* FrameInContact() const { return m_bikeFrameInContact.Get(); }

  void ReadFields(FieldReader& r) override;
  // The frame in contact, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  Ref<PaintBottleObj> _paintBottle;
  Ref<Component> m_bikeFrameInContact;
};

// A drawing canvas: its sprite renderer's picture is replaced by a writable texture of the same
// size in pixels, blank when made, that a single finger draws on with the shared pen. A drag that
// began off the canvas draws nothing; two fingers break the line.
class Drawable : public KeloGameObj {
  PT_COMPONENT(Drawable)
 public:
  // Draws at a world point; answers whether anything was drawn.
  using Brush_Function = std::function<bool(glm::vec2 world)>;
  static constexpr int k_MaxPenWidth = 64;

  // The shared pen: its colour, its width in pixels, and whether a marker has chosen it yet.
  // Until one has, nothing is drawn; cyan is a colour like any other once chosen.
  static const glm::vec4& Pen_Colour() { return s_penColour; }
  static int Pen_Width() { return s_penWidth; }
  static bool PenChosen() { return s_penChosen; }
  // Chooses the pen (the width kept to 1..k_MaxPenWidth), for the markers.
  static void ChoosePen(const glm::vec4& colour, int width);
  // The pen as the program starts: cyan, 3 pixels, not chosen.
  static void ForgetPen();
  // The canvas made last, or nullptr.
  static Drawable* drawable() { return s_drawable.Get(); }

  // Becomes the shared canvas, takes its picture's size and makes its texture (blank when
  // Reset_Canvas_On_Play).
  void Awake() override;
  void Start() override;
  // Follows the single finger and draws with the current brush where it is over the canvas.
  void Update() override;
  void OnDestroy() override;
  // Touch: the camera stops panning by drag and the canvas counts as touched; Release: both undone.
  void Despatch(const std::any& msg) override;

  // Stamps the pen at the pixel under `world`, first filling the line from the previous pixel;
  // nothing when the whole stamp would not fit on the canvas. True when it stamped.
  bool PenBrush(glm::vec2 world);
  // The brush becomes PenBrush and the stamp is made again from the shared pen.
  void SetPenBrush();
  // One stamp per pixel of distance from `start` to `end` (pixel coordinates), both included.
  void ColourBetween(glm::vec2 start, glm::vec2 end);
  // The canvas pixel under a world point (may lie outside the canvas).
  glm::ivec2 WorldToPixelCoordinates(glm::vec2 world) const;
  // Every pixel back to Reset_Colour.
  void ResetCanvas();
  // Whether a stamp at pixel `p` lies wholly on the canvas.
  bool StampFits(glm::ivec2 p) const;

  // The canvas's pixels (nullptr when it has no picture to take its size from).
  const WritableTexture* Texture() const { return drawable_texture.get(); }
  bool IsTouching() const { return m_isTouching; }
  std::optional<glm::ivec2> PreviousPixel() const { return previous_drag_position; }
  // How many pixels differ from Reset_Colour.
  int PaintedPixels() const;

  void ReadFields(FieldReader& r) override;
  // The shared pen, the canvas's size, its painted pixels, and the finger's state, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  void Stamp(glm::ivec2 p);

  static inline glm::vec4 s_penColour{0.0f, 1.0f, 1.0f, 1.0f};
  static inline int s_penWidth = 3;
  static inline bool s_penChosen = false;
  static inline Ref<Drawable> s_drawable;

  Brush_Function current_brush;
  std::vector<std::string> Drawing_Layers{"Default"};
  uint32_t m_drawingMask = 0;
  bool Reset_Canvas_On_Play = true;
  glm::vec4 Reset_Colour{0.0f};
  Ref<SpriteRenderer> drawable_sprite;
  std::unique_ptr<WritableTexture> drawable_texture;
  float m_pixelsPerUnit = 100.0f;
  std::optional<glm::ivec2> previous_drag_position;
  // The stamp and the pen it was made from: a canvas whose stamp is not the shared pen's makes it
  // again before drawing.
  std::vector<uint32_t> cur_colorsBlock;
  glm::vec4 m_blockColour{-1.0f};
  int m_blockWidth = 0;
  bool mouse_was_previously_held_down = false;
  bool no_drawing_on_current_drag = false;
  Ref<TouchEventManager> m_TouchManager;
  bool m_isTouching = false;
};

// A marker: touched, it makes its colour and width the shared pen.
class DrawingSettings : public KeloGameObj {
  PT_COMPONENT(DrawingSettings)
 public:
  void Start() override;
  void Update() override;
  // Touch: SetMarkerWidth, then SetMarkerColor. Others are ignored.
  void Despatch(const std::any& msg) override;

  // The shared pen's width becomes the marker's.
  void SetMarkerWidth();
  // The shared pen's colour becomes the marker's, and the shared canvas remakes its stamp.
  void SetMarkerColor();
  // The marker's colour becomes `colour` and, as above, the pen's.
  void SetMarkerColour(const glm::vec4& colour);

  const glm::vec4& Color() const { return m_Color; }
  int PenWidth() const { return Pen_Width; }

  void ReadFields(FieldReader& r) override;
  // The marker's colour and width, for --dump.
  void DumpState(nlohmann::json& out) const override;

 private:
  float Transparency = 1.0f;
  glm::vec4 m_Color{1.0f};
  int Pen_Width = 3;
};

// Registers the spray can, its nozzle, the canvas and the markers by name.
void RegisterPaintingComponents();

}  // namespace pt
