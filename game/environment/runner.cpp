/*
 * Moves scenery in two ways: the ground chunks and the floaters work from PhysicsUpdate, while the
 * truck and the passing cars run endless routines that sleep between actions. Chunk motion relies
 * on groundChuncks staying sorted with the leading chunk first, and on the spacing step_z measured
 * in Start. The floaters share one pair of water levels for the run, written in Awake and read
 * when they sample the waves.
 */
#include "game/environment/runner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/render/virtual_camera.h"
#include "engine/tween/tweens.h"
#include "game/framework/event_bus.h"

namespace duvetta {

// --- ground chunks -----------------------------------------------------------------------

void GroundChunck::Awake() { rb = GetComponent<Rigidbody>(); }

Vector3 GroundChunck::Position() const {
  const Rigidbody* body = rb.Get();
  return body ? body->Position() : GetTransform().Position();
}

void GroundChunck::Position(Vector3 position) {
  Rigidbody* body = rb.Get();
  if (!body) {
    GetTransform().SetPosition(position);
    return;
  }
  body->SetPosition(position);
  body->MovePosition(position);  // a move asked for earlier in this step would carry it back
}

void GroundChunck::Move(Vector3 targetPos) {
  if (Rigidbody* body = rb.Get()) body->MovePosition(targetPos);
}

void ChunkController::Describe(TypeBuilder<ChunkController>& t) {
  t.Field("speed", &ChunkController::speed);
  t.Field("scrollToPositiveZ", &ChunkController::scrollToPositiveZ);
}

void ChunkController::Start() {
  if (Camera* cam = Camera::Main()) target = &cam->GetTransform();
  std::vector<GroundChunck*> chunks;
  GetComponentsInChildren(chunks, false);
  groundChuncks.assign(chunks.begin(), chunks.end());
  Sort();
  if (groundChuncks.size() >= 2) {
    // The first two chunks after sorting give the spacing for the whole row, so the chunks must be
    // laid out evenly.
    step_z = Vector3::Distance(groundChuncks[0]->Position(), groundChuncks[1]->Position());
  } else {
    Log::Error("Chunks count must be more then 1", this);
    step_z = 0;
  }
}

void ChunkController::Sort() {
  // The comparison below dereferences the handles, so dead ones have to go first.
  std::erase_if(groundChuncks, [](const Handle<GroundChunck>& h) { return !h; });
  // A stable insertion sort: a handful of chunks, nearly in order, and no buffer on the heap
  // (std::stable_sort takes one each time a chunk moves to the far end).
  auto before = [this](const Handle<GroundChunck>& a, const Handle<GroundChunck>& b) {
    // Puts the chunk that leads the motion at index 0: the lowest z when scrolling towards -z, the
    // highest otherwise.
    return scrollToPositiveZ ? a->Position().z < b->Position().z : a->Position().z > b->Position().z;
  };
  for (size_t i = 1; i < groundChuncks.size(); ++i)
    for (size_t j = i; j > 0 && before(groundChuncks[j], groundChuncks[j - 1]); --j)
      std::swap(groundChuncks[j], groundChuncks[j - 1]);
}

void ChunkController::PhysicsUpdate() {
  std::erase_if(groundChuncks, [](const Handle<GroundChunck>& h) { return !h; });
  if (groundChuncks.empty()) return;
  MoveChunks();
  RecycleChunks();
}

void ChunkController::MoveChunks() {
  const float delta = speed * Time::DeltaTime();
  const float sign = scrollToPositiveZ ? 1.0f : -1.0f;  // the direction the chunks line up in
  Vector3 previous = groundChuncks[0]->Position();
  groundChuncks[0]->Move(previous + Vector3{0, 0, -sign * delta});
  for (size_t i = 1; i < groundChuncks.size(); ++i) {
    const Vector3 own = groundChuncks[i]->Position();
    // Aims from the predecessor's position before its move, so spacing errors do not build up.
    // With step_z 10, delta 0.1 and sign 1, chunks at 0, 10 and 20 go to -0.1, 9.9 and 19.9.
    groundChuncks[i]->Move({previous.x, previous.y, previous.z + sign * (step_z - delta)});
    previous = own;
  }
}

void ChunkController::RecycleChunks() {
  Transform* cam = target.Get();
  if (!cam) return;
  // With 5 chunks 10 apart the limit is 30. For a camera at z 0 and sign 1, a leading chunk at -31
  // with the last one at 9 is put at 19.
  const float limit = step_z * float(groundChuncks.size()) * kRecycleShare;
  const float cameraZ = cam->Position().z;
  const Vector3 step{0, 0, scrollToPositiveZ ? step_z : -step_z};
  if (std::fabs(cameraZ - groundChuncks.front()->Position().z) > limit) {
    // Position also replaces the move MoveChunks has just requested for this chunk. Sort then
    // makes it the last entry, which the check on back() below depends on.
    groundChuncks.front()->Position(groundChuncks.back()->Position() + step);
    Sort();
  }
  if (std::fabs(cameraZ - groundChuncks.back()->Position().z) > limit) {
    groundChuncks.back()->Position(groundChuncks.front()->Position() - step);
    Sort();
  }
}

// --- the truck ---------------------------------------------------------------------------

void Truck::Describe(TypeBuilder<Truck>& t) {
  t.Field("shakePosYRange", &Truck::shakePosYRange);
  t.Field("delayBetweenShakes", &Truck::delayBetweenShakes).NonNegative();
  t.Field("shakeDurationRange", &Truck::shakeDurationRange).Positive();
  t.Field("_impulseSource", &Truck::_impulseSource);
}

void Truck::OnEnable() {
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_FAIL, [this] { OnLevelEnd(); });
  EventisObjectExtension::Subscribe(this, EventID::LEVEL_DONE, [this] { OnLevelEnd(); });
}

