/*
 * The autoplay bot: plays levels headless through the same touch path as a
 * person, and measures them.
 *
 * The bot is a finger. Before each frame it queues pointer events on the
 * engine's scripted touch source (Input::PointerDown / Move / Up) at screen
 * points computed from the main camera. Each move takes one of its own limbs
 * towards a point on the bed, chosen by the level's rule:
 *   - throw partners: over the nearest partner towards the bed's nearer edge;
 *   - time: stay on the bed (hips back to the middle when they stray, a shove
 *     at a partner that comes close, otherwise keep still);
 *   - reach: the hips towards the target;
 *   - clean: over the nearest object still on the bed towards the edge;
 * and in every mode the hips go back to the middle first when they stray.
 * With swipe control the finger presses on the limb and drags it there; with
 * joystick control it presses on the on-screen stick and pushes it the way
 * from the hips to that point (before the stick shows, a held finger anywhere
 * starts the level). Then it lets go, waits a moment and picks again. Its
 * choices come from its own seeded random source, so the same seed and
 * content play the same game.
 *
 * Its pace is exact (the default: the finger lands on the bone's pixel and
 * drags at a fixed speed over the bed, for tests that need speed) or human:
 * a reaction time of 250 to 400 ms before each press, an aim error of about
 * 2% of the screen's width where it presses and where it lets go, drags at
 * 0.3 to 1.5 screen heights a second, short rests. It only aims at what a
 * player sees on screen: limbs, partners, objects, the star.
 *
 * RunAutoplay plays the levels first..last one after the other: each level
 * is started as if the save record held its number (the start scene's loader
 * loads it), played until LEVEL_DONE ("won"), LEVEL_FAIL ("lost") or the time
 * limit ("timeout"), and reported as one line: level, rule kind, result, game
 * seconds, physics steps, wall milliseconds. It is a measuring tool; its win
 * rate is reported, not tuned to.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"

namespace duvetta {

class Character;
struct LimbsChain;

// How the finger moves: exactly and fast, or as a person does.
enum class AutoplayPace { Exact, Human };

struct AutoplayOptions {
  AutoplayPace pace = AutoplayPace::Exact;
  int firstLevel = 1;
  int lastLevel = 1;
  uint64_t seed = 1;
  double levelSeconds = 90;  // game seconds before a level counts as a timeout
};

struct AutoplayResult {
  int level = 0;
  std::string ruleKind;  // the rule's type name, "none" without a rule
  std::string result;    // "won", "lost" or "timeout"
  double gameSeconds = 0;
  int64_t physicsSteps = 0;
  double wallMilliseconds = 0;
};

// "level 3 ThrowPartnersRules won 21.42 s 1071 steps 840 ms"
std::string FormatAutoplayResult(const AutoplayResult& result);

// The finger: call Think once before every frame while a level is played.
class AutoplayBot {
 public:
  explicit AutoplayBot(uint64_t seed, AutoplayPace pace = AutoplayPace::Exact) : random_(seed), pace_(pace) {}

  void Think();
  // Lifts the finger if it is down (queued for the next frame).
  void Release();
  // The screen pixel of a world point seen by the main camera (false without a camera or behind it).
  static bool ScreenPointOf(Vector3 world, Vector2& screen);

  // The next move: bring chain (one of the player's affected chains) towards target (world).
  struct Move {
    LimbsChain* chain = nullptr;
    Vector3 target;
  };
  // The move the level's rule calls for now; false when the bot should keep still.
  bool ChooseMove(Move& move);

 private:
  enum class Phase { Idle, Dragging, Waiting };
  bool PlanDrag();
  bool PlanStick();
  // The partner's or object's push: a limb near `at` over it, `beyond` past it towards the
  // bed's edge, but no farther out than `edge` times the bed's half size.
  void PushOff(Vector3 at, float beyond, float edge, Vector3 middle, Vector2 half, Move& move);
  Vector2 ClampToScreen(Vector2 p) const;
  // At human pace: p moved by a person's aim error (normal, about 2% of the screen's width), on screen.
  Vector2 Aim(Vector2 p);
  // At human pace: the frames a drag of `pixels` takes at a finger's speed.
  int HumanDragFrames(float pixels);

  RandomSource random_;
  AutoplayPace pace_;
  Phase phase_ = Phase::Idle;
  int frame_ = 0;       // frames into the current phase
  int dragFrames_ = 0;  // frames the finger takes to its end point
  int holdFrames_ = 0;  // frames it rests there before lifting
  Vector2 from_, to_;
  bool down_ = false;
};

// Plays the levels and hands each line's result to report (as it is made).
std::vector<AutoplayResult> RunAutoplay(Runtime& runtime, const AutoplayOptions& options,
                                        const std::function<void(const AutoplayResult&)>& report);

}  // namespace duvetta
