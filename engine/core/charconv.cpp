#include "engine/core/charconv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace duvetta {
namespace {

template <class T>
T ReadBack(const char* text) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (last - first < std::ptrdiff_t(text.size())) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// The decimal digits of a finite, non-zero magnitude: the fewest that read back to it, and
// among candidates of that length the one nearest to it. value = 0.d1d2... * 10^(exponent+1).
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
  char text[64];
  for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, double(value));
    // text is "d.ddde[+-]xx": the mantissa as an integer, then its neighbours, since
    // next to a power of two the correctly rounded digits can miss while one neighbour reads back.
    const char* e = std::strchr(text, 'e');
    const int exp10 = std::atoi(e + 1);
    std::string mantissa(text, size_t(e - text));
    if (mantissa.size() > 1) mantissa.erase(1, 1);  // the point
    const uint64_t m = std::strtoull(mantissa.c_str(), nullptr, 10);
    for (const int64_t delta : {0, 1, -1}) {
      const uint64_t candidate = m + uint64_t(delta);
      std::string d = std::to_string(candidate);
      int exp = exp10;
      if (d.size() != size_t(precision)) continue;  // a carry or borrow changes the length: found at another one
      char back[64];
      std::snprintf(back, sizeof back, "%se%d", d.c_str(), exp - precision + 1);
      if (ReadBack<T>(back) != value) continue;
      while (d.size() > 1 && d.back() == '0') d.pop_back();
      digits = d;
      exponent = exp;
      return;
    }
  }
  // Not reached: max_digits10 digits always read back.
  std::snprintf(text, sizeof text, "%.*e", std::numeric_limits<T>::max_digits10 - 1, double(value));
  digits = text;
  exponent = 0;
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
  if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return Put(first, last, sign + "inf");
  if (value == 0) return Put(first, last, sign + "0");
  std::string digits;
  int exp = 0;
  ShortestDigits(std::fabs(value), digits, exp);
  const int n = int(digits.size());
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  scientific += tail;
  std::string fixed;
  if (exp >= n - 1) {  // a whole number: fixed notation spells out its exact value, as printf's %f does
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", double(std::fabs(value)));
    fixed = whole;
  } else if (exp >= 0) {
    fixed = digits.substr(0, size_t(exp + 1)) + "." + digits.substr(size_t(exp + 1));
  } else {
    fixed = "0." + std::string(size_t(-exp - 1), '0') + digits;
  }
  return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithWord(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

// The length of the number at first in from_chars' general format; 0 when there is none.
size_t NumberLength(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (StartsWithWord(p, last, "infinity")) return size_t(p + 8 - first);
  if (StartsWithWord(p, last, "inf")) return size_t(p + 3 - first);
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    const char* q = p;
    if (q != last && *q == '(') {
      ++q;
      while (q != last && (IsDigit(*q) || std::isalpha(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    return size_t(p - first);
  }
  int digits = 0;
  while (p != last && IsDigit(*p)) ++p, ++digits;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  return size_t(p - first);
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const size_t length = NumberLength(first, last);
  if (length == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, length);
  errno = 0;
  const T parsed = ReadBack<T>(text.c_str());
  // Out of range: a finite text that overflows, or a non-zero one that underflows to zero.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {first + length, std::errc::result_out_of_range};
  value = parsed;
  return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result ShortestToChars(char* first, char* last, float value) { return Shortest(first, last, value); }
std::to_chars_result ShortestToChars(char* first, char* last, double value) { return Shortest(first, last, value); }
std::from_chars_result ParseFloatChars(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}
std::from_chars_result ParseFloatChars(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}

}  // namespace duvetta
