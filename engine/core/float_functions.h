/*
 * The float functions of the whole program: one implementation of sin, cos,
 * tan, asin, acos, atan, atan2, sincos, exp, exp2, log, log2, log10, pow,
 * hypot, cbrt and tanh (double and float), in C, defined under the C
 * library's own names so every call in the build (the game's std::sin, the
 * engine's, Bullet's btSin and btAtan2) lands here rather than in the
 * platform's libm. glibc and the browser's musl give different last bits
 * for some arguments, and the physics amplifies one bit into a different
 * game; these give the same bits on every platform and compiler.
 *
 * How: each function works in double with +, -, *, / and sqrt only (all
 * exactly rounded by IEEE 754, no contraction: the build passes
 * -ffp-contract=off), by range reduction and a fixed polynomial; a float
 * function rounds the double result once. Accuracy: the float functions are
 * within 1 ulp of the exact value (nearly always correctly rounded); the
 * double ones within a few ulps (pow within about 1e-13 of the value, from
 * exp(y log x)). Special values (zeros, infinities, NaN, domain errors)
 * follow C99's annex F; errno is not set.
 *
 * The definitions are linked into every program that links the engine's
 * core (an object of its own, see engine/core/CMakeLists.txt), so a program
 * never calls the platform's versions; the build also turns the compilers'
 * builtins of these names off, so no call is folded or fused differently by
 * GCC and clang. Reentrant, no state.
 */
#pragma once

namespace duvetta::float_functions {
// Counts of calls are not kept; this only names the set for tests and tools.
inline constexpr const char* kNames[] = {"sin",  "cos", "tan",  "asin",  "acos", "atan",  "atan2", "sincos", "exp",
                                         "exp2", "log", "log2", "log10", "pow",  "hypot", "cbrt",  "tanh"};
}  // namespace duvetta::float_functions
