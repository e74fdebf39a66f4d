#include "game/sdk/brightmoor_sdk.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"

namespace duvetta {

namespace {

constexpr float kBannerHeight = 150;  // canvas units of a 1080 x 1920 reference screen
constexpr float kAdWidth = 960;       // the placeholder ad inside the strip

// An overlay canvas root kept across scene loads.
GameObject* CreateOverlayRoot(const std::string& name, int sortingOrder) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  CanvasScaler* scaler = root->AddComponent<CanvasScaler>();
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  DontDestroyOnLoad(*root);
  return root;
}

// A child rectangle across the bottom of its parent, width wide (0: the whole width).
RectTransform* AddBottomRect(GameObject& go, float width, float height) {
  RectTransform* rect = go.AddComponent<RectTransform>();
  // With both anchors at 0.5, sizeDelta.x is the width itself. With anchors from 0 to 1 the
  // rectangle follows its parent, and a sizeDelta.x of 0 adds nothing to that.
  rect->SetAnchors({width > 0 ? 0.5f : 0, 0}, {width > 0 ? 0.5f : 1, 0});
  rect->pivot = {0.5f, 0};
  rect->sizeDelta = {width, height};
  rect->anchoredPosition = {0, 0};
  return rect;
}

Image* AddImage(const std::string& name, Transform& parent, float width, float height, Color color) {
  GameObject* go = GameObject::Create(name, &parent);
  AddBottomRect(*go, width, height);
  Image* image = go->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = false;  // the strip never takes the game's touches
  return image;
}

std::string UtcText(int64_t seconds) {
  const std::time_t t = std::time_t(seconds);
  // gmtime_r fills the caller's own struct, where gmtime would share a static one. For a
  // four-digit year the text is 20 characters long, so it fits the buffer.
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

bool ParseEvent(const std::string& line, ProgressionEvent& out) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object()) return false;
  auto time = j.find("time"), level = j.find("level"), event = j.find("event");
  if (time == j.end() || !time->is_string() || level == j.end() || !level->is_number_integer() || event == j.end() ||
      !event->is_string())
    return false;
  const std::string kind = event->get<std::string>();
  if (kind != "start" && kind != "fail" && kind != "complete") return false;
  const int64_t number = level->get<int64_t>();
  if (number < 1 || number > INT32_MAX) return false;
  out = {time->get<std::string>(), int(number), kind};
  return true;
}

// A line of the log is about 60 bytes; longer than this it is damaged, and it is never kept whole.
constexpr size_t kMaxLineBytes = 256;

// What a walk over a log found.
struct LogScan {
  bool ok = true;               // read to its end
  int64_t lines = 0;            // lines walked (the last one may lack its newline)
  bool endsWithNewline = true;  // an empty log counts as ending with one
  int64_t skippedBytes = 0;     // bytes before the walk began (the log is over its cap)
};

// Walks the newest maxLines * kMaxLineBytes bytes of the open log, line by line, in small
// reads: never the whole file in memory, however large it is. Each line goes to onLine
// without its newline, or as null when it was too long to be a line of the log. A walk
// that starts inside the file drops the partial line it starts in.
LogScan ScanLog(int fd, int maxLines, const std::function<void(int64_t lineNumber, const std::string* line)>& onLine) {
  LogScan scan;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return scan.ok = false, scan;
  const int64_t cap = int64_t(std::max(1, maxLines)) * int64_t(kMaxLineBytes);
  const int64_t from = st.st_size > cap ? st.st_size - cap : 0;
  scan.skippedBytes = from;
  if (from > 0 && ::lseek(fd, off_t(from), SEEK_SET) < 0) return scan.ok = false, scan;
  bool dropping = from > 0;  // inside the line the walk starts in
  bool tooLong = false;
  std::string line;
  char buffer[16384];
  char last = '\n';
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return scan.ok = false, scan;
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      const char c = buffer[i];
      last = c;
      if (c != '\n') {
        if (dropping) continue;
        if (line.size() < kMaxLineBytes)
          line.push_back(c);
        else
          tooLong = true;
        continue;
      }
      if (dropping) {
        dropping = false;
        continue;
      }
      onLine(++scan.lines, tooLong ? nullptr : &line);
      line.clear();
      tooLong = false;
    }
  }
  scan.endsWithNewline = last == '\n';
  if (!scan.endsWithNewline && !dropping) onLine(++scan.lines, tooLong ? nullptr : &line);
  return scan;
}

// Writes all of text to fd; false on an error.
bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += size_t(wrote);
  }
  return true;
}

