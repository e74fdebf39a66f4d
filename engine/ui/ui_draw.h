/*
 * Drawing the interface with the renderer's 2D path.
 *
 * DrawUi queues every quad of a UiDrawList on the Renderer (DrawQuad2D, with
 * scissors for clipped quads); the quads land on top of the frame when the
 * renderer presents or reads pixels, in draw-list order. Overlay and Camera
 * canvases are drawn flat through their screen corners; World canvases
 * through their corners projected by the canvas's camera (a World canvas
 * without one, or a quad reaching behind the camera, is skipped), tested
 * against the scene's depth unless the canvas is drawn on top. Textures are
 * interpolated across the screen-space quad, so a strongly tilted World canvas
 * shows the affine skew of its texture.
 *
 * Ownership: a UiTextureCache holds the GPU copies of the UiSystem's textures
 * (alpha8 font atlases as alpha textures) and must not outlive its Renderer.
 * Copies are made on first use and remade when a texture's version changes.
 * Main thread only.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/ui.h"

namespace duvetta {

class UiTextureCache {
 public:
  explicit UiTextureCache(Renderer& renderer) : renderer_(renderer) {}
  ~UiTextureCache();
  UiTextureCache(const UiTextureCache&) = delete;
  UiTextureCache& operator=(const UiTextureCache&) = delete;

  // The GPU copy of a texture (uploaded now if missing or stale); empty for id 0 (the renderer's white).
  TextureHandle Get(const UiTexture& texture);
  // Number of GPU copies held.
  int Count() const;
  // Frees every copy.
  void Clear();

 private:
  struct Entry {
    TextureHandle handle;
    uint32_t version = 0;
  };
  Renderer& renderer_;
  std::vector<Entry> entries_;  // by interface texture id
};

// Queues the list's quads on the renderer (see the header comment). Screen
// pixels of the list are scaled to the renderer's target when the sizes differ.
void DrawUi(Renderer& renderer, const UiDrawList& list, const UiSystem& ui, UiTextureCache& cache);

}  // namespace duvetta
