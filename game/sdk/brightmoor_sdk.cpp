/*
 * Draws a placeholder ad strip on two overlay canvases and records level progression as one JSON
 * object per line. The strip is built when first shown and after that mostly just switched on and
 * off. An event goes from a cached Level object to Send, which keeps it in memory and, if a log
 * path is set, appends it to the file; ReadProgressionLog parses such a file back and
 * ProgressionReport sums it per level. Send and ParseEvent have to agree on the keys and the three
 * event words, or written lines would be read as damaged.
 */
#include "game/sdk/brightmoor_sdk.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <climits>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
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
  // With exceptions turned off, malformed text yields a discarded value. That is not an object, so
  // the next test rejects it without a throw.
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object()) return false;
  auto time = j.find("time"), level = j.find("level"), event = j.find("event");
  if (time == j.end() || !time->is_string() || level == j.end() || !level->is_number_integer() ||
      event == j.end() || !event->is_string())
    return false;
  const std::string kind = event->get<std::string>();
  if (kind != "start" && kind != "fail" && kind != "complete") return false;
  // Read as 64 bits so that a level too large for int is refused and not cut down: 2147483648
  // fails the range test below.
  const int64_t number = level->get<int64_t>();
  if (number < 1 || number > INT32_MAX) return false;
  // Written after the last check, so a rejected line leaves out untouched.
  out = {time->get<std::string>(), int(number), kind};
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
  // A clock that has been set replaces the system time; it must return seconds since the Unix
  // epoch, as UtcText expects.
  const int64_t now = clock ? clock()
                            : std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  ProgressionEvent sent{UtcText(now), level, event};
  // Stored before any file work, so the event stays available in memory when no path is set or the
  // write fails.
  sent_.push_back(sent);
  if (logPath_.empty()) return;

  // The first append counts what is there; a full log keeps its newest three quarters.
  if (logLines_ < 0) {
    logLines_ = 0;
    std::ifstream in(logPath_, std::ios::binary);
    for (std::string line; std::getline(in, line);) ++logLines_;
  }
  if (logLines_ >= maxLogLines) {
    std::vector<std::string> lines;
    {
      // The inner block closes this reader before the same file is opened again and truncated.
      std::ifstream in(logPath_, std::ios::binary);
      for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    }
    // A limit of 1000 keeps 750 lines, so about 250 more events fit before the next rewrite. That
    // spares rewriting the file at each append. The max keeps a zero or negative limit from
    // turning into a huge size_t.
    const size_t keep = size_t(std::max(1, maxLogLines)) * 3 / 4;
    const size_t from = lines.size() > keep ? lines.size() - keep : 0;
    std::ofstream out(logPath_, std::ios::binary | std::ios::trunc);
    for (size_t i = from; i < lines.size(); ++i) out << lines[i] << '\n';
    logLines_ = int(lines.size() - from);
    if (!out.flush()) Log::Warning(logPath_.string() + ": could not be rewritten");
  }
  // A line cut short by a crash ends without its newline: the next one starts on a line of its own.
  bool needsNewline = false;
  // Opening at the end makes tellg return the file size, so a missing or empty file is ruled out
  // before the seek to one byte before the end.
  if (std::ifstream tail(logPath_, std::ios::binary | std::ios::ate); tail && tail.tellg() > 0) {
    tail.seekg(-1, std::ios::end);
    needsNewline = tail.get() != '\n';
  }
  std::ofstream out(logPath_, std::ios::binary | std::ios::app);
  // ordered_json writes the keys in the order given here; the plain json type would sort them by
  // name.
  const nlohmann::ordered_json line = {{"time", sent.time}, {"level", sent.level}, {"event", sent.event}};
  if (needsNewline) out << '\n';
  out << line.dump() << '\n';
  if (!out.flush()) {
    Log::Warning(logPath_.string() + ": the progression event could not be written (kept in memory)");
    return;
  }
  // Counted after a successful flush, so a failed write does not bring the next trimming closer.
  ++logLines_;
}

// ---------------------------------------------------------------------------
// Reading the log back

std::vector<ProgressionEvent> ReadProgressionLog(const std::filesystem::path& path) {
  std::vector<ProgressionEvent> events;
  std::ifstream in(path, std::ios::binary);
  int lineNumber = 0, damaged = 0, firstDamaged = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    // Blank lines are not damage, but they were counted above, so the reported line number matches
    // the file.
    if (line.empty()) continue;
    ProgressionEvent event;
    if (ParseEvent(line, event)) {
      events.push_back(std::move(event));
    } else if (damaged++ == 0) {
      firstDamaged = lineNumber;
    }
  }
  if (damaged > 0)
    Log::Warning(path.string() + ": " + std::to_string(damaged) + (damaged == 1 ? " damaged line" : " damaged lines") +
                 " skipped (the first at line " + std::to_string(firstDamaged) + ")");
  return events;
}

std::string ProgressionReport(const std::vector<ProgressionEvent>& events) {
  struct Row {
    int starts = 0, failures = 0, completions = 0;
  };
  // A std::map keeps its keys sorted, so the report lists levels in ascending order whatever the
  // order of events.
  std::map<int, Row> rows;
  for (const ProgressionEvent& e : events) {
    Row& row = rows[e.level];
    // The last branch takes any other word as a completion. This holds for events from
    // ReadProgressionLog, since ParseEvent lets just the three known words through.
    if (e.event == "start") ++row.starts;
    else if (e.event == "fail") ++row.failures;
    else ++row.completions;
  }
  std::ostringstream out;
  char line[96];
  std::snprintf(line, sizeof line, "%6s %8s %9s %12s %10s\n", "level", "starts", "failures", "completions", "completed");
  out << line;
  for (const auto& [level, row] : rows) {
    char rate[16] = "-";
    // 3 completions in 4 starts print 75%, and a level without starts prints a dash. The rate can
    // pass 100% when trimming the log has removed starts but kept their completions.
    if (row.starts > 0) std::snprintf(rate, sizeof rate, "%.0f%%", 100.0 * row.completions / row.starts);
    std::snprintf(line, sizeof line, "%6d %8d %9d %12d %10s\n", level, row.starts, row.failures, row.completions, rate);
    out << line;
  }
  if (rows.empty()) out << "(no progression events)\n";
  return out.str();
}

}  // namespace duvetta
