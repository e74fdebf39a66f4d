// The object the level's virtual cameras follow and look at. It carries a
// parent constraint authored with one placeholder source; the player's set-up
// points it at the player's hips (again whenever the player is replaced).
#pragma once

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/framework/singleton.h"

namespace duvetta {

class CameraTarget : public Singleton<CameraTarget> {
 public:
  // Replaces the constraint's first source by playerHips (weight 1). With no
  // source to remove (an authoring fault, logged by the constraint) nothing changes.
  void SetupParentConstraint(Transform* playerHips);
};

}  // namespace duvetta
