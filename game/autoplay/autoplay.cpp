#include "game/autoplay/autoplay.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/components.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/characters/character.h"
#include "game/characters/limbs.h"
#include "game/control/player_movement.h"
#include "game/control/player_movement_joystick.h"
#include "game/data/save_manager.h"
#include "game/environment/level_bed.h"
#include "game/framework/event_bus.h"
#include "game/level/level_manager.h"
#include "game/level/loader.h"
#include "game/rules/clean_bed_rules.h"
#include "game/rules/reach_xpos_rules.h"
#include "game/rules/time_level_rules.h"

namespace duvetta {

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kFinger = 7;             // the bot's pointer id
constexpr int kHoldFrames = 8;         // frames the finger rests at the end of a drag
constexpr float kFingerSpeed = 7;      // m/s over the bed: a drag takes at least its length at this pace
constexpr float kStrayShare = 0.6f;    // hips farther from the middle than this share of the bed: drag them back
constexpr float kPushBeyond = 1.5f;    // how far past a partner (away from the middle) a drag aims
constexpr float kObjectBeyond = 0.6f;  // things on the bed are light: a shorter push,
constexpr float kObjectEdge = 0.85f;   // and the finger stays this share of the bed from its middle
constexpr float kHomeShare = 0.4f;     // on a time level the hips go back sooner
constexpr float kTooClose = 0.9f;      // on a time level a partner's hips this near get a shove

// A person's finger, as measured on phones: reaction before each new press, aim, drag speed.
constexpr int kReactionFramesMin = 15, kReactionFramesMax = 25;   // 250 to 400 ms (upper end excluded)
constexpr float kAimErrorShare = 0.02f;                           // of the screen's width, one sigma
constexpr float kDragSpeedMin = 0.3f, kDragSpeedMax = 1.5f;       // screen heights a second
constexpr int kHumanHoldFramesMin = 3, kHumanHoldFramesMax = 12;  // the rest at the end of a drag

// Counts the run's physics steps.
struct StepCounter final : System {
  int64_t steps = 0;
  void PhysicsStep() override { ++steps; }
};

Vector2 Xz(Vector3 v) { return {v.x, v.z}; }

// The player's movement component, or null (never throws).
PlayerMovementBase* PlayerMovement() { return PlayerMovementBase::_instance().Get(); }

// The middle of the bed's mattress and its half size in x and z.
bool BedArea(Vector3& middle, Vector2& halfSize) {
  LevelBed* bed = FindObjectOfType<LevelBed>();
  if (!bed) return false;
  middle = bed->GetTransform().Position();
  halfSize = {1, 1};
  static std::vector<Collider*> colliders;  // kept between calls: the bot allocates nothing in play
  colliders.clear();
  bed->GetGameObject().GetComponentsInChildren(colliders);
  for (Collider* c : colliders) {
    if (c->IsTrigger()) continue;
    const Aabb box = c->Bounds();
    middle = (box.min + box.max) * 0.5f;
    middle.y = box.max.y;
    halfSize = {(box.max.x - box.min.x) * 0.5f, (box.max.z - box.min.z) * 0.5f};
    break;
  }
  return true;
}

// The limb chain of `chains` with the bone nearest to `at` in the horizontal plane (chains
// without bones, which damaged content can hold, are passed over).
LimbsChain* NearestChain(const std::vector<LimbsChain*>& chains, Vector3 at) {
  LimbsChain* best = nullptr;
  float bestDistance = 0;
  for (LimbsChain* c : chains) {
    if (c->chain.empty()) continue;
    const float d = c->GetSqrDistToClosestBoneInXZPlane(Xz(at));
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

LimbsChain* ChainOfType(const std::vector<LimbsChain*>& chains, eBonesChain type) {
  for (LimbsChain* c : chains)
    if (c->chainType == type) return c;
  return nullptr;
}

// The on-screen stick while it is shown, or null.
Joystick* ShownStick() {
  Joystick* stick = FindObjectOfType<Joystick>();
  return stick && stick->IsActiveAndEnabled() && stick->GetComponent<RectTransform>() ? stick : nullptr;
}

}  // namespace

std::string FormatAutoplayResult(const AutoplayResult& r) {
  char line[256];
  std::snprintf(line, sizeof line, "level %d %s %s %.2f s %lld steps %.0f ms", r.level, r.ruleKind.c_str(),
                r.result.c_str(), r.gameSeconds, static_cast<long long>(r.physicsSteps), r.wallMilliseconds);
  return line;
}

bool AutoplayBot::ScreenPointOf(Vector3 world, Vector2& screen) {
  Camera* camera = Camera::Main();
  if (!camera) return false;
  const Vector3 p = camera->WorldToScreenPoint(world);
  if (p.z <= 0) return false;
  screen = {p.x, p.y};
  return true;
}

Vector2 AutoplayBot::ClampToScreen(Vector2 p) const {
  const Vector2 size = Input::ScreenSize();
  return {Math::Clamp(p.x, 1.0f, size.x - 1), Math::Clamp(p.y, 1.0f, size.y - 1)};
}

Vector2 AutoplayBot::Aim(Vector2 p) {
  // The sum of three uniform draws in [-1, 1] is close to a normal draw of sigma 1.
  auto normal = [this] { return random_.Range(-1.0f, 1.0f) + random_.Range(-1.0f, 1.0f) + random_.Range(-1.0f, 1.0f); };
  const float sigma = kAimErrorShare * Input::ScreenSize().x;
  const float dx = normal() * sigma;
  const float dy = normal() * sigma;
  return ClampToScreen({p.x + dx, p.y + dy});
}

int AutoplayBot::HumanDragFrames(float pixels) {
  const float speed = random_.Range(kDragSpeedMin, kDragSpeedMax) * Input::ScreenSize().y;
  return std::max(1, int(std::ceil(pixels / speed / kFrameSeconds)));
}

void AutoplayBot::PushOff(Vector3 at, float beyond, float edge, Vector3 middle, Vector2 half, Move& move) {
  PlayerMovementBase* movement = PlayerMovement();
  Vector2 out = (Xz(at) - Xz(middle)).Normalized();
  if (out == Vector2{}) out = {random_.Range(0, 2) == 0 ? -1.0f : 1.0f, 0};
  // Aim past it, but no farther than the bed's edge: the finger pushes, it does not jump off.
  const Vector2 reach = half * edge;
  move.target = {Math::Clamp(at.x + out.x * beyond, middle.x - reach.x, middle.x + reach.x), middle.y,
                 Math::Clamp(at.z + out.y * beyond, middle.z - reach.y, middle.z + reach.y)};
  // Mostly the limb nearest to it, sometimes any limb.
  if (random_.Value() < 0.7f) move.chain = NearestChain(movement->AffectedChains(), at);
}

bool AutoplayBot::ChooseMove(Move& move) {
  PlayerMovementBase* movement = PlayerMovement();
  Vector3 middle;
  Vector2 half;
  if (!movement || !movement->PlayerHips() || movement->AffectedChains().empty() || !BedArea(middle, half))
    return false;
  const std::vector<LimbsChain*>& chains = movement->AffectedChains();
  const Vector3 hips = movement->PlayerHips()->Position();
  const Vector2 offset = Xz(hips) - Xz(middle);
  LevelManager* manager = LevelManager::Instance();
  BaseLevelRules* rule = manager ? manager->LevelRules() : nullptr;
  const BaseLevelProgressInfo* progress = manager ? manager->GetLevelProgressInfo() : nullptr;
  const bool running = progress && progress->GetLevelInProgress();
  auto strayed = [&](float share) { return std::abs(offset.x) > half.x * share || std::abs(offset.y) > half.y * share; };
  // Back to the middle, by the hips (the joystick has no hips chain: its nearest limb then).
  auto home = [&] {
    move.chain = ChainOfType(chains, eBonesChain::hips);
    if (!move.chain) move.chain = NearestChain(chains, middle);
    move.target = middle;
  };

  move = {};
  if (auto* reach = dynamic_cast<ReachXPosRules*>(rule); reach && reach->targetTransfrom) {
    // The hips lead: the finger goes a little past the star.
    const Vector3 star = reach->targetTransfrom->Position();
    const Vector2 way = (Xz(star) - Xz(hips)).Normalized();
    move.chain = ChainOfType(chains, eBonesChain::hips);
    if (!move.chain) move.chain = NearestChain(chains, star);
    move.target = {star.x + way.x * 0.15f, middle.y, star.z + way.y * 0.15f};
  } else if (strayed(dynamic_cast<TimeLevelRules*>(rule) ? kHomeShare : kStrayShare)) {
    home();
  } else if (auto* clean = dynamic_cast<CleanBedFromObjectRules*>(rule)) {
    if (ObjectOnBedToClean* object = clean->NearestObjectOnBed(hips))
      PushOff(object->GetTransform().Position(), kObjectBeyond, kObjectEdge, middle, half, move);
    else
      home();
  } else if (dynamic_cast<TimeLevelRules*>(rule)) {
    // Hold out: a shove at a partner that comes close, otherwise keep still once the clock runs.
    Character* partner = Character::NearestPartner(hips);
    const bool close = partner && (Xz(partner->HipsBone()->GetTransform().Position()) - Xz(hips)).Magnitude() < kTooClose;
    if (close && random_.Value() < 0.6f)
      PushOff(partner->HipsBone()->GetTransform().Position(), kPushBeyond, 1, middle, half, move);
    else if (running)
      return false;
    else
      home();  // the first move starts the clock
  } else if (Character* partner = Character::NearestPartner(hips)) {
    PushOff(partner->HipsBone()->GetTransform().Position(), kPushBeyond, 1, middle, half, move);
  } else {
    home();
  }
  if (!move.chain) move.chain = chains[size_t(random_.Range(0, int(chains.size())))];
  return !move.chain->chain.empty();
}

bool AutoplayBot::PlanDrag() {
  Move move;
  if (!ChooseMove(move)) return false;
  const CharacterBone& bone = move.chain->chain[size_t(random_.Range(0, int(move.chain->chain.size())))];
  Vector2 from, to;
  if (!ScreenPointOf(bone.position(), from) || !ScreenPointOf(move.target, to)) return false;
  if (pace_ == AutoplayPace::Human) {
    from_ = Aim(from);
    to_ = Aim(to);
    dragFrames_ = HumanDragFrames((to_ - from_).Magnitude());
    holdFrames_ = random_.Range(kHumanHoldFramesMin, kHumanHoldFramesMax);
    return true;
  }
  from_ = ClampToScreen(from);
  to_ = ClampToScreen(to);
  // One drag at a hand's pace: a pull far ahead of the limb flings the whole body.
  const float length = (Xz(move.target) - Xz(bone.position())).Magnitude();
  dragFrames_ = std::max(int(std::ceil(length / kFingerSpeed / kFrameSeconds)), random_.Range(6, 16));
  holdFrames_ = kHoldFrames;
  return true;
}

bool AutoplayBot::PlanStick() {
  PlayerMovementBase* movement = PlayerMovement();
  Joystick* stick = ShownStick();
  if (!stick) {
    // Before the stick shows (the level has not started): a finger held on the player starts it.
    Vector2 hips;
    if (!movement || !movement->PlayerHips() || !ScreenPointOf(movement->PlayerHips()->Position(), hips)) return false;
    from_ = to_ = pace_ == AutoplayPace::Human ? Aim(hips) : ClampToScreen(hips);
    dragFrames_ = 1;
    holdFrames_ = random_.Range(10, 20);
    return true;
  }
  Move move;
  if (!ChooseMove(move)) return false;
  // The stick's x is world x, its y world z: push it the way from the hips to the target.
  const Vector2 way = (Xz(move.target) - Xz(movement->PlayerHips()->Position())).Normalized();
  if (way == Vector2{}) return false;
  Vector2 corners[4];  // lower-left, upper-left, upper-right, lower-right
  stick->GetComponent<RectTransform>()->ScreenCorners(corners);
  const Vector2 centre = (corners[0] + corners[2]) * 0.5f;
  const Vector2 right = (corners[3] - corners[0]) * 0.5f, up = (corners[1] - corners[0]) * 0.5f;
  const float reach = random_.Range(0.7f, 1.0f);
  from_ = centre;
  to_ = centre + (right * way.x + up * way.y) * reach;
  if (pace_ == AutoplayPace::Human) {
    from_ = Aim(centre);
    to_ = Aim(to_);
    dragFrames_ = HumanDragFrames((to_ - from_).Magnitude());
  } else {
    dragFrames_ = random_.Range(4, 8);
  }
  holdFrames_ = random_.Range(15, 50);
  return true;
}

void AutoplayBot::Think() {
  ++frame_;
  switch (phase_) {
    case Phase::Idle:
      if (!(dynamic_cast<PlayerMovementJoystick*>(PlayerMovement()) ? PlanStick() : PlanDrag())) return;
      Input::PointerDown(kFinger, from_);
      down_ = true;
      phase_ = Phase::Dragging;
      frame_ = 0;
      break;
    case Phase::Dragging:
      // Out to the end point, then rest there (on the stick: held for several impulses).
      if (frame_ <= dragFrames_)
        Input::PointerMove(kFinger, Vector2::Lerp(from_, to_, float(frame_) / float(dragFrames_)));
      if (frame_ > dragFrames_ + holdFrames_) {
        Release();
        phase_ = Phase::Waiting;
        frame_ = pace_ == AutoplayPace::Human ? -random_.Range(kReactionFramesMin, kReactionFramesMax)
                                              : -random_.Range(4, 16);
      }
      break;
    case Phase::Waiting:
      if (frame_ >= 0) phase_ = Phase::Idle;
      break;
  }
}

void AutoplayBot::Release() {
  if (!down_) return;
  Input::PointerUp(kFinger, to_);
  down_ = false;
}

std::vector<AutoplayResult> RunAutoplay(Runtime& runtime, const AutoplayOptions& options,
                                        const std::function<void(const AutoplayResult&)>& report) {
  std::vector<AutoplayResult> results;
  StepCounter& counter = runtime.Get<StepCounter>();
  // Counted in 64 bits: a last level of INT_MAX must end the loop, not wrap it round.
  for (int64_t next = options.firstLevel; next <= options.lastLevel; ++next) {
    const int level = int(next);
    // Each level's finger has its own sequence, so a level plays alike whatever came before it.
    AutoplayBot bot(options.seed * 1000003u + uint64_t(level), options.pace);
    // Start the level as if the save record held its number.
    SaveManager::savedData().LevelForPlayer = level;
    SaveManager::Save();
    LevelManager::SetLevelRestartedState(false);
    const ObjectId previous = LevelManager::sInstance().Id();
    if (level == options.firstLevel && !Loader::sInstance())
      runtime.Scenes().LoadSceneNow(0);
    else if (Loader* loader = Loader::Instance())
      loader->LoadNextLevel();
    for (int i = 0; i < 30 && (!LevelManager::Instance() || LevelManager::sInstance().Id() == previous); ++i)
      runtime.Frame(kFrameSeconds);

    AutoplayResult r;
    r.level = level;
    LevelManager* manager = LevelManager::Instance();
    const BaseLevelRules* rule = manager ? manager->LevelRules() : nullptr;
    const TypeInfo* kind = rule ? TypeRegistry::TypeOfComponent(*rule) : nullptr;
    r.ruleKind = kind ? kind->name : "none";

    std::string outcome;
    int listener = 0;
    EventisObjectExtension::Subscribe(&listener, EventID::LEVEL_DONE, [&] {
      if (outcome.empty()) outcome = "won";
    });
    EventisObjectExtension::Subscribe(&listener, EventID::LEVEL_FAIL, [&] {
      if (outcome.empty()) outcome = "lost";
    });
    const double start = Time::PreciseNow();
    const int64_t steps = counter.steps;
    const auto wall = std::chrono::steady_clock::now();
    const int64_t frames = std::llround(options.levelSeconds / kFrameSeconds);
    for (int64_t frame = 0; outcome.empty() && manager && frame < frames && !runtime.QuitRequested(); ++frame) {
      bot.Think();
      runtime.Frame(kFrameSeconds);
    }
    bot.Release();
    EventisObjectExtension::Unsubscribe(&listener, EventID::LEVEL_DONE);
    EventisObjectExtension::Unsubscribe(&listener, EventID::LEVEL_FAIL);
    r.result = outcome.empty() ? "timeout" : outcome;
    r.gameSeconds = Time::PreciseNow() - start;
    r.physicsSteps = counter.steps - steps;
    r.wallMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    results.push_back(r);
    if (report) report(r);
  }
  return results;
}

}  // namespace duvetta
