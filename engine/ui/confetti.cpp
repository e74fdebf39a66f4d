// The confetti shower of the interface (UiConfetti, see ui.h).
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/graphics.h"

namespace duvetta {
namespace {

// Plays a one-off shower of falling pieces and emits one quad for each piece in view. Play draws
// the random parameters of the pieces and resets the clock; after that only elapsed_ moves, and
// Place works out a position from a piece's age alone. Update advances the clock and ends the
// shower, while VisibleCount and Build ask Place with the same elapsed_.
constexpr float kTwoPi = 6.2831853f;

}  // namespace

void UiConfetti::Describe(TypeBuilder<UiConfetti>& t) {
  t.Field("count", &UiConfetti::count);
  t.Field("spawnTime", &UiConfetti::spawnTime);
  t.Field("fallSpeed", &UiConfetti::fallSpeed);
  t.Field("pieceSize", &UiConfetti::pieceSize);
  t.Field("sway", &UiConfetti::sway);
  t.Field("spin", &UiConfetti::spin);
  t.Field("colors", &UiConfetti::colors);
  t.Field("playOnEnable", &UiConfetti::playOnEnable);
  t.Field("seed", &UiConfetti::seed);
}

void UiConfetti::Play() {
  RandomSource random(seed);  // its own stream: a shower never draws from the game's random source
  auto next = [&random] { return random.Value(); };
  const int n = std::max(0, count);
  pieces_.resize(size_t(n));  // keeps its room from one shower to the next
  for (Piece& p : pieces_) {
    // The order of these draws is part of the result: adding or moving one changes the shower a
    // given seed gives.
    p.x = next();
    p.start = next() * std::max(0.0f, spawnTime);
    // The floor of 1 keeps a piece falling even when fallSpeed is zero or negative; without it the
    // piece would never leave and the shower would never end.
    p.speed = std::max(1.0f, fallSpeed * (0.7f + 0.6f * next()));
    p.swayPhase = next() * kTwoPi;
    p.swayRate = 1.5f + 2.0f * next();  // radians per second
    p.rotation = next() * 360;
    p.spin = (next() * 2 - 1) * spin;
    p.flutterRate = 4 + 6 * next();  // radians per second of the flip
    p.size = 0.75f + 0.5f * next();
    // With 4 colours a draw of 0.6 gives index 2; the min covers a draw of exactly 1. Build shows
    // -1 as white.
    p.color = colors.empty() ? -1 : std::min(int(colors.size()) - 1, int(next() * float(colors.size())));
  }
  elapsed_ = 0;
  playing_ = n > 0;
}

void UiConfetti::Stop() {
  playing_ = false;
  pieces_.clear();
}

void UiConfetti::OnEnable() {
  if (playOnEnable) Play();
}

// False both before the start and after the piece has left at the bottom. With r.y = -100, height
// 200, margin 10 and speed 50, a piece starts at 110 and is gone after 4.4 seconds.
bool UiConfetti::Place(const Piece& p, const duvetta::Rect& r, float t, Vector2& at) const {
  const float age = t - p.start;
  if (age < 0) return false;
  const float margin = std::max(pieceSize.x, pieceSize.y) * p.size;
  at.y = r.y + r.height + margin - p.speed * age;
  if (at.y < r.y - margin) return false;
  at.x = r.x + p.x * r.width + sway * std::sin(p.swayPhase + p.swayRate * age);
  return true;
}

void UiConfetti::Update() {
  if (!playing_) return;
  elapsed_ += Time::DeltaTime();
  const RectTransform* rt = Rect();
  const duvetta::Rect r = rt ? rt->LocalRect() : duvetta::Rect{};
  for (const Piece& p : pieces_) {
    Vector2 at;
    // The start is tested apart from Place, which also returns false for a waiting piece.
    if (elapsed_ < p.start || Place(p, r, elapsed_, at)) return;  // a piece still to come or in view
  }
  playing_ = false;
}

int UiConfetti::VisibleCount() const {
  if (!playing_) return 0;
  const RectTransform* rt = Rect();
  const duvetta::Rect r = rt ? rt->LocalRect() : duvetta::Rect{};
  int n = 0;
  Vector2 at;
  for (const Piece& p : pieces_) n += Place(p, r, elapsed_, at);
  return n;
}

void UiConfetti::Build(UiSystem&, const RectTransform& rt, Color color, std::vector<UiQuad>& out) const {
  if (!playing_) return;
  const duvetta::Rect r = rt.LocalRect();
  for (const Piece& p : pieces_) {
    Vector2 at;
    if (!Place(p, r, elapsed_, at)) continue;
    const float age = elapsed_ - p.start;
    const float angle = (p.rotation + p.spin * age) * Math::Deg2Rad;
    const float flip = std::cos(p.flutterRate * age);  // the strip turning over: narrow edge-on
    // The floor of 0.15 leaves a thin strip in view when the piece is edge-on.
    const float hw = 0.5f * pieceSize.x * p.size * std::max(0.15f, std::fabs(flip)), hh = 0.5f * pieceSize.y * p.size;
    const float c = std::cos(angle), s = std::sin(angle);
    const Vector2 ax{c * hw, s * hw}, ay{-s * hh, c * hh};
    Color tint = p.color < 0 ? Color::White() : colors[size_t(p.color)];
    if (flip < 0) tint = Color{tint.r * 0.75f, tint.g * 0.75f, tint.b * 0.75f, tint.a};  // the back is in shade
    tint = tint * color;
    UiQuad q;
    // The corner order must match the uv order below.
    const Vector2 corners[4] = {at - ax - ay, at - ax + ay, at + ax + ay, at + ax - ay};
    for (int i = 0; i < 4; ++i) {
      q.corners[i] = {corners[i].x, corners[i].y, 0};
      q.colors[i] = tint;
    }
    q.uv[0] = {0, 0};
    q.uv[1] = {0, 1};
    q.uv[2] = {1, 1};
    q.uv[3] = {1, 0};
    q.size = {2 * hw, 2 * hh};
    out.push_back(q);
  }
}

}  // namespace duvetta
