/*
 * Mesh data on the CPU side and the procedural primitives.
 *
 * MeshData is a plain triangle list that the caller owns; Renderer::CreateMesh
 * copies it to the GPU. Front faces wind so that Cross(b - a, c - a) points
 * out of the surface (clockwise seen from the front, as left-handed engines
 * have it). Every primitive is centred on the origin and has unit-length
 * normals and uvs in 0..1. Sizes are world units. The default tessellation
 * is kept low (a few hundred triangles) because a software rasterizer pays
 * per triangle; smooth normals and per-pixel light keep the curves round.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace duvetta {

struct Bounds {
  Vector3 min;
  Vector3 max;
  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Size() const { return max - min; }
};

struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;   // one per position
  std::vector<Vector2> uvs;       // one per position, or empty (all zero)
  std::vector<uint32_t> indices;  // three per triangle

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  Bounds ComputeBounds() const;
  // Appends another mesh, moving its vertices by offset.
  void Append(const MeshData& other, Vector3 offset = Vector3::Zero());
  // Per-vertex normals averaged over all vertices at the same position, so a
  // hull pushed out along them stays closed at hard edges (used by outlines).
  std::vector<Vector3> SmoothNormals() const;
  // The same into out, reusing the memory of out and scratch (no allocation once they are big enough).
  using SmoothScratch = std::vector<std::array<int64_t, 4>>;
  void SmoothNormals(std::vector<Vector3>& out, SmoothScratch& scratch) const;
  // True when counts agree and every index is in range.
  bool IsValid() const;
};

// Box of the given full size.
MeshData MakeBox(Vector3 size = Vector3::One());
// UV sphere; segments around the equator, rings from pole to pole.
MeshData MakeSphere(float radius = 0.5f, int segments = 16, int rings = 12);
// Capsule of total height (end to end, at least 2 * radius) along axis.
MeshData MakeCapsule(float radius = 0.5f, float height = 2, Axis axis = Axis::Y, int segments = 12, int capRings = 2);
// Closed cylinder of full height along axis.
MeshData MakeCylinder(float radius = 0.5f, float height = 2, Axis axis = Axis::Y, int segments = 12);
// Flat plane in XZ facing +y, width along x and depth along z, split into subdivisions^2 quads.
MeshData MakePlane(float width = 10, float depth = 10, int subdivisions = 1);
// Box of full size with edges rounded by radius (clamped to half the smallest side);
// segments steps per face on each half of a rounded edge.
MeshData MakeRoundedBox(Vector3 size = Vector3::One(), float radius = 0.1f, int segments = 1);

}  // namespace duvetta
