/*
 * Math: vectors, quaternions, matrices, rays, axes, colours, gradients and
 * scalar helpers.
 *
 * Conventions: y up, z forward, x right, left-handed. Angles are in degrees
 * unless a name says Rad. A positive rotation about an axis turns the other
 * two axes as +y turns +z towards +x (AngleAxis(90, up) * forward == right).
 * Quaternion products compose left to right as written: (a * b) * v rotates
 * v by b first, then by a; matrices likewise act on column vectors.
 * Everything here is a plain value type; nothing allocates except Gradient's
 * key lists. All functions are pure and may be called from any thread.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace duvetta {

// Scalar helpers, named and behaving as in common game engines.
namespace Math {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float (a denormal), as common engines define it.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

// v limited to [lo, hi]; the type follows v (Clamp(0.5f, 0, 1) is a float clamp).
template <typename T>
constexpr T Clamp(T v, std::type_identity_t<T> lo, std::type_identity_t<T> hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// a at t = 0, b at t = 1; t is clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The t in [0, 1] for which Lerp(a, b, t) == v; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// t wrapped into [0, length] (a sawtooth); 0 for a length of 0.
float Repeat(float t, float length);
// t bounced between 0 and length: 0 at t = 0, length at t = length, 0 at 2 * length.
float PingPong(float t, float length);
// Hermite ease from `from` to `to`: 3t^2 - 2t^3 with t clamped to [0, 1].
float SmoothStep(float from, float to, float t);
// One step of a critically damped spring towards target (smoothTime in seconds,
// at least 0.0001; maxSpeed in units per second, Infinity for no limit). Never
// overshoots: on passing the target it returns the target and zeroes the velocity.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed, float deltaTime);
// current moved towards target by at most maxDelta (a negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Like MoveTowards for angles in degrees, taking the short way round.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Like Lerp for angles in degrees, taking the short way round (t clamped).
float LerpAngle(float a, float b, float t);
// True when a and b differ by less than a millionth of the larger magnitude.
bool Approximately(float a, float b);
// 1 for v >= 0 (including 0), -1 otherwise.
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
// These conversions saturate at the int range; NaN gives 0.
int RoundHalfToEven(float v);
int RoundToInt(float v);  // same as RoundHalfToEven
int FloorToInt(float v);
int CeilToInt(float v);
// sRGB transfer functions on one channel value in [0, 1].
float GammaToLinearSpace(float v);
float LinearToGammaSpace(float v);
}  // namespace Math

struct Quaternion;

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vector2&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
  // Unsigned angle in degrees, [0, 180]; 0 when either is zero.
  static float Angle(Vector2 from, Vector2 to);
  // Angle in degrees from `from` to `to`, positive counter-clockwise (x towards y).
  static float SignedAngle(Vector2 from, Vector2 to);
  // v shortened to at most maxLength.
  static Vector2 ClampMagnitude(Vector2 v, float maxLength);
  // current moved towards target by at most maxDistance.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vector3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  // inDirection mirrored off the plane with this (unit) normal.
  static constexpr Vector3 Reflect(Vector3 inDirection, Vector3 normal) {
    return inDirection - normal * (2.0f * Dot(normal, inDirection));
  }
  // Unsigned angle in degrees, [0, 180]; 0 when either is zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle in degrees, signed by the rotation about axis that turns from towards
  // to (SignedAngle(forward, right, up) == 90).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  // v projected onto the line along onNormal (any length); zero for a zero normal.
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  // v with its component along planeNormal removed.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
  // v shortened to at most maxLength.
  static Vector3 ClampMagnitude(Vector3 v, float maxLength);
  // current moved towards target by at most maxDistance.
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
  // Spherical interpolation as directions (magnitudes interpolate linearly); t clamped.
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  // Math::SmoothDamp on a vector: the step never passes the target.
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr bool operator==(const Vector4&) const = default;
};

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // Hamilton product: (a * b) applies b first, then a.
  constexpr Quaternion operator*(Quaternion b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // Rotates v by this (unit) quaternion.
  constexpr Vector3 operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  constexpr bool operator==(const Quaternion&) const = default;

  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Inverse of a unit quaternion (its conjugate).
  static constexpr Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  Quaternion Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-8f ? Quaternion{x / m, y / m, z / m, w / m} : Identity();
  }

  // Rotation of angleDeg degrees about axis (need not be unit length).
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  // Rotation from Euler angles in degrees, applied z, then x, then y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 eulerDeg) { return Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }
  // Euler angles in degrees, each in [0, 360), that Euler() maps back to this rotation.
  Vector3 EulerAngles() const;
  // Maps +z onto forward and +y towards up. A zero forward gives the identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // Shortest-arc rotation taking the direction from onto the direction to.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // Constant angular speed interpolation along the short way; t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Normalised linear interpolation along the short way; t clamped to [0, 1].
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  // from turned towards to by at most maxDegreesDelta (negative turns away).
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
  // Angle in degrees between two rotations, in [0, 180].
  static float Angle(Quaternion a, Quaternion b);
};

// 4x4 matrix acting on column vectors, stored column-major (m[column * 4 + row])
// so m uploads to OpenGL as it is (glUniformMatrix4fv with transpose false).
//
// Projections map the left-handed view space (x right, y up, looking down +z)
// to OpenGL clip space: x and y keep their sense, w_clip = z_view, and after the
// divide the near plane lands on z = -1 and the far plane on z = +1. With the
// default depth range and GL_LESS, nearer points win. No axis flip is needed
// because OpenGL's normalised device space is left-handed too.
struct Matrix4x4 {
  float m[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
  }
  float& operator()(int row, int column) { return m[column * 4 + row]; }
  constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
  constexpr bool operator==(const Matrix4x4&) const = default;

  static Matrix4x4 Translate(Vector3 offset);
  static Matrix4x4 Scale(Vector3 scale);
  static Matrix4x4 Rotate(Quaternion rotation);
  // Translate(position) * Rotate(rotation) * Scale(scale): scale first, then rotate, then move.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  // Perspective projection; vertical field of view in degrees, aspect = width / height,
  // 0 < zNear < zFar in view-space units.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  // Orthographic projection of the view-space box [left, right] x [bottom, top] x [zNear, zFar].
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // World-to-view matrix of a camera at eye looking at target, +y of the view towards up:
  // the inverse of TRS(eye, Quaternion::LookRotation(target - eye, up), One()).
  static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up());
  // General inverse; a singular matrix gives the zero matrix.
  static Matrix4x4 Inverse(const Matrix4x4& a);
  static Matrix4x4 Transpose(const Matrix4x4& a);

  Matrix4x4 operator*(const Matrix4x4& b) const;
  Vector4 operator*(Vector4 v) const;
  // Full transform of a point with the perspective divide (a w of 0 is not divided).
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform of a point: the bottom row is ignored.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Transform of a direction: the upper 3x3 only, no translation.
  Vector3 MultiplyVector(Vector3 v) const;
  // Length of each basis column: the scale of a TRS matrix.
  Vector3 GetScale() const;
};

// A half-line from origin along direction. Picking rays come with a unit
// direction; physics queries take any non-zero length.
struct Ray {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A coordinate axis, such as the long axis of a capsule or cylinder.
enum class Axis : std::uint8_t { X, Y, Z };

// A colour with 8-bit channels, for pixels and vertex data.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Color32&) const = default;
};

// A colour with float channels, nominally in [0, 1]; alpha 1 is opaque.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Cyan() { return {0, 1, 1, 1}; }
  static constexpr Color Magenta() { return {1, 0, 1, 1}; }
  // The slightly warm yellow common engines ship.
  static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  // All four channels, alpha included.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;

  // a at t = 0, b at t = 1, every channel; t clamped to [0, 1].
  static constexpr Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Math::Clamp01(t)); }
  static constexpr Color LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }

  // Parses "#RRGGBB" or "#RRGGBBAA" (hex digits in either case; the '#' may be left out).
  static std::optional<Color> FromHex(std::string_view text);
  // Channels clamped to [0, 1] and rounded to 0..255.
  Color32 ToRGBA8() const;
  static constexpr Color FromRGBA8(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
  // sRGB-encoded to linear light (r, g, b; alpha unchanged), and back.
  Color Linear() const;
  Color Gamma() const;
};
constexpr Color operator*(float s, Color c) { return c * s; }

struct GradientColorKey {
  Color color;     // alpha ignored: alpha comes from the alpha keys
  float time = 0;  // position in [0, 1]
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;  // position in [0, 1]
};

// A colour ramp over [0, 1] made of separate colour and alpha keys. Keys need
// not be sorted. Before the first key and after the last the nearest key holds;
// no colour keys give white, no alpha keys give alpha 1.
struct Gradient {
  enum class Mode {
    Blend,  // linear between neighbouring keys
    Fixed,  // each key's value holds from the previous key's time up to its own
  };
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  Mode mode = Mode::Blend;

  // The colour at time (normally in [0, 1]).
  Color Evaluate(float time) const;
};

}  // namespace duvetta
