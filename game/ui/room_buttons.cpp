/*
 * Lets the player look at a room before buying it, pay for its upgrade and leave the preview
 * again. Preview buttons share one mode flag and one switch event, and each keeps its own flag for
 * whether its room is the one on view. Clicks reach the room through the press and close events,
 * which carry the work to their listeners. The purchase button takes its price from the upgrade
 * configuration and is refreshed after each click.
 */
#include "game/ui/room_buttons.h"

#include "engine/core/time.h"
#include "engine/prefs/player_prefs.h"
#include "game/framework/action_list.h"
#include "game/level/save_manager.h"
#include "game/meta/room_upgrades.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

// --- preview ----------------------------------------------------------------------------------

void RoomPreviewButton::Describe(TypeBuilder<RoomPreviewButton>& t) {
  t.Field("roomID", &RoomPreviewButton::roomID);
  t.Field("outlineImage", &RoomPreviewButton::outlineImage);
}

void RoomPreviewButton::Awake() {
  BaseButton::Awake();
  // The authored look has to be read before Update starts changing it, since both the pulse and
  // the way back are computed from these two values.
  if (RoundedImage* outline = outlineImage.Get()) {
    defaultOutlineImageBorderWidth = outline->borderWidth;
    defaultOutlineImageFalloffDistance = outline->falloffDistance;
  }
}

void RoomPreviewButton::OnEnable() {
  // The handler stays subscribed while the button is disabled and goes only in OnDestroy, so
  // enabling it again must not add a second one.
  if (switchAdded) return;
  switchAdded = true;
  Shared().onSwitchPreview.Add(this, [this] { thisInPreviw = false; });
}

// A hidden window previews nothing (the room itself returns on "UPGRADE_WINDOW_CLOSED").
void RoomPreviewButton::OnDisable() {
  // Another button may own the preview, so only the one on view may clear the shared flag.
  if (!thisInPreviw) return;
  thisInPreviw = false;
  inPreviewMode() = false;
}

void RoomPreviewButton::OnDestroy() {
  if (switchAdded) Shared().onSwitchPreview.Remove(this);
}

void RoomPreviewButton::OnClick() {
  BaseButton::OnClick();
  if (thisInPreviw && inPreviewMode()) {
    inPreviewMode() = false;
    thisInPreviw = false;
    OnCloseRoomPreviewButton().Invoke();
  } else if (inPreviewMode()) {
    // The broadcast also reaches this button's own handler, so its flag is set afterwards; in the
    // other order it would end up false.
    Shared().onSwitchPreview.Invoke();
    thisInPreviw = true;
    OnPressPreviewRoomButton().Invoke(roomID);
  } else {
    thisInPreviw = true;
    inPreviewMode() = true;
    OnPressPreviewRoomButton().Invoke(roomID);
  }
}

// Works without knowing which button is on view: the broadcast clears every subscribed button's
// flag. With no preview running, no event is sent.
void RoomPreviewButton::ClosePreview() {
  if (!inPreviewMode()) return;
  Shared().onSwitchPreview.Invoke();
  inPreviewMode() = false;
  OnCloseRoomPreviewButton().Invoke();
}

// While previewing the outline swells and softens (up for 0.5 s, down for 0.5 s); otherwise
// it eases back to its authored look.
void RoomPreviewButton::Update() {
  RoundedImage* outline = outlineImage.Get();
  if (!outline) return;
  const float border = defaultOutlineImageBorderWidth, falloff = defaultOutlineImageFalloffDistance;
  if (thisInPreviw) {
    // At 0.75 s, PingPong(1.5, 1) gives 0.5, so the border is 1.25 times and the falloff 15.5
    // times its authored value.
    const float p = Mathf::PingPong(Time::Now() * 2, 1);
    outline->borderWidth = Mathf::Lerp(border, border * 1.5f, p);
    outline->falloffDistance = Mathf::Lerp(falloff, falloff * 30, p);
  } else {
    // Each frame closes a DeltaTime share of the remaining gap: with a 0.02 s frame, a border of 6
    // returning to 4 goes to 5.96, then ever more slowly.
    outline->borderWidth = Mathf::Lerp(outline->borderWidth, border, Time::DeltaTime());
    outline->falloffDistance = Mathf::Lerp(outline->falloffDistance, falloff, Time::DeltaTime());
  }
}

// --- purchase ---------------------------------------------------------------------------------

void RoomUpgradeButton::Describe(TypeBuilder<RoomUpgradeButton>& t) {
  t.Field("roomID", &RoomUpgradeButton::roomID);
  t.Field("costText", &RoomUpgradeButton::costText);
  t.Method("SetInteractable", &RoomUpgradeButton::SetInteractable);
}

void RoomUpgradeButton::OnEnable() { SetInteractable(); }

void RoomUpgradeButton::SetInteractable() {
  if (const RoomUpgradesConfig* config = RoomUpgradesConfig::Instance())
    upgradeCost = config->GetRoomUpgradeCost();
  else
    upgradeCost = RoomUpgradesConfig().GetRoomUpgradeCost();  // the default price rule
  if (Text* label = costText.Get()) label->SetText(std::to_string(upgradeCost));
  // Without a listener for the upgrade the button stays disabled even when the player can pay,
  // matching the check in OnClick.
  if (Button* b = button.Get())
    b->interactable = SaveManager::PlayerHasMoney(upgradeCost) && !OnPressUpgradeRoomButton().IsEmpty();
}

void RoomUpgradeButton::OnClick() {
  BaseButton::OnClick();
  if (!OnPressUpgradeRoomButton().IsEmpty()) {
    OnPressUpgradeRoomButton().Invoke(roomID);
    SaveManager::ChangePlayerMoney(-upgradeCost, true);
    PlayerPrefs::Save();  // the upgrade and its price reach the disk together
  }
  // The purchase changed the balance, so the price and the button's state are worked out again.
  SetInteractable();
}

// --- close ------------------------------------------------------------------------------------

void CloseRoomPreviewButton::OnClick() {
  BaseButton::OnClick();
  RoomPreviewButton::ClosePreview();
  OnCloseRoomPreviewButton().Invoke();
  if (UIManager* ui = UIManager::Instance()) ui->OpenPreviousWindow();
}

DUVETTA_REGISTER(RoomPreviewButton, BaseButton, "_Scripts.UI.Buttons.RoomPreviewButton");
DUVETTA_REGISTER(RoomUpgradeButton, BaseButton, "_Scripts.UI.Buttons.RoomUpgradeButton");
DUVETTA_ACTION(RoomUpgradeButton, SetInteractable);
DUVETTA_REGISTER_PLAIN(CloseRoomPreviewButton, BaseButton, "_Scripts.UI.Buttons.CloseRoomPreviewButton");

}  // namespace duvetta
