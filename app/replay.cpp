/*
 * Makes a run repeatable: records its input events and state hashes to a file, and plays such a
 * file back. LoadReplay and RestorePrefs come first and set the options and save data as they
 * were; Begin then installs the recorder and sets up the StateHasher from the loaded replay.
 * During the run PhysicsStep takes checkpoints and ReplayInput feeds the recorded events by frame
 * number. End writes the file or gives the verdict, both from the hasher's list of taken
 * checkpoints.
 */
#include "app/replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/physics/components.h"
#include "engine/prefs/run_prefs.h"
#include "game/data/level_rules.h"
#include "game/level/level_manager.h"

#ifndef DUVETTA_BUILD_ID
#define DUVETTA_BUILD_ID "unknown"
#endif

namespace duvetta {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a: xor in a byte, then multiply. h carries over from call to call, so the order of the
// calls is part of the result.
void Mix(uint64_t& h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * kFnvPrime;
}
// Feeds the lowest byte first whatever the machine's byte order, so hashes recorded on one
// platform compare on another: 0x0102 goes in as 02, 01 and six zeros.
void Mix(uint64_t& h, uint64_t v) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(v >> (8 * i));
  Mix(h, bytes, 8);
}

// The rules' progress: whether a level runs, its linear progress (bits) and the clock's label.
uint64_t RulesHash() {
  uint64_t h = kFnvOffset;
  LevelManager* manager = LevelManager::Instance();
  const BaseLevelProgressInfo* info = manager ? manager->GetLevelProgressInfo() : nullptr;
  Mix(h, info ? 1 : 0);
  if (!info) return h;
  // The float's bits are hashed rather than a rounded value, so the smallest difference in
  // progress shows.
  const float progress = info->GetLinearProgress();
  uint32_t bits;
  std::memcpy(&bits, &progress, sizeof bits);
  Mix(h, info->GetLevelInProgress() ? 1 : 0);
  Mix(h, bits);
  if (const auto* time = dynamic_cast<const TimeLevelProgressInfo*>(info))
    Mix(h, time->progressSeconds.data(), time->progressSeconds.size());
  return h;
}

const char* ControlName(AppOptions::Control c) {
  return c == AppOptions::Control::Swipes ? "swipes" : c == AppOptions::Control::Joystick ? "joystick" : "as-set";
}

std::string SecondsText(int64_t step) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(step) * Runtime::Current().Clock().fixedDeltaTime);
  return text;
}

// 16 bits of a 64-bit hash (what a checkpoint keeps of each body and of the rules).
uint16_t Fold16(uint64_t h) { return uint16_t(h ^ (h >> 16) ^ (h >> 32) ^ (h >> 48)); }

}  // namespace

