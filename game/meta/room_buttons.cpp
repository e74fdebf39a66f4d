/*
 * Handles clicks in the room-upgrade window and passes them to the room through class-wide
 * callbacks. Preview state is split in two: a shared flag says that a preview runs, and a flag in
 * each button says whether it is the one. A private switch callback clears the button flags, so
 * whoever starts a preview sets its own flag after raising it. The purchase button works from a
 * stored price, which it charges after telling the room and then refreshes.
 */
#include "game/meta/room_buttons.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/run_prefs.h"
#include "engine/tween/tweens.h"
#include "game/data/save_manager.h"
#include "game/framework/action_list.h"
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
  if (RoundedImage* outline = outlineImage.Get()) {
    // The authored values must be taken before Update first changes the outline, since the pulse
    // and the return are both computed from them.
    defaultOutlineImageBorderWidth = outline->borderWidth;
    defaultOutlineImageFalloffDistance = outline->falloffDistance;
  }
}

void RoomPreviewButton::OnEnable() {
  // The listener is added once and stays through disabling until OnDestroy, so re-enabling must
  // not add a second one.
  if (switchAdded) return;
  switchAdded = true;
  Shared().onSwitchPreview.Add(this, [this] { thisInPreviw = false; });
}

// A hidden window previews nothing (the room itself returns on "UPGRADE_WINDOW_CLOSED").
void RoomPreviewButton::OnDisable() {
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
    // This clears the flag of every listening button, this one included, so the own flag has to be
    // set afterwards. No close is raised: the room goes straight to the other variant.
    Shared().onSwitchPreview.Invoke();
    thisInPreviw = true;
    OnPressPreviewRoomButton().Invoke(roomID);
  } else {
    thisInPreviw = true;
    inPreviewMode() = true;
    OnPressPreviewRoomButton().Invoke(roomID);
  }
}

void RoomPreviewButton::ClosePreview() {
  if (!inPreviewMode()) return;
  // A static method has no button to reset, so the switch callback clears whichever flag is set.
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
    const float p = Math::PingPong(Time::Now() * 2, 1);
    outline->borderWidth = Math::Lerp(border, border * 1.5f, p);
    outline->falloffDistance = Math::Lerp(falloff, falloff * 30, p);
  } else {
    // The weight is the frame time, so each frame closes a share of the remaining gap: about 1/60
    // of it at 60 frames a second.
    outline->borderWidth = Math::Lerp(outline->borderWidth, border, Time::DeltaTime());
    outline->falloffDistance = Math::Lerp(outline->falloffDistance, falloff, Time::DeltaTime());
  }
}

// --- purchase ---------------------------------------------------------------------------------

void RoomUpgradeButton::Describe(TypeBuilder<RoomUpgradeButton>& t) {
  t.Field("roomID", &RoomUpgradeButton::roomID);
  t.Field("costText", &RoomUpgradeButton::costText);
  t.Field("notEnoughMoneyNotice", &RoomUpgradeButton::notEnoughMoneyNotice);
  t.Method("SetInteractable", &RoomUpgradeButton::SetInteractable);
}

void RoomUpgradeButton::OnEnable() { SetInteractable(); }

void RoomUpgradeButton::SetInteractable() {
  if (const RoomUpgradesConfig* config = RoomUpgradesConfig::Instance())
    upgradeCost = config->GetRoomUpgradeCost();
  else
    upgradeCost = RoomUpgradesConfig().GetRoomUpgradeCost();  // the default price rule
  if (Text* label = costText.Get()) label->SetText(std::to_string(upgradeCost));
  if (Button* b = button.Get())
    b->interactable = SaveManager::PlayerHasMoney(upgradeCost) && !OnPressUpgradeRoomButton().IsEmpty();
}

// A disabled button takes no click: a press over it while the money falls short is answered here.
void RoomUpgradeButton::Update() {
  Button* b = button.Get();
  if (!b || b->IsInteractable() || SaveManager::PlayerHasMoney(upgradeCost) || !Input::PointerPressed()) return;
  // The walk goes from the element under the pointer up through its parents, so a press on a child
  // such as the price label counts too.
  for (GameObject* over = EventSystem::PointerOverElement(); over;
       over = over->GetTransform().Parent() ? &over->GetTransform().Parent()->GetGameObject() : nullptr)
    if (over == &GetGameObject()) {
      ShowNotEnoughMoney();
      return;
    }
}

void RoomUpgradeButton::ShowNotEnoughMoney() {
  if (RectTransform* rect = GetComponent<RectTransform>()) {
    Tweens::Kill(*rect, true);  // a shake still running ends where it began
    // Read after the kill; during a shake this would take a shifted position as the resting one.
    const Vector2 rest = rect->anchoredPosition;
    Tweens::Get()
        .To<float>([] { return 0.0f; },
                   [rect, rest](float p) {
                     // Three full swings whose width shrinks from 18 to 0: at p = 1/12 the offset
                     // is 18 * 11/12 = 16.5, and at p = 1 it is 0, back at rest.
                     rect->anchoredPosition = rest + Vector2{18 * std::sin(p * 6 * Math::PI) * (1 - p), 0};
                   },
                   1.0f, kShakeSeconds)
        .SetEase(Ease::Linear)
        .SetTarget(static_cast<const Object*>(rect));
  }
  GameObject* notice = notEnoughMoneyNotice.Get();
  CanvasGroup* group = notice ? notice->GetComponent<CanvasGroup>() : nullptr;
  if (!notice) return;
  notice->SetActive(true);
  if (!group) return;
  // A repeated press drops the running fade and starts again at full strength: 0.9 s opaque, then
  // 0.3 s of fading.
  Tweens::Kill(*group);
  group->alpha = 1;
  Tweens::Get()
      .To<float>([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, 0.3f)
      .SetDelay(kNoticeSeconds - 0.3f)
      .SetTarget(static_cast<const Object*>(group))
      .OnComplete([notice = notEnoughMoneyNotice] {
        if (GameObject* n = notice.Get()) n->SetActive(false);
      });
}

void RoomUpgradeButton::OnClick() {
  BaseButton::OnClick();
  if (!OnPressUpgradeRoomButton().IsEmpty()) {
    OnPressUpgradeRoomButton().Invoke(roomID);
    // Still the price from the last refresh; SetInteractable must run after this, or the player
    // would be charged the next one.
    SaveManager::ChangePlayerMoney(-upgradeCost, true);
    Prefs::Save();  // the upgrade and its price reach the disk together
  }
  SetInteractable();
}

// --- close ------------------------------------------------------------------------------------

void CloseRoomPreviewButton::OnClick() {
  BaseButton::OnClick();
  RoomPreviewButton::ClosePreview();
  // This is the class's own callback, separate from the one of the same name that ClosePreview
  // raises.
  OnCloseRoomPreviewButton().Invoke();
  if (UIManager* ui = UIManager::Instance()) ui->OpenPreviousWindow();
}

}  // namespace duvetta
