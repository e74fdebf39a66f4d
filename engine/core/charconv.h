/*
 * Numbers as text without locale, the way <charconv> writes and reads them:
 * ToChars writes a float or double in the shortest form that reads back to
 * the same value (fixed or scientific, whichever is shorter; fixed on a tie);
 * FromChars reads a number that starts right at first (no spaces, no '+',
 * no "0x"), stopping at the first character that does not belong to it.
 *
 * Where the standard library has floating-point <charconv> these call it.
 * Older libraries (the browser toolchain's libc++) have it for integers only;
 * there the shortest-digits writer and the reader below, built on snprintf
 * and strtod, give the same results. Both are always compiled, so the tests
 * hold them against the library wherever it has both.
 */
#pragma once

#include <charconv>
#include <system_error>
#include <type_traits>

namespace duvetta {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline constexpr bool kLibraryFloatCharconv = true;
#else
inline constexpr bool kLibraryFloatCharconv = false;
#endif

// The fallbacks, whatever the library has.
std::to_chars_result ShortestToChars(char* first, char* last, float value);
std::to_chars_result ShortestToChars(char* first, char* last, double value);
std::from_chars_result ParseFloatChars(const char* first, const char* last, float& value);
std::from_chars_result ParseFloatChars(const char* first, const char* last, double& value);

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  if constexpr (std::is_floating_point_v<T> && !kLibraryFloatCharconv)
    return ShortestToChars(first, last, value);
  else
    return std::to_chars(first, last, value);
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  if constexpr (std::is_floating_point_v<T> && !kLibraryFloatCharconv)
    return ParseFloatChars(first, last, value);
  else
    return std::from_chars(first, last, value);
}

}  // namespace duvetta
