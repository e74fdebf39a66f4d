// The level's feedback: the spark and star bursts of its pools and the
// feedback object with the camera's impulse source and the win's confetti.
#include "tools/gen_content/content.h"

namespace duvetta::gen {
namespace {

Json Burst(const std::string& name, Json emitter, float lifeTime) {
  return {{"$type", "Template"},
          {"name", name},
          {"components", Json::array({std::move(emitter), {{"$type", "PooledFX"}, {"lifeTime", lifeTime}}})}};
}

// Small hot sparks all round the contact of a blow, gone in a third of a second; saturated,
// so they show on the white sheets.
Json HitTemplate() {
  Json emitter{{"$type", "ParticleEmitter"},
               {"playOnAwake", true},
               {"looping", false},
               {"duration", 0.3f},
               {"burstCount", 16},
               {"startLifetime", 0.36f},
               {"startSpeed", 2.8f},
               {"startSize", 0.15f},
               {"startColors", Json::array({Color3(1, 0.78f, 0.08f), Color3(1, 0.5f, 0.1f), Color3(0.95f, 0.25f, 0.2f)})},
               {"gravityModifier", 0.4f},
               {"spreadAngle", 180},
               {"shapeRadius", 0.03f},
               {"endSize", 0.3f},
               {"fadeOut", true},
               {"texture", "Star"},
               {"startRotationRange", 180},
               {"maxParticles", 16}};
  return Burst("FX_Hit", emitter, 0.4f);
}

// Gold and white stars thrown up over a bot the moment it is freed from the bed.
Json StarsTemplate() {
  Json emitter{{"$type", "ParticleEmitter"},
               {"playOnAwake", true},
               {"looping", false},
               {"duration", 0.9f},
               {"burstCount", 16},
               {"startLifetime", 0.9f},
               {"startSpeed", 2.6f},
               {"startSize", 0.22f},
               {"startColors",
                Json::array({Color3(1, 0.86f, 0.2f), Color3(1, 0.96f, 0.6f), Color3(1, 1, 1), Color3(1, 0.62f, 0.25f)})},
               {"gravityModifier", 0.45f},
               {"spreadAngle", 80},
               {"shapeRadius", 0.1f},
               {"endSize", 0.5f},
               {"fadeOut", true},
               {"texture", "Star"},
               {"startRotationRange", 180},
               {"startSpin", 240},
               {"maxParticles", 16}};
  return Burst("FX_Stars", emitter, 1.0f);
}

// The feedback object: the shake of blows, and over the interface a canvas of its own that
// shows a shower of confetti with the win window.
Json FeedbackTemplate() {
  const Json full = {{"$type", "RectTransform"},
                     {"anchorMin", Json::array({0, 0})},
                     {"anchorMax", Json::array({1, 1})},
                     {"sizeDelta", Json::array({0, 0})}};
  Json shower{{"$type", "UiConfetti"},
              {"count", 110},
              {"spawnTime", 1.4f},
              {"fallSpeed", 620},
              {"pieceSize", Json::array({36, 17})},
              {"sway", 50},
              {"spin", 260},
              {"colors", Json::array({Color3(0.98f, 0.33f, 0.42f), Color3(1, 0.8f, 0.2f), Color3(0.3f, 0.78f, 0.5f),
                                      Color3(0.33f, 0.6f, 0.98f), Color3(0.75f, 0.45f, 0.95f), Color3(1, 0.55f, 0.2f)})}};
  Json canvas{{"id", 2},
              {"name", "Confetti"},
              {"active", false},
              {"components",
               Json::array({full,
                            {{"$type", "Canvas"}, {"renderMode", "ScreenSpaceOverlay"}, {"sortingOrder", 40}},
                            {{"$type", "CanvasScaler"},
                             {"referenceResolution", Json::array({1080, 1920})},
                             {"screenMatchMode", 1}}})},
              {"children", Json::array({Obj("Shower", Vec(0, 0, 0), Json::array({full, shower}))})}};
  return {{"$type", "Template"},
          {"name", "Feedback"},
          {"components", Json::array({{{"$type", "LevelFeedback"}, {"confetti", Ref(2)}},
                                      {{"$type", "ImpulseSource"},
                                       {"attackTime", 0.02f},
                                       {"sustainTime", 0.03f},
                                       {"decayTime", 0.22f},
                                       {"frequency", 14}}})},
          {"children", Json::array({canvas})}};
}

}  // namespace

void WriteFeedback(Writer& writer) {
  writer.Write("effects/FX_Hit.template.json", HitTemplate());
  writer.Write("effects/FX_Stars.template.json", StarsTemplate());
  writer.Write("effects/Feedback.template.json", FeedbackTemplate());
}

}  // namespace duvetta::gen
