#include "game/camera/camera_target.h"

#include "engine/render/animation.h"
#include "engine/render/virtual_camera.h"

namespace duvetta {

void CameraTarget::SetupParentConstraint(Transform* playerHips) {
  ParentConstraint* constraint = GetComponent<ParentConstraint>();
  if (!constraint || !constraint->RemoveSource(0)) return;
  ConstraintSource source;
  source.sourceTransform = playerHips;
  source.weight = 1;
  constraint->AddSource(source);
  // The cameras' dead zones were set around the placeholder: centre them on the player.
  for (VirtualCamera* camera : FindObjectsOfType<VirtualCamera>())
    if (camera->follow.Get() == &GetTransform() || camera->lookAt.Get() == &GetTransform()) camera->RecentreDeadZone();
}

}  // namespace duvetta