std::string HexHash(uint64_t hash) {
  // 16 hex digits and the closing zero. Leading zeros are kept, 255 giving 00000000000000ff, so
  // hashes have one width and LoadReplay can compare them as text.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

// Hashes the names and bytes of the .json files under root. A folder that cannot be opened yields
// no files and so the bare kFnvOffset, without an error.
uint64_t ContentHash(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  // A directory iterator's order is unspecified, and the hash depends on the order of the files.
  std::sort(files.begin(), files.end());
  uint64_t h = kFnvOffset;
  std::vector<char> bytes;
  for (const std::filesystem::path& file : files) {
    // Names are relative to root and use forward slashes, so neither the folder's location nor the
    // platform's separator changes the hash.
    const std::string name = file.lexically_relative(root).generic_string();
    Mix(h, name.data(), name.size() + 1);
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Mix(h, bytes.data(), bytes.size());
    Mix(h, bytes.size());
  }
  return h;
}

// c.hash covers the full body hashes in their order and then the rules; the 16-bit folds are kept
// beside it to name what differs.
ReplayCheckpoint TakeCheckpoint(int64_t step) {
  ReplayCheckpoint c;
  c.step = step;
  uint64_t h = kFnvOffset;
  for (const Physics::BodyState& body : Physics::BodyStates()) {
    Mix(h, body.hash);
    c.bodies.push_back(Fold16(body.hash));
  }
  const uint64_t rules = RulesHash();
  Mix(h, rules);
  c.rules = Fold16(rules);
  c.hash = h;
  return c;
}

void StateHasher::PhysicsStep() {
  ++steps;
  // With hashSteps 50, checkpoints fall on steps 50, 100 and so on. Testing for 0 first keeps the
  // remainder from dividing by zero.
  if (hashSteps <= 0 || steps % hashSteps != 0) return;
  ReplayCheckpoint c = TakeCheckpoint(steps);
  if (print) {
    std::printf("hash %s %s\n", SecondsText(steps).c_str(), HexHash(c.hash).c_str());
    std::fflush(stdout);
  }
  if (expected && !diverged) {
    // The nth checkpoint taken is compared with the nth recorded one, so c must join the taken
    // list after this comparison and not before.
    const size_t index = taken.size();
    if (index >= expected->size()) {
      std::printf("replay %s diverges at %s s: the recording ends before it\n", replayName.c_str(),
                  SecondsText(steps).c_str());
      diverged = true;
    } else if (const ReplayCheckpoint& want = (*expected)[index]; want.hash != c.hash || want.step != c.step) {
      std::string what;
      // Compares the part both lists share. The names are read afresh but within the same step, so
      // index b still means the same body.
      for (size_t b = 0; b < std::min(want.bodies.size(), c.bodies.size()) && what.empty(); ++b)
        if (want.bodies[b] != c.bodies[b]) what = "body " + Physics::BodyStates()[b].name;
      if (what.empty() && want.bodies.size() != c.bodies.size())
        what = std::to_string(c.bodies.size()) + " bodies, the recording " + std::to_string(want.bodies.size());
      if (what.empty() && want.rules != c.rules) what = "the rules' progress";
      // Folds of 16 bits can agree where the full hashes differ, or the step numbers alone may
      // differ; then no single culprit can be named.
      if (what.empty()) what = "the state";
      std::printf("replay %s diverges at %s s: first at %s (hash %s, recorded %s)\n", replayName.c_str(),
                  SecondsText(steps).c_str(), what.c_str(), HexHash(c.hash).c_str(), HexHash(want.hash).c_str());
      diverged = true;
    }
    std::fflush(stdout);
    if (diverged) Runtime::Current().RequestQuit();  // the rest of the run says nothing more
  }
  taken.push_back(std::move(c));
}

void ReplayInput::BeginFrame() {
  // next moves on with each event, so none is played twice. The loop stops at the first event of a
  // later frame, which relies on the list being in frame order; the <= lets events of skipped
  // frames catch up.
  const int64_t frame = Runtime::Current().Clock().frameCount;
  while (events && next < events->size() && (*events)[next].frame <= frame) Input::Replay((*events)[next++]);
  // The touch as the last frame left it.
  if (Input::TouchCount() > 0)
    trail.push_back(Input::GetTouch(0).position);
  else if (!trail.empty())
    trail.erase(trail.begin());
  if (trail.size() > size_t(kTrailFrames)) trail.erase(trail.begin());
}

void ReplayInput::DrawTrail(Renderer& renderer) const {
  const Vector2 screen = Input::ScreenSize();
  if (screen.x <= 0 || screen.y <= 0) return;
  const float sx = float(renderer.TargetWidth()) / screen.x, sy = float(renderer.TargetHeight()) / screen.y;
  for (size_t i = 0; i < trail.size(); ++i) {
    // Four points get ages 0.25, 0.5, 0.75 and 1; the newest is then 16 screen units wide with an
    // alpha of 0.85.
    const float age = float(i + 1) / float(trail.size());  // 1 for the newest
    const float size = (6 + 10 * age) * sx;
    const Vector2 p{trail[i].x * sx, trail[i].y * sy};
    renderer.DrawQuad2D({p.x - size / 2, p.y - size / 2, size, size}, {0, 0, 1, 1}, {},
                        Color{1.0f, 0.35f, 0.6f, 0.25f + 0.6f * age});
  }
}

std::string ReplayHeader(const AppOptions& o, const std::vector<std::pair<std::string, std::string>>& prefs) {
  nlohmann::ordered_json j;
  j["build"] = DUVETTA_BUILD_ID;
  j["content"] = HexHash(ContentHash(AssetDatabase::DefaultRoot()));
  j["seed"] = o.seed;
  // "--levels 4-4" stores 4. A stored 0 means the level held in the save data, which travels in
  // prefs.
  j["level"] = o.autoplay ? (o.levelsFrom > 0 ? o.levelsFrom : o.level) : o.level;
  j["levelConfig"] = o.levelConfig;
  j["control"] = ControlName(o.control);
  j["debug"] = o.debug;
  j["autoplay"] = o.autoplay;
  j["pace"] = o.autoplay ? (o.humanPace ? "human" : "exact") : "";
  j["width"] = o.width;
  j["height"] = o.height;
  nlohmann::ordered_json saved = nlohmann::ordered_json::object();
  for (const auto& [key, value] : prefs) saved[key] = value;
  j["prefs"] = saved;
  return j.dump();
}

bool LoadReplay(const std::string& path, AppOptions& o, ReplayFile& replay, std::string& why,
                std::vector<std::pair<std::string, std::string>>& prefs, std::string& note) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return why = "cannot be read", false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!DecodeReplay(bytes, replay, why)) return false;
  const nlohmann::json j = nlohmann::json::parse(replay.header, nullptr, false);
  if (!j.is_object()) return why = "damaged (its header is not JSON)", false;
  // at throws for a missing field and get for one of the wrong type; both end in the same message.
  // Some options may have been overwritten by then.
  try {
    o.seed = j.at("seed").get<uint64_t>();
    o.level = j.at("level").get<int>();
    o.levelConfig = j.at("levelConfig").get<std::string>();
    const std::string control = j.at("control").get<std::string>();
    o.control = control == "swipes"     ? AppOptions::Control::Swipes
                : control == "joystick" ? AppOptions::Control::Joystick
                                        : AppOptions::Control::AsSet;
    o.debug = j.at("debug").get<bool>();
    // A recorded bot run sets replayedAutoplay and not autoplay: its input comes from the file, so
    // the bot must not play again.
    o.replayedAutoplay = j.at("autoplay").get<bool>();
    o.width = j.at("width").get<int>();
    o.height = j.at("height").get<int>();
    prefs.clear();
    for (const auto& [key, value] : j.at("prefs").items()) prefs.emplace_back(key, value.get<std::string>());
    const std::string content = j.at("content").get<std::string>();
    const std::string here = HexHash(ContentHash(AssetDatabase::DefaultRoot()));
    if (content != here)
      note = "recorded with other content (" + content + ", here " + here + "; build " +
             j.at("build").get<std::string>() + "): it plays anyway";
  } catch (const nlohmann::json::exception&) {
    return why = "damaged (its header lacks a field)", false;
  }
  return true;
}

