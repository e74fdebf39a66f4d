// The physics settings asset: layer names, the collision matrix and the query
// setting, checked and applied to the run.

#include <algorithm>
#include <array>
#include <charconv>

#include "engine/core/log.h"
#include "engine/physics/components.h"

namespace duvetta {

// Turns the asset's data into the running physics setup. The Describe functions bind each field to
// its name in the asset, and Apply checks the loaded values and hands them to LayerMask and
// Physics. Layer names go in first, because the matrix rows may refer to layers by name. A bad
// entry is logged with its path in the asset and skipped, and the rest still applies.
void LayerCollisions::Describe(TypeBuilder<LayerCollisions>& t) {
  t.Field("layer", &LayerCollisions::layer);
  t.Field("collidesWith", &LayerCollisions::collidesWith);
}

void PhysicsSettings::Describe(TypeBuilder<PhysicsSettings>& t) {
  t.Field("layerNames", &PhysicsSettings::layerNames);
  t.Field("collisionMatrix", &PhysicsSettings::collisionMatrix);
  t.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers);
}

namespace {

// A layer given by name or by number ("11"), or -1.
int ParseLayer(std::string_view text) {
  // A name wins over a number, so a layer that is named "11" is found before the digits are
  // parsed.
  if (const int named = LayerMask::NameToLayer(text); named >= 0) return named;
  int layer = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), layer);
  // The whole text has to be a number in range: "11a" stops early and "32" is too large, so both
  // give -1.
  return error == std::errc() && end == text.data() + text.size() && layer >= 0 && layer < kLayerCount ? layer : -1;
}

}  // namespace

void PhysicsSettings::Apply() const {
  auto error = [this](const std::string& where, const std::string& what, const char* did) {
    Log::Error(AssetPath() + ": " + where + ": " + what + " (" + did + ")");
  };

  std::array<std::string, 32> names;
  for (const auto& [layer, name] : layerNames) {
    const std::string where = "/layerNames/" + std::to_string(layer);
    if (layer < 0 || layer >= kLayerCount) {
      error(where, "layer " + std::to_string(layer) + " is outside 0..31", "left out");
    } else if (name.empty()) {
      // Tested before the duplicate search, because unused slots in names are empty strings and
      // would match.
      error(where, "empty layer name", "the layer has no name");
    } else if (std::find(names.begin(), names.end(), name) != names.end()) {
      error(where, "the name \"" + name + "\" is given to two layers", "left out");
    } else {
      names[size_t(layer)] = name;
    }
  }
  LayerMask::SetLayerNames(names);

  // rows[a] bit b: layer a allows layer b.
  std::array<uint32_t, 32> rows;
  rows.fill(kAllLayers);
  for (size_t i = 0; i < collisionMatrix.size(); ++i) {
    const LayerCollisions& row = collisionMatrix[i];
    const std::string where = "/collisionMatrix/" + std::to_string(i);
    const int layer = ParseLayer(row.layer);
    if (layer < 0) {
      error(where + "/layer", "unknown layer \"" + row.layer + "\"", "row left out");
      continue;
    }
    uint32_t allowed = 0;
    for (size_t k = 0; k < row.collidesWith.size(); ++k) {
      const int other = ParseLayer(row.collidesWith[k]);
      if (other < 0)
        error(where + "/collidesWith/" + std::to_string(k), "unknown layer \"" + row.collidesWith[k] + "\"", "left out");
      else
        allowed |= LayerBit(other);
    }
    // A later row for the same layer replaces the earlier one. An empty row leaves the layer
    // colliding with nothing.
    rows[size_t(layer)] = allowed;
  }
  for (int a = 0; a < kLayerCount; ++a)
    for (int b = a; b < kLayerCount; ++b) {
      // Both sides must agree. If layer 3 lists only 5 and 5 has no row, 3 and 5 collide but 3 and
      // 4 do not.
      const bool collide = (rows[size_t(a)] & LayerBit(b)) && (rows[size_t(b)] & LayerBit(a));
      Physics::IgnoreLayerCollision(a, b, !collide);
    }
  Physics::SetQueriesHitTriggers(queriesHitTriggers);
}

}  // namespace duvetta
