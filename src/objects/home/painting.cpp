/*
 * Paints in two separate ways: a held spray bottle recolours a frame it stays on, and a finger
 * draws on a canvas texture with a shared pen. For the bottle, SprayingPaintCollision turns
 * trigger contacts into StartPainting and StopPainting calls, and the colour changes once an
 * uninterrupted wait has run out. For the canvas, DrawingSettings hands its colour and width to
 * the pen when touched, and Drawable's Update turns the finger's position into pixels and stamps
 * squares along its path. The pen belongs to Drawable as a class, not to one canvas, so each
 * canvas compares its own stamp with it before drawing. Nothing can be drawn until a pen has been
 * chosen.
 */
#include "objects/home/painting.h"

#include "audio/audio_manager.h"
#include "core/input/touch_event_manager.h"
#include "core/object/sprite_switch.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/input/pan_zoom_camera.h"
#include "platform/physics/collision_layers.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/writable_texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace pt {
namespace {

nlohmann::json ColourJson(const glm::vec4& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

// PaintBottleObj --------------------------------------------------------------------------------

void PaintBottleObj::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("_frameColor", _frameColor);
  r.Field("_sprayingPaintPS", _sprayingPaintPS);
}

// Sets the falling and rotation flags directly, without running the base's Start.
void PaintBottleObj::Start() {
  m_activeFall = true;
  m_isCompleteRotation = true;
  m_isPicking = false;
  m_isPainting = false;
}

void PaintBottleObj::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type == EMsgType::Touch) DoOnTouch();
  else if (type == EMsgType::Release) DoOnRelease();
}

void PaintBottleObj::DoOnTouch() {
  m_isPicking = true;
  if (PlayableParticleSystem* ps = _sprayingPaintPS.Get()) ps->Play();
}

// Letting go during the wait cancels the routine, so the frame keeps the colour it had.
void PaintBottleObj::DoOnRelease() {
  m_isPicking = false;
  if (PlayableParticleSystem* ps = _sprayingPaintPS.Get()) ps->Stop();
  m_isPainting = false;
  m_paint.Stop();
}

void PaintBottleObj::StartPainting(Component* frame) {
  m_isPainting = true;
  // A second that began on an earlier visit must not finish this one early.
  m_paint.Stop();
  m_paint = StartRoutine(this, Paint(Ref<Component>(frame)));
}

void PaintBottleObj::StopPainting(Component*) {
  m_isPainting = false;
  m_paint.Stop();
}

// The frame is taken by value as a Ref because the wait outlives the call and the frame may be
// destroyed meanwhile; the cast then gives null and nothing is recoloured.
Routine PaintBottleObj::Paint(Ref<Component> frame) {
  co_await Seconds(k_PaintSeconds);
  if (!m_isPainting) co_return;
  if (auto* paintable = dynamic_cast<IPaintableFrame*>(frame.Get())) paintable->ChangeColor(_frameColor);
}

void PaintBottleObj::DumpState(nlohmann::json& out) const {
  out["frameColor"] = static_cast<int>(_frameColor);
  out["isPicking"] = m_isPicking;
  out["isPainting"] = m_isPainting;
}

// SprayingPaintCollision ------------------------------------------------------------------------

void SprayingPaintCollision::ReadFields(FieldReader& r) { r.Field("_paintBottle", _paintBottle); }

// The collider may sit on a child of the frame, so the parents are searched too. The interface is
// cast across to Component because that is what the contact Ref stores; null means the collider
// belongs to no frame.
Component* SprayingPaintCollision::FrameOf(const Collider2D* other) {
  if (!other || !other->GetGameObject()) return nullptr;
  IPaintableFrame* frame = other->GetGameObject()->GetComponentInParent<IPaintableFrame>();
  return dynamic_cast<Component*>(frame);
}

// Painting begins at the moment of entering, with the bottle already held. If a second frame is
// entered before the first is left, it takes over: the wait starts again for it and it becomes the
// remembered contact.
void SprayingPaintCollision::OnTriggerEnter2D(Collider2D* other) {
  PaintBottleObj* bottle = _paintBottle.Get();
  Component* frame = FrameOf(other);
  if (!bottle || !frame || !bottle->IsPicking()) return;
  bottle->StartPainting(frame);
  m_bikeFrameInContact.Reset(frame);
}

