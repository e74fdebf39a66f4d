/*
 * Re-aims an authored parent constraint by swapping its first source for the given transform, so
 * repeated calls do not pile up sources.
 */
#include "game/camera/camera_target.h"

#include "engine/render/animation.h"

namespace duvetta {

void CameraTarget::SetupParentConstraint(Transform* playerHips) {
  ParentConstraint* constraint = GetComponent<ParentConstraint>();
  if (!constraint || !constraint->RemoveSource(0)) return;
  ConstraintSource source;
  source.sourceTransform = playerHips;
  source.weight = 1;
  constraint->AddSource(source);
}

DUVETTA_REGISTER_PLAIN(CameraTarget, Component, "_Scripts.Camera.CameraTarget");

}  // namespace duvetta
