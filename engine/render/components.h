/*
 * Rendering in the scene: the components that describe what is drawn (mesh
 * renderers, the blend-shape face renderer, cameras, the light, the outline
 * highlight, particle emitters, the post-processing volume) and the
 * RenderSystem that turns them into one RenderFrame per frame.
 *
 * Lifetimes: components register with their system while enabled on an
 * active object (OnEnable / OnDisable), so the systems only ever see live
 * components. GPU resources (primitive meshes, textures, face meshes) belong
 * to the RenderSystem and exist only while a Renderer is attached; Detach
 * (or the system going away) frees them all, so the Renderer may be destroyed
 * right after. Without a Renderer (headless) nothing is created and every
 * component still keeps and answers its state (camera conversions included,
 * against the input's screen size).
 *
 * One frame: the RenderSystem runs in LateFrame at Order 100, after the
 * constraints (10), the virtual cameras (20) and the interface pass (50): it
 * collects the main camera, the first enabled light and volume, every
 * enabled renderer (with the outline of the nearest enabled HighlightEffect
 * on it or above it) and the particles, renders, calls the overlay drawers in
 * the order they were added, then presents. Overlays run on the main thread
 * inside that call and must not add or remove overlays.
 */
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/face.h"
#include "engine/render/renderer.h"

namespace duvetta {

class RenderSystem;

enum class PrimitiveKind { Box, Sphere, Capsule, Cylinder, Plane, RoundedBox };

// Draws a procedural primitive (or a mesh made in code) with one material.
class MeshRenderer : public Component {
 public:
  static void Describe(TypeBuilder<MeshRenderer>& t);
  PrimitiveKind primitive = PrimitiveKind::Box;
  // Box / RoundedBox: full size. Sphere, Capsule, Cylinder: x radius, y height. Plane: x width, z depth.
  Vector3 size = {1, 1, 1};
  float cornerRadius = 0.1f;  // RoundedBox
  Axis axis = Axis::Y;        // Capsule, Cylinder
  Vector3 center;             // offset of the mesh in local space
  Color baseColor = Color::White();
  Color emission = Color::Black();
  std::string texture;  // PNG path; empty for none
  float smoothness = 0.3f;
  bool transparent = false;
  bool unlit = false;
  bool castShadows = true;
  bool receiveShadows = true;

  // Uses this mesh in place of the primitive (copied; the system uploads it once).
  void SetMesh(MeshData mesh);
  const std::shared_ptr<const MeshData>& CustomMesh() const { return custom_; }
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::shared_ptr<const MeshData> custom_;
  const class HighlightEffect* highlight_ = nullptr;  // set during the render pass only
  int64_t highlightFrame_ = -1;
};

// The blend-shape face drawn on a unit sphere scaled by radius, looking along the object's +z.
class SkinnedMeshRenderer : public Component {
 public:
  static void Describe(TypeBuilder<SkinnedMeshRenderer>& t);
  float radius = 0.5f;  // head radius, world units (times the object's scale)
  Vector3 center;       // head centre in local space

  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer& o);
  ~SkinnedMeshRenderer() override;
  int BlendShapeCount() const;
  // Weight 0..100 (clamped) of shape index (see face.h); out of range logs a warning and changes nothing.
  void SetBlendShapeWeight(int index, float weight);
  // The weight of shape index; 0 out of range.
  float GetBlendShapeWeight(int index) const;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::array<float, 4> weights_{};
  std::unique_ptr<FaceMesh> face_;
  bool weightsDirty_ = true;
};

enum class CameraClearFlags { SolidColor, Nothing };

// A camera: the object's position and rotation, a perspective or orthographic lens.
class Camera : public Component {
 public:
  static void Describe(TypeBuilder<Camera>& t);
  float fieldOfView = 60;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height, world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = {0.78f, 0.84f, 0.92f, 1};
  float depth = 0;  // several MainCamera-tagged cameras: the lowest depth wins
  LayerMask cullingMask{~0u};

  // The first enabled camera (lowest depth) whose object has the tag "MainCamera", or null.
  static Camera* Main();

