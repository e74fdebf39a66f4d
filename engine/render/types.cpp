// Every type of engine/render/ that content and the inspector name, for the type registry.
#include "engine/core/reflect.h"
#include "engine/render/animation.h"
#include "engine/render/components.h"
#include "engine/render/virtual_camera.h"

namespace duvetta {

// Fills the given registry with the module's types, taking them one header at a time: animation,
// components, then virtual cameras. Each class or struct goes in with its C++ type, its base, a
// short name and the same name prefixed with "Engine."; enums go in as a bare list of value names.
// The function keeps no state of its own and only calls into the registry.
void RegisterRenderTypes(TypeRegistry& types) {
  // animation
  types.Register<Keyframe, void>("Keyframe", "Engine.Keyframe");
  // The second template argument is the base: void for plain data such as a curve, Component for
  // what sits on an object.
  types.Register<AnimationCurve, void>("AnimationCurve", "Engine.AnimationCurve");
  types.Register<AnimatorParameter, void>("AnimatorParameter", "Engine.AnimatorParameter");
  types.Register<AnimatorBinding, void>("AnimatorBinding", "Engine.AnimatorBinding");
  types.Register<Animator, Component>("Animator", "Engine.Animator");
  types.Register<ConstraintSource, void>("ConstraintSource", "Engine.ConstraintSource");
  types.Register<ParentConstraint, Component>("ParentConstraint", "Engine.ParentConstraint");
  types.Register<PositionConstraint, Component>("PositionConstraint", "Engine.PositionConstraint");
  types.RegisterEnum<TangentMode>({"Free", "Linear", "Smooth", "Constant"});
  types.RegisterEnum<CurveWrap>({"Clamp", "Loop", "PingPong"});
  // The names carry no numbers, so their position is all that ties them to the enum's values.
  // Counting from zero, UniformScale is 9 and Active is 17; a name put in the middle shifts all
  // those after it.
  types.RegisterEnum<AnimatedProperty>({"LocalPositionX", "LocalPositionY", "LocalPositionZ", "LocalEulerX",
                                        "LocalEulerY", "LocalEulerZ", "LocalScaleX", "LocalScaleY", "LocalScaleZ",
                                        "UniformScale", "LightIntensity", "LightColorR", "LightColorG", "LightColorB",
                                        "ColorFilterR", "ColorFilterG", "ColorFilterB", "Active"});
  // components
  types.Register<MeshRenderer, Component>("MeshRenderer", "Engine.MeshRenderer");
  types.RegisterEnum<PrimitiveKind>({"Box", "Sphere", "Capsule", "Cylinder", "Plane", "RoundedBox"});
  types.RegisterEnum<ParticleTexture>({"SoftDot", "LetterZ", "Star", "Confetti"});
  types.Register<SkinnedMeshRenderer, Component>("SkinnedMeshRenderer", "Engine.SkinnedMeshRenderer");
  types.Register<Camera, Component>("Camera", "Engine.Camera");
  types.Register<Light, Component>("Light", "Engine.Light");
  types.Register<HighlightEffect, Component>("HighlightEffect", "Engine.HighlightEffect");
  types.Register<ParticleEmitter, Component>("ParticleEmitter", "Engine.ParticleEmitter");
  types.Register<ColorGrading, void>("ColorGrading", "Engine.ColorGrading");
  types.Register<PostProcessProfile, void>("PostProcessProfile", "Engine.PostProcessProfile");
  types.Register<PostProcessVolume, Component>("PostProcessVolume", "Engine.PostProcessVolume");
  // virtual_camera
  types.Register<LensSettings, void>("LensSettings", "Engine.LensSettings");
  types.Register<VirtualCamera, Component>("VirtualCamera", "Engine.VirtualCamera");
  types.Register<CameraNoise, Component>("CameraNoise", "Engine.CameraNoise");
  types.Register<ImpulseSource, Component>("ImpulseSource", "Engine.ImpulseSource");
  types.Register<CameraBlend, void>("CameraBlend", "Engine.CameraBlend");
  types.Register<CameraBrain, Component>("CameraBrain", "Engine.CameraBrain");
  // Same order as the declaration of BlendStyle: Cut 0, EaseInOut 1, Linear 2. A style added to
  // the enum needs its name at the same place here.
  types.RegisterEnum<BlendStyle>({"Cut", "EaseInOut", "Linear"});
}

}  // namespace duvetta
