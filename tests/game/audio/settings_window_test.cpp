/*
 * Drives a settings window with three switches and checks that the screen, the stored text and the
 * haptics state agree. The fixture wires each switch while the window is inactive; the test
 * changes the saved data first, then activates the window. A flip travels from the Toggle through
 * its listener to the SettingsToggle, and ends as JSON in Prefs.
 */
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/platform/haptics.h"
#include "engine/prefs/run_prefs.h"
#include "engine/ui/ui.h"
#include "game/audio/settings.h"

namespace duvetta {
namespace {

struct SettingsWindow : testing::Test {
  SettingsWindow() {
    window = GameObject::Create("Settings");
    window->SetActive(false);
    controller = window->AddComponent<SettingsController>();
    for (Handle<SettingsToggle>* slot :
         {&controller->soundToggle, &controller->musicToggle, &controller->vibrationToggle}) {
      GameObject* go = GameObject::Create("Switch", &window->GetTransform());
      auto* control = go->AddComponent<Toggle>();
      auto* toggle = go->AddComponent<SettingsToggle>();
      toggle->toggleOnGo = GameObject::Create("On", &go->GetTransform());
      toggle->toggleOffGo = GameObject::Create("Off", &go->GetTransform());
      // Captures the pointer by value, since the loop variable is gone by the time the listener
      // runs.
      control->onValueChanged.AddListener([toggle](bool on) { toggle->SetIsOnState(on); });
      *slot = toggle;
    }
  }
  // The On object, the Off object and the control must all agree. The fixture never sets _toggle,
  // so call this only after the window was activated.
  static bool Shows(const SettingsToggle& t, bool on) {
    return t.toggleOnGo->ActiveSelf() == on && t.toggleOffGo->ActiveSelf() == !on && t._toggle->IsOn() == on;
  }

  Runtime rt;
  GameObject* window = nullptr;
  SettingsController* controller = nullptr;
};

TEST_F(SettingsWindow, ShowsTheStoredSwitchesAndStoresEachChange) {
  SettingsController::SavedData().musicEnabled = false;  // as a former run left it
  window->SetActive(true);
  rt.RunFrames(1);
  EXPECT_TRUE(Shows(*controller->soundToggle, true));
  EXPECT_TRUE(Shows(*controller->musicToggle, false));
  EXPECT_TRUE(Shows(*controller->vibrationToggle, true));
  EXPECT_FALSE(Prefs::HasKey("SETTINGS_SAVE")) << "showing the states stores nothing";

  struct Step {
    Handle<SettingsToggle> SettingsController::*toggle;
    bool on;
    const char* stored;
  };
  // Steps build on each other: music starts false, so the first string still holds it false, and
  // sound stays false in the later two.
  const Step steps[] = {
      {&SettingsController::soundToggle, false, R"({"soundEnabled":false,"musicEnabled":false,"vibrationEnabled":true})"},
      {&SettingsController::musicToggle, true, R"({"soundEnabled":false,"musicEnabled":true,"vibrationEnabled":true})"},
      {&SettingsController::vibrationToggle, false,
       R"({"soundEnabled":false,"musicEnabled":true,"vibrationEnabled":false})"},
  };
  for (const Step& s : steps) {
    SettingsToggle& toggle = *(controller->*s.toggle);
    toggle._toggle->SetIsOn(s.on);
    EXPECT_TRUE(Shows(toggle, s.on));
    EXPECT_EQ(Prefs::GetString("SETTINGS_SAVE"), s.stored);
  }
  EXPECT_FALSE(Haptics::Enabled());

  // Closed, the window's switches change nothing stored.
  window->SetActive(false);
  // Called directly, past the Toggle: the On object appears, yet soundEnabled keeps the false from
  // the first step.
  controller->soundToggle->SetIsOnState(true);
  EXPECT_FALSE(SettingsController::SavedData().soundEnabled);
  EXPECT_TRUE(controller->soundToggle->toggleOnGo->ActiveSelf());
}

}  // namespace
}  // namespace duvetta
