/*
 * Turns presses on the level's interface into game actions. A click reaches the virtual OnClick
 * through the listener added in Awake, so an override gives the shared feedback first and then
 * changes state held elsewhere: the time scale, the current window, the restarted flag or the
 * loaded scene. The play button skips that path and answers the pointer going down by itself.
 */
#include "game/ui/buttons.h"

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/prefs/run_prefs.h"
#include "engine/tween/tweens.h"
#include "game/audio/sound_controller.h"
#include "game/audio/vibration_controller.h"
#include "game/characters/character.h"
#include "game/characters/characters_set.h"
#include "game/data/level_config.h"
#include "game/data/save_manager.h"
#include "game/framework/delay_action.h"
#include "game/framework/event_bus.h"
#include "game/level/level_manager.h"
#include "game/ui/ui_manager.h"

namespace duvetta {

namespace {

// The click feedback shared by every button and the play button.
void ClickFeedback() {
  if (VibrationController* vibration = VibrationController::Instance()) vibration->Light();
  if (SoundController* sound = SoundController::Instance()) sound->PlaySound(eSoundType::buttonPress, 1);
}

void ShowWindow(eWindowType type) {
  if (UIManager* ui = UIManager::Instance()) ui->ShowWindow(type);
}

}  // namespace

void BaseButton::Describe(TypeBuilder<BaseButton>& t) { t.Method("OnClick", &BaseButton::OnClick); }

void BaseButton::Awake() {
  button = GetComponent<Button>();
  // The call goes through the virtual OnClick, so a derived button's override runs; an object
  // without a Button gets no listener.
  if (Button* b = button.Get()) b->onClick.AddListener([this] { OnClick(); });
}

void BaseButton::OnClick() { ClickFeedback(); }

void NextLevelButton::Describe(TypeBuilder<NextLevelButton>& t) {
  t.Method("SetNextLevel", &NextLevelButton::SetNextLevel);
}

void NextLevelButton::OnClick() {
  BaseButton::OnClick();
  SetNextLevel();
}

void NextLevelButton::SetNextLevel() {
  // A second click during the delay would otherwise pay the reward again and queue another load.
  if (pressed) return;
  pressed = true;
  LevelManager::SetLevelRestartedState(false);
  // Stopping the tweens before the payment spares those the payment may start.
  Tweens::Get().KillAll(false);
  LevelManager::PayRewardForLevel();
  OtherSettingsSO* settings = OtherSettingsSO::Instance();
  // The callback captures nothing, so it does not need this button to be alive when it runs; the
  // player's level is read then, not at the click. Without settings the delay is 0.
  DelayAction::WaitForSeconds(
      [] {
        LevelOrder* order = LevelOrder::Instance();
        BaseLevelConfig* next = order ? order->GetLevelConfig(SaveManager::LevelForPlayer()) : nullptr;
        if (next) Runtime::Current().Scenes().LoadScene(next->Scene());
      },
      settings ? settings->DelayLoadingNextLevel() : 0);
}

void RestartButton::OnClick() {
  BaseButton::OnClick();
  Tweens::Get().KillAll(false);
  LevelManager::SetLevelRestartedState(true);
  SceneList& scenes = Runtime::Current().Scenes();
  scenes.LoadScene(scenes.ActiveScene().BuildIndex());
}

void SettingsButton::OnClick() {
  BaseButton::OnClick();
  Time::SetTimeScale(0);
  ShowWindow(eWindowType::Settings);
}

void CloseSettingsButton::OnClick() {
  BaseButton::OnClick();
  Time::SetTimeScale(1);
  ShowWindow(UIManager::previousWindowType());
}

void OpenPreviousWindowButton::OnClick() {
  BaseButton::OnClick();
  if (UIManager* ui = UIManager::Instance()) ui->OpenPreviousWindow();
}

void PlayButton::Describe(TypeBuilder<PlayButton>& t) { t.Field("parentAfterPress", &PlayButton::parentAfterPress); }

void PlayButton::OnPointerDown(PointerEventData&) {
  if (started) return;
  started = true;
  ClickFeedback();
  GetTransform().SetParent(parentAfterPress.Get(), false);
  // Raised last, so listeners find the button already under its new parent.
  EventisObjectExtension::OnEvent(this, EventID::LEVEL_START);
}

void CurrentCharacterSpriteSetter::Describe(TypeBuilder<CurrentCharacterSpriteSetter>& t) {
  t.Field("characterSpriteImage", &CurrentCharacterSpriteSetter::characterSpriteImage);
}

// Read again at each enable, so a character chosen meanwhile shows the next time the object is
// switched on.
void CurrentCharacterSpriteSetter::OnEnable() {
  Image* image = characterSpriteImage.Get();
  CharactersSetSO* roster = CharactersSetSO::Instance();
  if (!image || !roster) return;
  if (Character* character = roster->GetPlayerForLevel(); character && character->CharacterShopSprite.IsSet())
    image->sprite = character->CharacterShopSprite;
}

}  // namespace duvetta
