#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace duvetta {
namespace {

constexpr float kPi = 3.14159265358979f;

// Adds the vertex and returns its index.
uint32_t AddVertex(MeshData& mesh, Vector3 position, Vector3 normal, Vector2 uv) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal);
  mesh.uvs.push_back(uv);
  return uint32_t(mesh.positions.size() - 1);
}

void AddTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Quad a-b-c-d, with a-b-c wound to face out.
void AddQuad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(mesh, a, b, c);
  AddTriangle(mesh, a, c, d);
}

// Rotates a mesh built along +y onto the given axis (a proper rotation, so winding holds).
Vector3 OntoAxis(Vector3 v, Axis axis) {
  switch (axis) {
    case Axis::X: return {v.y, -v.x, v.z};  // -90 degrees about z
    case Axis::Z: return {v.x, -v.z, v.y};  // +90 degrees about x
    case Axis::Y: break;
  }
  return v;
}

void RotateOntoAxis(MeshData& mesh, Axis axis) {
  if (axis == Axis::Y) return;
  for (Vector3& p : mesh.positions) p = OntoAxis(p, axis);
  for (Vector3& n : mesh.normals) n = OntoAxis(n, axis);
}

// A lathe: rings of (radius, y, normal radial part, normal y) profile points
// swept around the y axis. Profile runs from the bottom (y low) to the top.
struct ProfilePoint {
  float radius, y, normalRadial, normalY, v;
};

void Lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t base = uint32_t(mesh.positions.size());
  const int columns = segments + 1;
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float u = float(s) / float(segments);
      const float angle = u * 2 * kPi;
      const float cx = std::cos(angle), cz = std::sin(angle);
      AddVertex(mesh, {p.radius * cx, p.y, p.radius * cz},
                Vector3(p.normalRadial * cx, p.normalY, p.normalRadial * cz).Normalized(), {u, p.v});
    }
  }
  for (size_t r = 0; r + 1 < profile.size(); ++r) {
    const bool bottomIsPole = profile[r].radius <= 0;
    const bool topIsPole = profile[r + 1].radius <= 0;
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = base + uint32_t(r * columns + s);
      const uint32_t b = a + 1;
      const uint32_t c = a + uint32_t(columns) + 1;
      const uint32_t d = a + uint32_t(columns);
      // Poles get one triangle per segment (no zero-area slivers); the
      // caller orients the triangles to the normals afterwards.
      if (bottomIsPole) {
        AddTriangle(mesh, a, c, d);
      } else if (topIsPole) {
        AddTriangle(mesh, a, b, d);
      } else {
        AddTriangle(mesh, a, c, b);
        AddTriangle(mesh, a, d, c);
      }
    }
  }
}

// Winds every triangle from firstIndex on so that it faces the way its vertex
// normals point; the builders emit quads in grid order and leave the facing
// to this one place.
void OrientToNormals(MeshData& mesh, size_t firstIndex) {
  for (size_t i = firstIndex; i + 2 < mesh.indices.size(); i += 3) {
    const Vector3 a = mesh.positions[mesh.indices[i]];
    const Vector3 b = mesh.positions[mesh.indices[i + 1]];
    const Vector3 c = mesh.positions[mesh.indices[i + 2]];
    const Vector3 n =
        mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] + mesh.normals[mesh.indices[i + 2]];
    if (Vector3::Dot(Vector3::Cross(b - a, c - a), n) < 0) std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
  }
}