void Truck::OnDestroy() {
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_FAIL);
  EventisObjectExtension::Unsubscribe(this, EventID::LEVEL_DONE);
}

void Truck::Start() { bumps = StartRoutine(Bumps()); }

Routine Truck::Bumps() {
  while (true) {
    // The hop below is not waited for, so this delay counts from its start. Keep the shortest
    // delay above the longest hop, as the defaults do (1 s against 0.4 s), or the next hop would
    // take a mid-air position as its landing point.
    co_await WaitForSeconds(Random::Range(delayBetweenShakes.x, delayBetweenShakes.y));
    const float duration = Random::Range(shakeDurationRange.x, shakeDurationRange.y);
    if (ImpulseSource* impulse = _impulseSource.Get()) impulse->GenerateImpulse();
    Transform& t = GetTransform();
    // Lands where it stands, in its parent's frame.
    Tweens::JumpTo(t, t.LocalPosition(), Random::Range(shakePosYRange.x, shakePosYRange.y), 1, duration, true);
  }
}

// Stopping the routine prevents further bumps, but a hop already started runs as a tween of its
// own and has to be killed separately.
void Truck::OnLevelEnd() {
  StopRoutine(bumps);
  Tweens::Kill(GetTransform(), false);
}

// --- passing cars ------------------------------------------------------------------------

void EnvironmentCars::Describe(TypeBuilder<EnvironmentCars>& t) {
  t.Field("speedRange", &EnvironmentCars::speedRange);
  t.Field("zSpawnPosRange", &EnvironmentCars::zSpawnPosRange);
  t.Field("distanceToMoveAfterPassPlayer", &EnvironmentCars::distanceToMoveAfterPassPlayer);
  t.Field("cars", &EnvironmentCars::cars);
}

void EnvironmentCars::Awake() {
  rb = GetComponent<Rigidbody>();
  if (Camera* cam = Camera::Main()) camTransform = &cam->GetTransform();
  StartRoutine(Drive());
}

