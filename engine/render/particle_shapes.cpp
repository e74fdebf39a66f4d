// The particle shapes drawn from textures: white shapes on a clear square,
// tinted by each particle's colour. Made once per renderer, on first use.
#include <algorithm>
#include <cmath>

#include "engine/render/components.h"

namespace duvetta {
namespace {

void Put(std::vector<uint8_t>& rgba, int n, int x, int y, float alpha) {
  if (x < 0 || y < 0 || x >= n || y >= n || alpha <= 0) return;
  uint8_t* p = &rgba[size_t((y * n + x) * 4)];
  p[0] = p[1] = p[2] = 255;
  p[3] = std::max(p[3], uint8_t(std::lround(std::min(1.0f, alpha) * 255)));
}

// A bold "z" for sleeping marks (rows run top first).
void LetterZ(std::vector<uint8_t>& rgba, int n) {
  auto plot = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) Put(rgba, n, x + dx, y + dy, 1);
  };
  const int lo = n * 6 / 32, hi = n * 25 / 32;
  for (int x = lo; x <= hi; ++x) {
    plot(x, lo);  // top bar
    plot(x, hi);  // bottom bar
  }
  for (int i = 0; i <= hi - lo; ++i) plot(hi - i, lo + i);  // the diagonal
}

// A five-pointed star, one point up, with a pixel of soft edge: a pixel is in
// when its distance from the centre is under the star's outline at its angle.
void Star(std::vector<uint8_t>& rgba, int n) {
  const float outer = 0.47f * float(n), inner = outer * 0.45f, half = 0.5f * float(n);
  const float step = 3.14159265f / 5;  // from a point to the next notch
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = float(x) + 0.5f - half, dy = half - (float(y) + 0.5f);
      const float r = std::sqrt(dx * dx + dy * dy);
      // The angle from the upper point, folded into one half-arm (0 at a point, step at a notch).
      float a = std::atan2(dx, dy);
      a = std::fmod(std::fabs(a), 2 * step);
      if (a > step) a = 2 * step - a;
      // The outline between a point (outer, angle 0) and a notch (inner, angle step) is a
      // straight edge; its distance along this angle follows from the two ends.
      const float px = 0, py = outer, qx = inner * std::sin(step), qy = inner * std::cos(step);
      const float ux = std::sin(a), uy = std::cos(a);
      const float ex = qx - px, ey = qy - py;
      const float denom = ux * ey - uy * ex;
      const float edge = denom != 0 ? (px * ey - py * ex) / denom : outer;
      Put(rgba, n, x, y, edge - r + 0.5f);
    }
}

// A paper strip twice as wide as high, for confetti.
void Confetti(std::vector<uint8_t>& rgba, int n) {
  const float half = 0.5f * float(n), w = 0.46f * float(n), h = 0.23f * float(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = std::fabs(float(x) + 0.5f - half), dy = std::fabs(float(y) + 0.5f - half);
      Put(rgba, n, x, y, std::min(w - dx, h - dy) + 0.5f);
    }
}

}  // namespace

std::vector<uint8_t> ParticleShapePixels(ParticleTexture kind, int n) {
  if (kind == ParticleTexture::SoftDot || n <= 0) return {};
  std::vector<uint8_t> rgba(size_t(n * n * 4), 0);
  switch (kind) {
    case ParticleTexture::LetterZ: LetterZ(rgba, n); break;
    case ParticleTexture::Star: Star(rgba, n); break;
    case ParticleTexture::Confetti: Confetti(rgba, n); break;
    case ParticleTexture::SoftDot: break;
  }
  return rgba;
}

}  // namespace duvetta
