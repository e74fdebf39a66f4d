#include "engine/tween/tweens.h"

#include "engine/core/time.h"

namespace duvetta {

void Tweens::AfterUpdate() { system_.Update(Time::DeltaTime()); }

namespace {
// Setters go through a handle: a tween never writes to a freed transform. The
// accessor is a template argument, so the lambda holds the handle alone and fits
// in std::function's own storage (a captured member pointer would not: a heap
// block for every tween).
template <void (Transform::*Set)(Vector3)>
std::function<void(Vector3)> Setter(Transform& t) {
  Handle<Transform> h(&t);
  return [h](Vector3 v) {
    if (Transform* p = h.Get()) (p->*Set)(v);
  };
}
template <Vector3 (Transform::*Get)() const>
std::function<Vector3()> Getter(Transform& t) {
  Handle<Transform> h(&t);
  return [h]() {
    Transform* p = h.Get();
    return p ? (p->*Get)() : Vector3{};
  };
}
}  // namespace

Tween Tweens::ScaleTo(Transform& t, Vector3 endScale, float duration) {
  return Get()
      .ScaleTo(Getter<&Transform::LocalScale>(t), Setter<&Transform::SetLocalScale>(t), endScale, duration)
      .SetTarget(&t);
}

Tween Tweens::MoveTo(Transform& t, Vector3 endPosition, float duration) {
  return Get()
      .To<Vector3>(Getter<&Transform::Position>(t), Setter<&Transform::SetPosition>(t), endPosition, duration)
      .SetTarget(&t);
}

Tween Tweens::LocalMoveTo(Transform& t, Vector3 endPosition, float duration) {
  return Get()
      .To<Vector3>(Getter<&Transform::LocalPosition>(t), Setter<&Transform::SetLocalPosition>(t), endPosition, duration)
      .SetTarget(&t);
}

Tween Tweens::JumpTo(Transform& t, Vector3 endPosition, float jumpPower, int numJumps, float duration, bool local) {
  auto get = local ? Getter<&Transform::LocalPosition>(t) : Getter<&Transform::Position>(t);
  auto set = local ? Setter<&Transform::SetLocalPosition>(t) : Setter<&Transform::SetPosition>(t);
  return Get().JumpTo(std::move(get), std::move(set), endPosition, jumpPower, numJumps, duration).SetTarget(&t);
}

}  // namespace duvetta
