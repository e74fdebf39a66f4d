// The parameters of one enemy bot (partner, cat or baby) as a level
// configuration lists them.
//
// Only the plain tuning values are here so far; the attack configuration and
// the derived properties come with the partner behaviour.
#pragma once

#include "engine/core/reflect.h"

namespace duvetta {

struct PartnerParams {
  static void Describe(TypeBuilder<PartnerParams>& t);

  float partnerSizeScale = 1;  // factor on the template's scale
  float partnerMassScale = 1;  // factor on the chain bones' mass
  float partnerHealth = 40;
};

}  // namespace duvetta
