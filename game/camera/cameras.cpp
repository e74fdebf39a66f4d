/*
 * Adjusts virtual cameras, canvases and wrapped objects through components that work independently
 * of each other. The camera switch and the truck roof camera act when an event arrives, the field
 * of view is set in a first update, and the wrapper checks its position every frame. Camera
 * switching and wrapping each keep one shared record per run, filled in Awake, so their later
 * steps rely on an instance having been created first. Referenced objects are looked up through
 * handles and tested before use.
 */
#include "game/camera/cameras.h"

#include <cmath>

#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/framework/event_bus.h"

namespace duvetta {

// --- field of view -------------------------------------------------------------

void CameraFOVSetter::Describe(TypeBuilder<CameraFOVSetter>& t) {
  t.Field("m_fieldOfView", &CameraFOVSetter::m_fieldOfView);
}

// Halves the angle, because the tangent of the half angle scales with the screen's side, then
// divides by aspect (width over height). For 60 degrees at aspect 0.5: tan 30 = 0.577, over 0.5 is
// 1.155, whose arctangent is 49.1, giving about 98.2 degrees. The aspect must not be zero.
float CameraFOVSetter::VerticalFieldOfView(float horizontalDeg, float aspect) {
  return 2 * std::atan(std::tan(horizontalDeg * 0.017453292f / 2) / aspect) * 57.29578f;
}

void CameraFOVSetter::Update() {
  if (cameraAjustedInFirstUpdate) return;
  if (!m_camera) m_camera = GetComponent<VirtualCamera>();
  if (VirtualCamera* camera = m_camera.Get())
    camera->lens.fieldOfView = VerticalFieldOfView(m_fieldOfView, camera->lens.aspect);
  // Set even when no camera was found, so the lookup is tried once and later changes of aspect are
  // not followed.
  cameraAjustedInFirstUpdate = true;
}

// --- camera switch on an event ---------------------------------------------------

void ChangeCameraOnEvent::Describe(TypeBuilder<ChangeCameraOnEvent>& t) {
  t.Field("camTo", &ChangeCameraOnEvent::camTo);
  t.Field("eventId", &ChangeCameraOnEvent::eventId);
}

std::vector<std::string> ChangeCameraOnEvent::GetAllEventsNames() { return EventID::GetAllEventsNames(); }

void ChangeCameraOnEvent::Awake() {
  Shared& s = shared();
  if (s.inited) return;
  s.inited = true;
  s.camerasOnLevel.clear();
  for (VirtualCamera* camera : FindObjectsOfType<VirtualCamera>()) s.camerasOnLevel.push_back(camera);
}

void ChangeCameraOnEvent::OnEnable() {
  EventisObjectExtension::Subscribe(this, eventId, [this] { ChangeCamsInstant(); });
}

void ChangeCameraOnEvent::OnDestroy() {
  // Clearing the flag makes the next Awake collect the cameras afresh; the old list stays in place
  // until then.
  shared().inited = false;
  EventisObjectExtension::Unsubscribe(this, eventId);
}

void ChangeCameraOnEvent::ChangeCamsInstant() {
  VirtualCamera* target = camTo.Get();
  if (!target) return;
  VirtualCamera* highest = nullptr;
  for (const Handle<VirtualCamera>& h : shared().camerasOnLevel) {
    VirtualCamera* camera = h.Get();
    if (camera && (!highest || camera->Priority() > highest->Priority())) highest = camera;
  }
  // A target missing from the list can already outrank every listed camera; exchanging would then
  // lower it. With priorities 10 (highest) and 5 (target), the exchange leaves 5 and 10, so the
  // set of priorities in use stays the same.
  if (!highest || highest->Priority() < target->Priority()) return;
  const int previous = target->Priority();
  target->SetPriority(highest->Priority());
  highest->SetPriority(previous);
}

// --- truck roof camera -------------------------------------------------------------

void TruckRoofLevelCamera::Awake() { _virtualCamera = GetComponent<VirtualCamera>(); }

void TruckRoofLevelCamera::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelFail(); });
}

void TruckRoofLevelCamera::OnDisable() { EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL); }

void TruckRoofLevelCamera::OnLevelFail() {
  VirtualCamera* camera = _virtualCamera.Get();
  if (CameraNoise* noise = camera ? camera->GetComponent<CameraNoise>() : nullptr) noise->SetEnabled(false);
}

// --- canvas camera -----------------------------------------------------------------

void CanvasCameraSetter::Awake() {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->worldCamera = Camera::Main();
}

// --- screen wrapping -----------------------------------------------------------------

void ScreenWrapper::Describe(TypeBuilder<ScreenWrapper>& t) { t.Field("radius", &ScreenWrapper::radius); }

void ScreenWrapper::ComputeBounds() {
  Camera* camera = Camera::Main();
  if (!camera) return;
  Shared& s = shared();
  const Vector2 size = camera->PixelSize();
  const Vector3 bottomLeft = camera->ScreenToWorldPoint({0, 0, s.distanceZ});
  const Vector3 bottomRight = camera->ScreenToWorldPoint({size.x, 0, s.distanceZ});
  const Vector3 topLeft = camera->ScreenToWorldPoint({0, size.y, s.distanceZ});
  s.leftConstraint = bottomLeft.x;
  s.rightConstraint = bottomRight.x;
  s.bottomConstraint = bottomLeft.y;
  s.topConstraint = topLeft.y;
}

namespace {
float BoundOf(float ScreenWrapper::Shared::*bound) {
  // Zero doubles as "not measured yet", so a bound that really lies at 0 is measured again on each
  // call. Without a main camera the result stays 0.
  if (ScreenWrapper::shared().*bound == 0) ScreenWrapper::ComputeBounds();
  return ScreenWrapper::shared().*bound;
}
}  // namespace

float ScreenWrapper::LeftConstraint() { return BoundOf(&Shared::leftConstraint); }
float ScreenWrapper::RightConstraint() { return BoundOf(&Shared::rightConstraint); }
float ScreenWrapper::TopConstraint() { return BoundOf(&Shared::topConstraint); }
float ScreenWrapper::BottomConstraint() { return BoundOf(&Shared::bottomConstraint); }

void ScreenWrapper::Awake() { ComputeBounds(); }

// The object lands exactly radius beyond the opposite edge, and the strict comparisons keep it
// from being sent straight back. With edges at -5 and 5 and radius 3, x = -8.1 becomes 8, which is
// not greater than 8. Each axis is handled separately, so a corner exit moves both.
void ScreenWrapper::Update() {
  const Shared& s = shared();
  Transform& t = GetTransform();
  const Vector3 p = t.Position();
  const float r = radius;
  float x = p.x, y = p.y;
  if (p.x < s.leftConstraint - r)
    x = s.rightConstraint + r;
  else if (p.x > s.rightConstraint + r)
    x = s.leftConstraint - r;
  if (p.y < s.bottomConstraint - r)
    y = s.topConstraint + r;
  else if (p.y > s.topConstraint + r)
    y = s.bottomConstraint - r;
  t.SetPosition({x, y, p.z});
}

}  // namespace duvetta
