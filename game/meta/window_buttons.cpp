/*
 * Opens the shop and the upgrade window from their buttons and draws attention to each until its
 * first click. On enable a button asks StartAttention whether its preference key exists and, if
 * not, switches on its animator and badge. A click switches both off through StopAttention, stores
 * the key and asks the UI manager for the window. The two buttons share these helpers but keep
 * separate keys, so opening one window leaves the other button's attention running.
 */
#include "game/meta/window_buttons.h"

#include "engine/prefs/run_prefs.h"
#include "engine/render/animation.h"
#include "game/framework/event_bus.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

namespace {

constexpr const char* kShopOpenedKey = "PlayerOpenShopFirstTime";
constexpr const char* kUpgradeWindowOpenedKey = "PlayerOpenUpgradeWindowFirstTime";

void ShowWindow(eWindowType type) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowWindow(type);
}

// The attention animation and its badge show until the window was opened once (the scene
// has the badge hidden, so it stays hidden from then on).
bool StartAttention(const char* key, Animator* animator, GameObject* attention) {
  // Only the key's presence counts; the 1 that StopAttention stores is never read here.
  const bool opened = Prefs::HasKey(key);
  if (!opened && animator) animator->SetEnabled(true);
  if (!opened && attention) attention->SetActive(true);
  return opened;
}

void StopAttention(const char* key, Animator* animator, GameObject* attention) {
  if (animator) animator->SetEnabled(false);
  if (attention) attention->SetActive(false);
  Prefs::SetInt(key, 1);
}

}  // namespace

void OpenShopButton::Describe(TypeBuilder<OpenShopButton>& t) {
  t.Field("_animator", &OpenShopButton::_animator);
  t.Field("attentionObject", &OpenShopButton::attentionObject);
}

void OpenShopButton::OnEnable() {
  _playerOpenShopFirstTime = StartAttention(kShopOpenedKey, _animator.Get(), attentionObject.Get());
}

void OpenShopButton::OnClick() {
  BaseButton::OnClick();
  StopAttention(kShopOpenedKey, _animator.Get(), attentionObject.Get());
  ShowWindow(eWindowType::Shop);
}

void OpenUpgradeWindowButton::Describe(TypeBuilder<OpenUpgradeWindowButton>& t) {
  t.Field("_animator", &OpenUpgradeWindowButton::_animator);
  t.Field("attentionObject", &OpenUpgradeWindowButton::attentionObject);
}

void OpenUpgradeWindowButton::OnEnable() {
  _playerOpenUpgradeWindowFirstTime = StartAttention(kUpgradeWindowOpenedKey, _animator.Get(), attentionObject.Get());
}

void OpenUpgradeWindowButton::OnClick() {
  BaseButton::OnClick();
  // Only this button raises an event, and it does so before the key is stored and the window
  // requested.
  EventisObjectExtension::OnEvent(this, EventID::UPGRADE_WINDOW_OPENED);
  StopAttention(kUpgradeWindowOpenedKey, _animator.Get(), attentionObject.Get());
  ShowWindow(eWindowType::ItemsUI);
}

}  // namespace duvetta
