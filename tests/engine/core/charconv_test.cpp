/*
 * Holds the engine's own number writer and reader against std::to_chars and std::from_chars, which
 * serve as the reference. Writing is compared as text, over chosen values and random bit patterns.
 * Reading is compared by stop position, error code and resulting value, once as float and once as
 * double for each text.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/charconv.h"

namespace duvetta {
namespace {

// T decides which overload runs, and the shortest text depends on it: 0.1f gives 0.1 as a float
// but a long row of digits once widened to double. 64 bytes hold either kind.
template <class T>
std::string Library(T value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

template <class T>
std::string Fallback(T value) {
  char buf[64];
  const auto r = ShortestToChars(buf, buf + sizeof buf, value);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

// The fallback writer gives the library's text: the cases where fixed and
// scientific trade places, the ends of the range, and random bit patterns.
TEST(Charconv, ShortestTextMatchesTheLibrary) {
  // The shorter form wins: 1e7f takes 5 characters as 1e+07 against 8 in fixed form, while
  // 16777216 stays fixed. Comparing text also tells -0 from 0, which comparing numbers would not.
  const float floats[] = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.1f,
                          0.3f,
                          1.5f,
                          100.0f,
                          123456.7f,
                          1e7f,
                          1e10f,
                          1.5e10f,
                          1e-4f,
                          1e-5f,
                          1.25e-7f,
                          3.4028235e38f,
                          1.17549435e-38f,
                          1e-45f,
                          16777216.0f,
                          0.2f,
                          8388608.5f,
                          2.0f / 3.0f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float f : floats) EXPECT_EQ(Fallback(f), Library(f)) << f;
  const double doubles[] = {0.1, 1e22, 1e23, 5e-324, 1.7976931348623157e308, 123456789012345680.0, 0.30000000000000004};
  for (double d : doubles) EXPECT_EQ(Fallback(d), Library(d)) << d;

  // The fixed seed draws the same patterns on each run, so a mismatch can be reproduced.
  std::mt19937 random(7);
  int mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = random();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // How a NaN is spelled is left to the library, so NaNs are not compared. Skipping here also
    // skips this round's double.
    if (std::isnan(f)) continue;
    // The counter moves only on a mismatch and is shared by both types: the first four are
    // printed, the rest only counted.
    if (Fallback(f) != Library(f) && ++mismatches < 5) ADD_FAILURE() << Library(f) << " written as " << Fallback(f);
    uint64_t wide = (uint64_t(random()) << 32) | random();
    double d;
    std::memcpy(&d, &wide, sizeof d);
    if (std::isnan(d)) continue;
    if (Fallback(d) != Library(d) && ++mismatches < 5) ADD_FAILURE() << Library(d) << " written as " << Fallback(d);
  }
  EXPECT_EQ(mismatches, 0);

  // 1234.5 needs six characters, so three bytes must give an error and not a cut text.
  char small[3];
  EXPECT_EQ(ShortestToChars(small, small + sizeof small, 1234.5f).ec, std::errc::value_too_large);
}

// The fallback reader stops, fails and keeps the old value where the library does.
TEST(Charconv, ReadingMatchesTheLibrary) {
  const char* texts[] = {"1",      "-2.5",         "0.125x",    ".5",  "5.",   "1e3",   "1e",
                         "1e+",    "2E-2",         "+1",        " 1",  "",     "-",     ".",
                         "0x1p3",  "inf",          "-Infinity", "nan", "nanx", "1e400", "-1e400",
                         "1e-400", "3.4028236e38", "12abc",     "e5",  "-.5e1"};
  for (const char* text : texts) {
    const char* end = text + std::strlen(text);
    for (int wide = 0; wide < 2; ++wide) {
      // On failure the library leaves the value alone, so -7 must survive in both, as it does for
      // "1e400".
      double lib = -7, ours = -7;
      std::from_chars_result a, b;
      if (wide) {
        a = std::from_chars(text, end, lib);
        b = ParseFloatChars(text, end, ours);
      } else {
        // Parsed as a real float, because the limits differ: 3.4028236e38 is out of range here but
        // fine as a double. Widening afterwards is exact.
        float lf = -7, of = -7;
        a = std::from_chars(text, end, lf);
        b = ParseFloatChars(text, end, of);
        lib = lf, ours = of;
      }
      // Stop positions matter on partial matches: "1e" ends after the 1, since an exponent without
      // digits is not part of the number, and "0.125x" ends before the x.
      EXPECT_EQ(b.ptr - text, a.ptr - text) << "'" << text << "' wide " << wide;
      EXPECT_EQ(b.ec, a.ec) << "'" << text << "' wide " << wide;
      // A NaN is unequal even to itself, so it needs its own check.
      if (std::isnan(lib))
        EXPECT_TRUE(std::isnan(ours)) << text;
      else
        EXPECT_EQ(ours, lib) << "'" << text << "' wide " << wide;
    }
  }
}

}  // namespace
}  // namespace duvetta
