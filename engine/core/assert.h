/*
 * DUVETTA_ASSERT(condition, fix): the check of a precondition that only a
 * programming error breaks (a handle of the wrong kind, a call made in a phase
 * where it is not allowed). Content and stored data are never asserted: they
 * get a log line that names the file and a documented fallback.
 *
 * The checks are compiled in when the build defines DUVETTA_ASSERTS (the CMake
 * option of that name: on in the test and sanitizer builds, off in a shipped
 * build). A failed check prints "file:line: assertion failed: condition" and
 * the fix to stderr and aborts. Without DUVETTA_ASSERTS the condition is
 * compiled but never evaluated; the caller then takes its quiet fallback.
 */
#pragma once

namespace duvetta::detail {
[[noreturn]] void AssertionFailed(const char* file, int line, const char* condition, const char* fix);
}  // namespace duvetta::detail

#if defined(DUVETTA_ASSERTS)
namespace duvetta {
inline constexpr bool kAssertsEnabled = true;
}  // namespace duvetta
#define DUVETTA_ASSERT(condition, fix) \
  ((condition) ? void(0) : ::duvetta::detail::AssertionFailed(__FILE__, __LINE__, #condition, fix))
#else
namespace duvetta {
inline constexpr bool kAssertsEnabled = false;
}  // namespace duvetta
#define DUVETTA_ASSERT(condition, fix) void(sizeof(!(condition)))
#endif