// A flat disc cap at height y facing up (+1) or down (-1).
void Cap(MeshData& mesh, float radius, float y, float facing, int segments) {
  const size_t firstIndex = mesh.indices.size();
  const uint32_t centre = AddVertex(mesh, {0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float angle = float(s) / float(segments) * 2 * kPi;
    const float cx = std::cos(angle), cz = std::sin(angle);
    AddVertex(mesh, {radius * cx, y, radius * cz}, {0, facing, 0}, {0.5f + 0.5f * cx, 0.5f + 0.5f * cz});
  }
  for (int s = 0; s < segments; ++s) AddTriangle(mesh, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
  OrientToNormals(mesh, firstIndex);
}

// One face of an axis-aligned box: a corner, the two edge vectors and the
// outward normal, and the half sizes along the edges.
struct BoxFace {
  Vector3 origin, du, dv, normal;
  float halfU, halfV;
};

std::array<BoxFace, 6> BoxFacesOf(Vector3 h) {
  const Vector3 sx{2 * h.x, 0, 0}, sy{0, 2 * h.y, 0}, sz{0, 0, 2 * h.z};
  return {{
      {{h.x, -h.y, -h.z}, sz, sy, {1, 0, 0}, h.z, h.y},
      {{-h.x, -h.y, h.z}, sz * -1, sy, {-1, 0, 0}, h.z, h.y},
      {{-h.x, h.y, -h.z}, sx, sz, {0, 1, 0}, h.x, h.z},
      {{-h.x, -h.y, h.z}, sx, sz * -1, {0, -1, 0}, h.x, h.z},
      {{h.x, -h.y, h.z}, sx * -1, sy, {0, 0, 1}, h.x, h.y},
      {{-h.x, -h.y, -h.z}, sx, sy, {0, 0, -1}, h.x, h.y},
  }};
}

// A grid over the face at the given stops (0..1 along du and dv); place maps
// each flat grid point to its final position and sets its normal.
template <class Place>
void FaceGrid(MeshData& mesh, const BoxFace& f, const std::vector<float>& su, const std::vector<float>& sv, Place place) {
  const uint32_t base = uint32_t(mesh.positions.size());
  const int nu = int(su.size()), nv = int(sv.size());
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      Vector3 normal = f.normal;
      const Vector3 p = place(f.origin + f.du * su[size_t(i)] + f.dv * sv[size_t(j)], normal);
      AddVertex(mesh, p, normal, {su[size_t(i)], sv[size_t(j)]});
    }
  const size_t firstIndex = mesh.indices.size();
  for (int j = 0; j + 1 < nv; ++j)
    for (int i = 0; i + 1 < nu; ++i) {
      const uint32_t a = base + uint32_t(j * nu + i);
      AddQuad(mesh, a, a + 1, a + 1 + uint32_t(nu), a + uint32_t(nu));
    }
  OrientToNormals(mesh, firstIndex);
}

Vector3 Flat(Vector3 p, Vector3&) { return p; }

}  // namespace

Bounds MeshData::ComputeBounds() const {
  if (positions.empty()) return {};
  Bounds b{positions[0], positions[0]};
  for (const Vector3& p : positions) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

void MeshData::Append(const MeshData& other, Vector3 offset) {
  const uint32_t base = uint32_t(positions.size());
  uvs.resize(positions.size());
  for (const Vector3& p : other.positions) positions.push_back(p + offset);
  normals.insert(normals.end(), other.normals.begin(), other.normals.end());
  if (other.uvs.size() == other.positions.size())
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
  else
    uvs.resize(positions.size());
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

std::vector<Vector3> MeshData::SmoothNormals() const {
  std::vector<Vector3> out;
  SmoothScratch scratch;
  SmoothNormals(out, scratch);
  return out;
}

void MeshData::SmoothNormals(std::vector<Vector3>& out, SmoothScratch& scratch) const {
  // Group vertices by position quantized to 1e-4 world units: sorted by that
  // key (then by index, so each sum adds in vertex order), a group is a run.
  const size_t n = std::min(positions.size(), normals.size());
  scratch.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector3 p = positions[i];
    scratch[i] = {int64_t(std::llround(double(p.x) * 1e4)), int64_t(std::llround(double(p.y) * 1e4)),
                  int64_t(std::llround(double(p.z) * 1e4)), int64_t(i)};
  }
  std::sort(scratch.begin(), scratch.end());
  out.assign(normals.begin(), normals.begin() + ptrdiff_t(n));
  out.resize(positions.size());
  auto sameKey = [](const std::array<int64_t, 4>& a, const std::array<int64_t, 4>& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
  };
  for (size_t first = 0; first < n;) {
    size_t end = first;
    Vector3 sum;
    while (end < n && sameKey(scratch[end], scratch[first])) sum += normals[size_t(scratch[end++][3])];
    const Vector3 s = sum.Normalized();
    if (!(s == Vector3::Zero()))
      for (size_t k = first; k < end; ++k) out[size_t(scratch[k][3])] = s;
    first = end;
  }
}

bool MeshData::IsValid() const {
  if (positions.empty() || normals.size() != positions.size()) return false;
  if (!uvs.empty() && uvs.size() != positions.size()) return false;
  if (indices.empty() || indices.size() % 3 != 0) return false;
  for (uint32_t i : indices)
    if (i >= positions.size()) return false;
  return true;
}

MeshData MakeBox(Vector3 size) {
  MeshData mesh;
  for (const BoxFace& f : BoxFacesOf(size * 0.5f)) FaceGrid(mesh, f, {0, 1}, {0, 1}, Flat);
  return mesh;
}

MeshData MakeSphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    const float v = float(r) / float(rings);
    const float polar = kPi * (1 - v);  // bottom pole first
    const float s = (r == 0 || r == rings) ? 0 : std::sin(polar);
    const float c = std::cos(polar);
    profile.push_back({radius * s, radius * c, s, c, v});
  }
  MeshData mesh;
  Lathe(mesh, profile, segments);
  OrientToNormals(mesh, 0);
  return mesh;
}

