// Internal to engine/core: the routine scheduler and the lifecycle entry
// points that scenes and the runtime call. Not part of the public API.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/routine.h"

namespace duvetta {

class Scene;

// Runs the enable hooks of a freshly built scene, root by root.
void ActivateSceneObjects(Scene& scene);
// Destroys a game object or component at once (hooks, then free).
void DestroyNow(Object& object);
// Creates an object at the root of a given scene (the loaders' entry point).
GameObject* CreateGameObjectIn(Scene& scene, std::string name);

class Scheduler {
 public:
  ~Scheduler();
  RoutineHandle Start(ObjectId host, Routine::HandleType handle, uint32_t parentEntry);
  void Stop(RoutineHandle handle);
  void StopHost(ObjectId host);
  void SetWait(Routine::HandleType h, WaitKind kind, double value, std::function<bool()> predicate);
  bool IsRunning(RoutineHandle handle) const;
  // Starts a nested routine for the caller; true when the caller must suspend.
  bool StartChild(Routine::HandleType caller, Routine::HandleType child);

  void ResumeFixed();
  void ResumeFrame();
  void ResumeEndOfFrame();
  void Clear();
  size_t LiveCount() const { return live_; }

 private:
  struct Entry {
    Routine::HandleType handle;
    ObjectId host;
    uint32_t serial = 0;
    uint32_t parent = 0;  // entry index + 1
    WaitKind kind = WaitKind::None;
    bool killed = false;
    bool running = false;
    double due = 0;
    int64_t frameSet = 0;
    uint64_t passSet = 0;
    std::function<bool()> predicate;
  };
  void Resume(uint32_t index);
  void Finish(uint32_t index);
  void Kill(uint32_t index);
  void Compact();
  template <class Ready>
  void Pass(Ready ready);

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;  // entry indexes in start order
  uint32_t nextSerial_ = 1;
  uint64_t pass_ = 1;
  int passDepth_ = 0;
  size_t live_ = 0;
};

}  // namespace duvetta
