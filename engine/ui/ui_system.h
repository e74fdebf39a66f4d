/*
 * The interface system: the run's UiSystem, which lays out every enabled
 * canvas, answers raycasts, builds the draw list and keeps the interface's
 * textures, sprites and fonts.
 *
 * Ownership: the UiSystem belongs to the run (Runtime::Current().Get<UiSystem>()).
 * It owns every pixel buffer (sprites, generated images and font atlases)
 * and every font for the whole run: a texture id, a SpriteImage and a Font
 * stay valid until the runtime ends; a UiTexture pointer only until the next
 * texture is added. Canvases are known to it while they are enabled.
 *
 * One frame: Layout runs from the EventSystem's BeginFrame (and again
 * whenever asked), and raycasts read its results. It lays the elements out
 * only when something it reads has changed since it last did (see
 * layout.h); otherwise it only places the canvases again (a World canvas
 * riding on a moving object, a camera that moved) and keeps the rest.
 * The draw list is rebuilt by UiSystem::LateFrame (Order 50, before the
 * renderer at a higher order) while a renderer draws the frames, and stays
 * valid until the next build. Main thread only.
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace duvetta {

class UiSystem final : public System {
 public:
  int Order() const override { return 50; }
  // Build while a renderer draws the frames; nothing without one (EventSystem lays out each frame).
  void LateFrame() override;

  static UiSystem& Get() { return Runtime::Current().Get<UiSystem>(); }

  // Lays out every enabled canvas (rects, canvas frames) when anything it reads has changed.
  void Layout();
  // Layouts that did their work so far (for tests and benchmarks).
  uint64_t LayoutCount() const { return layouts_; }
  // Layout, then the draw list of every enabled canvas.
  void Build();
  const UiDrawList& DrawList() const { return drawList_; }
  // The topmost raycast target at a screen point (using the last Layout), or null.
  GameObject* Raycast(Vector2 screen);

  // Textures. Id 0 is a white pixel. Names are unique; adding a name again replaces the pixels.
  int AddTexture(std::string name, int width, int height, PixelFormat format, std::vector<uint8_t> pixels);
  // Decodes a PNG (or any format stb_image reads) to RGBA8; -1 and a log line on failure.
  int LoadTexture(const std::string& path, std::string name = {});
  // A sprite's texture (a store name or a content PNG, see Sprite) and the border of its
  // settings file; the missing sprite when it cannot be read. Read once per name.
  struct SpriteImage {
    int texture = 0;
    Vector4 border;
  };
  const SpriteImage& SpriteFor(const std::string& name);
  int MissingTexture() const { return missingTexture_; }
  const UiTexture* GetTexture(int id) const;
  int FindTexture(const std::string& name) const;  // -1 if unknown
  const std::vector<UiTexture>& Textures() const { return textures_; }
  // The font of a TTF in the content folder (baked on first use); null and a log line if it
  // cannot be read.
  const Font* GetFont(const std::string& name);
  const std::vector<Canvas*>& Canvases() const { return canvases_; }

  UiSystem();
  ~UiSystem() override;

 private:
  friend class Canvas;
  // An element of the last layout. What a frame may change without a new layout (group
  // alphas and raycast blocking, a mask's graphic shown or not, a graphic taking raycasts)
  // is read when it is used.
  struct Element {
    RectTransform* rt;
    Graphic* graphic;  // may be null
    Canvas* canvas;
    Rect clip;  // canvas space
    bool clipped;
    const Mask* mask;  // the enabled mask on the element, or null
    int group;         // the innermost canvas group over it (groups_), or -1
  };
  // An enabled canvas group and the one around it (-1: none).
  struct Group {
    const CanvasGroup* group;
    int outer;
  };
  bool Draws(const Element& e) const { return !e.mask || e.mask->showMaskGraphic; }
  bool Raycasts(const Element& e) const;
  float Alpha(const Element& e) const;
  // Whether anything the layout reads has changed since the last one.
  bool LayoutChanged();
  Canvas::LaidOutFor LaidOutFor(const Canvas& canvas) const;
  // The canvas's scale, root rectangle and place in the world (from its Transform and
  // camera); its root RectTransform, or null. Cheap: run at every Layout call.
  RectTransform* PlaceCanvas(Canvas& canvas);
  // PlaceCanvas, then every element below it.
  void LayoutCanvas(Canvas& canvas);
  // Lays out the children of t; grid is the enabled grid on t, or null.
  void Walk(Transform& t, RectTransform* parent, Canvas& canvas, Rect clip, bool clipped, int group,
            const GridLayoutGroup* grid);
  static const GridLayoutGroup* GridOn(const GameObject& go);
  void EmitQuads(const Element& e, int sort);
  size_t AddShadow(const Graphic& g, std::vector<UiQuad>& quads, bool faceOpaque);
  int Decode(const std::string& path, std::string name, std::string& why);

  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> sorted_;  // draw order
  std::vector<Element> elements_;
  std::vector<Group> groups_;
  std::vector<std::pair<const GridLayoutGroup*, GridLayoutGroup::Params>> grids_;  // laid out, as they were
  bool laidOut_ = false;                                                           // a layout was made in this system
  uint64_t seenChanges_ = 0;  // the runtime's watched changes it was made after
  uint64_t layouts_ = 0;
  std::vector<UiQuad> scratch_;
  std::vector<UiQuad> shadow_;
  std::vector<Rect> rects_;  // scratch for the visible parts of a shadow
  UiDrawList drawList_;
  std::vector<UiTexture> textures_;
  std::unordered_map<std::string, int> textureNames_;
  std::unordered_map<std::string, SpriteImage> sprites_;  // by the name sprites give
  int missingTexture_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Font>> fonts_;
};

}  // namespace duvetta
