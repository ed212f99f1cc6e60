#pragma once
// The sprite table: every picture the game draws, by name, read from assets/sprites/sprites.json
// and turned into textures once at load (the CPU pictures of glyphs, files and compositions too).
// Every entry shares the size, pivot ([0.5, 0.5] unless given) and "pixelsPerUnit" (100); what it
// shows is one of:
//   "Cup":    {"shape": "roundbox", "size": [0.8, 1.0], "radius": 0.15, "fill": "#FFCC00",
//              "outline": "#8A5A00", "outlineWidth": 0.04, "pivot": [0.5, 0.0]}
//   "Bowl":   {"emoji": "🍜", "size": [1, 1]}           the colour glyph, fitted into the size
//   "Sign":   {"text": "Open", "color": "#203040", "height": 0.4}   or "size": [w, h] to fit
//   "Radio":  {"file": "sprites/radio.png"}              a picture file, relative to assets/; its
//                                                        size is its pixels / pixelsPerUnit
//   "Table":  {"parts": [{"sprite": "Top", "offset": [0, 1], "scale": [1, 1], "rotation": 0,
//              "tint": "#FFFFFF"}, ...], "size": [4, 2], "pivot": [0.5, 0]}
// A composition paints its parts (any other entries, compositions included) in order into ONE
// picture; each part sits with its own pivot at "offset" from the composition's origin. Without a
// "size" the composition is the rectangle around its parts. Cycles are logged and refused.
// Shapes: "roundbox", "box", "circle" (the largest circle inside the size), "ellipse", "polygon"
// and "line" (a polyline through "points", "outlineWidth" wide, in the outline colour or the
// fill when there is no outline). Lengths are world units. A polygon's or line's points are
// relative to the object's origin, and its size and pivot follow from them. An outline lies
// inside the shape's edge, so the size is the outer size.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace pt {

class Fonts;
struct RasterImage;

enum class ShapeKind { RoundBox, Box, Circle, Ellipse, Polygon, Line };

// What a shape sprite looks like.
struct ShapeStyle {
  ShapeKind kind = ShapeKind::Box;
  float radius = 0.0f;               // roundbox corners, world units
  std::vector<glm::vec2> points;     // polygon or line, relative to the object's origin
  glm::vec4 fill{1.0f};              // straight (not premultiplied) alpha
  glm::vec4 outline{0.0f};
  float outlineWidth = 0.0f;         // world units
  bool placeholderCross = false;     // the placeholder's cross over the fill
};

// Where a sprite's picture comes from.
enum class SpriteSource { Shape, Emoji, Text, File, Composition, Pixels };

// One part of a composition.
struct SpritePart {
  std::string sprite;                // the entry drawn
  glm::vec2 offset{0.0f};            // where its pivot sits, from the composition's origin
  glm::vec2 scale{1.0f};
  float rotation = 0.0f;             // degrees, counter-clockwise
  glm::vec4 tint{1.0f};              // multiplied into its colours
};

// One entry of the table.
struct Sprite {
  std::string name;
  glm::vec2 size{1.0f};              // world units
  glm::vec2 pivot{0.5f};             // 0..1 of the size, from the bottom-left corner
  float pixelsPerUnit = 100.0f;      // texture pixels per world unit
  SpriteSource source = SpriteSource::Shape;
  ShapeStyle shape;                  // Shape
  std::string text;                  // Emoji and Text: the UTF-8 shown
  glm::vec4 textColor{0.0f, 0.0f, 0.0f, 1.0f};  // Text
  float textPixelHeight = 0.0f;      // Text: the line height in texture pixels
  std::string file;                  // File: the full path
  std::vector<SpritePart> parts;     // Composition
  bool isPlaceholder = false;        // the stand-in for a name the table does not have

