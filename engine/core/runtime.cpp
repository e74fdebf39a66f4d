#include "engine/core/runtime.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/detail.h"
#include "engine/core/log.h"

namespace duvetta {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(RuntimeOptions options)
    : options_(options), previous_(g_current), random_(options.seed ? options.seed : 0x5DEECE66Dull) {
  g_current = this;
  time_.fixedDeltaTime = options.fixedDeltaTime;
  Random::SetDefault(&random_);
  scheduler_ = std::make_unique<Scheduler>();
  scenes_ = std::make_unique<SceneList>();
}

// Becomes current again first, so teardown code that calls Current() reaches this runtime. Scenes
// are unloaded while the scheduler and the systems still exist, because destroy hooks may use
// them.
Runtime::~Runtime() {
  g_current = this;
  scenes_->UnloadAll();
  scheduler_->Clear();
  // These are bare pointers to objects owned by entries_, so they are dropped before their targets
  // are deleted.
  systems_.clear();
  // Newest first. If the constructor of T calls Get for U, U is recorded before T, so T is
  // destroyed while U still exists.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) it->destroy(it->object);
  entries_.clear();
  scenes_.reset();
  if (objects_.LiveCount() > 0)
    Log::Warning("runtime shut down with " + std::to_string(objects_.LiveCount()) + " objects still alive");
  Random::SetDefault(nullptr);
  g_current = previous_;
  if (g_current) Random::SetDefault(&g_current->random_);
}

Runtime& Runtime::Current() {
  DUVETTA_ASSERT(g_current, "no runtime: create a duvetta::Runtime first");
  return *g_current;
}

bool Runtime::HasCurrent() { return g_current != nullptr; }

void Runtime::AddSystem(System* system) {
  // upper_bound places a system after those of equal order: with orders 0 and 10 present, a new 0
  // goes between them. Order() is read only on insertion, so the list does not follow a later
  // change.
  auto it = std::upper_bound(systems_.begin(), systems_.end(), system,
                             [](System* a, System* b) { return a->Order() < b->Order(); });
  systems_.insert(it, system);
}

// Walks a copy of the list, so a system made during the walk (on first use) neither moves the
// ones being called nor runs before the next phase.
void Runtime::ForEachSystem(void (System::*hook)()) {
  std::vector<System*> local;
  // A walk started from inside a hook uses its own vector, because refilling walk_ would disturb
  // the outer loop.
  std::vector<System*>& walk = walking_ ? local : walk_;
  walk.assign(systems_.begin(), systems_.end());
  const bool outer = !walking_;
  walking_ = true;
  for (System* s : walk) (s->*hook)();
  if (outer) walking_ = false;
}

void Runtime::RunPendingStarts() {
  // Start may enable further components; those join the same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c) continue;
    // Emptied before RunStart, so a nested call of this function does not start the component
    // again.
    pendingStarts_[i] = nullptr;
    c->MarkStartDequeued();
    if (c->IsLiveForStart()) c->RunStart();
  }
  pendingStarts_.clear();
}

void Runtime::CallList(UpdateList which, void (Component::*hook)()) {
  std::vector<Component*>& list = lists_[which];
  size_t count = list.size();  // components added during the walk run from the next frame
  for (size_t i = 0; i < count; ++i) {
    // Read by index on each turn, as a hook may clear slots or make the vector reallocate.
    Component* c = list[i];
    if (c && c->HasStarted()) (c->*hook)();
  }
}

// Keeps the order and tells each component its new slot: A, null, B becomes A, B, with B told slot
// 1. Must not run during a walk, whose count was taken beforehand.
void Runtime::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (int k = 0; k < 3; ++k) {
    std::vector<Component*>& list = lists_[k];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!list[i]) continue;
      list[i]->SetListSlot(k, int32_t(out));
      list[out++] = list[i];
    }
    list.resize(out);
  }
}

void Runtime::PhysicsStep() {
  time_.inPhysicsStep = true;
  time_.fixedTime += time_.fixedDeltaTime;
  RunPendingStarts();
  // A direct loop: the per-step call is the hottest path of a level.
  std::vector<Component*>& list = lists_[kPhysicsList];
  size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c && c->HasStarted()) c->PhysicsUpdate();
  }
  ForEachSystem(&System::PhysicsStep);
  scheduler_->ResumeFixed();
  time_.inPhysicsStep = false;
  CompactLists();
}

