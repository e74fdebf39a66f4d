/*
 * Small components that steer the level's virtual cameras and canvases.
 *
 * - CameraFOVSetter: in its first frame sets its virtual camera's vertical
 *   field of view so that the horizontal one is m_fieldOfView, whatever the
 *   screen's shape; then does nothing.
 * - ChangeCameraOnEvent: when eventId is raised, camTo takes the highest
 *   priority by exchanging priorities with the live (highest) camera. The
 *   level's camera list is collected by the first instance created in a
 *   scene and forgotten when any instance is destroyed (per run slot).
 * - TruckRoofLevelCamera: LEVEL_FAIL switches its camera's noise (shake) off.
 * - CanvasCameraSetter: gives its canvas the main camera when created.
 * - ScreenWrapper: moves its object to the opposite edge of the view once it
 *   is more than radius beyond one edge. The view rectangle (world x and y at
 *   distanceZ in front of the main camera) is shared and recomputed whenever
 *   a wrapper is created.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/virtual_camera.h"
#include "game/framework/run_state.h"

namespace duvetta {

class CameraFOVSetter : public Component {
 public:
  static void Describe(TypeBuilder<CameraFOVSetter>& t);
  void Update() override;
  // The vertical field of view (degrees) that shows horizontalDeg across a screen of that aspect.
  static float VerticalFieldOfView(float horizontalDeg, float aspect);

  float m_fieldOfView = 60;
  Handle<VirtualCamera> m_camera;
  bool cameraAjustedInFirstUpdate = false;
};

class ChangeCameraOnEvent : public Component {
 public:
  static void Describe(TypeBuilder<ChangeCameraOnEvent>& t);
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void ChangeCamsInstant();
  static std::vector<std::string> GetAllEventsNames();

  struct Shared {
    bool inited = false;
    std::vector<Handle<VirtualCamera>> camerasOnLevel;
  };
  static Shared& shared() { return RunState<Shared>(); }

  Handle<VirtualCamera> camTo;
  std::string eventId;
};

class TruckRoofLevelCamera : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLevelFail();

 private:
  Handle<VirtualCamera> _virtualCamera;
};

class CanvasCameraSetter : public Component {
 public:
  void Awake() override;
};

class ScreenWrapper : public Component {
 public:
  static void Describe(TypeBuilder<ScreenWrapper>& t);
  void Awake() override;
  void Update() override;

  struct Shared {
    float leftConstraint = 0, rightConstraint = 0, topConstraint = 0, bottomConstraint = 0;
    float distanceZ = 10;
  };
  static Shared& shared() { return RunState<Shared>(); }
  // Measures the view rectangle from the main camera (no camera: unchanged).
  static void ComputeBounds();
  static float LeftConstraint();
  static float RightConstraint();
  static float TopConstraint();
  static float BottomConstraint();

  float radius = 3;
};

}  // namespace duvetta
