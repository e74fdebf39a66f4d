// The level's bed: the object the characters lie on. The level manager hands
// the first one in the scene out in the level's shared data.
//
// The bed can narrow along its local x (the shrinking-bed modifier calls
// SetBedScale every physics step). At the first scale change the bed's
// children are moved to the bed's parent, keeping their world placement,
// except alwaysParentedChilds, which stay and shrink with it.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/animation.h"

namespace duvetta {

class LevelBed : public Component {
 public:
  static void Describe(TypeBuilder<LevelBed>& t);
  void Awake() override;
  // Moves the local x scale towards defaultScale.x * scale (factor 5 x step length, clamped to 1).
  virtual void SetBedScale(float scale);
  // Detaches the children once (see the header comment).
  void UnparentChildrens();

  std::vector<Handle<Transform>> alwaysParentedChilds;
  bool childrensUnparented = false;
  Vector3 defaultScale{1, 1, 1};
};

// A bed surrounded by an animated hazard: narrowing drives the animator's
// "LevelProgress" towards 1 - scale instead of scaling the bed.
class LavaLevelBed : public LevelBed {
 public:
  static void Describe(TypeBuilder<LavaLevelBed>& t);
  void SetBedScale(float scale) override;

  Handle<Animator> _animator;
  static int LevelProgress();  // the animator parameter "LevelProgress"
};

}  // namespace duvetta