  // The texture, made the first time the sprite is drawn (SpriteTable::TextureOf), or nullptr
  // (headless, no renderer yet, or not drawn yet).
  mutable SDL_Texture* texture = nullptr;
  // Whether making the texture was tried since the renderer was set (a failure is not retried).
  mutable bool textureTried = false;
  // The last frame (SpriteTable::BeginFrame's count) any texture of it was asked for.
  mutable uint64_t lastDrawn = 0;
  // The picture made again at a size it is drawn at, mirrored as drawn (SpriteTable::TextureAt).
  struct SizedTexture {
    int width = 0;
    int height = 0;
    bool flipX = false;
    bool flipY = false;
    uint32_t tint = 0xFFFFFFFF;      // 0xRRGGBBAA multiplied into its pixels
    SDL_Texture* texture = nullptr;  // nullptr until the size has stayed a few frames
    bool opaque = false;             // every pixel of it fully opaque
    uint64_t firstFrame = 0;         // of the frames in a row it was drawn in, the first
    uint64_t lastFrame = 0;
    bool failed = false;             // it could not be made: it stays stretched
  };
  mutable std::vector<SizedTexture> sized;
  // The picture at a drawn size turned by a whole number of steps (SpriteTable::TurnedTextureAt).
  struct TurnedTexture {
    int width = 0, height = 0;       // the picture's size before it is turned
    bool flipX = false, flipY = false;
    uint32_t tint = 0xFFFFFFFF;
    int turn = 0;                    // in steps of SpriteTable::kTurnStep degrees
    int turnedWidth = 0, turnedHeight = 0;  // the texture's size, holding the turned picture
    SDL_Texture* texture = nullptr;
    uint64_t lastFrame = 0;
  };
  mutable std::vector<TurnedTexture> turned;
  // The upright picture the turned ones are made from, kept while any is.
  mutable std::vector<uint8_t> turnBase;
  mutable int turnBaseWidth = 0, turnBaseHeight = 0;
  mutable bool turnBaseFlipX = false, turnBaseFlipY = false;
  mutable uint32_t turnBaseTint = 0;
  // Pixels: how many times its picture has been changed, so a drawing of it can tell it is old.
  uint64_t pixelsVersion = 0;

  // The sprite's rectangle relative to the object's origin, world units, before any transform.
  glm::vec2 LocalMin() const { return -pivot * size; }
  glm::vec2 LocalMax() const { return (glm::vec2(1.0f) - pivot) * size; }
};

class SpriteTable {
 public:
  SpriteTable();
  ~SpriteTable();
  SpriteTable(const SpriteTable&) = delete;
  SpriteTable& operator=(const SpriteTable&) = delete;

  // Replaces the table with the file at `path`. Entries with mistakes are logged and left out
  // (drawn as the placeholder); a bad value keeps its default. False (logged) when the file cannot
  // be read or is not a JSON object; the table is then empty.
  bool LoadFile(const std::string& path);
  // The same from JSON text; `sourceName` names it in messages.
  bool LoadText(std::string_view jsonText, const std::string& sourceName);

  // Makes `renderer` the one textures are made for, freeing those made before (nullptr: none).
  // Nothing is rasterised here: each sprite gets its texture the first time it is drawn, so a
  // start-up pays only for what the first scene shows.
  void SetRenderer(SDL_Renderer* renderer);
  // The texture of `sprite` (one of this table's, or any sprite carrying its own texture), made
  // now if it has none yet and there is a renderer; nullptr when it cannot be made.
  SDL_Texture* TextureOf(const Sprite& sprite) const;
  // Makes the textures TextureOf would make for `sprites` (those without one yet), their pictures
  // rasterised on worker threads and only uploaded here, so a room's first frame does not
  // rasterise its shapes one after another. Call it on the thread that draws.
  void PrepareTextures(const std::vector<const Sprite*>& sprites) const;
  // Lets go of the textures of every sprite but `drawn` (the first frame of a new scene: what
  // only the room left behind drew), so two rooms' pictures are never held at once.
  void KeepOnly(const std::vector<const Sprite*>& drawn) const;
  // The texture of `sprite` made at exactly width x height pixels, mirrored by the flips and with
  // `tint` (0xRRGGBBAA) multiplied in, so it is drawn with a plain copy (no stretching, no
  // colouring; an opaque one with no blending either). A size is made once it has been asked for in a few
  // frames in a row (so a thing growing in a tween is not rasterised at every step), within a
  // budget of pixels a frame, and a sprite keeps its few latest sizes; until then, and for sprites
  // that cannot be made again (pixel sprites), nullptr: draw TextureOf's stretched instead. `opaque`, when given, is set to whether every pixel of it is opaque.
  SDL_Texture* TextureAt(const Sprite& sprite, int width, int height, bool flipX, bool flipY,
                         uint32_t tint = 0xFFFFFFFF, bool* opaque = nullptr) const;
  // The picture TextureAt would make, turned by `turn` steps of kTurnStep degrees (clockwise on the
  // screen) about its middle, in a texture just large enough to hold it (its size in `turnedWidth`
  // and `turnedHeight`), so a turned thing (a bone's picture) is drawn with a plain copy too. Made
  // the first frame it is asked for, within the same budget of pixels a frame; a sprite keeps
  // its latest kTurnsKept turns, and more while they hold at most kTurnPixelsKept pixels. nullptr
  // until made, and for what TextureAt cannot make.
  static constexpr double kTurnStep = 0.5;
  static constexpr size_t kTurnsKept = 24;
  static constexpr int64_t kTurnPixelsKept = int64_t(1) << 19;
  SDL_Texture* TurnedTextureAt(const Sprite& sprite, int width, int height, bool flipX, bool flipY, uint32_t tint,
                               int turn, int* turnedWidth, int* turnedHeight) const;
  // Starts a new frame for TextureAt's counting; the render system calls it before each draw.
  // Now and then the textures not drawn for a while (a room left behind) are let go, to be made
  // again when drawn again.
  void BeginFrame();

