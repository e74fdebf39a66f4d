/*
 * Narrows the bed gradually, a little with each SetBedScale call, either by its own x scale or
 * through an animator. Awake has to store the authored scale first, as targets are measured from
 * it.
 */
#include "game/environment/level_bed.h"

#include <vector>

#include "engine/core/time.h"

namespace duvetta {

void LevelBed::Describe(TypeBuilder<LevelBed>& t) { t.Field("alwaysParentedChilds", &LevelBed::alwaysParentedChilds); }

void LevelBed::Awake() { defaultScale = GetTransform().LocalScale(); }

void LevelBed::SetBedScale(float scale) {
  UnparentChildrens();
  Transform& t = GetTransform();
  Vector3 current = t.LocalScale();
  // Measured from the authored width, so repeated calls don't compound. With a width of 2, scale
  // 0.5 and a 0.02 s step, the target is 1 and the first call gives 1.9.
  Vector3 target{defaultScale.x * scale, current.y, current.z};
  t.SetLocalScale(Vector3::Lerp(current, target, Math::Clamp01(5 * Time::DeltaTime())));
}

void LevelBed::UnparentChildrens() {
  if (childrensUnparented) return;
  Transform& bed = GetTransform();
  Transform* parent = bed.Parent();
  std::vector<Transform*> children;
  // Children are listed before any is moved, because reparenting changes the count and indices
  // being walked.
  for (int i = 0; i < bed.ChildCount(); ++i) children.push_back(bed.GetChild(i));
  for (Transform* child : children) child->SetParent(parent, true);
  // The kept ones leave with the rest and are put back here.
  for (const Handle<Transform>& kept : alwaysParentedChilds)
    if (Transform* t = kept.Get()) t->SetParent(&bed, true);
  childrensUnparented = true;
}

void LavaLevelBed::Describe(TypeBuilder<LavaLevelBed>& t) { t.Field("_animator", &LavaLevelBed::_animator); }

int LavaLevelBed::LevelProgress() {
  static const int id = Animator::StringToHash("LevelProgress");
  return id;
}

void LavaLevelBed::SetBedScale(float scale) {
  Animator* animator = _animator.Get();
  if (!animator) return;
  animator->SetEnabled(true);
  animator->SetFloat(LevelProgress(), 1 - scale, 2.0f, Time::DeltaTime());
}

}  // namespace duvetta
