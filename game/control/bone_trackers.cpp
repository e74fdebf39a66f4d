/*
 * Hovers a marker in front of a tracked bone of the player's limb chains and colours it by whether
 * its chain is held. The controller builds the markers from the chain records, keys them by chain
 * address, and turns the swipe control's grab and release callbacks into a handled flag that each
 * marker reads in its own Update. One flag shared by all markers, raised by a grab, decides
 * between pulsing and easing colours. InitTrackers needs the ChainController to be on the same
 * object already.
 */
#include "game/control/bone_trackers.h"

#include "engine/core/time.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/characters/characters_controller.h"
#include "game/characters/limbs.h"
#include "game/control/colors_config.h"
#include "game/control/player_movement_swipes.h"
#include "game/framework/event_bus.h"

namespace duvetta {

namespace {
// Distances at or below this leave the tracker on its bone.
constexpr float kSamePlace = 1e-5f;
}  // namespace

// --- one tracker -------------------------------------------------------------------

void BoneTracker::Describe(TypeBuilder<BoneTracker>& t) { t.Field("uiImage", &BoneTracker::uiImage); }

// The flag is class-wide, so creating one tracker also sends the existing ones back to pulsing.
void BoneTracker::Awake() { shared().firstTimeHandled = false; }

void BoneTracker::InitValuesFromConfig() {
  Shared& s = shared();
  if (const ColorsConfig* colors = ColorsConfig::Instance()) {
    s.calmColor1 = colors->BoneTrackerCalmColor1();
    s.calmColor2 = colors->BoneTrackerCalmColor2();
    s.handleColor = colors->BoneTrackerHandleColor();
    s.pulsingSpeed = colors->BoneTrackerPulsingSpeed();
    s.handledChangeColorSpeed = colors->BoneTrackerHandledChangeColorSpeed();
  }
  // Set even when there is no ColorsConfig: the values already in Shared then stay, and later
  // trackers do not look again.
  s.inited = true;
}

// The camera and colours are fetched by the first tracker and reused by the rest. A null bone is
// accepted: Update then returns at once and the tracker stays where it is.
void BoneTracker::Initialize(Transform* bone) {
  Shared& s = shared();
  if (!s.cam) s.cam = Camera::Main();
  if (!s.inited) InitValuesFromConfig();
  visual = GetGameObject().GetComponentInChildren<Canvas>(true);
  if (Canvas* canvas = visual.Get()) canvas->worldCamera = s.cam;
  boneToTrack = bone;
  handled = false;
}

void BoneTracker::SetHandled(bool h) {
  // Only a grab touches the shared flag; a release leaves it set, so the pulse does not come back.
  if (h) shared().firstTimeHandled = true;
  handled = h;
}

void BoneTracker::Update() {
  Transform* bone = boneToTrack.Get();
  if (!bone) return;
  const Shared& s = shared();
  const Vector3 bonePosition = bone->Position();
  const Camera* camera = s.cam.Get();
  const Vector3 cameraPosition = camera ? camera->GetTransform().Position() : bonePosition;
  const Vector3 toCamera = cameraPosition - bonePosition;
  const float distance = toCamera.Magnitude();
  // Guards the division: with no camera, or the camera on the bone, the direction is zero and the
  // tracker sits on the bone itself. Otherwise, with the bone at (0, 1, 0) and the camera at (0,
  // 1, -10), the tracker lands at (0, 1, -0.3).
  const Vector3 d = distance > kSamePlace ? toCamera / distance : Vector3{};
  Transform& t = GetTransform();
  t.SetPosition(bonePosition + d * kOffset);
  t.LookAt(cameraPosition);

  Image* image = uiImage.Get();
  if (!image) return;
  // At a pulsing speed of 1.5 the colour takes about 0.67 s from calm colour 1 to calm colour 2
  // and as long back. After a grab, each frame closes part of the remaining gap: 0.02 s at speed 3
  // covers 6% of it. The clamp keeps a long frame from overshooting the target.
  if (!s.firstTimeHandled)
    image->color = Color::Lerp(s.calmColor1, s.calmColor2, Mathf::PingPong(Time::Now() * s.pulsingSpeed, 1));
  else
    image->color = Color::Lerp(image->color, handled ? s.handleColor : s.calmColor1,
                               Mathf::Clamp01(Time::DeltaTime() * s.handledChangeColorSpeed));
}

// --- the player's trackers ---------------------------------------------------------

void BoneTrackersController::InitTrackers(PlayerMovementSwipes* playerMovement) {
  ChainController* controller = GetComponent<ChainController>();
  const CharactersSetSO* roster = CharactersSetSO::Instance();
  const BoneTracker* prefab = roster ? roster->GetBoneTrackerPrefab() : nullptr;
  if (controller && !prefab) Log::Error("CharactersSetSO has no bone tracker template: the player gets no trackers", this);
  // Without a controller or a template no trackers are made, but the callbacks below are still
  // connected and simply find no tracker.
  if (controller && prefab) {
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
          // Leaving here also keeps the discarded tracker from becoming mainTracker below.
          Destroy(&tracker->GetGameObject());
          continue;
        }
        // If several kept trackers are flagged as main, the last one wins.
        if (bone.mainTracker) mainTracker = tracker;
      }
  }
  _playerMovement = playerMovement;
  if (playerMovement) {
    // The controller itself is the key of both callbacks; OnDestroy removes them by it, so the
    // captured pointer does not outlive the object.
    playerMovement->onStartHandle.Add(this, [this](LimbsChain* c) { HandleStartHandling(c); });
    playerMovement->onEndHandle.Add(this, [this](LimbsChain* c) { HandleEndHandling(c); });
  }
}

