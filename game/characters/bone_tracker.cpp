/*
 * Places a marker near its bone each frame and colours it by whether any limb has been grabbed
 * yet. Initialize must give it a bone first, as Update does nothing without one. The camera,
 * colours and first-grab flag live in one Shared value, so a change made through one tracker
 * affects them all.
 */
#include "game/characters/bone_tracker.h"

#include "engine/core/time.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/data/colors_config.h"

namespace duvetta {

namespace {
// Distances at or below this leave the tracker on its bone.
constexpr float kSamePlace = 1e-5f;
}  // namespace

void BoneTracker::Describe(TypeBuilder<BoneTracker>& t) { t.Field("uiImage", &BoneTracker::uiImage); }

// Each tracker that wakes clears the flag for the whole class, so a new set of trackers starts out
// pulsing again.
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
  // Set even when there is no config, so the defaults in Shared then stay and later trackers do
  // not look again.
  s.inited = true;
}

void BoneTracker::Initialize(Transform* bone) {
  Shared& s = shared();
  // The handle is tested each time, so a camera that has since been destroyed is replaced by the
  // current main one.
  if (!s.cam) s.cam = Camera::Main();
  if (!s.inited) InitValuesFromConfig();
  visual = GetGameObject().GetComponentInChildren<Canvas>(true);
  if (Canvas* canvas = visual.Get()) canvas->worldCamera = s.cam;
  boneToTrack = bone;
  handled = false;
}

void BoneTracker::SetHandled(bool h) {
  // Letting go does not clear the flag, so the pulsing does not come back after the first grab.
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
  // A missing camera gives distance 0, and the zero vector then avoids a division by zero.
  const Vector3 d = distance > kSamePlace ? toCamera / distance : Vector3{};
  Transform& t = GetTransform();
  t.SetPosition(bonePosition + d * kOffset);
  t.LookAt(cameraPosition);

  Image* image = uiImage.Get();
  if (!image) return;
  // At speed 1.5 and time 1 s, PingPong(1.5, 1) gives 0.5, midway between the calm colours. After
  // the first grab, a 0.02 s frame at speed 3 covers 6% of the remaining gap; the clamp stops a
  // long frame from overshooting.
  if (!s.firstTimeHandled)
    image->color = Color::Lerp(s.calmColor1, s.calmColor2, Math::PingPong(Time::Now() * s.pulsingSpeed, 1));
  else
    image->color = Color::Lerp(image->color, handled ? s.handleColor : s.calmColor1,
                               Math::Clamp01(Time::DeltaTime() * s.handledChangeColorSpeed));
}

}  // namespace duvetta
