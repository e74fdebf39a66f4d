// The player's money on screen: the short number format of money labels,
// the money label that follows PLAYER_MONEY_CHANGED (and counts up or down
// in visible steps when the change asks for animation), and a one-shot
// pop-up that shows an amount for a moment.
//
// The money itself lives in the save record (SaveManager::PlayerMoney,
// changed through SaveManager::ChangePlayerMoney). The routines run on their
// component in game time and stop with it. Main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/ui.h"
#include "game/framework/multicast.h"
#include "game/framework/run_state.h"

namespace duvetta {

class MoneyDisplayFormat {
 public:
  enum class CharInsert { Prepend = 0, Append = 1 };
  static constexpr std::array<const char*, 3> shortChars = {"k", "m", "b"};  // thousands, millions, billions
  static constexpr int PRUNING_LENGHT = 3;                                   // digits per group

  // Plain digits up to 999 (and down to -99); above, the value in thousands, millions or
  // billions cut (never rounded) to one decimal, with its suffix: 1999 -> "1.9K" (upper).
  static std::string Format(int value, CharInsert insertType, bool upper);
  // Reads a formatted amount back: "1.5k" -> 1500 (rounded up), "2M" -> 2000000, "250" -> 250.
  // Text that is no number reads as 0; amounts beyond the int range stop at its ends.
  static int Parse(std::string_view value);
  // value cut down to places decimals: floor(value * 10^places) / 10^places.
  static float FloorValue(float value, int places);
};

class MoneyText : public Component {
 public:
  static void Describe(TypeBuilder<MoneyText>& t);
  void OnEnable() override;
  void OnDisable() override;

  // Shows amount at once (and remembers it as the shown amount).
  void ChangeMoneyText(int amount);
  // The handler of PLAYER_MONEY_CHANGED: counts to the new balance with withAnim, else shows it at once.
  void UpdateMoneyText(bool withAnim);
  // Counts from the shown amount to the balance (every call starts one more count).
  void UpdateMoneyTextWithAnim();

  Handle<Text> moneyText;
  Handle<GameObject> money_fx;  // switched on when money grows with animation
  int lastPlayerMoneyAmount = 0;

 private:
  Routine CountRoutine();
};

class LostMoneyOneShot : public Component {
 public:
  static void Describe(TypeBuilder<LostMoneyOneShot>& t);
  // Plays every enabled pop-up.
  static Multicast<int>& playLostMoneyEffect() { return RunState<Slot>().playLostMoneyEffect; }

  void OnEnable() override;
  void OnDisable() override;
  // Shows the pop-up with amount for 2.5 s of game time.
  void Play(int amount);

  Handle<GameObject> lostMoneyGO;
  Handle<Text> effectText;

 private:
  struct Slot {
    Multicast<int> playLostMoneyEffect;
  };
  Routine PopUpRoutine(int amount);
};

}  // namespace duvetta
