// placeholder definitions until the full math facility lands
#include "engine/core/math.h"
#include "engine/core/random.h"
namespace duvetta {
namespace { RandomSource g_fallback; RandomSource* g_default = nullptr; }
// Falls back to the built-in source until SetDefault supplies one, so the returned reference is
// usable from the start.
RandomSource& Random::Default() { return g_default ? *g_default : g_fallback; }
// Keeps the bare pointer without owning it, so the source must outlive its use as the default;
// null brings the fallback back.
void Random::SetDefault(RandomSource* s) { g_default = s; }
Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  // Half the angle in radians, as quaternions need: 90 degrees about up gives h = 0.785, so y and
  // w both come out near 0.707.
  float h = angleDeg * 3.14159265358979f / 360.0f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}
Quaternion Quaternion::Euler(float x, float y, float z) {
  return AngleAxis(y, Vector3::Up()) * AngleAxis(x, Vector3::Right()) * AngleAxis(z, Vector3::Forward());
}
Vector3 Quaternion::EulerAngles() const { return {}; }
}  // namespace duvetta
namespace duvetta {
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  Vector3 u = Vector3::Cross(f, r);
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by the s of a component known to be large, which keeps precision. For
  // identity axes tr = 3, s = 4 and w = 1.
  if (tr > 0) { float s = std::sqrt(tr + 1) * 2; q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s}; }
  else if (m00 > m11 && m00 > m22) { float s = std::sqrt(1 + m00 - m11 - m22) * 2; q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s}; }
  else if (m11 > m22) { float s = std::sqrt(1 + m11 - m00 - m22) * 2; q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s}; }
  else { float s = std::sqrt(1 + m22 - m00 - m11) * 2; q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s}; }
  return q.Normalized();
}
}  // namespace duvetta
