/*
 * Turns physics contacts into eliminations, sounds, throws and effects. Floor's two callbacks
 * share one list of characters already taken, so a collision and a trigger entry together count
 * once. For a new character, a collision runs the virtual reaction, then the sound, then the
 * failure; a trigger entry goes straight to the failure. The prop, dust and particle components
 * keep no such list and react to each event.
 */
#include "game/environment/floors.h"

#include <algorithm>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/physics/components.h"
#include "game/audio/sound_controller.h"
#include "game/characters/body_parts.h"
#include "game/characters/character.h"
#include "game/framework/object_pool.h"

namespace duvetta {

namespace {
void PlayContactSound(eSoundType kind, float force) {
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(kind, force);
}

// The spin a road gives a body it threw: a torque about the body's own up
// axis fading linearly to zero over two seconds, none for a body lying along x.
Routine SpinBody(Handle<Rigidbody> body, float torqueOnCollision) {
  const float total = 2;
  float remaining = total;
  Rigidbody* rb = body.Get();
  if (!rb) co_return;
  // Direction and strength are fixed from the starting pose, while the torque's axis follows the
  // body as it turns. With up.x = 0.6 the multiplier is 0.4 and the direction -1; halfway through,
  // a torque of 5 becomes 0.4 x 0.5 x 5 x -1 = -1 along the up axis.
  Vector3 up = rb->GetTransform().Up();
  float direction = up.x > 0 ? -1.0f : 1.0f;
  float multiplier = 1 - std::abs(up.x);
  while (remaining > 0) {
    // The body can be destroyed while the routine waits for a frame, so the handle is resolved
    // again on each pass.
    rb = body.Get();
    if (!rb) co_return;
    rb->AddTorque(rb->GetTransform().Up() * (multiplier * (remaining / total) * torqueOnCollision * direction));
    remaining -= Time::DeltaTime();
    co_await NextFrame();
  }
}
}  // namespace

// ---- Floor ----

void Floor::Describe(TypeBuilder<Floor>& t) { t.Field("spawnDust", &Floor::spawnDust); }

Character* Floor::TakeNewCharacter(GameObject& other) {
  LoseCollider* lose = other.GetComponent<LoseCollider>();
  // A disabled lose collider returns before anything is recorded, so the same character can still
  // be taken later.
  if (!lose || !lose->Enabled()) return nullptr;
  Character* character = lose->Character();
  if (!character) return nullptr;
  for (const Handle<Character>& seen : collidedCharacters)
    if (seen.Get() == character) return nullptr;
  // Recorded before the caller reacts, so a further contact of another body part finds the
  // character already listed.
  collidedCharacters.push_back(character);
  return character;
}

void Floor::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject) return;
  Character* character = TakeNewCharacter(*collision.gameObject);
  if (!character) return;
  // The reaction and the sound run between the lookup and the failure; the handle covers a
  // character that goes away in between.
  Handle<Character> keep = character;
  OnCollisionWithFloor(collision);
  PlayContactSound(eSoundType::bodyFloor, collision.impulse.Magnitude());
  if (Character* c = keep.Get()) c->SetAsFailed();
}

void Floor::OnTriggerEnter(Collider& other) {
  if (Character* character = TakeNewCharacter(other.GetGameObject())) character->SetAsFailed();
}

void Floor::OnCollisionWithFloor(const Collision&) {}

// ---- RoadFloor ----

void RoadFloor::Describe(TypeBuilder<RoadFloor>& t) {
  t.Field("forceOnCollision", &RoadFloor::forceOnCollision);
  t.Field("torqueOnCollision", &RoadFloor::torqueOnCollision);
  t.Field("upForce", &RoadFloor::upForce);
}

void RoadFloor::OnCollisionWithFloor(const Collision& other) {
  Rigidbody* body = other.rigidbody;
  if (!body) return;
  Rigidbody* road = GetComponent<Rigidbody>();
  Vector3 roadVelocity = road ? road->Velocity() : Vector3::Zero();
  // With the default values and a road moving at 10 along z, the impulse is (0, 5, 10) x 5 = (0,
  // 25, 50). A road without a rigidbody gives only the upward part.
  body->AddForce((roadVelocity + Vector3{0, upForce, 0}) * forceOnCollision, ForceMode::Impulse);
  StartRoutine(SpinBody(body, torqueOnCollision));
}

// ---- small reactions ----

void FallingProp::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->GetComponent<Floor>())
    PlayContactSound(eSoundType::propFloor, collision.impulse.Magnitude());
}

void FloorDustSpawner::OnCollisionEnter(const Collision& collision) {
  Floor* floor = collision.gameObject ? collision.gameObject->GetComponent<Floor>() : nullptr;
  // The test for empty contacts has to precede front(), which is undefined on an empty vector.
  if (!floor || !floor->spawnDust || collision.contacts.empty()) return;
  if (EasyObjectPool* pool = EasyObjectPool::instance().Get())
    pool->GetObjectFromPool("FX_Dust", collision.contacts.front().point, Quaternion::Identity());
}

void SpawnParticlesOnTriggerEnter::Describe(TypeBuilder<SpawnParticlesOnTriggerEnter>& t) {
  t.Field("fxPoolName", &SpawnParticlesOnTriggerEnter::fxPoolName);
}

void SpawnParticlesOnTriggerEnter::OnTriggerEnter(Collider& other) {
  // The effect appears on the bounds of the entering collider, at the point nearest this object's
  // position.
  Vector3 at = other.ClosestPointOnBounds(GetTransform().Position());
  if (EasyObjectPool* pool = EasyObjectPool::instance().Get())
    pool->GetObjectFromPool(fxPoolName, at, Quaternion::Identity());
}

}  // namespace duvetta