BoneTracker* BoneTrackersController::TrackerOf(const LimbsChain* chain) const {
  auto it = chainsAndTrackers.find(chain);
  return it == chainsAndTrackers.end() ? nullptr : it->second.Get();
}

void BoneTrackersController::HandleStartHandling(LimbsChain* chain) {
  // The previous tracker is released first, so grabbing the same chain again still ends with it
  // handled. A chain without a tracker lights the main tracker instead, if there is one.
  if (BoneTracker* previous = currentTracker.Get()) previous->handled = false;
  BoneTracker* tracker = TrackerOf(chain);
  currentTracker = tracker ? tracker : mainTracker.Get();
  if (BoneTracker* current = currentTracker.Get()) current->SetHandled(true);
}

// The chain is ignored because only the current tracker can be lit. currentTracker is kept, so
// CurrentTracker() still returns the last one held.
void BoneTrackersController::HandleEndHandling(LimbsChain*) {
  if (BoneTracker* current = currentTracker.Get()) current->handled = false;
}

void BoneTrackersController::OnLevelEnd() {
  for (auto& [chain, tracker] : chainsAndTrackers)
    if (BoneTracker* t = tracker.Get()) t->GetGameObject().SetActive(false);
}

void BoneTrackersController::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
}

void BoneTrackersController::OnDestroy() {
  if (PlayerMovementSwipes* movement = _playerMovement.Get()) {
    movement->onStartHandle.Remove(this);
    movement->onEndHandle.Remove(this);
  }
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  // The trackers are scene roots and would outlive the player's object if they were not destroyed
  // here. The handle check skips those already gone.
  for (auto& [chain, tracker] : chainsAndTrackers)
    if (BoneTracker* t = tracker.Get()) Destroy(&t->GetGameObject());
  chainsAndTrackers.clear();
}

DUVETTA_REGISTER(BoneTracker, Component, "_Scripts.Control.BoneTracker");
DUVETTA_REGISTER_PLAIN(BoneTrackersController, Component, "_Scripts.Control.BoneTrackersController");

}  // namespace duvetta
