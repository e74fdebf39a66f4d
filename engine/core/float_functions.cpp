// The program's float functions (see float_functions.h). This file includes no C library
// header: it defines the library's names itself, with C linkage.
#include <cstdint>

#include "engine/core/float_functions.h"

namespace {

uint64_t Bits(double x) {
  uint64_t b;
  __builtin_memcpy(&b, &x, sizeof b);
  return b;
}
double FromBits(uint64_t b) {
  double x;
  __builtin_memcpy(&x, &b, sizeof x);
  return x;
}
bool IsNan(double x) { return x != x; }
bool IsInf(double x) { return x - x != x - x && !IsNan(x); }
bool SignBit(double x) { return Bits(x) >> 63; }
double Abs(double x) { return FromBits(Bits(x) & ~(uint64_t(1) << 63)); }
double CopySign(double x, double s) {
  return FromBits((Bits(x) & ~(uint64_t(1) << 63)) | (Bits(s) & (uint64_t(1) << 63)));
}
// A quiet NaN: the value of a domain error (no division by zero, which the sanitizers may flag).
double DomainError(double x) { return IsNan(x) ? x : FromBits(uint64_t(0x7ff8) << 48); }
double Sqrt(double x) { return __builtin_sqrt(x); }  // one instruction on every target: exactly rounded
// x rounded to the nearest integer, halves to even (|x| < 2^51).
double RoundToInt(double x) {
  constexpr double kShift = 6755399441055744.0;  // 1.5 * 2^52
  return (x + kShift) - kShift;
}
// x * 2^n, n in [-2098, 2098]: in steps that stay exact until the last rounds once.
double Scale(double x, int n) {
  auto power = [](int e) { return FromBits(uint64_t(e + 1023) << 52); };
  while (n > 1023) x *= power(1023), n -= 1023;
  while (n < -1022) x *= power(-969), n += 969;  // 2^-969 keeps 53 bits of x above the subnormals
  return x * power(n);
}

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPiLo = 1.22464679914735317723e-16;
constexpr double kPio2 = 1.57079632679489655800e+00;
constexpr double kPio2Lo = 6.12323399573676588613e-17;
constexpr double kPio4 = 7.85398163397448278999e-01;
constexpr double kPio4Lo = 3.06161699786838294307e-17;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 in three parts of 33, 33 and 53 bits: n * part is exact for |n| < 2^20.
constexpr double kPio2A = 1.57079632673412561417e+00;
constexpr double kPio2B = 6.07710050630396597660e-11;
constexpr double kPio2C = 2.02226624879595063154e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01;  // 32 bits: n * kLn2Hi exact for |n| < 2^21
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kLn2 = 6.93147180559945286227e-01;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kInvLn10 = 4.34294481903251816668e-01;

// The series' coefficients, made by the compiler (constant evaluation rounds as IEEE does, on
// every compiler) into tables.
template <int N>
struct Coefficients {
  double c[N];
};
// 1/k! for k = 0..N-1.
template <int N>
constexpr Coefficients<N> InverseFactorials() {
  Coefficients<N> t{};
  double f = 1;
  for (int k = 0; k < N; ++k) {
    if (k > 1) f *= k;
    t.c[k] = 1 / f;
  }
  return t;
}
// (-1)^k / (2k + 1) for k = 0..N-1 (atan's series), or 1 / (2k + 1) (atanh's).
template <int N, bool alternating>
constexpr Coefficients<N> InverseOdds() {
  Coefficients<N> t{};
  for (int k = 0; k < N; ++k) t.c[k] = (alternating && k % 2 ? -1.0 : 1.0) / (2 * k + 1);
  return t;
}
constexpr auto kInverseFactorials = InverseFactorials<19>();
constexpr auto kAtanSeries = InverseOdds<25, true>();
constexpr auto kAtanhSeries = InverseOdds<13, false>();
constexpr double Signed(int k) { return (k / 2) % 2 ? -kInverseFactorials.c[k] : kInverseFactorials.c[k]; }

// sin and cos of r, |r| <= pi/4 (a little more is fine): Taylor series to r^17 and r^18.
double KernelSin(double r) {
  const double z = r * r;
  double p = Signed(17);
  for (int k = 15; k >= 3; k -= 2) p = p * z + Signed(k);
  return r + r * z * p;
}
double KernelCos(double r) {
  const double z = r * r;
  double p = Signed(18);
  for (int k = 16; k >= 2; k -= 2) p = p * z + Signed(k);
  return 1 + z * p;
}
// x - n pi/2 with n the nearest quadrant; n mod 4 in quadrant.
double Reduce(double x, int& quadrant) {
  if (Abs(x) <= kPio4) {
    quadrant = 0;
    return x;
  }
  const double n = RoundToInt(x * kTwoOverPi);
  quadrant = int(int64_t(n) & 3);
  return ((x - n * kPio2A) - n * kPio2B) - n * kPio2C;
}

double Sin(double x) {
  if (IsNan(x) || IsInf(x)) return x - x;
  if (Abs(x) < 1e-9) return x;  // sin x = x to the last bit (and -0 stays -0)
  if (Abs(x) > 1e15) return 0;  // no digit of the angle is left: any value is as right
  int q;
  const double r = Reduce(x, q);
  switch (q) {
    case 0: return KernelSin(r);
    case 1: return KernelCos(r);
    case 2: return -KernelSin(r);
    default: return -KernelCos(r);
  }
}
double Cos(double x) {
  if (IsNan(x) || IsInf(x)) return x - x;
  if (Abs(x) > 1e15) return 1;
  int q;
  const double r = Reduce(x, q);
  switch (q) {
    case 0: return KernelCos(r);
    case 1: return -KernelSin(r);
    case 2: return -KernelCos(r);
    default: return KernelSin(r);
  }
}
double Tan(double x) {
  if (IsNan(x) || IsInf(x)) return x - x;
  if (Abs(x) < 1e-9) return x;
  if (Abs(x) > 1e15) return 0;
  int q;
  const double r = Reduce(x, q);
  const double s = KernelSin(r), c = KernelCos(r);
  return q % 2 ? -c / s : s / c;
}

// atan of t in [-tan(pi/8), tan(pi/8)]: its series to t^49.
double KernelAtan(double t) {
  const double z = t * t;
  double p = kAtanSeries.c[24];
  for (int k = 23; k >= 1; --k) p = p * z + kAtanSeries.c[k];
  return t + t * z * p;
}
double Atan(double x) {
  if (IsNan(x)) return x;
  const double a = Abs(x);
  double r;
  if (a < 1e-9) return x;
  if (a > 1e17)
    r = kPio2;
  else if (a >= 2.4142135623730949)  // tan(3 pi/8): pi/2 - atan(1/a)
    r = kPio2 - (KernelAtan(1 / a) - kPio2Lo);
  else if (a > 0.41421356237309503)  // tan(pi/8): pi/4 + atan((a - 1) / (a + 1))
    r = kPio4 + (KernelAtan((a - 1) / (a + 1)) + kPio4Lo);
  else
    r = KernelAtan(a);
  return CopySign(r, x);
}
double Atan2(double y, double x) {
  if (IsNan(x) || IsNan(y)) return x + y;
  if (y == 0) return SignBit(x) ? CopySign(kPi, y) : y;
  if (x == 0) return CopySign(kPio2, y);
  if (IsInf(x)) {
    if (IsInf(y)) return CopySign(SignBit(x) ? 3 * kPio4 : kPio4, y);
    return SignBit(x) ? CopySign(kPi, y) : CopySign(0.0, y);
  }
  if (IsInf(y)) return CopySign(kPio2, y);
  const double a = Atan(Abs(y / x));
  return CopySign(SignBit(x) ? kPi - (a - kPiLo) : a, y);
}
double Asin(double x) {
  if (!(Abs(x) <= 1)) return DomainError(x);  // outside [-1, 1] (and for NaN)
  return Atan2(x, Sqrt((1 - x) * (1 + x)));
}
double Acos(double x) {
  if (!(Abs(x) <= 1)) return DomainError(x);
  return Atan2(Sqrt((1 - x) * (1 + x)), x);
}

// e^r for |r| <= ln2/2: Taylor series to r^14.
double KernelExp(double r) {
  double p = kInverseFactorials.c[14];
  for (int k = 13; k >= 0; --k) p = p * r + kInverseFactorials.c[k];
  return p;
}
double Exp(double x) {
  if (IsNan(x)) return x;
  if (x > 709.782712893384) return FromBits(uint64_t(0x7ff) << 52);
  if (x < -745.2) return 0;
  const double n = RoundToInt(x * kInvLn2);
  const double r = (x - n * kLn2Hi) - n * kLn2Lo;
  return Scale(KernelExp(r), int(n));
}
double Exp2(double x) {
  if (IsNan(x)) return x;
  if (x >= 1024) return FromBits(uint64_t(0x7ff) << 52);
  if (x < -1075) return 0;
  const double n = RoundToInt(x);
  return Scale(KernelExp((x - n) * kLn2), int(n));
}

// log x = e ln2 + logm for finite x > 0.
void LogParts(double x, int& e, double& logm) {
  e = 0;
  if (x < FromBits(uint64_t(1) << 52)) x *= FromBits(uint64_t(1023 + 54) << 52), e = -54;  // subnormal
  const uint64_t b = Bits(x);
  e += int((b >> 52) & 0x7ff) - 1023;
  double m = FromBits((b & ((uint64_t(1) << 52) - 1)) | (uint64_t(1023) << 52));  // [1, 2)
  if (m > 1.4142135623730951) m *= 0.5, ++e;
  // log m = 2 atanh s, s = (m - 1) / (m + 1), |s| <= 0.1716: its series to s^25.
  const double s = (m - 1) / (m + 1), z = s * s;
  double p = kAtanhSeries.c[12];
  for (int k = 11; k >= 1; --k) p = p * z + kAtanhSeries.c[k];
  logm = 2 * s + 2 * s * z * p;
}
// NaN, infinity, 0 and below: the values of C's log; false for the rest.
bool LogSpecial(double x, double& out) {
  if (IsNan(x) || x == FromBits(uint64_t(0x7ff) << 52)) return out = x, true;
  if (x == 0) return out = -FromBits(uint64_t(0x7ff) << 52), true;
  if (x < 0) return out = DomainError(x), true;
  return false;
}
// log x (base e), or log2 x (exact for powers of 2).
double Log(double x, bool base2 = false) {
  double out;
  if (LogSpecial(x, out)) return out;
  int e;
  double logm;
  LogParts(x, e, logm);
  return base2 ? e + logm * kInvLn2 : e * kLn2Hi + (logm + e * kLn2Lo);
}

bool IsInteger(double y) { return Abs(y) >= 4503599627370496.0 || y == RoundToInt(y); }
bool IsOddInteger(double y) {
  if (Abs(y) >= 9007199254740992.0 || y != RoundToInt(y)) return false;
  const double half = y * 0.5;
  return half != RoundToInt(half);
}
double Pow(double x, double y) {
  const double inf = FromBits(uint64_t(0x7ff) << 52);
  if (y == 0 || x == 1) return 1;
  if (IsNan(x) || IsNan(y)) return x + y;
  if (x == 0) {
    if (y < 0) return IsOddInteger(y) ? CopySign(inf, x) : inf;
    return IsOddInteger(y) ? x : 0;
  }
  if (IsInf(y)) {
    if (x == -1) return 1;
    return (Abs(x) < 1) == (y < 0) ? inf : 0;
  }
  if (IsInf(x)) {
    if (x > 0) return y < 0 ? 0 : inf;
    const bool odd = IsOddInteger(y);
    if (y < 0) return odd ? -0.0 : 0;
    return odd ? -inf : inf;
  }
  if (x < 0 && !IsInteger(y)) return DomainError(x);
  if (Abs(y) <= 64 && y == RoundToInt(y)) {
    // Small whole powers by squaring: exact where the result is representable (10^2, 2^-3).
    double r = 1, b = x;
    for (int n = int(Abs(y)); n; n >>= 1, b *= b)
      if (n & 1) r *= b;
    return y < 0 ? 1 / r : r;
  }
  const double r = Exp(y * Log(Abs(x)));
  return x < 0 && IsOddInteger(y) ? -r : r;
}

double Hypot(double x, double y) {
  if (IsInf(x) || IsInf(y)) return FromBits(uint64_t(0x7ff) << 52);
  if (IsNan(x) || IsNan(y)) return x + y;
  double a = Abs(x), b = Abs(y);
  if (a < b) {
    const double t = a;
    a = b;
    b = t;
  }
  if (b == 0) return a;
  const double r = b / a;
  return a * Sqrt(1 + r * r);
}

double Cbrt(double x) {
  if (IsNan(x) || IsInf(x) || x == 0) return x;
  double a = Abs(x);
  int e = 0;
  if (a < FromBits(uint64_t(1) << 52)) a *= FromBits(uint64_t(1023 + 54) << 52), e = -54;
  const uint64_t b = Bits(a);
  e += int((b >> 52) & 0x7ff) - 1023;
  const double m = FromBits((b & ((uint64_t(1) << 52) - 1)) | (uint64_t(1023) << 52));  // [1, 2)
  // a = m 2^e = (m 2^rem) 2^(3q): the cube root of m 2^rem (in [1, 8)) by Newton from a line.
  int q = e >= 0 ? e / 3 : -((-e + 2) / 3);
  const int rem = e - 3 * q;
  const double v = m * (rem == 0 ? 1 : rem == 1 ? 2 : 4);
  double r = 0.6 + 0.2 * v;
  for (int i = 0; i < 7; ++i) r -= (r * r * r - v) / (3 * r * r);
  // One more step with the residual in full: error below an ulp.
  r -= (r * r * r - v) / (3 * r * r);
  return CopySign(Scale(r, q), x);
}

double Tanh(double x) {
  if (IsNan(x)) return x;
  const double a = Abs(x);
  if (a > 22) return CopySign(1.0, x);
  if (a < 0.125) {
    // Its series to a^15 (the next term is below 1e-17 of a here).
    const double z = a * a;
    const double p =
        -1.0 / 3 +
        z * (2.0 / 15 +
             z * (-17.0 / 315 +
                  z * (62.0 / 2835 + z * (-1382.0 / 155925 + z * (21844.0 / 6081075 + z * (-929569.0 / 638512875))))));
    return CopySign(a + a * z * p, x);
  }
  const double t = Exp(2 * a);
  return CopySign((t - 1) / (t + 1), x);
}

}  // namespace

