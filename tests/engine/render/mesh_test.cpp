/*
 * Checks generated geometry as plain data, without a window or renderer. The primitives run
 * through one table of expected sizes and volumes, where each mesh must be valid, have unit
 * normals, hold no degenerate triangles and wind the same way as its normals. Separate tests cover
 * the rounded box's surface, the averaged normals of hard-edged meshes, and the face parts, whose
 * shape weights are judged by the size and outline of the mesh they build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/render/face.h"
#include "engine/render/mesh.h"

namespace duvetta {
namespace {

constexpr float kPi = 3.14159265358979f;

// Volume enclosed by a closed mesh (divergence theorem); positive only when
// every triangle faces out.
float SignedVolume(const MeshData& m) {
  double v = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    // Each triangle forms a tetrahedron with the origin, and those facing the origin subtract. For
    // the centred 1 x 2 x 3 box each pair of opposite faces adds 2, giving 6.
    v += double(Vector3::Dot(a, Vector3::Cross(b, c))) / 6.0;
  }
  return float(v);
}

struct PrimitiveCase {
  std::string name;
  std::function<MeshData()> make;
  Vector3 size;
  float volume;  // 0 for open meshes
  // A fraction of the volume, not an absolute error: curved meshes are made of flat facets, so
  // they only come near the ideal solid.
  float volumeTolerance;
};

TEST(Primitives, AreValidFaceOutAndHaveTheirSizeAndVolume) {
  // The height of 2 includes both caps, so 2 - 2 * 0.5 = 1 is left for the straight part; the
  // total is about 1.309.
  const float capsuleVolume = kPi * 0.25f * 1.0f + 4.0f / 3.0f * kPi * 0.125f;  // r = 0.5, straight part 1
  // Size 1 x 2 x 3, r = 0.25: inner box, face slabs, edge quarter-cylinders, corner spheres.
  const float r = 0.25f, ix = 0.5f, iy = 1.5f, iz = 2.5f;
  // The four quarter-cylinders along each axis make one whole cylinder and the eight corners one
  // sphere: 1.875 + 2.875 + 0.884 + 0.065 = 5.699, a little under the sharp box's 6.
  const float roundedBoxVolume = ix * iy * iz + 2 * r * (ix * iy + iy * iz + ix * iz) + kPi * r * r * (ix + iy + iz) +
                                 4.0f / 3.0f * kPi * r * r * r;
  // The short capsule asks for a height of 0.2, less than its diameter of 1, and is expected to
  // come out as a full sphere.
  const PrimitiveCase cases[] = {
      {"box",
       [] {
         return MakeBox({1, 2, 3});
       },
       {1, 2, 3},
       6,
       1e-4f},
      {"sphere", [] { return MakeSphere(0.5f, 32, 24); }, {1, 1, 1}, 4.0f / 3.0f * kPi * 0.125f, 0.03f},
      {"capsule y", [] { return MakeCapsule(0.5f, 2, Axis::Y, 32, 8); }, {1, 2, 1}, capsuleVolume, 0.03f},
      {"capsule x", [] { return MakeCapsule(0.5f, 2, Axis::X, 32, 8); }, {2, 1, 1}, capsuleVolume, 0.03f},
      {"capsule z short", [] { return MakeCapsule(0.5f, 0.2f, Axis::Z, 32, 8); }, {1, 1, 1}, 4.0f / 3.0f * kPi * 0.125f, 0.03f},
      // The low default tessellation still gives exact extents, and about the volume.
      {"capsule default", [] { return MakeCapsule(); }, {1, 2, 1}, capsuleVolume, 0.2f},
      {"sphere default", [] { return MakeSphere(); }, {1, 1, 1}, 4.0f / 3.0f * kPi * 0.125f, 0.1f},
      {"cylinder z", [] { return MakeCylinder(0.5f, 2, Axis::Z, 48); }, {1, 1, 2}, kPi * 0.25f * 2, 0.01f},
      {"plane", [] { return MakePlane(4, 2, 3); }, {4, 0, 2}, 0, 0},
      {"rounded box",
       [] {
         return MakeRoundedBox({1, 2, 3}, 0.25f, 6);
       },
       {1, 2, 3},
       roundedBoxVolume,
       0.01f},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData m = c.make();
    // Must come first and be fatal, because the loops below index positions and normals without
    // checks.
    ASSERT_TRUE(m.IsValid());
    EXPECT_EQ(m.uvs.size(), m.positions.size());
    const Vector3 size = m.ComputeBounds().Size();
    EXPECT_NEAR(size.x, c.size.x, 1e-3f);
    EXPECT_NEAR(size.y, c.size.y, 1e-3f);
    EXPECT_NEAR(size.z, c.size.z, 1e-3f);
    for (const Vector3& n : m.normals) EXPECT_NEAR(n.Magnitude(), 1, 1e-3f);
    int facingIn = 0, slivers = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vector3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], cc = m.positions[m.indices[i + 2]];
      const Vector3 cross = Vector3::Cross(b - a, cc - a);
      if (cross.Magnitude() < 1e-9f) ++slivers;
      const Vector3 n = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
      // Only the sign matters, so the summed normals need no scaling. A triangle with no area
      // gives 0 and counts here as well as among the slivers.
      if (Vector3::Dot(cross, n) <= 0) ++facingIn;
    }
    EXPECT_EQ(slivers, 0);
    EXPECT_EQ(facingIn, 0);
    if (c.volume > 0) {
      EXPECT_NEAR(SignedVolume(m), c.volume, c.volume * c.volumeTolerance);
    }
  }
}

TEST(Primitives, RoundedBoxCornersAreRoundAndItsSurfaceSmooth) {
  const float r = 0.3f;
  const MeshData m = MakeRoundedBox({2, 2, 2}, r, 4);
  // Every vertex lies on the inner box grown by r, with the normal pointing
  // from the inner box to it.
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const Vector3 p = m.positions[i];
    // The 0.7 is the half size 1 less r = 0.3 and must change with either. Clamping finds the
    // nearest inner point: (1, 0.2, 0) gives (0.7, 0.2, 0), at distance 0.3 along +x.
    const Vector3 inner{std::clamp(p.x, -0.7f, 0.7f), std::clamp(p.y, -0.7f, 0.7f), std::clamp(p.z, -0.7f, 0.7f)};
    EXPECT_NEAR(Vector3::Distance(p, inner), r, 1e-4f);
    EXPECT_NEAR(Vector3::Dot((p - inner).Normalized(), m.normals[i]), 1, 1e-3f);
  }
  // The vertex nearest the sharp corner sits on the corner sphere's diagonal.
  float nearest = 10;
  for (const Vector3& p : m.positions) nearest = std::min(nearest, Vector3::Distance(p, {1, 1, 1}));
  // The sharp corner is sqrt(3) * 0.3 = 0.520 from the corner sphere's centre, so the gap is
  // 0.220. It needs a vertex exactly on the diagonal.
  EXPECT_NEAR(nearest, std::sqrt(3.0f) * r - r, 1e-4f);
}

TEST(Primitives, SmoothNormalsJoinHardEdges) {
  const MeshData box = MakeBox();
  const std::vector<Vector3> smooth = box.SmoothNormals();
  for (size_t i = 0; i < box.positions.size(); ++i) {
    const Vector3 p = box.positions[i];
    // The three faces meeting at a corner must weigh equally, or the result would lean away from
    // this diagonal.
    const Vector3 diagonal = Vector3(p.x > 0 ? 1.f : -1.f, p.y > 0 ? 1.f : -1.f, p.z > 0 ? 1.f : -1.f).Normalized();
    EXPECT_NEAR(Vector3::Dot(smooth[i], diagonal), 1, 1e-4f);
  }
}

TEST(Primitives, SmoothNormalsIntoReusedMemoryMatchAFreshResult) {
  std::vector<Vector3> out;
  MeshData::SmoothScratch scratch;
  MakeSphere().SmoothNormals(out, scratch);  // a bigger mesh first: its leftovers must not show
  const MeshData box = MakeBox();
  box.SmoothNormals(out, scratch);
  const std::vector<Vector3> fresh = box.SmoothNormals();
  ASSERT_EQ(out.size(), box.positions.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], fresh[i]) << i;
}

TEST(FaceParts, BlendShapesMoveTheGeometry) {
  using Part = FaceMesh::Part;
  const FaceStyle style;
  auto height = [&](Part part, std::array<float, kFaceShapeCount> w) {
    return FaceMesh::BuildPart(part, w, style).ComputeBounds().Size().y;
  };
  const float openEyes = height(Part::Eyes, {0, 0, 0, 0});
  EXPECT_LT(height(Part::Eyes, {100, 0, 0, 0}), openEyes * 0.5f);
  // Half weight should land about midway, so the lids close evenly rather than in a jump.
  EXPECT_NEAR(height(Part::Eyes, {50, 0, 0, 0}), (openEyes + height(Part::Eyes, {100, 0, 0, 0})) / 2, openEyes * 0.1f);
  EXPECT_LT(height(Part::Glints, {100, 0, 0, 0}), 1e-4f) << "closed eyes have no glints";
  EXPECT_GT(height(Part::Mouth, {0, 100, 0, 0}), 3 * height(Part::Mouth, {0, 0, 0, 0}));
  // Smile lifts the mouth's corners above its middle; angry drops them.
  auto cornerLift = [&](std::array<float, kFaceShapeCount> w) {
    const MeshData m = FaceMesh::BuildPart(Part::Mouth, w, style);
    // Relies on the mouth's vertex order: the first is at a corner, the one halfway through the
    // list near the middle.
    return m.positions.front().y - m.positions[m.positions.size() / 2].y;
  };
  EXPECT_GT(cornerLift({0, 0, 100, 0}), 0.03f);
  EXPECT_LT(cornerLift({0, 0, 0, 100}), -0.01f);
  // Weights beyond 0..100 are clamped.
  EXPECT_EQ(FaceMesh::BuildPart(Part::Eyes, {250, 0, 0, 0}, style).positions,
            FaceMesh::BuildPart(Part::Eyes, {100, 0, 0, 0}, style).positions);
}

}  // namespace
}  // namespace duvetta