MeshData MakeCapsule(float radius, float height, Axis axis, int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  const float half = std::max(height * 0.5f - radius, 0.0f);
  const float total = 2 * (half + radius);
  std::vector<ProfilePoint> profile;
  auto add = [&](float polar, float centreY) {
    const float s = std::sin(polar), c = std::cos(polar);
    const float y = centreY + radius * c;
    profile.push_back({std::fabs(s) < 1e-6f ? 0 : radius * s, y, s, c, (y + half + radius) / total});
  };
  for (int r = 0; r <= capRings; ++r) add(kPi - float(r) / float(capRings) * kPi * 0.5f, -half);  // bottom cap
  // The top cap's equator ring repeats the bottom one when there is no straight part.
  for (int r = half > 1e-6f ? 0 : 1; r <= capRings; ++r)
    add(kPi * 0.5f - float(r) / float(capRings) * kPi * 0.5f, half);  // top cap
  MeshData mesh;
  Lathe(mesh, profile, segments);
  OrientToNormals(mesh, 0);
  RotateOntoAxis(mesh, axis);
  return mesh;
}

MeshData MakeCylinder(float radius, float height, Axis axis, int segments) {
  segments = std::max(segments, 3);
  const float half = height * 0.5f;
  MeshData mesh;
  Lathe(mesh, {{radius, -half, 1, 0, 0}, {radius, half, 1, 0, 1}}, segments);
  OrientToNormals(mesh, 0);
  Cap(mesh, radius, half, 1, segments);
  Cap(mesh, radius, -half, -1, segments);
  RotateOntoAxis(mesh, axis);
  return mesh;
}

MeshData MakePlane(float width, float depth, int subdivisions) {
  subdivisions = std::max(subdivisions, 1);
  MeshData mesh;
  std::vector<float> stops;
  for (int i = 0; i <= subdivisions; ++i) stops.push_back(float(i) / float(subdivisions));
  FaceGrid(mesh, {{-width * 0.5f, 0, -depth * 0.5f}, {width, 0, 0}, {0, 0, depth}, {0, 1, 0}, width * 0.5f, depth * 0.5f},
           stops, stops, Flat);
  return mesh;
}

MeshData MakeRoundedBox(Vector3 size, float radius, int segments) {
  segments = std::max(segments, 1);
  const Vector3 h = size * 0.5f;
  radius = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  if (radius <= 1e-5f) return MakeBox(size);
  // Each face is a grid whose lines crowd into the rounded bands at its edges;
  // every grid point is then pushed onto the rounded surface: clamped into the
  // inner box, moved out by the radius. A face's band covers half of an edge's
  // quarter circle (its neighbour the other half), with stops even in angle.
  const Vector3 inner = h - Vector3(radius, radius, radius);
  auto stopsFor = [&](float halfSide) {
    const float band = radius / (2 * halfSide);
    std::vector<float> out;
    for (int i = 0; i <= segments; ++i)
      out.push_back(band * (1 - std::tan((1 - float(i) / float(segments)) * kPi * 0.25f)));
    for (int i = segments; i >= 0; --i) {
      const float s = 1 - out[size_t(i)];
      if (s - out.back() > 1e-6f) out.push_back(s);
    }
    return out;
  };
  MeshData mesh;
  for (const BoxFace& f : BoxFacesOf(h)) {
    FaceGrid(mesh, f, stopsFor(f.halfU), stopsFor(f.halfV), [&](Vector3 p, Vector3& normal) {
      const Vector3 c{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                      std::clamp(p.z, -inner.z, inner.z)};
      const Vector3 n = (p - c).Normalized();
      if (!(n == Vector3::Zero())) normal = n;
      return c + normal * radius;
    });
  }
  return mesh;
}

}  // namespace duvetta