void SprayingPaintCollision::OnTriggerExit2D(Collider2D* other) {
  // Compared with the remembered contact so that leaving an older frame does not stop the newer
  // one. After entering A and then B, the exit from A finds B here and is ignored.
  Component* frame = m_bikeFrameInContact.Get();
  // A destroyed collider comes as nullptr: only a frame that is gone itself is let go then.
  if (other ? FrameOf(other) != frame : frame != nullptr) return;
  if (PaintBottleObj* bottle = _paintBottle.Get()) bottle->StopPainting(frame);
  m_bikeFrameInContact.Reset();
}

void SprayingPaintCollision::DumpState(nlohmann::json& out) const {
  const Component* frame = m_bikeFrameInContact.Get();
  out["frameInContact"] = frame ? frame->GetGameObject()->Name() : std::string();
}

// Drawable --------------------------------------------------------------------------------------

void Drawable::ChoosePen(const glm::vec4& colour, int width) {
  s_penColour = colour;
  // At least 1, so the stamp is never empty, and at most the limit, which bounds the size of the
  // block each canvas builds.
  s_penWidth = std::clamp(width, 1, k_MaxPenWidth);
  s_penChosen = true;
}

void Drawable::ForgetPen() {
  s_penColour = glm::vec4(0.0f, 1.0f, 1.0f, 1.0f);
  s_penWidth = 3;
  s_penChosen = false;
}

void Drawable::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("Drawing_Layers", Drawing_Layers);
  r.Field("Reset_Canvas_On_Play", Reset_Canvas_On_Play);
  r.Field("Reset_Colour", Reset_Colour);
}

void Drawable::Awake() {
  // The canvas that woke last is the one DrawingSettings refreshes at once; the others catch up in
  // PenBrush.
  s_drawable.Reset(this);
  current_brush = [this](glm::vec2 world) { return PenBrush(world); };
  m_drawingMask = collision_layers::MaskOf(Drawing_Layers);
  drawable_sprite.Reset(GetGameObject()->GetComponent<SpriteRenderer>());
  const pt::Sprite* picture = drawable_sprite ? drawable_sprite->SpriteData() : nullptr;
  if (!picture || picture->isPlaceholder) {
    log::Error(Name() + ": a canvas needs a sprite renderer with a picture to take its size from; nothing is drawn on it");
    return;
  }
  m_pixelsPerUnit = picture->pixelsPerUnit > 0.0f ? picture->pixelsPerUnit : 100.0f;
  // Units times density gives pixels. Rounding matters because a product such as 255.9999 must
  // give 256, not 255, and the minimum of 1 keeps the texture from having no size.
  const int width = std::max(1, int(std::lround(picture->size.x * m_pixelsPerUnit)));
  const int height = std::max(1, int(std::lround(picture->size.y * m_pixelsPerUnit)));
  // The texture is made blank (Reset_Colour) either way: the picture it stands in for is only
  // its shape, and what is drawn is never kept from one visit to the next.
  drawable_texture = std::make_unique<WritableTexture>(width, height, Reset_Colour, m_pixelsPerUnit);
  drawable_sprite->SetSpriteData(&drawable_texture->AsSprite());
  if (Reset_Canvas_On_Play) ResetCanvas();
}

void Drawable::Start() {
  KeloGameObj::Start();
  m_TouchManager.Reset(TouchEventManager::instance());
}

// The renderer points at a sprite owned by this canvas's texture, so it is cleared before the
// texture goes. A canvas destroyed while touched gets no Release, so panning is given back here or
// it would stay off.
void Drawable::OnDestroy() {
  if (SpriteRenderer* r = drawable_sprite.Get()) r->SetSpriteData(nullptr);
  if (m_isTouching)
    if (PanZoomCamera* pan = PanZoomCamera::Main()) pan->SetPanByDrag(true);
}

void Drawable::ResetCanvas() {
  if (!drawable_texture) return;
  const int w = drawable_texture->Width(), h = drawable_texture->Height();
  const std::vector<uint32_t> clean(size_t(w) * size_t(h), WritableTexture::Pack(Reset_Colour));
  drawable_texture->SetPixels(0, 0, w, h, clean.data());
  // Otherwise the next stamp would be joined by a line to a point drawn before the clearing.
  previous_drag_position.reset();
}