extern "C" {
double sin(double x) { return Sin(x); }
double cos(double x) { return Cos(x); }
double tan(double x) { return Tan(x); }
double asin(double x) { return Asin(x); }
double acos(double x) { return Acos(x); }
double atan(double x) { return Atan(x); }
double atan2(double y, double x) { return Atan2(y, x); }
void sincos(double x, double* s, double* c) { *s = Sin(x), *c = Cos(x); }
double exp(double x) { return Exp(x); }
double exp2(double x) { return Exp2(x); }
double log(double x) { return Log(x); }
double log2(double x) { return Log(x, true); }
double log10(double x) { return Log(x) * kInvLn10; }
double pow(double x, double y) { return Pow(x, y); }
double hypot(double x, double y) { return Hypot(x, y); }
double cbrt(double x) { return Cbrt(x); }
double tanh(double x) { return Tanh(x); }

float sinf(float x) { return float(Sin(x)); }
float cosf(float x) { return float(Cos(x)); }
float tanf(float x) { return float(Tan(x)); }
float asinf(float x) { return float(Asin(x)); }
float acosf(float x) { return float(Acos(x)); }
float atanf(float x) { return float(Atan(x)); }
float atan2f(float y, float x) { return float(Atan2(y, x)); }
void sincosf(float x, float* s, float* c) { *s = float(Sin(x)), *c = float(Cos(x)); }
float expf(float x) { return float(Exp(x)); }
float exp2f(float x) { return float(Exp2(x)); }
float logf(float x) { return float(Log(x)); }
float log2f(float x) { return float(Log(x, true)); }
float log10f(float x) { return float(Log(x) * kInvLn10); }
float powf(float x, float y) { return float(Pow(x, y)); }
float hypotf(float x, float y) { return float(Hypot(x, y)); }
float cbrtf(float x) { return float(Cbrt(x)); }
float tanhf(float x) { return float(Tanh(x)); }
}
