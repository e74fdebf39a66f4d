/*
 * Computes scalar easing and rounding, vector steps, rotations, 4x4 transforms, colour conversions
 * and gradient lookups. The functions keep no state between calls; the two SmoothDamp functions
 * instead update a velocity that the caller has to hold and pass back. Rotations build on each
 * other: LookRotation goes through FromBasis or FromToRotation, and LookAt turns its result into a
 * view matrix. Matrices are stored column by column and multiply column vectors, so in a product
 * the right factor acts first. Angles go in and out in degrees, with radians used inside.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace duvetta {

namespace {

// float -> int without undefined behaviour: saturates at the int range, NaN gives 0.
int SaturateToInt(double v) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Angle in radians between two vectors; atan2 keeps it accurate near 0 and 180.
float AngleRad(float crossLength, float dot) { return std::atan2(crossLength, dot); }

// Degrees wrapped into [0, 360).
float Wrap360(double deg) {
  // fmod keeps the sign of its first operand, so -90 stays -90 here and becomes 270 on the next
  // line.
  double r = std::fmod(deg, 360.0);
  if (r < 0) r += 360.0;
  float f = static_cast<float>(r);
  // A tiny negative angle such as -1e-9 becomes 359.999999999 as a double, which rounds to 360 as
  // a float; it is returned as 0 to keep the range half open.
  return f >= 360.0f ? 0.0f : f;
}

// Shared by Vector2 and Vector3.
template <typename V>
V ClampLength(V v, float maxLength) {
  const float sq = v.SqrMagnitude();
  // Comparing squares spares the square root for short vectors, and a zero vector returns here,
  // before the division by its length.
  if (sq <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sq));
}

template <typename V>
V StepTowards(V current, V target, float maxDistance) {
  const V d = target - current;
  const float sq = d.SqrMagnitude();
  // Squaring loses the sign of maxDistance, hence the separate test for it. A negative distance
  // steps away from the target: from 0 towards 3 with -1 gives -1. The zero test avoids 0 / 0 when
  // already there.
  if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
  return current + d * (maxDistance / std::sqrt(sq));
}

Quaternion Scaled(Quaternion q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }
Quaternion Sum(Quaternion a, Quaternion b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }

// Rotation whose matrix has the columns r, u, f (an orthonormal, right-turning basis).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
  const float m00 = r.x, m10 = r.y, m20 = r.z;
  const float m01 = u.x, m11 = u.y, m21 = u.z;
  const float m02 = f.x, m12 = f.y, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch takes the root for a component that is well away from zero, since the others are
  // divided by it. The identity has trace 3, so s = 0.25 and w = 1. A half turn about y has trace
  // -1 and m11 = 1, so the third branch gives s = 4 and y = 1.
  if (trace > 0) {
    float s = 0.5f / std::sqrt(trace + 1.0f);
    q = {(m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s};
  } else if (m00 > m11 && m00 > m22) {
    float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

}  // namespace

// ---------------------------------------------------------------------------
// Math

float Math::Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // floor rounds towards minus infinity, so negative values wrap upwards: Repeat(-1, 3) is -1 + 3
  // = 2. The clamp catches results that rounding pushes just outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// A triangle wave: t is wrapped to a span of two lengths, then folded at the middle. PingPong(4,
// 3) wraps to 4 in a span of 6 and gives 3 - 1 = 2.
float Math::PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float Math::SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // 3t² - 2t³ has zero slope at 0 and 1, so the motion starts and ends gently; t = 0.25 becomes
  // 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

// A critically damped spring towards target. The caller keeps currentVelocity from call to call;
// resetting it in between would make the motion start from rest each time.
float Math::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                       float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates e^-x by one over a cubic: for x = 1 it is 1 / 2.715, about 0.368.
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // Limiting the distance to the target is what limits the speed: the spring then chases a nearer
  // point, and originalTarget is kept for the overshoot test.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * k;
  float output = target + (change + temp) * k;
  // Passed (or sat on) the target: stop there.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    // A leftover velocity would carry the value past the target again on the next call.
    currentVelocity = 0.0f;
  }
  return output;
}

float Math::MoveTowards(float current, float target, float maxDelta) {
  // Returning target itself makes the arrival exact and prevents overshoot. A negative maxDelta
  // never passes this test and moves the value away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// The shortest signed turn, above -180 and up to 180: from 350 to 10, -340 wraps to 20, while from
// 10 to 350, 340 becomes -20.
float Math::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Math::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // The result is not wrapped: from 350 towards 10 with a step of 15 it is 365. On arrival the
  // target is returned as given.
  return MoveTowards(current, current + delta, maxDelta);
}

float Math::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

bool Math::Approximately(float a, float b) {
  // The tolerance is a millionth of the larger magnitude, so about 0.001 around 1000. Near zero
  // that part vanishes, and the Epsilon term takes over as its floor.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

int Math::RoundHalfToEven(float v) {
  const double d = v;
  const double f = std::floor(d);
  const double frac = d - f;  // exact for every float
  double r = f;
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. The fmod is compared with 0, not 1,
  // because for negative odd values it is -1: -2.5 has floor -3 and gives -2. For an infinity frac
  // is NaN, both tests fail, and r is saturated below.
  if (frac > 0.5 || (frac == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1.0;
  return SaturateToInt(r);
}

int Math::RoundToInt(float v) { return RoundHalfToEven(v); }
int Math::FloorToInt(float v) { return SaturateToInt(std::floor(static_cast<double>(v))); }
int Math::CeilToInt(float v) { return SaturateToInt(std::ceil(static_cast<double>(v))); }

// The sRGB transfer curve, linear near black. The two functions switch at matching points, as
// 0.04045 / 12.92 is about 0.0031308.
float Math::GammaToLinearSpace(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

float Math::LinearToGammaSpace(float v) {
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// ---------------------------------------------------------------------------
// Vector2, Vector3

float Vector2::Angle(Vector2 from, Vector2 to) { return std::fabs(SignedAngle(from, to)); }

// Positive when to lies anticlockwise of from, with x right and y up: (1, 0) to (0, 1) gives 90.
// The lengths scale both atan2 arguments alike, so the vectors need not be normalized.
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  const float cross = from.x * to.y - from.y * to.x;
  return AngleRad(cross, Dot(from, to)) * Math::Rad2Deg;
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) { return ClampLength(v, maxLength); }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
  return StepTowards(current, target, maxDistance);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  return AngleRad(Cross(from, to).Magnitude(), Dot(from, to)) * Math::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // Angle alone gives 0 to 180, as a cross product's length is never negative; the axis only
  // decides the sign.
  return Angle(from, to) * Math::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sq = onNormal.SqrMagnitude();
  // min() is the smallest positive normal float, so this stops a division by a vanishing length.
  // ProjectOnPlane then returns its vector unchanged. Dividing by sq lets onNormal have any other
  // length.
  if (sq < std::numeric_limits<float>::min()) return Zero();
  return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) { return ClampLength(v, maxLength); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  return StepTowards(current, target, maxDistance);
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Math::Clamp01(t);
  const float ma = a.Magnitude(), mb = b.Magnitude();
  // A vector this short has no reliable direction to turn.
  if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
  const Vector3 da = a / ma, db = b / mb;
  const float angle = Angle(da, db);
  // The directions almost agree, so their cross product is too short to give a good axis, and a
  // straight blend is as good.
  if (angle < 1e-3f) return Lerp(a, b, t);
  Vector3 axis = Cross(da, db);
  if (axis.SqrMagnitude() < 1e-12f) {  // opposite: any axis at right angles will do
    // Crossing da with a nearly parallel vector would give almost zero, so Right is used only
    // while da is clearly off the x axis.
    axis = Cross(std::fabs(da.x) < 0.9f ? Right() : Up(), da);
  }
  // Direction and length are blended apart: halfway between lengths 1 and 3 the result has length
  // 2, whatever the angle.
  return (Quaternion::AngleAxis(angle * t, axis) * da) * Math::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const Vector3 originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // The limit applies to the length of the offset, not to each component, so a limited move still
  // heads straight for the target.
  Vector3 change = ClampMagnitude(current - target, maxChange);
  target = current - change;
  const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
  currentVelocity = (currentVelocity - temp * omega) * k;
  Vector3 output = target + (change + temp) * k;
  // A positive dot product means that output lies beyond the target as seen from current. When
  // current already equals the target it is 0, so a remaining velocity still moves the output.
  if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = Zero();
  }
  return output;
}

// ---------------------------------------------------------------------------
// Quaternion

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  if (n == Vector3::Zero()) return Identity();
  // Quaternions hold half the angle: 90 degrees about y gives y = sin 45 and w = cos 45.
  const float half = angleDeg * Math::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// The rightmost factor acts first: the turn about z, then x, then y. EulerAngles takes the angles
// apart on the same assumption, so the two orders have to change together.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

Vector3 Quaternion::EulerAngles() const {
  // The matrix of Ry * Rx * Rz has m12 = -sin x, (m02, m22) = cos x (sin y, cos y)
  // and (m10, m11) = cos x (sin z, cos z).
  double qx = x, qy = y, qz = z, qw = w;
  // The matrix formulas below hold for unit quaternions only, so any other length is divided out
  // first.
  const double len = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
  if (len < 1e-12) return Vector3::Zero();
  qx /= len, qy /= len, qz /= len, qw /= len;
  const double m12 = 2 * (qy * qz - qw * qx);
  const double m02 = 2 * (qx * qz + qw * qy);
  const double m22 = 1 - 2 * (qx * qx + qy * qy);
  const double m10 = 2 * (qx * qy + qw * qz);
  const double m11 = 1 - 2 * (qx * qx + qz * qz);
  const double m00 = 1 - 2 * (qy * qy + qz * qz);
  const double m01 = 2 * (qx * qy - qw * qz);
  const double cosX = std::hypot(m10, m11);
  // cosX is a length and not negative, so x lies within -90 to 90 before wrapping. Angles may
  // therefore come back as another triple for the same rotation: (100, 0, 0) reads as about (80,
  // 180, 180).
  const double ex = std::atan2(-m12, cosX);
  double ey, ez;
  if (cosX > 1e-4) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: only y - z (or y + z) is defined; put it all in y.
    ez = 0;
    // With z set to 0, y takes the whole turn: Euler(90, 30, 10) reads back as about (90, 20, 0).
    ey = m12 < 0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
  }
  constexpr double kDeg = 180.0 / 3.14159265358979323846;
  return {Wrap360(ex * kDeg), Wrap360(ey * kDeg), Wrap360(ez * kDeg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  const Vector3 r = Vector3::Cross(up, f);
  // With up zero or parallel to f there is no right axis to build a basis from, so the roll is
  // left to the shortest turn.
  if (r.SqrMagnitude() < 1e-10f) return FromToRotation(Vector3::Forward(), f);  // up along forward
  const Vector3 rn = r.Normalized();
  // up is only a hint: the real up axis is recomputed from f and rn, which makes the three axes
  // orthonormal as FromBasis needs.
  return FromBasis(rn, Vector3::Cross(f, rn), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.Normalized(), b = to.Normalized();
  if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
  const float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-7f) return Identity();
  // For opposite vectors both the cross product and 1 + d vanish, so the formula at the end has
  // nothing to normalize. A half turn about an axis at right angles to a is used instead.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin θ, and (c, 1 + d) is the wanted quaternion times 2 cos(θ/2),
  // so normalizing halves the angle without trigonometry. At 90 degrees both parts have length 1
  // and become about 0.707.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way round.
  if (d < 0) {
    b = Scaled(b, -1.0f);
    d = -d;
  }
  // Close together, sin(theta) is too small a divisor, and rounding could lift d above 1, where
  // acos gives NaN.
  if (d > 0.9995f) return Sum(Scaled(a, 1.0f - t), Scaled(b, t)).Normalized();
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  return Sum(Scaled(a, std::sin((1.0f - t) * theta) / s), Scaled(b, std::sin(t * theta) / s)).Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Math::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Math::Clamp01(t);
  if (Dot(a, b) < 0) b = Scaled(b, -1.0f);
  // Normalizing the straight blend follows the same arc as Slerp, but not at an even speed.
  return Sum(Scaled(a, 1.0f - t), Scaled(b, t)).Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // The limit becomes a fraction of the whole angle: 30 of 90 degrees is t = 1/3. The cap at 1
  // prevents overshoot; a negative delta turns away from to.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const Quaternion r = Inverse(a) * b;
  const float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  // The absolute value of w picks the shorter of the two ways round, so the result is 0 to 180.
  // atan2 stays accurate for small angles, where acos would not.
  return 2.0f * std::atan2(v, std::fabs(r.w)) * Math::Rad2Deg;
}

// ---------------------------------------------------------------------------
// Matrix4x4

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
  Matrix4x4 r = Identity();
  r(0, 3) = offset.x;
  r(1, 3) = offset.y;
  r(2, 3) = offset.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
  Matrix4x4 r = Identity();
  r(0, 0) = scale.x;
  r(1, 1) = scale.y;
  r(2, 2) = scale.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) { return TRS(Vector3::Zero(), q, Vector3::One()); }

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion q, Vector3 scale) {
  // Written out, not composed: every draw item's world matrix comes from here.
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  // Elements 3, 7 and 11 are not written below and have to start as 0. The formulas assume a unit
  // quaternion. Each column is a rotated axis times its scale, so points are scaled, then rotated,
  // then moved.
  Matrix4x4 r;
  r.m[0] = (1 - 2 * (y * y + z * z)) * scale.x;
  r.m[1] = (2 * (x * y + w * z)) * scale.x;
  r.m[2] = (2 * (x * z - w * y)) * scale.x;
  r.m[4] = (2 * (x * y - w * z)) * scale.y;
  r.m[5] = (1 - 2 * (x * x + z * z)) * scale.y;
  r.m[6] = (2 * (y * z + w * x)) * scale.y;
  r.m[8] = (2 * (x * z + w * y)) * scale.z;
  r.m[9] = (2 * (y * z - w * x)) * scale.z;
  r.m[10] = (1 - 2 * (x * x + y * y)) * scale.z;
  r.m[12] = position.x;
  r.m[13] = position.y;
  r.m[14] = position.z;
  r.m[15] = 1;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  const float f = 1.0f / std::tan(fovYDeg * Math::Deg2Rad * 0.5f);
  Matrix4x4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  // The view looks along +z, and depth runs from -1 at zNear to 1 at zFar after the division by w,
  // which is z. With planes 1 and 3 the terms are 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3.
  r(2, 2) = (zFar + zNear) / (zFar - zNear);
  r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = Identity();
  // Each axis maps its range to -1 to 1: from 0 to 10 the scale is 0.2 and the offset -1, so 10
  // becomes 1. Opposite bounds have to differ.
  r(0, 0) = 2.0f / (right - left);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 2) = 2.0f / (zFar - zNear);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
  const Quaternion q = Quaternion::LookRotation(target - eye, up);
  // The eye is moved to the origin first, then the camera's rotation is undone, so the target ends
  // up on the +z axis.
  return Rotate(Quaternion::Inverse(q)) * Translate(-eye);
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& a) {
  // Cofactor expansion over the 2x2 sub-determinants of the first two and the
  // last two rows. Element (row r, column c) is m[c * 4 + r], and so is the result's.
  const float* m = a.m;
  const float s0 = m[0] * m[5] - m[4] * m[1];
  const float s1 = m[0] * m[9] - m[8] * m[1];
  const float s2 = m[0] * m[13] - m[12] * m[1];
  const float s3 = m[4] * m[9] - m[8] * m[5];
  const float s4 = m[4] * m[13] - m[12] * m[5];
  const float s5 = m[8] * m[13] - m[12] * m[9];
  const float c5 = m[10] * m[15] - m[14] * m[11];
  const float c4 = m[6] * m[15] - m[14] * m[7];
  const float c3 = m[6] * m[11] - m[10] * m[7];
  const float c2 = m[2] * m[15] - m[14] * m[3];
  const float c1 = m[2] * m[11] - m[10] * m[3];
  const float c0 = m[2] * m[7] - m[6] * m[3];
  // Each s is paired with the c of the two other columns: s0 uses columns 0 and 1, c5 columns 2
  // and 3. The signs alternate as in the cofactor expansion.
  const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  Matrix4x4 r;
  // A singular matrix gives back the default-constructed one; callers get no other sign of the
  // failure.
  if (det == 0.0f || !std::isfinite(det)) return r;
  const float inv = 1.0f / det;
  r.m[0] = (m[5] * c5 - m[9] * c4 + m[13] * c3) * inv;
  r.m[4] = (-m[4] * c5 + m[8] * c4 - m[12] * c3) * inv;
  r.m[8] = (m[7] * s5 - m[11] * s4 + m[15] * s3) * inv;
  r.m[12] = (-m[6] * s5 + m[10] * s4 - m[14] * s3) * inv;
  r.m[1] = (-m[1] * c5 + m[9] * c2 - m[13] * c1) * inv;
  r.m[5] = (m[0] * c5 - m[8] * c2 + m[12] * c1) * inv;
  r.m[9] = (-m[3] * s5 + m[11] * s2 - m[15] * s1) * inv;
  r.m[13] = (m[2] * s5 - m[10] * s2 + m[14] * s1) * inv;
  r.m[2] = (m[1] * c4 - m[5] * c2 + m[13] * c0) * inv;
  r.m[6] = (-m[0] * c4 + m[4] * c2 - m[12] * c0) * inv;
  r.m[10] = (m[3] * s4 - m[7] * s2 + m[15] * s0) * inv;
  r.m[14] = (-m[2] * s4 + m[6] * s2 - m[14] * s0) * inv;
  r.m[3] = (-m[1] * c3 + m[5] * c1 - m[9] * c0) * inv;
  r.m[7] = (m[0] * c3 - m[4] * c1 + m[8] * c0) * inv;
  r.m[11] = (-m[3] * s3 + m[7] * s1 - m[11] * s0) * inv;
  r.m[15] = (m[2] * s3 - m[6] * s1 + m[10] * s0) * inv;
  return r;
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& a) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = a(col, row);
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
  // Column by column, so each result column is written contiguously (the compiler vectorises it).
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * b(k, col);
      r(row, col) = sum;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 h = *this * Vector4{p.x, p.y, p.z, 1.0f};
  // With w = 0 the point lies at infinity and cannot be divided, so its undivided direction is
  // returned.
  if (h.w == 0.0f) return {h.x, h.y, h.z};
  return Vector3{h.x, h.y, h.z} / h.w;
}

// Ignores the last row and does not divide, which matches MultiplyPoint only when that row is 0,
// 0, 0, 1, as TRS makes it. A Perspective matrix needs MultiplyPoint.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The translation column is left out, so directions and offsets turn and scale but do not move.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Column lengths carry no sign, so a scale of -1 reads back as 1.
Vector3 Matrix4x4::GetScale() const {
  return {Vector3(m[0], m[1], m[2]).Magnitude(), Vector3(m[4], m[5], m[6]).Magnitude(),
          Vector3(m[8], m[9], m[10]).Magnitude()};
}

// ---------------------------------------------------------------------------
// Color, Gradient

std::optional<Color> Color::FromHex(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // This also ensures an even length, so text[i + 1] exists and i / 2 stays within the four
  // channels.
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Six digits leave alpha at 255: "#ff8000" gives 255, 128, 0, 255.
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return FromRGBA8({channels[0], channels[1], channels[2], channels[3]});
}

Color32 Color::ToRGBA8() const {
  // Clamping first keeps the rounded value within a byte; 0.5 gives 127.5, which goes to the even
  // 128.
  auto byte = [](float v) { return static_cast<std::uint8_t>(Math::RoundHalfToEven(Math::Clamp01(v) * 255.0f)); };
  return {byte(r), byte(g), byte(b), byte(a)};
}

Color Color::Linear() const {
  return {Math::GammaToLinearSpace(r), Math::GammaToLinearSpace(g), Math::GammaToLinearSpace(b), a};
}

Color Color::Gamma() const {
  return {Math::LinearToGammaSpace(r), Math::LinearToGammaSpace(g), Math::LinearToGammaSpace(b), a};
}

namespace {

// Value of a key list at time t: the neighbouring keys are found by a scan, so
// the keys need not be sorted. ValueOf reads a key's value.
template <typename Key, typename Value, typename ValueOf>
Value EvaluateKeys(const std::vector<Key>& keys, float t, Gradient::Mode mode, ValueOf valueOf) {
  // Needs at least one key, as otherwise both pointers stay null; Evaluate checks for that. Among
  // keys with equal times the first in the list wins.
  const Key* before = nullptr;  // latest key at or before t
  const Key* after = nullptr;   // earliest key at or after t
  for (const Key& k : keys) {
    if (k.time <= t && (!before || k.time > before->time)) before = &k;
    if (k.time >= t && (!after || k.time < after->time)) after = &k;
  }
  // Outside the keys the nearest end value is held.
  if (!before) return valueOf(*after);
  if (!after) return valueOf(*before);
  // Fixed mode takes the later key: between keys at 0 and 1, a time of 0.3 gives the one at 1.
  // Equal times mean that t sits exactly on a key, and the division below would be 0 / 0.
  if (mode == Gradient::Mode::Fixed || after->time == before->time) return valueOf(*after);
  const float f = (t - before->time) / (after->time - before->time);
  return valueOf(*before) + (valueOf(*after) - valueOf(*before)) * f;
}

}  // namespace

// Colour and alpha come from separate key lists with their own times. An empty colour list gives
// white, an empty alpha list full opacity; alpha stored in a colour key has no effect.
Color Gradient::Evaluate(float time) const {
  Color c = Color::White();
  if (!colorKeys.empty()) {
    c = EvaluateKeys<GradientColorKey, Color>(colorKeys, time, mode, [](const GradientColorKey& k) {
      return Color{k.color.r, k.color.g, k.color.b, 1.0f};
    });
  }
  c.a = 1.0f;
  if (!alphaKeys.empty()) {
    c.a = EvaluateKeys<GradientAlphaKey, float>(alphaKeys, time, mode, [](const GradientAlphaKey& k) { return k.alpha; });
  }
  return c;
}

}  // namespace duvetta
