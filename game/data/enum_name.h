// The registered name of an enumeration value, for log lines ("boy", "l_arm");
// the number itself when the value has no registered name.
#pragma once

#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace duvetta {

template <class E>
std::string EnumName(E value) {
  const std::vector<std::string>* names = EnumNamesSlot<E>();
  const size_t index = size_t(value);
  return names && index < names->size() ? (*names)[index] : std::to_string(int(value));
}

}  // namespace duvetta
