/*
 * A procedural cartoon face driven by blend-shape weights.
 *
 * FaceMesh owns a few small meshes in the Renderer (eyes, eye glints, brows,
 * mouth, cheeks) and morphs them on the CPU from its weights: each shape is a
 * set of vertex offsets added to the rest pose, scaled by weight / 100.
 * Shapes by index:
 *   0 EyesClosed  eyes shut into sleepy arcs, glints gone
 *   1 MouthOpen   mouth opens into a round "o"
 *   2 Smile       mouth corners up
 *   3 Angry       brows pull down to the middle, mouth corners down
 * The face is laid on a unit sphere looking along +z with +y up: give
 * AppendDrawItems the head's world matrix scaled by the head radius. The
 * FaceMesh must not outlive its Renderer; it frees its meshes when destroyed.
 */
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"

namespace duvetta {

enum class FaceShape { EyesClosed = 0, MouthOpen = 1, Smile = 2, Angry = 3 };
constexpr int kFaceShapeCount = 4;

struct FaceStyle {
  Color eyeColor = {0.16f, 0.12f, 0.16f};
  Color glintColor = {1, 1, 1};
  Color mouthColor = {0.45f, 0.16f, 0.2f};
  Color browColor = {0.24f, 0.17f, 0.15f};
  Color cheekColor = {1.0f, 0.55f, 0.6f, 0.55f};  // alpha < 1 blends the blush in
  float eyeSpacing = 0.36f;                       // half the distance between the eyes, head radii
  float eyeHeight = 0.08f;                        // eye centre above the head's middle, head radii
  float eyeSize = 0.12f;                          // eye radius (its width), head radii
};

class FaceMesh {
 public:
  explicit FaceMesh(Renderer& renderer, const FaceStyle& style = {});
  ~FaceMesh();
  FaceMesh(const FaceMesh&) = delete;
  FaceMesh& operator=(const FaceMesh&) = delete;

  int BlendShapeCount() const { return kFaceShapeCount; }
  // Weight 0..100 (clamped) of shape index; an index out of range logs a warning and is ignored.
  void SetBlendShapeWeight(int index, float weight);
  // The weight of shape index; 0 for an index out of range.
  float GetBlendShapeWeight(int index) const;
  // Appends the face's draw items placed by head (unit-sphere head space to world).
  void AppendDrawItems(const Matrix4x4& head, std::vector<DrawItem>& out);

  // Builds the morphed geometry of one part for the given weights (no GPU; tests use it).
  enum class Part { Eyes, Glints, Brows, Mouth, Cheeks, Count };
  static MeshData BuildPart(Part part, const std::array<float, kFaceShapeCount>& weights, const FaceStyle& style);

 private:
  void Rebuild();
  struct Parts;

  Renderer& renderer_;
  FaceStyle style_;
  std::unique_ptr<Parts> parts_;
  std::array<float, kFaceShapeCount> weights_{};
  std::array<MeshHandle, size_t(Part::Count)> meshes_{};
  bool dirty_ = true;
};

}  // namespace duvetta
