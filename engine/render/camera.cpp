/*
 * Converts between world, camera, clip and pixel coordinates for one camera value. World to screen
 * goes through the view matrix, the projection and the divide by w. The way back uses no inverse
 * matrix: it turns the pixel into a camera-space point at a given depth, then rotates and shifts
 * it into the world. Picking rays are built from that way back, and both directions must settle on
 * the same aspect ratio to agree.
 */
#include "engine/render/camera.h"

#include <cmath>

namespace duvetta {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

Matrix4x4 RenderCamera::ViewMatrix() const {
  // Inverse of the camera's rotation and translation: R^T * (p - position).
  const Matrix4x4 rotationOnly = Matrix4x4::TRS(Vector3::Zero(), rotation, Vector3::One());
  // A pure rotation's inverse is its transpose, so no general inversion is needed.
  Matrix4x4 view = Matrix4x4::Transpose(rotationOnly);
  const Vector3 t = view.MultiplyVector(position);
  view.m[12] = -t.x;
  view.m[13] = -t.y;
  view.m[14] = -t.z;
  return view;
}

Matrix4x4 RenderCamera::ProjectionMatrix(float targetAspect) const {
  const float a = aspect > 0 ? aspect : targetAspect;
  const float h = orthographicSize;
  if (orthographic) return Matrix4x4::Ortho(-h * a, h * a, -h, h, nearClip, farClip);
  return Matrix4x4::Perspective(fieldOfView, a, nearClip, farClip);
}

float RenderCamera::AspectFor(Vector2 screenSize) const {
  if (aspect > 0) return aspect;
  return screenSize.y > 0 ? screenSize.x / screenSize.y : 1.0f;
}

Vector3 RenderCamera::ViewPointAt(float ndcX, float ndcY, float depth, float aspectRatio) const {
  if (orthographic) return {ndcX * orthographicSize * aspectRatio, ndcY * orthographicSize, depth};
  const float t = std::tan(fieldOfView * 0.5f * kDegToRad);
  return {ndcX * t * aspectRatio * depth, ndcY * t * depth, depth};
}

Vector3 RenderCamera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
  const Vector3 view = ViewMatrix().MultiplyPoint3x4(world);
  const Vector4 clip = ProjectionMatrix(AspectFor(screenSize)) * Vector4(view.x, view.y, view.z, 1);
  // A point level with the camera has w near 0; the floor avoids dividing by zero.
  const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  return {(clip.x / w * 0.5f + 0.5f) * screenSize.x, (clip.y / w * 0.5f + 0.5f) * screenSize.y, view.z};
}

Vector3 RenderCamera::ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const {
  // Maps 0..width to -1..1, so pixel 480 of 1920 gives -0.5; an empty screen yields the centre.
  const float ndcX = screenSize.x > 0 ? screen.x / screenSize.x * 2 - 1 : 0;
  const float ndcY = screenSize.y > 0 ? screen.y / screenSize.y * 2 - 1 : 0;
  return position + rotation * ViewPointAt(ndcX, ndcY, screen.z, AspectFor(screenSize));
}

Ray RenderCamera::ScreenPointToRay(Vector2 screen, Vector2 screenSize) const {
  const Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClip}, screenSize);
  if (orthographic) return {nearPoint, Forward().Normalized()};
  // Any second depth along the pixel gives the direction.
  const Vector3 farPoint = ScreenToWorldPoint({screen.x, screen.y, nearClip + 1}, screenSize);
  return {nearPoint, (farPoint - nearPoint).Normalized()};
}

}  // namespace duvetta