// Replaces the log by lines, crash-safely: a new file beside it, synced, renamed over it.
// A kill at any moment leaves the old log or the new one, never a cut one.
bool ReplaceLog(const std::filesystem::path& path, const std::deque<std::string>& lines, std::string& why) {
  const std::filesystem::path temp = path.string() + ".new";
  ::unlink(temp.c_str());  // what a killed rotation left (a link there is removed, not followed)
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return why = std::string("making ") + temp.filename().string() + ": " + std::strerror(errno), false;
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
    why = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);  // the rename itself reaches the disk
    ::close(dir);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Advertisement

void BrightmoorAdvertisement::CreateBanner() {
  // Behind the banner: the SDK's letterbox across the whole width.
  GameObject* background = CreateOverlayRoot("BannerBackground", 900);
  AddImage("Letterbox", background->GetTransform(), 0, kBannerHeight, Color{0.12f, 0.12f, 0.14f, 1});
  background_ = background;

  GameObject* banner = CreateOverlayRoot("Banner", 901);
  // ShowBanner finds this child by its name to colour it, so the two strings must stay the same.
  // It is fully transparent until then.
  AddImage("Banner Area", banner->GetTransform(), 0, kBannerHeight, Color{0, 0, 0, 0});
  Image* ad = AddImage("Ad", banner->GetTransform(), kAdWidth, kBannerHeight - 24, Color{0.97f, 0.95f, 0.88f, 1});
  // The ad is 150 - 24 = 126 units high; raising it by 12 leaves 12 units free above and below.
  ad->GetComponent<RectTransform>()->anchoredPosition = {0, 12};
  GameObject* label = GameObject::Create("Label", &ad->GetTransform());
  label->AddComponent<RectTransform>()->Stretch();
  Text* text = label->AddComponent<Text>();
  text->SetText("Advertisement");
  text->fontSize = 44;
  text->alignment = TextAnchor::MiddleCenter;
  text->color = Color{0.35f, 0.33f, 0.3f, 1};
  text->raycastTarget = false;
  banner_ = banner;
}

void BrightmoorAdvertisement::ShowBanner(Color bannerColor, const std::function<void()>& onDone) {
  // The first call builds the strip here, which is why HideBanner has to cope with roots that do
  // not exist yet.
  if (!banner_ || !background_) CreateBanner();
  if (Transform* area = banner_->GetTransform().Find("Banner Area"))
    if (Image* image = area->GetGameObject().GetComponent<Image>()) image->color = bannerColor;
  banner_->SetActive(true);
  background_->SetActive(true);
  shown_ = true;
  // Runs before ShowBanner returns, with the strip already active and shown_ set. An empty
  // callback is allowed.
  if (onDone) onDone();
}

void BrightmoorAdvertisement::HideBanner() {
  if (GameObject* banner = banner_.Get()) banner->SetActive(false);
  if (GameObject* background = background_.Get()) background->SetActive(false);
  shown_ = false;
}

// ---------------------------------------------------------------------------
// Analytics

class BrightmoorAnalytics::Level final : public ILevel {
 public:
  Level(BrightmoorAnalytics& owner, int number) : owner_(owner), number_(number) {}
  void ProgressionStart() override { owner_.Send(number_, "start"); }
  void ProgressionFailed() override { owner_.Send(number_, "fail"); }
  void ProgressionComplete() override { owner_.Send(number_, "complete"); }

 private:
  // A plain reference back to the analytics object that holds this one in levels_, so that object
  // must stay at the same address.
  BrightmoorAnalytics& owner_;
  int number_;
};

ILevel* BrightmoorAnalytics::GetLevel(int levelNumber) {
  // operator[] inserts an empty pointer for a new number, which is filled below. Later calls
  // return the same object, and ownership stays with the map.
  std::unique_ptr<ILevel>& level = levels_[levelNumber];
  if (!level) level = std::make_unique<Level>(*this, levelNumber);
  return level.get();
}

void BrightmoorAnalytics::Send(int level, const char* event) {
  const int64_t now =
      clock
          ? clock()
          : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  ProgressionEvent sent{UtcText(now), level, event};
  sent_.push_back(sent);
  if (logPath_.empty()) return;

  const nlohmann::ordered_json line = {{"time", sent.time}, {"level", sent.level}, {"event", sent.event}};
  if (!AppendToLog(line.dump())) logPath_.clear();  // said once; the rest of the run keeps its events in memory
}

