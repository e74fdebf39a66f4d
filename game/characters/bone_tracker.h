/*
 * A limb tracker: a small marker hovering just in front of a chosen bone of
 * one of the player's limb chains, always facing the camera.
 *
 * Until the first grab since the trackers were made, every tracker pulses
 * between the two calm colours; from then on the held chain's tracker eases
 * to the handle colour and the others to calm colour 1. The colours and
 * speeds are read from ColorsConfig once per run (class-wide). The roster
 * (CharactersSetSO) holds the tracker template; the swipe control's
 * BoneTrackersController makes and drives the trackers.
 */
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/run_state.h"

namespace duvetta {

class Camera;
class Canvas;
class Image;

class BoneTracker : public Component {
 public:
  static void Describe(TypeBuilder<BoneTracker>& t);

  void Awake() override;
  void Update() override;

  // Starts tracking bone (camera, class-wide colours and canvas taken on the way).
  void Initialize(Transform* bone);
  void SetHandled(bool handled);
  bool Handled() const { return handled; }
  // Copies the colours and speeds from ColorsConfig into the class-wide values.
  static void InitValuesFromConfig();

  // The class-wide values (per run).
  struct Shared {
    Handle<Camera> cam;
    Color calmColor1, calmColor2, handleColor;
    float pulsingSpeed = 1.5f;
    float handledChangeColorSpeed = 3;
    bool inited = false;
    bool firstTimeHandled = false;
  };
  static Shared& shared() { return RunState<Shared>(); }

  // How far in front of the bone, towards the camera, the tracker hovers.
  static constexpr float kOffset = 0.3f;

  Handle<Image> uiImage;
  Handle<Transform> boneToTrack;
  Handle<Canvas> visual;
  bool handled = false;
};

}  // namespace duvetta