void Runtime::Frame(double realDeltaSeconds) {
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  time_.unscaledDeltaTime = realDeltaSeconds;
  time_.unscaledTime += realDeltaSeconds;
  double dt = std::min(realDeltaSeconds, time_.maximumDeltaTime) * time_.timeScale;
  time_.deltaTime = dt;
  ++time_.frameCount;

  RunPendingStarts();  // a pointer handler must not meet a scene whose Start hooks have not run
  ForEachSystem(&System::BeginFrame);
  RunPendingStarts();

  // Physics steps on the fixed clock; the cap keeps a slow frame from spiralling.
  accumulator_ += dt;
  int steps = 0;
  const double step = time_.fixedDeltaTime;
  while (accumulator_ + 1e-9 >= step && steps < options_.maxPhysicsStepsPerFrame) {
    PhysicsStep();
    accumulator_ -= step;
    ++steps;
  }
  if (steps == options_.maxPhysicsStepsPerFrame && accumulator_ > step) accumulator_ = 0;

  time_.time += dt;
  time_.frameTime = time_.time;
  RunPendingStarts();
  CallList(kUpdateList, &Component::Update);
  scheduler_->ResumeFrame();
  ForEachSystem(&System::AfterUpdate);
  CallList(kLateList, &Component::LateUpdate);
  ForEachSystem(&System::LateFrame);

  scheduler_->ResumeEndOfFrame();
  FlushDestroys();
  if (scenes_->LoadPending()) {
    scenes_->ProcessPendingLoad();
    FlushDestroys();
  }
  ForEachSystem(&System::EndFrame);
  CompactLists();
}

void Runtime::FlushDestroys() {
  if (!timedDestroys_.empty()) {
    double now = time_.time;
    for (size_t i = 0; i < timedDestroys_.size();) {
      if (timedDestroys_[i].due <= now) {
        // Copied and erased before Destroy, since that call may add to timedDestroys_. The index
        // stays put because the next element has moved into this place.
        ObjectId id = timedDestroys_[i].id;
        timedDestroys_.erase(timedDestroys_.begin() + long(i));
        if (Object* o = objects_.Lookup(id)) Destroy(o);
      } else {
        ++i;
      }
    }
  }
  // OnDestroy hooks may queue more; those go in the same flush.
  while (!destroyQueue_.empty()) {
    // Hooks append to destroyQueue_, which would invalidate a loop over it, so each round walks a
    // swapped-out batch. Ids are looked up because an earlier destroy may have removed the object.
    std::vector<ObjectId> queue;
    queue.swap(destroyQueue_);
    for (ObjectId id : queue)
      if (Object* o = objects_.Lookup(id)) DestroyNow(*o);
  }
}

void Runtime::RunFrames(int64_t frames, double frameSeconds) {
  for (int64_t i = 0; i < frames && !quitRequested_; ++i) Frame(frameSeconds);
}

void Runtime::RunGameSeconds(double seconds, double frameSeconds) {
  // Game seconds; while the game is paused (time scale 0) real frame time
  // counts instead, so a paused run still ends.
  double progress = 0;
  // The tolerance avoids an extra frame when the sum of frame times ends just below the target. At
  // time scale 0.5, one game second in frames of 1/60 s takes 120 frames.
  while (progress < seconds - 1e-9 && !quitRequested_) {
    Frame(frameSeconds);
    progress += time_.timeScale > 0 ? time_.deltaTime : time_.unscaledDeltaTime;
  }
}

void Runtime::Quit() {
  if (quitDone_) return;
  quitDone_ = true;
  std::vector<ObjectId> live;
  for (Scene* scene : scenes_->RunningScenes())
    for (Transform* root : scene->Roots()) {
      std::vector<Component*> comps;
      root->GetGameObject().GetComponentsInChildren<Component>(comps, true);
      for (Component* c : comps)
        if (c->IsAwake()) live.push_back(c->Id());
    }
  for (ObjectId id : live)
    if (auto* c = static_cast<Component*>(objects_.Lookup(id))) c->OnQuit();
  ForEachSystem(&System::OnQuit);
}

}  // namespace duvetta
