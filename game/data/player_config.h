// The player control's tuning, one configuration asset per feel of control
// (each level configuration names one).
//
// Joystick fields: yForceRange, impulseDelay, forceMultJoystick. Swipe fields:
// dragMultiplayerForHips, forceMultSwipes, additionalGravity,
// limbsChainsParams. massScale and the body drags apply to both. The defaults are the values a
// freshly made asset has. ResetConfig (the debug panel's) restores the swipe
// pull and the mass scale to forceMultDefault and massScaleDefault.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace duvetta {

enum class eBonesChain : int;

class PlayerConfig : public Asset {
 public:
  static void Describe(TypeBuilder<PlayerConfig>& t);

  // The lift range of one chain type, in world units along the surface normal.
  struct PlayerLimbsChainParam {
    static void Describe(TypeBuilder<PlayerLimbsChainParam>& t);
    eBonesChain chainType{};
    Vector2 yForceRange;  // (min, max)
  };

  Vector2 YForceRange() const { return yForceRange; }
  float ImpulseDelay() const { return impulseDelay; }
  float ForceMultJoystick() const { return forceMultJoystick; }
  float DragMultiplayerForHips() const { return dragMultiplayerForHips; }
  float ForceMultSwipes() const { return forceMultSwipes; }
  bool AdditionalGravity() const { return additionalGravity; }
  float MassScale() const { return massScale; }
  float BodyDrag() const { return bodyDrag; }
  float BodyAngularDrag() const { return bodyAngularDrag; }
  float JoystickHipsDrag() const { return joystickHipsDrag; }
  const std::vector<PlayerLimbsChainParam>& LimbsChainParams() const { return limbsChainsParams; }

  // forceMultSwipes := forceMultDefault, massScale := massScaleDefault.
  void ResetConfig();

  Vector2 yForceRange{0.1f, 0.3f};   // joystick: random upward part of each impulse
  float impulseDelay = 0.2f;         // joystick: seconds between impulses, at least
  float forceMultJoystick = 2;       // joystick: impulse multiplier
  float dragMultiplayerForHips = 5;  // swipes: hips drag factor while another chain is held
  float forceMultSwipes = 1.6f;      // swipes: pull multiplier
  bool additionalGravity = false;    // swipes: weak pull outside the win trigger
  float massScale = 1;               // both: factor on every body's mass at Init
  // Both: the least linear and angular drag of every body of the player, set at Init (0 keeps
  // the bodies' own). The pull is a spring; this is its damper, so a held limb follows the
  // finger without swinging past it and the body stops soon after the finger lets go.
  float bodyDrag = 0;
  float bodyAngularDrag = 0;
  // Joystick: the least linear drag of the hips while a finger is down (0 leaves it alone), so
  // the kicks swing the limbs about the hips instead of sliding the whole body along.
  float joystickHipsDrag = 0;
  std::vector<PlayerLimbsChainParam> limbsChainsParams;

  float forceMultDefault = 1.6f;  // not serialized
  float massScaleDefault = 4;     // not serialized
};

}  // namespace duvetta
