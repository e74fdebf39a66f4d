#include "engine/render/face.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace duvetta {
namespace {

constexpr float kPi = 3.14159265358979f;
using Weights = std::array<float, kFaceShapeCount>;
using Part = FaceMesh::Part;

// Poses are drawn in the face plane: x across, y up, in head radii, with the
// face's centre at the origin. -1 is the rest pose, 0..3 a shape at full weight.
constexpr int kRest = -1;

int Shape(FaceShape s) { return int(s); }

// How far t (-1 at the strip's start, +1 at its end) lies towards the face's
// middle for a feature on the side of centreX.
float Innerness(float t, float centreX) {
  const float towardsMiddle = centreX > 0 ? -t : t;
  return 0.5f * (1 + towardsMiddle);
}

float Dome(float t) { return std::sqrt(std::max(0.0f, 1 - t * t)); }

// Eye: an upright oval when open; closed, a thin downward arc (a sleepy lid).
Vector2 EyePoint(int pose, float t, bool top, float cx, const FaceStyle& s) {
  const float w = s.eyeSize * 0.8f, h = s.eyeSize, cy = s.eyeHeight;
  if (pose == Shape(FaceShape::EyesClosed)) {
    const float centre = cy - 0.3f * h * (1 - t * t);
    const float thick = 0.17f * h * (0.3f + 0.7f * Dome(t));
    return {cx + 1.15f * w * t, centre + (top ? 0.5f : -0.5f) * thick};
  }
  float y = cy + (top ? 1.0f : -1.0f) * h * Dome(t);
  if (pose == Shape(FaceShape::Angry) && top) y -= 0.45f * h * Innerness(t, cx) * Dome(t);
  return {cx + w * t, y};
}

// Brow: a thin arched stroke above the eye.
Vector2 BrowPoint(int pose, float t, bool top, float cx, const FaceStyle& s) {
  const float w = s.eyeSize * 0.85f, h = s.eyeSize;
  float centre = s.eyeHeight + 1.6f * h + 0.15f * h * (1 - t * t);
  if (pose == Shape(FaceShape::EyesClosed)) centre -= 0.15f * h;
  if (pose == Shape(FaceShape::Smile)) centre += 0.12f * h;
  if (pose == Shape(FaceShape::Angry)) centre += -0.7f * h * Innerness(t, cx) + 0.15f * h - 0.15f * h * (1 - t * t);
  const float thick = 0.26f * h * (0.35f + 0.65f * Dome(t * 0.9f));
  return {cx + w * t, centre + (top ? 0.5f : -0.5f) * thick};
}

// Mouth: closed, a short soft line; open, a round "o"; smiling, corners up
// (with the mouth open too, a grin); angry, corners down.
Vector2 MouthPoint(int pose, float t, bool top, const FaceStyle& s) {
  const float cy = s.eyeHeight - 0.42f, w = 0.13f;
  const float restCentre = cy - 0.02f * (1 - t * t);
  const float restThick = 0.032f * (0.4f + 0.6f * Dome(t));
  Vector2 rest{w * t, restCentre + (top ? 0.5f : -0.5f) * restThick};
  if (pose == Shape(FaceShape::MouthOpen)) return {0.7f * w * t, cy + (top ? 0.07f : -0.1f) * Dome(t)};
  if (pose == Shape(FaceShape::Smile)) {
    const float lift = 0.07f * t * t - 0.025f;
    return {1.15f * rest.x, rest.y + lift - (top ? 0.0f : 0.02f * Dome(t))};
  }
  if (pose == Shape(FaceShape::Angry)) return {0.85f * rest.x, rest.y - 0.06f * t * t + 0.02f};
  return rest;
}

// A morphable part: rest positions in the face plane, one offset list per
// shape, triangles, and the sphere radius it sits on.
struct PartGeometry {
  std::vector<Vector2> rest;
  std::array<std::vector<Vector2>, kFaceShapeCount> deltas;
  std::vector<uint32_t> indices;
  float lift = 1.02f;
};

// A strip of columns, each a top and a bottom point, from pointAt(pose, t, top).
template <class PointAt>
void AddStrip(PartGeometry& g, int columns, PointAt pointAt) {
  const uint32_t base = uint32_t(g.rest.size());
  for (int i = 0; i <= columns; ++i) {
    const float t = -1 + 2 * float(i) / float(columns);
    for (bool top : {false, true}) {
      const Vector2 rest = pointAt(kRest, t, top);
      g.rest.push_back(rest);
      for (int s = 0; s < kFaceShapeCount; ++s) g.deltas[size_t(s)].push_back(pointAt(s, t, top) - rest);
    }
  }
  for (int i = 0; i < columns; ++i) {
    const uint32_t b0 = base + uint32_t(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    g.indices.insert(g.indices.end(), {b0, b1, t1, b0, t1, t0});
  }
}

// A disc as a fan around its centre; at full EyesClosed weight it is scaled
// by closedScale about its centre and moved by closedShift.
void AddDisc(PartGeometry& g, Vector2 centre, Vector2 radius, int segments, float closedScale, Vector2 closedShift) {
  const uint32_t base = uint32_t(g.rest.size());
  auto add = [&](Vector2 offset) {
    g.rest.push_back(centre + offset);
    for (int s = 0; s < kFaceShapeCount; ++s) {
      Vector2 d{0, 0};
      if (s == Shape(FaceShape::EyesClosed)) d = offset * (closedScale - 1) + closedShift;
      g.deltas[size_t(s)].push_back(d);
    }
  };
  add({0, 0});
  for (int k = 0; k <= segments; ++k) {
    const float a = float(k) / float(segments) * 2 * kPi;
    add({radius.x * std::cos(a), radius.y * std::sin(a)});
  }
  for (int k = 0; k < segments; ++k)
    g.indices.insert(g.indices.end(), {base, base + 1 + uint32_t(k), base + 2 + uint32_t(k)});
}

PartGeometry Geometry(Part part, const FaceStyle& s) {
  PartGeometry g;
  for (float side : {-1.0f, 1.0f}) {
    const float cx = side * s.eyeSpacing;
    switch (part) {
      case Part::Eyes:
        AddStrip(g, 14, [&](int pose, float t, bool top) { return EyePoint(pose, t, top, cx, s); });
        break;
      case Part::Glints: {
        const Vector2 c{cx + 0.28f * s.eyeSize, s.eyeHeight + 0.38f * s.eyeSize};
        const float r = 0.26f * s.eyeSize;
        // Closing shrinks the glint to nothing at the lid line.
        AddDisc(g, c, {r, r}, 10, 0.0f, Vector2{0, -0.6f * s.eyeSize});
        g.lift = 1.026f;
        break;
      }
      case Part::Brows:
        AddStrip(g, 8, [&](int pose, float t, bool top) { return BrowPoint(pose, t, top, cx, s); });
        break;
      case Part::Cheeks:
        AddDisc(g, {side * (s.eyeSpacing + 0.1f), s.eyeHeight - 0.24f}, {0.12f, 0.07f}, 16, 1.0f, {0, 0});
        g.lift = 1.012f;
        break;
      case Part::Mouth:
      case Part::Count: break;
    }
  }
  if (part == Part::Mouth) AddStrip(g, 16, [&](int pose, float t, bool top) { return MouthPoint(pose, t, top, s); });
  return g;
}

// Lays a face-plane point on the sphere of radius lift, the face looking along +z.
Vector3 OnSphere(Vector2 p, float lift) {
  const float cosY = std::cos(p.y);
  return Vector3(std::sin(p.x) * cosY, std::sin(p.y), std::cos(p.x) * cosY) * lift;
}

// The part's mesh for the given weights into mesh (its memory reused).
void Morph(const PartGeometry& g, const Weights& weights, MeshData& mesh) {
  mesh.indices = g.indices;
  mesh.positions.clear();
  mesh.normals.clear();
  mesh.uvs.clear();
  for (size_t i = 0; i < g.rest.size(); ++i) {
    Vector2 p = g.rest[i];
    for (int s = 0; s < kFaceShapeCount; ++s)
      p += g.deltas[size_t(s)][i] * (std::clamp(weights[size_t(s)], 0.0f, 100.0f) / 100);
    const Vector3 q = OnSphere(p, g.lift);
    mesh.positions.push_back(q);
    mesh.normals.push_back(q.Normalized());
    mesh.uvs.push_back({p.x + 0.5f, p.y + 0.5f});
  }
}

}  // namespace

// The parts' shapes (made once) and the meshes their morphs are written into.
struct FaceMesh::Parts {
  std::array<PartGeometry, size_t(Part::Count)> geometry;
  std::array<MeshData, size_t(Part::Count)> morphed;
};

MeshData FaceMesh::BuildPart(Part part, const Weights& weights, const FaceStyle& style) {
  MeshData mesh;
  Morph(Geometry(part, style), weights, mesh);
  return mesh;
}

FaceMesh::FaceMesh(Renderer& renderer, const FaceStyle& style)
    : renderer_(renderer), style_(style), parts_(std::make_unique<Parts>()) {
  for (size_t i = 0; i < meshes_.size(); ++i) parts_->geometry[i] = Geometry(Part(i), style_);
  Rebuild();
}

FaceMesh::~FaceMesh() {
  for (MeshHandle h : meshes_) renderer_.DestroyMesh(h);
}

void FaceMesh::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= kFaceShapeCount) {
    Log::Warning("face: no blend shape " + std::to_string(index) + " (the face has shapes 0 to " +
                 std::to_string(kFaceShapeCount - 1) + ")");
    return;
  }
  weight = std::clamp(weight, 0.0f, 100.0f);
  if (weights_[size_t(index)] == weight) return;
  weights_[size_t(index)] = weight;
  dirty_ = true;
}

