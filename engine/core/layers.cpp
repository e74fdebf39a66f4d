// Layer names: a table of the current run.

#include "engine/core/reflect.h"
#include "engine/core/runtime.h"

namespace duvetta {

namespace {

struct LayerNames {
  std::array<std::string, 32> names;
  LayerNames() {
    names[0] = "Default";
    names[2] = "Ignore Raycast";
  }
};

// Outside a run lookups still work, on a fixed table that names only layers 0 and 2.
const std::array<std::string, 32>& Names() {
  static const LayerNames engineDefaults;  // outside a run
  return Runtime::HasCurrent() ? Runtime::Current().Get<LayerNames>().names : engineDefaults.names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold an empty string, so without this check an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int layer = 0; layer < 32; ++layer)
    if (names[size_t(layer)] == name) return layer;
  return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? std::string_view(Names()[size_t(layer)]) : std::string_view();
}

// Unknown names add no bit. With the default table, "Default" and "Ignore Raycast" set bits 0 and
// 2.
LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (std::string_view name : names)
    if (const int layer = NameToLayer(name); layer >= 0) mask.value |= 1u << layer;
  return mask;
}

// Needs a current run. The whole table is replaced, the default names included.
void LayerMask::SetLayerNames(const std::array<std::string, 32>& names) {
  Runtime::Current().Get<LayerNames>().names = names;
}

}  // namespace duvetta
