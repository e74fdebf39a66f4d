/*
 * Runs the debug controls of a scene: buttons that change level progress, control mode, tuning or
 * interface visibility, two drop-down pickers, and a window shown in the runtime inspector. A
 * debug button goes through Awake, where its key name is set and looked up, and an absent key
 * switches the object off before a click can reach it. The level and control buttons first change
 * stored state and then ask Loader for the next level, so the loaded scene starts from the new
 * state. The pickers only record a choice, which a later load uses. Whether the interface is
 * hidden and how a replay is saved are kept in run-wide slots, outside any single button.
 */
#include "game/debug/debug_panel.h"

#include <functional>

#include "engine/platform/inspector.h"
#include "engine/prefs/run_prefs.h"
#include "game/characters/character.h"
#include "game/characters/characters_set.h"
#include "game/data/level_config.h"
#include "game/data/player_config.h"
#include "game/data/prefs_names.h"
#include "game/data/save_manager.h"
#include "game/framework/run_state.h"
#include "game/framework/utilities.h"
#include "game/level/level_manager.h"
#include "game/level/loader.h"

namespace duvetta {

void BaseDebugButton::Describe(TypeBuilder<BaseDebugButton>& t) {
  t.Field("prefsDebugParamName", &BaseDebugButton::prefsDebugParamName);
}

void BaseDebugButton::Awake() {
  // The order matters: Loader has to exist before the lookup because it writes the keys, and
  // SetPrefsName has to fill the name before HasKey reads it. Derived classes that override Awake
  // call this one first.
  BaseButton::Awake();
  Loader::Instance();  // writes the debug keys (a level scene started alone makes one here)
  SetPrefsName();
  if (!Prefs::HasKey(prefsDebugParamName)) GetGameObject().SetActive(false);
}

// ---------------------------------------------------------------------------
// Levels

void ScrollLevelButton::Describe(TypeBuilder<ScrollLevelButton>& t) {
  t.Field("dirrection", &ScrollLevelButton::dirrection);
}

void ScrollLevelButton::SetPrefsName() { prefsDebugParamName = PrefsNames::DEBUG_SCROLL_LEVELS; }

void ScrollLevelButton::OnClick() {
  BaseButton::OnClick();
  // The restart mark is cleared and the progress moved before the load, since LoadNextLevel goes
  // by the progress it finds. Without a Loader the progress still changes, but no scene is loaded.
  LevelManager::SetLevelRestartedState(false);
  if (dirrection == eDirrection::left)
    SaveManager::RemoveLevelFromProgress();
  else
    SaveManager::AddLevelToProgress();
  if (Loader* loader = Loader::Instance()) loader->LoadNextLevel();
}

// ---------------------------------------------------------------------------
// Control mode

void SwitchControlButton::Describe(TypeBuilder<SwitchControlButton>& t) {
  t.Field("label", &SwitchControlButton::label);
}

const char* SwitchControlButton::LabelFor(bool swipes) { return swipes ? "JOYSTICK" : "SWIPES"; }

void SwitchControlButton::Awake() {
  BaseDebugButton::Awake();
  const OtherSettingsSO* settings = OtherSettingsSO::Instance();
  // The label is set only here. A click needs no label update, because it loads the scene again
  // and the new button reads the flipped setting.
  if (Text* text = label.Get(); text && settings) text->SetText(LabelFor(settings->UseSwipeMovement()));
}

void SwitchControlButton::SetPrefsName() { prefsDebugParamName = PrefsNames::DEBUG_SCROLL_LEVELS; }

void SwitchControlButton::OnClick() {
  BaseButton::OnClick();
  OtherSettingsSO* settings = OtherSettingsSO::Instance();
  // Without settings there is nothing to flip, so the click ends before the level is reloaded.
  if (!settings) return;
  settings->useSwipeMovement = !settings->UseSwipeMovement();
  LevelManager::SetLevelRestartedState(false);
  if (Loader* loader = Loader::Instance()) loader->LoadNextLevel();
}

// ---------------------------------------------------------------------------
// Hiding the interface

bool& HideCanvasButton::canvasVisible() {
  // A struct local to a function is a type of its own, so this Slot and the one in saveReplay
  // select different RunState entries in spite of the shared name. The reference returned leads
  // into the slot, which lets OnClick toggle it in place.
  struct Slot {
    bool visible = true;
  };
  return RunState<Slot>().visible;
}

void HideCanvasButton::Awake() {
  BaseDebugButton::Awake();
  Canvas* canvas = GetComponentInParent<Canvas>(true);
  if (!canvas) return;
  const GameObject& root = canvas->GetGameObject();
  std::vector<Graphic*> graphics;
  std::vector<Mask*> masks;
  std::vector<Button*> buttons;
  // The true argument takes in inactive objects too, so a panel that is closed now is also covered
  // when the interface is hidden. The results are stored as handles, and OnClick skips those whose
  // object has gone.
  root.GetComponentsInChildren(graphics, true);
  root.GetComponentsInChildren(masks, true);
  root.GetComponentsInChildren(buttons, true);
  allGraphics.assign(graphics.begin(), graphics.end());
  allMasks.assign(masks.begin(), masks.end());
  allButtons.assign(buttons.begin(), buttons.end());
}

std::function<void()>& SaveReplayButton::saveReplay() {
  struct Slot {
    std::function<void()> save;
  };
  return RunState<Slot>().save;
}

void SaveReplayButton::Awake() {
  BaseDebugButton::Awake();
  // The button needs both its key and an installed function; either one missing leaves the object
  // off.
  if (!saveReplay()) GetGameObject().SetActive(false);
}

void SaveReplayButton::SetPrefsName() { prefsDebugParamName = PrefsNames::DEBUG_SCROLL_LEVELS; }

void SaveReplayButton::OnClick() {
  BaseButton::OnClick();
  // The slot is tested again at the click because it can have changed since Awake, and calling an
  // empty std::function throws. The first pair of parentheses fetches the slot, the second runs
  // what it holds.
  if (saveReplay()) saveReplay()();
}

void HideCanvasButton::SetPrefsName() { prefsDebugParamName = PrefsNames::DEBUG_HIDE_UI; }

void HideCanvasButton::OnClick() {
  BaseButton::OnClick();
  bool& visible = canvasVisible();
  visible = !visible;
  for (const Handle<Graphic>& handle : allGraphics)
    if (Graphic* graphic = handle.Get()) {
      graphic->cullTransparentMesh = false;
      graphic->SetRenderAlpha(visible ? 1 : 0);
    }
  for (const Handle<Mask>& handle : allMasks)
    if (Mask* mask = handle.Get()) mask->showMaskGraphic = visible;
  // Only hiding goes on to the buttons. Their earlier colours are not stored anywhere, so showing
  // has nothing to put back.
  if (visible) return;
  for (const Handle<Button>& handle : allButtons)
    if (Button* button = handle.Get()) {
      ColorBlock none;
      none.normalColor = none.highlightedColor = none.pressedColor = none.selectedColor = none.disabledColor =
          Color{0, 0, 0, 0};
      none.colorMultiplier = 0;
      none.fadeDuration = 0;
      button->colors = none;
    }
}

// ---------------------------------------------------------------------------
// Control tuning

void ResetPlayerConfigsButton::Describe(TypeBuilder<ResetPlayerConfigsButton>& t) {
  t.Field("configsToReset", &ResetPlayerConfigsButton::configsToReset);
}

void ResetPlayerConfigsButton::SetPrefsName() { prefsDebugParamName = PrefsNames::DEBUG_RESET_PLAYER_CONFGIS; }

void ResetPlayerConfigsButton::OnClick() {
  BaseButton::OnClick();
  // Empty entries in the list are skipped, and the remaining tunings are still reset.
  for (PlayerConfig* config : configsToReset)
    if (config) config->ResetConfig();
}

// ---------------------------------------------------------------------------
// Debug windows

void BaseDebugWindowButton::Describe(TypeBuilder<BaseDebugWindowButton>& t) {
  t.Field("isEnabling", &BaseDebugWindowButton::isEnabling);
  t.Field("windowToControl", &BaseDebugWindowButton::windowToControl);
  t.Field("buttonToSwapTo", &BaseDebugWindowButton::buttonToSwapTo);
}

void BaseDebugWindowButton::OnClick() {
  BaseButton::OnClick();
  // The window is switched even when no opposite button is set; in that case this button stays
  // where it is and remains active.
  if (GameObject* window = windowToControl.Get()) window->SetActive(isEnabling);
  GameObject* other = buttonToSwapTo.Get();
  if (!other) return;
  Transform& self = GetTransform();
  Transform& swap = other->GetTransform();
  // Both parents are read before either button moves: after the first SetParent, the opposite
  // button would report this button's parent as its own. The sibling index is also taken first.
  // With this button at index 2, the other is put at 2 and fills the gap once this one leaves.
  Transform* ownParent = self.Parent();
  Transform* otherParent = swap.Parent();
  const int place = self.GetSiblingIndex();
  swap.SetParent(ownParent, false);
  swap.SetSiblingIndex(place);
  self.SetParent(otherParent, false);
  other->SetActive(true);
  GetGameObject().SetActive(false);
}

void OpenGlimwiseButton::SetPrefsName() { prefsDebugParamName = PrefsNames::DEBUG_GLIMWISE; }

void ChooseCharAndLocButton::SetPrefsName() { prefsDebugParamName = PrefsNames::DEBUG_CHOOSE_CHAR_AND_LOC; }

// ---------------------------------------------------------------------------
// Pickers

std::string DebugLoadLevelDropdown::OptionText(const std::string& sceneName) {
  // "Level_Attic" has its first "_" at 5 and no second, so everything from index 6 is taken,
  // giving "Attic". A name ending in its only "_" gives an empty text.
  const size_t first = sceneName.find('_');
  if (first == std::string::npos) return sceneName;
  const size_t next = sceneName.find('_', first + 1);
  return sceneName.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
}

namespace {

// The drop-down list on the picker's object, filled with these options, calling back on changes.
Dropdown* FillDropdown(Component& picker, const std::vector<std::string>& options, std::function<void(int)> changed) {
  Dropdown* dropdown = picker.GetComponent<Dropdown>();
  if (!dropdown) return nullptr;
  // Options already on the list are dropped first, so row numbers match the vector passed in. The
  // callbacks given here capture the picker, which sits on the same object as the list. Without a
  // Dropdown the picker's handle stays null.
  dropdown->ClearOptions();
  dropdown->AddOptions(options);
  dropdown->onValueChanged.AddListener(std::move(changed));
  return dropdown;
}

}  // namespace

void DebugLoadLevelDropdown::Awake() {
  std::vector<std::string> options;
  for (const std::string& scene : ScenesDropdown::GetScenesInBuildSettings()) options.push_back(OptionText(scene));
  _dropdown = FillDropdown(*this, options, [this](int value) { OnDropdownValueChanged(value); });
}

void DebugLoadLevelDropdown::OnDropdownValueChanged(int value) {
  // Rows count from 0 while the level order is given numbers from 1: the first row sends 1, the
  // third sends 3. The rows therefore have to keep the order of the build list.
  if (LevelOrder* order = LevelOrder::Instance()) order->SetDebugNextScene(value + 1);
}

void DebugChooseCharacterDropdown::Awake() {
  std::vector<std::string> options;
  if (CharactersSetSO* characters = CharactersSetSO::Instance())
    for (const auto& [key, character] : characters->charactersToLoadFromDebugWindow)
      options.push_back(character ? character->GetGameObject().Name() : std::string("(missing)"));
  _dropdown = FillDropdown(*this, options, [this](int value) { OnDropdownValueChanged(value); });
}

void DebugChooseCharacterDropdown::OnDropdownValueChanged(int value) {
  if (CharactersSetSO* characters = CharactersSetSO::Instance()) characters->SetDebugNextCharacter(value);
}

// ---------------------------------------------------------------------------
// The tuning window

void GlimwiseController::Describe(TypeBuilder<GlimwiseController>& t) {
  t.Field("settings", &GlimwiseController::settings);
  t.Field("playerMovement", &GlimwiseController::playerMovement);
}

void GlimwiseController::Awake() { _inspector = GetComponent<RuntimeInspector>(); }

void GlimwiseController::OnEnable() {
  // Runs at each enabling, so a reopened window is pointed at this object again. It relies on the
  // handle Awake stored, and does nothing if the object has no inspector.
  if (RuntimeInspector* inspector = _inspector.Get()) inspector->Inspect(*this);
}

}  // namespace duvetta
