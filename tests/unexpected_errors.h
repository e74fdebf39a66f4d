// A test fails when it writes an error line that no CaptureLog of its own took:
// a test that expects an error captures it and checks it; any other error line
// is a fault of the code under test, shown in the failure.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace duvetta::test {

class UnexpectedErrors : public testing::EmptyTestEventListener {
 public:
  // Takes the lines no capture of the test takes (a test's own CaptureLog nests above it).
  void OnTestStart(const testing::TestInfo&) override { lines_ = std::make_unique<CaptureLog>(); }

  void OnTestEnd(const testing::TestInfo&) override {
    if (!lines_) return;
    std::string errors;
    int count = 0;
    for (const LogLine& line : lines_->Lines()) {
      if (line.level != LogLevel::Error) continue;
      ++count;
      errors += "\n  error: " + line.text + (line.context.empty() ? "" : " [" + line.context + "]");
    }
    lines_.reset();
    if (count > 0)
      ADD_FAILURE() << count << " error line(s) that the test did not capture (capture an expected one with CaptureLog):"
                    << errors;
  }

 private:
  std::unique_ptr<CaptureLog> lines_;
};

// Takes, while it lives, the error lines that contain one of the fragments: what a
// test or fixture knows its code will say (a scene built without a bed, content
// without a loader). Every other line is written again when it ends, so an error
// nobody expected still fails the test.
class ExpectedErrors {
 public:
  explicit ExpectedErrors(std::initializer_list<std::string_view> fragments)
      : fragments_(fragments.begin(), fragments.end()), lines_(std::make_unique<CaptureLog>()) {}
  ExpectedErrors(const ExpectedErrors&) = delete;
  ExpectedErrors& operator=(const ExpectedErrors&) = delete;
  ~ExpectedErrors() {
    const std::vector<LogLine> lines = lines_->Lines();
    lines_.reset();
    for (const LogLine& line : lines)
      if (!Expected(line))
        Log::Write(line.level, line.context.empty() ? line.text : line.text + " [" + line.context + "]");
  }

  // Expected error lines so far.
  int Count() const {
    int n = 0;
    for (const LogLine& line : lines_->Lines()) n += Expected(line);
    return n;
  }

 private:
  bool Expected(const LogLine& line) const {
    if (line.level != LogLevel::Error) return false;
    for (const std::string& fragment : fragments_)
      if (line.text.find(fragment) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> fragments_;
  std::unique_ptr<CaptureLog> lines_;
};

}  // namespace duvetta::test