  // Width / height of the screen (the input's screen size; 1 when unknown).
  float Aspect() const;
  Vector2 PixelSize() const;
  int PixelWidth() const { return int(PixelSize().x); }
  int PixelHeight() const { return int(PixelSize().y); }
  // The plain camera value of this frame (pose and lens).
  RenderCamera View() const;
  // Pixels (origin bottom left) and distance z along the view direction, in both directions.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The ray from the near plane through a pixel (z of the point is ignored).
  Ray ScreenPointToRay(Vector3 screen) const;
  // World to view and view to clip matrices (for interface canvases seen through this camera).
  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;
};

// The scene's directional light: it shines along the object's +z.
class Light : public Component {
 public:
  static void Describe(TypeBuilder<Light>& t);
  Color color = Color::White();
  float intensity = 1;
  bool shadows = true;
  float shadowStrength = 0.8f;

  void OnEnable() override;
  void OnDisable() override;
};

// The outline highlight: an outline around every MeshRenderer on this object and below.
// Switching the component off hides the outline.
class HighlightEffect : public Component {
 public:
  static void Describe(TypeBuilder<HighlightEffect>& t);
  float outlineStrength = 1;            // 0 none .. 1 full
  Color outlineColor = Color::White();  // alpha multiplies the strength
  float outlineWidth = 3;               // pixels (the widest enabled highlight of a frame sets it)
  bool seeThrough = false;              // also shows where something stands in front

  void OnEnable() override;
  void OnDisable() override;
};

enum class ParticleTexture { SoftDot, LetterZ, Star, Confetti };
inline constexpr int kParticleTextureCount = 4;

// The white-on-clear pixels (RGBA, rows top first, n x n) of a particle shape;
// empty for SoftDot, which the renderer draws without a texture.
std::vector<uint8_t> ParticleShapePixels(ParticleTexture kind, int n);

// A small particle emitter drawn as billboards: bursts and a steady rate,
// particles with a lifetime, start speed in a cone around the object's +y,
// gravity, spin, and size and alpha over their life. The particle list keeps
// its room once grown (maxParticles at most), so a warmed-up emitter emits
// without allocating.
class ParticleEmitter : public Component {
 public:
  static void Describe(TypeBuilder<ParticleEmitter>& t);
  bool playOnAwake = true;  // starts playing when enabled
  bool looping = false;
  float duration = 1;       // seconds of one cycle
  int burstCount = 10;      // particles emitted at the start of each cycle
  float rateOverTime = 0;   // particles per second while playing
  float startLifetime = 1;  // seconds
  float startSpeed = 1;     // units per second
  float startSize = 0.2f;   // world units
  Color startColor = Color::White();
  float gravityModifier = 0;  // times the world's gravity (9.81 down)
  float spreadAngle = 25;     // degrees from +y
  float shapeRadius = 0.1f;   // particles start within this sphere
  float endSize = 1;          // size at the end of life, times the start size
  bool fadeOut = true;        // alpha to 0 over life
  bool additive = false;
  ParticleTexture texture = ParticleTexture::SoftDot;
  int maxParticles = 200;
  // Content asks for at most this many particles alive and per burst; the loader takes no more.
  static constexpr int kMostParticles = 1000;
  float startRotationRange = 20;   // degrees: each particle starts turned by up to this either way
  float startSpin = 0;             // degrees per second: each particle spins at up to this either way
  std::vector<Color> startColors;  // when set, each particle takes one of them instead of startColor

  struct Particle {
    Vector3 position, velocity;
    float age = 0, lifetime = 1, size = 0.1f, rotation = 0, spin = 0;
    Color color;
  };

  // Starts a new cycle (with its burst); Stop stops emitting, and with clear removes the particles.
  void Play();
  void Stop(bool clear = false);
  // Emits count particles at once.
  void Emit(int count);
  bool IsPlaying() const { return playing_; }
  // True while playing or while particles are alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Advances the particles by dt seconds (Update does this with the frame time).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float rateCarry_ = 0;
};

// Colour grading: a colour multiplied into the final image.
struct ColorGrading {
  static void Describe(TypeBuilder<ColorGrading>& t);
  bool enabled = true;
  Color colorFilter = Color::White();
};

struct PostProcessProfile {
  static void Describe(TypeBuilder<PostProcessProfile>& t);
  ColorGrading colorGrading;
  float vignette = 0;  // 0 off .. 1 strong
};

// The post-processing of the scene (the first enabled volume counts), faded in by weight.
class PostProcessVolume : public Component {
 public:
  static void Describe(TypeBuilder<PostProcessVolume>& t);
  float weight = 1;
  PostProcessProfile profile;

