/*
 * Tweens in the scene: one TweenSystem per run, advanced by game time after
 * the Update calls (so time scale 0 holds every tween), with shortcuts that
 * bind transforms. A tween's target is the object it animates; when that
 * object is destroyed its tweens are killed without completing.
 */
#pragma once

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"

namespace duvetta {

class Tweens final : public System {
 public:
  int Order() const override { return 0; }
  void AfterUpdate() override;
  void OnObjectFreed(Object& object) override { system_.Kill(&object); }

  // The run's tween system.
  static TweenSystem& Get() { return Runtime::Current().Get<Tweens>().system_; }

  // Local scale of t to endScale over duration game seconds.
  static Tween ScaleTo(Transform& t, Vector3 endScale, float duration);
  // World position of t to endPosition over duration.
  static Tween MoveTo(Transform& t, Vector3 endPosition, float duration);
  // Local position of t to endPosition over duration.
  static Tween LocalMoveTo(Transform& t, Vector3 endPosition, float duration);
  // Jumps t (world position, or local with local = true) to endPosition.
  static Tween JumpTo(Transform& t, Vector3 endPosition, float jumpPower, int numJumps, float duration,
                      bool local = false);
  // Kills the tweens of an object (a transform or any component or object used as target).
  static int Kill(const Object& target, bool complete = false) { return Get().Kill(&target, complete); }

 private:
  TweenSystem system_;
};

}  // namespace duvetta
