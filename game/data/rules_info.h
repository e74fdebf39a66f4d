// The authored parameter records of a level's rule and modifiers.
//
// A level configuration holds one RulesInfoBase kind; it lists the level's
// modifier templates and, index for index, one RuleModifierInfoBase kind per
// template. The records are plain data (stored polymorphically with Poly<>);
// the game reads them when the level is created. OnModifiersChanged and
// CreateNewClearObjectsAmountElement keep them consistent while a level is
// edited (the content tool runs them); constructing a clean-the-bed or props
// record normalises its amounts at once.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/data/partner_params.h"

namespace duvetta {

class RuleModifierBase;

// Size class of the objects lying on the bed (stored as integer).
enum class eCleanObjectSize : int { small = 0, medium = 1, large = 2 };

// A level asks for at most this many objects of one size (each one a body on the bed), in at
// most this many amount entries (one per size is kept); the loader reads no more.
inline constexpr int kMaxObjectsOfASize = 32;
inline constexpr size_t kMaxAmountEntries = 8;

struct CleanObjectsOnLevelAmount {
  static void Describe(TypeBuilder<CleanObjectsOnLevelAmount>& t);
  CleanObjectsOnLevelAmount() = default;
  CleanObjectsOnLevelAmount(eCleanObjectSize size_, int amount_) : size(size_), amount(amount_) {}
  bool operator==(const CleanObjectsOnLevelAmount&) const = default;

  eCleanObjectSize size = eCleanObjectSize::small;
  int amount = 0;
};

// Keeps the first entry of each size (its `size` field), in order of first
// occurrence, then appends make(size numbered by the list's length) until there
// is one entry per size.
template <class Entry, class Make>
void KeepFirstOfEachSize(std::vector<Entry>& entries, Make make) {
  std::vector<Entry> firstOfEach;
  for (Entry& entry : entries) {
    bool seen = false;
    for (const Entry& kept : firstOfEach) seen = seen || kept.size == entry.size;
    if (!seen) firstOfEach.push_back(std::move(entry));
  }
  while (firstOfEach.size() < 3) firstOfEach.push_back(make(eCleanObjectSize(int(firstOfEach.size()))));
  entries = std::move(firstOfEach);
}

// The amounts with KeepFirstOfEachSize; the appended entries have amount 0.
void NormaliseObjectAmounts(std::vector<CleanObjectsOnLevelAmount>& objectAmounts);

class RuleModifierInfoBase {
 public:
  virtual ~RuleModifierInfoBase() = default;
};

class RulesInfoBase {
 public:
  static void Describe(TypeBuilder<RulesInfoBase>& t);
  virtual ~RulesInfoBase() = default;

  // Brings RuleModifiersInfo in step with RuleModifiers: one slot per template, a
  // record kept where its exact kind is the template's modifierInfoType, else a
  // fresh default record of that kind.
  void OnModifiersChanged();
  // True when at least one modifier template is listed.
  bool HaveAnyModifier() const { return !RuleModifiers.empty(); }

  const std::vector<Handle<RuleModifierBase>>& GetAllowedModifiers() const { return _allowedRuleModifiers; }
  void SetAllowedRuleModifiers(std::vector<Handle<RuleModifierBase>> allowedModifiers) {
    _allowedRuleModifiers = std::move(allowedModifiers);
  }
  std::vector<Handle<RuleModifierBase>>& allowedRuleModifiers() { return _allowedRuleModifiers; }

  std::vector<Handle<RuleModifierBase>> RuleModifiers;  // modifier templates, in creation and update order
  std::vector<Poly<RuleModifierInfoBase>> RuleModifiersInfo;

 private:
  // The modifiers the level's game mode allows (filled while editing; not stored).
  std::vector<Handle<RuleModifierBase>> _allowedRuleModifiers;
};

// --- rule parameter kinds ------------------------------------------------------

class ThrowPartnersRuleInfo : public RulesInfoBase {};

class TimeRuleInfo : public RulesInfoBase {
 public:
  static void Describe(TypeBuilder<TimeRuleInfo>& t);
  float levelDuration = 30;  // seconds the player must hold out
};

class ReachXPosRuleInfo : public RulesInfoBase {
 public:
  static void Describe(TypeBuilder<ReachXPosRuleInfo>& t);
  float xPosToReach = 0;       // world x of the target
  float gapToPosToWin = 0.1f;  // horizontal distance that counts as arrived
  Handle<GameObject> targetPrefab;
};

class CleanBedFromObjectsRuleInfo : public RulesInfoBase {
 public:
  static void Describe(TypeBuilder<CleanBedFromObjectsRuleInfo>& t);
  CleanBedFromObjectsRuleInfo() { CreateNewClearObjectsAmountElement(); }
  void CreateNewClearObjectsAmountElement() { NormaliseObjectAmounts(objectAmounts); }

  std::vector<CleanObjectsOnLevelAmount> objectAmounts;
  float objectsMassScale = 1;  // at least 0.01 in the editor
};

// --- modifier parameter kinds -----------------------------------------------------

class BedGettingSmallerRuleInfo : public RuleModifierInfoBase {
 public:
  static void Describe(TypeBuilder<BedGettingSmallerRuleInfo>& t);
  float minBedScale = 0.5f;  // bed width factor at full progress, 0 to 1
};

class PartnersJumpsToBedRuleInfo : public RuleModifierInfoBase {
 public:
  static void Describe(TypeBuilder<PartnersJumpsToBedRuleInfo>& t);
  float spawnDistance = 3;
  float spawnY = 0;
  float targetY = 1;
  float targetRandomness = 0.5f;
  float jumpForce = 1;
  Vector2 waitBeforeJumpRange{2, 4};   // seconds (min, max)
  float jumpDuration = 2;              // seconds
  PartnerParams jumpingPartnerConfig;  // how each jumping partner is set up
};

class PropsOnBedRuleInfo : public RuleModifierInfoBase {
 public:
  static void Describe(TypeBuilder<PropsOnBedRuleInfo>& t);
  PropsOnBedRuleInfo() { CreateNewClearObjectsAmountElement(); }
  void CreateNewClearObjectsAmountElement() { NormaliseObjectAmounts(objectAmounts); }

  std::vector<CleanObjectsOnLevelAmount> objectAmounts;
  float objectsMassScale = 1;  // at least 0.01 in the editor
};

}  // namespace duvetta