bool WriteReplay(const std::string& path, const ReplayFile& replay) {
  const std::string bytes = EncodeReplay(replay);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the last bytes, so a write that fails this late still shows in the returned
  // state. A file that could not be opened gives false too.
  out.close();
  return bool(out);
}

void ReplaySession::Begin(Runtime& runtime, const AppOptions& o) {
  options = &o;
  if (!o.record.empty()) {
    recording.header = ReplayHeader(o, Prefs::Store().Dump());
    Input::SetRecorder(&recording.events);
  }
  if (o.hashEvery <= 0 && o.record.empty() && o.replay.empty()) return;
  hasher = &runtime.Get<StateHasher>();
  const double every = o.hashEvery > 0 ? o.hashEvery : 1.0;
  // A replay takes the recorded interval, or its checkpoints would not line up. Otherwise 1 s at a
  // fixed step of 0.02 s gives 50, and an interval below one step is raised to 1.
  hasher->hashSteps =
      !o.replay.empty() ? replay.hashSteps : std::max<int64_t>(1, std::llround(every / runtime.Clock().fixedDeltaTime));
  hasher->print = o.hashEvery > 0;
  if (o.verify) {
    hasher->expected = &replay.checkpoints;
    hasher->replayName = o.replay;
  }
}

bool ReplaySession::WriteRecording(Runtime& runtime) {
  if (!options || options->record.empty()) return true;
  recording.frames = runtime.Clock().frameCount;
  recording.hashSteps = hasher->hashSteps;
  // Copied, not moved: the debug panel's button can write the replay in mid-run, and the hasher
  // goes on adding to its list for a later write. Begin has set hasher whenever a record file is
  // named.
  recording.checkpoints = hasher->taken;
  if (WriteReplay(options->record, recording)) return true;
  std::fprintf(stderr, "duvetta: %s: the replay cannot be written\n", options->record.c_str());
  return false;
}

int ReplaySession::End(Runtime& runtime) {
  if (ended || !options) return 0;
  ended = true;
  int code = 0;
  if (!options->record.empty()) {
    Input::SetRecorder(nullptr);
    if (!WriteRecording(runtime)) code = 1;
  }
  if (!options->verify) return code;
  const double step = runtime.Clock().fixedDeltaTime;
  const size_t taken = hasher->taken.size(), recorded = replay.checkpoints.size();
  // With 3 taken of 5 recorded, checkpoints[3] is the first one the run did not reach. The
  // opposite case, a run with more hashes than the recording, is caught in PhysicsStep.
  if (!hasher->diverged && taken < recorded) {
    std::printf("replay %s diverges at %.2f s: the run ends before the recording's last hash\n",
                options->replay.c_str(), double(replay.checkpoints[taken].step) * step);
    hasher->diverged = true;
  }
  if (!hasher->diverged)
    std::printf("replay %s verified: %zu hashes over %.2f s\n", options->replay.c_str(), taken,
                taken ? double(hasher->taken.back().step) * step : 0.0);
  std::fflush(stdout);
  return hasher->diverged ? 1 : code;
}

void RestorePrefs(const std::vector<std::pair<std::string, std::string>>& prefs) {
  PrefsStore& store = Prefs::Store();
  for (const auto& [key, text] : prefs) {
    // The text holds the type, a space and the value, split at the first space alone: "string a b"
    // gives the value "a b". Types other than int and float are stored as strings.
    const size_t space = text.find(' ');
    const std::string type = text.substr(0, space), value = space == std::string::npos ? "" : text.substr(space + 1);
    if (type == "int")
      store.SetInt(key, std::stoi(value));
    else if (type == "float")
      store.SetFloat(key, std::stof(value));
    else
      store.SetString(key, value);
  }
}

}  // namespace duvetta
