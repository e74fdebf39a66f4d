/*
 * Gives the player's tracked bones their on-screen trackers and marks the one whose limb is being
 * handled. InitTrackers creates the trackers and listens to the swipe control, whose start and end
 * events carry a chain; the handlers look up its tracker by the chain's address. The level's end
 * hides the trackers, and OnDestroy removes the listeners and destroys the trackers.
 */
#include "game/control/bone_trackers.h"

#include "engine/core/time.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/characters/characters_set.h"
#include "game/characters/limbs.h"
#include "game/control/player_movement_swipes.h"
#include "game/data/colors_config.h"
#include "game/framework/event_bus.h"

namespace duvetta {

// --- the player's trackers ---------------------------------------------------------

void BoneTrackersController::InitTrackers(PlayerMovementSwipes* playerMovement) {
  ChainController* controller = GetComponent<ChainController>();
  const CharactersSetSO* roster = CharactersSetSO::Instance();
  const BoneTracker* prefab = roster ? roster->GetBoneTrackerPrefab() : nullptr;
  if (controller && !prefab)
    Log::Error("CharactersSetSO has no bone tracker template: the player gets no trackers", this);
  if (controller && prefab) {
    // Taken by reference because the chain's address becomes the map key. The controller's array
    // must not be reallocated afterwards, or lookups would miss.
    for (LimbsChain& chain : controller->chains())
      for (CharacterBone& bone : chain.chain) {
        if (!bone.trackBone) continue;
        Rigidbody* body = bone.bone.Get();
        BoneTracker* tracker = Instantiate(*prefab);
        if (!tracker) continue;
        tracker->Initialize(body ? &body->GetTransform() : nullptr);
        // One tracker per chain; a second tracked bone of the same chain keeps the first.
        if (!chainsAndTrackers.emplace(&chain, tracker).second) {
          Log::Error("A limbs chain has a second tracked bone: only the first gets a tracker", this);
          Destroy(&tracker->GetGameObject());
          continue;
        }
        // If several chains have a main bone, the last one visited wins.
        if (bone.mainTracker) mainTracker = tracker;
      }
  }
  _playerMovement = playerMovement;
  if (playerMovement) {
    playerMovement->onStartHandle.Add(this, [this](LimbsChain* c) { HandleStartHandling(c); });
    playerMovement->onEndHandle.Add(this, [this](LimbsChain* c) { HandleEndHandling(c); });
  }
}

BoneTracker* BoneTrackersController::TrackerOf(const LimbsChain* chain) const {
  auto it = chainsAndTrackers.find(chain);
  return it == chainsAndTrackers.end() ? nullptr : it->second.Get();
}

void BoneTrackersController::HandleStartHandling(LimbsChain* chain) {
  // A new grab can start before the previous one has ended, so the old tracker is released first.
  if (BoneTracker* previous = currentTracker.Get()) previous->handled = false;
  BoneTracker* tracker = TrackerOf(chain);
  // A chain without a tracker of its own falls back to the main one, which may itself be absent;
  // then nothing is marked.
  currentTracker = tracker ? tracker : mainTracker.Get();
  if (BoneTracker* current = currentTracker.Get()) current->SetHandled(true);
}

void BoneTrackersController::HandleEndHandling(LimbsChain*) {
  // The chain argument is not needed: whichever tracker was marked last is released, including the
  // fallback.
  if (BoneTracker* current = currentTracker.Get()) current->handled = false;
}

void BoneTrackersController::OnLevelEnd() {
  // Trackers are only deactivated here and stay in the map, so OnDestroy can still destroy them.
  for (auto& [chain, tracker] : chainsAndTrackers)
    if (BoneTracker* t = tracker.Get()) t->GetGameObject().SetActive(false);
}

void BoneTrackersController::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
}

void BoneTrackersController::OnDestroy() {
  // The callbacks capture this, so they must be removed before the component goes. If the swipe
  // control is already gone, there is nothing to remove.
  if (PlayerMovementSwipes* movement = _playerMovement.Get()) {
    movement->onStartHandle.Remove(this);
    movement->onEndHandle.Remove(this);
  }
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  for (auto& [chain, tracker] : chainsAndTrackers)
    if (BoneTracker* t = tracker.Get()) Destroy(&t->GetGameObject());
  chainsAndTrackers.clear();
}

}  // namespace duvetta
