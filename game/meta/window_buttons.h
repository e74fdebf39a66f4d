// The buttons that open the meta game's windows: the shop (the character
// collection) and the room upgrades. Each plays an attention animation and
// shows its badge on every enable until the player has opened that window
// once (a preference-store marker, kept for good).
#pragma once

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/ui/buttons.h"

namespace duvetta {

class Animator;

// The scene has the badge hidden.
class OpenShopButton : public BaseButton {
 public:
  static void Describe(TypeBuilder<OpenShopButton>& t);
  void OnEnable() override;
  void OnClick() override;
  Handle<Animator> _animator;
  Handle<GameObject> attentionObject;
  bool _playerOpenShopFirstTime = false;  // the marker was there when the button was enabled
};

class OpenUpgradeWindowButton : public BaseButton {
 public:
  static void Describe(TypeBuilder<OpenUpgradeWindowButton>& t);
  void OnEnable() override;
  void OnClick() override;
  Handle<Animator> _animator;
  Handle<GameObject> attentionObject;
  bool _playerOpenUpgradeWindowFirstTime = false;
};

}  // namespace duvetta
