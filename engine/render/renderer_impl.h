// The renderer's private state, shared by renderer.cpp (resources, 2D
// quads, read-back) and render_passes.cpp (the passes of one frame).
// Internal to duvetta_render.
#pragma once

#include <vector>

#include "engine/core/slot_pool.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace duvetta {

struct MeshSlot {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  Bounds bounds;
  uint32_t version = 0;  // counts the updates, so a kept shadow map sees a changed shape
  MeshHandle coarse;     // drawn instead while the bounds look smaller than coarseBelowPixels
  float coarseBelowPixels = 0;
};

struct TextureSlot {
  GLuint id = 0;
  int width = 0, height = 0;
};

// An item that survived culling, with what the passes need precomputed.
struct VisibleItem {
  const DrawItem* item;
  MeshHandle drawn;      // the item's mesh or its coarse stand-in
  const MeshSlot* mesh;  // drawn's slot
  float normalMatrix[9];
  float viewDepth;  // of the bounds' centre, along the view direction
  Vector3 centre;   // world bounding sphere
  float radius;
};

// Shape terms ride on every vertex so quads of any shape share one batch:
// sx, sy the position in the shape's rectangle, hx, hy its half extent,
// radius, border and falloff in the same units, shape 0 plain, 1 rounded.
struct QuadVertex {
  float x, y, u, v, r, g, b, a;
  float sx = 0, sy = 0, hx = 0, hy = 0;
  float radius = 0, border = 0, falloff = 0, shape = 0;
  float depth = 0;  // normalised device z
};

struct BillboardVertex {
  float x, y, z, u, v, r, g, b, a;
};

struct OverlayBatch {
  GLuint texture;
  bool rounded;
  bool scissor;
  Rect2D scissorRect;
  bool depthTest;
  GLint first;
  GLsizei count;
};

// The colour grading every program drawing into the scene applies (see shaders.cpp).
struct GradingUniforms {
  GLint filter, vignette;
};
struct LitUniforms {
  GLint viewProj, world, normalMatrix, baseColor, emission, smoothness, texture, shadowMap, lightViewProj, lightDir,
      lightColor, shadowStrength, shadowRadius, normalOffset, ambientSky, ambientGround, rim, cameraPos;
  GradingUniforms grading;
};
// Variants of the 2D quad program: index = rounded | untextured bits.
constexpr int kOverlayRounded = 1;
constexpr int kOverlayUntextured = 2;
constexpr int kOverlayVariants = 4;

// Variants of the lit program: index = textured | unlit | shadowed | graded bits.
constexpr int kLitTextured = 1;
constexpr int kLitUnlit = 2;
constexpr int kLitShadowed = 4;
constexpr int kLitGraded = 8;
constexpr int kLitVariants = 16;
// Instances a batched draw takes (the size of the programs' uniform arrays).
constexpr int kInstanceBatch = 32;
struct ShadowUniforms {
  GLint transforms;
};
struct FlatUniforms {
  GLint viewProj, world, color;
};
struct OutlineUniforms {
  GLint viewProj, world, normalMatrix, viewport, width, color;
  GradingUniforms grading;
};
struct BillboardUniforms {
  GLint viewProj, textured, additive, texture;
  GradingUniforms grading;
};
struct BackgroundUniforms {
  GLint color;
  GradingUniforms grading;
};
struct OverlayUniforms {
  GLint size, texture;
};

// Scratch memory of mesh uploads, kept so that updating a mesh (faces, every frame) allocates nothing.
struct UploadScratch {
  std::vector<float> vertices;
  std::vector<Vector3> smooth;
  MeshData::SmoothScratch grouping;
};

struct Renderer::Impl {
  RenderWindow& window;
  bool gl = false;
  SlotPool<MeshSlot, MeshHandle> meshes;
  SlotPool<TextureSlot, TextureHandle> textures;
  RenderStats stats;
  bool reportedGLError = false;
  // Frames (presents) left in which GL errors are asked for; see CheckGLError.
  static constexpr int kGLCheckFrames = 3;
#if defined(NDEBUG) && DUVETTA_GLES
  static constexpr bool kGLChecksOnlyAfterSetUp = true;
#else
  static constexpr bool kGLChecksOnlyAfterSetUp = false;
#endif
  int glChecksLeft = kGLCheckFrames;

  // Programs and their uniforms.
  GLProgram lit[kLitVariants];
  LitUniforms litU[kLitVariants]{};
  GLProgram shadow, outline, flat, billboard, background;
  GLProgram outputPass;  // the scene into the output: encoding where the output cannot, else filtering up
  GLint outputPassSize = -1;
  bool skipSrgbDecode = false;  // the pass reads the scene's bytes undecoded and writes them unencoded
  GLProgram overlay[kOverlayVariants];
  ShadowUniforms shadowU{};
  OutlineUniforms outlineU{};
  FlatUniforms flatU{};
  BillboardUniforms billboardU{};
  BackgroundUniforms backgroundU{};
  OverlayUniforms overlayU[kOverlayVariants]{};

