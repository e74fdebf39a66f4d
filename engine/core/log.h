/*
 * The engine log: info, warning and error lines, each with an optional context
 * object (its name is shown with the line).
 *
 * Lines go to every installed sink. The console sink (stderr) is installed by
 * default; tests install a CaptureLog for the duration of a scope and read the
 * lines back. Warning and error counts are kept per run (see Runtime).
 * Logging never throws and may be called from any callback.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace duvetta {

class Object;

// The name a context object shows in log lines (defined with the object model).
std::string NameForLog(const Object& object);

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  std::string context;  // name of the context object, empty when none
};

namespace Log {
void Info(std::string_view text, const Object* context = nullptr);
void Warning(std::string_view text, const Object* context = nullptr);
void Error(std::string_view text, const Object* context = nullptr);
void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

// Lines written since the process started (or since ResetCounts).
int WarningCount();
int ErrorCount();
void ResetCounts();

// Switches the stderr sink on or off (on by default; DUVETTA_QUIET_LOG=1 turns it off).
void SetConsoleEnabled(bool enabled);
bool ConsoleEnabled();
}  // namespace Log

// Captures every line written while it lives; sinks nest (the newest captures,
// the console still prints unless switched off).
class CaptureLog {
 public:
  CaptureLog();
  ~CaptureLog();
  CaptureLog(const CaptureLog&) = delete;
  CaptureLog& operator=(const CaptureLog&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  // Number of lines of that level whose text contains the fragment.
  int Count(LogLevel level, std::string_view fragment = {}) const;
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view, const Object*);
  std::vector<LogLine> lines_;
  CaptureLog* previous_;
};

}  // namespace duvetta
