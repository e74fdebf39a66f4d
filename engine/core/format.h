/*
 * Number and time texts shown to the player.
 *
 * Pure functions returning new strings; the decimal separator is always '.',
 * and no digit grouping is ever inserted. Any thread.
 */
#pragma once

#include <cstdint>
#include <string>

namespace duvetta {

// value with exactly `decimals` digits after the point (0..15; 0 gives no point),
// as the custom pattern "0.0" (one decimal) writes it: the value is first taken to
// 7 significant digits (the float overload) or 15 (the double overload), then
// rounded half away from zero at the last decimal kept. 0.25 -> "0.3",
// 0.05f -> "0.1", -1.25 -> "-1.3". A result of zero never has a minus sign
// (-0.04 -> "0.0"). NaN gives "NaN", infinities "Infinity" and "-Infinity".
std::string FormatFixed(float value, int decimals);
std::string FormatFixed(double value, int decimals);

// A time span in seconds as "mm:ss": the span is first rounded to the nearest
// millisecond (halves away from zero), then the whole minutes modulo 60 and the
// whole seconds modulo 60 are written with two digits each; leftover fractions
// of a second are dropped, hours are not shown. A negative span shows its
// magnitude (no sign). NaN, infinities and spans beyond about 29,000 years give "00:00".
std::string FormatMinutesSeconds(double seconds);

// Plain decimal integer text: a leading '-' for negative values, no grouping.
std::string FormatInt(std::int64_t value);

}  // namespace duvetta
