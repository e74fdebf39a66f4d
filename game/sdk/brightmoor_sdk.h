// The publisher's SDK as this build carries it: a local stand-in that takes
// every call at any time (it needs no start-up and never waits) and never
// opens a network connection.
//
// - Advertisement: ShowBanner puts a placeholder banner strip at the bottom
//   of the screen, with the SDK's background behind it: two root objects,
//   "Banner" and "BannerBackground", made on the first show and kept across
//   scene loads for the rest of the run. HideBanner switches both off.
// - Analytics: GetLevel(n) hands out the tracker of level n (owned by the SDK
//   for the run). Each progression call appends one JSON line
//   {"time":"2026-12-24T10:40:00Z","level":4,"event":"start"} to the
//   progression log in the data folder (events "start", "fail",
//   "complete"); the log keeps at most maxLogLines lines, dropping the
//   oldest. Without a log file (OpenLog not called, as in tests and scripted
//   runs) the events are only kept in memory.
//
// The log is a file of the data folder: it is never opened through a link or
// when it is not a regular file (a FIFO would block), which keeps the events
// in memory with one warning; it is read in small pieces, at most its newest
// maxLogLines lines' worth, and rotated by writing the kept lines to a new file
// that is renamed over it (a kill leaves the old log or the new one).
//
// ReadProgressionLog and the funnel report read the log back: a damaged or
// truncated line is skipped, with one warning per read. Per run (a System of
// the Runtime); main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace duvetta {

// One level's progression tracker.
class ILevel {
 public:
  virtual ~ILevel() = default;
  virtual void ProgressionStart() = 0;
  virtual void ProgressionFailed() = 0;
  virtual void ProgressionComplete() = 0;
};

// One line of the progression log.
struct ProgressionEvent {
  std::string time;   // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  int level = 1;      // counted from 1
  std::string event;  // "start", "fail" or "complete"
  bool operator==(const ProgressionEvent&) const = default;
};

class BrightmoorAdvertisement {
 public:
  // Shows the banner strip; bannerColor fills the banner's own area around the
  // placeholder ad (transparent: the game shows there). onDone, when given, runs at once.
  void ShowBanner(Color bannerColor, const std::function<void()>& onDone);
  void HideBanner();
  bool BannerShown() const { return shown_; }

 private:
  void CreateBanner();
  Handle<GameObject> banner_, background_;
  bool shown_ = false;
};

class BrightmoorAnalytics {
 public:
  // The tracker of a level number; the same one for the run.
  ILevel* GetLevel(int levelNumber);
  // Every event sent in this run, in order.
  const std::vector<ProgressionEvent>& Sent() const { return sent_; }

  // Appends the events from now on to the log file at path (created when missing).
  void OpenLog(const std::filesystem::path& path) { logPath_ = path; }
  const std::filesystem::path& LogPath() const { return logPath_; }

  // The clock the events are stamped with (UTC seconds since 1970); tests fix it.
  std::function<int64_t()> clock;
  // The most lines the log file holds; when it is full the oldest quarter goes.
  int maxLogLines = 20000;

 private:
  class Level;
  void Send(int level, const char* event);
  // Appends one line to the log file; false (said in one line) when the file cannot take it.
  bool AppendToLog(const std::string& line);
  std::map<int, std::unique_ptr<ILevel>> levels_;
  std::vector<ProgressionEvent> sent_;
  std::filesystem::path logPath_;
  int logLines_ = -1;          // lines in the log file, counted on the first append
  bool needsNewline_ = false;  // the log ends in a line cut short
};

class BrightmoorSDK final : public System {
 public:
  static constexpr const char* kLogFileName = "progression.jsonl";

  static BrightmoorAdvertisement& Advertisement() { return Get().advertisement_; }
  static BrightmoorAnalytics& Analytics() { return Get().analytics_; }
  static BrightmoorSDK& Get() { return Runtime::Current().Get<BrightmoorSDK>(); }

 private:
  BrightmoorAdvertisement advertisement_;
  BrightmoorAnalytics analytics_;
};

// The lines of a progression log that parse, oldest first; damaged lines are
// skipped with one warning naming how many and the first one's line number.
// At most the newest maxLines events are read (from the newest maxLines lines' worth of
// bytes, never the whole file); a longer log says so in one warning.
std::vector<ProgressionEvent> ReadProgressionLog(const std::filesystem::path& path, int maxLines = 20000);
// The per-level funnel of the events: one row per level played, in level order,
// with its starts, failures and completions (a table for a terminal).
std::string ProgressionReport(const std::vector<ProgressionEvent>& events);

}  // namespace duvetta
