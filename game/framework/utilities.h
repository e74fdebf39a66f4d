// Small shared helpers: an in-place shuffle with one shared generator, the
// values of an enumeration, scene names from the build list, and 2π.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"

namespace duvetta {

struct ListExtention {
  // The shared generator (per run): seeded from the clock on first use, or
  // from the runtime's seed when the run was given one (reproducible runs).
  static RandomSource& rng();

  // Fisher-Yates in place: while n > 1, draw k in [0, n), decrease n, swap k and n.
  // Returns the same list; lists of 0 or 1 entries draw nothing.
  template <class List>
  static List& Shuffle(List& list) {
    return Shuffle(list, rng());
  }
  // The same with another generator (one whose draws must not move the shared one).
  template <class List>
  static List& Shuffle(List& list, RandomSource& random) {
    int n = int(list.size());
    if (n <= 1) return list;
    while (n > 1) {
      int k = random.Range(0, n);
      --n;
      using std::swap;
      swap(list[size_t(k)], list[size_t(n)]);
    }
    return list;
  }
};

struct EnumExtensions {
  // Every value of E in ascending order: 0 to (number of registered names - 1).
  // E's names must be registered with RegisterEnumNames.
  template <class E>
  static std::vector<E> GetEnumValues() {
    std::vector<E> values;
    const std::vector<std::string>* names = EnumNamesSlot<E>();
    if (!names) {
      ReportUnregistered(typeid(E));
      return values;
    }
    for (size_t i = 0; i < names->size(); ++i) values.push_back(E(int(i)));
    return values;
  }

 private:
  static void ReportUnregistered(const std::type_info& type);
};

struct ScenesDropdown {
  // The scene's bare name: the build-list path without folders and without the last extension.
  static std::string GetSceneNameFromIndex(int BuildIndex);
  // Names of the scenes at build indexes 1 to the last (the start scene is left out).
  static std::vector<std::string> GetScenesInBuildSettings();
  // The bare-name rule on a path.
  static std::string SceneNameFromPath(const std::string& path);
};

struct MathHelpers {
  static constexpr float TwoPI = 6.2831855f;
};

}  // namespace duvetta
