/*
 * Converts colour channels between sRGB encoding and linear light, and builds, combines, applies
 * and inverts 4x4 matrices. The matrix builders start from the identity that a new matrix holds
 * and overwrite the entries they need, so any entry they skip keeps its identity value. Products
 * chain from right to left: projection * view * world takes a vertex through world first. The
 * functions share no state and can be called in any order.
 */
#include "engine/render/render_math.h"

#include <cmath>

namespace duvetta {

float SrgbToLinear(float encoded) {
  // The linear segment near black also takes negative input, so std::pow never sees a negative
  // base. Above it, 0.5 decodes to about 0.214.
  if (encoded <= 0.04045f) return encoded / 12.92f;
  return std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float LinearToSrgb(float linear) {
  // The threshold is the other curve's 0.04045 divided by 12.92, so both directions switch
  // segments at the same point.
  if (linear <= 0.0031308f) return linear * 12.92f;
  return 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

// Each rotation column is multiplied by one scale component, which is what applies scale before
// rotation. The quaternion must have unit length, as nothing here normalizes it. A quarter turn
// about y (y = w = 0.7071) gives m[8] = scale.z and m[10] = 0, so forward turns to +x.
RenderMatrix RenderMatrix::TRS(Vector3 position, Quaternion q, Vector3 scale) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  RenderMatrix r;
  r.m[0] = (1 - 2 * (y * y + z * z)) * scale.x;
  r.m[1] = (2 * (x * y + w * z)) * scale.x;
  r.m[2] = (2 * (x * z - w * y)) * scale.x;
  r.m[3] = 0;
  r.m[4] = (2 * (x * y - w * z)) * scale.y;
  r.m[5] = (1 - 2 * (x * x + z * z)) * scale.y;
  r.m[6] = (2 * (y * z + w * x)) * scale.y;
  r.m[7] = 0;
  r.m[8] = (2 * (x * z + w * y)) * scale.z;
  r.m[9] = (2 * (y * z - w * x)) * scale.z;
  r.m[10] = (1 - 2 * (x * x + y * y)) * scale.z;
  r.m[11] = 0;
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  r.m[15] = 1;
  return r;
}

RenderMatrix RenderMatrix::Perspective(float fovYDeg, float aspect, float nearClip, float farClip) {
  const float f = 1.0f / std::tan(fovYDeg * 0.5f * 3.14159265358979f / 180.0f);
  RenderMatrix r;
  r.m[0] = f / aspect;
  r.m[5] = f;
  // With near 1 and far 3 this is 2 and m[14] is -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 /
  // 3 = 1. Equal clip distances would divide by zero.
  r.m[10] = (farClip + nearClip) / (farClip - nearClip);
  // Copies view depth into w, so the later divide by w shrinks distant things.
  r.m[11] = 1;
  r.m[14] = -2 * farClip * nearClip / (farClip - nearClip);
  // Clears the identity's 1, otherwise w would be depth plus one.
  r.m[15] = 0;
  return r;
}

RenderMatrix RenderMatrix::Orthographic(float halfHeight, float aspect, float nearClip, float farClip) {
  RenderMatrix r;
  r.m[0] = 1.0f / (halfHeight * aspect);
  r.m[5] = 1.0f / halfHeight;
  // Depth stays linear and w stays 1. Near 0 and far 10 give 0.2 and an offset of -1, so z = 5
  // lands on 0.
  r.m[10] = 2.0f / (farClip - nearClip);
  r.m[14] = -(farClip + nearClip) / (farClip - nearClip);
  return r;
}

RenderMatrix RenderMatrix::operator*(const RenderMatrix& o) const {
  RenderMatrix r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      // Row of the left matrix times column of the right one, so the right operand acts first on a
      // vector.
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

Vector4 RenderMatrix::operator*(Vector4 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
          m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
          m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
          m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// The bottom row is ignored, so a perspective matrix needs the Vector4 product, which keeps w for
// the divide.
Vector3 RenderMatrix::MultiplyPoint(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
          m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation column. Under non-uniform scale a surface normal does not stay
// perpendicular this way; it needs the inverse transpose.
Vector3 RenderMatrix::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
          m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Lengths are never negative, so a mirrored axis loses its sign: a scale of -2 reads back as 2.
Vector3 RenderMatrix::GetScale() const {
  return {Vector3(m[0], m[1], m[2]).Magnitude(), Vector3(m[4], m[5], m[6]).Magnitude(),
          Vector3(m[8], m[9], m[10]).Magnitude()};
}

RenderMatrix RenderMatrix::Transposed() const {
  RenderMatrix r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) r.m[c * 4 + row] = m[row * 4 + c];
  return r;
}

RenderMatrix RenderMatrix::Inverse() const {
  // Cofactor expansion (the layout of the classic gluInvertMatrix).
  const float* a = m;
  // Holds the transposed cofactors, not yet divided by the determinant.
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the first row of cofactors against the first column of the source, which saves a
  // separate determinant expansion.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // The limit is absolute, so very small scales count as singular too: a uniform 0.00005 has
  // determinant 1.25e-13 and yields the identity.
  if (std::fabs(det) < 1e-12f) return Identity();
  RenderMatrix r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace duvetta
