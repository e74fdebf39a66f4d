/*
 * Limb trackers: small markers hovering just in front of a chosen bone of each
 * of the player's limb chains, always facing the camera.
 *
 * Until the first grab since the trackers were made, every tracker pulses
 * between the two calm colours; from then on the held chain's tracker eases
 * to the handle colour and the others to calm colour 1. The colours and
 * speeds are read from ColorsConfig once per run (class-wide).
 *
 * BoneTrackersController sits on the player's object (added by the player's
 * set-up right after its PlayerMovementSwipes): InitTrackers makes one tracker
 * per tracked bone (as scene roots, from CharactersSetSO's tracker template),
 * and follows the swipe control's grab and release callbacks. LEVEL_DONE and
 * LEVEL_FAIL hide the trackers; destroying the controller destroys them.
 */
#pragma once

#include <map>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/run_state.h"

namespace duvetta {

class Camera;
class Canvas;
class Image;
class PlayerMovementSwipes;
struct LimbsChain;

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

class BoneTrackersController : public Component {
 public:
  void OnEnable() override;
  void OnDestroy() override;

  void InitTrackers(PlayerMovementSwipes* playerMovement);
  void HandleStartHandling(LimbsChain* chain);
  void HandleEndHandling(LimbsChain* chain);
  void OnLevelEnd();

  BoneTracker* CurrentTracker() const { return currentTracker.Get(); }
  BoneTracker* MainTracker() const { return mainTracker.Get(); }
  // The tracker of a chain (the ChainController's record on this object), or null.
  BoneTracker* TrackerOf(const LimbsChain* chain) const;
  const std::map<const LimbsChain*, Handle<BoneTracker>>& ChainsAndTrackers() const { return chainsAndTrackers; }

 private:
  std::map<const LimbsChain*, Handle<BoneTracker>> chainsAndTrackers;
  Handle<PlayerMovementSwipes> _playerMovement;
  Handle<BoneTracker> currentTracker;
  Handle<BoneTracker> mainTracker;
};

}  // namespace duvetta