  // The sprite of that name, or nullptr.
  const Sprite* Find(std::string_view name) const;
  // The sprite of that name, or the placeholder (a magenta box with a cross) for a name the table
  // lacks; the first miss of each name is logged.
  const Sprite& FindOrPlaceholder(std::string_view name) const;
  const Sprite& Placeholder() const { return *m_placeholder; }
  size_t Size() const { return m_sprites.size(); }
  // Names of every sprite, sorted.
  std::vector<std::string> Names() const;

  // A sprite showing `utf8` on one line `pixelHeight` texture pixels high in `color`, owned by the
  // table and kept (across loads too) for the table's life; the same (text, height, colour) gives
  // the same sprite. Its size is its pixel size / 100 world units, pivot in the middle. Headless
  // it has its size but no texture. Empty text or a missing font gives a sprite of no size.
  const Sprite* TextSprite(std::string_view utf8, float pixelHeight, const glm::vec4& color);
  // The fonts the table draws text and emoji with.
  Fonts& GetFonts() const;

  // The folder "file" paths are relative to; LoadFile sets it to the folder above the table's
  // folder (assets/ for assets/sprites/sprites.json).
  void SetAssetsDir(std::string dir) { m_assetsDir = std::move(dir); }
  const std::string& AssetsDir() const { return m_assetsDir; }

  // The picture of the named entry as it goes into its texture (rows from the top), made on the
  // CPU; empty for an unknown name. Used for textures and by tests.
  RasterImage Rasterise(std::string_view name) const;

  // Different for every load of every table in the run, so a cached Sprite* can tell it is stale.
  uint64_t Serial() const { return m_serial; }

 private:
  void Clear();
  void FreeTextures();
  void ResolveCompositions();
  // Frees the textures of every sprite not asked for since frame `since`, and the sizes not
  // drawn since then (with `wholeSprites`, every size of those sprites, and none of the others).
  void LetGo(uint64_t since, bool wholeSprites) const;
  RasterImage RasteriseSprite(const Sprite& sprite, int depth) const;
  SDL_Texture* MakeTexture(const Sprite& sprite) const;
  SDL_Texture* UploadTexture(const RasterImage& img, const std::string& name, bool opaque = false) const;
  SDL_Texture* UploadPixels(int width, int height, const std::vector<uint8_t>& argb, const std::string& name,
                            bool opaque = false) const;

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::unique_ptr<Sprite>, NameHash, std::equal_to<>> m_sprites;
  std::unique_ptr<Sprite> m_placeholder;
  std::string m_source;
  SDL_Renderer* m_renderer = nullptr;
  uint64_t m_serial = 0;
  uint64_t m_frame = 1;
  mutable int64_t m_sizedPixelsLeft = 0;
  // Whether the sprite's picture can be made again at width x height (not a pixel sprite, a size
  // that can be rasterised, a renderer to upload to).
  bool CanMakeAt(const Sprite& sprite, int width, int height) const;
  // The sprite rasterised at width x height, mirrored and tinted; empty when it cannot be.
  RasterImage SizedPicture(const Sprite& sprite, int width, int height, bool flipX, bool flipY, uint32_t tint) const;
  static void ForgetTurnBase(const Sprite& sprite);
  mutable std::set<std::string, std::less<>> m_reportedMissing;
  std::string m_assetsDir;
  mutable std::unique_ptr<Fonts> m_fonts;
  // Held while fonts or picture files are used, which may happen on PrepareTextures' workers.
  mutable std::mutex m_libraryMutex;
  // Run-time text sprites by (text, height, colour) key.
  std::unordered_map<std::string, std::unique_ptr<Sprite>> m_textSprites;
};

}  // namespace pt
