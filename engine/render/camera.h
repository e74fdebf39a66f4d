/*
 * The camera of a frame and the conversions between world and screen.
 *
 * A RenderCamera is a plain value: the scene layer fills one from its camera
 * component each frame. It looks along rotation * +z with rotation * +y up.
 * Screen points are pixels with the origin at the bottom left and y up; the
 * screen size is the render target's size in pixels.
 */
#pragma once

#include <cstdint>

#include "engine/core/math.h"

namespace duvetta {

struct RenderCamera {
  Vector3 position;
  Quaternion rotation;
  bool orthographic = false;
  float fieldOfView = 60;      // vertical, degrees (perspective)
  float orthographicSize = 5;  // half the view height, world units (orthographic)
  float nearClip = 0.3f;
  float farClip = 1000;
  float aspect = 0;            // width / height; 0 takes the render target's
  uint32_t cullingMask = ~0u;  // draw items whose layer shares a bit with it are drawn

  Vector3 Forward() const { return rotation * Vector3::Forward(); }
  Vector3 Up() const { return rotation * Vector3::Up(); }
  Vector3 Right() const { return rotation * Vector3::Right(); }

  // World to camera space (camera space: x right, y up, z forward).
  Matrix4x4 ViewMatrix() const;
  // Camera space to GL clip space for the given width / height.
  Matrix4x4 ProjectionMatrix(float targetAspect) const;
  // Pixel position (x, y) and distance along the view direction (z) of a world point.
  Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
  // The world point at pixel (screen.x, screen.y) and distance screen.z along the view direction.
  Vector3 ScreenToWorldPoint(Vector3 screen, Vector2 screenSize) const;
  // The ray from the near plane through a pixel, as picking wants it.
  Ray ScreenPointToRay(Vector2 screen, Vector2 screenSize) const;
  bool operator==(const RenderCamera&) const = default;

 private:
  float AspectFor(Vector2 screenSize) const;
  // Camera-space point at normalized device (x, y) and view depth z.
  Vector3 ViewPointAt(float ndcX, float ndcY, float depth, float aspectRatio) const;
};

}  // namespace duvetta
