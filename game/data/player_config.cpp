/*
 * Names the player control's stored fields and their limits for the reflection layer, and puts two
 * tuned values back to their defaults. The per-chain records in limbsChainsParams are described by
 * their own function.
 */
#include "game/data/player_config.h"

namespace duvetta {

void PlayerConfig::PlayerLimbsChainParam::Describe(TypeBuilder<PlayerLimbsChainParam>& t) {
  t.Field("chainType", &PlayerLimbsChainParam::chainType);
  t.Field("yForceRange", &PlayerLimbsChainParam::yForceRange).Finite();
}

void PlayerConfig::Describe(TypeBuilder<PlayerConfig>& t) {
  t.Field("yForceRange", &PlayerConfig::yForceRange).Finite();
  t.Field("impulseDelay", &PlayerConfig::impulseDelay).NonNegative();
  t.Field("forceMultJoystick", &PlayerConfig::forceMultJoystick).Finite();
  t.Field("dragMultiplayerForHips", &PlayerConfig::dragMultiplayerForHips).NonNegative();
  t.Field("forceMultSwipes", &PlayerConfig::forceMultSwipes).Finite();
  t.Field("additionalGravity", &PlayerConfig::additionalGravity);
  t.Field("massScale", &PlayerConfig::massScale).Positive();
  t.Field("limbsChainsParams", &PlayerConfig::limbsChainsParams);
  t.Field("bodyDrag", &PlayerConfig::bodyDrag).NonNegative();
  t.Field("bodyAngularDrag", &PlayerConfig::bodyAngularDrag).NonNegative();
  t.Field("joystickHipsDrag", &PlayerConfig::joystickHipsDrag).NonNegative();
}

// Overwrites the asset's own values. The two defaults are not described as fields, and they differ
// from a fresh asset in one place: massScale starts at 1 but comes out of a reset as 4.
void PlayerConfig::ResetConfig() {
  forceMultSwipes = forceMultDefault;
  massScale = massScaleDefault;
}

using PlayerLimbsChainParam = PlayerConfig::PlayerLimbsChainParam;

}  // namespace duvetta
