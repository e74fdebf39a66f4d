/*
 * Steps a TweenSystem by hand with chosen deltas and compares what the tweens' setters wrote with
 * worked numbers. A tween reads its start through a getter, writes through a setter, and reports
 * through OnUpdate and OnComplete; the returned handle can change or end it. The first tests cover
 * values, delays and jumps, the later ones lifetime: ending from outside, from callbacks, by
 * target, and through stale handles. Nothing moves until Update is called, so the order of
 * creating, changing and updating is part of what each test checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween.h"

namespace duvetta {
namespace {

class TweenTest : public testing::Test {
 protected:
  // A linear tween of `value` to end; counts its callbacks.
  Tween ValueTo(float end, float duration, Ease ease = Ease::Linear) {
    // The start value isn't passed in: the system reads it through the getter, so a test sets
    // `value` first. A later OnUpdate or OnComplete on the returned handle replaces the one set
    // here, and a test that does so must count for itself.
    return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(ease)
        .OnUpdate([this] { ++updates; })
        .OnComplete([this] { ++completes; });
  }

  TweenSystem tweens;
  float value = 0;
  int updates = 0;
  int completes = 0;
};

TEST_F(TweenTest, ValueFollowsTheEaseAndEndsExactly) {
  struct Case {
    const char* name;
    // False leaves the tween's ease untouched and ignores the next field. That row expects 2 + 4 *
    // 0.75 = 5, where a linear tween would give 4.
    bool setEase;
    Ease ease;
    // Passed to Update one after another. 0.1, 0.2 and 0.3 add up to 0.6 s, so the linear row
    // expects 2 + 4 * 0.6 = 4.4.
    std::vector<float> steps;
    float expected;
    // True when the steps reach or pass 1 s; the tween must then be gone from the system as well.
    bool ended;
  };
  // From 2 to 6 over 1 s.
  const Case cases[] = {
      {"linear quarter", true, Ease::Linear, {0.25f}, 3, false},
      {"linear in three steps", true, Ease::Linear, {0.1f, 0.2f, 0.3f}, 4.4f, false},
      {"default ease is OutQuad", false, Ease::Linear, {0.5f}, 5, false},
      {"InQuad half", true, Ease::InQuad, {0.5f}, 3, false},
      {"OutBack overshoots", true, Ease::OutBack, {0.5f}, 2 + 4 * 1.0876975f, false},
      {"exact end", true, Ease::OutElastic, {0.3f, 0.8f}, 6, true},
      {"far past the end", true, Ease::Linear, {0.5f, 7}, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenSystem system;
    // Must be 2 before the first Update, since the expected numbers are counted from there.
    float v = 2;
    Tween t = system.To([&] { return v; }, [&](float x) { v = x; }, 6.0f, 1);
    if (c.setEase) t.SetEase(c.ease);
    for (float dt : c.steps) system.Update(dt);
    // An ended tween must hold the end value itself, not a rounded interpolation, hence the exact
    // comparison. Values on the way get a tolerance.
    if (c.ended) {
      EXPECT_EQ(v, c.expected);
    } else {
      EXPECT_NEAR(v, c.expected, 1e-5f);
    }
    EXPECT_EQ(t.IsActive(), !c.ended);
    EXPECT_EQ(system.Count(), c.ended ? 0 : 1);
  }
}

struct LerpOnlyColour {  // a colour type that only offers a static Lerp
  float r, g, b, a;
  // Progress t isn't clamped: 0 gives x, 1 gives y, and anything beyond extrapolates.
  static LerpOnlyColour Lerp(const LerpOnlyColour& x, const LerpOnlyColour& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

TEST_F(TweenTest, VectorsAndColoursInterpolateEachComponent) {
  Vector2 v2{0, 10};
  Vector3 v3{1, 2, 3};
  LerpOnlyColour colour{0, 0, 0, 1};
  tweens.To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{4, 6}, 2).SetEase(Ease::Linear);
  tweens.ScaleTo([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3::Zero(), 2).SetEase(Ease::Linear);
  tweens.To([&] { return colour; }, [&](LerpOnlyColour c) { colour = c; }, LerpOnlyColour{1, 0.5f, 0, 0}, 2)
      .SetEase(Ease::Linear);
  // Half of the 2 s. Each component is halfway between its own ends: v2 goes from (0, 10) towards
  // (4, 6) and stands at (2, 8), while alpha falls from 1 to 0.5.
  tweens.Update(1);
  EXPECT_EQ(v2, (Vector2{2, 8}));
  EXPECT_EQ(v3, (Vector3{0.5f, 1, 1.5f}));
  EXPECT_FLOAT_EQ(colour.r, 0.5f);
  EXPECT_FLOAT_EQ(colour.g, 0.25f);
  EXPECT_FLOAT_EQ(colour.a, 0.5f);
  // Reaches the full 2 s, so the ends are compared exactly.
  tweens.Update(1);
  EXPECT_EQ(v3, Vector3::Zero());
  EXPECT_EQ(colour.g, 0.5f);
}

TEST_F(TweenTest, FillEndIsClampedToZeroOne) {
  value = 0.5f;
  // Asks for 3, but a fill amount ends at 1; without the clamp the last write would be 3.
  tweens.FillTo([this] { return value; }, [this](float v) { value = v; }, 3, 1);
  tweens.Update(1);
  EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, DelayWaitsThenStartsFromTheValueAtThatMoment) {
  Tween t = ValueTo(4, 1).SetDelay(0.5f);
  value = 2;  // changed after the tween was made
  // Still inside the 0.5 s delay: the tween is active but not playing, and neither its setter nor
  // OnUpdate runs.
  tweens.Update(0.25f);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  value = 1;            // changed again during the delay: this is the start value
  tweens.Update(0.5f);  // 0.25 s past the delay
  // 0.25 s into a 1 s tween from 1 to 4 gives 1 + 3 * 0.25 = 1.75. A start read when the tween was
  // made, 0, would give 1 instead.
  EXPECT_FLOAT_EQ(value, 1.75f);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(updates, 1);
}

TEST_F(TweenTest, ZeroOrNegativeDeltaHoldsEverything) {
  ValueTo(4, 1);
  float delayed = 0;
  tweens.To([&] { return delayed; }, [&](float v) { delayed = v; }, 4.0f, 1).SetDelay(0.1f).SetEase(Ease::Linear);
  tweens.Update(0.5f);
  // NaN compares false with every number, so a check for dt <= 0 alone would let it through and
  // spoil the elapsed time.
  for (float dt : {0.0f, 0.0f, -1.0f, std::nanf("")}) tweens.Update(dt);
  EXPECT_EQ(value, 2);
  // The delay takes 0.1 s of the 0.5 s step, leaving 0.4 s: 4 * 0.4 = 1.6. The held updates add
  // nothing, and OnUpdate isn't called for them either.
  EXPECT_FLOAT_EQ(delayed, 1.6f);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(tweens.Count(), 2);
  // Time goes on from 0.5 s to 0.75 s, which shows that the -1 step took nothing back.
  tweens.Update(0.25f);
  EXPECT_EQ(value, 3);
}

TEST_F(TweenTest, JumpHopsAParabolaOverTheEasedLine) {
  struct Case {
    const char* name;
    Vector3 start, end;
    // Height of a hop's top above the straight line from start to end, not above the ground. From
    // height 0 to 2 with power 1, the middle is at 1 + 1 = 2.
    float power;
    // Splits the path into equal hops, each with its own parabola. With two jumps, time 0.25 is
    // the middle of the first hop and 0.5 is the landing between them.
    int jumps;
    Ease ease;
    float time;  // fraction of the 2 s duration
    // Heights follow 4 * f * (1 - f) * power over the line, with f the progress inside the hop.
    // The quarter row has 1 + 4 * 0.25 * 0.75 * 2 = 2.5.
    Vector3 expected;
  };
  // InQuad squares the time, so about 0.707 of the duration gives the halfway point, where a
  // single hop is highest.
  const float peakInQuad = std::sqrt(0.5f);  // InQuad progress 0.5
  const Case cases[] = {
      {"middle of one jump", {0, 1, 0}, {4, 1, 2}, 2, 1, Ease::Linear, 0.5f, {2, 3, 1}},
      {"quarter of one jump", {0, 1, 0}, {4, 1, 2}, 2, 1, Ease::Linear, 0.25f, {1, 2.5f, 0.5f}},
      {"ends at other heights", {0, 0, 0}, {0, 2, 0}, 1, 1, Ease::Linear, 0.5f, {0, 2, 0}},
      {"two jumps: first peak", {0, 0, 0}, {8, 0, 0}, 1, 2, Ease::Linear, 0.25f, {2, 1, 0}},
      {"two jumps: landing between", {0, 0, 0}, {8, 0, 0}, 1, 2, Ease::Linear, 0.5f, {4, 0, 0}},
      {"two jumps: second peak", {0, 0, 0}, {8, 0, 0}, 1, 2, Ease::Linear, 0.75f, {6, 1, 0}},
      {"ease shifts the peak", {0, 0, 0}, {4, 0, 0}, 3, 1, Ease::InQuad, peakInQuad, {2, 3, 0}},
      {"zero jumps count as one", {0, 0, 0}, {4, 0, 0}, 1, 0, Ease::Linear, 0.5f, {2, 1, 0}},
      {"lands exactly", {0.3f, 0.7f, 0.1f}, {4.1f, -2.2f, 9.3f}, 5, 3, Ease::OutQuad, 1, {4.1f, -2.2f, 9.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenSystem system;
    Vector3 position = c.start;
    int completed = 0;
    system.JumpTo([&] { return position; }, [&](Vector3 p) { position = p; }, c.end, c.power, c.jumps, 2)
        .SetEase(c.ease)
        .OnComplete([&] { ++completed; });
    system.Update(c.time * 2);
    EXPECT_NEAR(position.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(position.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(position.z, c.expected.z, 1e-4f);
    // Only the row that runs the whole duration may complete.
    EXPECT_EQ(completed, c.time >= 1 ? 1 : 0);
  }
}

TEST_F(TweenTest, KillLeavesTheValueAndCompleteSetsTheEndOnce) {
  // Only its address matters: it is the target that the Kill(key) rows look for.
  int key = 0;
  struct Case {
    const char* name;
    // Ends the half-run tween in the row's own way. The rows that go through the system also check
    // that exactly one tween is reported as ended.
    std::function<void(TweenSystem&, Tween&, const void*)> end;
    // The tween from 0 to 4 stands at 2 after half its second. A plain kill leaves 2, completing
    // writes 4.
    float expected;
    int completes;
  };
  const Case cases[] = {
      {"Kill()", [](TweenSystem&, Tween& t, const void*) { t.Kill(); }, 2, 0},
      {"Kill(true)", [](TweenSystem&, Tween& t, const void*) { t.Kill(true); }, 4, 1},
      {"Complete()", [](TweenSystem&, Tween& t, const void*) { t.Complete(); }, 4, 1},
      {"KillAll()", [](TweenSystem& s, Tween&, const void*) { EXPECT_EQ(s.KillAll(), 1); }, 2, 0},
      {"KillAll(true)", [](TweenSystem& s, Tween&, const void*) { EXPECT_EQ(s.KillAll(true), 1); }, 4, 1},
      {"Kill(key)", [](TweenSystem& s, Tween&, const void* k) { EXPECT_EQ(s.Kill(k), 1); }, 2, 0},
      {"Kill(key, true)", [](TweenSystem& s, Tween&, const void* k) { EXPECT_EQ(s.Kill(k, true), 1); }, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TweenSystem system;
    float v = 0;
    int updated = 0, completed = 0;
    Tween t = system.To([&] { return v; }, [&](float x) { v = x; }, 4.0f, 1)
                  .SetEase(Ease::Linear)
                  .SetTarget(&key)
                  .OnUpdate([&] { ++updated; })
                  .OnComplete([&] { ++completed; });
    system.Update(0.5f);
    c.end(system, t, &key);
    EXPECT_EQ(v, c.expected);
    EXPECT_EQ(completed, c.completes);
    EXPECT_EQ(updated, 1 + c.completes);  // completing writes once more
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(system.Count(), 0);
    // Nothing further happens to an ended tween.
    t.Complete();
    t.Kill(true);
    system.KillAll(true);
    system.Update(1);
    EXPECT_EQ(v, c.expected);
    EXPECT_EQ(completed, c.completes);
  }
}

TEST_F(TweenTest, ZeroDurationEndsInTheFirstUpdate) {
  ValueTo(3, 0);
  // Making the tween writes nothing, even with no duration; the first positive step does.
  EXPECT_EQ(value, 0);
  tweens.Update(0.01f);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, OnCompleteCanStartTheNextTweenWhichRunsFromTheNextUpdate) {
  Tween second;
  ValueTo(1, 1).OnComplete([&] { second = ValueTo(3, 1); });
  tweens.Update(1.5f);  // the extra half second does not carry over
  EXPECT_EQ(value, 1);
  // The second tween was made inside the callback and has not moved yet. Had the spare 0.5 s been
  // handed on, value would already be 2.
  EXPECT_TRUE(second.IsActive());
  EXPECT_EQ(tweens.Count(), 1);
  tweens.Update(0.5f);
  EXPECT_EQ(value, 2);

  // Completing from outside an update chains the same way; KillAll(true)
  // leaves the tweens its callbacks start.
  Tween third;
  second.OnComplete([&] { third = ValueTo(5, 1); });
  // Returns 1 although two tweens are involved: the third is started by the callback during the
  // call, so it is neither counted nor killed.
  EXPECT_EQ(tweens.KillAll(true), 1);
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(third.IsActive());
  tweens.Update(0.5f);
  EXPECT_EQ(value, 4);
}

TEST_F(TweenTest, TweensMadeDuringAnUpdateStartInTheNextOne) {
  float other = 0;
  Tween made;
  ValueTo(10, 10).OnUpdate([&] {
    // OnUpdate runs in both updates below, and this check keeps the second from making another
    // tween and replacing the handle.
    if (!made.IsActive()) {
      made = tweens.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1).SetEase(Ease::Linear);
    }
  });
  tweens.Update(0.5f);
  // Had the new tween joined the update that made it, other would be 0.5 here.
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(made.IsActive());
  tweens.Update(0.25f);
  EXPECT_EQ(other, 0.25f);
}

TEST_F(TweenTest, CallbacksCanKillTheRunningTweenAndOthers) {
  // A tween that kills itself from its own OnUpdate stops where it is; the
  // later tween it kills too is not written in that update; a third keeps going.
  Tween self, victim;
  float victimValue = 0, bystander = 0;
  // Captured by reference, since the handle is assigned only after the callback has been set. This
  // OnUpdate replaces the fixture's, so it counts for itself.
  self = ValueTo(10, 1).OnUpdate([&] {
    ++updates;
    // The first update writes 1 and goes on; the second writes 3 and triggers the kills.
    if (value >= 2) {
      self.Kill();
      victim.Kill();
    }
  });
  // Made after self, so its turn comes after the kill in the same update. It must keep the 0.1
  // from the update before.
  victim = tweens.To([&] { return victimValue; }, [&](float v) { victimValue = v; }, 1.0f, 1).SetEase(Ease::Linear);
  tweens.To([&] { return bystander; }, [&](float v) { bystander = v; }, 1.0f, 1).SetEase(Ease::Linear);
  tweens.Update(0.1f);
  tweens.Update(0.2f);  // self reaches 3 and kills both
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_FALSE(self.IsActive());
  EXPECT_FALSE(victim.IsActive());
  EXPECT_FLOAT_EQ(victimValue, 0.1f);
  EXPECT_FLOAT_EQ(bystander, 0.3f);
  tweens.Update(0.2f);
  EXPECT_FLOAT_EQ(value, 3);
  EXPECT_FLOAT_EQ(victimValue, 0.1f);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completes, 0);
  EXPECT_FLOAT_EQ(bystander, 0.5f);
  EXPECT_EQ(tweens.Count(), 1);

  // A setter that kills its own tween: no OnUpdate after that write.
  Tween fromSetter;
  int setterUpdates = 0;
  fromSetter =
      tweens.To([] { return 0.0f; }, [&](float) { fromSetter.Kill(); }, 1.0f, 1).OnUpdate([&] { ++setterUpdates; });
  tweens.Update(0.1f);
  EXPECT_FALSE(fromSetter.IsActive());
  EXPECT_EQ(setterUpdates, 0);
}

TEST_F(TweenTest, CompletingFromItsOwnCallbacksCompletesOnce) {
  Tween t;
  t = ValueTo(4, 1).OnUpdate([&] {
    ++updates;
    // The quarter step calls OnUpdate once and the final write calls it again, which makes the two
    // updates expected below. The second Complete must do nothing.
    t.Complete();  // runs again inside the final write; must not recurse
  });
  t.OnComplete([&] {
    ++completes;
    // The tween is already ending here, so neither call may finish it again and raise the count of
    // completions.
    t.Kill(true);
    tweens.KillAll(true);
  });
  tweens.Update(0.25f);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, KillByTargetKillsOnlyThatTargetsTweens) {
  int a = 0, b = 0;
  float va1 = 0, va2 = 0, vb = 0, untargeted = 0;
  // Capturing v by reference binds to the caller's float, not to the parameter, so the accessors
  // stay valid after make returns.
  auto make = [&](float& v, const void* key) {
    return tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1).SetEase(Ease::Linear).SetTarget(key);
  };
  Tween a1 = make(va1, &a), a2 = make(va2, &a), b1 = make(vb, &b), none = make(untargeted, nullptr);
  tweens.Update(0.5f);
  // A null key means no target: it must not match the tween that was made without one.
  EXPECT_EQ(tweens.Kill(nullptr), 0);
  EXPECT_EQ(tweens.Kill(&a), 2);
  // The first call already ended both, so there is nothing left to count.
  EXPECT_EQ(tweens.Kill(&a), 0);
  EXPECT_FALSE(a1.IsActive());
  EXPECT_FALSE(a2.IsActive());
  EXPECT_TRUE(b1.IsActive());
  EXPECT_TRUE(none.IsActive());
  tweens.Update(0.25f);
  EXPECT_EQ(va1, 0.5f);
  EXPECT_EQ(va2, 0.5f);
  EXPECT_EQ(vb, 0.75f);
  EXPECT_EQ(untargeted, 0.75f);
}

TEST_F(TweenTest, DeadHandlesStayInactiveWhenTheirSlotIsReused) {
  Tween empty;
  EXPECT_FALSE(empty.IsActive());
  // On a handle that refers to no tween, setters still chain and do nothing. If this callback ran,
  // the final count of completions would be 2.
  empty.SetEase(Ease::InQuad).SetDelay(1).OnComplete([&] { ++completes; }).Kill(true);
  empty.Complete();

  Tween old = ValueTo(1, 1);
  old.Kill();  // its slot is free again
  Tween fresh = ValueTo(5, 1);
  EXPECT_FALSE(old.IsActive());
  EXPECT_FALSE(old.IsPlaying());
  // The handles must differ even when both tweens used the same slot.
  EXPECT_NE(old, fresh);
  // Nothing done through the old handle reaches the new tween.
  old.SetEase(Ease::InQuad).SetDelay(5).OnComplete([&] { completes += 100; });
  old.Complete();
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
  tweens.Update(0.5f);
  // Linear and undelayed, 5 * 0.5 = 2.5. A leaked InQuad would give 1.25 and a leaked delay 0.
  EXPECT_FLOAT_EQ(value, 2.5f);
  tweens.Update(0.5f);
  // Exactly the new tween's own completion; the old handle's callback would have added 100.
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, TweensWriteInTheOrderTheyWereMade) {
  std::string writers;
  auto make = [&](char name) {
    // Each write adds the tween's letter, so the string records the writing order. The duration of
    // 10 keeps them all running through both updates.
    return tweens.To([] { return 0.0f; }, [&writers, name](float) { writers += name; }, 1.0f, 10);
  };
  Tween a = make('a');
  make('b');
  make('c');
  tweens.Update(0.1f);
  EXPECT_EQ(writers, "abc");
  a.Kill();
  make('d');  // takes the slot a left, but still writes after b and c
  writers.clear();
  tweens.Update(0.1f);
  // Walking the slots in order would give "dbc" here.
  EXPECT_EQ(writers, "bcd");
}

TEST_F(TweenTest, MissingAccessorIsAnErrorAndMakesNoTween) {
  CaptureLog log;
  Tween noSetter = tweens.To<float>([] { return 1.0f; }, nullptr, 2.0f, 1);
  Tween noGetter = tweens.JumpTo(
      nullptr, [](Vector3) {}, Vector3::One(), 1, 1, 1);
  EXPECT_FALSE(noSetter.IsActive());
  EXPECT_FALSE(noGetter.IsActive());
  EXPECT_EQ(tweens.Count(), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "without a setter"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "without a getter"), 1);
  // With both tweens refused, an update must cope with an empty system.
  tweens.Update(1);
}

TEST_F(TweenTest, ReleasingCapturedStateMayCallBackIn) {
  // A capture whose destructor starts and kills tweens while the system is
  // releasing ended ones.
  struct OnDestroy {
    std::function<void()> run;
    // Runs when the last owner of the shared pointer goes.
    ~OnDestroy() { run(); }
  };
  float other = 0;
  Tween fromDestructor;
  auto guard = std::make_shared<OnDestroy>();
  guard->run = [&] {
    // Ends the tween that is still running, so that the tween made on the next line is the one
    // left.
    tweens.KillAll();
    fromDestructor = tweens.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1).SetEase(Ease::Linear);
  };
  ValueTo(1, 1).OnComplete([guard] {});
  ValueTo(2, 5);
  // Leaves the callback's capture as the last owner. Without this reset the destructor would wait
  // for the end of the test instead of running inside Update.
  guard.reset();
  tweens.Update(1);  // the first tween ends and its capture is released
  EXPECT_TRUE(fromDestructor.IsActive());
  EXPECT_EQ(tweens.Count(), 1);
  // The pool is intact: new tweens get slots of their own.
  float more = 0;
  Tween next = tweens.To([&] { return more; }, [&](float v) { more = v; }, 1.0f, 1).SetEase(Ease::Linear);
  tweens.Update(0.5f);
  // Both move by their own 0.5. If the release had given one slot out twice, one of the two would
  // be lost.
  EXPECT_EQ(other, 0.5f);
  EXPECT_EQ(more, 0.5f);
  EXPECT_TRUE(fromDestructor.IsActive());
  EXPECT_TRUE(next.IsActive());
  EXPECT_EQ(tweens.Count(), 2);
}

}  // namespace
}  // namespace duvetta