void Drawable::Update() {
  if (!s_penChosen || !drawable_texture) return;
  if (!m_TouchManager) m_TouchManager.Reset(TouchEventManager::instance());
  const Input& input = Engine::Get().GetInput();
  // A finger lifted this frame is no longer down: a new touch in the very next frame is a new
  // drag, judged afresh by where it begins.
  const bool one = input.TouchCount() == 1 && input.GetTouch(0).phase != TouchPhase::Ended &&
                   input.GetTouch(0).phase != TouchPhase::Canceled;
  if (one) {
    if (!no_drawing_on_current_drag) {
      const glm::vec3 screen = m_TouchManager ? m_TouchManager->GetInputPosition()
                                              : glm::vec3(input.GetTouch(0).position, 0.0f);
      Camera* camera = Camera::Main();
      const glm::vec2 world = camera ? glm::vec2(camera->ScreenToWorldPoint(screen)) : glm::vec2(screen);
      if (Physics2D::OverlapPoint(world, m_drawingMask)) {
        // Only a pen that writes sounds: a finger on a door or a toy elsewhere in the room is on
        // the drawing layers too, but nothing is drawn there.
        if (current_brush && current_brush(world)) {
          AudioManager* audio = AudioManager::GetInstance();
          if (audio && !audio->IsPlaying(AudioManager::Sounds::Writing)) audio->PlaySFX(AudioManager::Sounds::Writing);
        }
      } else {
        // Leaving the drawing layers breaks the stroke, so coming back starts a new one instead of
        // a line across the gap. If the drag's first frame already misses them, the whole drag is
        // barred until the finger lifts.
        previous_drag_position.reset();
        if (!mouse_was_previously_held_down) no_drawing_on_current_drag = true;
      }
    }
  } else {
    // Reached with no finger and also with two or more, so a second finger ends the stroke.
    previous_drag_position.reset();
    no_drawing_on_current_drag = false;
  }
  // Set last, because the test for a drag's first frame needs the value from the frame before.
  mouse_was_previously_held_down = one;
}

// The whole square must lie on the canvas. With a width of 3 on a canvas 100 wide, half is 1 and x
// may run from 1 to 98; a width of 4 has half 2 and allows 2 to 98.
bool Drawable::StampFits(glm::ivec2 p) const {
  if (!drawable_texture || s_penWidth < 1) return false;
  const int half = s_penWidth / 2;
  return p.x - half >= 0 && p.y - half >= 0 && p.x - half + s_penWidth <= drawable_texture->Width() &&
         p.y - half + s_penWidth <= drawable_texture->Height();
}

bool Drawable::PenBrush(glm::vec2 world) {
  const glm::ivec2 pixel = WorldToPixelCoordinates(world);
  // The previous position is kept on this return, so a stroke that brushes the edge is joined up
  // at the next pixel that fits.
  if (!StampFits(pixel)) return false;
  // The pen may have changed since this canvas made its stamp (a marker touched while another
  // canvas was the newest, or before this one was made).
  if (m_blockWidth != s_penWidth || m_blockColour != s_penColour) SetPenBrush();
  if (previous_drag_position) ColourBetween(glm::vec2(*previous_drag_position), glm::vec2(pixel));
  // The line may stop short of its end, so the end is stamped separately. From (0,0) to (1,1) the
  // steps are t = 0 and about 0.71, and both truncate to (0,0).
  Stamp(pixel);
  previous_drag_position = pixel;
  return true;
}

void Drawable::SetPenBrush() {
  current_brush = [this](glm::vec2 world) { return PenBrush(world); };
  cur_colorsBlock.assign(size_t(s_penWidth) * size_t(s_penWidth), WritableTexture::Pack(s_penColour));
  m_blockColour = s_penColour;
  m_blockWidth = s_penWidth;
}

void Drawable::ColourBetween(glm::vec2 start, glm::vec2 end) {
  const float distance = glm::distance(start, end);
  // A finger resting on one pixel gives a distance of 0, which would divide by zero below.
  if (!(distance > 0.0f)) {
    Stamp(glm::ivec2(start));
    return;
  }
  // One stamp per pixel of length: a distance of 4 gives steps of 0.25 and five stamps, from t = 0
  // to t = 1.
  const float step = 1.0f / distance;
  // Counted in whole steps, so rounding never skips the last one.
  for (int i = 0;; ++i) {
    const float t = float(i) * step;
    if (t > 1.0f) break;
    Stamp(glm::ivec2(glm::mix(start, end, t)));
  }
}

// Uses the same offset as StampFits and checks no bounds itself, so the two must change together.
// The width is that of the built block, not of the current pen, because the copied data has that
// size.
void Drawable::Stamp(glm::ivec2 p) {
  if (!drawable_texture || m_blockWidth < 1) return;
  const int half = m_blockWidth / 2;
  drawable_texture->SetPixels(p.x - half, p.y - half, m_blockWidth, m_blockWidth, cur_colorsBlock.data());
}

