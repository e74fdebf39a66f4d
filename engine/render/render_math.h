/*
 * Value types the renderer is fed with: colours and 4x4 matrices.
 *
 * RenderColor holds colours as authored: red, green and blue sRGB-encoded in
 * 0..1 (values above 1 are allowed for emission), alpha linear. The renderer
 * converts to linear light where it shades. RenderMatrix is column-major,
 * maps column vectors (M * v) and follows the world's conventions: y up,
 * z forward, x right, left-handed. Plain values; nothing here allocates.
 */
#pragma once

#include "engine/core/math.h"

namespace duvetta {

struct RenderColor {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr RenderColor() = default;
  constexpr RenderColor(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr RenderColor White() { return {1, 1, 1, 1}; }
  static constexpr RenderColor Black() { return {0, 0, 0, 1}; }
  static constexpr RenderColor Clear() { return {0, 0, 0, 0}; }
  constexpr bool operator==(const RenderColor&) const = default;
};

// One sRGB-encoded channel (0..1, values above 1 extend the curve) to linear light, and back.
float SrgbToLinear(float encoded);
float LinearToSrgb(float linear);

struct RenderMatrix {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

  static RenderMatrix Identity() { return {}; }
  // Scale first, then rotation, then translation (the usual world matrix of a transform).
  static RenderMatrix TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  static RenderMatrix Translation(Vector3 position) { return TRS(position, Quaternion::Identity(), Vector3::One()); }
  // Left-handed perspective onto GL clip space (depth -1 at near, +1 at far); fov vertical, degrees.
  static RenderMatrix Perspective(float fovYDeg, float aspect, float nearClip, float farClip);
  // Left-handed orthographic box of half height halfHeight and half width halfHeight * aspect.
  static RenderMatrix Orthographic(float halfHeight, float aspect, float nearClip, float farClip);

  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }
  RenderMatrix operator*(const RenderMatrix& o) const;
  Vector4 operator*(Vector4 v) const;
  // Point (w = 1) and direction (w = 0) transforms; MultiplyPoint does not divide by w.
  Vector3 MultiplyPoint(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
  // Length of each basis column: the scale of a TRS matrix.
  Vector3 GetScale() const;
  // General inverse; a singular matrix gives the identity.
  RenderMatrix Inverse() const;
  RenderMatrix Transposed() const;
  bool operator==(const RenderMatrix&) const = default;
};

}  // namespace duvetta
