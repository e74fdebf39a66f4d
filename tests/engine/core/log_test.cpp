#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/unexpected_errors.h"

namespace duvetta {

TEST(Log, CaptureCountsLinesByLevelAndNests) {
  CaptureLog outer;
  Log::Warning("outer line");
  {
    CaptureLog inner;
    Log::Error("file.json: bad value at /a/b");
    Log::Info("hello");
    EXPECT_EQ(inner.Count(LogLevel::Error, "/a/b"), 1);
    EXPECT_EQ(inner.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(inner.Contains("hello"));
  }
  Log::Warning("after");
  EXPECT_EQ(outer.Count(LogLevel::Warning), 2);
  EXPECT_FALSE(outer.Contains("hello"));
}

// The test programs' listener fails a test on an error line that no capture of
// the test took, and names the line; captured errors and other levels pass.
TEST(Log, AnErrorNoCaptureTookFailsTheTest) {
  const testing::TestInfo& self = *testing::UnitTest::GetInstance()->current_test_info();
  test::UnexpectedErrors listener;
  listener.OnTestStart(self);
  Log::Error("the bed has no mattress");
  Log::Warning("a warning is no failure");
  EXPECT_NONFATAL_FAILURE(listener.OnTestEnd(self), "error: the bed has no mattress");

  listener.OnTestStart(self);
  {
    CaptureLog expected;
    Log::Error("an expected error");
    EXPECT_EQ(expected.Count(LogLevel::Error), 1);
  }
  Log::Info("an info line");
  listener.OnTestEnd(self);  // nothing to report: a failure here fails this test
}

}  // namespace duvetta
