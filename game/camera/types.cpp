// Every type of game/camera/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "game/camera/camera_target.h"
#include "game/camera/cameras.h"
#include "game/camera/highlight.h"

namespace duvetta {

// Tells the registry about each camera component: its C++ type, its Component base, a short name
// and a longer one under _Scripts.Camera. Content finds a type through these strings, so a C++
// class can be renamed while its strings stay as they are, but a changed string no longer matches
// content that uses the old one. A new component that content names needs its own entry.
void RegisterGameCameraTypes(TypeRegistry& types) {
  // camera_target
  types.RegisterPlain<CameraTarget, Component>("CameraTarget", "_Scripts.Camera.CameraTarget");
  // cameras
  types.Register<CameraFOVSetter, Component>("CameraFOVSetter", "_Scripts.Camera.CameraFOVSetter");
  types.Register<ChangeCameraOnEvent, Component>("ChangeCameraOnEvent", "_Scripts.Camera.ChangeCameraOnEvent");
  types.RegisterPlain<TruckRoofLevelCamera, Component>("TruckRoofLevelCamera", "_Scripts.Camera.TruckRoofLevelCamera");
  types.RegisterPlain<CanvasCameraSetter, Component>("CanvasCameraSetter", "_Scripts.Camera.CanvasCameraSetter");
  types.Register<ScreenWrapper, Component>("ScreenWrapper", "_Scripts.Camera.ScreenWrapper");
  // highlight
  types.Register<HighlightEffectController, Component>("HighlightEffectController",
                                                       "_Scripts.Camera.HighlightEffectController");
  types.Register<MarkPlayerController, Component>("MarkPlayerController", "_Scripts.Camera.MarkPlayerController");
}

}  // namespace duvetta
