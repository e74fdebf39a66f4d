#include "engine/core/reflect.h"
#include "game/characters/character_type.h"
#include "game/characters/characters_controller.h"
#include "game/characters/partner_params.h"

namespace duvetta {

void PartnerParams::Describe(TypeBuilder<PartnerParams>& t) {
  t.Field("partnerSizeScale", &PartnerParams::partnerSizeScale);
  t.Field("partnerMassScale", &PartnerParams::partnerMassScale);
  t.Field("partnerHealth", &PartnerParams::partnerHealth);
}

void CharactersController::SetupCharacters(BaseLevelConfig*) {}

[[maybe_unused]] static const bool kCharacterTypeNames =
    RegisterEnumNames<eCharacterType>({"none", "boy", "girl", "forVideos"});
DUVETTA_REGISTER(PartnerParams, void, "_Scripts.Characters.PartnerParams");
DUVETTA_REGISTER_PLAIN(CharactersController, Component, "_Scripts.Characters.CharactersController");

}  // namespace duvetta