  // The profile's colour grading (lives as long as the volume), or null when it is switched off.
  ColorGrading* GetColorGrading() { return profile.colorGrading.enabled ? &profile.colorGrading : nullptr; }
  // The filter and vignette the volume gives this frame (white and 0 when off).
  Color EffectiveColorFilter() const;

  void OnEnable() override;
  void OnDisable() override;
};

// The scene's render pass (run state: Runtime::Current().Get<RenderSystem>()).
class RenderSystem final : public System {
 public:
  RenderSystem() = default;
  ~RenderSystem() override;
  int Order() const override { return 100; }
  void LateFrame() override;

  static RenderSystem& Get() { return Runtime::Current().Get<RenderSystem>(); }

  // Uses this renderer from the next frame on; null detaches (freeing every GPU resource made here).
  void Attach(Renderer* renderer);
  void Detach() { Attach(nullptr); }
  Renderer* GetRenderer() const { return renderer_; }
  // Called after the scene is rendered and before Present, in the order added.
  void AddOverlay(std::function<void(Renderer&)> draw);
  void ClearOverlays() { overlays_.clear(); }
  // Whether LateFrame presents (window mode shows the image); on by default.
  void SetPresent(bool present) { present_ = present; }
  // Window mode: LateFrame skips drawing and presenting a frame that would show the picture
  // last presented (an equal scene frame, no face changed, overlays unchanged), so a still
  // scene costs next to nothing. overlaysChanged is asked once each frame whether what the
  // overlays draw changed since it was last asked; empty turns the skip off (the default).
  void SetSkipStillFrames(std::function<bool()> overlaysChanged) { overlaysChanged_ = std::move(overlaysChanged); }
  // Draws the next frame even when it is still (the window was uncovered, say).
  void RedrawNext() { redraw_ = true; }
  // Fills frame from the scene as LateFrame would (also without a renderer: no mesh handles then).
  void BuildFrame(RenderFrame& frame);
  // The frame last built.
  const RenderFrame& LastFrame() const { return frame_; }

  const std::vector<Camera*>& Cameras() const { return cameras_; }

 private:
  friend class MeshRenderer;
  friend class SkinnedMeshRenderer;
  friend class Camera;
  friend class Light;
  friend class HighlightEffect;
  friend class ParticleEmitter;
  friend class PostProcessVolume;
  template <class T>
  static void Remove(std::vector<T*>& list, T* item);
  MeshHandle MeshFor(MeshRenderer& r);
  TextureHandle TextureFor(const std::string& path);
  TextureHandle ParticleTextureFor(ParticleTexture kind);
  void ReleaseGpu();

  Renderer* renderer_ = nullptr;
  bool present_ = true;
  std::function<bool()> overlaysChanged_;
  bool redraw_ = true;
  RenderFrame presented_;  // the frame last drawn while still frames are skipped
  std::vector<std::function<void(Renderer&)>> overlays_;
  std::vector<MeshRenderer*> meshes_;
  std::vector<SkinnedMeshRenderer*> faces_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<HighlightEffect*> highlights_;
  std::vector<ParticleEmitter*> emitters_;
  std::vector<PostProcessVolume*> volumes_;
  // The primitive meshes, one per shape asked for (found without allocating, every frame).
  struct PrimitiveKey {
    PrimitiveKind primitive;
    Vector3 size;
    float cornerRadius;
    Axis axis;
    bool operator==(const PrimitiveKey&) const = default;
  };
  struct PrimitiveKeyHash {
    size_t operator()(const PrimitiveKey& k) const;
  };
  std::unordered_map<PrimitiveKey, MeshHandle, PrimitiveKeyHash> primitiveMeshes_;
  std::vector<MeshHandle> coarseMeshes_;  // the primitives' stand-ins for when they look small
  struct CustomMesh {
    std::shared_ptr<const MeshData> data;
    MeshHandle mesh;
  };
  std::unordered_map<const MeshData*, CustomMesh> customMeshes_;
  std::unordered_map<std::string, TextureHandle> textures_;
  std::array<TextureHandle, kParticleTextureCount> particleTextures_{};
  std::vector<MeshRenderer*> scratch_;
  RenderFrame frame_;
  int64_t passCount_ = 0;
};

}  // namespace duvetta