bool BrightmoorAnalytics::AppendToLog(const std::string& line) {
  std::string why;
  auto refuse = [&](const std::string& what) {
    Log::Warning(logPath_.string() + ": " + what + " (" + why + "); progression events are kept in memory only");
    return false;
  };
  // The first append counts what is there; a full log keeps its newest three quarters.
  if (logLines_ < 0 || logLines_ >= maxLogLines) {
    const size_t keep = size_t(std::max(1, maxLogLines)) * 3 / 4;
    std::deque<std::string> newest;
    LogScan scan;
    const int in = OpenDataFile(logPath_, O_RDONLY, why);
    if (in < 0 && errno != ENOENT) return refuse("not opened");
    if (in >= 0) {
      scan = ScanLog(in, maxLogLines, [&](int64_t, const std::string* kept) {
        if (!kept) return;
        newest.push_back(*kept);
        if (newest.size() > keep) newest.pop_front();
      });
      ::close(in);
      if (!scan.ok) return why = std::strerror(errno), refuse("not read");
    }
    logLines_ = int(std::min<int64_t>(scan.lines, INT_MAX));
    needsNewline_ = !scan.endsWithNewline;
    if (scan.skippedBytes > 0 || logLines_ >= maxLogLines) {
      if (!ReplaceLog(logPath_, newest, why)) return refuse("could not be rewritten");
      logLines_ = int(newest.size());
      needsNewline_ = false;
    }
  }
  const int out = OpenDataFile(logPath_, O_WRONLY | O_APPEND | O_CREAT, why);
  if (out < 0) return refuse("not opened");
  // A line cut short by a crash ends without its newline: the next one starts on a line of its own.
  const bool written = WriteAll(out, (needsNewline_ ? "\n" : "") + line + '\n');
  ::close(out);
  if (!written) return why = std::strerror(errno), refuse("the progression event could not be written");
  needsNewline_ = false;
  ++logLines_;
  return true;
}

// ---------------------------------------------------------------------------
// Reading the log back

std::vector<ProgressionEvent> ReadProgressionLog(const std::filesystem::path& path, int maxLines) {
  std::vector<ProgressionEvent> events;
  std::string why;
  const int fd = OpenDataFile(path, O_RDONLY, why);
  if (fd < 0) {
    if (errno != ENOENT) Log::Warning(path.string() + ": not read (" + why + ")");
    return events;
  }
  std::deque<ProgressionEvent> newest;
  int damaged = 0, firstDamaged = 0;
  const LogScan scan = ScanLog(fd, maxLines, [&](int64_t lineNumber, const std::string* line) {
    ProgressionEvent event;
    if (line && line->empty()) return;
    if (line && ParseEvent(*line, event)) {
      newest.push_back(std::move(event));
      if (newest.size() > size_t(std::max(1, maxLines))) newest.pop_front();
    } else if (damaged++ == 0) {
      firstDamaged = int(lineNumber);
    }
  });
  ::close(fd);
  if (!scan.ok) Log::Warning(path.string() + ": could not be read to its end");
  if (scan.skippedBytes > 0)
    Log::Warning(path.string() + ": longer than its " + std::to_string(maxLines) +
                 "-line cap; only its newest lines are read");
  if (damaged > 0)
    Log::Warning(path.string() + ": " + std::to_string(damaged) + (damaged == 1 ? " damaged line" : " damaged lines") +
                 " skipped (the first at line " + std::to_string(firstDamaged) +
                 (scan.skippedBytes > 0 ? " of those read" : "") + ")");
  events.assign(std::make_move_iterator(newest.begin()), std::make_move_iterator(newest.end()));
  return events;
}

std::string ProgressionReport(const std::vector<ProgressionEvent>& events) {
  struct Row {
    int starts = 0, failures = 0, completions = 0;
  };
  std::map<int, Row> rows;
  for (const ProgressionEvent& e : events) {
    Row& row = rows[e.level];
    if (e.event == "start")
      ++row.starts;
    else if (e.event == "fail")
      ++row.failures;
    else
      ++row.completions;
  }
  std::ostringstream out;
  char line[96];
  std::snprintf(line, sizeof line, "%6s %8s %9s %12s %10s\n", "level", "starts", "failures", "completions", "completed");
  out << line;
  for (const auto& [level, row] : rows) {
    char rate[16] = "-";
    if (row.starts > 0) std::snprintf(rate, sizeof rate, "%.0f%%", 100.0 * row.completions / row.starts);
    std::snprintf(line, sizeof line, "%6d %8d %9d %12d %10s\n", level, row.starts, row.failures, row.completions, rate);
    out << line;
  }
  if (rows.empty()) out << "(no progression events)\n";
  return out.str();
}

}  // namespace duvetta
