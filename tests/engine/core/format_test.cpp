#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/format.h"

namespace duvetta {
namespace {

TEST(Format, FixedDecimalsRoundHalfAwayOnTheDecimalValue) {
  struct FloatCase {
    float value;
    int decimals;
    const char* text;
  };
  const FloatCase floats[] = {
      {0, 1, "0.0"},
      {1.9f, 1, "1.9"},
      {123.4f, 1, "123.4"},
      {1000, 1, "1000.0"},
      {0.05f, 1, "0.1"},
      {0.25f, 1, "0.3"},  // a true half: away from zero
      {2.15f, 1, "2.2"},  // stored just above 2.15; printf's %.1f agrees here...
      {-1.25f, 1, "-1.3"},
      {999.95f, 1, "1000.0"},  // the carry runs into a new digit
      {-0.04f, 1, "0.0"},      // never "-0.0"
      {-0.05f, 1, "-0.1"},
      {16777216.0f, 1, "16777220.0"},  // only 7 significant digits for a float
      {12345.678f, 0, "12346"},
      {3.14159f, 3, "3.142"},
      {0.0004f, 3, "0.000"},
      {0.0005f, 3, "0.001"},
  };
  for (const FloatCase& c : floats) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;

  struct DoubleCase {
    double value;
    int decimals;
    const char* text;
  };
  const DoubleCase doubles[] = {
      {2.15, 1, "2.2"},  // ...but here the stored value is just below 2.15 and %.1f gives 2.1
      {0.35, 1, "0.4"},
      {0.95, 1, "1.0"},
      {1.005, 2, "1.01"},
      {0.1 + 0.2, 2, "0.30"},
      {-1234.56, 1, "-1234.6"},
      {-0.0, 1, "0.0"},
      {1e20, 1, "100000000000000000000.0"},
      {123456789012345678.0, 0, "123456789012346000"},
  };
  for (const DoubleCase& c : doubles) EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;

  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 1), "NaN");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<float>::infinity(), 1), "-Infinity");
  EXPECT_EQ(FormatFixed(2.5, -3), "3");  // negative decimal counts mean none
}

TEST(Format, MinutesSecondsOfATimeSpan) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00"},       {30, "00:30"},           {29.98f, "00:29"},  // fractions are dropped...
      {29.9994, "00:29"}, {29.9996, "00:30"},                          // ...after rounding to whole milliseconds
      {59.999, "00:59"},  {60, "01:00"},           {754.2, "12:34"},
      {3599, "59:59"},    {3600, "00:00"},                           // hours are not shown
      {3661.5, "01:01"},  {-0.01, "00:00"},        {-1.5, "00:01"},  // a negative span shows its magnitude
      {-75, "01:15"},     {std::nan(""), "00:00"}, {1e300, "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMinutesSeconds(c.seconds), c.text) << c.seconds;
}

TEST(Format, PlainIntegers) {
  EXPECT_EQ(FormatInt(0), "0");
  EXPECT_EQ(FormatInt(1234567), "1234567");
  EXPECT_EQ(FormatInt(-42), "-42");
  EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace duvetta