glm::ivec2 Drawable::WorldToPixelCoordinates(glm::vec2 world) const {
  // The local point is already free of the canvas's scale, so the picture's own density maps it.
  const glm::vec3 local = GetTransform().InverseTransformPoint(glm::vec3(world, 0.0f));
  const float w = drawable_texture ? float(drawable_texture->Width()) : 0.0f;
  const float h = drawable_texture ? float(drawable_texture->Height()) : 0.0f;
  // Halves go to the even neighbour (the default rounding mode). A point far off (or a canvas
  // squashed to nothing) is kept within int range: it lands off the canvas all the same.
  const auto toPixel = [](float v) {
    // Clamped before the conversion, since turning a float beyond int's range into an int is
    // undefined. NaN becomes -1, which StampFits rejects for any width.
    return std::isnan(v) ? -1 : int(std::nearbyint(std::clamp(v, -1.0e6f, 1.0e6f)));
  };
  // Local (0,0) is taken as the picture's centre. At 100 pixels per unit on a canvas 200 wide,
  // local x of -1 gives pixel 0, 0 gives 100, and 1 gives 200, just past the last column.
  return {toPixel(local.x * m_pixelsPerUnit + w * 0.5f), toPixel(local.y * m_pixelsPerUnit + h * 0.5f)};
}

// Counts by colour, so strokes drawn in the reset colour are not counted. It copies the whole
// texture each time.
int Drawable::PaintedPixels() const {
  if (!drawable_texture) return 0;
  const uint32_t clean = WritableTexture::Pack(Reset_Colour);
  const std::vector<uint32_t> pixels = drawable_texture->GetPixels(0, 0, drawable_texture->Width(), drawable_texture->Height());
  return int(std::count_if(pixels.begin(), pixels.end(), [clean](uint32_t p) { return p != clean; }));
}

void Drawable::Despatch(const std::any& msg) {
  const std::optional<EMsgType> type = AsMsgType(msg);
  if (type != EMsgType::Touch && type != EMsgType::Release) return;
  m_isTouching = type == EMsgType::Touch;
  // Panning is off while the canvas is held, so the finger draws instead of dragging the view.
  if (PanZoomCamera* pan = PanZoomCamera::Main()) pan->SetPanByDrag(!m_isTouching);
}

void Drawable::DumpState(nlohmann::json& out) const {
  out["penColour"] = ColourJson(s_penColour);
  out["penWidth"] = s_penWidth;
  out["penChosen"] = s_penChosen;
  out["newest"] = s_drawable.Get() == this;
  if (drawable_texture) {
    out["width"] = drawable_texture->Width();
    out["height"] = drawable_texture->Height();
  }
  out["painted"] = PaintedPixels();
  out["isTouching"] = m_isTouching;
  out["noDrawingOnCurrentDrag"] = no_drawing_on_current_drag;
}

// DrawingSettings -------------------------------------------------------------------------------

void DrawingSettings::ReadFields(FieldReader& r) {
  KeloGameObj::ReadFields(r);
  r.Field("Transparency", Transparency);
  r.Field("m_Color", m_Color);
  r.Field("Pen_Width", Pen_Width);
}

void DrawingSettings::Start() { KeloGameObj::Start(); }

void DrawingSettings::Update() {}

void DrawingSettings::Despatch(const std::any& msg) {
  if (AsMsgType(msg) != EMsgType::Touch) return;
  SetMarkerWidth();
  SetMarkerColor();
}

// Each setter passes the pen's other value back unchanged. This one leaves the canvas's stamp
// alone; SetMarkerColor, which follows it on a touch, rebuilds the stamp with both new values.
void DrawingSettings::SetMarkerWidth() { Drawable::ChoosePen(Drawable::Pen_Colour(), Pen_Width); }

void DrawingSettings::SetMarkerColor() {
  Drawable::ChoosePen(m_Color, Drawable::Pen_Width());
  if (Drawable* canvas = Drawable::drawable()) canvas->SetPenBrush();
}

// The marker's own colour changes too, so later touches choose the new colour again.
void DrawingSettings::SetMarkerColour(const glm::vec4& colour) {
  m_Color = colour;
  SetMarkerColor();
}

void DrawingSettings::DumpState(nlohmann::json& out) const {
  out["color"] = ColourJson(m_Color);
  out["penWidth"] = Pen_Width;
}

void RegisterPaintingComponents() {
  ComponentRegistry::Register<PaintBottleObj>();
  ComponentRegistry::Register<SprayingPaintCollision>();
  ComponentRegistry::Register<Drawable>();
  ComponentRegistry::Register<DrawingSettings>();
}

}  // namespace pt
