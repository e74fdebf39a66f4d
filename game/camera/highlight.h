// The characters' outline highlight and the player mark.
//
// HighlightEffectController eases a character's outline colour towards the
// partner highlight colour every frame; from a failure or a level end it
// fades the outline strength out (smooth damp) and switches the effect off
// after highlightDisableDuration. On the player it is switched off at set-up.
// The shared values are copied from ColorsConfig once per run.
//
// MarkPlayerController points the marker canvas at the player's head (through
// the setter the interface installs: the canvas lives a floor up) and hides
// the marker and the player's highlight when the level ends. Subscriptions
// from enabling to destruction; main thread only.
#pragma once

#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/render/components.h"
#include "game/framework/run_state.h"
#include "game/framework/singleton.h"

namespace duvetta {

class HighlightEffectController : public Component {
 public:
  static void Describe(TypeBuilder<HighlightEffectController>& t);
  static constexpr float kSmoothingShare = 0.75f;  // smoothingTime / highlightDisableDuration

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

  // Starts the fade-out now.
  void DisableHighlighter();
  // Switches this controller off (no more per-frame work).
  void DisableThis() { SetEnabled(false); }
  // Switches the outline effect off.
  void DisableHighlighterCompletely();
  // Copies the shared values from ColorsConfig (the defaults stay without it).
  static void Init();

  bool IsFading() const { return disabled; }

  Handle<HighlightEffect> _highlightEffect;

  // Shared values (per run).
  static Color& partnerHighlightColor() { return Shared().partnerHighlightColor; }
  static float& highlightDisableDuration() { return Shared().highlightDisableDuration; }
  static float& smoothingTime() { return Shared().smoothingTime; }
  static bool& isInited() { return Shared().isInited; }

 private:
  struct SharedValues {
    Color partnerHighlightColor = Color::White();
    float highlightDisableDuration = 2;
    float smoothingTime = 1.5f;
    bool isInited = false;
  };
  static SharedValues& Shared() { return RunState<SharedValues>(); }
  void OnLevelEnd() { DisableHighlighter(); }

  bool disabled = false;
  float disableTime = 0;
  float outlineChange = 0;
};

class MarkPlayerController : public Singleton<MarkPlayerController> {
 public:
  static void Describe(TypeBuilder<MarkPlayerController>& t);
  void OnEnable() override;
  void OnDestroy() override;

  // Remembers the player's highlight and makes the marker canvas follow playerHead.
  void SetMarkOnPlayer(Transform* playerHead, HighlightEffect* highlightOnPlayer);
  // How the marker canvas is told its bone (installed with the game; per run).
  using TargetBoneSetter = std::function<void(Component& markCanvas, Transform* bone)>;
  static TargetBoneSetter& SetTargetBone();
  // Hides the marker canvas's object, then switches the player's highlight off.
  void DisableMark();

  Handle<Component> markPlayerCanvas;  // the on-screen marker over the player
  Handle<HighlightEffect> playerHighlightEffect;
  Handle<Transform> markedBone;
};

}  // namespace duvetta
