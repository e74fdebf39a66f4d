/*
 * Connects tweens to the scene: AfterUpdate feeds the frame's delta time to the run's shared
 * system, and the shortcuts wrap a transform's member functions in closures over a Handle. Each
 * shortcut then registers the transform as the tween's target, so its tweens can be killed by
 * object.
 */
#include "engine/tween/tweens.h"

#include "engine/core/time.h"

namespace duvetta {

void Tweens::AfterUpdate() { system_.Update(Time::DeltaTime()); }

namespace {
// Setters go through a handle: a tween never writes to a freed transform.
std::function<void(Vector3)> Setter(Transform& t, void (Transform::*set)(Vector3)) {
  Handle<Transform> h(&t);
  return [h, set](Vector3 v) {
    if (Transform* p = h.Get()) (p->*set)(v);
  };
}
std::function<Vector3()> Getter(Transform& t, Vector3 (Transform::*get)() const) {
  Handle<Transform> h(&t);
  return [h, get]() {
    Transform* p = h.Get();
    // A transform that is gone reads as a zero vector, and the matching setter then writes
    // nothing.
    return p ? (p->*get)() : Vector3{};
  };
}
}  // namespace

Tween Tweens::ScaleTo(Transform& t, Vector3 endScale, float duration) {
  return Get()
      .ScaleTo(Getter(t, &Transform::LocalScale), Setter(t, &Transform::SetLocalScale), endScale, duration)
      .SetTarget(&t);
}

Tween Tweens::MoveTo(Transform& t, Vector3 endPosition, float duration) {
  return Get().To<Vector3>(Getter(t, &Transform::Position), Setter(t, &Transform::SetPosition), endPosition, duration).SetTarget(&t);
}

Tween Tweens::LocalMoveTo(Transform& t, Vector3 endPosition, float duration) {
  return Get()
      .To<Vector3>(Getter(t, &Transform::LocalPosition), Setter(t, &Transform::SetLocalPosition), endPosition, duration)
      .SetTarget(&t);
}

Tween Tweens::JumpTo(Transform& t, Vector3 endPosition, float jumpPower, int numJumps, float duration, bool local) {
  // Getter and setter must use the same space as endPosition; mixing them would start the jump
  // from a local position and write it as a world one.
  auto get = local ? Getter(t, &Transform::LocalPosition) : Getter(t, &Transform::Position);
  auto set = local ? Setter(t, &Transform::SetLocalPosition) : Setter(t, &Transform::SetPosition);
  return Get().JumpTo(std::move(get), std::move(set), endPosition, jumpPower, numJumps, duration).SetTarget(&t);
}

}  // namespace duvetta
