/*
 * Describes the player control's tuning and its per-chain entries by field name, and registers
 * both types. Each entry of limbsChainsParams pairs a chain type with its own yForceRange,
 * separate from the configuration's field of the same name.
 */
#include "game/control/player_config.h"

namespace duvetta {

void PlayerConfig::PlayerLimbsChainParam::Describe(TypeBuilder<PlayerLimbsChainParam>& t) {
  t.Field("chainType", &PlayerLimbsChainParam::chainType);
  t.Field("yForceRange", &PlayerLimbsChainParam::yForceRange);
}

void PlayerConfig::Describe(TypeBuilder<PlayerConfig>& t) {
  t.Field("yForceRange", &PlayerConfig::yForceRange);
  t.Field("impulseDelay", &PlayerConfig::impulseDelay);
  t.Field("forceMultJoystick", &PlayerConfig::forceMultJoystick);
  t.Field("dragMultiplayerForHips", &PlayerConfig::dragMultiplayerForHips);
  t.Field("forceMultSwipes", &PlayerConfig::forceMultSwipes);
  t.Field("additionalGravity", &PlayerConfig::additionalGravity);
  t.Field("massScale", &PlayerConfig::massScale);
  t.Field("limbsChainsParams", &PlayerConfig::limbsChainsParams);
  t.Field("bodyDrag", &PlayerConfig::bodyDrag);
  t.Field("bodyAngularDrag", &PlayerConfig::bodyAngularDrag);
}

// Restores just the swipe force and the mass scale; the other described fields keep their current
// values, so this is not a full return to defaults.
void PlayerConfig::ResetConfig() {
  forceMultSwipes = forceMultDefault;
  massScale = massScaleDefault;
}

using PlayerLimbsChainParam = PlayerConfig::PlayerLimbsChainParam;
DUVETTA_REGISTER(PlayerLimbsChainParam, void, "_Scripts.Control.PlayerConfig.PlayerLimbsChainParam");
DUVETTA_REGISTER(PlayerConfig, Asset, "_Scripts.Control.PlayerConfig");

}  // namespace duvetta
