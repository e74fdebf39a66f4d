#include "engine/core/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace duvetta {

namespace {

// value written with `decimals` fraction digits after rounding it to
// `significant` digits (exactly, by printf), then rounding that decimal text
// half away from zero at the last kept decimal.
std::string FormatFixedDigits(double value, int decimals, int significant) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  decimals = std::clamp(decimals, 0, 15);

  // digits: the significant digits; the value is 0.d1d2d3... * 10^pointPos.
  std::string digits;
  int pointPos = 0;
  if (value != 0.0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(value));
    // buf is "d.ddddde[+-]XX"
    const char* e = buf;
    while (*e != 'e') {
      if (*e != '.') digits.push_back(*e);
      ++e;
    }
    pointPos = std::atoi(e + 1) + 1;
  }

  // Keep the digits in front of the cut, rounding up when the first dropped one is 5 or more.
  const int keep = pointPos + decimals;
  if (keep < 0) {
    digits.clear();
  } else if (keep < static_cast<int>(digits.size())) {
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
      int i = keep - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');
        ++pointPos;
      }
    }
  }
  const bool nonZero = digits.find_first_not_of('0') != std::string::npos;

  // Lay the digits out around the point: pointPos digits before it.
  auto digitAt = [&](int i) { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0'; };
  std::string out;
  if (value < 0 && nonZero) out.push_back('-');
  if (pointPos <= 0) {
    out.push_back('0');
  } else {
    for (int i = 0; i < pointPos; ++i) out.push_back(digitAt(i));
  }
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 0; i < decimals; ++i) out.push_back(digitAt(pointPos + i));
  }
  return out;
}

}  // namespace

std::string FormatFixed(float value, int decimals) { return FormatFixedDigits(value, decimals, 7); }
std::string FormatFixed(double value, int decimals) { return FormatFixedDigits(value, decimals, 15); }

std::string FormatMinutesSeconds(double seconds) {
  // Whole milliseconds, halves away from zero; the sign is dropped as the format shows none.
  const double ms = std::floor(std::fabs(seconds) * 1000.0 + 0.5);
  // The longest span a time span value holds (about 29,000 years); also catches NaN and infinities.
  if (!(ms <= 922337203685477.0)) return "00:00";
  const std::int64_t totalSeconds = static_cast<std::int64_t>(ms) / 1000;
  const int secondsPart = static_cast<int>(totalSeconds % 60);
  const int minutesPart = static_cast<int>(totalSeconds / 60 % 60);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutesPart, secondsPart);
  return buf;
}

std::string FormatInt(std::int64_t value) {
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

}  // namespace duvetta
