// The buttons of the room-upgrade window. They talk to the room
// (RoomsController, game/meta/room_upgrades.h) through class-wide callbacks
// that the room adds when it is enabled and removes when it is destroyed;
// every click first gives the BaseButton feedback.
//
// - RoomPreviewButton previews the next slot's prop of its room variant; a
//   second press ends the preview, a press on another preview button switches
//   to that variant. While previewing, its outline image pulses. Ending or
//   switching a preview, and hiding the button, clear its preview flag.
// - RoomUpgradeButton buys the next slot's prop of its room variant and
//   charges the price it showed when it last refreshed (when enabled, after
//   its own clicks, and when content calls SetInteractable). It is
//   interactable while the money covers that price and a room takes
//   purchases; without a room it buys nothing and charges nothing. While the
//   money falls short, a press on it shakes it and shows the notice object
//   ("Not enough coins") for a moment.
// - CloseRoomPreviewButton closes the window: it ends a running preview
//   (the room returns to its bought state) and shows the previous window.
//
// Class-wide state is per run. Main thread only.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/ui.h"
#include "game/framework/multicast.h"
#include "game/framework/run_state.h"
#include "game/ui/buttons.h"

namespace duvetta {

class RoomPreviewButton : public BaseButton {
 public:
  static void Describe(TypeBuilder<RoomPreviewButton>& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnClick() override;

  // Whether some preview button is previewing (per run).
  static bool& inPreviewMode() { return Shared().inPreviewMode; }
  // Start a preview of a room variant / end the preview (the room listens).
  static Multicast<const std::string&>& OnPressPreviewRoomButton() { return Shared().OnPressPreviewRoomButton; }
  static Multicast<>& OnCloseRoomPreviewButton() { return Shared().OnCloseRoomPreviewButton; }
  // Ends a running preview: every preview button clears its flag and the room returns to its
  // bought state. Nothing happens while no preview runs.
  static void ClosePreview();

  bool ThisInPreview() const { return thisInPreviw; }

  std::string roomID;
  Handle<RoundedImage> outlineImage;
  float defaultOutlineImageBorderWidth = 0;
  float defaultOutlineImageFalloffDistance = 0;

 private:
  struct SharedState {
    bool inPreviewMode = false;
    Multicast<const std::string&> OnPressPreviewRoomButton;
    Multicast<> OnCloseRoomPreviewButton;
    Multicast<> onSwitchPreview;
  };
  static SharedState& Shared() { return RunState<SharedState>(); }
  bool thisInPreviw = false;
  bool switchAdded = false;
};

class RoomUpgradeButton : public BaseButton {
 public:
  static void Describe(TypeBuilder<RoomUpgradeButton>& t);
  void OnEnable() override;
  void Update() override;
  void OnClick() override;
  // Takes the current price, shows it and makes the button interactable when it can be paid.
  void SetInteractable();
  // The answer to a press while the money falls short: a short shake and the notice.
  void ShowNotEnoughMoney();

  // The purchase of a room variant's next prop (the room listens).
  static Multicast<const std::string&>& OnPressUpgradeRoomButton() { return RunState<Slot>().OnPressUpgradeRoomButton; }

  std::string roomID;
  Handle<Text> costText;
  Handle<GameObject> notEnoughMoneyNotice;  // shown for a moment, faded by its canvas group
  int upgradeCost = 0;

  static constexpr float kShakeSeconds = 0.4f, kNoticeSeconds = 1.2f;

 private:
  struct Slot {
    Multicast<const std::string&> OnPressUpgradeRoomButton;
  };
};

class CloseRoomPreviewButton : public BaseButton {
 public:
  void OnClick() override;
  // Raised on every click, after the preview ended.
  static Multicast<>& OnCloseRoomPreviewButton() { return RunState<Slot>().OnCloseRoomPreviewButton; }

 private:
  struct Slot {
    Multicast<> OnCloseRoomPreviewButton;
  };
};

}  // namespace duvetta
