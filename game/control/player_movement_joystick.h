/*
 * Joystick control, the second control mode: while a finger is down, at most
 * once per ImpulseDelay the arm and leg bones on one side of the hips get a
 * velocity change in the stick's direction plus a random lift, and a random
 * spin.
 *
 * The side: with the stick at least halfway up (y >= 0.5) the bones at or
 * beyond the hips along world z, otherwise the bones short of them. Each
 * taken bone is first stopped, then given, as a velocity change scaled by its
 * forcePortion and s = ForceMultJoystick / (bones taken): x = s dx,
 * y = s lift + 5 per unit the bone lies below height 0, z = s dy; and a
 * torque in its own axes of (random -5..5, dx ForceMultJoystick 6, random
 * -5..5). Draws per bone: lift, torque x, torque z.
 *
 * Holding a finger anywhere starts the level (PLAYER_START_MOVE once), even
 * with the stick released. The hips and head chains never move; LEVEL_DONE
 * and LEVEL_FAIL stop the control for the rest of the level.
 *
 * The stick is the interface's Joystick: the first one in the scene,
 * inactive ones included, taken when the control is created.
 */
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/control/player_movement.h"

namespace duvetta {

class Joystick;
struct CharacterBone;

class PlayerMovementJoystick : public PlayerMovementBase {
 public:
  // Sticks pushed at least this far up move the bones beyond the hips.
  static constexpr float kUpThreshold = 0.5f;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void PhysicsUpdate() override { ProcessInput(); }
  // The base Init, then the first hips chain and the first head chain leave the affected chains.
  void Init(PlayerConfig* config, Transform* hipsBone, Character* character) override;

  // One physics step of the control (see the header comment).
  void ProcessInput();
  void OnLevelEnd() { _movementAllowed = false; }

  Joystick* GetJoystick() const;
  const std::vector<CharacterBone*>& CurrentBones() const { return _currentBones; }

 private:
  // Holds the hips back while a finger is down (PlayerConfig::joystickHipsDrag).
  void AnchorHips(bool fingerDown);

  Handle<Joystick> _joystick;
  Handle<Rigidbody> _hipsBody;
  float _hipsDrag = 0;  // the hips' own drag, as found at Init
  bool _hipsAnchored = false;
  std::vector<CharacterBone*> _currentBones;
  float _lastImpulseTime = 0;
  bool _movementAllowed = true;
};

}  // namespace duvetta
