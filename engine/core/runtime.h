/*
 * The runtime: all run-wide state in one object, and the frame loop.
 *
 * A Runtime owns the object table, the scenes, game time, the routine
 * scheduler, the engine systems (physics, renderer, input, ...) and the
 * class-wide slots of game classes. Creating one makes it current; a test
 * creates a fresh one and every trace of the previous run is gone. Only one
 * runtime is current at a time (main thread only).
 *
 * One frame (Frame):
 *   1. pending Start calls (a scene loaded at the end of the last frame is
 *      started before this frame's input reaches its interface handlers),
 *      systems' BeginFrame (input sampling, pointer handlers), pending Start
 *      calls again (components those handlers made);
 *   2. while a fixed step of game time has accumulated (at most
 *      maxPhysicsStepsPerFrame): PhysicsUpdate of every enabled component,
 *      systems' PhysicsStep (physics step, then trigger and collision
 *      callbacks), routines waiting for the physics step;
 *   3. pending Start calls, Update, routines waiting for the frame or for
 *      seconds or conditions, systems' AfterUpdate (tweens), LateUpdate;
 *   4. systems' LateFrame (constraints, virtual cameras, render, interface);
 *   5. routines waiting for the end of the frame, deferred destroys, a
 *      pending scene load, systems' EndFrame.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/slot_pool.h"
#include "engine/core/time.h"

namespace duvetta {

class Scheduler;

// Slots of the object table. Index 0 stays empty (the null id).
class ObjectTable {
 public:
  ObjectId Add(Object* object);  // takes ownership
  void Free(ObjectId id);        // deletes the object
  Object* Lookup(ObjectId id) const { return slots_.Get(id); }
  size_t LiveCount() const { return size_t(slots_.Alive()); }

 private:
  SlotPool<std::unique_ptr<Object>, ObjectId> slots_{1};
};

// An engine facility that takes part in the frame. Systems run in order of
// Order() within each phase (lower first).
class System {
 public:
  virtual ~System() = default;
  virtual int Order() const { return 0; }
  virtual void BeginFrame() {}
  virtual void PhysicsStep() {}
  virtual void AfterUpdate() {}
  virtual void LateFrame() {}
  virtual void EndFrame() {}
  // The run ends (after every component's OnQuit): flush what must persist.
  virtual void OnQuit() {}
  // The window lost focus, the app goes to the background or the page is hidden: the run
  // may be ended without warning from here on, so flush what must persist.
  virtual void OnFocusLost() {}
  // An object is about to be freed (after its OnDestroy hooks).
  virtual void OnObjectFreed(Object&) {}
};

struct RuntimeOptions {
  uint64_t seed = 0;  // 0: a fixed default seed
  int maxPhysicsStepsPerFrame = 8;
  double fixedDeltaTime = 0.02;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static bool HasCurrent();

  ObjectTable& Objects() { return objects_; }
  SceneList& Scenes() { return *scenes_; }
  TimeState& Clock() { return time_; }
  Scheduler& Routines() { return *scheduler_; }
  RandomSource& Random() { return random_; }
  const RuntimeOptions& Options() const { return options_; }

  // The one instance of T in this run, created on first use (T(Runtime&) or T()).
  // A T derived from System takes part in the frame.
  template <class T>
  T& Get();
  template <class T>
  T* Find() const;

  // Advances one frame by realDeltaSeconds of real time (scaled by the time scale).
  void Frame(double realDeltaSeconds);
  // Headless loops with a fixed frame length (1/60 s by default). Game seconds
  // count real frame time while the time scale is 0, so a paused run ends.
  void RunFrames(int64_t frames, double frameSeconds = 1.0 / 60.0);
  void RunGameSeconds(double seconds, double frameSeconds = 1.0 / 60.0);
  // Calls OnQuit on every live component (once), then each system's OnQuit.
  void Quit();
  // Each system's OnFocusLost (the main loop calls it; the run goes on).
  void FocusLost() { ForEachSystem(&System::OnFocusLost); }
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Lists of components by per-frame hook; the lifecycle keeps them.
  enum UpdateList { kUpdateList, kPhysicsList, kLateList };
  std::vector<Component*>& List(UpdateList which) { return lists_[which]; }
  std::vector<Component*>& PendingStarts() { return pendingStarts_; }
  std::vector<ObjectId>& DestroyQueue() { return destroyQueue_; }
  void QueueTimedDestroy(ObjectId id, double gameTime) { timedDestroys_.push_back({id, gameTime}); }
  void MarkListsDirty() { listsDirty_ = true; }
  // Changes of watched objects so far (see object.h); code that changes what they show
  // in another way (a field written through reflection) counts it with NoteWatchedChange.
  uint64_t WatchedChanges() const { return watchedChanges_; }
  void NoteWatchedChange() { ++watchedChanges_; }

  // Destroys what is queued (end of frame).
  void FlushDestroys();
  void RunPendingStarts();
  void ForEachSystem(void (System::*hook)());

  const std::vector<System*>& Systems() const { return systems_; }

 private:
  struct Entry {
    std::type_index type;
    void* object;
    void (*destroy)(void*);
  };
  void AddSystem(System* system);
  void CallList(UpdateList which, void (Component::*hook)());
  void CompactLists();
  void PhysicsStep();

  RuntimeOptions options_;
  Runtime* previous_ = nullptr;
  ObjectTable objects_;
  TimeState time_;
  RandomSource random_;
  std::unique_ptr<SceneList> scenes_;
  std::unique_ptr<Scheduler> scheduler_;
  std::vector<Entry> entries_;
  std::vector<System*> systems_;
  std::vector<System*> walk_;  // the copy ForEachSystem walks (kept, so a frame allocates nothing)
  bool walking_ = false;
  std::vector<Component*> lists_[3];
  std::vector<Component*> pendingStarts_;
  std::vector<ObjectId> destroyQueue_;
  struct TimedDestroy {
    ObjectId id;
    double due;
  };
  std::vector<TimedDestroy> timedDestroys_;
  double accumulator_ = 0;
  bool listsDirty_ = false;
  uint64_t watchedChanges_ = 0;
  bool quitDone_ = false;
  bool quitRequested_ = false;
};

template <class T>
T* Runtime::Find() const {
  for (const Entry& e : entries_)
    if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.object);
  return nullptr;
}

template <class T>
T& Runtime::Get() {
  if (T* existing = Find<T>()) return *existing;
  T* object;
  if constexpr (std::is_constructible_v<T, Runtime&>)
    object = new T(*this);
  else
    object = new T();
  entries_.push_back({std::type_index(typeid(T)), object, [](void* p) { delete static_cast<T*>(p); }});
  if constexpr (std::is_base_of_v<System, T>) AddSystem(object);
  return *object;
}

}  // namespace duvetta
