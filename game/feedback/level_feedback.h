// What a level shows and plays when something happens in it, beside the
// rules: one LevelFeedback per level scene.
//
// - A blow that costs a bot health (CharacterBodyPart::onHealthBlow): the
//   struck part's meshes flash (their emission pulses and falls back), a burst
//   of sparks from the "FX_Hit" pool at the contact, and a small camera shake
//   through the ImpulseSource on this object, scaled by the impulse and capped
//   (none while a finger is down: the bed holds still under the finger, and a
//   finger coming down ends the running shakes of the virtual cameras).
// - A bot whose health reaches the threshold that frees it from the bed: a
//   burst of stars from the "FX_Stars" pool over its hips and a plain
//   vibration pulse (rate-limited like the blows' light one).
// - On a throw-the-partners level, the moment the last partner leaves the bed
//   (its hips outside the win area, or flying out of it within
//   leavingLookAhead) while the player is still in play: a
//   short slow motion, slowMotionScale for slowMotionSeconds of real time,
//   and a vibration pulse. The time scale goes back to 1 when it ends or when
//   this component goes away; if someone else changes the time scale meanwhile
//   (the settings window pauses at 0), the slow motion gives the clock up to
//   them and changes it no more.
// - LEVEL_DONE plays the jingle (levelDone), LEVEL_FAIL the sting
//   (levelFail), through the SoundController, so the sound switch holds
//   them; the confetti object is switched on when the win window shows.
// Haptics go through the VibrationController (its switch follows the
// settings; blows keep its rate-limited light pulse). The visual effects
// always show.
//
// Cost: the flashes use a fixed set of slots, each a tween of one float; the
// bursts come from fixed pools; nothing is allocated per frame once the first
// effects have run. Main thread only.
#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/tween/tween.h"
#include "game/characters/body_parts.h"

namespace duvetta {

class Character;
class Collider;
class ImpulseSource;
class MeshRenderer;

class LevelFeedback : public Component {
 public:
  static void Describe(TypeBuilder<LevelFeedback>& t);

  Color flashEmission = {1.0f, 0.9f, 0.85f, 1};  // added to the struck meshes' emission at the flash's peak
  float flashSeconds = 0.2f;                     // game seconds back to the mesh's own emission
  std::string hitPoolName = "FX_Hit";
  float sparksLift = 0.2f;  // world units above the contact, so bodies around it do not hide the sparks
  std::string starsPoolName = "FX_Stars";
  float shakePerImpulse = 0.003f;  // world units of camera shake per unit of impulse
  float maxShake = 0.03f;          // world units: the strongest shake
  float shakeInterval = 0.15f;     // game seconds: a new shake waits for this since the last
  float slowMotionScale = 1.0f / 3.0f;
  float slowMotionSeconds = 0.4f;  // real seconds
  float leavingLookAhead = 0.2f;   // game seconds: a partner whose hips will be off the bed by then is leaving
  Handle<GameObject> confetti;     // switched on when the win window shows

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  bool SlowMotionRunning() const { return slowMotion_; }
  bool SlowMotionDone() const { return slowMotionDone_; }
  // The camera shake a blow of this impulse asks for (world units, capped).
  float ShakeFor(float strength) const;

 private:
  struct FlashSlot {
    Handle<MeshRenderer> renderer;
    Color own;        // the mesh's emission without the flash
    float level = 0;  // 1 at the peak, 0 when done
  };

  void OnBlow(const CharacterBodyPart::Blow& blow);
  void Flash(MeshRenderer& renderer);
  void SetFlashLevel(int slot, float level);
  void OnLevelStart();
  void OnLevelDone();
  void OnLevelFail();
  // True when every partner of a throw level is out or off the bed, the player still in.
  bool LastPartnerLeft() const;
  void BeginSlowMotion();
  void EndSlowMotion();

  std::array<FlashSlot, 16> flashes_{};
  int nextFlash_ = 0;
  std::vector<Handle<Character>> freed_;  // bots already given their star burst
  Handle<ImpulseSource> impulse_;
  Handle<Collider> winArea_;
  float lastShake_ = -1e9f;
  bool levelStarted_ = false, levelEnded_ = false, won_ = false, confettiShown_ = false;
  bool slowMotion_ = false, slowMotionDone_ = false;
  float slowMotionLeft_ = 0, slowMotionScaleSet_ = 1;
};

}  // namespace duvetta