Routine EnvironmentCars::Drive() {
  if (!camTransform || !rb) {
    Log::Error("EnvironmentCars needs a main camera and a rigid body: the car stands still", this);
    co_return;
  }
  while (true) {
    for (const Handle<GameObject>& car : cars)
      if (GameObject* go = car.Get()) go->SetActive(false);
    // The index stays inside the list only while the integer Range leaves out its upper bound.
    if (!cars.empty())
      if (GameObject* chosen = cars[size_t(Random::Range(0, int(cars.size())))].Get()) chosen->SetActive(true);
    Transform* cam = camTransform.Get();
    Rigidbody* body = rb.Get();
    if (!cam || !body) co_return;
    Vector3 position = body->Position();
    // Keep this offset above minus passDistance: the only wait sits in the inner loop, so a pass
    // that starts beyond its end mark finishes without yielding.
    position.z = cam->Position().z + Random::Range(zSpawnPosRange.x, zSpawnPosRange.y);
    body->SetPosition(position);
    body->MovePosition(position);
    const float passDistance = Random::Range(distanceToMoveAfterPassPlayer.x, distanceToMoveAfterPassPlayer.y);
    // No time factor is applied, so the physics step rate changes the real speed. Going from 35
    // ahead of a still camera to 15 behind it at 0.2 takes about 250 steps.
    Vector3 velocity{0, 0, -Random::Range(speedRange.x, speedRange.y)};
    while (true) {
      cam = camTransform.Get();
      body = rb.Get();
      if (!cam || !body) co_return;
      if (body->Position().z < cam->Position().z - passDistance) break;
      body->MovePosition(body->Position() + velocity);
      co_await WaitForPhysicsStep{};
    }
    velocity = {};
  }
}

// --- wave floaters -----------------------------------------------------------------------

void Floater::Describe(TypeBuilder<Floater>& t) {
  t.Field("speed", &Floater::speed);
  t.Field("height", &Floater::height);
  t.Field("frequency", &Floater::frequency);
  t.Field("levelAboveWater", &Floater::levelAboveWater);
  t.Field("upForce", &Floater::upForce);
  t.Field("rigidbody", &Floater::rigidbody);
}

void Floater::Awake() {
  Transform& t = GetTransform();
  defaultY() = t.Position().y;
  const Rigidbody* body = rigidbody.Get();
  defaultYRb() = body ? body->GetTransform().Position().y : t.Position().y;
  // Lowered only after both levels are recorded, so the float point starts below the shared level:
  // at y 2 with levelAboveWater 0.1, defaultY is 2 and the point sits at 1.9.
  t.SetPosition(t.Position() - Vector3{0, levelAboveWater, 0});
}

float Floater::GetWaveHeight(Vector3 point, float speed, float height, float frequency) {
  const float t = Time::TimeSinceSceneLoad();
  return point.y + 0.5f * height * std::sin(frequency * point.x * vsw_offsets.x + speed * t * vsw_ph_offsets.x) +
         0.5f * height * std::sin(frequency * point.z * vsw_offsets.z + speed * t * vsw_ph_offsets.z);
}

Vector3 Floater::thisPos() const {
  const Vector3 p = GetTransform().Position();
  return {p.x, defaultY(), p.z};
}

Vector3 Floater::rbPos() const {
  const Rigidbody* body = rigidbody.Get();
  const Vector3 p = body ? body->Position() : GetTransform().Position();
  return {p.x, defaultYRb(), p.z};
}

void Floater::PhysicsUpdate() {
  Rigidbody* body = rigidbody.Get();
  if (!body) return;
  const Vector3 point = GetTransform().Position();
  const Vector3 gravity = Physics::Gravity();
  body->AddForceAtPosition(gravity, point, ForceMode::Acceleration);
  // Samples the wave around the shared level at this x and z. Passing point itself would make the
  // surface follow the float up and down.
  const float wave = GetWaveHeight(thisPos());
  if (wave <= point.y) return;
  // Lift grows with the square of the depth: with upForce 3, a depth of 0.1 gives m 0.3 and 0.135
  // g, about 0.27 balances the gravity added above, and from 1 unit on it stays at 13.5 g.
  const float m = upForce * Math::Clamp(wave - point.y, 0.0f, 1.0f);
  body->AddForceAtPosition({0, 1.5f * std::fabs(gravity.y) * m * m, 0}, point, ForceMode::Acceleration);
  // Damping acts at the centre of mass, so it does not turn the body. VelocityChange ignores the
  // step length, hence the explicit DeltaTime: with m 3 and a 0.02 s step it removes 9% of the
  // vertical speed.
  body->AddForce({0, -1.5f * body->Velocity().y * Time::DeltaTime() * m, 0}, ForceMode::VelocityChange);
}

}  // namespace duvetta
