/*
 * Counts warnings and errors, prints lines to stderr while the console is on, and stores them in
 * the newest living CaptureLog, all through one state shared by the whole process. The level
 * functions funnel into Log::Write, which does that work. Captures form a stack linked by
 * previous_, so they have to be destroyed in the reverse order of their creation.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace duvetta {
namespace {

struct LogState {
  CaptureLog* capture = nullptr;
  bool console = true;
  int warnings = 0;
  int errors = 0;
  LogState() {
    // The variable is read once, when the state is first used; only the exact text "1" silences
    // the console.
    const char* quiet = std::getenv("DUVETTA_QUIET_LOG");
    console = !(quiet && std::strcmp(quiet, "1") == 0);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

namespace Log {

void Write(LogLevel level, std::string_view text, const Object* context) {
  LogState& s = State();
  if (level == LogLevel::Warning) ++s.warnings;
  if (level == LogLevel::Error) ++s.errors;
  std::string contextName = context ? NameForLog(*context) : std::string();
  if (s.console) {
    if (contextName.empty())
      std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
    else
      std::fprintf(stderr, "%s%.*s [%s]\n", Prefix(level), int(text.size()), text.data(), contextName.c_str());
  }
  // Only the newest capture gets the line, not the ones it covers. contextName is moved from here,
  // so this has to follow the console output.
  if (s.capture) s.capture->lines_.push_back({level, std::string(text), std::move(contextName)});
}

void Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

int WarningCount() { return State().warnings; }
int ErrorCount() { return State().errors; }
void ResetCounts() { State().warnings = State().errors = 0; }
void SetConsoleEnabled(bool enabled) { State().console = enabled; }
bool ConsoleEnabled() { return State().console; }

}  // namespace Log

CaptureLog::CaptureLog() : previous_(State().capture) { State().capture = this; }
CaptureLog::~CaptureLog() { State().capture = previous_; }

// An empty fragment is found in every text, so Count(level) gives all lines of that level.
int CaptureLog::Count(LogLevel level, std::string_view fragment) const {
  int n = 0;
  for (const LogLine& line : lines_)
    if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

bool CaptureLog::Contains(std::string_view fragment) const {
  for (const LogLine& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace duvetta
