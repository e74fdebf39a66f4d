/*
 * The forward renderer: meshes and textures kept on the GPU, and a frame
 * description that the scene layer fills and hands over once per frame.
 *
 * Lifetime: meshes and textures live until destroyed or until the Renderer
 * goes; they are reached through handles (index plus generation) that read
 * as invalid once destroyed, so a stale handle draws nothing instead of
 * something else. Whatever is still alive at shutdown is reported in one
 * info line and freed. A RenderFrame is the caller's: Render reads it and
 * keeps nothing, so the caller may clear and refill it for the next frame.
 *
 * One frame: Render(frame) draws the shadow map (kept from the last frame
 * while the light and every caster stay put), the opaque objects
 * (multisampled), the outlines, the transparent objects and billboards, each
 * through the colour filter and vignette as it is shaded, then resolves into
 * the output image (without multisampling the scene is drawn straight into
 * it). 2D
 * quads queued with DrawQuad2D land on top of that (in queue order) when
 * Present or ReadPixels runs; Present then shows the image in the window.
 *
 * Colours are sRGB-encoded as authored (red, green and blue in 0..1, above 1
 * for emission; alpha linear); shading happens in linear light. Without GL
 * (headless) handles are still handed out and every drawing call does
 * nothing; ReadPixels gives an empty image.
 * Call everything from the thread that made the RenderWindow.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"

namespace duvetta {

class RenderWindow;

template <class Tag>
struct RenderHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: the empty handle
  bool IsEmpty() const { return generation == 0; }
  bool operator==(const RenderHandle&) const = default;
};
using MeshHandle = RenderHandle<struct MeshTag>;
using TextureHandle = RenderHandle<struct TextureTag>;

struct TextureOptions {
  bool smooth = true;   // bilinear (and trilinear with mipmaps) filtering, else nearest
  bool repeat = false;  // wrap uvs outside 0..1, else clamp to the edge
  bool mipmaps = true;
  bool bottomRowFirst = false;  // the pixel rows start at the bottom (no flip on upload)
};

struct Material {
  Color baseColor = Color::White();
  TextureHandle texture;            // optional; multiplies baseColor (its rgb is sRGB)
  Color emission = Color::Black();  // added unlit; rgb may exceed 1
  float smoothness = 0.3f;          // 0 matte .. 1 small bright highlight
  bool transparent = false;         // blended by alpha, drawn after opaque, far to near
  bool unlit = false;               // shows baseColor (times texture) as is
  bool operator==(const Material&) const = default;
};

struct DrawItem {
  MeshHandle mesh;
  Matrix4x4 world = Matrix4x4::Identity();
  Material material;
  float outlineStrength = 0;            // 0 no outline .. 1 full; fades the outline
  Color outlineColor = Color::White();  // alpha multiplies the strength
  bool outlineSeeThrough = false;       // outline also shows where something is in front
  bool castShadows = true;
  bool receiveShadows = true;
  uint32_t layer = 1;  // drawn when it shares a bit with the camera's culling mask
  bool operator==(const DrawItem&) const = default;
};

struct DirectionalLight {
  Vector3 direction = {0.35f, -1.0f, 0.55f};  // the way the light travels; need not be unit
  Color color = Color::White();
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.8f;  // 0 no shadow .. 1 direct light fully blocked
  float shadowSoftness = 1.5f;  // PCF filter radius in shadow-map texels
  // Sphere the shadow map covers; a radius of 0 fits the shadow casters in view.
  Vector3 shadowCenter;
  float shadowRadius = 0;
  bool operator==(const DirectionalLight&) const = default;
};

struct Billboard {
  Vector3 position;
  float size = 0.1f;             // full width and height, world units
  float rotation = 0;            // degrees about the view direction
  Color color = Color::White();  // alpha fades it
  TextureHandle texture;         // optional; empty draws a soft round dot
  bool additive = false;         // adds light instead of covering (sparks, glows)
  bool operator==(const Billboard&) const = default;
};

struct RenderFrame {
  RenderCamera camera;
  DirectionalLight light;
  Color ambientSky = {0.62f, 0.66f, 0.76f};     // ambient from above
  Color ambientGround = {0.48f, 0.42f, 0.40f};  // ambient from below
  float rimStrength = 0.2f;                     // soft light on silhouettes, 0 off
  Color clearColor = {0.78f, 0.84f, 0.92f};
  std::vector<DrawItem> items;
  std::vector<Billboard> billboards;
  Color colorFilter = Color::White();  // colour grading: multiplied into the image
  float outlineWidth = 3;              // pixels
  float vignette = 0;                  // darkening towards the corners, 0 off .. 1 strong

  // Empties the lists, keeping their memory for the next frame.
  void Clear() {
    items.clear();
    billboards.clear();
  }
  bool operator==(const RenderFrame&) const = default;
};

// A rectangle in pixels (origin bottom left, y up) or in uv units.
struct Rect2D {
  float x = 0, y = 0, width = 0, height = 0;
};

// A 2D quad with free corners: pixels (origin bottom left, y up) in order
// around the quad (lower-left, upper-left, upper-right, lower-right; two may
// coincide), drawn as the triangles 0-1-2 and 0-2-3 with uvs and sRGB colours
// interpolated across them.
struct Quad2D {
  Vector2 corners[4];
  Vector2 uv[4];  // texture units, v up
  Color colors[4] = {Color::White(), Color::White(), Color::White(), Color::White()};
  // Rounded rectangle shape: shapeUv places each corner in the rectangle (0..1),
  // shapeSize is its extent; radius, border (0: filled) and falloff (edge
  // softening) are in the units of shapeSize. Off: the plain quad.
  bool rounded = false;
  Vector2 shapeUv[4];
  Vector2 shapeSize;
  float cornerRadius = 0, borderWidth = 0, falloff = 1;
  float depth[4] = {0, 0, 0, 0};  // normalised device z of each corner, for depth-tested quads
};

struct RenderStats {
  int drawCalls = 0;  // GL draw calls of the last frame, 2D quads included
  int triangles = 0;  // triangles of lit meshes drawn in the main pass
  int culled = 0;     // items outside the view or the culling mask
  int shadowCasters = 0;
  int outlined = 0;
  int billboards = 0;
  int quads2D = 0;
};

class Renderer {
 public:
  explicit Renderer(RenderWindow& window);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool HasGL() const;
  // Output size in pixels (the window's drawable size or the offscreen target's).
  int TargetWidth() const;
  int TargetHeight() const;
  // Multisample count in use (1 without multisampling).
  int MsaaSamples() const;
  // The 3D scene is drawn at this fraction of the output's size (0.1 to 1, default 1) and
  // filtered up into it; 2D quads are always drawn at the output's full size. A phone's
  // dense screen draws its scene at a lower pixel ratio and keeps its text sharp.
  void SetSceneScale(float scale);
  float SceneScale() const;
  // The scene's size in pixels at the current scale.
  int SceneWidth() const;
  int SceneHeight() const;

  // Copies data to the GPU. Invalid data logs an error and gives the empty handle.
  MeshHandle CreateMesh(const MeshData& data);
  // Replaces a mesh's vertices and triangles (faces, trails); false for a stale handle or bad data.
  bool UpdateMesh(MeshHandle mesh, const MeshData& data);
  // Frees the mesh; stale or empty handles are ignored.
  void DestroyMesh(MeshHandle mesh);
  bool IsValid(MeshHandle mesh) const;
  // Draws coarse in place of mesh (in every pass) while mesh's bounding
  // sphere looks smaller than belowPixels in radius: small things need few
  // triangles, and a software rasterizer pays for each one. The caller keeps
  // and frees both; an empty coarse handle drops the stand-in.
  void SetCoarseMesh(MeshHandle mesh, MeshHandle coarse, float belowPixels);
  // Local-space bounds; empty bounds for a stale handle.
  Bounds GetMeshBounds(MeshHandle mesh) const;
  int MeshCount() const;

  // RGBA8 pixels, top row first, width * height * 4 bytes (sRGB colour, linear alpha).
  TextureHandle CreateTexture(int width, int height, const uint8_t* rgba, TextureOptions options = {});
  TextureHandle CreateTexture(const PixelImage& image, TextureOptions options = {});
  // Loads a PNG; a missing or broken file logs an error naming it and gives the empty handle.
  TextureHandle LoadTexture(const std::string& path, TextureOptions options = {});
  // One coverage byte per pixel (fonts, masks), top row first: samples as white with that alpha.
  TextureHandle CreateAlphaTexture(int width, int height, const uint8_t* alpha, TextureOptions options = {});
  void DestroyTexture(TextureHandle texture);
  bool IsValid(TextureHandle texture) const;
  int TextureCount() const;

  // Draws the frame into the output image (see the header comment for the passes).
  void Render(const RenderFrame& frame);
  // Queues a 2D quad over the image: rect in pixels, uv rect in texture units
  // (v up), colour sRGB multiplied with the texture; empty texture = plain colour.
  void DrawQuad2D(Rect2D rect, Rect2D uv, TextureHandle texture, Color color);
  // Clips the quads queued after it to rect (pixels); ClearScissor2D stops clipping.
  // Queues a free-cornered quad (see Quad2D); empty texture = plain colour.
  void DrawQuad2D(const Quad2D& quad, TextureHandle texture);
  void SetScissor2D(Rect2D rect);
  void ClearScissor2D();
  // Quads queued while on are hidden where the last frame's scene lies in front of their depth.
  void SetDepthTest2D(bool on);
  // Draws the queued quads, then makes the output image the GL draw target with
  // its viewport, for tools that draw with their own GL (the inspector). They
  // must restore the GL state they change; nothing else is needed afterwards.
  void BindOutput();
  // Draws the queued quads and shows the image (window mode: swaps buffers).
  void Present();
  // The output image, top row first, queued quads drawn first; empty without GL.
  PixelImage ReadPixels();
  // Writes ReadPixels() to a PNG file; false (with an error line) on failure or without GL.
  bool SavePng(const std::string& path);

  const RenderStats& LastFrameStats() const;
  // Waits until the GPU has finished every command so far (for timing; games never need it).
  void Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace duvetta
