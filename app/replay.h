// Recording, replaying and hashing a run of the game (--record, --replay, --verify, --hash-every).
//
// A recording holds what the run was started with (seed, level, level configuration, control,
// debug build, screen size, the save data as it stood), every raw input event with its frame,
// and the state hash every hashSteps physics steps. A replay starts the run the same way from
// the file, with the save data in memory only, and queues each event before its frame; with
// fixed frames of 1/60 s on both sides it plays the same game. The state hash covers the bit
// patterns of every rigid body's position, rotation and velocities, and the rules' progress.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/core/runtime.h"
#include "engine/input/replay.h"
#include "engine/render/renderer.h"

namespace duvetta {

// A 64-bit FNV-1a over the relative paths and bytes of every JSON file under root, in path
// order: what play is made of. (The media differ between the desktop and the page, which has
// Ogg sounds and cut-down fonts, and no longer steer play.)
uint64_t ContentHash(const std::filesystem::path& root);
std::string HexHash(uint64_t hash);

// Every physics step it counts; each hashSteps-th step it takes a checkpoint: prints it (with
// print), keeps it (recording) and compares it with the recorded one (verifying).
class StateHasher final : public System {
 public:
  int Order() const override { return 1000; }  // after the physics step and its callbacks
  void PhysicsStep() override;

  int64_t hashSteps = 0;
  bool print = false;
  std::vector<ReplayCheckpoint> taken;
  const std::vector<ReplayCheckpoint>* expected = nullptr;  // verifying
  std::string replayName;                                   // named in the divergence line
  bool diverged = false;
  int64_t steps = 0;
};

// The whole state now: every body, then the rules' progress.
ReplayCheckpoint TakeCheckpoint(int64_t step);

// Reads FILE and sets the options the run was started with; false with one line of why.
bool LoadReplay(const std::string& path, AppOptions& options, ReplayFile& replay, std::string& why,
                std::vector<std::pair<std::string, std::string>>& prefs, std::string& note);
// The header of a recording of this run (the save data as dumped before the run changed it).
std::string ReplayHeader(const AppOptions& options, const std::vector<std::pair<std::string, std::string>>& prefs);
// Writes the replay to path; false when it could not be written.
bool WriteReplay(const std::string& path, const ReplayFile& replay);
// Puts the dumped save data into the (memory-only) preference store.
void RestorePrefs(const std::vector<std::pair<std::string, std::string>>& prefs);

// What a run records or replays, from its start (Begin) to its end (End).
struct ReplaySession {
  ReplayFile replay;     // the file being replayed
  ReplayFile recording;  // the run being recorded
  StateHasher* hasher = nullptr;
  const AppOptions* options = nullptr;
  bool ended = false;

  // Starts recording (--record) and hashing (--record, --replay, --hash-every).
  void Begin(Runtime& runtime, const AppOptions& options);
  // Writes the recording as it stands (the run goes on recording); false when it cannot be written.
  bool WriteRecording(Runtime& runtime);
  // Once, when the run ends: writes the recording and prints the verification's result line.
  // 1 when the recording cannot be written or the replay diverged.
  int End(Runtime& runtime);
};

// Queues the recorded events of each frame just before it (Input's BeginFrame applies them).
// A watched replay shows the finger's path: the touch's last half second, fading.
class ReplayInput final : public System {
 public:
  int Order() const override { return -200; }  // before Input
  void BeginFrame() override;
  // Draws the finger's path over the picture (a render overlay).
  void DrawTrail(Renderer& renderer) const;
  const std::vector<Input::RecordedEvent>* events = nullptr;
  size_t next = 0;
  static constexpr int kTrailFrames = 30;
  std::vector<Vector2> trail;  // the newest last; a frame without a touch adds none
};

}  // namespace duvetta
