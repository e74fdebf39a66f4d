/*
 * The player's limb trackers (see game/characters/bone_tracker.h for one
 * tracker). BoneTrackersController sits on the player's object (added by the player's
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
#include "game/characters/bone_tracker.h"
#include "game/framework/run_state.h"

namespace duvetta {

class Camera;
class Canvas;
class Image;
class PlayerMovementSwipes;
struct LimbsChain;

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