float FaceMesh::GetBlendShapeWeight(int index) const {
  return index >= 0 && index < kFaceShapeCount ? weights_[size_t(index)] : 0.0f;
}

void FaceMesh::Rebuild() {
  for (size_t i = 0; i < meshes_.size(); ++i) {
    MeshData& data = parts_->morphed[i];
    Morph(parts_->geometry[i], weights_, data);
    if (!renderer_.UpdateMesh(meshes_[i], data)) meshes_[i] = renderer_.CreateMesh(data);
  }
  dirty_ = false;
}

void FaceMesh::AppendDrawItems(const Matrix4x4& head, std::vector<DrawItem>& out) {
  if (dirty_) Rebuild();
  for (size_t i = 0; i < meshes_.size(); ++i) {
    DrawItem item;
    item.mesh = meshes_[i];
    item.world = head;
    item.castShadows = false;
    Material& m = item.material;
    m.smoothness = 0;
    switch (Part(i)) {
      case Part::Eyes:
        m.baseColor = style_.eyeColor;
        m.unlit = true;
        break;
      case Part::Glints:
        m.baseColor = style_.glintColor;
        m.unlit = true;
        break;
      case Part::Brows:
        m.baseColor = style_.browColor;
        m.unlit = true;
        break;
      case Part::Mouth:
        m.baseColor = style_.mouthColor;
        m.unlit = true;
        break;
      case Part::Cheeks:
        m.baseColor = style_.cheekColor;
        m.transparent = style_.cheekColor.a < 1;
        break;
      case Part::Count: break;
    }
    out.push_back(item);
  }
}

}  // namespace duvetta