  // Targets: the multisampled scene, its resolved copy, the encoded output.
  int targetWidth = 0, targetHeight = 0, samples = 1;
  // The scene's own size: the output's, or less by the scene scale (the output is
  // filled from it, and the 2D quads are drawn over it at the output's size).
  float sceneScale = 1;
  int sceneWidth = 0, sceneHeight = 0;
  bool Scaled() const { return sceneWidth != targetWidth || sceneHeight != targetHeight; }
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;  // renderbuffers when multisampled
  GLuint resolveFbo = 0, resolveTexture = 0;            // scene colour when not multisampled
  GLuint outputFbo = 0, outputTexture = 0;
  // Without multisampling: the output texture over the scene depth, so the
  // scene is drawn straight into the output (no copy).
  GLuint directFbo = 0;
  // With multisampling: the output texture over a resolved copy of the scene
  // depth, for depth-tested 2D quads (made on first use).
  GLuint depthOutputFbo = 0, outputDepth = 0;
  // A multisampled scene at a smaller scale: its depth resolved at the scene's size first
  // (a multisampled copy cannot change size).
  GLuint resolveDepthFbo = 0, resolveDepth = 0;
  int shadowSize = 1024;
  GLuint shadowFbo = 0, shadowTexture = 0;
  // What the shadow map holds (casters in drawing order and the light's view).
  struct ShadowCaster {
    MeshHandle mesh;
    uint32_t version;
    Matrix4x4 world;
    bool operator==(const ShadowCaster&) const = default;
  };
  std::vector<ShadowCaster> shadowContent, shadowScratch;
  Matrix4x4 shadowLightViewProj;

  GLuint emptyVao = 0;
  GLuint whiteTexture = 0;
  GLuint billboardVao = 0, billboardVbo = 0;
  GLuint overlayVao = 0, overlayVbo = 0;

  // Per-frame scratch, kept to avoid allocating every frame.
  std::vector<VisibleItem> opaque, transparent, casters;
  std::vector<const VisibleItem*> outlined;
  std::vector<float> instanceScratch;  // kInstanceBatch matrices
  std::vector<uint32_t> billboardOrder;
  std::vector<BillboardVertex> billboardVertices;
  UploadScratch uploadScratch;
  std::vector<uint8_t> pixelScratch;

  // 2D quads queued for the next Present or ReadPixels.
  std::vector<QuadVertex> quadVertices;
  std::vector<OverlayBatch> overlayBatches;
  // The output pixels the depth-tested quads queued so far cover (x0, y0, x1, y1): only there
  // is the scene's depth copied beside the output.
  float depthTestedBounds[4] = {0, 0, 0, 0};
  bool scissorOn = false;
  Rect2D scissorRect;
  bool depthTestOn = false;

  explicit Impl(RenderWindow& w) : window(w) {}
  bool InitGL();
  void ReleaseGL();
  void EnsureTargets();
  void ReleaseTargets();
  GLuint TextureId(TextureHandle h) const;
  void FlushOverlay();
  // The output over the scene's depth (resolved now when multisampled); 0 when there is none.
  // The framebuffer to draw depth-tested quads into, with the scene's depth copied where they
  // lie; available is false when there is none (they are drawn plain then).
  GLuint DepthOutput(bool& available);
  // The post pass and the 2D quads go straight into the window's own framebuffer (0).
  bool OutputIsWindow() const { return gl::kEncodeOutputInShader && window.Mode() == RenderMode::Window; }
  TextureHandle UploadTexture(int width, int height, const uint8_t* pixels, int channels, TextureOptions options);
  void QueueQuad(const QuadVertex corners[4], GLuint texture);
  void CheckGLError(const char* where);

  // render_passes.cpp: one frame's passes, in the order DrawFrame runs them.
  struct Frame;  // what the passes share
  void DrawFrame(const RenderFrame& frame);
  void CullItems(const Frame& frame);
  bool FitShadowMap(Frame& frame);  // true when the map must be drawn
  void DrawShadowMap(const Frame& frame);
  void DrawOpaque(Frame& frame);
  void DrawLit(Frame& frame, const VisibleItem& item, bool markOutline);
  void DrawBackground(Frame& frame);
  void DrawOutlines(Frame& frame);
  void DrawTransparent(Frame& frame);
  void DrawBillboards(const Frame& frame);
  void ResolveOutput(const Frame& frame);
};

// Upper 3x3 of the inverse transpose of m, column-major, for normals.
void NormalMatrix(const Matrix4x4& m, float out[9]);

}  // namespace duvetta
