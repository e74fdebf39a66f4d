/*
 * Turns money amounts into short label text and back, and shows balance changes on screen.
 * MoneyText listens for PLAYER_MONEY_CHANGED while enabled and either shows the balance at once or
 * starts a routine that walks the label towards it. The amount last put on the label is the state
 * that links the two ways: each count measures its distance from there. LostMoneyOneShot is driven
 * by its own class-wide callback instead and shows the amount it is handed, without reading the
 * balance.
 */
#include "game/meta/money.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/time.h"
#include "game/data/save_manager.h"
#include "game/framework/event_bus.h"

namespace duvetta {

// --- format ------------------------------------------------------------------------------

float MoneyDisplayFormat::FloorValue(float value, int places) {
  // Floor goes towards minus infinity, so a negative value moves away from zero: -1.25 at one
  // place gives -1.3.
  const float scale = std::pow(10.0f, float(places));
  return std::floor(value * scale) / scale;
}

std::string MoneyDisplayFormat::Format(int value, CharInsert insertType, bool upper) {
  const std::string digits = std::to_string(value);
  // Four to six characters give 0 (k), seven to nine give 1 (m), ten or eleven give 2 (b), the
  // longest an int can have. A minus sign counts as a character, so -100 already reads -0.1K.
  const int index = (int(digits.size()) - 1) / PRUNING_LENGHT - 1;
  if (index < 0) return digits;
  // Single precision on purpose: 999999999 reads 1000.0M, as the label always showed it.
  const float scaled = float(value) / std::pow(10.0f, float(PRUNING_LENGHT * index + PRUNING_LENGHT));
  char number[32];
  std::snprintf(number, sizeof number, "%.1f", double(FloorValue(scaled, 1)));
  std::string suffix = shortChars[size_t(index)];
  if (upper) suffix[0] = char(std::toupper(static_cast<unsigned char>(suffix[0])));
  return insertType == CharInsert::Prepend ? suffix + number : number + suffix;
}

int MoneyDisplayFormat::Parse(std::string_view value) {
  std::string text(value);
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  int suffix = -1;
  for (size_t i = 0; i < shortChars.size() && suffix < 0; ++i)
    if (text.find(shortChars[i]) != std::string::npos) suffix = int(i);
  if (suffix < 0) {
    // from_chars accepts neither leading space nor a plus sign, so both are stepped over first.
    // With nothing left, begin rests on the string's terminator and whole stays 0.
    int whole = 0;
    const char* begin = text.data();
    while (begin < text.data() + text.size() && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    if (*begin == '+') ++begin;
    std::from_chars(begin, text.data() + text.size(), whole);
    return whole;
  }
  // The number without its suffix and group separators, read in any style strtof knows.
  std::erase_if(text, [&](char c) { return c == shortChars[size_t(suffix)][0] || c == ','; });
  const float number = std::strtof(text.c_str(), nullptr);
  const float amount = std::ceil(number * std::pow(10.0f, float(PRUNING_LENGHT * suffix + PRUNING_LENGHT)));
  // The negated comparison also catches NaN, which reads as 0. Both range checks must precede the
  // cast, because converting an out-of-range float to int is undefined.
  if (!(amount > -2147483648.0f)) return std::isnan(amount) ? 0 : -2147483647 - 1;
  if (amount >= 2147483648.0f) return 2147483647;
  return int(amount);
}

// --- the money label ---------------------------------------------------------------------

void MoneyText::Describe(TypeBuilder<MoneyText>& t) {
  t.Field("moneyText", &MoneyText::moneyText);
  t.Field("money_fx", &MoneyText::money_fx);
  t.Method("UpdateMoneyTextWithAnim", &MoneyText::UpdateMoneyTextWithAnim);
}

void MoneyText::OnEnable() {
  EventisObjectExtension::Subscribe<bool>(this, EventID::PLAYER_MONEY_CHANGED,
                                          [this](const bool& withAnim) { UpdateMoneyText(withAnim); });
  // Changes made while the label was disabled went unheard, so it catches up here.
  ChangeMoneyText(SaveManager::PlayerMoney());
}

void MoneyText::OnDisable() { EventisObjectExtension::Unsubscribe(this, EventID::PLAYER_MONEY_CHANGED); }

void MoneyText::ChangeMoneyText(int amount) {
  lastPlayerMoneyAmount = amount;
  if (Text* label = moneyText.Get())
    label->SetText(MoneyDisplayFormat::Format(amount, MoneyDisplayFormat::CharInsert::Append, true));
}

void MoneyText::UpdateMoneyText(bool withAnim) {
  if (withAnim)
    UpdateMoneyTextWithAnim();
  else
    ChangeMoneyText(SaveManager::PlayerMoney());
}

void MoneyText::UpdateMoneyTextWithAnim() { StartRoutine(CountRoutine()); }

// Starts two steps away from the shown amount, moves a step every 0.2 s and always ends on
// the exact balance after about 1.5 s. A change below 7.5 has no step: the old amount stays.
Routine MoneyText::CountRoutine() {
  // A count that begins while another is running measures from the amount on the label at that
  // moment.
  const int diff = SaveManager::PlayerMoney() - lastPlayerMoneyAmount;
  if (diff == 0) co_return;
  if (diff > 0)
    if (GameObject* fx = money_fx.Get()) fx->SetActive(true);
  const int target = SaveManager::PlayerMoney();
  const float start = Time::Now();
  const float duration = 1.5f, timeStep = 0.2f;
  const int step = int(std::floor(float(diff) / 7.5f));
  int remaining = diff;
  while (Time::Now() <= start + duration) {
    // For a change of 75 the step is 10: the first pass leaves 65 and shows the old amount plus
    // 20, then plus 30, up to plus 70. The next value would be 5 past the target, so the loop
    // breaks and the exact balance is set.
    remaining -= step;
    const int shown = target - remaining + step;
    const bool goOn = remaining >= 1 ? shown <= target : remaining <= 0 ? shown >= target : false;
    if (!goOn) break;
    ChangeMoneyText(shown);
    co_await WaitForSeconds(timeStep);
  }
  ChangeMoneyText(target);
}

// --- the lost-money pop-up -----------------------------------------------------------------

void LostMoneyOneShot::Describe(TypeBuilder<LostMoneyOneShot>& t) {
  t.Field("lostMoneyGO", &LostMoneyOneShot::lostMoneyGO);
  t.Field("effectText", &LostMoneyOneShot::effectText);
  t.Method("Play", &LostMoneyOneShot::Play);
}

void LostMoneyOneShot::OnEnable() {
  playLostMoneyEffect().Add(this, [this](int amount) { Play(amount); });
}

void LostMoneyOneShot::OnDisable() { playLostMoneyEffect().Remove(this); }

void LostMoneyOneShot::Play(int amount) { StartRoutine(PopUpRoutine(amount)); }

Routine LostMoneyOneShot::PopUpRoutine(int amount) {
  if (GameObject* popUp = lostMoneyGO.Get()) popUp->SetActive(true);
  if (Text* label = effectText.Get()) label->SetText(std::to_string(amount));
  co_await WaitForSeconds(2.5f);
  // The handle is resolved again because the object may be gone after the wait.
  if (GameObject* popUp = lostMoneyGO.Get()) popUp->SetActive(false);
}

}  // namespace duvetta
